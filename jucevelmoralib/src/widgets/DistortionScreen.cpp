/*
 * Draws a tanh transfer curve over four filled panes. The parameter value is read once at
 * construction and again on each model update, which stores it and asks for a repaint. Painting
 * turns the stored value into a drive through an interpolated table, then joins the heights
 * computed for neighbouring columns with short lines.
 */
#include "jucevelmoralib/src/widgets/DistortionScreen.h"

#include <array>
#include <cmath>
#include <memory>

#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

// Drive for parameter values 0.0, 0.1 ... 1.0.
constexpr std::array<float, 11> kDriveTable{1.0f, 1.2f, 1.5f, 1.8f, 2.1f, 2.6f, 3.0f, 3.7f, 4.5f, 5.45f, 6.0f};

const std::string kElementDistortionScreen = "distortion-screen";
const std::string kAttrBackgroundColor = "background-color";
const std::string kAttrCurveColor = "curve-color";

} // namespace

void FillQuadrants(juce::Graphics& g, int width, int height, int rightWidth, int bottomHeight)
{
    // With a width of 200 the half is 100: the left panes cover columns 0 to 98 and the right ones
    // start at 101, so columns 99 and 100 stay unpainted as the cross.
    const int hw = width / 2;
    const int hh = height / 2;
    g.fillRect(0, 0, hw - 1, hh - 1);
    g.fillRect(hw + 1, 0, rightWidth, hh - 1);
    g.fillRect(hw + 1, hh + 1, rightWidth, bottomHeight);
    g.fillRect(0, hh + 1, hw - 1, bottomHeight);
}

void DistortionScreen::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementDistortionScreen,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({kAttrBackgroundColor, kAttrCurveColor}));
}

DistortionScreen* DistortionScreen::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                           UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    const WidgetAttributeReader reader(element, record);
    // The unique_ptr frees the screen if recording the tooltip throws; release() then passes
    // ownership to the caller.
    auto screen = std::make_unique<DistortionScreen>(name, builder, static_cast<std::uint32_t>(params.mParamId),
                                                     reader.Colour(kAttrBackgroundColor, juce::Colour()),
                                                     reader.Colour(kAttrCurveColor, juce::Colour()));
    RecordParameterTooltip(record, params, screen.get());
    return screen.release();
}

DistortionScreen::DistortionScreen(const std::string& name, UIBuilder& builder, std::uint32_t paramId,
                                   juce::Colour background, juce::Colour curve)
    : SmartComponent(name), IViewControlled(&builder, paramId, this), mParamId(paramId),
      mBackgroundColour(background), mCurveColour(curve)
{
    SetClickOnMouseDown(true);
    mDriveValue = GetParameterController(mParamId)->GetValue();
    // The picture depends on the parameter alone, so hovering and clicking need no redraw.
    setRepaintsOnMouseActivity(false);
    repaint();
}

void DistortionScreen::UpdateViewFromModel(std::uint32_t)
{
    mDriveValue = GetParameterController(mParamId)->GetValue();
    repaint();
}

float DistortionScreen::Drive(float value)
{
    if (value >= 1.0f)
        return 6.0f;
    if (value < 0.0f)
        return 1.0f;
    // The two early returns keep k between 0 and 9, so k + 1 stays within the eleven entries. For
    // 0.25, k is 2 and t is 0.5, halfway between 1.5 and 1.8, which gives a drive of 1.65.
    const int k = static_cast<int>(10.0f * value);
    const float t = 10.0f * value - static_cast<float>(k);
    return (1.0f - t) * kDriveTable[static_cast<std::size_t>(k)] + t * kDriveTable[static_cast<std::size_t>(k + 1)];
}

int DistortionScreen::CurveY(int i, int width, int height, float drive)
{
    const float margin = static_cast<float>(height) * 0.007f;
    const float usable = static_cast<float>(height - static_cast<int>(margin));
    // x falls from 1 at column 0 towards -1 at the right edge. As y grows downwards, the curve
    // starts low on the left and climbs to the right. At 200 by 200 with drive 1, column 0 gives y
    // 176 and the middle column gives 100.
    const float x = 1.0f - static_cast<float>(i + i) * (1.0f / static_cast<float>(width));
    return static_cast<int>((std::tanh(drive * x) + 1.0f) * usable * 0.5f + margin);
}

void DistortionScreen::PaintSmartComponent(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    g.setColour(mBackgroundColour);
    FillQuadrants(g, w, h, w / 2 - 1, h / 2 - 1);
    DrawCurve(g);
}

void DistortionScreen::DrawCurve(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    // CurveY divides by the width, so an empty component has to leave before the first call.
    if (w <= 0)
        return;
    const float margin = static_cast<float>(h) * 0.007f;
    const float drive = Drive(mDriveValue);
    g.setColour(mCurveColour);
    // Carrying the last height over means each column is computed once and each segment starts
    // where the one before it ended. The margin doubles as line thickness, 1.4 pixels at a height
    // of 200.
    int previous = CurveY(0, w, h, drive);
    for (int i = 1; i < w; ++i) {
        const int y = CurveY(i, w, h, drive);
        g.drawLine(static_cast<float>(i - 1), static_cast<float>(previous), static_cast<float>(i),
                   static_cast<float>(y), margin);
        previous = y;
    }
}

} // namespace Velmora::JuceVelmoraLib
