/*
 * Edits a quadratic Bezier curve whose start, control point and end are set by up to four
 * parameters. A press picks the nearest handle, opens an edit gesture and moves the handle; drags
 * keep writing to it, and the release closes the gesture. Each write goes to the parameters first
 * and is then read back into the members that the painting uses. Pointer and drawing code share a
 * view box slightly larger than the unit square, so handles on its border can still be seen and
 * reached.
 */
#include "jucevelmoralib/src/widgets/ModulationCurve.h"

#include <algorithm>
#include <memory>

#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/Tooltip.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

// The view box: the unit square with margins.
constexpr float kXMin = -0.055f;
// The box runs from -0.055 to 1.045 in x and from 1.1 down to -0.1 in y.
constexpr float kXSpan = 1.1f;
constexpr float kYMax = 1.1f;
constexpr float kYSpan = 1.2f;
// Compared with a squared distance, so the reach is about 0.14 in view units, whatever the
// widget's size in pixels.
constexpr float kPickDistanceSquared = 0.02f;
// The order in which the parameter ids are bound; the values index mIds.
enum Position : int { kY0, kX1, kY1, kY2 };

const std::string kElementModulationCurve = "modulation-curve";
const std::string kAttrArrowColor = "arrow-color";
const std::string kAttrBackgroundColor = "background-color";

} // namespace

void ModulationCurve::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementModulationCurve,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({kAttrArrowColor, kAttrBackgroundColor, kAttrLineColor}),
        false);
}

ModulationCurve* ModulationCurve::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    const WidgetAttributeReader reader(element, record);
    Colours colours;
    colours.line = reader.Colour(kAttrLineColor, colours.line);
    colours.arrow = reader.Colour(kAttrArrowColor, colours.arrow);
    colours.background = reader.Colour(kAttrBackgroundColor, colours.background);
    auto curve = std::make_unique<ModulationCurve>(name, params.mIds, colours, builder);
    // The tooltip manager is optional, and the element's parameters can also opt out of it.
    if (record.mParamTooltipManager != nullptr && params.mParamTooltip)
        record.mParamTooltipManager->RecordComponent(curve.get(), static_cast<IViewControlled*>(curve.get()));
    return curve.release();
}

ModulationCurve::ModulationCurve(const std::string& name, const std::vector<std::uint32_t>& ids, const Colours& colours,
                                 IParameterControllerGenerator& builder)
    : SmartComponent(name), IViewControlled(&builder, ids, this), mColours(colours)
{
    // A shape needs four parameters; missing ones read 0 and are not written.
    mIds.fill(-1);
    // Ids beyond the fourth are ignored here, and unfilled places keep -1, the mark that Read and
    // Write test for.
    for (std::size_t i = 0; i < ids.size() && i < mIds.size(); ++i)
        mIds[i] = ids[i];
    SetClickOnMouseDown(true);
    // Loads the values at once, so the first paint already has the shape. It has to follow the
    // filling of mIds, which Read indexes.
    UpdateViewFromModel(0);
}

float ModulationCurve::Read(int index)
{
    const std::int64_t id = mIds[static_cast<std::size_t>(index)];
    return id < 0 ? 0.0f : GetParameterController(static_cast<std::uint32_t>(id))->GetValue();
}

// Whichever parameter has changed, all four are read again.
void ModulationCurve::UpdateViewFromModel(std::uint32_t)
{
    mY0 = Read(kY0);
    mX1 = Read(kX1);
    mY1 = Read(kY1);
    mY2 = Read(kY2);
    repaint();
}

void ModulationCurve::UpdatePointValues(int handle)
{
    switch (handle) {
    case kStart: mY0 = Read(kY0); break;
    case kMiddle: mX1 = Read(kX1); mY1 = Read(kY1); break;
    case kEnd: mY2 = Read(kY2); break;
    default: break;
    }
}

juce::Point<float> ModulationCurve::HandlePoint(int handle) const
{
    switch (handle) {
    case kStart: return {0.0f, mY0};
    case kMiddle: return {mX1, mY1};
    case kEnd: return {1.0f, mY2};
    default: return {};
    }
}

// View y grows upwards and pixel y downwards, hence the subtraction from the top. At 221 by 241,
// the point (0, 1) gives 11.5 and 20.5, cut to pixel (11, 20); the added 0.5 turns the cut into
// rounding.
juce::Point<int> ModulationCurve::ToPixel(float x, float y) const
{
    return {static_cast<int>((x - kXMin) * static_cast<float>(getWidth() - 1) / kXSpan + 0.5f),
            static_cast<int>((kYMax - y) * static_cast<float>(getHeight() - 1) / kYSpan + 0.5f)};
}

juce::Point<float> ModulationCurve::ToView(float mx, float my) const
{
    // In a widget of 220 by 240 the pointer at (110, 120) maps to (0.495, 0.5).
    return {mx / static_cast<float>(getWidth()) * kXSpan + kXMin, kYMax - my / static_cast<float>(getHeight()) * kYSpan};
}

// The ends move only vertically and so have one parameter; -1 fills the unused place, and callers
// must skip it.
std::array<int, 2> ModulationCurve::PositionsOf(int handle)
{
    switch (handle) {
    case kStart: return {kY0, -1};
    case kMiddle: return {kX1, kY1};
    case kEnd: return {kY2, -1};
    default: return {-1, -1};
    }
}

// Does more than test: a hit also sets mSelected and opens the edit gesture that mouseUp ends. The
// comparisons are strict, so at equal distance the start wins over the middle and the middle over
// the end. A pointer 0.1 from the nearest handle (0.01 squared) hits it; at 0.15 (0.0225) nothing
// is selected.
bool ModulationCurve::HitTest(float x, float y)
{
    const float d1 = (mY0 - y) * (mY0 - y) + x * x;
    const float d2 = (mY1 - y) * (mY1 - y) + (mX1 - x) * (mX1 - x);
    const float d3 = (1.0f - x) * (1.0f - x) + (mY2 - y) * (mY2 - y);
    mSelected = kStart;
    float best = d1;
    if (d2 < best) {
        mSelected = kMiddle;
        best = d2;
    }
    if (d3 < best) {
        mSelected = kEnd;
        best = d3;
    }
    if (best > kPickDistanceSquared) {
        mSelected = kNoHandle;
        return false;
    }
    // The gesture covers only the parameters this handle moves, leaving out the unbound ones.
    std::vector<IParameterController*> edited;
    for (int position : PositionsOf(mSelected))
        if (position >= 0 && mIds[static_cast<std::size_t>(position)] >= 0)
            edited.push_back(GetParameterController(static_cast<std::uint32_t>(mIds[static_cast<std::size_t>(position)])));
    mGesture = BeginEditGesture(std::move(edited));
    // The ends keep their fixed x of 0 or 1, while the middle takes the pointer's x; y comes from
    // the pointer for each of them.
    mStartPoint = {mSelected == kStart ? 0.0f : mSelected == kMiddle ? x : 1.0f, y};
    return true;
}

void ModulationCurve::Write(float x, float y)
{
    const std::array<int, 2> positions = PositionsOf(mSelected);
    for (int position : positions) {
        if (position < 0 || mIds[static_cast<std::size_t>(position)] < 0)
            continue;
        // Only the control point's x takes x; the other three places take y.
        SetParamValueForId(static_cast<std::uint32_t>(mIds[static_cast<std::size_t>(position)]), position == kX1 ? x : y,
                           false);
    }
    // Reads back what the parameters now hold, so the handle is drawn at the stored value and not
    // at the requested one.
    UpdatePointValues(mSelected);
    repaint();
}

void ModulationCurve::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    const juce::Point<float> at = ToView(event.position.x, event.position.y);
    if (HitTest(at.x, at.y)) {
        // Drags are measured from this point; the write below brings the handle to the pointer at
        // once, before any drag.
        mPressPoint = at;
        Write(at.x, at.y);
    }
    SmartComponent::mouseDown(event);
}

void ModulationCurve::mouseDrag(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    if (mSelected != kNoHandle) {
        const juce::Point<float> at = ToView(event.position.x, event.position.y);
        // The distance dragged is added to the start point and held within the unit square: a
        // middle handle pressed at x = 0.30 and dragged to 0.45 gets 0.45, and one dragged into
        // the margin at 1.04 gets 1.
        Write(std::clamp(at.x - mPressPoint.x + mStartPoint.x, 0.0f, 1.0f),
              std::clamp(at.y - mPressPoint.y + mStartPoint.y, 0.0f, 1.0f));
    }
    SmartComponent::mouseDrag(event);
}

void ModulationCurve::mouseUp(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    mPressPoint.x = 0.0f;
    if (mSelected != kNoHandle) {
        // The gesture ends while the handle is still selected; clearing the selection then keeps
        // later drags from writing.
        mGesture.End();
        mSelected = kNoHandle;
    }
    SmartComponent::mouseUp(event);
}

void ModulationCurve::DrawHandle(juce::Graphics& g, float x, float y) const
{
    // The diameter follows the height alone, 10 pixels at 250, so handles stay round in a
    // stretched widget.
    const float d = 0.04f * static_cast<float>(getHeight());
    const juce::Point<float> centre = ToPixel(x, y).toFloat();
    g.fillEllipse(centre.x - d / 2.0f, centre.y - d / 2.0f, d, d);
}

void ModulationCurve::PaintSmartComponent(juce::Graphics& g)
{
    const float h = static_cast<float>(getHeight());
    g.fillAll(mColours.background);
    g.setColour(mColours.arrow);
    const auto pixel = [this](float x, float y) { return ToPixel(x, y).toFloat(); };
    g.drawArrow(juce::Line<float>(pixel(0.0f, 0.0f), pixel(0.0f, 1.0f)), 0.01f * h, 0.04f * h, 0.08f * h);
    // The horizontal axis lies at mid-height, at y = 0.5, not at the foot of the unit square.
    g.drawArrow(juce::Line<float>(pixel(0.0f, 0.5f), pixel(1.0f, 0.5f)), 0.01f * h, 0.04f * h, 0.08f * h);
    g.setColour(mColours.line);
    DrawHandle(g, 0.0f, mY0);
    DrawHandle(g, 1.0f, mY2);
    DrawHandle(g, mX1, mY1);
    juce::Path curve;
    curve.startNewSubPath(pixel(0.0f, mY0));
    // The middle handle is the control point, so the curve is drawn towards it and generally does
    // not pass through it. With ends at 0 and the control point at y = 1, the curve's midpoint is
    // 0.25 * 0 + 0.5 * 1 + 0.25 * 0 = 0.5.
    curve.quadraticTo(pixel(mX1, mY1), pixel(1.0f, mY2));
    g.strokePath(curve, juce::PathStrokeType(0.01f * h));
}

} // namespace Velmora::JuceVelmoraLib
