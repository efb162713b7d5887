/*
 * Lets one slider edit two parameters by switching which binding is active around each mouse
 * gesture. A press selects the binding before the base slider handles it, and the release ends the
 * gesture and goes back to the first. After a switch, the code reaches the active parameter as
 * controller 0.
 */
#include "jucevelmoralib/src/widgets/DoubleSlider.h"

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

constexpr const char* kLocation = "jucevelmoralib/src/widgets/DoubleSlider";

} // namespace

void DoubleSlider::RegisterElements()
{
    const auto create = [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
        return Create(element, name, builder);
    };
    ElementTable::Instance().RegisterElement(WidgetElementNames::kDoubleKnob, create, Slider::Attributes(), false);
    ElementTable::Instance().RegisterElement(WidgetElementNames::kDoubleFader, create, Slider::Attributes(), false);
}

DoubleSlider* DoubleSlider::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    const SliderAttribute attributes = GetSliderAttribute(element, record);
    // Held by a unique_ptr because the steps before release() may throw on a bad description.
    auto slider = std::make_unique<DoubleSlider>(name, attributes, builder, static_cast<std::uint32_t>(params.mParamId));
    slider->AddSliderImage(attributes, {"double slider", kLocation, 114, 118});
    slider->CompleteCreation(element, builder, params);
    return slider.release();
}

DoubleSlider::DoubleSlider(const std::string& name, const SliderAttribute& attributes, UIBuilder& builder,
                           std::uint32_t paramId)
    : Slider(name, attributes, builder, paramId)
{
}

void DoubleSlider::SetActiveParam(int index)
{
    SwitchParam(index);
    IParameterController* controller = GetParameterController(0);
    // The item count is read again at every switch, as one parameter may be discrete and the other
    // continuous; -1 marks a continuous one.
    if (controller->IsDiscrete()) {
        mNbItems = static_cast<float>(controller->GetNbItems());
    } else {
        if (mDiscreteValueOffset != 0)
            throw CException("The slider attribute discrete-value-offset can be used only for discrete parameters.",
                             kLocation, 68);
        mNbItems = -1.0f;
    }
}

void DoubleSlider::mouseDown(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown()) {
        GetParameterController(0)->NotifyMouseDown(true);
        SetActiveParam(1);
    }
    if ((event.mods.getRawFlags() & juce::ModifierKeys::shiftModifier) != 0) {
        SetActiveParam(1);
        GetParameterController(0)->NotifyMouseDown(event.mods.isRightButtonDown());
    }
    // Has to come after any switch, so that the base slider's press acts on the parameter just
    // selected.
    Slider::mouseDown(event);
}

void DoubleSlider::mouseUp(const juce::MouseEvent&)
{
    // The gesture the press opened ends on the parameter it wrote, before the first one comes back.
    if (isEnabled())
        mDragGesture.End();
    // Done even when the slider is disabled, so the first parameter is active again after every
    // release.
    SetActiveParam(0);
}

void DoubleSlider::mouseDoubleClick(const juce::MouseEvent&)
{
    // Each reset is an edit gesture of its own, on the parameter it writes.
    for (int index : {0, 1}) {
        SetActiveParam(index);
        // Taken after the switch, so controller 0 is the parameter about to be reset. The gesture
        // is local to the loop body and is destroyed before the next pass switches again.
        const EditGesture gesture = BeginEditGesture(GetParameterController(0));
        ResetToDefault(true);
    }
    SetActiveParam(0);
}

float DoubleSlider::GetMouseDragSensitivity(const juce::MouseEvent& event)
{
    // Without Ctrl the sensitivity is a fixed 250 and fine mode is cleared, so holding Shift to
    // reach the second parameter does not change the drag speed.
    if (!event.mods.isCtrlDown()) {
        mFineMode = false;
        return 250.0f;
    }
    return Slider::GetMouseDragSensitivity(event);
}

} // namespace Velmora::JuceVelmoraLib
