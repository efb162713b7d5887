/*
 * Stacks the child components of a container in a row or a column and keeps their sizes and the
 * container's consistent. GetLayoutAttribute turns the XML element into a checked record, the
 * constructor registers as listener on the items and the container, and onAllGUILoaded makes the
 * first arrangement once real sizes are known. From then on, Relayout distributes the container's
 * length over the items, while ResizeLayout restacks the items at their present sizes and derives
 * the container from them. Both set bounds, which can call back into onSmartComponentResized, so
 * mRelayoutRunning and mRestackRunning mark the changes made by the layout itself.
 */
#include "jucevelmoralib/src/DeclarativeUI/Layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "basictools/CException.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "log/Log.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

constexpr const char* kLayoutSource = "DeclarativeUI/Layout";

// Throws on every call, so code after a failed lookup may use the pointer it has just tested
// without checking again.
void Fail(const std::string& message, int line) { throw CException(message, kLayoutSource, line); }

/** The bottom of the bounding box of every display's user area; none without displays. */
bool ScreenBottom(int& bottom)
{
    const juce::Rectangle<int> area = juce::Desktop::getInstance().getDisplays().getTotalBounds(true);
    // Without a display `bottom` stays untouched, and callers then skip the fit-to-screen limit
    // altogether.
    if (area.isEmpty())
        return false;
    bottom = area.getBottom();
    return true;
}

} // namespace

// Reads and validates the description without touching any component, so a throw leaves no
// listener behind. Item names are looked up inside the chosen container, which is why the
// container is resolved first.
LayoutAttribute Layout::GetLayoutAttribute(const rapidxml::xml_node<>* element, const SmartComponentAttribute& record)
{
    LayoutAttribute result;
    const std::string node = element->first_attribute(kAttrTitle.c_str()) != nullptr
                                 ? element->first_attribute(kAttrTitle.c_str())->value()
                                 : element->name();
    const auto flag = [&](const rapidxml::xml_node<>* e, const std::string& name, bool fallback) {
        const rapidxml::xml_attribute<>* a = e->first_attribute(name.c_str());
        return a != nullptr ? XmlTools::GetAttribute(a, node, record.mNumericConstants) : fallback;
    };
    // The result returned here has no container and no items. A layout built from it stays inert,
    // since Relayout, ResizeLayout and onAllGUILoaded's sizing all test the container first.
    if ((record.mHosted || record.mSlotBuild) && flag(element, kAttrIgnoreIfHosted, false))
        return result;
    result.container = record.mRootComponent;
    if (const rapidxml::xml_attribute<>* a = element->first_attribute(kAttrComponent.c_str())) {
        const std::string name = ReplaceConstants(a->value(), record.mStringConstants);
        result.container = record.mRootComponent != nullptr ? record.mRootComponent->FindSmartChild(name, true) : nullptr;
        if (result.container == nullptr)
            Fail("The layout component " + name + " has not been found.", __LINE__);
    }
    if (const rapidxml::xml_attribute<>* a = element->first_attribute(kAttrTabbedGroup.c_str())) {
        const std::string name = ReplaceConstants(a->value(), record.mStringConstants);
        // A name match is not enough: the object must also offer the change-finished signal, which
        // onAllGUILoaded connects later. The loop runs to the end, so the last match wins.
        for (const auto& entry : record.mActionObjects) {
            const auto* signals = dynamic_cast<const Signals*>(entry.second);
            SignalSlotEntry found;
            if (signals != nullptr && entry.second->GetListenerName() == name &&
                signals->GetSignal(kSignalChangeFinishedForComponent, found))
                result.tabbedGroup = entry.second;
        }
        if (result.tabbedGroup == nullptr)
            Fail("The layout component " + name + " has not been found.", __LINE__);
    }
    result.horizontal = flag(element, kAttrHorizontal, false);
    if (const rapidxml::xml_attribute<>* a = element->first_attribute(kAttrListenComps.c_str()))
        result.listenComponents = xml_tools::ReadAttribute(a, node);
    // The container's present size becomes the fixed size. Elsewhere a value of 0 or more means
    // fixed, so a container that is 0 high at this point still counts as having a fixed height.
    if (flag(element, kAttrFixedHeight, false) && result.container != nullptr)
        result.fixedHeight = result.container->getHeight();
    if (flag(element, kAttrFixedWidth, false) && result.container != nullptr)
        result.fixedWidth = result.container->getWidth();
    result.fitToScreen = flag(element, kAttrFitToScreen, false);

    const bool horizontal = result.horizontal;
    for (const rapidxml::xml_node<>* child = element->first_node(); child != nullptr; child = child->next_sibling()) {
        if (child->name() != kElementSmartComponent)
            throw CException(std::string("[LAYOUT] Unknown node ") + child->name(),
                             "Velmora::JuceVelmoraLib::Layout::GetLayoutAttribute", __LINE__);
        const rapidxml::xml_attribute<>* titleAttribute = child->first_attribute(kAttrTitle.c_str());
        xml_tools::RequireAttribute(titleAttribute, kLayoutSource, __LINE__, kAttrTitle);
        const std::string title = ReplaceConstants(titleAttribute->value(), record.mStringConstants);
        LayoutItem item;
        item.component = result.container != nullptr ? result.container->FindSmartChild(title, true) : nullptr;
        if (item.component == nullptr)
            Fail("The layout child component " + title + " has not been found.", __LINE__);
        // The mere presence of fixed-length decides: even when it is false, fixed-width and
        // fixed-height are not looked at. The two others are accepted only where they name the
        // stacking axis.
        if (child->first_attribute(kAttrFixedLength.c_str()) != nullptr) {
            item.fixed = flag(child, kAttrFixedLength, false);
        } else if (child->first_attribute(kAttrFixedWidth.c_str()) != nullptr) {
            if (!horizontal)
                Fail("Can't have items with fixed-width in a vertical layout. Prefer to use fixed-length instead of "
                     "fixed-width or fixed-height.",
                     __LINE__);
            item.fixed = flag(child, kAttrFixedWidth, false);
        } else if (child->first_attribute(kAttrFixedHeight.c_str()) != nullptr) {
            if (horizontal)
                Fail("Can't have items with fixed-height in an horizontal layout. Prefer to use fixed-length instead "
                     "of fixed-width or fixed-height.",
                     __LINE__);
            item.fixed = flag(child, kAttrFixedHeight, false);
        }
        const rapidxml::xml_attribute<>* minimum = child->first_attribute(kAttrMinLength.c_str());
        // The assignment inside the condition picks up min-width only if min-length is absent, and
        // a vertical layout then rejects it. In a horizontal layout `minimum` is now set, so the
        // min-height test below is skipped.
        if (minimum == nullptr && (minimum = child->first_attribute(kAttrMinWidth.c_str())) != nullptr && !horizontal)
            Fail("Can't have items with min-width in a vertical layout. Prefer to use min-length instead of "
                 "min-width or min-height.",
                 __LINE__);
        if (minimum == nullptr && (minimum = child->first_attribute(kAttrMinHeight.c_str())) != nullptr && horizontal)
            Fail("Can't have items with min-height in an horizontal layout. Prefer to use min-length instead of "
                 "min-width or min-height.",
                 __LINE__);
        if (minimum != nullptr)
            item.minLength = std::stoi(minimum->value());
        item.keepRatio = flag(child, kAttrKeepRatio, false);
        // A keep-ratio item gets its length from the container's cross size, which leaves no room
        // for a second rule. An explicit minimum of 0 passes, being the same as none.
        if (item.keepRatio && (item.fixed || item.minLength > 0))
            Fail("Layout item  " + title +
                     ": can't have both \"keep-ratio\" and (\"fixed-length\" or \"min-length\")",
                 __LINE__);
        // A provisional length along the stacking axis; onAllGUILoaded measures it again.
        item.length = static_cast<float>(horizontal ? item.component->getWidth() : item.component->getHeight());
        result.items.push_back(item);
    }
    return result;
}

Layout* Layout::Create(const rapidxml::xml_node<>* element, const std::string& title,
                       const SmartComponentAttribute& record)
{
    // The caller receives a bare pointer. A faulty description throws before the constructor body
    // runs, hence before any registration.
    return new Layout(title, GetLayoutAttribute(element, record));
}

Layout::Layout(const std::string& name, const LayoutAttribute& attribute)
    : ISmartComponentListener(name), mHorizontal(attribute.horizontal), mFixedHeight(attribute.fixedHeight),
      mFixedWidth(attribute.fixedWidth), mListenComponents(attribute.listenComponents),
      mFitToScreen(attribute.fitToScreen), mContainer(attribute.container), mItems(attribute.items),
      mTabbedGroup(attribute.tabbedGroup)
{
    for (LayoutItem& item : mItems) {
        item.component->SetKeepRelativeBounds(false);
        item.component->AddListener(this);
    }
    if (mContainer != nullptr)
        mContainer->AddListener(this);
    RegisterSlot<void()>(kSlotResizeLayout, e_void_void, [this] { ResizeLayout(mContainer); });
    // The index counts the layout's items in description order. One outside the list, negative
    // included, is ignored, which also covers a signal arriving after the items were cleared.
    RegisterSlot<void(int)>(kSlotResizeEnd, e_void_int, [this](int index) {
        if (index >= 0 && index < static_cast<int>(mItems.size()))
            ResizeLayout(mItems[static_cast<std::size_t>(index)].component);
    });
}

Layout::~Layout() { Detach(); }

// Unregisters first, while the pointers are still held, then forgets them. A second call does
// nothing, and the slots remain harmless because ResizeLayout returns without a container.
void Layout::Detach()
{
    for (LayoutItem& item : mItems)
        item.component->RemoveListener(this);
    if (mContainer != nullptr)
        mContainer->RemoveListener(this);
    mItems.clear();
    mContainer = nullptr;
}

// Axis is the direction in which items follow one another, cross the one at right angles to it.
// The arithmetic below is written in these terms and serves both orientations.
int Layout::AxisLength(const juce::Component& c) const { return mHorizontal ? c.getWidth() : c.getHeight(); }
int Layout::CrossLength(const juce::Component& c) const { return mHorizontal ? c.getHeight() : c.getWidth(); }
bool Layout::HasFixedLength() const { return mHorizontal ? mFixedWidth >= 0 : mFixedHeight >= 0; }

// Adds the stored fractional lengths, not the components' pixel sizes, and leaves hidden items
// out. With fit-to-screen, a column of 900 whose container starts at 300 on a screen ending at
// 1080 reports 780.
float Layout::TotalLength() const
{
    float total = 0.0f;
    for (const LayoutItem& item : mItems)
        if (item.component->IsWantedVisible())
            total += item.length;
    int bottom = 0;
    if (!mHorizontal && mFitToScreen && mContainer != nullptr && ScreenBottom(bottom))
        total = std::min(total, static_cast<float>(bottom - mContainer->getScreenY()));
    return total;
}

void Layout::FitContainer()
{
    const int total = static_cast<int>(std::lround(TotalLength()));
    if (mHorizontal)
        mContainer->setSize(total, mContainer->getHeight());
    else
        mContainer->setSize(mContainer->getWidth(), total);
}

// Adapts the items to the container's current length. Fixed items keep their size, keep-ratio
// items follow the cross size, and the remaining free items absorb the difference in proportion to
// their lengths.
void Layout::Relayout(bool stretchAcross)
{
    if (mContainer == nullptr)
        return;
    mRelayoutRunning = true;
    // Positive when the items are too long for the container, negative when there is room to fill.
    float excess = TotalLength() - static_cast<float>(AxisLength(*mContainer));
    float sumFree = 0.0f;
    const float containerCross = static_cast<float>(CrossLength(*mContainer));
    for (LayoutItem& item : mItems) {
        const bool visible = item.component->IsWantedVisible();
        if (visible && !item.fixed && !item.keepRatio)
            sumFree += item.length;
        if (item.keepRatio) {
            const float cross = static_cast<float>(CrossLength(*item.component));
            const float before = item.length;
            // The zero cases keep the ratio through a collapse. An item 100 long and 50 across
            // stores 100 / 50 = 2 when the container's cross size drops to 0; once the item is
            // itself 0 across, a container of 50 gives 2 x 50 = 100 again.
            if (cross == 0.0f)
                item.length *= containerCross;
            else if (containerCross == 0.0f)
                item.length /= cross;
            else if (cross != containerCross)
                item.length = item.length * containerCross / cross;
            if (visible)
                excess += item.length - before;
        }
    }
    // Free lengths of 100 and 300 with an excess of 80 give a target of 320, so 80 and 240. An
    // excess beyond sumFree stops at 0, and a negative one enlarges the target.
    const float target = std::max(0.0f, sumFree - std::min(sumFree, excess));
    for (LayoutItem& item : mItems) {
        if (item.fixed || item.keepRatio)
            continue;
        // With no room left, the lengths shrink to shares that add up to 1, such as 0.25 and 0.75,
        // instead of 0, so the proportions survive and a later target of 400 restores 100 and 300.
        // Hidden free items are scaled by the same factor, though they do not count in sumFree.
        if (sumFree >= 1.0f)
            item.length = target >= 1.0f ? item.length * target / sumFree : item.length / sumFree;
        else if (target >= 1.0f)
            item.length *= target;
    }
    int position = 0;
    float carry = 0.0f, sum = 0.0f;
    for (LayoutItem& item : mItems) {
        SmartComponent* c = item.component;
        int axis = 0;
        if (item.fixed)
            axis = AxisLength(*c);
        else if (item.keepRatio)
            axis = static_cast<int>(item.length);
        else
            axis = std::max(item.minLength, static_cast<int>(std::lround(item.length + carry)));
        const int cross = stretchAcross ? CrossLength(*mContainer) : CrossLength(*c);
        const int x = mHorizontal ? position : 0, y = mHorizontal ? 0 : position;
        const int w = mHorizontal ? axis : cross, h = mHorizontal ? cross : axis;
        mContainer->SetSmartChildRelBounds(c, x, y, w, h);
        PlaceItem(c, x, y, w, h);
        if (item.fixed)
            item.length = static_cast<float>(AxisLength(*c));
        // A hidden item is placed too but takes no space, so the next one starts at the same
        // position. The advance uses the size read back from the component, not the one requested.
        if (c->IsWantedVisible()) {
            sum += item.length;
            position += AxisLength(*c);
            carry = sum - static_cast<float>(position);
        }
    }
    mRelayoutRunning = false;
}

// Restacks without redistributing: each item keeps its length along the axis, and `trigger`
// supplies the container's cross size.
void Layout::ResizeLayout(SmartComponent* trigger)
{
    if (mContainer == nullptr || trigger == nullptr)
        return;
    mRestackRunning = true;
    const int w = mHorizontal ? GetLayoutWidth() : trigger->getWidth();
    const int h = mHorizontal ? trigger->getHeight() : GetLayoutHeight();
    // The qualified call runs ADrawable's own SetBounds, whatever the container's class overrides.
    mContainer->ADrawable::SetBounds(w, h);
    int position = 0;
    for (LayoutItem& item : mItems) {
        SmartComponent* c = item.component;
        const int x = mHorizontal ? position : 0, y = mHorizontal ? 0 : position;
        const int iw = mHorizontal ? c->getWidth() : mContainer->getWidth();
        const int ih = mHorizontal ? mContainer->getHeight() : c->getHeight();
        mContainer->SetSmartChildRelBounds(c, x, y, iw, ih);
        PlaceItem(c, x, y, iw, ih);
        if (c->IsWantedVisible()) {
            position += AxisLength(*c);
            CLog::Instance()->Log("gui", 1, mHorizontal ? "update width of layout " : "update height of layout ",
                                  position, " by adding component ", c->getName().toStdString());
        }
    }
    // Must come before the flag is cleared: the container's resize callback then still lets
    // Relayout run but does not call FitContainer on top of this restack.
    SetLayoutSize(w, h);
    mRestackRunning = false;
}

void Layout::PlaceItem(SmartComponent* component, int x, int y, int w, int h) { component->setBounds(x, y, w, h); }

void Layout::SetLayoutSize(int w, int h) { mContainer->setSize(w, h); }

int Layout::GetLayoutWidth()
{
    if (mFixedWidth >= 0)
        return mFixedWidth;
    int result = 0;
    for (const LayoutItem& item : mItems) {
        if (!mHorizontal)
            result = std::max(result, item.component->getWidth());
        else if (item.component->IsWantedVisible())
            result += item.component->getWidth();
    }
    // Along the axis only visible items count, with at least 1 for an empty row; across it the
    // largest item decides, hidden ones included.
    return mHorizontal ? std::max(result, 1) : result;
}

int Layout::GetLayoutHeight()
{
    if (mFixedHeight >= 0)
        return mFixedHeight;
    int result = 0;
    for (const LayoutItem& item : mItems) {
        if (mHorizontal)
            result = std::max(result, item.component->getHeight());
        else if (item.component->IsWantedVisible())
            result += item.component->getHeight();
    }
    if (mHorizontal)
        return result;
    result = std::max(result, 1);
    int bottom = 0;
    // The limit never falls below a quarter of the container's width: at 400 wide with 80 left on
    // the screen, a height of 600 becomes 100.
    if (mFitToScreen && mContainer != nullptr && ScreenBottom(bottom))
        result = std::min(result, std::max(mContainer->getWidth() / 4, bottom - mContainer->getScreenY()));
    return result;
}

void Layout::onSmartComponentResized(SmartComponent* component)
{
    if (!mListenComponents || component == nullptr)
        return;
    // A resized container imposes its size on the items. A fixed length then follows the new size;
    // otherwise the container is fitted back to its contents, so two fixed items of 100 in a
    // container set to 150 bring it to 200. The flag stops the nested callback from fitting again.
    if (component == mContainer) {
        Relayout(true);
        if (mHorizontal && mFixedWidth >= 0) {
            mFixedWidth = component->getWidth();
        } else if (!mHorizontal && mFixedHeight >= 0) {
            mFixedHeight = component->getHeight();
        } else if (!mRestackRunning) {
            mRestackRunning = true;
            FitContainer();
            mRestackRunning = false;
        }
        return;
    }
    // Item resizes caused by the layout's own placement end here; taking them as user changes
    // would overwrite the fractional lengths and recurse.
    if (mRelayoutRunning || mRestackRunning)
        return;
    const auto found = std::find_if(mItems.begin(), mItems.end(),
                                    [&](const LayoutItem& item) { return item.component == component; });
    if (found == mItems.end())
        return;
    const float length = static_cast<float>(AxisLength(*component));
    if (!HasFixedLength()) {
        found->length = length;
    } else {
        float sum = 0.0f;
        for (const LayoutItem& item : mItems)
            sum += item.length;
        const float old = found->length;
        // At least 1 is left for the other items, so their proportions are not lost when one item
        // takes nearly everything.
        const float f = std::clamp(length, 0.0f, std::max(0.0f, sum - 1.0f));
        const float d = f - old;
        const float others = sum - old;
        // With a fixed total the others pay for the change by share. If 100, 100 and 200 see the
        // first grow to 160, the second loses 100 x 60 / 300 = 20 and the third 40, and the sum
        // stays 400.
        found->length += d;
        for (LayoutItem& item : mItems)
            if (&item != &*found && others != 0.0f)
                item.length -= item.length * d / others;
        Relayout(false);
    }
    ResizeLayout(component);
}

bool Layout::onSmartComponentVisibilityChanging(SmartComponent* component, bool)
{
    // With a tabbed group the restack waits for its change-finished signal, which arrives through
    // the resize-end slot.
    if (mListenComponents && mTabbedGroup == nullptr)
        onSmartComponentResized(component);
    return true;
}

// Losing any one component, item or container, retires the whole layout. The dying component is
// skipped when unregistering.
void Layout::onSmartComponentDestroyed(SmartComponent* component)
{
    // The other components stop telling this layout too: it no longer knows them.
    for (LayoutItem& item : mItems)
        if (item.component != component)
            item.component->RemoveListener(this);
    if (mContainer != nullptr && mContainer != component)
        mContainer->RemoveListener(this);
    mItems.clear();
    mContainer = nullptr;
}

void Layout::onAllGUILoaded()
{
    mInitialising = true;
    if (mTabbedGroup != nullptr && !SignalConnector(dynamic_cast<Signals*>(mTabbedGroup), this)
                                        .Connect(kSignalChangeFinishedForComponent, kSlotResizeEnd)) {
        // Reset before Fail, which throws and would otherwise leave the flag set.
        mInitialising = false;
        Fail("Cannot connect signal ChangeFinishedForComponent from TabbedGroup to slot resize-end from Layout",
             __LINE__);
    }
    // Lengths read at construction may be outdated by now, and FitContainer relies on them for the
    // container's first size.
    for (LayoutItem& item : mItems)
        item.length = static_cast<float>(AxisLength(*item.component));
    if (mContainer != nullptr) {
        FitContainer();
        ResizeLayout(mContainer);
    }
    mInitialising = false;
}

} // namespace Velmora::JuceVelmoraLib
