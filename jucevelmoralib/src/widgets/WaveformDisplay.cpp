/*
 * Draws one period of an oscillator shape across the component's width. UpdateViewFromModel finds
 * the name of the changed id, stores the shape or the phase and asks for a repaint;
 * PaintSmartComponent then has Samples compute one value per pixel column and turns them into a
 * path. No samples are kept between paints, so the curve follows the current width. The height
 * recorded by UpdateAfterChildrenLoading sets the scale of the glow.
 */
#include "jucevelmoralib/src/widgets/WaveformDisplay.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "jucevelmoralib/src/ALookAndFeel.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

constexpr float kTwoPi = 6.2831855f;

const std::string kElementWaveformDisplay = "waveformdisplay";
const std::string kAttrWaveColor = "wave-color";
const std::string kAttrAxisColor = "axis-color";
const std::string kAttrCentered = "centered";

} // namespace

void WaveformDisplay::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementWaveformDisplay,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({kAttrWaveColor, kAttrAxisColor, kAttrCentered}));
}

WaveformDisplay* WaveformDisplay::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                         UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    const WidgetAttributeReader reader(element, record, true);
    // The component is built before the colours are read because its own members supply their
    // defaults.
    auto display = std::make_unique<WaveformDisplay>(name, builder, params.mIds, params.mNames);
    display->mWaveColour = reader.Colour(kAttrWaveColor, display->mWaveColour);
    display->mAxisColour = reader.Colour(kAttrAxisColor, display->mAxisColour);
    display->mCentered = reader.Bool(kAttrCentered, true);
    return display.release();
}

WaveformDisplay::WaveformDisplay(const std::string& name, UIBuilder& builder, const std::vector<std::uint32_t>& ids,
                                 const std::vector<std::string>& names)
    : SmartComponent(name), IViewControlled(&builder, ids, this)
{
    // The lists are matched by position, so the loop below relies on equal sizes. An id listed
    // twice keeps its last name.
    if (ids.size() != names.size())
        throw std::runtime_error("The lists of param id and param name must have the same size");
    for (std::size_t i = 0; i < ids.size(); ++i)
        mNames[ids[i]] = names[i];
}

void WaveformDisplay::UpdateViewFromModel(std::uint32_t paramId)
{
    // A change of a parameter the display does not name is not one of its own.
    const auto found = mNames.find(paramId);
    if (found == mNames.end())
        return;
    const std::string& name = found->second;
    const float value = GetParameterController(paramId)->GetValue();
    // Truncation maps 0..1 onto the five shapes: 0 gives 0, 0.74 gives 2, and 4 is reached only at
    // 1.0.
    if (name == "WaveForm")
        mShape = static_cast<int>(value * 4.0f);
    else if (name == "Phase")
        mPhase = value;
    repaint();
}

void WaveformDisplay::UpdateAfterChildrenLoading()
{
    mReferenceHeight = getHeight();
    ResizeSmartChildren();
}

std::vector<float> WaveformDisplay::Samples(int shape, float phase, bool centered, int width)
{
    if (shape < kSine || shape > kSquare || width <= 0)
        return {};
    std::vector<float> samples(static_cast<std::size_t>(width));
    for (int i = 0; i < width; ++i) {
        // The position is counted in periods: at width 200 and phase 0.25, column 50 gives 0.5.
        // fmod keeps the sign of its argument, so the wrapping below relies on a phase of zero or
        // more.
        const float u = static_cast<float>(i) / static_cast<float>(width) + phase;
        float s = 0.0f;
        switch (shape) {
        case kSine: s = centered ? std::sin(u * kTwoPi) : -std::sin(u * kTwoPi); break;
        case kTriangle: {
            // The two pieces meet at 1 when e is 0.5. At phase 0 the centred shape starts at -1;
            // the other is shifted by half a period and starts at 1.
            const float e = std::fmod(u + (centered ? 0.0f : 0.5f), 1.0f);
            s = e < 0.5f ? 4.0f * e - 1.0f : 3.0f - 4.0f * e;
            break;
        }
        // At phase 0 the centred saw starts at 0 and jumps in the middle; otherwise it runs
        // unbroken from -1 towards 1.
        case kRisingSaw: s = 2.0f * std::fmod(u + (centered ? 0.5f : 0.0f), 1.0f) - 1.0f; break;
        case kFallingSaw: s = 1.0f - 2.0f * std::fmod(u + (centered ? 0.5f : 0.0f), 1.0f); break;
        default: s = std::fmod(u + (centered ? 0.0f : 0.5f), 1.0f) >= 0.5f ? -1.0f : 1.0f; break;
        }
        samples[static_cast<std::size_t>(i)] = s;
    }
    return samples;
}

void WaveformDisplay::PaintSmartComponent(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    // Before the first layout there is no reference height: the glow keeps its unscaled size.
    const float a = mReferenceHeight > 0 ? static_cast<float>(h) / static_cast<float>(mReferenceHeight) : 1.0f;
    SmartComponent::PaintSmartComponent(g);
    g.setColour(mAxisColour);
    g.drawLine(0.0f, static_cast<float>(h / 2), static_cast<float>(w), static_cast<float>(h / 2));
    if (mCentered)
        g.drawLine(static_cast<float>(w / 2), 0.0f, static_cast<float>(w / 2), static_cast<float>(h));

    const std::vector<float> samples = Samples(mShape, mPhase, mCentered, w);
    if (samples.empty())
        return;
    // Starting at 1 means samples are only ever scaled down and the divisor cannot be zero.
    float f = 1.0f;
    for (float s : samples)
        f = std::max(f, std::abs(s));
    // Leaves 5 pixels at the top and bottom: for h = 110, samples of -1, 0 and 1 land on y = 5, 55
    // and 105.
    const float half = (static_cast<float>(h) - 10.0f) * 0.5f;
    const auto y = [&](float s) { return static_cast<float>(static_cast<int>(s / f * half + half) + 5); };
    juce::Path path;
    // The path begins left of the component, so its rising first edge stays out of view.
    path.startNewSubPath(-100.0f, static_cast<float>(h));
    path.lineTo(-50.0f, y(samples.front()));
    for (std::size_t i = 0; i < samples.size(); ++i)
        path.lineTo(static_cast<float>(i), y(samples[i]));
    // The glow is drawn before the path is closed, so that it follows the curve and not the bottom
    // edge; closing it then gives the area to fill.
    ALookAndFeel::DrawGlowingPath(g, path, a * 6.0f, a * 32.0f, mWaveColour);
    path.lineTo(static_cast<float>(w), static_cast<float>(h));
    path.closeSubPath();
    g.setColour(mWaveColour.withAlpha(0.15f));
    g.fillPath(path);
}

} // namespace Velmora::JuceVelmoraLib
