/*
 * Checks how MIDI controllers reach parameters through a hosted plug-in controller: the mapping
 * given to the host, learning, scaling and takeover, and the configuration files kept between
 * instances. A controller move arrives as a value for a helper parameter, one per channel and
 * controller number, and is passed on to the parameter assigned to it. Learning needs a fixed
 * order: switch learn mode on, select a parameter, then move a controller. Results are read from
 * parameter values, from the records sent to a fake processor and from the log. Moves made on
 * another thread take effect once the message thread runs.
 */
#include <gtest/gtest.h>

#include <thread>

#include "ControllerTestSupport.h"
#include "jucevelmoralib/src/Midi/MidiAssignmentConfig.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstmidilearn.h"

namespace {

using namespace Steinberg;
using namespace ControllerTest;
using Velmora::JuceVelmoraLib::MidiAssignment;
using Velmora::WrapperLib::ParamValue;

// Each channel has 130 consecutive helper ids: controllers 0 to 127, then 128 for aftertouch and
// 129 for pitch bend. Channels count from 0, so Helper(2, 7) is kFirstHelper + 267. The channel
// comes first here, while the controller's own query functions take the controller number first.
constexpr std::int32_t Helper(std::int32_t channel, std::int32_t controller)
{
    return kFirstHelper + channel * 130 + controller;
}

class ControllerMidi : public ParamsTest::FreshSingletons
{
protected:
    void SetUp() override { ASSERT_EQ(mHosted.Initialize(), kResultOk) << mLog.Text(); }

    /** Switches MIDI learn on and selects a parameter for it, as the editor does. */
    void SelectForLearning(std::int32_t id)
    {
        // The mode has to be on before the selection: a selection made while it is off is ignored,
        // and switching it starts with nothing selected.
        mHosted.controller->SetParamFromX(2, kMidiAssign, ParamValue(1.0f));
        mHosted.controller->SetLastSelectedParameterId(id, false, nullptr);
    }

    /** The assignment records the processor received. */
    std::vector<MidiAssignment> Broadcasts() const
    {
        std::vector<MidiAssignment> records;
        // Returns what has arrived since the peer's values were last cleared, in order of arrival,
        // so a test clears them just before the step it wants to observe.
        for (const FakeProcessorPeer::Value& value : mHosted.peer->ValuesOf(kAssignmentChanged))
        {
            MidiAssignment record;
            // Copied byte by byte because the buffer holds raw bytes with no promise of alignment
            // for the record. Each value must be at least as long as the record.
            std::memcpy(&record, value.bytes.data(), sizeof(record));
            records.push_back(record);
        }
        return records;
    }

    // The controller is declared last and thus destroyed first, while its folder and the log
    // capture are still there.
    ProductFolder mProduct;
    ParamsTest::LogCapture mLog;
    HostedController mHosted;
};

TEST_F(ControllerMidi, HostControllersMapToTheHelpersOrToDedicatedParameters)
{
    Velmora::WrapperLib::BaseController& controller = *mHosted.controller;
    struct Case
    {
        int32 bus;
        int16 channel;
        Vst::CtrlNumber number;
        tresult result;
        std::int32_t id;
    };
    // The cases sit on the limits: 15 is the last channel and 16 is refused, 129 is the last
    // number and 130 is refused. Pitch bend on bus 0, channel 0 has a parameter of its own, while
    // on bus 1 it falls back to the helper.
    const Case cases[] = {
        {0, 0, Vst::kPitchBend, kResultOk, kPitchBend},
        {1, 0, Vst::kPitchBend, kResultOk, Helper(0, 129)},
        {0, 2, 7, kResultOk, Helper(2, 7)},
        {0, 15, 128, kResultOk, Helper(15, 128)},
        {0, 0, 130, kResultFalse, -1},
        {0, 16, 7, kResultFalse, -1},
        {0, -1, 7, kResultFalse, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bus << "/" << c.channel << "/" << c.number);
        // A marker value that shows whether the call wrote to the id: a refused request must leave
        // it as it was.
        Vst::ParamID id = 0xDEAD;
        EXPECT_EQ(controller.getMidiControllerAssignment(c.bus, c.channel, c.number, id), c.result);
        EXPECT_EQ(id, c.result == kResultOk ? static_cast<Vst::ParamID>(c.id) : 0xDEADu);
    }
}

TEST_F(ControllerMidi, TheMidiChannelParameterFiltersTheMapping)
{
    Velmora::WrapperLib::BaseController& controller = *mHosted.controller;
    // The list has 17 items, and item 3 standing for channel 2 leaves item 0 outside the 16
    // channels. 3/17 + 0.01 is about 0.186, safely inside item 3. The log message gives the
    // received channel from 0 but the active one as its item number, hence 5 beside 3.
    controller.SetParamFromX(2, kMidiChannel, ParamValue(3.0f / 17.0f + 0.01f)); // item 3: channel 2
    Vst::ParamID id = 0;
    EXPECT_EQ(controller.getMidiControllerAssignment(0, 5, 7, id), kResultFalse);
    EXPECT_TRUE(mLog.Contains("MidiChannel not enabled : received = 5 midichannel activated : 3"));
    EXPECT_EQ(controller.getMidiControllerAssignment(0, 2, 7, id), kResultOk);
    EXPECT_EQ(id, static_cast<Vst::ParamID>(Helper(2, 7)));
}

TEST_F(ControllerMidi, HostValuesOutsideTheRangeAreRefused)
{
    Velmora::WrapperLib::BaseController& controller = *mHosted.controller;
    // Exactly -1 is accepted but not stored: the volume is still at 0.5 after these three calls.
    // Other values outside 0..1 are refused, on either side.
    EXPECT_EQ(controller.setParamNormalized(kVolume, -1.0), kResultOk);
    EXPECT_EQ(controller.setParamNormalized(kVolume, 1.5), kResultFalse);
    EXPECT_EQ(controller.setParamNormalized(kVolume, -0.5), kResultFalse);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kVolume), 0.5f);
    // Controllers 0 and 32 are the two halves of a bank select. They are accepted like an
    // unassigned controller, so the host sees no error although no parameter moves.
    EXPECT_EQ(controller.setParamNormalized(Helper(0, 0), 0.5), kResultOk) << "bank select";
    EXPECT_EQ(controller.setParamNormalized(Helper(4, 32), 0.5), kResultOk) << "second bank-select byte";
    ParamsTest::ConfigureLog("midi info\n");
    EXPECT_EQ(controller.setParamNormalized(Helper(0, 10), 0.5), kResultOk) << "an unassigned controller";
    EXPECT_TRUE(mLog.Contains(" Param midi " + std::to_string(Helper(0, 10)) + " not assigned")) << mLog.Text();
}

// Follows one controller through its life: learned by the volume, moved again without effect on
// the assignment, taken over by the cutoff. Each stage clears the peer's values first so that the
// records can be counted exactly.
TEST_F(ControllerMidi, LearningAssignsTheMovedControllerAndTellsProcessorAndHost)
{
    Velmora::WrapperLib::BaseController& controller = *mHosted.controller;
    SelectForLearning(kVolume);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kSelected), static_cast<float>(kVolume));
    mHosted.peer->mValues.clear();

    // One call does two things in order: it assigns controller 7 on channel 2 to the selected
    // volume, then handles the same value as an ordinary move, which is why the volume ends at
    // 0.25.
    EXPECT_EQ(controller.setParamNormalized(Helper(2, 7), 0.25), kResultOk);
    EXPECT_EQ(controller.GetParamIdAssignedToController(7, 2), kVolume);
    const std::vector<MidiAssignment> records = Broadcasts();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].mParamId, kVolume);
    EXPECT_EQ(records[0].mController, 7);
    EXPECT_EQ(records[0].mChannel, 2);
    EXPECT_EQ(records[0].mRelative, 0);
    ASSERT_FALSE(mHosted.handler->mRestarts.empty());
    // This restart flag asks a VST3 host to query the controller assignments again. Without it the
    // host could go on using the mapping it read earlier.
    EXPECT_EQ(mHosted.handler->mRestarts.back(), Vst::kMidiCCAssignmentChanged);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kVolume), 0.25f) << "the same move then drives the parameter";

    // The same controller again changes nothing; another parameter takes it over.
    mHosted.peer->mValues.clear();
    controller.setParamNormalized(Helper(2, 7), 0.5);
    EXPECT_TRUE(Broadcasts().empty());
    SelectForLearning(kCutoff);
    controller.setParamNormalized(Helper(2, 7), 0.5);
    EXPECT_EQ(controller.GetParamIdAssignedToController(7, 2), kCutoff);
    // A takeover sends two records, and their order counts: the volume is released with controller
    // -1 before the cutoff gets controller 7. A processor that applies them in turn never has two
    // parameters on one controller.
    const std::vector<MidiAssignment> takeover = Broadcasts();
    ASSERT_EQ(takeover.size(), 2u);
    EXPECT_EQ(takeover[0].mParamId, kVolume);
    EXPECT_EQ(takeover[0].mController, -1) << "the old owner loses it first";
    EXPECT_EQ(takeover[1].mParamId, kCutoff);

    // A host change of an assigned parameter resets its helper on the controller side.
    ParamsTest::ConfigureLog("midi info\n");
    controller.setParamNormalized(kCutoff, 0.75);
    EXPECT_TRUE(mLog.Contains("] Unassigned param id 1 cc 7 chan 2")) << mLog.Text();
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kCutoff), 0.75f);
}

// Hosts that hand a controller to the processor only tell the controller of live input through
// IMidiLearn, on their audio thread: a controller moved after the selection is learned on the
// message thread; one moved before it, or bank select, is not.
TEST_F(ControllerMidi, LiveControllerInputIsLearnedOnTheMessageThread)
{
    Velmora::WrapperLib::BaseController& controller = *mHosted.controller;
    // FUnknownPtr obtains the interface through queryInterface, as a host does, so this also
    // checks that the controller offers IMidiLearn that way.
    FUnknownPtr<Vst::IMidiLearn> learn(static_cast<Vst::IEditController*>(&controller));
    ASSERT_TRUE(learn);
    // The arguments are bus, channel and controller number, so this is controller 9 on channel 1.
    // The query functions further down take them the other way round, controller first. The call
    // succeeds although nothing is selected yet.
    EXPECT_EQ(learn->onLiveMIDIControllerInput(0, 1, 9), kResultOk);
    SelectForLearning(kVolume);
    std::thread audio([&] {
        learn->onLiveMIDIControllerInput(0, 3, 0);
        EXPECT_EQ(learn->onLiveMIDIControllerInput(1, 3, 11), kResultFalse) << "another bus";
        EXPECT_EQ(learn->onLiveMIDIControllerInput(0, 16, 11), kResultFalse) << "no such channel";
    });
    // Joined before the message loop starts, so what this thread handed over is already waiting
    // when the loop begins.
    audio.join();
    // The message loop runs once per process: the second move is made from inside it.
    std::int32_t before = 0;
    std::int32_t bank = 0;
    // The first 150 ms let the waiting messages be handled before the two results are read. Then
    // the second move is made, and another 150 ms leave time for it to be learned before the loop
    // stops. The lambda may refer to locals because the loop runs inside this function.
    juce::Timer::callAfterDelay(150, [&] {
        before = controller.GetParamIdAssignedToController(9, 1);
        bank = controller.GetParamIdAssignedToController(0, 3);
        // The message thread waits here for the new thread, so the learn call must hand its work
        // over and return without waiting for the message thread, or both would block.
        std::thread([&] { learn->onLiveMIDIControllerInput(0, 3, 11); }).join();
        juce::Timer::callAfterDelay(150, [] { juce::MessageManager::getInstance()->stopDispatchLoop(); });
    });
    juce::MessageManager::getInstance()->runDispatchLoop();
    EXPECT_EQ(before, -1) << "moved before the selection";
    EXPECT_EQ(bank, -1) << "bank select";
    EXPECT_EQ(controller.GetParamIdAssignedToController(11, 3), kVolume);
    ASSERT_EQ(Broadcasts().size(), 1u);
    EXPECT_EQ(Broadcasts()[0].mController, 11);
}

// Two separate guards are tested: with learn mode off the selection stays at -1 and the move
// assigns nothing, and with it on an internal parameter is still not accepted.
TEST_F(ControllerMidi, NothingIsLearnedWhileLearnModeIsOffOrForInternalParameters)
{
    Velmora::WrapperLib::BaseController& controller = *mHosted.controller;
    controller.SetLastSelectedParameterId(kVolume, false, nullptr);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kSelected), -1.0f) << "learn mode off";
    controller.setParamNormalized(Helper(0, 7), 0.5);
    EXPECT_EQ(controller.GetParamIdAssignedToController(7, 0), -1);

    SelectForLearning(kDepth);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kSelected), -1.0f) << "an internal parameter is never selected";
}

// Nothing is selected for learning until a control is clicked in learn mode, whatever the content
// declares as the selection's start (0 would be the first parameter) and however the controller
// arrives: a helper parameter set by the host (as the VST2 wrapper hands controllers over too),
// or the learn call that live input ends in. Each switch of learn mode starts afresh.
TEST_F(ControllerMidi, AControllerMovedWithNothingClickedIsLearnedByNoParameter)
{
    // The fixture's instance is ended first because this test needs another one, started with
    // changed content.
    ASSERT_EQ(mHosted.Terminate(), kResultOk);
    std::string content = ContentXml();
    const std::string declared = "defaultvalnorm=\"-1\"";
    // Stops the test if the content no longer holds this text. Without the check, replace would be
    // called with npos and throw.
    ASSERT_NE(content.find(declared), std::string::npos);
    content.replace(content.find(declared), declared.size(), "defaultvalnorm=\"0\"");
    mProduct.WriteResource(ProductFolder::ContentFileName(), content);
    HostedController hosted;
    ASSERT_EQ(hosted.Initialize(), kResultOk) << mLog.Text();
    Velmora::WrapperLib::BaseController& controller = *hosted.controller;
    EXPECT_EQ(controller.MIDICCAssignmentParamChanged(), -1);

    enum class Before { kNothing, kClickThenLearnOff };
    enum class Path { kHelper, kLearnCall };
    struct Case
    {
        const char* name;
        Before before;
        Path path;
        std::int32_t controller;
    };
    // Each case has a controller number of its own, so an assignment wrongly made in one case
    // cannot hide or cause a failure in the next.
    const Case cases[] = {
        {"learn on, no click, helper", Before::kNothing, Path::kHelper, 8},
        {"learn on, no click, learn call", Before::kNothing, Path::kLearnCall, 9},
        {"click, learn off and on, helper", Before::kClickThenLearnOff, Path::kHelper, 10},
        {"click, learn off and on, learn call", Before::kClickThenLearnOff, Path::kLearnCall, 11},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.before == Before::kClickThenLearnOff)
        {
            controller.SetParamFromX(2, kMidiAssign, ParamValue(1.0f));
            controller.SetLastSelectedParameterId(kCutoff, false, nullptr);
            // Confirms that the click did select the cutoff. Otherwise the -1 after learn mode is
            // switched off and on again would prove nothing.
            ASSERT_EQ(controller.MIDICCAssignmentParamChanged(), kCutoff);
            controller.SetParamFromX(2, kMidiAssign, ParamValue(0.0f));
        }
        controller.SetParamFromX(2, kMidiAssign, ParamValue(1.0f));
        EXPECT_FLOAT_EQ(hosted.ValueOf(kSelected), -1.0f);
        // Cleared after learn mode is switched on, so the check for assignment records covers the
        // controller move alone.
        hosted.peer->mValues.clear();
        // The helper path returns success even though nothing is learned. Its value of 0.9 differs
        // from both start values, so a move that reached the volume or the cutoff would show.
        if (c.path == Path::kHelper)
            EXPECT_EQ(controller.setParamNormalized(Helper(0, c.controller), 0.9), kResultOk);
        else
            controller.LearnMidiController(c.controller, 0);
        EXPECT_EQ(controller.GetParamIdAssignedToController(c.controller, 0), -1);
        EXPECT_EQ(controller.GetCurrentMidiConfig().GetAssignedParamId(c.controller, 0), -1);
        EXPECT_TRUE(hosted.peer->ValuesOf(kAssignmentChanged).empty());
        EXPECT_FLOAT_EQ(hosted.ValueOf(kVolume), 0.5f) << "the first parameter keeps its value";
        EXPECT_FLOAT_EQ(hosted.ValueOf(kCutoff), 0.25f);
        controller.SetParamFromX(2, kMidiAssign, ParamValue(0.0f));
    }
    EXPECT_EQ(controller.GetMidiConfigNb(), 0) << "no configuration was made";
}

// Id -1 is no parameter: a host setting it moves no helper's value.
TEST_F(ControllerMidi, AHostValueForIdMinusOneResetsNoHelper)
{
    Velmora::WrapperLib::BaseController& controller = *mHosted.controller;
    // Gives the first helper a value that a reset would change. Controllers without a parameter
    // also report -1, so a search for the one assigned to id -1 could otherwise settle on this
    // helper.
    controller.SetParamFromX(2, Helper(0, 0), ParamValue(0.5f));
    ParamsTest::ConfigureLog("midi info\n");
    // As a signed number this id is -1. The host's ids are unsigned, so it arrives as the largest
    // 32-bit value.
    EXPECT_EQ(controller.setParamNormalized(0xFFFFFFFFu, 0.5), kResultFalse);
    EXPECT_FALSE(mLog.Contains("Unassigned param id -1")) << mLog.Text();
    EXPECT_FLOAT_EQ(mHosted.ValueOf(Helper(0, 0)), 0.5f);
}

TEST_F(ControllerMidi, AssignedControllersScaleOrStepTheParameter)
{
    Velmora::WrapperLib::BaseController& controller = *mHosted.controller;
    SelectForLearning(kVolume);
    controller.setParamNormalized(Helper(0, 20), 0.0);
    // Learn mode is ended before the moves that are measured, so they go through the stored
    // assignment alone.
    controller.SetParamFromX(2, kMidiAssign, ParamValue(0.0f));
    ASSERT_EQ(controller.GetParamIdAssignedToController(20, 0), kVolume);

    controller.setParamNormalized(Helper(0, 20), 0.5);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kVolume), 0.5f);

    // In relative mode the value is a distance from the centre, 64/127. A value of 1.0 therefore
    // adds 63/127, about 0.496, and 0.9 + 0.496 is limited to 1. Absolute handling would fail the
    // second check, as it would put the volume near 0.504.
    controller.SetMIDICCRelative(true, 20, 0);
    controller.SetParamFromX(2, kVolume, ParamValue(0.9f));
    controller.setParamNormalized(Helper(0, 20), 1.0);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kVolume), 1.0f) << "0.9 + (1 - 64/127) is limited to the maximum";
    controller.setParamNormalized(Helper(0, 20), 64.0 / 127.0);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kVolume), 1.0f) << "the centre leaves it where it is";
}

TEST_F(ControllerMidi, TheLearnedConfigurationIsSavedOnTerminateAndReadByTheNextInstance)
{
    Velmora::WrapperLib::BaseController& controller = *mHosted.controller;
    SelectForLearning(kCutoff);
    controller.setParamNormalized(Helper(1, 74), 0.5);
    ASSERT_EQ(controller.GetParamIdAssignedToController(74, 1), kCutoff);
    // Terminate writes the learned configuration to the Tmp folder, so the file is looked for
    // after this call and the next instance is created later still.
    ASSERT_EQ(mHosted.Terminate(), kResultOk);
    EXPECT_TRUE(boost::filesystem::exists(mProduct.Tmp() + "/plugin.prefmidi.xml"));
    // The first learned controller made a configuration with a name the menu shows.
    const std::string saved = ReadTextFile(mProduct.Tmp() + "/plugin.prefmidi.xml");
    EXPECT_NE(saved.find("<defaultmidiconfig name=\"Default\"/>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<midiconfig name=\"Default\">"), std::string::npos) << saved;

    HostedController next;
    ASSERT_EQ(next.Initialize(), kResultOk);
    EXPECT_EQ(next.controller->GetParamIdAssignedToController(74, 1), kCutoff);
    next.controller->setParamNormalized(Helper(1, 74), 0.125);
    EXPECT_FLOAT_EQ(next.ValueOf(kCutoff), 0.125f);
}

TEST_F(ControllerMidi, ACorruptMidiConfigurationIsReportedAndTheControllerStartsWithout)
{
    // Terminated before the broken files are written, because an instance saves its configuration
    // to this path when it ends and could overwrite them.
    ASSERT_EQ(mHosted.Terminate(), kResultOk);
    WriteTextFile(mProduct.Tmp() + "/plugin.prefmidi.xml", "<rootnode><midiconfig name=\"x\"><assignment");
    // The resources folder is a second place a configuration can come from. An empty file there
    // means the next instance finds nothing usable in either.
    WriteTextFile(mProduct.Resources() + "/plugin.prefmidi.xml", "");
    // Drops what the first instance logged, so the file name found below comes from the second
    // start.
    mLog.Clear();
    HostedController next;
    EXPECT_EQ(next.Initialize(), kResultOk) << mLog.Text();
    EXPECT_EQ(next.controller->GetParamIdAssignedToController(74, 1), -1);
    EXPECT_TRUE(mLog.Contains("plugin.prefmidi.xml")) << mLog.Text();
}

/** A hardware controller "Pad" with factory assignments, and the user's own configuration "Mine"
    (controller 20 on channel 1 drives Cutoff). */
class ControllerHardwareChoice : public ParamsTest::FreshSingletons
{
protected:
    void SetUp() override
    {
        mProduct.WriteResource("controllers/controllers.prefmidi.xml",
                               "<rootnode><defaultcontroller name=\"No Controller\"/>"
                               "<controller name=\"Pad\" midiname=\"Pad MIDI 1\"/>"
                               "<defaultmidiconfig name=\"No Controller\"/><midiconfig name=\"No Controller\"/>"
                               "<midiconfig name=\"Pad\"><assignment controller=\"21\" channel=\"0\" param=\"Volume\"/>"
                               "</midiconfig></rootnode>");
        // This is the user's file in the Tmp folder, separate from the factory file in the
        // resources folder. It names its parameter by id, 1 for the cutoff, where the factory file
        // uses the name.
        WriteTextFile(mProduct.Tmp() + "/plugin.prefmidi.xml",
                      "<rootnode><defaultmidiconfig name=\"Mine\"/><midiconfig name=\"Mine\">"
                      "<assignment controller=\"20\" channel=\"0\" paramid=\"1\"/></midiconfig></rootnode>");
        ASSERT_EQ(mHosted.Initialize(), kResultOk) << mLog.Text();
    }

    // The content needs the hardware controller option from the start, so the options are built by
    // a lambda inside the member's initializer. That runs before SetUp writes files into the
    // folder.
    ProductFolder mProduct{[] {
        ContentOptions options;
        options.hardwareController = true;
        return options;
    }()};
    ParamsTest::LogCapture mLog;
    HostedController mHosted;
};

TEST_F(ControllerHardwareChoice, TheChosenControllerAddsItsAssignmentsAndTheUsersStayForTheNextStart)
{
    Velmora::WrapperLib::BaseController& controller = *mHosted.controller;
    ASSERT_EQ(controller.GetParamIdAssignedToController(20, 0), kCutoff) << mLog.Text();
    // Two configurations are now active side by side, the controller's "Pad" and the user's
    // "Mine". Choosing a controller must not replace the user's, which is why both controllers, 21
    // and 20, are tried below.
    controller.SetParamFromX(2, kHardwareController, ParamValue(1.0f)); // "Pad"
    EXPECT_EQ(controller.GetCurrentControllerMidiConfigName(), "Pad");
    EXPECT_EQ(controller.GetCurrentMidiConfigName(), "Mine");
    controller.setParamNormalized(Helper(0, 21), 0.25);
    // The tolerance allows for a value rounded to one of the 127 MIDI steps, which is at most
    // about 0.0039 away from the original.
    EXPECT_NEAR(mHosted.ValueOf(kVolume), 0.25f, 0.005f) << "the controller's factory assignment";
    controller.setParamNormalized(Helper(0, 20), 0.75);
    EXPECT_NEAR(mHosted.ValueOf(kCutoff), 0.75f, 0.005f) << "the user's own assignment";

    // "No Controller", as a session's start sets it: the user's configuration stays current and
    // is the default the next instance starts with.
    controller.SetParamFromX(2, kHardwareController, ParamValue(0.0f));
    EXPECT_EQ(controller.GetCurrentMidiConfigName(), "Mine");
    ASSERT_EQ(mHosted.Terminate(), kResultOk);
    HostedController next;
    ASSERT_EQ(next.Initialize(), kResultOk);
    EXPECT_EQ(next.controller->GetParamIdAssignedToController(20, 0), kCutoff);
}

/** A MIDI configuration in the resources folder: a scaled controller and one with "hook" takeover. */
class ControllerMidiConfigured : public ParamsTest::FreshSingletons
{
protected:
    void SetUp() override
    {
        // Found in the resources folder, as this test writes no file to the Tmp folder. The first
        // assignment limits the cutoff to 0.2..0.6, and the second makes the volume wait until the
        // controller has reached its value.
        mProduct.WriteResource("plugin.prefmidi.xml",
                               "<rootnode><defaultmidiconfig name=\"Main\"/><midiconfig name=\"Main\">"
                               "<assignment controller=\"7\" channel=\"2\" paramid=\"1\" min=\"0.2\" max=\"0.6\"/>"
                               "<assignment controller=\"8\" channel=\"0\" paramid=\"0\" takeover=\"hook\"/>"
                               "</midiconfig></rootnode>");
        ASSERT_EQ(mHosted.Initialize(), kResultOk) << mLog.Text();
    }

    ProductFolder mProduct;
    ParamsTest::LogCapture mLog;
    HostedController mHosted;
};

/** Records the values and change types a parameter's listeners are told. */
struct ChangeRecorder : Velmora::WrapperLib::IParamListener
{
    void OnParamChanged(std::uint32_t, const ParamValue& value, std::int32_t changeType) override
    {
        // Keeps the calls in order, since the tests check that a preview (type 6) comes before the
        // stored change (type 5).
        changes.emplace_back(value.GetFloat(), changeType);
    }
    std::vector<std::pair<float, std::int32_t>> changes;
};

TEST_F(ControllerMidiConfigured, AControllerCoversItsRangeOfTheParameter)
{
    ASSERT_EQ(mHosted.controller->GetParamIdAssignedToController(7, 2), kCutoff) << mLog.Text();
    mHosted.controller->setParamNormalized(Helper(2, 7), 0.5);
    EXPECT_NEAR(mHosted.ValueOf(kCutoff), 0.4f, 0.005f) << "0.2 + (0.6 - 0.2) x 0.5, on the MIDI scale";
}

TEST_F(ControllerMidiConfigured, HookTakeoverPreviewsUntilTheControllerReachesTheValue)
{
    ChangeRecorder recorder;
    mHosted.controller->AddParamListener(kVolume, &recorder, nullptr);
    // The volume is at 0.5 and the controller reports 0.1, so it has not met the value yet.
    // Listeners get a preview to display, but the parameter keeps its value.
    mHosted.controller->setParamNormalized(Helper(0, 8), 0.1);
    ASSERT_FALSE(recorder.changes.empty());
    EXPECT_EQ(recorder.changes.back().second, 6) << "a preview first";
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kVolume), 0.5f) << "not taken over below the parameter's value";
    recorder.changes.clear();
    // Going from 0.1 to 0.6 passes 0.5, so this one move gives a preview and then the stored
    // change. The list was cleared before it to allow an exact count.
    mHosted.controller->setParamNormalized(Helper(0, 8), 0.6);
    ASSERT_EQ(recorder.changes.size(), 2u);
    EXPECT_EQ(recorder.changes[0].second, 6);
    EXPECT_EQ(recorder.changes[1].second, 5) << "crossing the value takes it over";
    EXPECT_NEAR(mHosted.ValueOf(kVolume), 0.6f, 1e-6f);
    // The recorder is a local registered by pointer, so it is removed before it goes out of scope.
    mHosted.controller->RemoveParamListener(kVolume, &recorder);
}

// A host's audio thread moves a "hook" controller twice before the message thread runs: across
// the parameter's value (a preview and the value taken over), then a little further. The stored
// value of the first move is not lost to the second move's preview: the knob takes it.
TEST_F(ControllerMidiConfigured, TwoMovesInOneTurnKeepTheValueTakenOver)
{
    // Places the controller below the volume's value, so the next move has something to cross. The
    // recorder is added afterwards and does not see this preview.
    mHosted.controller->setParamNormalized(Helper(0, 8), 0.1); // below the value: a preview only
    ASSERT_FLOAT_EQ(mHosted.ValueOf(kVolume), 0.5f);
    ChangeRecorder recorder;
    mHosted.controller->AddParamListener(kVolume, &recorder, nullptr);
    std::thread audio([&] {
        mHosted.controller->setParamNormalized(Helper(0, 8), 0.6);
        // The first move is only posted, so the volume is still 0.5 here. Going from 0.6 to 0.65
        // crosses nothing, and this move adds a preview but no second stored value.
        mHosted.controller->setParamNormalized(Helper(0, 8), 0.65);
    });
    audio.join();
    EXPECT_TRUE(recorder.changes.empty()) << "posted, not applied on the host's thread";
    DeliverPostedMessages();
    std::vector<std::pair<float, std::int32_t>> stored;
    // Starts outside the range, so the check for 0.65 fails if no preview arrives at all. The loop
    // overwrites it with each preview and keeps the latest, while stored changes are collected one
    // by one.
    float shown = -1.0f;
    for (const auto& change : recorder.changes)
        if (change.second == 6)
            shown = change.first;
        else
            stored.push_back(change);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_NEAR(stored[0].first, 0.6f, 1e-6f);
    EXPECT_EQ(stored[0].second, 5) << "as a controller's move";
    EXPECT_NEAR(shown, 0.65f, 1e-6f) << "the controller's latest position shown";
    EXPECT_NEAR(mHosted.ValueOf(kVolume), 0.6f, 1e-6f) << "the knob took the first move's value";
    mHosted.controller->RemoveParamListener(kVolume, &recorder);
}

} // namespace
