#pragma once
// Plays, for a set of components, sequences of eased steps: each step moves and resizes one
// component from a start rectangle to an end rectangle (fractions of a root component's size, so
// one description serves every resolution). "animate"(1) plays every sequence forward, (0)
// backward; a call during a run turns the running steps back. While the bound parameter is above
// 0 animation is off and the components go at once where the asked direction ends. The signal
// "mscompanim_isrunning" tells the GUI whether it runs.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>
#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

/** One step of a sequence; rectangles as fractions of the root's width (x, width) and height. */
struct AnimationStep
{
    juce::Rectangle<float> initial;
    juce::Rectangle<float> final;
    float durationMs = 0.0f;
    std::int32_t easing = 0;
    bool drawAsImage = true;
    bool toFront = false;
};

/** Where one component's sequence stands; rectangles in pixels. */
struct StepRun
{
    std::int32_t step = 0;
    std::int32_t direction = 1; ///< 1 forward, 0 backward
    juce::Rectangle<float> from;
    juce::Rectangle<float> to;
    float durationMs = 0.0f;
    std::int32_t easing = 0;
    std::int64_t startNs = 0; ///< 0: not ticked yet
    double elapsedMs = 0.0;
    bool running = true;
};

class MultipleStepComponentAnimator : public DeclarativeUI::ISmartComponentListener,
                                      public DeclarativeUI::Slots,
                                      public DeclarativeUI::Signals,
                                      public DeclarativeUI::IViewControlled,
                                      public juce::Timer
{
public:
    /** The tick period while sequences run, ms. */
    static constexpr int kTickMs = 40;

    MultipleStepComponentAnimator(const std::string& title, DeclarativeUI::SmartComponent* root,
                                  DeclarativeUI::IParameterControllerGenerator* builder, std::uint32_t paramId);
    ~MultipleStepComponentAnimator() override;

    /** Reads an "ms-component-animator" element (errors throw Velmora::CException). */
    static MultipleStepComponentAnimator* Create(const rapidxml::xml_node<>* element, const std::string& title,
                                                 DeclarativeUI::UIBuilder& builder);

    void AddStep(DeclarativeUI::SmartComponent* component, const AnimationStep& step);
    /** The slot "animate": 1 forward, 0 backward. */
    void Animate(int direction);
    /** The monotonic clock the steps are timed by, in nanoseconds. */
    void SetClock(std::function<std::int64_t()> clock) { mClock = std::move(clock); }

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void UpdateViewFromModel(std::uint32_t paramId) override;
    /** One tick of every sequence. */
    void timerCallback() override;

    bool IsRunning() const { return !mRuns.empty(); }
    bool IsAnimationOff() const { return mAnimationOff; }

private:
    void StartComponent(DeclarativeUI::SmartComponent* component, int direction);
    void NextStep(DeclarativeUI::SmartComponent* component, int direction, int index);
    void TickComponent(DeclarativeUI::SmartComponent* component, StepRun& run, std::int64_t now);
    float Interpolate(const StepRun& run, float from, float to) const;
    /** Bounds of `fraction` of the root's current size, cut toward zero. */
    juce::Rectangle<float> ToPixels(const juce::Rectangle<float>& fraction) const;
    void Place(DeclarativeUI::SmartComponent* component, const juce::Rectangle<int>& bounds);

    DeclarativeUI::SmartComponent* mRoot;
    bool mAnimationOff = false;
    std::map<DeclarativeUI::SmartComponent*, StepRun> mRuns;
    std::map<DeclarativeUI::SmartComponent*, std::vector<AnimationStep>> mSteps;
    DeclarativeUI::Signal<void(int)> mRunningSignal;
    std::function<std::int64_t()> mClock;
};

} // namespace Velmora::JuceVelmoraLib
