#pragma once
// A vertical list of child components ("sclist") with a selection: clicks, control-clicks,
// shift-clicks and the arrow and page keys select items, selected items take a highlight colour,
// and the list reports the active item through "SCList_LastActive". It can follow the height of
// its shown items, and an item's "clean" button reports through "SCList_CleanItem". Items are the
// children named <list>_Item_1, _2, ... of the description, or added at run time (then owned).

#include <cstdint>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class SCList : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    explicit SCList(const std::string& name);
    ~SCList() override;

    /** The creator of "sclist" elements. */
    static SCList* Create(const rapidxml::xml_node<>* element, const std::string& name,
                          const DeclarativeUI::SmartComponentAttribute& attributes);
    static void RegisterElements();

    /** Appends `component` (owned by the list) under the last item. */
    void AddItem(DeclarativeUI::SmartComponent* component, bool visible);
    /** Takes over `components` in order, each shown and owned; the list given is emptied. */
    void AddItems(std::vector<DeclarativeUI::SmartComponent*>& components);
    /** The component of item `index`; throws std::out_of_range outside the items. */
    DeclarativeUI::SmartComponent* GetItem(int index) const;
    void SetItemIncluded(DeclarativeUI::SmartComponent* component, bool included);
    void RemoveLastItems(bool resize, std::size_t count);
    void RemoveAllItems();
    /** Stacks the shown items from item `from` down and fits the list's height to them. */
    void ReorganizeToFit(int from);
    void SelectItem(int index, bool notify);
    void ToggleItem(int index);
    void ClearSelection();
    void HighlightItem(int index);
    void UnhighlightItem(int index);
    DeclarativeUI::SmartComponent* GetCleanButton(DeclarativeUI::SmartComponent* item) const;

    bool IsEmpty() const { return mItems.empty(); }
    std::size_t GetNbItems() const { return mItems.size(); }
    int GetActiveIndex() const { return mActiveIndex; }
    DeclarativeUI::SmartComponent* GetActiveItem() const;
    const std::vector<int>& GetSelection() const { return mSelection; }
    void SetAllowEmptySelection(bool allow) { mAllowEmptySelection = allow; }
    bool GetAllowEmptySelection() const { return mAllowEmptySelection; }
    void SetFitOnChildResize(bool fit) { mFitOnChildResize = fit; }
    bool GetFitOnChildResize() const { return mFitOnChildResize; }
    void SetSelectionMode(int mode) { mSelectionMode = mode; }
    int GetSelectionMode() const { return mSelectionMode; }
    void SetActiveColour(juce::Colour colour);
    const juce::Colour& GetActiveColour() const { return mActiveColour; }
    std::uint64_t GetShownCount() const { return mShownCount; }

    bool keyStateChanged(bool isKeyDown) override;
    void UpdateAfterChildrenLoading() override;
    void ResizeSmartChildren() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    bool onSmartComponentVisibilityChanging(DeclarativeUI::SmartComponent* component, bool visible) override;

private:
    struct Item
    {
        bool included = true;
        DeclarativeUI::SmartComponent* component = nullptr;
        bool owned = false;
    };

    bool IsItemIndex(int index) const { return index >= 0 && index < static_cast<int>(mItems.size()); }
    int Clamped(int index) const;
    /** Listens to `component` and to its clean button. */
    void Listen(DeclarativeUI::SmartComponent* component);
    void Forget(const Item& item);
    int BottomOfLastItem() const;

    int mActiveIndex = -1;
    std::vector<int> mSelection;
    bool mFitOnChildResize = false;
    bool mReorganizing = false;
    std::uint64_t mShownCount = 0;
    juce::Colour mActiveColour{0x00000000u};
    juce::Colour mSavedColour{0x00000000u};
    bool mHasActiveColour = false;
    bool mAllowEmptySelection = true;
    int mSelectionMode = 1;
    std::vector<Item> mItems;
    DeclarativeUI::Signal<void(const std::string&, int)> mLastActive;
    DeclarativeUI::Signal<void(const std::string&, int)> mCleanItem;
};

} // namespace Velmora::JuceVelmoraLib
