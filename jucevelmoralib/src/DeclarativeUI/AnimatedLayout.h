#pragma once
// A layout whose items slide to their new places instead of jumping there. A smaller container
// waits until a slide has ended, so that sliding items stay visible; tied to a tab group, the
// hiding of pages waits too, so that a page slides away before it disappears.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include "jucevelmoralib/src/DeclarativeUI/Layout.h"

namespace Velmora::JuceVelmoraLib {

/** One slide of a layout item, in the container's coordinates; an ended move holds -1 everywhere. */
struct ComponentMove
{
    std::int32_t fromX = -1, fromY = -1, toX = -1, toY = -1;
    std::int32_t ticks = -1; ///< -1: ended
    std::int32_t item = -1;  ///< index in the layout's items; -1: ended
    std::int64_t startNs = 0; ///< 0: not ticked yet
    double elapsedMs = 0.0;
};

/** The monotonic clock moves are timed by, in nanoseconds. */
std::int64_t SteadyNanoseconds();
/** Adds the whole milliseconds since the move's last tick to its elapsed time and returns where
    it stands after `durationMs`: on the straight line from its start, never past its end. */
juce::Point<int> AdvanceMove(ComponentMove& move, std::int64_t now, std::int32_t durationMs);

class AnimatedLayout : public Layout, public juce::Timer
{
public:
    AnimatedLayout(const std::string& name, const LayoutAttribute& attribute);
    ~AnimatedLayout() override;

    /** Reads an "animated-layout" element: a layout element whose items may carry "time-ms" and
        "nb-step". */
    static AnimatedLayout* Create(const rapidxml::xml_node<>* element, const std::string& title,
                                  const DeclarativeUI::SmartComponentAttribute& record);

    /** Duration and step count of every move, when `itemName` names an item. */
    void SetComponentAnimation(const std::string& itemName, std::int32_t durationMs, std::int32_t steps);
    /** The monotonic clock the moves are timed by, in nanoseconds. */
    void SetClock(std::function<std::int64_t()> clock) { mClock = std::move(clock); }

    bool onSmartComponentVisibilityChanging(DeclarativeUI::SmartComponent* component, bool visible) override;
    void ResizeLayout(DeclarativeUI::SmartComponent* trigger) override;
    void PlaceItem(DeclarativeUI::SmartComponent* component, int x, int y, int w, int h) override;
    void SetLayoutSize(int w, int h) override;
    /** One animation tick. */
    void timerCallback() override;

    bool IsAnimating() const { return !mMoves.empty(); }
    std::int32_t GetDuration() const { return mDurationMs; }

protected:
    /** Stacks the items along the axis at their current sizes, items asked hidden taking no room,
        each placed with PlaceItem; logged from `source` and `function`. */
    void Restack(const char* source, const char* function);
    int GetItemIndex(const DeclarativeUI::SmartComponent* component) const;
    /** Appends a move of item `index` and starts the ticks at once. */
    void StartMove(const juce::Point<int>& from, const juce::Point<int>& to, int index);

    std::int32_t mPendingWidth = -1;
    std::int32_t mPendingHeight = -1;
    std::int32_t mDurationMs = 500;
    std::int32_t mSteps = 10;
    std::vector<ComponentMove> mMoves;
    std::function<std::int64_t()> mClock;

private:
    void StepAnimation(ComponentMove& move, std::int64_t now);
    void ApplyPendingSize();
};

} // namespace Velmora::JuceVelmoraLib
