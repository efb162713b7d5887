#pragma once
// The information panel of the preset browser ("preset-viewer"): shows what the presets selected
// in the result list have in common (a field whose values differ reads "Multiple Selection"), and
// in edit mode renames, re-files and re-describes them through the database controller; it also
// toggles the favourite mark of the selection and deletes it after a confirmation.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"
#include "jucevelmoralib/src/Preset/IPresetManager.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserNames.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class BrowserCombobox;
class Button;
class OkCancelDialog;
class PresetBrowser;
class PresetBrowserController;
class SmartFilledComponent;
class TextBox;

/** What the selected presets have in common; see PresetInfoViewer. */
struct SelectionInfo
{
    std::string name;
    std::vector<std::string> keys;
    std::string comment;
    std::string packName;
    std::string packKey;
    std::string instrument;
    std::string soundDesigner;
    std::string typeKey;
    std::string typeName;
    std::string favorite;
    std::string filePath;
    bool hasFactory = false;

    /** A field takes a row's value while empty; a different value makes it "Multiple Selection". */
    static void Merge(std::string& field, const std::string& value);
    /** The keys joined by ", ". */
    std::string KeyList() const;
};

class PresetInfoViewer : public DeclarativeUI::SmartComponent,
                         public DeclarativeUI::ISmartComponentListener,
                         public IPresetManager::IListener
{
public:
    static constexpr const char* kMultipleSelection = PresetBrowserNames::kMultipleSelection;

    PresetInfoViewer(const std::string& name, IPresetManager* presets);
    ~PresetInfoViewer() override;
    static PresetInfoViewer* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                 DeclarativeUI::UIBuilder& builder);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void InitAsynchronouslyAtTheEnd() override;
    bool ShouldSaveBounds() override { return false; }
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnPresetManagerChanged() override {}
    void OnCurrentPresetChanged() override;

    void RefreshFromSelection();
    /** Reads the merged information of the given result rows (database keys bound as integers). */
    void FillFromRows(const std::vector<int>& rows);
    void Display();
    void UpdateEditButtons();
    void SwitchEditMode(int value);
    void DeleteOrCancel(int value);
    void SaveEdits();
    void ShowNewMulti();

    /** Row reader of the characteristic map query: a row of the two columns "key_id" and "name",
        both not empty, sets the entry of the name (a std::map<std::string, std::string>) to the
        key; other rows are ignored. Always asks for the next row. */
    static int ReadCharacteristicMapRow(void* user, int count, char** values, char** names);
    /** Reads every characteristic's key, by name, into the viewer's map (at construction and once
        the whole GUI is loaded). */
    void ReadCharacteristicKeys();
    /** The characteristics' keys by name, as last read. */
    const std::map<std::string, std::string>& GetCharacteristicKeys() const { return mCharacteristicKeys; }

    const SelectionInfo& GetInfo() const { return mInfo; }
    bool IsEditMode() const { return mEditMode; }
    bool IsEditingAllowed() const;
    OkCancelDialog* GetConfirmDialog() const { return mConfirmDialog; }

private:
    void ShowCharacteristics();
    /** Adds a typed pack or type that the database does not know yet. */
    void AddSelectorValueWhenMissing(BrowserCombobox& selector, bool packs);
    std::string KeyOfName(const char* table, const std::string& name);
    PresetBrowserController& Controller() const;

    IPresetManager* mPresetManager;
    PresetBrowser* mBrowser = nullptr;
    Button* mFavoriteButton = nullptr;
    Button* mEditButton = nullptr;
    Button* mDeleteButton = nullptr;
    SmartFilledComponent* mCharacteristics = nullptr;
    OkCancelDialog* mConfirmDialog = nullptr;
    SelectionInfo mInfo;
    std::map<std::string, std::string> mCharacteristicKeys;
    bool mEditMode = false;
    bool mNewMulti = false;
    bool mSeveralRows = false;
    TextBox* mNameEditor = nullptr;
    TextBox* mInstrumentEditor = nullptr;
    SmartFilledComponent* mPlaylistsViewer = nullptr;
    TextBox* mDesignerEditor = nullptr;
    TextBox* mCommentEditor = nullptr;
    BrowserCombobox* mTypeSelector = nullptr;
    BrowserCombobox* mPackSelector = nullptr;
    DeclarativeUI::Signal<void()> mSaveAs;
};

} // namespace Velmora::JuceVelmoraLib
