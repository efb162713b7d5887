// The slider's relatives headless: the slider switched by a button over it, the double slider
// bound to two parameters, and the typing field of the number style, driven with mouse events.

#include "CommaLocale.h"
#include "jucevelmoralib/widgets/WidgetsTestBench.h"

#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/DoubleSlider.h"
#include "jucevelmoralib/src/widgets/SliderTogglable.h"

using vj::Button;
using vj::DoubleSlider;
using vj::Slider;
using vj::SliderTogglable;

namespace {

/** A mouse event on `target` at (x, y), pressed at (downX, downY), with `mods`. */
juce::MouseEvent At(juce::Component& target, int x, int y, int downX, int downY, juce::ModifierKeys mods = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(),
                            {static_cast<float>(x), static_cast<float>(y)}, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &target, &target, now, {static_cast<float>(downX), static_cast<float>(downY)}, now, 1,
                            false);
}

/** Press at (x, y), drag by (dx, dy) when either is non-zero, release. */
void Gesture(juce::Component& target, int x, int y, int dx, int dy, juce::ModifierKeys mods = {})
{
    target.mouseDown(At(target, x, y, x, y, mods));
    if (dx != 0 || dy != 0)
        target.mouseDrag(At(target, x + dx, y + dy, x, y, mods));
    target.mouseUp(At(target, x + dx, y + dy, x, y, mods));
}

} // namespace

class SliderFamilyTest : public BenchTest
{
protected:
    /** A toggle button of `w` x `h` that clicks on mouse-down (or not). */
    static Button* MakeButton(int w, int h, bool onMouseDown = true)
    {
        auto* button = new Button("switch", true);
        button->SetClickOnMouseDown(onMouseDown);
        button->setSize(w, h);
        return button;
    }

    /** A vertical bar slider (of no size yet) over parameter 1, switched by `button`. */
    std::unique_ptr<SliderTogglable> MakeTogglable(Button* button)
    {
        Slider::SliderAttribute attributes;
        attributes.style = Slider::kVerticalBar;
        return std::make_unique<SliderTogglable>("st", attributes, *mBuilder, 1u, button);
    }
};

TEST_F(SliderFamilyTest, TogglableSliderRefusesAButtonThatDoesNotFit)
{
    mParams[1] = MakeParam("Amount", 0.5f);
    const struct
    {
        Button* button;
        const char* error;
    } cases[] = {
        {nullptr, "Button cannot be null"},
        {MakeButton(0, 0, false), "Button should be triggered on mouse down for the slidertogglable"},
        {MakeButton(1, 0), "Slider and Button should have the same width"},
        {MakeButton(0, 1), "Slider and Button should have the same height"},
    };
    for (const auto& c : cases) {
        try {
            MakeTogglable(c.button);
            ADD_FAILURE() << "built: " << c.error;
        } catch (const Velmora::CException& error) {
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
        }
    }
}

TEST_F(SliderFamilyTest, TogglableSliderSwitchesOnFromTheButtonAndOffWithAClick)
{
    mParams[1] = MakeParam("Amount", 0.5f);
    auto slider = MakeTogglable(MakeButton(0, 0));
    slider->setSize(40, 100);
    slider->GetButton().setSize(40, 100);
    Button& button = slider->GetButton();
    EXPECT_FALSE(slider->IsOn());

    // A press on the button switches on, hides it and opens the slider gesture; a drag reported by
    // the button moves the value (its release, which only a real window delivers to the slider,
    // is in the suite on the display).
    button.mouseDown(At(button, 20, 50, 20, 50));
    EXPECT_TRUE(slider->IsOn());
    EXPECT_FALSE(button.isVisible());
    EXPECT_EQ(mParams[1].begins, 1);
    button.mouseDrag(At(button, 20, 25, 20, 50));
    EXPECT_NEAR(mParams[1].value, 0.6f, 1e-4f) << "25 pixels of 250";
    button.mouseUp(At(button, 20, 25, 20, 50));

    // On: a drag on the slider adjusts and stays on.
    Gesture(*slider, 20, 50, 0, -3);
    EXPECT_TRUE(slider->IsOn());
    EXPECT_NEAR(mParams[1].value, 0.612f, 1e-4f);
    // A click without a drag switches off; the value stays (a bar jumps only outside a cursor).
    const float before = mParams[1].value;
    Gesture(*slider, 20, 50, 0, 0);
    EXPECT_FALSE(slider->IsOn());
    EXPECT_TRUE(button.isVisible());
    EXPECT_FLOAT_EQ(mParams[1].value, before);

    // Off, the slider draws nothing under the button; on, its bar.
    mRoot->addAndMakeVisible(*slider);
    const juce::Image off = PaintOn(*slider);
    button.SetToggleState(true);
    const juce::Image on = PaintOn(*slider);
    SaveScreenshot(on, "slider_togglable_on");
    EXPECT_EQ(off.getPixelAt(20, 90).getBrightness(), 0.0f);
    mRoot->removeChildComponent(slider.get());
}

TEST_F(SliderFamilyTest, DoubleSliderWritesTheFirstParameterOrWithRightButtonOrShiftTheSecond)
{
    mParams[1] = MakeParam("Low", 0.2f);
    mParams[2] = MakeParam("High", 0.8f);
    mParams[1].defaultValue = 0.1f;
    mParams[2].defaultValue = 0.9f;
    ASSERT_TRUE(Build(R"(<double_knob title="d" x="0" y="0" w="48" h="48" param="1" image="bitmap/knobs/Knob_64.png">
                           <multiple_params param="1"/><multiple_params param="2"/></double_knob>)"))
        << BuildError();
    auto* slider = Get<DoubleSlider>("d");
    ASSERT_NE(slider, nullptr);

    Gesture(*slider, 24, 24, 0, -25);
    EXPECT_NEAR(mParams[1].value, 0.3f, 1e-4f);
    EXPECT_FLOAT_EQ(mParams[2].value, 0.8f);

    mParams.TakeCalls();
    Gesture(*slider, 24, 24, 0, 25, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
    EXPECT_NEAR(mParams[2].value, 0.7f, 1e-4f) << "the right button alone is no fine mode: 250 pixels";
    EXPECT_NEAR(mParams[1].value, 0.3f, 1e-4f);
    const std::vector<std::string> calls = mParams.TakeCalls();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls.front(), "press 1 right");
    EXPECT_EQ(calls[1], "begin 2");
    EXPECT_EQ(calls.back(), "end 2") << "the gesture ends on the parameter it wrote";
    EXPECT_EQ(slider->GetActiveIndex(), 0) << "after the release the first is shown again";
    EXPECT_EQ(slider->GetCurrentFrame(), Slider::kRotaryKnob + 1 + static_cast<int>(0.3f * 64));

    Gesture(*slider, 24, 24, 0, -25, juce::ModifierKeys(juce::ModifierKeys::shiftModifier));
    EXPECT_NEAR(mParams[2].value, 0.8f, 1e-4f);

    // Ctrl with fine-tune: 4000 pixels for the range.
    Gesture(*slider, 24, 24, 0, -40, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier));
    EXPECT_NEAR(mParams[1].value, 0.31f, 1e-4f);

    slider->mouseDoubleClick(At(*slider, 24, 24, 24, 24));
    EXPECT_FLOAT_EQ(mParams[1].value, 0.1f);
    EXPECT_FLOAT_EQ(mParams[2].value, 0.9f);
    EXPECT_EQ(slider->GetActiveIndex(), 0);
    EXPECT_EQ(mParams[1].begins, mParams[1].ends);
    EXPECT_EQ(mParams[2].begins, mParams[2].ends);
}

TEST_F(SliderFamilyTest, TypingFieldSetsContinuousAndDiscreteValues)
{
    mParams[1] = MakeParam("Cutoff", 0.0f);
    mParams[1].mapping = Range(0, 100, 1, 2);
    mParams[2] = MakeParam("Mode", 0.0f, {"1", "2", "3", "4", "5", "6", "7", "8"});
    ASSERT_TRUE(Build(R"(<knob title="c" x="0" y="0" w="80" h="24" param="1" style="kDraggableText" type-value="1"/>
                         <knob title="m" x="0" y="30" w="80" h="24" param="2" style="kDraggableText" type-value="1"
                               discrete-value-offset="1"/>)"))
        << BuildError();
    Slider* cutoff = Get<Slider>("c");
    Slider* mode = Get<Slider>("m");
    ASSERT_NE(cutoff->GetTextEditor(), nullptr);
    EXPECT_FALSE(cutoff->GetTextEditor()->isVisible());

    const auto type = [](Slider& slider, const char* text) {
        slider.ShowTextEditor(true);
        EXPECT_TRUE(slider.GetTextEditor()->isVisible());
        slider.GetTextEditor()->setText(text);
        slider.textEditorReturnKeyPressed(*slider.GetTextEditor());
        EXPECT_FALSE(slider.GetTextEditor()->isVisible());
    };
    type(*cutoff, "42.5");
    EXPECT_NEAR(mParams[1].mapping.FromNormalized(mParams[1].value), 42.5f, 1e-3f);
    EXPECT_EQ(mParams[1].begins, 1);
    EXPECT_EQ(mParams[1].ends, 1);
    {
        // A host's decimal-comma locale: what the field shows and takes keeps its decimal point.
        ASSERT_COMMA_LOCALE(comma);
        type(*cutoff, "12.5");
        EXPECT_NEAR(mParams[1].mapping.FromNormalized(mParams[1].value), 12.5f, 1e-3f);
        type(*cutoff, "42.5");
    }
    // What is not a number changes nothing.
    for (const char* text : {"", "-", "."}) {
        type(*cutoff, text);
        EXPECT_NEAR(mParams[1].mapping.FromNormalized(mParams[1].value), 42.5f, 1e-3f) << text;
    }

    const struct
    {
        const char* typed;
        float value;
    } items[] = {{"1", 0.0f}, {"8", 1.0f}, {"0", 0.0f}, {"-3", 0.0f}, {"12", 1.0f}, {"4", 3.0f / 7.0f}};
    for (const auto& item : items) {
        type(*mode, item.typed);
        EXPECT_NEAR(mParams[2].value, item.value, 1e-5f) << item.typed;
    }

    // Escape leaves the value; the field takes six characters of "-0.123456789".
    mode->ShowTextEditor(true);
    juce::TextEditor& field = *mode->GetTextEditor();
    field.setText("");
    field.insertTextAtCaret("12a3456789");
    EXPECT_EQ(field.getText(), "123456");
    mode->textEditorEscapeKeyPressed(field);
    EXPECT_FALSE(field.isVisible());
    EXPECT_NEAR(mParams[2].value, 3.0f / 7.0f, 1e-5f);
    EXPECT_EQ(field.findColour(juce::TextEditor::textColourId), juce::Colour(0xFFFF0000u));
}

TEST_F(SliderFamilyTest, DoubleClickOpensTheFieldOnlyForTypeValueOrAParameterThatDoesNotReset)
{
    mParams[1] = MakeParam("A", 0.5f);
    mParams[2] = MakeParam("B", 0.5f);
    mParams[2].resetable = false;
    ASSERT_TRUE(Build(R"(<knob title="a" x="0" y="0" w="80" h="24" param="1" style="kDraggableText"/>
                         <knob title="b" x="0" y="30" w="80" h="24" param="2" style="kDraggableText"/>)"));
    Slider* a = Get<Slider>("a");
    Slider* b = Get<Slider>("b");
    a->mouseDoubleClick(At(*a, 10, 10, 10, 10));
    EXPECT_FALSE(a->GetTextEditor()->isVisible()) << "a resetable parameter resets instead";
    EXPECT_FLOAT_EQ(mParams[1].value, 0.0f);
    b->mouseDoubleClick(At(*b, 10, 10, 10, 10));
    EXPECT_TRUE(b->GetTextEditor()->isVisible());
    b->ShowTextEditor(false);
    EXPECT_FALSE(b->GetTextEditor()->isVisible());
}
