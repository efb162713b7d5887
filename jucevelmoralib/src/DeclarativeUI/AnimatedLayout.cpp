/*
 * Stacks the items of a layout along one axis and slides them when a restack shifts their offsets.
 * Restack works out the offsets, PlaceItem either sets the bounds at once or queues a move in
 * mMoves, and the JUCE timer advances the queued moves by the clock until their time is up. A
 * container that must shrink waits in mPendingWidth and mPendingHeight, while one that grows is
 * resized immediately. Once no move is running, the timer callback empties the queue and gives
 * each item its wanted visibility. Timer callbacks run on the message thread and mMoves has no
 * lock, so restacking belongs on that thread too.
 */
#include "jucevelmoralib/src/DeclarativeUI/AnimatedLayout.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "basictools/CException.h"
#include "log/Log.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

constexpr const char* kAnimatedLayoutFunction = "Velmora::JuceVelmoraLib::AnimatedLayout::ResizeLayout";

} // namespace

// The steady clock never jumps when the system time is changed, so a slide cannot leap or run
// backwards.
std::int64_t SteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Moves by elapsed time, not by tick count, so late ticks do not lengthen a slide. `durationMs`
// must be above 0, since it is a divisor; PlaceItem queues a move only when it is.
juce::Point<int> AdvanceMove(ComponentMove& move, std::int64_t now, std::int32_t durationMs)
{
    move.elapsedMs += static_cast<double>((now - move.startNs) / 1000000);
    move.startNs = now;
    // A late tick takes t past 1. Sliding from 0 to 100 over 200 ms gives 25 at 50 ms, but 125 at
    // 250 ms, which the clamps below cut to 100; a slide towards smaller values is clamped from
    // the other side.
    const double t = move.elapsedMs / static_cast<double>(durationMs);
    int x = static_cast<int>(move.fromX + (move.toX - move.fromX) * t);
    int y = static_cast<int>(move.fromY + (move.toY - move.fromY) * t);
    x = move.toX >= move.fromX ? std::min(x, move.toX) : std::max(x, move.toX);
    y = move.toY >= move.fromY ? std::min(y, move.toY) : std::max(y, move.toY);
    return {x, y};
}

AnimatedLayout::AnimatedLayout(const std::string& name, const LayoutAttribute& attribute)
    : Layout(name, attribute), mClock(SteadyNanoseconds)
{
}

AnimatedLayout::~AnimatedLayout()
{
    if (isTimerRunning())
        stopTimer();
    mMoves.clear();
}

// The caller owns the returned layout. Until the release a unique_ptr holds it, so the throw on an
// unknown child leaks nothing. A child lacking one of the three attributes is skipped.
AnimatedLayout* AnimatedLayout::Create(const rapidxml::xml_node<>* element, const std::string& title,
                                       const SmartComponentAttribute& record)
{
    auto layout = std::make_unique<AnimatedLayout>(title, GetLayoutAttribute(element, record));
    for (const rapidxml::xml_node<>* child = element->first_node(); child != nullptr; child = child->next_sibling()) {
        if (child->name() != kElementSmartComponent)
            throw CException(std::string("[LAYOUT] Unknown node ") + child->name(),
                             "Velmora::JuceVelmoraLib::AnimatedLayout::Create", __LINE__);
        const rapidxml::xml_attribute<>* name = child->first_attribute(kAttrTitle.c_str());
        const rapidxml::xml_attribute<>* time = child->first_attribute(kAttrTimeMs.c_str());
        const rapidxml::xml_attribute<>* steps = child->first_attribute(kAttrNbStep.c_str());
        if (name != nullptr && time != nullptr && steps != nullptr)
            layout->SetComponentAnimation(name->value(), std::atoi(time->value()), std::atoi(steps->value()));
    }
    return layout.release();
}

// The duration and step count belong to the whole layout, not to the named item: the last call
// that finds a match sets them for every slide. An unmatched name changes nothing.
void AnimatedLayout::SetComponentAnimation(const std::string& itemName, std::int32_t durationMs, std::int32_t steps)
{
    for (const LayoutItem& item : mItems) {
        if (item.component->getName().toStdString() == itemName) {
            mDurationMs = durationMs;
            mSteps = steps;
        }
    }
}

// Matches by name, not by pointer, so among items of equal name the first one wins; -1 means no
// match.
int AnimatedLayout::GetItemIndex(const SmartComponent* component) const
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i].component->getName() == component->getName())
            return static_cast<int>(i);
    return -1;
}

bool AnimatedLayout::onSmartComponentVisibilityChanging(SmartComponent* component, bool visible)
{
    if (!mListenComponents)
        return true;
    if (mTabbedGroup == nullptr) {
        ResizeLayout(component);
        return true;
    }
    // A page the tab group hides stays on screen until every slide has ended.
    return visible || !component->juce::Component::isVisible();
}

void AnimatedLayout::ResizeLayout(SmartComponent*)
{
    Restack("DeclarativeUI/AnimatedLayout", kAnimatedLayoutFunction);
}

void AnimatedLayout::Restack(const char* source, const char* function)
{
    if (mContainer == nullptr)
        return;
    SmartComponent& box = *mContainer;
    const int width = mHorizontal ? GetLayoutWidth() : box.getWidth();
    const int height = mHorizontal ? box.getHeight() : GetLayoutHeight();
    box.ADrawable::SetBounds(width, height);
    // In this first pass only a visible item named "toolbarfile" advances the offset, so the items
    // after it share one relative position.
    int p = 0;
    for (const LayoutItem& item : mItems) {
        SmartComponent* c = item.component;
        if (mHorizontal)
            box.SetSmartChildRelBounds(c, p, c->getY(), c->getWidth(), c->getHeight());
        else
            box.SetSmartChildRelBounds(c, c->getX(), p, c->getWidth(), c->getHeight());
        if (c->IsWantedVisible() && c->getName() == "toolbarfile")
            p += AxisLength(*c);
    }
    SetLayoutSize(width, height);
    // The second pass sets the real positions. A hidden item takes no room: with heights 40, 30
    // (hidden) and 50 the offsets are 0, 40 and 40.
    p = 0;
    for (const LayoutItem& item : mItems) {
        SmartComponent* c = item.component;
        if (mHorizontal)
            PlaceItem(c, p, c->getY(), c->getWidth(), c->getHeight());
        else
            PlaceItem(c, c->getX(), p, c->getWidth(), c->getHeight());
        if (c->IsWantedVisible()) {
            p += AxisLength(*c);
            CLog::Instance()->Log("gui", 4, source, " [ ", function, " ] ",
                                  mHorizontal ? "update width of layout " : "update height of layout ", p,
                                  " by adding component ", c->getName().toStdString());
        }
    }
    // Nothing slides: a held-back shrink has no move to wait for.
    if (mMoves.empty())
        ApplyPendingSize();
}

void AnimatedLayout::PlaceItem(SmartComponent* component, int x, int y, int w, int h)
{
    if (component->getBounds() == juce::Rectangle<int>(x, y, w, h))
        return;
    const int index = GetItemIndex(component);
    // The first item (index 0), an unknown one and a hidden one jump into place, as does
    // everything during initialisation or without a positive duration and step count.
    if (index <= 0 || !component->juce::Component::isVisible() || mInitialising || mDurationMs <= 0 ||
        mSteps <= 0) {
        component->setBounds(x, y, w, h);
        return;
    }
    // Only the position slides; the size changes at once.
    component->setSize(w, h);
    StartMove(component->getPosition(), {x, y}, index);
}

void AnimatedLayout::StartMove(const juce::Point<int>& from, const juce::Point<int>& to, int index)
{
    if (isTimerRunning())
        stopTimer();
    ComponentMove move;
    move.fromX = from.x;
    move.fromY = from.y;
    move.toX = to.x;
    move.toY = to.y;
    move.ticks = 0;
    move.item = index;
    mMoves.push_back(move);
    startTimer(0);
}

// Growth is applied first so that sliding items have room. If either side shrinks, the whole size
// waits: from 200x100, a request for 200x150 acts now, but 250x60 is held back. Needs a container,
// which Restack has checked.
void AnimatedLayout::SetLayoutSize(int w, int h)
{
    if (mInitialising || (w >= mContainer->getWidth() && h >= mContainer->getHeight())) {
        mContainer->setSize(w, h);
        return;
    }
    mPendingWidth = w;
    mPendingHeight = h;
}

void AnimatedLayout::ApplyPendingSize()
{
    if (mPendingWidth < 0 || mPendingHeight < 0 || mContainer == nullptr)
        return;
    const int w = mPendingWidth, h = mPendingHeight;
    // Cleared before the resize, as -1 means nothing is pending; later calls then return early.
    mPendingWidth = mPendingHeight = -1;
    mContainer->setSize(w, h);
}

void AnimatedLayout::timerCallback()
{
    if (mMoves.empty())
        return;
    const std::int64_t now = mClock();
    bool running = false;
    for (std::size_t i = 0; i < mMoves.size(); ++i) {
        ComponentMove& move = mMoves[i];
        // A zero start marks a move that has not ticked yet, so its time counts from the first
        // callback, not from when it was queued.
        if (move.startNs == 0)
            move.startNs = now;
        StepAnimation(move, now);
        running = running || move.ticks != -1;
    }
    if (running) {
        if (!isTimerRunning())
            startTimer(std::max(1, mDurationMs / std::max(1, mSteps)));
        return;
    }
    mMoves.clear();
    stopTimer();
    // Carries out the hiding that onSmartComponentVisibilityChanging refused while items could
    // still slide.
    for (const LayoutItem& item : mItems)
        item.component->juce::Component::setVisible(item.component->IsWantedVisible());
}

void AnimatedLayout::StepAnimation(ComponentMove& move, std::int64_t now)
{
    // Resets the record in place instead of erasing it, because timerCallback is still looping
    // over mMoves by index.
    const auto end = [&move] { move = ComponentMove{}; };
    if (move.fromX == move.toX && move.fromY == move.toY) {
        end();
        return;
    }
    const juce::Point<int> position = AdvanceMove(move, now, mDurationMs);
    if (move.item >= 0 && move.item < static_cast<int>(mItems.size())) {
        SmartComponent* c = mItems[static_cast<std::size_t>(move.item)].component;
        c->setTopLeftPosition(position);
        c->repaint();
    }
    // A move ends on the first tick beyond the duration, by which time its position is already
    // clamped to the target.
    if (mDurationMs >= move.elapsedMs) {
        ++move.ticks;
        return;
    }
    ApplyPendingSize();
    end();
}

} // namespace Velmora::JuceVelmoraLib
