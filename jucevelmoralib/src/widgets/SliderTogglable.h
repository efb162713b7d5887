#pragma once
// A slider switched on and off by a toggle button lying over it. While the button is off it
// covers the slider, which draws nothing; a press on the button switches it on, hides it and
// starts an ordinary slider gesture at once. With the slider on, a click without a drag switches
// the button off again and a drag adjusts the value. Built by code with the button to use.

#include <memory>

#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/Slider.h"

namespace Velmora::JuceVelmoraLib {

class SliderTogglable : public Slider, public DeclarativeUI::ISmartComponentListener
{
public:
    /** Takes `button`, which must click on mouse-down and have the slider's size; description
        errors throw Velmora::CException. */
    SliderTogglable(const std::string& name, const SliderAttribute& attributes, DeclarativeUI::UIBuilder& builder,
                    std::uint32_t paramId, Button* button);
    ~SliderTogglable() override;

    Button& GetButton() { return *mButton; }
    bool IsOn() const { return mButton->GetToggleState(); }

    void PaintSmartComponent(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    // The button's events.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDragged(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

private:
    /** Hears the release of a press that began on the button. */
    struct ButtonRelease : juce::MouseListener
    {
        explicit ButtonRelease(SliderTogglable& owner) : mOwner(owner) {}
        void mouseUp(const juce::MouseEvent& event) override;
        SliderTogglable& mOwner;
    };

    std::unique_ptr<Button> mButton;
    bool mPressedWithoutDrag = false;
    ButtonRelease mButtonRelease{*this};
};

} // namespace Velmora::JuceVelmoraLib
