/*
 * Slides the items of a layout when the slot "animate" is called. The slot runs AnimateLayout,
 * which restacks the layout; PlaceItem then receives an item's place and passes it to
 * AnimateComponent, which turns a running move back, sends the component to the other of its two
 * spots, or slides it to the place given. Create reads the duration, step count and spots from the
 * XML beforehand. The duration, the moves and the timer are shared by the whole layout.
 */
#include "jucevelmoralib/src/DeclarativeUI/ComponentAnimator.h"

#include <cstdlib>
#include <memory>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "log/Log.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

constexpr const char* kAnimatorFunction = "Velmora::JuceVelmoraLib::ComponentAnimator::AnimateLayout";

/** A component at most this far from its initial spot, in pixels along each axis, is at it. */
constexpr int kSpotTolerance = 10;

} // namespace

ComponentAnimator::ComponentAnimator(const std::string& name, const LayoutAttribute& attribute)
    : AnimatedLayout(name, attribute)
{
    for (const LayoutItem& item : mItems)
        item.component->SetKeepRelativeBounds(true);
    // mContainer is read when the slot is called, not when it is registered, so a container set
    // after construction is the one that gets animated.
    RegisterSlot<void()>(kSlotAnimate, e_void_void, [this] { AnimateLayout(mContainer); });
}

ComponentAnimator::~ComponentAnimator()
{
    if (isTimerRunning())
        stopTimer();
    mSpots.clear();
}

ComponentAnimator* ComponentAnimator::Create(const rapidxml::xml_node<>* element, const std::string& title,
                                             const SmartComponentAttribute& record)
{
    // The unique_ptr frees the half-built animator if an unknown node throws below; release() at
    // the end passes ownership to the caller.
    auto animator = std::make_unique<ComponentAnimator>(title, GetLayoutAttribute(element, record));
    for (const rapidxml::xml_node<>* child = element->first_node(); child != nullptr; child = child->next_sibling()) {
        if (child->name() != kElementSmartComponent)
            throw CException(std::string("[ComponentAnimator] Unknown node ") + child->name(),
                             "Velmora::JuceVelmoraLib::ComponentAnimator::Create", __LINE__);
        const rapidxml::xml_attribute<>* name = child->first_attribute(kAttrTitle.c_str());
        const rapidxml::xml_attribute<>* time = child->first_attribute(kAttrTimeMs.c_str());
        const rapidxml::xml_attribute<>* steps = child->first_attribute(kAttrNbStep.c_str());
        const auto fraction = [&](const std::string& name) {
            return EvaluateAttribute(child, name.c_str(), record.mNumericConstants);
        };
        const Spots spots = {fraction(kAttrInitialPosX), fraction(kAttrInitialPosY), fraction(kAttrFinalPosX),
                             fraction(kAttrFinalPosY)};
        // A child lacking its title, time or step count has its spots ignored as well. Text that
        // is not a number reads as 0 through atoi, and a duration of 0 makes AnimateComponent
        // place components without a slide.
        if (name != nullptr && time != nullptr && steps != nullptr)
            animator->SetComponentAnimation(name->value(), std::atoi(time->value()), std::atoi(steps->value()), spots);
    }
    return animator.release();
}

// Spots are kept per item, but the duration and step count are single values, so the last matching
// call decides them for every item: 200 ms for one item followed by 300 ms for another gives 300
// ms to both. A name that matches no item changes nothing.
void ComponentAnimator::SetComponentAnimation(const std::string& itemName, std::int32_t durationMs,
                                              std::int32_t steps, const Spots& spots)
{
    for (const LayoutItem& item : mItems) {
        if (item.component->getName().toStdString() == itemName) {
            mDurationMs = durationMs;
            mSteps = steps;
            mSpots[itemName] = spots;
        }
    }
}

int ComponentAnimator::GetLayoutHeight()
{
    return mContainer != nullptr ? mContainer->getHeight() : 0;
}

int ComponentAnimator::GetLayoutWidth()
{
    return mContainer != nullptr ? mContainer->getWidth() : 0;
}

void ComponentAnimator::AnimateLayout(SmartComponent* root)
{
    if (root != nullptr)
        Restack("DeclarativeUI/ComponentAnimator", kAnimatorFunction);
}

void ComponentAnimator::PlaceItem(SmartComponent* component, int x, int y, int w, int h)
{
    AnimateComponent(component, x, y, w, h);
}

void ComponentAnimator::AnimateComponent(SmartComponent* component, int x, int y, int w, int h)
{
    const int index = GetItemIndex(component);
    const auto spots = mSpots.find(component->getName().toStdString());
    // The size takes effect at once, even when one of the early returns below is taken; only the
    // position slides.
    component->setSize(w, h);
    for (ComponentMove& move : mMoves) {
        if (move.item == index && index >= 0) {
            // Still moving: turn back from where it is, taking as long as it has run.
            std::swap(move.fromX, move.toX);
            std::swap(move.fromY, move.toY);
            // With a duration of 200 ms and 50 ms run, the ends are swapped and elapsedMs becomes
            // 150, which leaves 50 ms for the way back. The x and y passed in play no part in this
            // case.
            move.elapsedMs = mDurationMs - move.elapsedMs;
            if (isTimerRunning())
                stopTimer();
            startTimer(0);
            return;
        }
    }
    juce::Point<int> from = component->getPosition();
    juce::Point<int> to(x, y);
    if (spots != mSpots.end()) {
        const auto W = static_cast<float>(GetLayoutWidth()), H = static_cast<float>(GetLayoutHeight());
        // Spots are worked out from the container's present size on each call, so they follow a
        // resize. In a container 400 wide, a fraction of 0.25 gives x = 100.
        const juce::Point<int> initial(static_cast<int>(W * spots->second[0]), static_cast<int>(H * spots->second[1]));
        const juce::Point<int> final(static_cast<int>(W * spots->second[2]), static_cast<int>(H * spots->second[3]));
        const bool nearInitial = std::abs(component->getX() - initial.x) <= kSpotTolerance &&
                                 std::abs(component->getY() - initial.y) <= kSpotTolerance;
        // The move starts from the exact spot, not from the actual position. With spots at x = 100
        // and x = 200 and equal y, a component at 108 goes from 100 to 200, and the next call
        // brings it back. A component near neither spot counts as being at the final one.
        from = nearInitial ? initial : final;
        to = nearInitial ? final : initial;
    }
    if (component->getPosition() == to)
        return;
    if (mDurationMs <= 0) {
        // No time to slide in: the component goes there at once.
        component->setTopLeftPosition(to);
        return;
    }
    StartMove(from, to, index);
}

} // namespace Velmora::JuceVelmoraLib
