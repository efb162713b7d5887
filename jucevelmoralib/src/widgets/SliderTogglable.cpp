/*
 * Runs a slider and a button as one control, where the button's toggle state decides which of the
 * two shows and whether drags move the value. The button's events arrive through the listener
 * callbacks, are converted to the slider's coordinates and go on to the slider's own mouse
 * handlers. A press sets mPressedWithoutDrag and a drag clears it, which lets mouseUp tell a click
 * from an adjustment.
 */
#include "jucevelmoralib/src/widgets/SliderTogglable.h"

#include "basictools/CException.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

constexpr const char* kLocation = "jucevelmoralib/src/widgets/SliderTogglable";

/** The button, checked before the slider takes it. */
Button* Checked(Button* button)
{
    if (button == nullptr)
        throw CException("Button cannot be null", kLocation, 27);
    if (!button->IsClickOnMouseDown()) {
        // No smart pointer holds the button yet, so the throw would leak it without this delete.
        delete button;
        throw CException("Button should be triggered on mouse down for the slidertogglable", kLocation, 29);
    }
    return button;
}

} // namespace

SliderTogglable::SliderTogglable(const std::string& name, const SliderAttribute& attributes, UIBuilder& builder,
                                 std::uint32_t paramId, Button* button)
    : Slider(name, attributes, builder, paramId), ISmartComponentListener(name + "_Listener"),
      mButton(Checked(button))
{
    // A constructor that throws never runs its destructor, so the listeners are attached only
    // after both size checks; mButton frees the button by itself.
    if (mButton->getWidth() != getWidth())
        throw CException("Slider and Button should have the same width", kLocation, 31);
    if (mButton->getHeight() != getHeight())
        throw CException("Slider and Button should have the same height", kLocation, 33);
    mButton->AddListener(this);
    mButton->addMouseListener(&mButtonRelease, false);
    addAndMakeVisible(*mButton, -1);
    mButton->setBounds(0, 0, mButton->getWidth(), mButton->getHeight());
}

SliderTogglable::~SliderTogglable()
{
    // mButtonRelease is declared after mButton and would be destroyed before it, so the button is
    // detached and destroyed here while both listeners still exist.
    mButton->removeMouseListener(&mButtonRelease);
    mButton->RemoveListener(this);
    mButton.reset();
}

void SliderTogglable::PaintSmartComponent(juce::Graphics& g)
{
    mButton->setVisible(!mButton->GetToggleState());
    if (mButton->GetToggleState())
        Slider::PaintSmartComponent(g);
}

void SliderTogglable::mouseDown(const juce::MouseEvent& event)
{
    mPressedWithoutDrag = true;
    mButton->setVisible(!mButton->GetToggleState());
    Slider::mouseDown(event);
}

void SliderTogglable::mouseDrag(const juce::MouseEvent& event)
{
    mPressedWithoutDrag = false;
    if (mButton->GetToggleState())
        Slider::mouseDrag(event);
}

void SliderTogglable::mouseUp(const juce::MouseEvent& event)
{
    // The press that switched the button on does not end here, so it cannot switch the control
    // straight off again.
    if (mButton->GetToggleState() && mPressedWithoutDrag) {
        mButton->SetToggleState(false);
        mButton->setVisible(!mButton->GetToggleState());
    }
    Slider::mouseUp(event);
}

void SliderTogglable::onSmartComponentClicked(SmartComponent*, const juce::MouseEvent& event)
{
    // The button clicks at mouse-down: the press becomes the slider's own.
    const juce::MouseEvent onSlider = event.getEventRelativeTo(this);
    mouseDown(onSlider);
    // The loop runs over a local copy, so a callback that adds or removes listeners does not
    // disturb it.
    const std::set<ISmartComponentListener*> listeners = GetListeners();
    for (ISmartComponentListener* listener : listeners)
        listener->onSmartComponentClicked(this, onSlider);
}

void SliderTogglable::ButtonRelease::mouseUp(const juce::MouseEvent&)
{
    // The release of a press that began on the button reaches only the button: it still closes
    // the edit gesture the press opened, so the host sees every gesture end.
    mOwner.EndDragGesture();
}

void SliderTogglable::onSmartComponentMouseEnter(SmartComponent*, const juce::MouseEvent& event)
{
    SmartComponent::mouseEnter(event.getEventRelativeTo(this));
}

void SliderTogglable::onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent& event)
{
    SmartComponent::mouseExit(event.getEventRelativeTo(this));
}

void SliderTogglable::onSmartComponentDragged(SmartComponent*, const juce::MouseEvent& event)
{
    // Goes through this class's mouseDrag, so a drag begun on the button also clears
    // mPressedWithoutDrag.
    mouseDrag(event.getEventRelativeTo(this));
}

} // namespace Velmora::JuceVelmoraLib
