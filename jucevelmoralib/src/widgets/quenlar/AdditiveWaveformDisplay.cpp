/*
 * Draws one period of a waveform built from sine harmonics whose amplitudes and phases come from
 * parameters. UpdateViewFromModel copies each value into mAmplitudes or mPhases by the position of
 * its id in mParamIds, and painting sums them through Sample for every pixel column. The "Animate"
 * slot runs a timer that changes only mAnimationProgress, the factor by which painting scales the
 * curve's height. Both routes end in a repaint, so nothing is drawn outside PaintSmartComponent.
 */
#include "jucevelmoralib/src/widgets/quenlar/AdditiveWaveformDisplay.h"

#include <algorithm>
#include <cmath>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

const std::string kElementAdditiveWaveformDisplay = "AdditiveWaveformDisplay";
constexpr const char* kCreateLocation = "Velmora::JuceVelmoraLib::AdditiveWaveformDisplay::Create";
const juce::Colour kCentreLineColour(0xFF9633FFu);
constexpr double kTwoPi = 6.283185307179586;
} // namespace

void AdditiveWaveformDisplay::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementAdditiveWaveformDisplay,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}.Add(CommonComponentAttributeNames()).Add(ParameterAttributeNames()));
}

AdditiveWaveformDisplay* AdditiveWaveformDisplay::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                         UIBuilder& builder)
{
    const ParametersAttribute params = GetParametersAttribute(element, name, builder.GetRootAttribute());
    std::vector<std::uint32_t> ids = params.mIds;
    // An element without a list may still name a single parameter, which then drives the amplitude
    // of the first harmonic.
    if (ids.empty() && params.mParamId >= 0)
        ids.push_back(static_cast<std::uint32_t>(params.mParamId));
    // 24 amplitudes and 24 phases: further parameters have no harmonic to drive.
    if (ids.size() > static_cast<std::size_t>(2 * kHarmonicCount))
        HARVEN_THROW_AT("[AdditiveWaveformDisplay] at most 48 parameters for " + name, kCreateLocation);
    return new AdditiveWaveformDisplay(name, builder, ids);
}

AdditiveWaveformDisplay::AdditiveWaveformDisplay(const std::string& name, IParameterControllerGenerator& builder,
                                                 const std::vector<std::uint32_t>& ids)
    : SmartComponent(name), IViewControlled(&builder, ids, this), mParamIds(ids)
{
    RegisterSlot<void()>("Animate", e_void_void, [this] {
        // A trigger during a running animation is ignored, so the curve does not jump back to the
        // start.
        if (isTimerRunning())
            return;
        mAnimationFrame = 0;
        startTimer(kAnimationPeriodMs);
    });
}

AdditiveWaveformDisplay::~AdditiveWaveformDisplay() { stopTimer(); }

void AdditiveWaveformDisplay::UpdateViewFromModel(std::uint32_t paramId)
{
    const auto found = std::find(mParamIds.begin(), mParamIds.end(), paramId);
    if (found == mParamIds.end())
        return;
    // The position in the list decides the meaning: index 0 is the first amplitude, index 30 is
    // mPhases[6], the phase of the seventh harmonic. The limit in Create keeps the index inside
    // both arrays. An id listed twice reaches only its first place.
    const auto k = static_cast<std::size_t>(found - mParamIds.begin());
    const float value = GetBindingController(paramId)->GetValue();
    if (k < static_cast<std::size_t>(kHarmonicCount))
        mAmplitudes[k] = value;
    else
        mPhases[k - kHarmonicCount] = value;
    repaint();
}

void AdditiveWaveformDisplay::timerCallback()
{
    // Frames 0 to 10 map to 0 to 1 with a slow start and a slow end. Frame 3 gives 8 * 0.3^4 =
    // 0.065, frame 5 gives 0.5, where the two halves meet, and frame 10 gives 1 and stops the
    // timer.
    const float a = static_cast<float>(mAnimationFrame) * 0.1f;
    const float b = a - 1.0f;
    mAnimationProgress = a < 0.5f ? 8.0f * a * a * a * a : 1.0f - 8.0f * b * b * b * b;
    if (mAnimationProgress >= 1.0f) {
        stopTimer();
        mAnimationProgress = 1.0f;
    }
    ++mAnimationFrame;
    repaint();
}

void AdditiveWaveformDisplay::UpdateAfterChildrenLoading()
{
    // The height at loading becomes the measure for the line thickness: a view loaded at 100 and
    // now 200 high is drawn with a thickness of 4 instead of 2.
    mReferenceHeight = getHeight();
    for (std::uint32_t id : mParamIds)
        UpdateViewFromModel(id);
}

float AdditiveWaveformDisplay::Sample(int i, int width, float thickness) const
{
    const float x = static_cast<float>(i) / (static_cast<float>(width) - thickness);
    float sum = 0.0f;
    for (int k = 1; k <= kHarmonicCount; ++k) {
        // Phases are fractions of a period, so 0.25 shifts a harmonic by a quarter of its own
        // cycle. Harmonic k runs k cycles while x goes from 0 to 1; its values are stored at k -
        // 1.
        const float angle = static_cast<float>(kTwoPi) * (static_cast<float>(k) * x + mPhases[static_cast<std::size_t>(k - 1)]);
        sum += static_cast<float>(static_cast<double>(mAmplitudes[static_cast<std::size_t>(k - 1)]) *
                                  std::sin(static_cast<double>(angle)));
    }
    return sum;
}

void AdditiveWaveformDisplay::PaintSmartComponent(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    // Without a reference height (never loaded) the line is as thick as at its loaded size.
    const float t = mReferenceHeight > 0 ? 2.0f * static_cast<float>(h) / static_cast<float>(mReferenceHeight) : 2.0f;
    // Leaves one line thickness free above and below, so the stroke is not cut off at the peaks:
    // height 100 and thickness 2 give 96, or 48 each way.
    const int usable = static_cast<int>(static_cast<float>(h) - 2.0f * t);
    std::vector<float> samples(static_cast<std::size_t>(std::max(w, 0)));
    float peak = 0.0f;
    for (int i = 0; i < w; ++i) {
        samples[static_cast<std::size_t>(i)] = Sample(i, w, t);
        peak = std::max(peak, std::abs(samples[static_cast<std::size_t>(i)]));
    }
    // A loud sum is scaled down to fit, while a quiet one keeps its size: peak 2.5 gives 0.4, peak
    // 0.5 gives 1. The floor of 1 also avoids dividing by zero when all amplitudes are zero.
    const float scale = 1.0f / std::max(peak, 1.0f);

    g.setColour(kCentreLineColour);
    g.drawLine(0.0f, static_cast<float>(h / 2), static_cast<float>(w), static_cast<float>(h / 2), t);
    g.fillAll(GetBackgroundColour());
    if (w <= 0)
        return;
    juce::Path path;
    path.startNewSubPath(0.0f, static_cast<float>(h) * 0.5f);
    for (int i = 0; i < w; ++i) {
        const float y = static_cast<float>(h / 2) + scale * samples[static_cast<std::size_t>(i)] *
                                                         static_cast<float>(usable / 2) * mAnimationProgress;
        path.lineTo(static_cast<float>(i), static_cast<float>(static_cast<int>(y)));
    }
    g.setColour(GetForegroundColour());
    // The curve is stroked before the path is led back to the centre, so that the closing segment
    // belongs to the faint fill but gets no outline.
    g.strokePath(path, juce::PathStrokeType(t));
    path.lineTo(static_cast<float>(w), static_cast<float>(h) * 0.5f);
    g.setColour(GetForegroundColour().withAlpha(0.15f));
    g.fillPath(path);
}

} // namespace Velmora::JuceVelmoraLib
