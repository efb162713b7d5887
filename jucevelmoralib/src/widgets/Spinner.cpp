/*
 * Rotates a component by advancing its text rotation on a timer while it is both switched on and
 * visible. SetSpinning and visibilityChanged start and stop that timer, and mSpinning remembers
 * the wish to spin while the component is hidden.
 */
#include "jucevelmoralib/src/widgets/Spinner.h"

#include <cmath>
#include <memory>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

const std::string kElementSpinner = "spinner";
const std::string kAttrSpinning = "spinning";
const std::string kAttrPeriod = "period";

} // namespace

void Spinner::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementSpinner,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add({kAttrSpinning, kAttrPeriod}));
}

Spinner* Spinner::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const WidgetAttributeReader reader(element, builder.GetRootAttribute());
    const bool spinning = reader.Bool(kAttrSpinning, true);
    if (!reader.Has(kAttrPeriod))
        HARVEN_THROW("Attribute (period) required not defined");
    // The unique_ptr frees the spinner if SetSpinning throws before it is handed over.
    auto spinner = std::make_unique<Spinner>(name, reader.Expression(kAttrPeriod, 0.0));
    spinner->SetSpinning(spinning ? 1 : 0);
    return spinner.release();
}

// A period of 2 seconds gives about 0.0628 radians per tick, so 100 ticks make a turn.
Spinner::Spinner(const std::string& name, double period) : SmartComponent(name)
{
    // One full turn per period, in 20 ms ticks; a period of zero or below does not turn.
    mStepAngle = period > 0.0 ? static_cast<float>(40.0 * juce::MathConstants<double>::pi / (period * 1000.0)) : 0.0f;
    RegisterSlot<void(int)>("SetSpinning", e_void_int, [this](int on) { SetSpinning(on); });
}

Spinner::~Spinner()
{
    stopTimer();
}

void Spinner::SetSpinning(int on)
{
    mSpinning = on != 0;
    if (!mSpinning) {
        stopTimer();
        // Switching off returns to the upright position, whereas hiding keeps the current angle.
        SetTextRotation(0.0f);
        repaint();
    } else if (isVisible() && !isTimerRunning()) {
        startTimer(kTickMs);
    }
}

void Spinner::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (mSpinning && isVisible())
        startTimer(kTickMs);
    else
        stopTimer();
}

void Spinner::timerCallback()
{
    const float sum = GetTextRotation() + mStepAngle;
    // Wrapping at a full turn keeps the angle small, so the float does not lose precision over a
    // long run.
    SetTextRotation(static_cast<float>(std::fmod(static_cast<double>(sum), 2.0 * juce::MathConstants<double>::pi)));
    repaint();
}

} // namespace Velmora::JuceVelmoraLib
