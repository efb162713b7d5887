#include "jucevelmoralib/src/DeclarativeUI/ComponentAnimator.h"

#include <cstdlib>
#include <memory>

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "log/Log.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

constexpr const char* kAnimatorFunction = "Velmora::JuceVelmoraLib::ComponentAnimator::AnimateLayout";

/** A component at most this far from its initial spot, in pixels along each axis, is at it. */
constexpr int kSpotTolerance = 10;

float ReadFraction(const rapidxml::xml_node<>* element, const char* name, const SmartComponentAttribute& record)
{
    const rapidxml::xml_attribute<>* a = element->first_attribute(name);
    return a != nullptr ? static_cast<float>(ArithmeticExpression::evaluate(a->value(), record.mNumericConstants))
                        : 0.0f;
}

} // namespace

ComponentAnimator::ComponentAnimator(const std::string& name, const LayoutAttribute& attribute)
    : Layout(name, attribute), mClock(SteadyNanoseconds)
{
    for (const LayoutItem& item : mItems)
        item.component->SetKeepRelativeBounds(true);
    RegisterSlot<void()>("animate", e_void_void, [this] { AnimateLayout(mContainer); });
}

ComponentAnimator::~ComponentAnimator()
{
    if (isTimerRunning())
        stopTimer();
    mSpots.clear();
    mMoves.clear();
}

ComponentAnimator* ComponentAnimator::Create(const rapidxml::xml_node<>* element, const std::string& title,
                                             const SmartComponentAttribute& record)
{
    auto animator = std::make_unique<ComponentAnimator>(title, GetLayoutAttribute(element, record));
    for (const rapidxml::xml_node<>* child = element->first_node(); child != nullptr; child = child->next_sibling()) {
        if (std::string(child->name()) != "smartcomponent")
            throw CException(std::string("[ComponentAnimator] Unknown node ") + child->name(),
                             "Velmora::JuceVelmoraLib::ComponentAnimator::Create", __LINE__);
        const rapidxml::xml_attribute<>* name = child->first_attribute("title");
        const rapidxml::xml_attribute<>* time = child->first_attribute("time-ms");
        const rapidxml::xml_attribute<>* steps = child->first_attribute("nb-step");
        const Spots spots = {ReadFraction(child, "initial-pos-x", record), ReadFraction(child, "initial-pos-y", record),
                             ReadFraction(child, "final-pos-x", record), ReadFraction(child, "final-pos-y", record)};
        if (name != nullptr && time != nullptr && steps != nullptr)
            animator->SetComponentAnimation(name->value(), std::atoi(time->value()), std::atoi(steps->value()), spots);
    }
    return animator.release();
}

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

int ComponentAnimator::GetItemIndex(const SmartComponent* component) const
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i].component->getName() == component->getName())
            return static_cast<int>(i);
    return -1;
}

bool ComponentAnimator::onSmartComponentVisibilityChanging(SmartComponent* component, bool visible)
{
    if (!mListenComponents)
        return true;
    if (mTabbedGroup == nullptr)
        return true;
    // A page the tab group hides stays on screen until every slide has ended.
    return visible || !component->juce::Component::isVisible();
}

int ComponentAnimator::GetLayoutHeight()
{
    return mContainer != nullptr ? mContainer->getHeight() : 0;
}

int ComponentAnimator::GetLayoutWidth()
{
    return mContainer != nullptr ? mContainer->getWidth() : 0;
}

void ComponentAnimator::SetLayoutSize(int w, int h)
{
    if (mInitialising || (w >= mContainer->getWidth() && h >= mContainer->getHeight())) {
        mContainer->setSize(w, h);
        return;
    }
    mPendingWidth = w;
    mPendingHeight = h;
}

void ComponentAnimator::AnimateLayout(SmartComponent* root)
{
    if (root == nullptr || mContainer == nullptr)
        return;
    SmartComponent& box = *mContainer;
    const int width = GetLayoutWidth();
    const int height = GetLayoutHeight();
    box.ADrawable::SetBounds(width, height);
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
    p = 0;
    for (const LayoutItem& item : mItems) {
        SmartComponent* c = item.component;
        if (mHorizontal)
            AnimateComponent(c, p, c->getY(), c->getWidth(), c->getHeight());
        else
            AnimateComponent(c, c->getX(), p, c->getWidth(), c->getHeight());
        if (c->IsWantedVisible()) {
            p += AxisLength(*c);
            CLog::Instance()->Log("gui", 4, "DeclarativeUI/ComponentAnimator [ ", kAnimatorFunction, " ] ",
                                  mHorizontal ? "update width of layout " : "update height of layout ", p,
                                  " by adding component ", c->getName().toStdString());
        }
    }
}

void ComponentAnimator::AnimateComponent(SmartComponent* component, int x, int y, int w, int h)
{
    const int index = GetItemIndex(component);
    const auto spots = mSpots.find(component->getName().toStdString());
    component->setSize(w, h);
    for (ComponentMove& move : mMoves) {
        if (move.item == index && index >= 0) {
            // Still moving: turn back from where it is, taking as long as it has run.
            std::swap(move.fromX, move.toX);
            std::swap(move.fromY, move.toY);
            move.elapsedMs = mDurationMs - move.elapsedMs;
            RestartTimer();
            return;
        }
    }
    juce::Point<int> from = component->getPosition();
    juce::Point<int> to(x, y);
    if (spots != mSpots.end()) {
        const auto W = static_cast<float>(GetLayoutWidth()), H = static_cast<float>(GetLayoutHeight());
        const juce::Point<int> initial(static_cast<int>(W * spots->second[0]), static_cast<int>(H * spots->second[1]));
        const juce::Point<int> final(static_cast<int>(W * spots->second[2]), static_cast<int>(H * spots->second[3]));
        const bool nearInitial = std::abs(component->getX() - initial.x) <= kSpotTolerance &&
                                 std::abs(component->getY() - initial.y) <= kSpotTolerance;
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
    ComponentMove move;
    move.fromX = from.x;
    move.fromY = from.y;
    move.toX = to.x;
    move.toY = to.y;
    move.ticks = 0;
    move.item = index;
    mMoves.push_back(move);
    RestartTimer();
}

void ComponentAnimator::RestartTimer()
{
    if (isTimerRunning())
        stopTimer();
    startTimer(0);
}

void ComponentAnimator::timerCallback()
{
    if (mMoves.empty())
        return;
    const std::int64_t now = mClock();
    bool running = false;
    for (ComponentMove& move : mMoves) {
        if (move.startNs == 0)
            move.startNs = now;
        StepAnimation(move, now);
        running = running || move.ticks != -1;
    }
    if (running)
        return;
    mMoves.clear();
    stopTimer();
    for (const LayoutItem& item : mItems)
        item.component->juce::Component::setVisible(item.component->IsWantedVisible());
}

void ComponentAnimator::StepAnimation(ComponentMove& move, std::int64_t now)
{
    if (move.fromX == move.toX && move.fromY == move.toY) {
        move = ComponentMove{};
        return;
    }
    const juce::Point<int> position = AdvanceMove(move, now, mDurationMs);
    if (move.item >= 0 && move.item < static_cast<int>(mItems.size())) {
        SmartComponent* c = mItems[static_cast<std::size_t>(move.item)].component;
        c->setTopLeftPosition(position);
        c->repaint();
    }
    if (mDurationMs >= move.elapsedMs) {
        ++move.ticks;
        return;
    }
    if (mPendingWidth >= 0 && mPendingHeight >= 0 && mContainer != nullptr) {
        mContainer->setSize(mPendingWidth, mPendingHeight);
        mPendingWidth = mPendingHeight = -1;
    }
    move = ComponentMove{};
}

} // namespace Velmora::JuceVelmoraLib
