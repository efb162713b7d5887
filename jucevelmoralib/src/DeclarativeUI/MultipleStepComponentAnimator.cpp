/*
 * Plays step lists read from XML as timed movements of components. Create resolves the root, the
 * bound parameter and the target components and fills mSteps; Animate then opens an entry in mRuns
 * for each component, and timerCallback advances those entries together until none is running.
 * mSteps is the lasting description, while mRuns holds entries just for the length of a play and
 * so doubles as the running flag. NextStep is where a step is loaded into a run, so the start of a
 * sequence, its step changes and its end all pass through it.
 */
#include "jucevelmoralib/src/DeclarativeUI/MultipleStepComponentAnimator.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "basictools/NumberText.h"
#include "basictools/CException.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/DeclarativeUI/AnimatedLayout.h"
#include "jucevelmoralib/src/DeclarativeUI/Easing.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

constexpr const char* kCreateFunction = "Velmora::JuceVelmoraLib::MultipleStepComponentAnimator::Create";

bool ReadFlag(const rapidxml::xml_node<>* step, const std::string& name, const std::string& node, bool fallback)
{
    const rapidxml::xml_attribute<>* a = step->first_attribute(name.c_str());
    return a != nullptr ? xml_tools::ParseBool(a->value(), node, name) : fallback;
}

// The caller must have checked that the time attribute exists, since its value is read here
// without a test. Without an easing attribute the type stays 0; a missing front flag counts as
// false, a missing image flag as true.
AnimationStep ReadStep(const rapidxml::xml_node<>* step, const std::string& title, const SmartComponentAttribute& record)
{
    AnimationStep result;
    const auto fraction = [&](const std::string& name) {
        return EvaluateAttribute(step, name.c_str(), record.mNumericConstants);
    };
    result.initial = {fraction(kAttrInitialPosX), fraction(kAttrInitialPosY), fraction(kAttrInitialWidth),
                      fraction(kAttrInitialHeight)};
    result.final = {fraction(kAttrFinalPosX), fraction(kAttrFinalPosY), fraction(kAttrFinalWidth),
                    fraction(kAttrFinalHeight)};
    result.durationMs = static_cast<float>(Velmora::NumberText::ReadLeading(step->first_attribute(kAttrTimeMs.c_str())->value()));
    if (const rapidxml::xml_attribute<>* easing = step->first_attribute(kAttrEasing.c_str()))
        result.easing = GetEasingType(easing->value());
    result.toFront = ReadFlag(step, kAttrToFront, step->name(), false);
    result.drawAsImage = ReadFlag(step, kAttrDrawAsImage, title, true);
    return result;
}

} // namespace

MultipleStepComponentAnimator::MultipleStepComponentAnimator(const std::string& title, SmartComponent* root,
                                                             IParameterControllerGenerator* builder,
                                                             std::uint32_t paramId)
    : ISmartComponentListener(title), IViewControlled(builder, paramId, nullptr), mRoot(root), mClock(SteadyNanoseconds)
{
    RegisterSignal<void(int)>(kSignalMsCompAnimIsRunning, e_void_int, &mRunningSignal);
    RegisterSlot<void(int)>(kSlotAnimate, e_void_int, [this](int direction) { Animate(direction); });
}

// The timer is stopped first because a tick works on mRuns and mClock, which are destroyed right
// after this body.
MultipleStepComponentAnimator::~MultipleStepComponentAnimator()
{
    if (isTimerRunning())
        stopTimer();
    mRunningSignal.disconnect_all_slots();
}

MultipleStepComponentAnimator* MultipleStepComponentAnimator::Create(const rapidxml::xml_node<>* element,
                                                                     const std::string& title, UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    SmartComponent* top = record.mRootComponent;
    SmartComponent* root = top;
    // Without this attribute the fractions are measured against the top component itself.
    if (const rapidxml::xml_attribute<>* a = element->first_attribute(kAttrComponent.c_str())) {
        root = top != nullptr ? top->FindSmartChild(a->value(), true) : nullptr;
        if (root == nullptr)
            throw CException(std::string("The Animator root component ") + a->value() + " has not been found.",
                             "jucevelmoralib/src/DeclarativeUI/MultipleStepComponentAnimator", __LINE__);
    }
    const ParametersAttribute params = GetParametersAttribute(element, title, record);
    // The element's own id wins when it resolved. With an id of -1 and a list of 12 and 13, the
    // animator binds to 12; with an empty list the -1 is passed on as the largest unsigned value.
    const std::uint32_t id = params.mParamId >= 0 || params.mIds.empty() ? static_cast<std::uint32_t>(params.mParamId)
                                                                          : params.mIds.front();
    // Held by a smart pointer while the children are read, so that a throw below destroys the
    // half-filled animator; the caller receives the raw pointer only on success.
    auto animator = std::make_unique<MultipleStepComponentAnimator>(title, root, &builder, id);
    for (const rapidxml::xml_node<>* child = element->first_node(); child != nullptr; child = child->next_sibling()) {
        if (child->name() != kElementSmartComponent)
            throw CException(std::string("[MultipleStepComponentAnimator] Unknown node ") + child->name(),
                             kCreateFunction, __LINE__);
        const rapidxml::xml_attribute<>* name = child->first_attribute(kAttrTitle.c_str());
        for (const rapidxml::xml_node<>* step = child->first_node(kElementStep.c_str()); step != nullptr;
             step = step->next_sibling(kElementStep.c_str())) {
            // A step without a time, or below an untitled element, is skipped silently, and its
            // component is then not looked up either.
            if (name == nullptr || step->first_attribute(kAttrTimeMs.c_str()) == nullptr)
                continue;
            const AnimationStep read = ReadStep(step, title, record);
            const std::string componentName = ReplaceConstants(name->value(), record.mStringConstants);
            // The search starts at the top component, not at the chosen root, so an animated
            // component may lie outside the root whose size scales it.
            SmartComponent* component = top != nullptr ? top->FindSmartChild(componentName, true) : nullptr;
            if (component == nullptr)
                throw CException("[MultipleStepComponentAnimator] Unknown component " + componentName, kCreateFunction,
                                 __LINE__);
            animator->AddStep(component, read);
        }
    }
    return animator.release();
}

// Steps play in the order they are added, and two elements naming the same component extend one
// sequence. An entry is created together with its first step, which is why the front() and back()
// calls elsewhere need no check for an empty list.
void MultipleStepComponentAnimator::AddStep(SmartComponent* component, const AnimationStep& step)
{
    mSteps[component].push_back(step);
}

void MultipleStepComponentAnimator::UpdateViewFromModel(std::uint32_t)
{
    // Any value above 0 switches animation off, 0.3 as well as 1; negative values are clamped to 0
    // and leave it on.
    mAnimationOff = std::clamp(GetParameterController(0)->GetValue(), 0.0f, 1.0f) > 0.0f;
}

// Needs a non-null root, which Animate checks before any step starts. A root of 800 by 600 turns
// (0.25, 0.5, 0.5, 0.125) into (200, 300, 400, 75). The size is read when a step is loaded, so a
// root resized during a step affects only the steps loaded later.
juce::Rectangle<float> MultipleStepComponentAnimator::ToPixels(const juce::Rectangle<float>& fraction) const
{
    const auto W = static_cast<float>(mRoot->getWidth()), H = static_cast<float>(mRoot->getHeight());
    return {W * fraction.getX(), H * fraction.getY(), W * fraction.getWidth(), H * fraction.getHeight()};
}

void MultipleStepComponentAnimator::Place(SmartComponent* component, const juce::Rectangle<int>& bounds)
{
    component->setBounds(bounds);
    component->repaint();
    // The root is told the same pixel bounds, so what it holds for this child agrees with what was
    // just set.
    mRoot->SetSmartChildRelBounds(component, bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
}

void MultipleStepComponentAnimator::Animate(int direction)
{
    if (isTimerRunning())
        stopTimer();
    if (mRoot == nullptr)
        return;
    for (const auto& entry : mSteps)
        StartComponent(entry.first, direction);
    // The first tick runs at once instead of one period later, and it is also what starts the
    // timer.
    timerCallback();
}

void MultipleStepComponentAnimator::StartComponent(SmartComponent* component, int direction)
{
    const std::vector<AnimationStep>& steps = mSteps[component];
    if (mAnimationOff) {
        // Forward ends at the last step's final rectangle, backward at the first step's initial
        // one; the steps between are passed over.
        const AnimationStep& step = direction != 0 ? steps.back() : steps.front();
        if (step.toFront)
            component->toFront(false);
        const juce::Rectangle<float> r = ToPixels(direction != 0 ? step.final : step.initial);
        Place(component, r.toType<int>());
        return;
    }
    const auto found = mRuns.find(component);
    if (found == mRuns.end()) {
        if (steps.front().drawAsImage)
            component->SetDrawAsImage(true);
        // The index lies one place outside the list, so NextStep moves onto the first step to
        // play. With three steps, forward goes from -1 to 0 and backward from 3 to 2.
        NextStep(component, direction, direction != 0 ? -1 : static_cast<int>(steps.size()));
        return;
    }
    StepRun& run = found->second;
    // A sequence that has already finished stays put while others are still being turned back.
    if (!run.running)
        return;
    // Turned back from where it is, taking as long as it has run.
    run.direction = 1 - run.direction;
    // The requested direction isn't consulted here: a second call reverses the run either way. A
    // 400 ms step caught at 100 ms continues at 300 ms, leaving 100 ms for the way back.
    std::swap(run.from, run.to);
    run.elapsedMs = run.durationMs - run.elapsedMs;
}

// Loads the neighbour of `index` in the playing direction, or ends the sequence when there is
// none. Direction must be exactly 0 or 1. The new run has startNs 0, so its time starts counting
// at the next tick and not at the moment of loading.
void MultipleStepComponentAnimator::NextStep(SmartComponent* component, int direction, int index)
{
    const std::vector<AnimationStep>& steps = mSteps[component];
    const int n = direction == 1 ? index + 1 : index - 1;
    StepRun& run = mRuns[component];
    if (n >= 0 && n < static_cast<int>(steps.size())) {
        const AnimationStep& step = steps[static_cast<std::size_t>(n)];
        const juce::Rectangle<float> initial = ToPixels(step.initial), final = ToPixels(step.final);
        run = StepRun{n, direction, direction != 0 ? initial : final, direction != 0 ? final : initial,
                      step.durationMs, step.easing, 0, 0.0, true};
        if (step.toFront)
            component->toFront(false);
        return;
    }
    // The entry stays in mRuns until every sequence is done, because timerCallback is iterating
    // over the map. Equal rectangles keep TickComponent from placing the component at -1, and the
    // kept step and direction make further calls end up here again.
    run.running = false;
    run.elapsedMs = 0.0;
    run.from = run.to = {-1.0f, -1.0f, -1.0f, -1.0f};
    run.durationMs = 0.0f;
    run.easing = 0;
    // The first step's flag decides for the whole sequence, matching the test made at its start.
    if (steps.front().drawAsImage)
        component->SetDrawAsImage(false);
}

// Works in whole pixels and never passes the target. From 100 to 200, an eased value of 0.25 gives
// 125, while 1.1 would give 210 and is held at 200; going down from 200 to 100, 1.1 gives 90 and
// is held at 100.
float MultipleStepComponentAnimator::Interpolate(const StepRun& run, float from, float to) const
{
    const auto d = static_cast<float>(static_cast<int>(run.durationMs));
    const auto a = static_cast<int>(from), b = static_cast<int>(to);
    // A step without duration is over at once.
    const float t = d > 0.0f ? static_cast<float>(run.elapsedMs) / d : 1.0f;
    const auto v = static_cast<int>(ApplyEasing(t, run.easing) * static_cast<float>(b - a) + static_cast<float>(a));
    return static_cast<float>(b >= a ? std::min(v, b) : std::max(v, b));
}

void MultipleStepComponentAnimator::TickComponent(SmartComponent* component, StepRun& run, std::int64_t now)
{
    run.elapsedMs += static_cast<double>((now - run.startNs) / 1000000);
    run.startNs = now;
    if (run.from.getX() != run.to.getX() || run.from.getY() != run.to.getY()) {
        const juce::Rectangle<float> r(Interpolate(run, run.from.getX(), run.to.getX()),
                                       Interpolate(run, run.from.getY(), run.to.getY()),
                                       Interpolate(run, run.from.getWidth(), run.to.getWidth()),
                                       Interpolate(run, run.from.getHeight(), run.to.getHeight()));
        Place(component, r.toType<int>());
    }
    // Checked after placing, so the late tick that ends a step has already used the held end
    // value: a 100 ms step ticked at 80 and 120 ms finishes on its target first.
    if (run.elapsedMs > run.durationMs)
        NextStep(component, run.direction, run.step);
}

void MultipleStepComponentAnimator::timerCallback()
{
    if (mRuns.empty())
        return;
    const std::int64_t now = mClock();
    bool running = false;
    for (auto& [component, run] : mRuns) {
        // A freshly loaded step gets its start time here, so its first tick adds no elapsed time.
        if (run.startNs == 0)
            run.startNs = now;
        TickComponent(component, run, now);
        startTimer(kTickMs);
        mRunningSignal(1);
        running = running || run.running;
    }
    if (running)
        return;
    // The runs are cleared and the timer stopped before the signal, so a slot that calls Animate
    // in response starts a new play whose timer isn't stopped again here.
    mRuns.clear();
    stopTimer();
    mRunningSignal(0);
}

} // namespace Velmora::JuceVelmoraLib
