/*
 * Builds a vertical list out of smart components, keeps them in mItems, and tracks which are
 * selected and which one is active. Items come from the description once children are loaded, or
 * from AddItem and AddItems at run time; the list listens to its items, so their clicks, resizes
 * and visibility changes come back to the callbacks at the end. Clicks and keys end in SelectItem
 * or ToggleItem, which update mSelection and mActiveIndex and emit the last-active signal. With
 * mFitOnChildResize set, a resized or newly included item leads to ReorganizeToFit, which restacks
 * the items and sets the list's own height.
 */
#include "jucevelmoralib/src/widgets/SCList.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

using Names = SCListNames;
const juce::Colour kTransparentBlack(0x00000000u);

} // namespace

SCList::SCList(const std::string& name) : SmartComponent(name), ISmartComponentListener(name + "_Listener")
{
    // The arrow and page keys reach the list.
    setWantsKeyboardFocus(true);
    // Slots of both signals receive the list's name and an item index, so one slot can serve
    // several lists.
    RegisterSignal<void(const std::string&, int)>(Names::kLastActive, e_void_string_int, &mLastActive);
    RegisterSignal<void(const std::string&, int)>(Names::kCleanItem, e_void_string_int, &mCleanItem);
}

SCList::~SCList()
{
    // The listeners are taken off before the list goes away, since an item that outlives it would
    // otherwise call a destroyed object. Forget deletes only the items marked as owned.
    for (const Item& item : mItems)
        Forget(item);
    mItems.clear();
    mSelection.clear();
}

SCList* SCList::Create(const rapidxml::xml_node<>* element, const std::string& name,
                       const SmartComponentAttribute& attributes)
{
    const WidgetAttributeReader reader(element, attributes);
    // Held by a unique_ptr until release, so an exception from an attribute read frees the
    // half-built list.
    auto list = std::make_unique<SCList>(name);
    list->mFitOnChildResize = reader.Bool(Names::kFitOnChildResize, false);
    list->mAllowEmptySelection = reader.Bool(Names::kAllowEmptySelection, true);
    // A true multi-select attribute gives mode 0; false or absent gives mode 1. ToggleItem is
    // where the two differ.
    list->mSelectionMode = reader.Bool(Names::kMultiSelectOrder, false) ? 0 : 1;
    if (reader.Has(Names::kActiveColor))
        list->SetActiveColour(reader.Colour(Names::kActiveColor, kTransparentBlack));
    return list.release();
}

void SCList::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        WidgetElementNames::kSCList,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder.GetRootAttribute());
        },
        AttributeNames{}.Add(CommonComponentAttributeNames())
            .Add({SCListNames::kActiveColor, SCListNames::kAllowEmptySelection, SCListNames::kFitOnChildResize,
                  SCListNames::kMultiSelectOrder}));
}

void SCList::SetActiveColour(juce::Colour colour)
{
    mActiveColour = colour;
    // Transparent black stands for "no highlight colour": with it, HighlightItem and
    // UnhighlightItem return without touching an item.
    mHasActiveColour = colour != kTransparentBlack;
}

int SCList::Clamped(int index) const
{
    // The empty case must leave first, because std::clamp needs an upper bound that is not below
    // the lower one. With three items, 7 becomes 2 and -4 becomes 0.
    if (mItems.empty())
        return -1;
    return std::clamp(index, 0, static_cast<int>(mItems.size()) - 1);
}

SmartComponent* SCList::GetCleanButton(SmartComponent* item) const
{
    if (item == nullptr)
        return nullptr;
    // The button is found by name alone: for an item called A, it is the child called A, an
    // underscore and kClean. An item without such a child gives null.
    return item->FindSmartChild(item->getName().toStdString() + "_" + Names::kClean, false);
}

void SCList::Listen(SmartComponent* component)
{
    component->AddListener(this);
    if (SmartComponent* clean = GetCleanButton(component))
        clean->AddListener(this);
}

// Detaches one item but leaves its entry in mItems, which the caller must remove. The delete comes
// last, as the clean button is looked up through the item and the item must leave the child list
// while it still exists.
void SCList::Forget(const Item& item)
{
    if (item.component == nullptr)
        return;
    item.component->RemoveListener(this);
    if (SmartComponent* clean = GetCleanButton(item.component))
        clean->RemoveListener(this);
    removeChildComponent(item.component);
    if (item.owned)
        delete item.component;
}

// Gives the y at which the next item is placed: 0 for an empty list, otherwise the bottom of the
// last entry.
int SCList::BottomOfLastItem() const
{
    if (mItems.empty() || mItems.back().component == nullptr)
        return 0;
    return mItems.back().component->getBottom();
}

void SCList::AddItem(SmartComponent* component, bool visible)
{
    if (component == nullptr) {
        CLog::Instance()->Log("gui", 3, "Attemp to insert a nullptr in SCList ", GetListenerName());
        return;
    }
    const int y = BottomOfLastItem();
    component->setBounds(0, y, getWidth(), component->getHeight());
    component->setVisible(visible);
    addChildComponent(component);
    mItems.push_back({visible, component, true});
    component->AddListener(this);
    // This only ever grows the list: a height of 100 and a new bottom at 130 gives 130, while a
    // bottom at 80 leaves 100.
    if (mFitOnChildResize && visible && getHeight() < component->getBottom())
        setSize(getWidth(), component->getBottom());
}

// Each entry is used without a null test, so the vector must hold valid components. Unlike
// AddItem, this does not change the list's height. The vector is cleared at the end so that the
// caller keeps no pointers to components the list will delete.
void SCList::AddItems(std::vector<SmartComponent*>& components)
{
    for (SmartComponent* component : components) {
        const int y = BottomOfLastItem();
        component->setBounds(0, y, getWidth(), component->getHeight());
        addChildComponent(component);
        component->setVisible(true);
        component->AddListener(this);
        mItems.push_back({true, component, true});
    }
    components.clear();
}

SmartComponent* SCList::GetItem(int index) const
{
    if (!IsItemIndex(index))
        throw std::out_of_range("invalid vector<T> subscript");
    return mItems[static_cast<std::size_t>(index)].component;
}

void SCList::SetItemIncluded(SmartComponent* component, bool included)
{
    for (std::size_t i = 0; i < mItems.size(); ++i) {
        Item& item = mItems[i];
        if (item.component != component)
            continue;
        const bool changed = item.included != included;
        item.included = included;
        component->setVisible(included);
        // Items above the changed one keep their place, so restacking starts at its index. Setting
        // the same state again moves nothing.
        if (mFitOnChildResize && changed)
            ReorganizeToFit(static_cast<int>(i));
        return;
    }
}

void SCList::RemoveLastItems(bool resize, std::size_t count)
{
    // The emptiness test lets a count larger than the list simply remove everything. Indexes of
    // removed items are not taken out of mSelection here.
    for (std::size_t n = 0; n < count && !mItems.empty(); ++n) {
        Forget(mItems.back());
        mItems.pop_back();
    }
    if (resize)
        setSize(getWidth(), BottomOfLastItem());
}

void SCList::RemoveAllItems()
{
    for (const Item& item : mItems)
        Forget(item);
    mItems.clear();
    mSelection.clear();
}

void SCList::ReorganizeToFit(int from)
{
    // Moving items and resizing the list can call back into this class; the flag stops a nested
    // pass, and onSmartComponentResized tests it too. Each way out below must clear it.
    if (mReorganizing || from < 0)
        return;
    mReorganizing = true;
    mShownCount = 0;
    int y = 0;
    if (from > 0) {
        const std::size_t before = static_cast<std::size_t>(from - 1);
        if (before >= mItems.size() || mItems[before].component == nullptr) {
            CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "SCList: ReorganizeToFit called with invalid index ",
                                  from, " (size = ", mItems.size(), ")");
            mReorganizing = false;
            return;
        }
        y = mItems[before].component->getBottom();
    }
    // Items that are excluded or hidden take no room. With heights 20, 30 (hidden) and 40, the
    // shown ones land at 0 and 20 and the list becomes 60 high.
    for (std::size_t i = static_cast<std::size_t>(from); i < mItems.size(); ++i) {
        SmartComponent* component = mItems[i].component;
        if (component == nullptr || !mItems[i].included || !component->isVisible())
            continue;
        ++mShownCount;
        if (component->getY() != y)
            component->setTopLeftPosition(component->getX(), y);
        y = component->getBottom();
    }
    setSize(getWidth(), y);
    mReorganizing = false;
}

void SCList::HighlightItem(int index)
{
    if (!mHasActiveColour || !IsItemIndex(index))
        return;
    SmartComponent* item = mItems[static_cast<std::size_t>(index)].component;
    // There is one saved colour for the whole list, taken from an item only while it is still
    // transparent. UnhighlightItem gives that same colour to each item it restores.
    if (mSavedColour.isTransparent())
        mSavedColour = item->GetBackgroundColour();
    item->SetBackgroundColor(mActiveColour);
    item->repaint();
}

void SCList::UnhighlightItem(int index)
{
    // Indexes of removed items stay in the selection: they are skipped.
    if (!mHasActiveColour || !IsItemIndex(index))
        return;
    SmartComponent* item = mItems[static_cast<std::size_t>(index)].component;
    item->SetBackgroundColor(mSavedColour);
    item->repaint();
}

// Adds to the selection without clearing it or looking for the index there; callers wanting a
// single selected item call ClearSelection first. The index is clamped, so 9 in a list of three
// makes item 2 active. The signal is sent only when `notify` is true.
void SCList::SelectItem(int index, bool notify)
{
    HighlightItem(index);
    // A list without items has nothing to select.
    if (mItems.empty())
        return;
    mActiveIndex = Clamped(index);
    mSelection.push_back(mActiveIndex);
    if (notify)
        mLastActive(getName().toStdString(), mActiveIndex);
}

void SCList::ToggleItem(int index)
{
    const auto found = std::find(mSelection.begin(), mSelection.end(), index);
    if (found != mSelection.end()) {
        // When an empty selection is not allowed, toggling the only selected item leaves it
        // selected.
        if (mSelection.size() == 1 && !mAllowEmptySelection)
            return;
        UnhighlightItem(index);
        mSelection.erase(found);
        if (mSelection.empty()) {
            ClearSelection();
            return;
        }
        // In mode 1 the most recently added remaining item becomes active; in mode 0 the active
        // item changes only if it was the one removed. From {2, 5, 7} with 7 active, removing 7
        // makes 5 active in both modes.
        if (index == mActiveIndex || mSelectionMode == 1)
            mActiveIndex = mSelection.back();
        mLastActive(getName().toStdString(), mActiveIndex);
        return;
    }
    if (mSelectionMode == 1) {
        SelectItem(index, true);
        return;
    }
    mSelection.push_back(index);
    mLastActive(getName().toStdString(), mActiveIndex);
}

// Drops the highlight and the active index without emitting a signal, and without asking
// mAllowEmptySelection: the click and key handlers use it just before selecting anew.
void SCList::ClearSelection()
{
    for (const int index : mSelection)
        UnhighlightItem(index);
    mSelection.clear();
    mActiveIndex = -1;
}

SmartComponent* SCList::GetActiveItem() const
{
    return IsItemIndex(mActiveIndex) ? mItems[static_cast<std::size_t>(mActiveIndex)].component : nullptr;
}

void SCList::UpdateAfterChildrenLoading()
{
    const std::string prefix = getName().toStdString() + "_" + Names::kItem + "_";
    // Numbering starts at 1 and the first gap ends the search: children 1, 2 and 4 give two items.
    // They are stored as not owned, so Forget detaches but does not delete them.
    for (int n = 1;; ++n) {
        SmartComponent* child = FindSmartChild(prefix + std::to_string(n), false);
        if (child == nullptr)
            break;
        mItems.push_back({true, child, false});
        ++mShownCount;
        Listen(child);
    }
}

void SCList::ResizeSmartChildren()
{
    if (!mFitOnChildResize) {
        SmartComponent::ResizeSmartChildren();
        return;
    }
    // In fit mode items take the list's width but keep their own height. The base version is not
    // run on this path, so the drawables and the two size signals are handled here.
    for (const Item& item : mItems)
        if (item.component != nullptr)
            item.component->setSize(getWidth(), item.component->getHeight());
    ResizeDrawables();
    mHeightChanged(getHeight());
    mWidthChanged(getWidth());
}

bool SCList::keyStateChanged(bool)
{
    using Key = juce::KeyPress;
    const int active = mActiveIndex;
    const int last = static_cast<int>(std::min<std::uint64_t>(mItems.size(), mShownCount)) - 1;
    // A page is a tenth of the shown items, rounded up: 25 items give a step of 3, and 1 to 10
    // items a step of 1.
    const int step = static_cast<int>(std::ceil(static_cast<float>(last + 1) / 10.0f));
    const std::string name = getName().toStdString();
    // The target index is computed from the copy in `active` before this runs, because
    // ClearSelection sets mActiveIndex to -1.
    auto select = [&](int index, const char* what) {
        ClearSelection();
        SelectItem(index, true);
        CLog::Instance()->Log("gui", 2, what, name, ", current idx = ", mActiveIndex);
    };
    if (Key::isKeyCurrentlyDown(Key::upKey))
        select(std::max(active - 1, 0), "Upkey pressed on SCList ");
    else if (Key::isKeyCurrentlyDown(Key::downKey))
        select(std::min(active + 1, last), "Downkey pressed on SCList ");
    else if (Key::isKeyCurrentlyDown(Key::pageUpKey))
        select(active - step < 1 ? 0 : active - step, "pageUpKey pressed on SCList ");
    else if (Key::isKeyCurrentlyDown(Key::pageDownKey))
        select(std::min(active + step, last), "pageDownKey pressed on SCList ");
    return true;
}

void SCList::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    for (std::size_t i = 0; i < mItems.size(); ++i) {
        const int index = static_cast<int>(i);
        SmartComponent* item = mItems[i].component;
        if (component == GetCleanButton(item)) {
            mCleanItem(getName().toStdString(), index);
            continue;
        }
        if (component != item)
            continue;
        // In JUCE's raw modifier flags, 2 is Ctrl and 1 is Shift. Ctrl is tested first, so it wins
        // when both are held.
        if ((event.mods.getRawFlags() & 2) != 0) {
            ToggleItem(index);
        } else if ((event.mods.getRawFlags() & 1) != 0 && mActiveIndex >= 0) {
            const int anchor = mActiveIndex;
            ClearSelection();
            // Selects the range between the active item and the clicked one, leaving the active
            // one for last so that it stays the anchor of the next shift-click. With 2 active and
            // a click on 5, mSelection becomes {3, 4, 5, 2} and one signal is sent, for 2.
            for (int j = std::min(index, anchor); j <= std::max(index, anchor); ++j) {
                if (j == anchor)
                    continue;
                HighlightItem(j);
                mActiveIndex = Clamped(j);
                mSelection.push_back(mActiveIndex);
            }
            SelectItem(anchor, true);
        } else {
            ClearSelection();
            SelectItem(index, true);
        }
    }
}

void SCList::onSmartComponentResized(SmartComponent* component)
{
    if (!mFitOnChildResize || mReorganizing)
        return;
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i].component == component) {
            ReorganizeToFit(static_cast<int>(i));
            return;
        }
}

bool SCList::onSmartComponentVisibilityChanging(SmartComponent* component, bool visible)
{
    // Only a request that differs from the current state counts, so repeating one does not shift
    // mShownCount. The test against 0 keeps the unsigned count from wrapping round.
    if (component != nullptr && visible != component->isVisible()) {
        if (visible)
            ++mShownCount;
        else if (mShownCount > 0)
            --mShownCount;
    }
    return true;
}

} // namespace Velmora::JuceVelmoraLib
