#pragma once
// A layout whose items slide to their places only when its slot "animate" is called (from a
// button or a tab group). Along the layout's axis every item goes where it belongs, items asked
// hidden taking no room; an item with two spots (fractions of the root's size) goes from the one
// it is near to the other, so that one slot opens and closes a panel. Tied to a tab group, a page
// the group hides stays on screen until the slides have ended.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>

#include "jucevelmoralib/src/DeclarativeUI/AnimatedLayout.h"
#include "jucevelmoralib/src/DeclarativeUI/Layout.h"

namespace Velmora::JuceVelmoraLib {

class ComponentAnimator : public Layout, public juce::Timer
{
public:
    /** {initial x, initial y, final x, final y}, fractions of the root's width and height. */
    using Spots = std::array<float, 4>;

    ComponentAnimator(const std::string& name, const LayoutAttribute& attribute);
    ~ComponentAnimator() override;

    /** Reads a "component-animator" element: a layout element whose items may carry "time-ms",
        "nb-step" and the four spot attributes. */
    static ComponentAnimator* Create(const rapidxml::xml_node<>* element, const std::string& title,
                                     const DeclarativeUI::SmartComponentAttribute& record);

    /** Duration and step count of every move and the spots of `itemName`, when it names an item. */
    void SetComponentAnimation(const std::string& itemName, std::int32_t durationMs, std::int32_t steps,
                               const Spots& spots);
    /** The slot "animate": sends every item towards its place. */
    void AnimateLayout(DeclarativeUI::SmartComponent* root);
    void AnimateComponent(DeclarativeUI::SmartComponent* component, int x, int y, int w, int h);
    /** The monotonic clock the moves are timed by, in nanoseconds. */
    void SetClock(std::function<std::int64_t()> clock) { mClock = std::move(clock); }

    bool onSmartComponentVisibilityChanging(DeclarativeUI::SmartComponent* component, bool visible) override;
    void Relayout(bool) override {}
    void ResizeLayout(DeclarativeUI::SmartComponent*) override {}
    void SetLayoutSize(int w, int h) override;
    int GetLayoutHeight() override;
    int GetLayoutWidth() override;
    /** One animation tick. */
    void timerCallback() override;

    bool IsAnimating() const { return !mMoves.empty(); }
    std::int32_t GetDuration() const { return mDurationMs; }

private:
    int GetItemIndex(const DeclarativeUI::SmartComponent* component) const;
    void StepAnimation(ComponentMove& move, std::int64_t now);
    void RestartTimer();

    std::int32_t mDurationMs = 500;
    std::int32_t mSteps = 10;
    std::int32_t mPendingWidth = -1;
    std::int32_t mPendingHeight = -1;
    std::vector<ComponentMove> mMoves;
    std::map<std::string, Spots> mSpots;
    std::function<std::int64_t()> mClock;
};

} // namespace Velmora::JuceVelmoraLib
