#pragma once
// The preset browser's filter lists: the names of one database table (packs, types, instruments,
// characteristics) as toggle items. The controller fills a list with the names found under the
// browser's base filter and marks which of them still occur under the rest of the current filter;
// the selection becomes a condition of the controller's query. Every outside text (names, the
// description's filter value) reaches SQL as a bound value; table and column names from the
// description are checked against the schema's when the element is read.
//
// EditableSmartFilledComponent adds a last " + " item to type a new entry;
// FilterCharacteristicsHolder selects presets carrying every chosen characteristic.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"
#include "jucevelmoralib/src/PresetBrowser/EditableButton.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserTypes.h"

namespace Velmora::JuceVelmoraLib {

class PresetBrowserController;

namespace DeclarativeUI {
class UIBuilder;
}

class SmartFilledComponent : public DeclarativeUI::SmartComponent,
                             public DeclarativeUI::ISmartComponentListener,
                             public virtual IFilterList
{
public:
    enum NotMatching : std::int32_t
    {
        kShow = 0,
        kObscure = 1,
        kHide = 2
    };

    /** What the element gives the list. */
    struct Settings
    {
        std::string table;
        std::string column;
        std::string displayName;
        std::string filterColumn;
        std::string filterValue;
        std::int32_t itemsPerRow = 0;
        std::int32_t padding = 1;
        std::int32_t itemHeight = 0;
        std::int32_t editWidth = 100;
        NotMatching notMatching = kObscure;
        juce::Colour itemActive{0x00FFFFFFu};
        juce::Colour itemBackground{0x00FFFFFFu};
        juce::Colour itemHover{0x00FFFFFFu};
        juce::Colour textHover{0x00FFFFFFu};
        juce::Colour textActive{0x00FFFFFFu};
    };

    SmartFilledComponent(const std::string& name, PresetBrowserController* controller, Settings settings,
                         bool singleSelect = true);
    ~SmartFilledComponent() override;

    /** Reads the element's settings (throws the description errors). */
    static Settings ReadSettings(const rapidxml::xml_node<>* element, const DeclarativeUI::SmartComponentAttribute& record,
                                 bool editable);
    /** The builder's preset manager's controller. */
    static PresetBrowserController* ControllerOf(DeclarativeUI::UIBuilder& builder);
    static SmartFilledComponent* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                 DeclarativeUI::UIBuilder& builder);

    // IFilterList
    SqlClause GetNamesQuery(const SqlClause& base, const std::string& alias) override;
    SqlClause GetSelectionClause(const std::string& separator) override;
    bool DescribeFilter(FilterListShape& shape) const override;
    bool IsVisible() const override { return isVisible(); }
    std::size_t GetSelectedCount() const override { return mSelection.size(); }
    void SetAvailableNames(const std::vector<std::string>& names) override;
    void FitHeightToItems() override { UpdateHeight(); }
    void SetItems(const std::vector<std::string>& names) override { SetItems(names, false, false); }
    void ClearSelection() override { ResetSelection(); }
    void SetSelection(const std::set<std::string>& names) override;
    const std::set<std::string>& GetAvailableNames() const override { return mMatching; }
    std::int32_t GetItemCount() const override { return static_cast<std::int32_t>(mItemCount); }
    std::int32_t GetCursor() const override { return mCursor; }
    void SetCursor(std::int32_t item) override;
    void RefreshItem(std::int32_t item) override { UpdateItemState(static_cast<std::size_t>(item)); }
    std::int32_t nextAvailableItem(std::int32_t from, bool forward) const override;
    FilterItemInfo filterItemInfo() const override;
    void toggleCursorItem() override;

    virtual void SetItems(const std::vector<std::string>& names, bool replaceMatching, bool program);
    virtual void ResetSelection();
    std::vector<std::string> GetSelectedItems() const;
    void Select(const std::string& name);
    void Deselect(const std::string& name);
    void SetNameSubstitution(const std::string& storedName, const std::string& label);
    void SetInputRestrictions(std::int32_t maxLength, const std::string& allowedCharacters);
    std::string GetStoredName(const std::string& label) const;
    void UpdateHeight();
    bool IsProgramFill() const { return mProgramFlag; }
    EditableButton* GetItem(std::size_t index) const { return index < mItems.size() ? mItems[index].get() : nullptr; }
    const std::set<std::string>& GetSelectionSet() const { return mSelection; }

    // SmartComponent and the items' listener
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void ResizeSmartChildren() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

protected:
    /** The items' font: the list's own, scaled as the list is from its first width. */
    juce::Font ItemFont() const;
    void SetItemCount(std::size_t count);
    void SetItemText(std::size_t index, const std::string& text);
    void UpdateItemState(std::size_t index);
    void NotifySelectionColour();
    void ToggleItem(EditableButton& item);
    int LayoutGrid();
    int LayoutFlow();
    int ItemIndexOf(const DeclarativeUI::SmartComponent* component) const;

    PresetBrowserController* mController;
    Settings mSettings;
    bool mSingleSelect;
    std::vector<std::unique_ptr<EditableButton>> mItems;
    std::size_t mItemCount = 0;
    std::string mAllowedCharacters;
    std::int32_t mMaxLength = 0;
    float mInitialWidth = 1.0f;
    float mScale = 1.0f;
    bool mInitialised = false;
    std::int32_t mCursor = -1;
    bool mLayoutInProgress = false;
    bool mUpdatingItem = false;
    bool mProgramFlag = false;
    std::set<std::string> mSelection;
    std::set<std::string> mMatching;
    std::string mStoredName;
    std::string mSubstituteLabel;
    DeclarativeUI::Signal<void(const std::string&)> mUpdateListenersColour;
};

class EditableSmartFilledComponent : public SmartFilledComponent
{
public:
    EditableSmartFilledComponent(const std::string& name, PresetBrowserController* controller, Settings settings);
    static EditableSmartFilledComponent* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                 DeclarativeUI::UIBuilder& builder);

    virtual void AddItem(const std::string& name);
    void onSmartComponentToggled(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentTextValidated(DeclarativeUI::SmartComponent* component) override;
};

class FilterCharacteristicsHolder : public SmartFilledComponent
{
public:
    using SmartFilledComponent::SmartFilledComponent;
    static FilterCharacteristicsHolder* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                 DeclarativeUI::UIBuilder& builder);

    SqlClause GetNamesQuery(const SqlClause& base, const std::string& alias) override;
    SqlClause GetSelectionClause(const std::string& separator) override;
    bool DescribeFilter(FilterListShape& shape) const override;
};

} // namespace Velmora::JuceVelmoraLib
