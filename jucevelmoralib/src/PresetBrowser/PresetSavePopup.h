#pragma once
// The preset forms' parts: the browser combo box ("browsercombobox"), a text box with a button
// that offers the existing packs or types of the preset database, so a user picks one or types a
// new one; and the save-as form ("preset-save-popup"), a pop-up over its parent that shows the
// identity about to be saved, checks the entries, asks before a preset is overwritten and hands
// the finished identity to whoever opened it. Pop-ups and questions are asynchronous.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"
#include "jucevelmoralib/src/Preset/IPresetManager.h"
#include "jucevelmoralib/src/Preset/PresetData.h"
#include "jucevelmoralib/src/widgets/ATopLevelComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class Button;
class EditableSmartFilledComponent;
class OkCancelDialog;
class PresetBrowserController;
class TextBox;

class BrowserCombobox : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    enum ItemKind : std::int32_t { kTypes = 0, kPacks = 1, kNothing = 2 };

    BrowserCombobox(const std::string& name, PresetBrowserController* controller, std::int32_t kind);
    ~BrowserCombobox() override;
    static BrowserCombobox* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                 DeclarativeUI::UIBuilder& builder);

    void UpdateAfterChildrenLoading() override;
    void enablementChanged() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    void RefreshItems();
    /** The items with every pack for the packs kind, whatever the sound-design mode. */
    void RefreshAllItems();
    void SetSelectedText(const std::string& text);
    std::string GetText() const;
    /** The chosen item's index while its text is still shown unchanged, else 0. */
    std::int32_t GetMatchingSelectedIndex() const;
    /** The pop-up of the items; `chosen` runs with the chosen id (0 when dismissed). */
    juce::PopupMenu BuildMenu() const;
    void ApplyMenuResult(int result);
    void SetSelectedIndex(std::int32_t index) { mSelectedIndex = index; }
    std::int32_t GetSelectedIndex() const { return mSelectedIndex; }
    const std::vector<std::string>& GetItems() const { return mItems; }
    TextBox* GetTextBox() const { return mTextBox; }
    Button* GetButton() const { return mButton; }

private:
    void FillItems(bool allPacks);

    TextBox* mTextBox = nullptr;
    Button* mButton = nullptr;
    std::int32_t mSelectedIndex = -1;
    PresetBrowserController* mController;
    std::vector<std::string> mItems;
    std::int32_t mItemKind = kNothing;
};

class PresetSavePopup : public ATopLevelComponent
{
public:
    static constexpr const char* kNewMulti = "New Multi";

    PresetSavePopup(const std::string& name, IPresetManager* presets, bool darkening);
    ~PresetSavePopup() override;
    static PresetSavePopup* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                 DeclarativeUI::UIBuilder& builder);

    void UpdateAfterChildrenLoading() override;
    bool IsMandatoryButtonsDefined() const;
    /** Fills the form from `id`; `listener` is told the identity to save on success. */
    void Prepare(const PresetDataId& id, SavePopupListener* listener);
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    /** The checks of Ok in order: empty when the entries pass, else {label, title, message}. */
    std::vector<std::string> CheckEntries() const;
    /** The stored identity with the form's entries. */
    PresetDataId BuildIdentity() const;
    /** What Ok does once the entries passed: close, ask before overwriting, tell the listener. */
    void Confirm();
    OkCancelDialog* GetInformationDialog() const { return mInformationDialog; }
    TextBox* GetNameEditor() const { return mNameEditor; }
    BrowserCombobox* GetPackSelector() const { return mPackSelector; }
    Button* GetOkButton() const { return mOkButton; }
    Button* GetCancelButton() const { return mCancelButton; }

private:
    void ShowInformation(const std::string& label, const std::string& title, const std::string& message);

    IPresetManager* mPresetManager;
    SavePopupListener* mListener = nullptr;
    TextBox* mNameEditor = nullptr;
    TextBox* mAuthorEditor = nullptr;
    BrowserCombobox* mPackSelector = nullptr;
    BrowserCombobox* mTypeSelector = nullptr;
    TextBox* mCommentEditor = nullptr;
    EditableSmartFilledComponent* mCharacteristics = nullptr;
    OkCancelDialog* mInformationDialog = nullptr;
    Button* mCancelButton = nullptr;
    Button* mOkButton = nullptr;
    PresetDataId mPresetId;
};

} // namespace Velmora::JuceVelmoraLib
