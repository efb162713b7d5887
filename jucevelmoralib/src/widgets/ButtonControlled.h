#pragma once
// A button bound to a parameter ("buttoncontrolled", "icon-buttoncontrolled"): the parameter's
// value decides whether it is on, and a click writes its on or off value as one edit gesture. A
// value that turns it off may let it fade out first ("automatic-reset-ms").

#include <cstdint>
#include <string>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/TimerReset.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class ButtonControlled : public Button, public DeclarativeUI::IViewControlled
{
public:
    ButtonControlled(const std::string& name, bool isToggle, DeclarativeUI::IParameterControllerGenerator* builder,
                     std::uint32_t paramId);
    ~ButtonControlled() override;

    /** The factory of both elements; `parent` receives the MIDI-learn overlays. */
    static ButtonControlled* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                    DeclarativeUI::SmartComponent* parent, DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    /** Button::SetToggleState, then the parameter write. */
    void SetToggleState(bool on) override;
    /** Writes the value of the current state as one edit gesture, unless the parameter holds it. */
    void SendValueToParameter();
    /** The parameter's value to the button state, without writing back. */
    void UpdateViewFromModel(std::uint32_t paramId) override;

    ButtonTimerReset& GetFadeTimer() { return mFadeTimer; }
    bool IsInverted() const { return mInvert; }
    float GetStateOnValue() const { return mStateOnValue; }
    float GetStateOffValue() const { return mStateOffValue; }

    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    /** The press belongs to MIDI learn while the first binding's overlay is highlighted. */
    bool MidiLearnTakesClicks();
    IParameterController* Controller() { return GetParameterController(0); }

    ButtonTimerReset mFadeTimer;
    bool mInvert = false;
    float mStateOnValue = 1.0f;
    float mStateOffValue = 0.0f;
};

/** The MIDI-learn highlight over a bound button's painting, shared with the other bound buttons:
    the whole button, or only the image's opaque pixels, in the overlay's highlight colour. */
void PaintMidiLearnHighlight(juce::Graphics& g, Button& button, DeclarativeUI::IViewControlled& view);

} // namespace Velmora::JuceVelmoraLib
