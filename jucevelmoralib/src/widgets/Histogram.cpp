/*
 * Edits one parameter per bar with the mouse and shows their values as columns. A press or drag
 * goes through EditAtPoint to one of four tools, which write through SetBarValue to the parameter
 * and to the local copy that paint draws. Changes from the model come back through
 * UpdateViewFromModel. While the animation timer runs they go to the targets instead, because the
 * timer then owns the displayed values. Slots registered in the constructor choose the tool, lock
 * bars and load presets.
 */
#include "jucevelmoralib/src/widgets/Histogram.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <tuple>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

constexpr int kDefaultBarCount = 16;
constexpr float kAnimationStep = 0.1f;

// Clearing the lowest set bit leaves 0 for a single-bit number: 8 & 7 is 0, 6 & 5 is 4. The first
// test excludes 0, which would pass the second.
bool IsPowerOfTwo(int h) { return h > 0 && (h & (h - 1)) == 0; }

const std::string kElementHistogram = "histogram";
const std::string kAttrBarsCount = "bars-count";
const std::string kAttrSigned = "signed";
const std::string kAttrShift = "shift";

} // namespace

void Histogram::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementHistogram,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({kAttrBarsCount, kAttrSigned, kAttrShift}));
}

// Without a bars-count the element must supply exactly 16 parameters, or the constructor throws.
// Text that is no number reads as 0 bars.
Histogram* Histogram::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const ParametersAttribute params = GetParametersAttribute(element, name, builder.GetRootAttribute());
    const rapidxml::xml_attribute<>* bars = element->first_attribute(kAttrBarsCount.c_str());
    const rapidxml::xml_attribute<>* isSigned = element->first_attribute(kAttrSigned.c_str());
    const rapidxml::xml_attribute<>* shift = element->first_attribute(kAttrShift.c_str());
    return new Histogram(name, builder, params.mIds, bars != nullptr ? std::atoi(bars->value()) : kDefaultBarCount,
                         isSigned != nullptr && std::atoi(isSigned->value()) == 1,
                         shift != nullptr ? CStof(shift->value()) : 0.0f);
}

Histogram::Histogram(const std::string& name, IParameterControllerGenerator& builder, const std::vector<std::uint32_t>& ids,
                     int barCount, bool isSigned, float shift)
    : SmartComponent(name), IViewControlled(&builder, ids, this), mIds(ids), mBarCount(barCount), mSigned(isSigned),
      mShift(shift), mInitial(isSigned ? 0.5f : 0.0f)
{
    // One id per bar is what lets the rest of the class index mIds by bar number. The negative
    // test comes first, as the cast would turn -1 into a huge size.
    if (mBarCount < 0 || static_cast<std::size_t>(mBarCount) != mIds.size())
        HARVEN_THROW("Histogram: The number of bars is different from the number of parameters");
    const std::size_t n = static_cast<std::size_t>(mBarCount);
    mValues.assign(n, mInitial);
    mScaleCopy.assign(n, mInitial);
    mTargets.assign(n, mInitial);
    mLocked.assign(n, false);
    // Must follow the assignments above, since it writes one lock flag per bar.
    SetRestriction(0);
    RegisterSignal<void()>("AnimationTriggered", e_void_void, &mAnimationTriggered);
    RegisterSlot<void(int)>("SwitchTool", e_void_int, [this](int tool) { mTool = tool; });
    RegisterSlot<void(int)>("SwitchRestriction", e_void_int, [this](int mode) { SetRestriction(mode); });
    RegisterSlot<void()>("Reset", e_void_void, [this] { Preset([](int) { return 0.0f; }); });
    RegisterSlot<void()>("Animate", e_void_void, [this] { Animate(); });
    RegisterSlot<void()>("SineHarmonics", e_void_void, [this] { Preset([](int i) { return i == 0 ? 1.0f : 0.0f; }); });
    // Bar i stands for harmonic i + 1, so the levels run 1, 1/2, 1/3 and so on.
    RegisterSlot<void()>("SawtoothHarmonics", e_void_void,
                         [this] { Preset([](int i) { return 1.0f / static_cast<float>(i + 1); }); });
    // Odd harmonics fall with the square: 1, 0, 1/9, 0, 1/25.
    RegisterSlot<void()>("TriangleHarmonics", e_void_void, [this] {
        Preset([](int i) { return i % 2 == 0 ? 1.0f / static_cast<float>((i + 1) * (i + 1)) : 0.0f; });
    });
    RegisterSlot<void()>("SquareHarmonics", e_void_void,
                         [this] { Preset([](int i) { return i % 2 == 0 ? 1.0f / static_cast<float>(i + 1) : 0.0f; }); });
    // Sets 0.5 on bars 2, 6, 10 and so on, which are harmonics 3, 7 and 11.
    RegisterSlot<void()>("TrianglePhases", e_void_void, [this] { Preset([](int i) { return i % 4 == 2 ? 0.5f : 0.0f; }); });
}

// Fills all bars from a function of the bar index, locked ones included. The local values are
// complete before the first parameter is written, so code that reacts to a write can read the
// whole preset.
template <class F>
void Histogram::Preset(F&& value)
{
    for (int i = 0; i < mBarCount; ++i)
        mValues[static_cast<std::size_t>(i)] = value(i);
    for (int i = 0; i < mBarCount; ++i)
        SetParamValueForId(mIds[static_cast<std::size_t>(i)], mValues[static_cast<std::size_t>(i)], true);
    repaint();
}

// Converts a parameter value to a bar height by adding the shift and wrapping at 1: 0.75 with a
// shift of 0.5 shows as 0.25. Full and empty both wrap to 0, so the bar's current height decides:
// above the rest value it shows 1, otherwise 0.
float Histogram::Displayed(float stored, int bar) const
{
    if (mShift == 0.0f)
        return stored;
    const float d = std::fmod(stored + mShift, 1.0f);
    return d == 0.0f && mValues[static_cast<std::size_t>(bar)] > mInitial ? 1.0f : d;
}

// Positions outside the component are clamped to its edge. With 16 bars over 160 pixels, x = 35
// gives bar 3, and x = 160 would give 16 and is held at 15. With a height of 100, y = 25 gives
// 0.75. A component without size gives bar 0 and value 0.
std::pair<int, float> Histogram::PointToBar(int x, int y) const
{
    const int w = getWidth();
    const int h = getHeight();
    const int cx = std::clamp(x, 0, w);
    const int bar = w > 0 ? std::min(mBarCount * cx / w, mBarCount - 1) : 0;
    const int cy = std::clamp(y, 0, h);
    const float value = h > 0 ? std::min(static_cast<float>(h - cy) / static_cast<float>(h), 1.0f) : 0.0f;
    return {bar, value};
}

void Histogram::SetBarValue(int bar, float value, bool respectRestriction)
{
    if (bar < 0 || bar >= mBarCount)
        return;
    const std::size_t b = static_cast<std::size_t>(bar);
    if (respectRestriction && mLocked[b])
        return;
    // With a shift of 0.5, a drawn 0.25 is stored as 0.75, and Displayed turns it back into 0.25.
    const float stored = mShift != 0.0f ? std::fmod(value + mShift, 1.0f) : value;
    SetParamValueForId(mIds[b], stored, false);
    mValues[b] = Displayed(stored, bar);
}

void Histogram::SetBarsRange(int first, int last, float value)
{
    for (int i = first; i <= last; ++i)
        SetBarValue(i, value, true);
}

// Interpolates between two bars, both included; callers pass them in ascending order. From 0.2 at
// bar 2 to 1.0 at bar 6 the slope is 0.2, so bar 4 gets 0.6. A single bar is handled apart to
// avoid dividing by zero.
void Histogram::DrawLine(int first, int last, float firstValue, float lastValue)
{
    if (first == last) {
        SetBarsRange(first, last, lastValue);
        return;
    }
    const float slope = (lastValue - firstValue) / static_cast<float>(last - first);
    for (int i = first; i <= last; ++i)
        SetBarValue(i, firstValue + static_cast<float>(i - first) * slope, true);
}

// The press only records the start position and a copy of the bars; each drag event then scales
// that copy by the distance moved since the last one.
void Histogram::ScaleBars(int y)
{
    if (!mDragged) {
        mLastY = y;
        if (mPressed)
            mScaleCopy = mValues;
        return;
    }
    const float h = static_cast<float>(std::max(getHeight(), 1));
    // Moving up 20 pixels in a height of 200 gives 0.1, which takes a bar from 0.5 to 0.55.
    const float e = static_cast<float>(mLastY - y) / h;
    mLastY = y;
    for (int i = 0; i < mBarCount; ++i) {
        float& copy = mScaleCopy[static_cast<std::size_t>(i)];
        if (copy == mInitial)
            continue;
        // The copy is left unclamped while the bar is held within 0 to 1, so bars pushed past the
        // top keep their proportions when the drag turns back.
        copy += copy * e;
        SetBarValue(i, std::clamp(copy, 0.0f, 1.0f), true);
    }
}

void Histogram::EditAtPoint(int x, int y, const juce::MouseEvent& event)
{
    int tool = mTool;
    // The first match wins: the right button beats Shift, and Shift beats Alt.
    if (tool == kByModifier) {
        if (event.mods.isRightButtonDown())
            tool = kErase;
        else if (event.mods.isShiftDown())
            tool = kLine;
        else if (event.mods.isAltDown())
            tool = kScale;
        else
            tool = kDraw;
    }
    std::tie(mCurrentBar, mCurrentValue) = PointToBar(x, y);
    int lo = mPressBar, hi = mCurrentBar;
    float loValue = mPressValue, hiValue = mCurrentValue;
    // Dragging to the left makes the pressed bar the upper end; the values are swapped with the
    // bars so that each stays with its own end.
    if (lo > hi) {
        std::swap(lo, hi);
        std::swap(loValue, hiValue);
    } else if (lo == hi) {
        // Back on the pressed bar, the present height counts rather than the one at the press.
        loValue = hiValue = mCurrentValue;
    }
    switch (tool) {
    case kDraw: SetBarsRange(mCurrentBar, mCurrentBar, mCurrentValue); break;
    case kLine: DrawLine(lo, hi, loValue, hiValue); break;
    case kErase: SetBarsRange(lo, hi, mInitial); break;
    case kScale: ScaleBars(y); break;
    default: break;
    }
    repaint();
}

void Histogram::mouseDown(const juce::MouseEvent& event)
{
    mPressed = true;
    // The press point has to be stored before EditAtPoint, which uses it as the fixed end of a
    // line or an erased range.
    std::tie(mPressBar, mPressValue) = PointToBar(event.getPosition().x, event.getPosition().y);
    EditAtPoint(event.getPosition().x, event.getPosition().y, event);
}

void Histogram::mouseDrag(const juce::MouseEvent& event)
{
    // Set before the edit, because ScaleBars takes a call without it as the initial press.
    mDragged = true;
    if (mPressed)
        EditAtPoint(event.getPosition().x, event.getPosition().y, event);
}

void Histogram::mouseUp(const juce::MouseEvent&)
{
    mPressed = mDragged = false;
    mPressBar = mCurrentBar = -1;
}

// Locks the bars that a mode excludes, counting harmonics from 1. Mode 1 leaves 1, 3, 5 open, mode
// 2 leaves 2, 4, 6, mode 3 leaves 1, 2, 4, 8, and mode 4 leaves 3, 6, 12. Any other mode opens all
// of them. Values are untouched.
void Histogram::SetRestriction(int mode)
{
    mRestriction = mode;
    for (int i = 0; i < mBarCount; ++i) {
        const int h = i + 1;
        bool unlocked = true;
        switch (mode) {
        case 1: unlocked = h % 2 == 1; break;
        case 2: unlocked = h % 2 == 0; break;
        case 3: unlocked = IsPowerOfTwo(h); break;
        case 4: unlocked = h % 3 == 0 && IsPowerOfTwo(h / 3); break;
        default: break;
        }
        mLocked[static_cast<std::size_t>(i)] = !unlocked;
    }
    repaint();
}

void Histogram::UpdateViewFromModel(std::uint32_t paramId)
{
    const auto found = std::find(mIds.begin(), mIds.end(), paramId);
    if (found == mIds.end())
        return;
    const int bar = static_cast<int>(found - mIds.begin());
    const float v = Displayed(GetParameterController(paramId)->GetValue(), bar);
    if (isTimerRunning()) {
        // The tick would overwrite a displayed value, so the target changes instead, and resetting
        // the step plays the rise again from the start.
        mTargets[static_cast<std::size_t>(bar)] = v;
        mStep = 0;
    } else {
        mValues[static_cast<std::size_t>(bar)] = v;
    }
    repaint();
}

void Histogram::Animate()
{
    // A second start would take the half-grown bars as targets and lose the real values.
    if (isTimerRunning())
        return;
    mTargets = mValues;
    std::fill(mValues.begin(), mValues.end(), mInitial);
    mStep = 0;
    startTimer(kTimerPeriodMs);
    mAnimationTriggered();
    repaint();
}

void Histogram::timerCallback()
{
    const float t = static_cast<float>(mStep) * kAnimationStep;
    // Starts and ends slowly: both halves give 0.5 at t = 0.5, and the curve reaches 1 at t = 1,
    // which is step 10.
    const float e = t < 0.5f ? 8.0f * t * t * t * t : 1.0f - 8.0f * std::pow(t - 1.0f, 4.0f);
    bool allDone = true;
    for (int i = 0; i < mBarCount; ++i) {
        const std::size_t b = static_cast<std::size_t>(i);
        const float c = mTargets[b];
        if (mSigned && c < 0.5f) {
            // Bars below the middle sink from the rest value; max stops them at the target, as min
            // does for rising bars.
            mValues[b] = std::max(mInitial - (1.0f - c) * e, c);
            allDone = allDone && !(mValues[b] > c);
        } else {
            mValues[b] = std::min(e * c + mInitial, c);
            allDone = allDone && !(mValues[b] < c);
        }
    }
    if (allDone) {
        // Copies the targets so that the final values are exact.
        mValues = mTargets;
        stopTimer();
    }
    ++mStep;
    repaint();
}

void Histogram::paint(juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    g.fillAll(GetBackgroundColour());
    const juce::Colour colour = GetForegroundColour();
    // Each bar gives up 2 pixels as a gap: 160 pixels for 16 bars leave 8 each, and bar 3 is
    // filled from x = 31.
    const float w = static_cast<float>(width) / static_cast<float>(std::max(mBarCount, 1)) - 2.0f;
    const int wi = static_cast<int>(w);
    for (int i = 0; i < mBarCount; ++i) {
        const std::size_t b = static_cast<std::size_t>(i);
        const int x = juce::roundToInt(static_cast<float>(i) * (w + 2.0f));
        g.setColour(colour.withAlpha(0.1f));
        g.fillRect(x + 1, 0, wi, height);
        const float v = mValues[b];
        int top = 0;
        int barHeight = 0;
        if (!mSigned) {
            top = std::max(static_cast<int>((1.0f - v) * static_cast<float>(height)), 0);
            barHeight = height - top;
        } else if (v >= 0.5f) {
            // Upper half of a signed bar: 0.75 at a height of 100 gives k = -25, so the bar starts
            // at 26 and is 25 high, ending at the middle. 0.5 gives height 0 and draws nothing.
            const int k = static_cast<int>((v - 1.0f) * static_cast<float>(height));
            top = 1 - k;
            barHeight = height / 2 + k;
        } else {
            // Lower half: the bar hangs from the middle, and 0.25 at a height of 100 is 25 high.
            top = height / 2;
            barHeight = static_cast<int>((0.5f - v) * static_cast<float>(height));
        }
        if (barHeight != 0) {
            g.setColour(mLocked[b] ? colour.withAlpha(0.5f) : colour);
            g.fillRect(x + 1, top, wi, barHeight);
        }
    }
    g.setColour(colour);
    // The base line marks the rest value: the middle for signed bars, the bottom row otherwise.
    // The exact comparison works because mInitial is set to either 0.5 or 0.
    const int baseY = mInitial == 0.5f ? static_cast<int>(static_cast<float>(height) * 0.5f) : height - 1;
    g.fillRect(0, baseY, width, 1);
}

} // namespace Velmora::JuceVelmoraLib
