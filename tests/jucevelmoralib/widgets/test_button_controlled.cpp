// The parameter-bound button: the parameter decides its state, a click writes one edit gesture,
// invert and the on and off values, discrete parameters, the fade-out, and its errors.
#include "jucevelmoralib/widgets/FakeParameterController.h"
#include "jucevelmoralib/uibuilder/TestMidiManager.h"
#include "jucevelmoralib/src/Midi/MidiAssignable.h"
#include "jucevelmoralib/src/widgets/ButtonControlled.h"
#include "jucevelmoralib/src/widgets/Tooltip.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace {

using namespace Velmora::JuceVelmoraLib;
using Calls = std::vector<std::string>;

// Parameter 1 has no item texts and acts as continuous; parameter 2 has four and acts as discrete.
// The tests read what a button wrote from the fake controller's call log, so changes made by the
// test itself have to stay out of that log.
class ButtonControlledTest : public WidgetTest
{
protected:
    ButtonControlledTest()
    {
        mParams.params[1] = FakeParam{"mute", 0.0f, 0.0f, {}, {}, 7, {}};
        mParams.params[2] = FakeParam{"mode", 0.0f, 0.0f, {"a", "b", "c", "d"}, {}, 8, {}};
    }
    // Drains the call log after building, so that a test's first TakeCalls() holds only what the
    // test caused. A failed build is recorded but does not stop the test, and the pointer is
    // returned unchecked.
    ButtonControlled* BuildBound(const std::string& attributes, const std::string& title = "b")
    {
        EXPECT_TRUE(Build("<buttoncontrolled title=\"" + title + "\" x=\"0\" y=\"0\" w=\"40\" h=\"20\" " + attributes + "/>"))
            << BuildError();
        ButtonControlled* button = Get<ButtonControlled>(title);
        mParams.TakeCalls();
        return button;
    }
    /** A press on a button that acts at mouse-down, and its release. */
    static void Click(ButtonControlled& button)
    {
        button.mouseDown(MouseEventOn(button, 5, 5));
        button.mouseUp(MouseEventOn(button, 5, 5));
    }
    // Stands for a change from outside: the value is stored directly in the fake, past its call
    // log, and the button is then told to reread it. A "set" logged after this can only be the
    // button writing back.
    void SetParam(std::uint32_t id, float value, ButtonControlled& button)
    {
        mParams.params[id].value = value;
        button.UpdateViewFromModel(id);
    }
};

TEST_F(ButtonControlledTest, AClickWritesOneEditGesture)
{
    ButtonControlled* b = BuildBound(R"(param="mute" istrigonmousedown="1")");
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->GetToggleState());
    Click(*b);
    EXPECT_TRUE(b->GetToggleState());
    // The press is reported before the gesture opens, and the single write sits between begin and
    // end.
    EXPECT_EQ(mParams.TakeCalls(), (Calls{"press 1", "begin 1", "set 1 1.00", "end 1"}));
    Click(*b);
    EXPECT_FALSE(b->GetToggleState());
    EXPECT_EQ(mParams.TakeCalls(), (Calls{"press 1", "begin 1", "set 1 0.00", "end 1"}));
}

TEST_F(ButtonControlledTest, TheSwitchingSlotsWriteTheParameterToo)
{
    ButtonControlled* b = BuildBound(R"(param="mute")");
    SignalRecorder recorder;
    recorder.Listen(b, "ParameterValueChangedWithParamId");
    CallSlot<void()>(*b, ButtonNames::kSwitchOn);
    EXPECT_EQ(mParams.TakeCalls(), (Calls{"begin 1", "set 1 1.00", "end 1"}));
    EXPECT_EQ(recorder.Take(), (Calls{"ParameterValueChangedWithParamId 1 1.00"}));
    CallSlot<void()>(*b, ButtonNames::kSwitchOn);
    EXPECT_TRUE(mParams.TakeCalls().empty()) << "the parameter already holds the value: no gesture";
}

TEST_F(ButtonControlledTest, TheParameterDecidesTheStateWithoutWritingBack)
{
    ButtonControlled* b = BuildBound(R"(param="mute" state-on-value="0.5")");
    SignalRecorder recorder;
    recorder.Listen(b, "ParameterValueChanged");
    // 0.3 lies below the on value of 0.5 and still switches the button on: for a continuous
    // parameter the on value is no threshold.
    SetParam(1, 0.3f, *b);
    EXPECT_TRUE(b->GetToggleState()) << "continuous: every value above 0 is on";
    EXPECT_EQ(recorder.Take(), (Calls{"ParameterValueChanged 0.30"}));
    SetParam(1, 0.0f, *b);
    EXPECT_FALSE(b->GetToggleState());
    EXPECT_TRUE(mParams.TakeCalls().empty());
}

TEST_F(ButtonControlledTest, ADiscreteParameterIsOnOnlyAtTheOnValuesItem)
{
    ButtonControlled* b = BuildBound(R"(param="mode" state-on-value="0.5")");
    // Four items split the range into quarters: 0.5 * 4 = 2 and 0.6 * 4 = 2.4 both fall on item 2,
    // the on value's item, while 0.25 gives 1, 0.75 gives 3 and 1.0 is held at the last item, 3.
    for (const auto& [value, on] : std::vector<std::pair<float, bool>>{{0.5f, true}, {0.75f, false}, {0.25f, false},
                                                                       {0.6f, true}, {1.0f, false}}) {
        SetParam(2, value, *b);
        EXPECT_EQ(b->GetToggleState(), on) << value;
    }
}

TEST_F(ButtonControlledTest, InvertWritesTheOffValueWhenTheButtonGoesOn)
{
    ButtonControlled* b = BuildBound(R"(param="mute" invert="1" istrigonmousedown="1")");
    EXPECT_TRUE(b->GetToggleState()) << "inverted: on while the parameter is off";
    // The button goes off here and yet 1.00 is written: with invert the written value is the
    // opposite of the state shown. The second click goes back to on and writes 0.00.
    Click(*b);
    EXPECT_FALSE(b->GetToggleState());
    EXPECT_EQ(mParams.TakeCalls(), (Calls{"press 1", "begin 1", "set 1 1.00", "end 1"}));
    Click(*b);
    EXPECT_TRUE(b->GetToggleState());
    EXPECT_EQ(mParams.TakeCalls(), (Calls{"press 1", "begin 1", "set 1 0.00", "end 1"}));
}

TEST_F(ButtonControlledTest, APushButtonWritesOnAtThePressAndOffAtTheRelease)
{
    ButtonControlled* b = BuildBound(R"(param="mute" monostable="1")");
    b->mouseDown(MouseEventOn(*b, 5, 5));
    EXPECT_EQ(mParams.TakeCalls(), (Calls{"press 1", "begin 1", "set 1 1.00", "end 1"}));
    // The release is a gesture of its own without a second press report, so no gesture stays open
    // while the button is held down.
    b->mouseUp(MouseEventOn(*b, 5, 5));
    EXPECT_EQ(mParams.TakeCalls(), (Calls{"begin 1", "set 1 0.00", "end 1"})) << "also released outside";
    EXPECT_FALSE(b->GetToggleState());
}

TEST_F(ButtonControlledTest, AnAssignmentModeTakesThePress)
{
    ButtonControlled* b = BuildBound(R"(param="mute" istrigonmousedown="1")");
    // The flag alone does not withhold the write: the right press is logged with its button and
    // the value changes as usual. A learning overlay does withhold it, as the MidiLearnButtonTest
    // case shows.
    mParams.assignmentTakesClicks = true;
    b->mouseDown(MouseEventOn(*b, 5, 5, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(mParams.TakeCalls(), (Calls{"press 1 right", "begin 1", "set 1 1.00", "end 1"}))
        << "the widget reports the press; the MIDI-learn overlay, not the report, decides";
}

TEST_F(ButtonControlledTest, AnAutomaticResetFadesTheButtonOut)
{
    ButtonControlled* b = BuildBound(R"(param="mute" automatic-reset-ms="200")");
    SetParam(1, 1.0f, *b);
    ASSERT_TRUE(b->GetToggleState());
    SetParam(1, 0.0f, *b);
    EXPECT_TRUE(b->GetToggleState()) << "the fade runs first";
    ButtonTimerReset& fade = b->GetFadeTimer();
    int steps = 0;
    // The timer is stepped by hand, so no message loop has to run. The limit of 30 turns a fade
    // that never ends into a wrong count instead of a hang. Reaching 0.45 in 11 steps fits a drop
    // of 0.05 a step, with 0.50 after ten not yet off.
    while (b->GetToggleState() && steps < 30) {
        fade.timerCallback();
        ++steps;
    }
    EXPECT_EQ(steps, 11) << "off at alpha 0.45";
    EXPECT_FLOAT_EQ(b->getAlpha(), 1.0f);
    EXPECT_TRUE(mParams.TakeCalls().empty()) << "the fade writes nothing";
}

TEST_F(ButtonControlledTest, IconVariantAndTooltipRecord)
{
    ASSERT_TRUE(Build(R"(<icon-buttoncontrolled title="i" x="0" y="0" w="40" h="20" param="mute" icon-text="&#xF00D;"/>
                         <buttoncontrolled title="quiet" x="0" y="0" w="40" h="20" param="mute" param-tooltip="0"/>)",
                      R"(<messagemanager x="0" y="0" w="100" h="20"/>)"))
        << BuildError();
    auto* icon = Get<ButtonControlled>("i");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->GetIcon().isIcon);
    ParamTooltipManager* tooltips = mBuilder->GetRootAttribute().mParamTooltipManager;
    ASSERT_NE(tooltips, nullptr);
    EXPECT_TRUE(tooltips->IsRecorded(icon));
    EXPECT_FALSE(tooltips->IsRecorded(Get("quiet")));
}


class MidiLearnButtonTest : public ButtonControlledTest
{
protected:
    MidiLearnButtonTest()
    {
        mParams.midiAssignable = true;
        // Replaces the builder with one that is given the MIDI manager. mMidi is a member, so it
        // is already constructed when this body runs.
        mBuilder = std::make_unique<FakeBuilder>(mRoot.get(), mParams, &mMidi);
    }
    // mMidi belongs to this class and is destroyed before the base class's members. The builder,
    // which was given its address, and the widgets built with it therefore go first, while it
    // still exists.
    ~MidiLearnButtonTest() override
    {
        mBuilder.reset();
        mRoot.reset();
    }
    TestMidiManager mMidi;
};

TEST_F(MidiLearnButtonTest, APressWhileLearningChangesNothingAndTheButtonShowsTheHighlight)
{
    ButtonControlled* b = BuildBound(R"(param="mute" istrigonmousedown="1" bg-color="FF000000")");
    MidiAssignable* overlay = b->FindBindingMidiAssignable(0);
    ASSERT_NE(overlay, nullptr);
    // Taken before learning starts, as the reference for the highlight. The pixel compared below,
    // (20, 10), is the centre of the 40 x 20 button.
    const juce::Image before = Paint(*b);
    overlay->SetMidiLearnMode(true);
    ASSERT_TRUE(overlay->HasHighlight());
    Click(*b);
    EXPECT_FALSE(b->GetToggleState());
    EXPECT_EQ(mParams.TakeCalls(), (Calls{"press 1"})) << "the press belongs to MIDI learn";
    EXPECT_NE(Paint(*b).getPixelAt(20, 10), before.getPixelAt(20, 10)) << "the learn highlight over the button";
    overlay->SetMidiLearnMode(false);
    Click(*b);
    EXPECT_TRUE(b->GetToggleState());
}

TEST_F(ButtonControlledTest, DescriptionErrors)
{
    // "soon" has no digits to convert, while 99999999999 has them but exceeds a 32-bit int. The
    // messages differ from row to row, so an entry left in the log by an earlier row cannot
    // satisfy a later one.
    const struct
    {
        const char* attributes;
        const char* message;
    } cases[] = {
        {"", "No parameter passed to component: b"},
        {R"(param="mute" automatic-reset-ms="soon")", "invalid stoi argument"},
        {R"(param="mute" automatic-reset-ms="99999999999")", "stoi argument out of range"},
        {R"(param="mute" img-path="bitmap/widgets/Nothing")", "Can't find image for buttoncontrolled b"},
        {R"(param="mute" invert="2")", "Invalid argument for attribute invert in node buttoncontrolled: required 0 or 1"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Build(std::string("<buttoncontrolled title=\"b\" w=\"4\" h=\"4\" ") + c.attributes + "/>"));
        EXPECT_TRUE(mLog.Contains(c.message)) << c.attributes << "\n" << BuildError();
    }
}

} // namespace
