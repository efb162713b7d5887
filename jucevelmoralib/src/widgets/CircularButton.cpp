/*
 * Turns clicks on a push button into writes of a discrete parameter. Create gathers the parameter,
 * toggle and step attributes first, then builds the button, trims its look and binds it to MIDI. A
 * press goes through mouseDown and mouseUp, which drive the pressed look; mClickOnMouseDown
 * decides which of the two calls Step. Step starts from the value the controller holds at that
 * moment, so the button keeps no item index of its own.
 */
#include "jucevelmoralib/src/widgets/CircularButton.h"

#include <algorithm>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/ButtonControlled.h"
#include "jucevelmoralib/src/widgets/Tooltip.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"
#include "log/Log.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

constexpr const char* kCreateLocation = "Velmora::JuceVelmoraLib::CircularButton::Create";

} // namespace

CircularButton::CircularButton(const std::string& name, UIBuilder& builder, std::uint32_t paramId, int step)
    : Button(name, false), IViewControlled(&builder, paramId, this), mStep(step)
{
}

void CircularButton::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        WidgetElementNames::kCircularButton,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(Button::Attributes())
            .Add(ParameterAttributeNames())
            .Add({CircularButtonNames::kStep}));
}

CircularButton* CircularButton::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                       UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    const ToggleAttribute toggle = GetToggleAttribute(element, record);
    // "step" is read on the element alone, not on its style.
    const rapidxml::xml_attribute<>* stepAttribute = element->first_attribute(CircularButtonNames::kStep.c_str());
    const int step = stepAttribute != nullptr ? StrictStoi(stepAttribute->value()) : 1;
    // The unique_ptr owns the button until release(), so an exception from the calls below
    // destroys it.
    auto button = std::make_unique<CircularButton>(name, builder, static_cast<std::uint32_t>(params.mParamId), step);
    button->ApplyToggleAttribute(toggle, "Can't find image for circularbutton " + name, kCreateLocation);
    // Only the pressed text colour applies: no hover colour, background colours or active text.
    button->mHoverTextColour = kNoColour;
    button->mBgColoursSet = false;
    button->mActiveBgColour = kNoColour;
    button->mActiveText.clear();
    ApplyParametersAttribute(element, name, record, params, *button);
    button->InitMidiAssignables(builder.GetMidiAssignmentManager(), button.get());
    if (record.mParamTooltipManager != nullptr && params.mParamTooltip)
        record.mParamTooltipManager->RecordComponent(button.get(), button.get());
    return button.release();
}

void CircularButton::Step()
{
    // The value lies in 0 to 1 and stands for item / (count - 1). With 4 items and step 1, a value
    // of 1/3 gives 4 * 0.333 = 1.33, item 1, so item 2 is written as 2/3.
    IParameterController* controller = GetParameterController(0);
    const int count = controller->GetNbItems();
    if (count < 1) {
        CLog::Instance()->Log("param", 4, "Parameter is not discrete for circular button");
        return;
    }
    const float v = std::clamp(controller->GetValue(), 0.0f, 1.0f);
    // A value of 1.0 gives index == count, which the min brings back to the last item.
    const int index = std::min(static_cast<int>(static_cast<float>(count) * v), count - 1);
    // The remainder keeps the sign of its left side: from item 0 of 4 with step -1 it is -1, and
    // adding count gives item 3. Steps larger than count wrap as well.
    int next = (index + mStep) % count;
    if (next < 0)
        next += count;
    const float value = count != 1 ? static_cast<float>(next) / static_cast<float>(count - 1) : 0.0f;
    // The local keeps the gesture open across the write below.
    const EditGesture gesture = BeginEditGesture(controller);
    SetParamValue(value, true);
}

void CircularButton::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    // The controller hears of the press before the MIDI learn check, so it is told even when the
    // highlighted button then ignores the click.
    GetParameterController(0)->NotifyMouseDown(event.mods.isRightButtonDown());
    if (IsMidiLearnHighlighted())
        return;
    Button::SetToggleState(true);
    if (mClickOnMouseDown)
        Step();
    SmartComponent::mouseDown(event);
}

void CircularButton::mouseUp(const juce::MouseEvent& event)
{
    if (!isEnabled() || IsMidiLearnHighlighted())
        return;
    Button::SetToggleState(false);
    if (!mClickOnMouseDown)
        Step();
    SmartComponent::mouseUp(event);
}

void CircularButton::PaintSmartComponent(juce::Graphics& g)
{
    // The highlight is drawn second so that it lies over the button.
    Button::PaintSmartComponent(g);
    PaintMidiLearnHighlight(g, *this, *this);
}

} // namespace Velmora::JuceVelmoraLib
