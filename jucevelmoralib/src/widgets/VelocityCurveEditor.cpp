/*
 * Runs the markers on top of the basic curve. UpdateViewFromModel stores a value, fills that
 * parameter's counter and starts the timer; each tick lowers the counters, and painting turns
 * those above zero into columns. The timer stops itself once all counters are spent.
 */
#include "jucevelmoralib/src/widgets/VelocityCurveEditor.h"

#include <algorithm>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

const std::string kElementVelocityCurveEditor = "velocitycurveeditor";

} // namespace

void VelocityCurveEditor::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementVelocityCurveEditor,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}.Add(BasicCurveEditor::Attributes()).Add(ParameterAttributeNames()));
}

VelocityCurveEditor* VelocityCurveEditor::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                 UIBuilder& builder)
{
    const ParametersAttribute params = GetParametersAttribute(element, name, builder.GetRootAttribute());
    return new VelocityCurveEditor(name, GetBasicCurveAttribute(element), params.mIds, builder);
}

VelocityCurveEditor::VelocityCurveEditor(const std::string& name, const Attribute& attribute,
                                         const std::vector<std::uint32_t>& ids, IParameterControllerGenerator& builder)
    : BasicCurveEditor(name, attribute), IViewControlled(&builder, ids, this), mIds(ids)
{
    // Positions in mIds index the fixed arrays of counters and values, so any other count would
    // leave slots unused or run past their end.
    if (mIds.size() != kNbValues)
        HARVEN_THROW("Velocity curve editor - Wrong number of parameters");
}

void VelocityCurveEditor::UpdateViewFromModel(std::uint32_t paramId)
{
    const auto found = std::find(mIds.begin(), mIds.end(), paramId);
    if (found == mIds.end())
        return;
    const float v = GetParameterController(paramId)->GetValue();
    // Written as a negated range so that a NaN is refused too. A zero leaves any running marker as
    // it is.
    if (!(v > 0.0f && v <= 1.0f))
        return;
    const std::size_t i = static_cast<std::size_t>(found - mIds.begin());
    // A new value restarts the marker at full strength, even halfway through its fade; 20 ticks of
    // 60 ms make about 1.2 seconds.
    mCounters[i] = kMarkerTicks;
    mValues[i] = v;
    startTimer(kTimerPeriodMs);
}

void VelocityCurveEditor::timerCallback()
{
    bool any = false;
    for (int& counter : mCounters) {
        if (counter > 0)
            --counter;
        any = any || counter > 0;
    }
    if (!any)
        stopTimer();
    // Repaints even on the tick that stops the timer, otherwise the last faint marker would stay
    // on screen.
    repaint();
}

void VelocityCurveEditor::PaintSmartComponent(juce::Graphics& g)
{
    BasicCurveEditor::PaintSmartComponent(g);
    const std::size_t children = GetNbSmartChildren();
    // A segment needs two pins; with fewer, children - 1 or centre(1) would have no meaning below.
    if (children < 2)
        return;
    const int width = getWidth();
    const int height = getHeight();
    // The first pin's width stands for all pins, in both directions, when centres are computed.
    const int a = GetSmartChild(0)->getWidth();
    const auto centre = [this, a](std::size_t k) {
        const SmartComponent* child = GetSmartChild(k);
        return juce::Point<float>(static_cast<float>(child->getX()) + static_cast<float>(a) / 2.0f,
                                  static_cast<float>(child->getY()) + static_cast<float>(a) / 2.0f);
    };
    for (std::size_t i = 0; i < kNbValues; ++i) {
        if (mCounters[i] <= 0)
            continue;
        // Opacity follows the counter: 20 gives 1.0, 10 gives 0.5, 1 gives 0.05.
        g.setColour(juce::Colour(0xFFD3D3D3u).withAlpha(static_cast<float>(mCounters[i]) * 0.05f));
        // Values run between the centres of pins at the two edges. With width 210, pin width 10
        // and value 0.5, x is 200 * 0.5 + 5 = 105.
        const int x = static_cast<int>(static_cast<float>(width - a) * mValues[i] + static_cast<float>(a / 2));
        // The segment the column falls in: the last pin pair whose left centre is not right of x
        // (the first pair left of the curve, the last pair right of it).
        std::size_t j = 0;
        while (j + 2 < children && !(centre(j + 1).x > static_cast<float>(x)))
            ++j;
        const juce::Point<float> p = centre(j);
        const juce::Point<float> q = centre(j + 1);
        // Linear interpolation between the two pin centres. Pins on the same x would divide by
        // zero, so the left pin's height is used.
        const float y = q.x == p.x ? p.y : p.y + (q.y - p.y) * (static_cast<float>(x) - p.x) / (q.x - p.x);
        if (y >= static_cast<float>(height))
            continue;
        g.fillRect(static_cast<float>(x), y, 1.0f, static_cast<float>(height) - y);
    }
}

} // namespace Velmora::JuceVelmoraLib
