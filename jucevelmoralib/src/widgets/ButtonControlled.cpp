/*
 * Keeps a button and one parameter in step in both directions. A state change made through
 * SetToggleState, or a press or release, ends in SendValueToParameter, which writes the on or off
 * value. A change of the parameter arrives in UpdateViewFromModel, which calls the base class's
 * SetToggleState so that nothing is written back. The inversion flag is applied on both paths, so
 * a change to one needs the matching change in the other.
 */
#include "jucevelmoralib/src/widgets/ButtonControlled.h"

#include <algorithm>

#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/VelmoraImageManager.h"
#include "jucevelmoralib/src/widgets/Tooltip.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace Velmora::JuceVelmoraLib {

namespace {

using Names = ButtonControlledNames;

// Brings a value into 0 to 1, the range in which the two functions below compare parameter values.
float Clamped(float value) { return std::clamp(value, 0.0f, 1.0f); }

/** The item a value selects among n items (0 without items). */
int ItemOf(float value, int n) { return n < 1 ? 0 : std::min(static_cast<int>(static_cast<float>(n) * value), n - 1); }

} // namespace

ButtonControlled::ButtonControlled(const std::string& name, bool isToggle,
                                   DeclarativeUI::IParameterControllerGenerator* builder, std::uint32_t paramId)
    : Button(name, isToggle), IViewControlled(builder, paramId, this), mFadeTimer(this)
{
}

// The timer holds a pointer to this button, so it is stopped before any part of the object is torn
// down.
ButtonControlled::~ButtonControlled() { mFadeTimer.stopTimer(); }

ButtonControlled* ButtonControlled::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                           DeclarativeUI::SmartComponent* parent, DeclarativeUI::UIBuilder& builder)
{
    const DeclarativeUI::SmartComponentAttribute& attributes = builder.GetRootAttribute();
    const WidgetAttributeReader reader(element, attributes);
    const DeclarativeUI::ParametersAttribute params = DeclarativeUI::GetParametersAttribute(element, name, attributes);
    const ToggleAttribute toggle = GetToggleAttribute(element, attributes);
    auto button = std::make_unique<ButtonControlled>(name, toggle.isToggle, attributes.mParamControllerGenerator,
                                                     static_cast<std::uint32_t>(params.mParamId));
    // Throws when an image cannot be recorded; the unique_ptr then frees the half-built button.
    button->ApplyToggleAttribute(toggle, "Can't find image for buttoncontrolled " + name,
                                 "Velmora::JuceVelmoraLib::ButtonControlled::Create");
    if (WidgetElementNames::kIconButtonControlled == element->name())
        button->SetIconAttribute(GetIconAttribute(element, attributes));
    ApplyParametersAttribute(element, name, attributes, params, *button);
    button->InitMidiAssignables(builder.GetMidiAssignmentManager(), parent);
    // The flag is set before the refresh because UpdateViewFromModel reads it.
    if (reader.Has(Names::kInvert)) {
        button->mInvert = reader.Bool(Names::kInvert, false);
        button->UpdateViewFromModel(0);
    }
    button->mFadeTimer.SetResetMs(reader.Integer(Names::kAutomaticResetMs, 0));
    button->mStateOnValue = static_cast<float>(reader.Expression(Names::kStateOnValue, 1.0));
    button->mStateOffValue = static_cast<float>(reader.Expression(Names::kStateOffValue, 0.0));
    if (attributes.mParamTooltipManager != nullptr && params.mParamTooltip)
        attributes.mParamTooltipManager->RecordComponent(button.get(), button.get());
    return button.release();
}

void ButtonControlled::RegisterElements()
{
    // Both elements share this factory; Create tells them apart by the element's name.
    auto create = [](const rapidxml::xml_node<>* element, const std::string& title, DeclarativeUI::SmartComponent* parent,
                     DeclarativeUI::UIBuilder& builder) {
        return Create(element, title, parent, builder);
    };
    DeclarativeUI::ElementTable& table = DeclarativeUI::ElementTable::Instance();
    using Names = ButtonControlledNames;
    DeclarativeUI::AttributeNames names;
    names.Add(Button::Attributes())
        .Add(DeclarativeUI::ParameterAttributeNames())
        .Add({Names::kAutomaticResetMs, Names::kInvert, Names::kStateOnValue, Names::kStateOffValue});
    table.RegisterElement(WidgetElementNames::kButtonControlled, create, names);
    table.RegisterElement(WidgetElementNames::kIconButtonControlled, create,
                          DeclarativeUI::AttributeNames{}.Add(names).Add(Button::IconAttributes()));
}

void ButtonControlled::SetToggleState(bool on)
{
    // The base call comes first because SendValueToParameter reads the mToggleState it sets.
    Button::SetToggleState(on);
    SendValueToParameter();
}

void ButtonControlled::SendValueToParameter()
{
    IParameterController* controller = Controller();
    const bool on = mToggleState;
    // With inversion the two values swap: an inverted button that is on writes mStateOffValue.
    const float target = (on != mInvert) ? mStateOnValue : mStateOffValue;
    // Press and release can both lead here for one click; the second call finds the value in place
    // and opens no empty gesture.
    if (target == Clamped(controller->GetValue()))
        return;
    {
        // The block ends the gesture's lifetime before the signal goes out.
        const EditGesture gesture = BeginEditGesture(controller);
        SetParamValue(target, true);
    }
    mValueWithIdSignal(static_cast<int>(controller->GetParamId()), on ? mStateOnValue : mStateOffValue);
}

void ButtonControlled::UpdateViewFromModel(std::uint32_t)
{
    IParameterController* controller = Controller();
    const float value = Clamped(controller->GetValue());
    // For a continuous parameter, anything above 0 counts as on.
    bool on = value > 0.0f;
    if (controller->IsDiscrete()) {
        const int n = controller->GetNbItems();
        // Items are compared, not raw values. With 4 items, 0.5 gives item 2 and 1.0 gives min(4,
        // 3) = 3, so an on value of 1.0 matches only the last item.
        on = ItemOf(value, n) == ItemOf(mStateOnValue, n);
    }
    if (on != mToggleState)
        mValueSignal(static_cast<double>(value));
    if (mInvert)
        on = !on;
    // The override would write to the parameter again, hence the base version. Turning off is left
    // to the fade timer.
    if (on)
        Button::SetToggleState(true);
    else
        mFadeTimer.Start();
}

void ButtonControlled::UpdateAfterChildrenLoading()
{
    Button::UpdateAfterChildrenLoading();
    UpdateViewFromModel(0);
}

void PaintMidiLearnHighlight(juce::Graphics& g, Button& button, DeclarativeUI::IViewControlled& view)
{
    MidiAssignable* overlay = view.FindBindingMidiAssignable(0);
    if (overlay == nullptr || !overlay->Paint(g))
        return;
    juce::Image* image = button.GetCurrentImage();
    // Drawing an image without opaque pixels as a mask would leave the highlight invisible, so the
    // whole button is filled instead.
    if (image == nullptr || !image->isValid() || IsImageTransparent(*image))
        g.fillAll();
    else
        g.drawImage(*image, 0, 0, button.getWidth(), button.getHeight(), 0, 0, image->getWidth(), image->getHeight(),
                    true);
}

void ButtonControlled::PaintSmartComponent(juce::Graphics& g)
{
    Button::PaintSmartComponent(g);
    PaintMidiLearnHighlight(g, *this, *this);
}

bool ButtonControlled::MidiLearnTakesClicks()
{
    MidiAssignable* overlay = FindBindingMidiAssignable(0);
    return overlay != nullptr && overlay->HasHighlight();
}

void ButtonControlled::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    // The controller hears of the press even when MIDI learn then takes it.
    Controller()->NotifyMouseDown(event.mods.isRightButtonDown());
    if (MidiLearnTakesClicks())
        return;
    Button::mouseDown(event);
    if (mClickOnMouseDown)
        SendValueToParameter();
}

void ButtonControlled::mouseUp(const juce::MouseEvent& event)
{
    if (!isEnabled() || MidiLearnTakesClicks())
        return;
    Button::mouseUp(event);
    // A toggle that clicks on mouse down has already sent its value in mouseDown. A push button
    // has to send again here, since the release changes its state.
    if (!(mIsToggle && mClickOnMouseDown))
        SendValueToParameter();
}

} // namespace Velmora::JuceVelmoraLib
