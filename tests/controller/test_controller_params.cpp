/*
 * Drives a hosted controller through the VST3 calls a host makes and through its own parameter
 * entry points, and checks what comes back. Each fixture puts its content files in place and then
 * initialises the controller in SetUp, so a test body starts with the parameters already built. A
 * change enters through SetParamFromX with a change type, which decides whether it reaches the
 * host handler or the processor peer; both keep records that the tests read. Listeners are locals
 * of a test, so they are removed before the test ends.
 */
#include <gtest/gtest.h>

#include "ControllerTestSupport.h"
#include "basictools/CException.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "wrapperlib/src/GUI/JucedBaseView.h"

namespace {

using namespace Steinberg;
using namespace ControllerTest;
using Velmora::WrapperLib::IParamListener;
using Velmora::WrapperLib::ParamValue;

/** Records every change it is told of. */
struct RecordingListener : IParamListener
{
    struct Change
    {
        std::uint32_t id;
        float value;
        std::int32_t changeType;
    };
    void OnParamChanged(std::uint32_t id, const ParamValue& value, std::int32_t changeType) override
    {
        // A value that is not a float is still recorded, with 0.0 in its place, so the number of
        // changes is exact while the value is meaningful for float parameters only.
        changes.push_back({id, value.GetType() == ParamValue::kType_Float ? value.GetFloat() : 0.0f, changeType});
    }
    std::vector<Change> changes;
};

// Narrows character by character up to the terminating zero, so the text must be terminated and
// hold only ASCII for the comparison to mean anything.
std::string Ascii(const Vst::TChar* text)
{
    std::string out;
    for (; *text != 0; ++text)
        out += static_cast<char>(*text);
    return out;
}

// Members are destroyed in reverse order, so the controller goes first while the log capture and
// the product folder still exist. Keep mHosted last.
class ControllerParams : public ParamsTest::FreshSingletons
{
protected:
    void SetUp() override { ASSERT_EQ(mHosted.Initialize(), kResultOk) << mLog.Text(); }

    ProductFolder mProduct;
    ParamsTest::LogCapture mLog;
    HostedController mHosted;
};

TEST_F(ControllerParams, ListsEveryHostVisibleParameterWithNameUnitAndSteps)
{
    Velmora::WrapperLib::BaseController& controller = *mHosted.controller;
    // The helpers come in blocks of 130: 16 * 130 = 2080, which makes 2086 parameters in all.
    EXPECT_EQ(controller.getParameterCount(), 5 + 1 + 2080) << "the content's, program change, MIDI CC helpers";
    struct Case
    {
        std::int32_t id;
        const char* title;
        const char* units;
        int32 steps;
        double defaultValue;
    };
    // A step count is one less than the number of values: 2 for three waves, 127 for 128 programs,
    // 0 for a continuous parameter. The helper case lies 2 * 130 + 7 = 267 past the first helper:
    // the third block, entry 7, and the title counts blocks from one. Its default of -1.0 lies
    // outside the normalized range.
    const Case cases[] = {
        {kVolume, "Volume", "dB", 0, 0.5},
        {kCutoff, "Filter Cutoff", "Hz", 0, 0.25},
        {kWave, "Wave", "", 2, 0.0},
        {kProgramChange, "VST_ProgramChange", "", 127, 0.0},
        {kFirstHelper + 2 * 130 + 7, "MIDI CC helper 7 [3]", "", 0, -1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        Vst::ParameterInfo info{};
        ASSERT_EQ(controller.getParameterInfo(c.id, info), kResultOk);
        EXPECT_EQ(static_cast<std::int32_t>(info.id), c.id);
        EXPECT_EQ(Ascii(info.title), c.title);
        EXPECT_EQ(Ascii(info.units), c.units);
        EXPECT_EQ(info.stepCount, c.steps);
        EXPECT_DOUBLE_EQ(info.defaultNormalizedValue, c.defaultValue);
    }
}

TEST_F(ControllerParams, ValueTextsRoundTripThroughTheHostCalls)
{
    Velmora::WrapperLib::BaseController& controller = *mHosted.controller;
    struct Case
    {
        std::int32_t id;
        double normalized;
        const char* text;
    };
    // With two steps, 0.5 is the middle wave and 1.0 the last. The volume has no value table in
    // this fixture and shows the normalized number itself with four decimals. The texts carry no
    // unit, although the parameter info lists one.
    const Case cases[] = {
        {kWave, 0.5, "Square"},
        {kWave, 1.0, "Sine"},
        {kCutoff, 0.5, "10010.0000"},
        {kVolume, 0.25, "0.2500"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Vst::String128 text{};
        ASSERT_EQ(controller.getParamStringByValue(c.id, c.normalized, text), kResultOk);
        EXPECT_EQ(Ascii(text), c.text);
        // Starts outside the range 0 to 1, so a call that reports success without writing a result
        // fails the comparison below.
        Vst::ParamValue back = -1.0;
        ASSERT_EQ(controller.getParamValueByString(c.id, text, back), kResultOk);
        EXPECT_NEAR(back, c.normalized, 1e-6);
    }
}

// A text that names no finite number is refused for every host-visible parameter (the MIDI CC
// helpers and the program change included), whatever unit follows the number, and leaves the
// host's value as it was.
TEST_F(ControllerParams, ATextThatIsNoFiniteNumberIsRefused)
{
    Velmora::WrapperLib::BaseController& controller = *mHosted.controller;
    // The list mixes spelled-out words, numbers whose exponent overflows (decimal and
    // hexadecimal), a leading space, mixed case, and units with and without a space before them.
    // "-inf dB" is left out because a level that reaches silence accepts it.
    for (const char* word : {"nan", "NaN", "-nan", "inf", "-inf", "infinity", "1e999", " nan Hz", "inf%", "1e999dB",
                             "-1e999 dB", "nan Hz", "-infHz", "INF %", "Infinity ms", "0x1p99999 Hz", "nan(1)%"})
    {
        SCOPED_TRACE(word);
        // Zero-filled because the loop copies the characters without their terminator; the words
        // must therefore stay shorter than the 128 characters of the array.
        Vst::String128 text{};
        for (std::size_t i = 0; word[i] != 0; ++i)
            text[i] = static_cast<Vst::TChar>(word[i]);
        int accepted = 0;
        // Walks all 2086 positions for each of the 17 words. The position is used only to fetch
        // the info; the text call takes the id found there.
        for (int32 index = 0; index < controller.getParameterCount(); ++index)
        {
            Vst::ParameterInfo info{};
            ASSERT_EQ(controller.getParameterInfo(index, info), kResultOk);
            // Set anew for each parameter. 0.125 has an exact binary form, so the exact comparison
            // below shows whether a refused text touched it.
            Vst::ParamValue value = 0.125;
            if (controller.getParamValueByString(info.id, text, value) == kResultOk)
                ++accepted;
            EXPECT_EQ(value, 0.125);
        }
        EXPECT_EQ(accepted, 0);
    }
}

/** The fixture's content with the value tables of the real instrument's kinds: a level that
    reaches silence (Volume), a speed of 0.01 to 50 (Brightness). */
std::string ContentWithValueTables()
{
    std::string xml = ContentXml();
    // A lambda returning void, because ASSERT_NE leaves its function with a plain return, which a
    // function returning a string cannot contain. A failed search thus ends only the lambda: the
    // test is marked failed and the XML goes on without that attribute.
    const auto add = [&xml](const std::string& after, const std::string& attribute) {
        // Takes the first match only, so the search text must be specific enough to hit the
        // intended parameter first.
        const std::size_t at = xml.find(after);
        ASSERT_NE(at, std::string::npos) << after;
        xml.insert(at + after.size(), " " + attribute);
    };
    // The three points are the values at normalized 0, 0.5 and 1: "-200.0000" reads as 0.0 and
    // "-20.00 dB" as 0.5 in the cases below.
    add("defaultvalnorm=\"0.5\" unit=\"dB\"", "mapping=\"Points(-200;-20;0)\"");
    add("savedinpreffile=\"1\" savedinstate=\"0\" savedinpreset=\"0\"", "mapping=\"Points(0.01;1;50)\"");
    return xml;
}

// A host's text is a value in range or refused: a finite number past either end gives that end,
// however large it is, and a level's own "-inf dB" reads back as the silence it shows. Other
// texts that begin with no finite number stay refused.
class ControllerParamTexts : public ParamsTest::FreshSingletons
{
protected:
    // The changed content replaces the default before Initialize, since the parameters are built
    // from it during initialisation.
    void SetUp() override
    {
        mProduct.WriteResource(ProductFolder::ContentFileName(), ContentWithValueTables());
        ASSERT_EQ(mHosted.Initialize(), kResultOk) << mLog.Text();
    }

    ProductFolder mProduct; // its content made over in SetUp
    ParamsTest::LogCapture mLog;
    HostedController mHosted;
};

TEST_F(ControllerParamTexts, ANumberPastAnEndGivesThatEndAndTheOwnTextsReadBack)
{
    Velmora::WrapperLib::BaseController& controller = *mHosted.controller;
    // Brightness ends at 0.01 and 50, so 1e9 gives 1.0 and -3.4e38 gives 0.0. The silence text is
    // matched strictly: Volume takes "-inf dB" but refuses it without the unit, without the space
    // or with another unit. Cutoff has no silence, so it refuses "-inf" even with its own unit.
    const struct
    {
        std::int32_t id;
        const char* text;
        double value; ///< -1: refused
    } cases[] = {
        {kBrightness, "1e9", 1.0},
        {kBrightness, "2147483647", 1.0},
        {kBrightness, "3.4e38", 1.0},
        {kBrightness, "-2147483647", 0.0},
        {kBrightness, "-3.4e38", 0.0},
        {kBrightness, "50.0000", 1.0},
        {kBrightness, "0.0100", 0.0},
        {kVolume, "1e8", 1.0},
        {kVolume, "3.4e38 dB", 1.0},
        {kVolume, "-1e8", 0.0},
        {kVolume, "-200.0000", 0.0},
        {kVolume, "-20.00 dB", 0.5},
        {kVolume, "-inf dB", 0.0},
        {kVolume, "-inf", -1.0},
        {kVolume, "-infdB", -1.0},
        {kVolume, "-inf Hz", -1.0},
        {kCutoff, "3.4e38", 1.0},
        {kCutoff, "-3.4e38 Hz", 0.0},
        {kCutoff, "-inf Hz", -1.0},
        {kCutoff, "-inf dB", -1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + ": " + c.text);
        Vst::String128 text{};
        for (std::size_t i = 0; c.text[i] != 0; ++i)
            text[i] = static_cast<Vst::TChar>(c.text[i]);
        Vst::ParamValue value = 0.125;
        const tresult result = controller.getParamValueByString(static_cast<Vst::ParamID>(c.id), text, value);
        // A refusal must return kResultFalse and also leave the preset 0.125 alone; checking only
        // one of the two would miss a call that refuses but still writes.
        if (c.value < 0.0) {
            EXPECT_EQ(result, kResultFalse);
            EXPECT_EQ(value, 0.125);
        } else {
            EXPECT_EQ(result, kResultOk);
            EXPECT_NEAR(value, c.value, 1e-6);
        }
    }
}

// On a level that never reaches silence, "-inf dB" names no value it shows.
TEST_F(ControllerParams, ASilenceTextIsRefusedWhereTheLevelCannotReachSilence)
{
    // Volume here lacks the table starting at -200 that ControllerParamTexts adds, so the text
    // accepted there is refused. The zero fill supplies the terminator that std::copy does not
    // write.
    Vst::String128 text{};
    const std::string word = "-inf dB";
    std::copy(word.begin(), word.end(), text);
    Vst::ParamValue value = 0.125;
    EXPECT_EQ(mHosted.controller->getParamValueByString(kVolume, text, value), kResultFalse);
    EXPECT_EQ(value, 0.125);
}

TEST_F(ControllerParams, NormalizedValueComesFromTheParameterObject)
{
    Velmora::WrapperLib::BaseController& controller = *mHosted.controller;
    // Ids the host may not see and ids that do not exist both read as 0.0 without an error,
    // whereas GetParamInterface throws for the second kind.
    EXPECT_DOUBLE_EQ(controller.getParamNormalized(kVolume), 0.5);
    EXPECT_EQ(controller.getParamNormalized(kDepth), 0.0) << "an internal id";
    EXPECT_EQ(controller.getParamNormalized(59999), 0.0) << "an id without an object";
    EXPECT_TRUE(controller.SetParamFromX(2, kVolume, ParamValue(0.75f)));
    // Compared as floats because the value was stored from a float; the double form of another
    // fraction would not match exactly.
    EXPECT_FLOAT_EQ(static_cast<float>(controller.getParamNormalized(kVolume)), 0.75f);
}

TEST_F(ControllerParams, SetParamFromXRefusesAValueThatDoesNotFitTheDescriptor)
{
    Velmora::WrapperLib::BaseController& controller = *mHosted.controller;
    RecordingListener listener;
    controller.AddParamListener(kSequence, &listener, nullptr);
    controller.AddParamListener(kVolume, &listener, nullptr);
    ParamValue tooLong;
    // Nine bytes is one more than the descriptor allows. The first four of them serve again below,
    // as data that fits the sequence but has the wrong type for the volume.
    const std::uint8_t bytes[9] = {};
    tooLong.SetData(bytes, sizeof(bytes));
    ParamValue data;
    data.SetData(bytes, 4);
    EXPECT_FALSE(controller.SetParamFromX(2, kSequence, tooLong)) << "longer than the descriptor's 8 bytes";
    EXPECT_FALSE(controller.SetParamFromX(2, kSequence, ParamValue(0.5f))) << "a float for a data parameter";
    EXPECT_FALSE(controller.SetParamFromX(2, kVolume, data)) << "data for a float parameter";
    // Checked before the accepted write that follows, so it speaks for the three refusals alone.
    EXPECT_TRUE(listener.changes.empty());
    EXPECT_TRUE(controller.SetParamFromX(2, kSequence, data)) << "shorter data fits";
    // The listener lives on this test's stack while the controller lives until the fixture is
    // destroyed, so leaving it registered would leave a dangling pointer.
    controller.RemoveParamListener(kSequence, &listener);
    controller.RemoveParamListener(kVolume, &listener);
}

TEST_F(ControllerParams, PreviewReachesListenersButStoresAndSendsNothing)
{
    Velmora::WrapperLib::BaseController& controller = *mHosted.controller;
    RecordingListener listener;
    controller.AddParamListener(kVolume, &listener, nullptr);
    // For change type 6 a false result does not mean that nobody heard of the value: the listener
    // gets 0.9 while the stored value stays at 0.5.
    EXPECT_FALSE(controller.SetParamFromX(6, kVolume, ParamValue(0.9f)));
    ASSERT_EQ(listener.changes.size(), 1u);
    EXPECT_FLOAT_EQ(listener.changes[0].value, 0.9f);
    EXPECT_EQ(listener.changes[0].changeType, 6);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kVolume), 0.5f);
    EXPECT_TRUE(mHosted.handler->mEdits.empty());
    controller.RemoveParamListener(kVolume, &listener);
}

TEST_F(ControllerParams, ChangesAreRelayedByChangeType)
{
    // Host-visible parameters of slot 0 go to the host as an edit, transmitted internal ones to
    // the processor; host and MIDI-controller changes (types 0 and 5) are relayed to neither.
    Velmora::WrapperLib::BaseController& controller = *mHosted.controller;
    struct Case
    {
        std::int32_t changeType;
        bool relayed;
    };
    // Type 3 is relayed to neither side as well. Type 6 is absent because it stores nothing and
    // returns false, which would break the EXPECT_TRUE checks below.
    const Case cases[] = {{0, false}, {1, true}, {2, true}, {3, false}, {4, true}, {5, false}, {7, true}, {10, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.changeType);
        // Both records are emptied in each round so that the sizes count this round's changes
        // only. The same values are written every time and a relay is still expected, so relaying
        // must not depend on the value having changed.
        mHosted.handler->mEdits.clear();
        mHosted.peer->mValues.clear();
        EXPECT_TRUE(controller.SetParamFromX(c.changeType, kVolume, ParamValue(0.3f)));
        EXPECT_TRUE(controller.SetParamFromX(c.changeType, kDepth, ParamValue(0.6f)));
        EXPECT_EQ(mHosted.handler->mEdits.size(), c.relayed ? 1u : 0u);
        // EXPECT_EQ lets the test run on after a failure, so the emptiness check guards the index.
        // The peer's values need no such check because ASSERT_EQ stops the test first.
        if (c.relayed && !mHosted.handler->mEdits.empty())
        {
            EXPECT_EQ(static_cast<std::int32_t>(mHosted.handler->mEdits[0].id), kVolume);
            EXPECT_FLOAT_EQ(static_cast<float>(mHosted.handler->mEdits[0].value), 0.3f);
        }
        const auto sent = mHosted.peer->ValuesOf(kDepth);
        ASSERT_EQ(sent.size(), c.relayed ? 1u : 0u);
        if (c.relayed)
        {
            EXPECT_FLOAT_EQ(sent[0].AsFloat(), 0.6f);
        }
    }
}

TEST_F(ControllerParams, ListenerTokensStartAtEightAndAdvanceByTwo)
{
    Velmora::WrapperLib::BaseController& controller = *mHosted.controller;
    RecordingListener a, b, c;
    // One counter serves all parameters: the listener on kDepth gets 12, following the two on
    // kVolume. Removal goes by id and pointer, not by token.
    EXPECT_EQ(controller.AddParamListener(kVolume, &a, nullptr), 8u);
    EXPECT_EQ(controller.AddParamListener(kVolume, &b, nullptr), 10u);
    EXPECT_EQ(controller.AddParamListener(kDepth, &c, nullptr), 12u);
    controller.RemoveParamListener(kVolume, &a);
    controller.RemoveParamListener(kVolume, &b);
    controller.RemoveParamListener(kDepth, &c);
}

TEST_F(ControllerParams, AnIdWithoutObjectRaisesParamNull)
{
    EXPECT_THROW(mHosted.controller->GetParamInterface(59999), Velmora::CException);
    // The sum is formed unsigned and then cast, giving the negative id -2147482649; ids with the
    // top bit set must be refused in the same way when no object exists.
    EXPECT_THROW(mHosted.controller->GetParamInterface(static_cast<std::int32_t>(0x80000000u + 999)),
                 Velmora::CException);
}

TEST_F(ControllerParams, UnitsAndTheProgramListOfTheProgramChangeParameter)
{
    Velmora::WrapperLib::BaseController& controller = *mHosted.controller;
    EXPECT_EQ(controller.getUnitCount(), 1);
    Vst::UnitInfo unit{};
    ASSERT_EQ(controller.getUnitInfo(0, unit), kResultOk);
    EXPECT_EQ(unit.id, 0);
    // Minus one is the VST3 value for a unit without a parent. The list id 0 given here is the one
    // passed to getProgramName below.
    EXPECT_EQ(unit.parentUnitId, -1);
    EXPECT_EQ(Ascii(unit.name), "Root");
    EXPECT_EQ(unit.programListId, 0);
    EXPECT_EQ(controller.getProgramListCount(), 1);
    Vst::ProgramListInfo list{};
    ASSERT_EQ(controller.getProgramListInfo(0, list), kResultOk);
    EXPECT_EQ(Ascii(list.name), "ProgramList");
    EXPECT_EQ(list.programCount, 128) << "one program per playlist slot";
    Vst::String128 name{};
    ASSERT_EQ(controller.getProgramName(0, 127, name), kResultOk);
    EXPECT_EQ(Ascii(name), "127") << "numbered where no playlist names it";
    // Starts at a value that is no valid answer, so the 0 expected below must have been written by
    // the call.
    Vst::UnitID byBus = -5;
    EXPECT_EQ(controller.getUnitByBus(Vst::MediaTypes::kEvent, Vst::BusDirections::kInput, 0, 3, byBus), kResultTrue);
    EXPECT_EQ(byBus, 0);
    EXPECT_EQ(controller.setUnitProgramData(0, 0, nullptr), kResultFalse);
    // The argument is the VST3 check-only flag: true asks whether an about box exists without
    // opening it, while false asks for the help to be opened.
    EXPECT_EQ(controller.openAboutBox(true), kResultTrue);
    EXPECT_EQ(controller.openHelp(false), kResultFalse);
    // Without a GUI description the view still comes, marked as not built.
    Steinberg::IPlugView* view = controller.createView("editor");
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(static_cast<Velmora::WrapperLib::JucedBaseView*>(view)->IsGuiBuilt());
    // createView hands the caller a reference. Once it is released the controller must no longer
    // report a view, or it would keep a pointer to a destroyed object.
    view->release();
    EXPECT_EQ(controller.GetPlugView(), nullptr);
}

} // namespace

namespace {

/** Instrument 2 loaded into slot 1 from its own parameter file, named after its display name. */
class ControllerSlots : public ParamsTest::FreshSingletons
{
protected:
    void SetUp() override
    {
        mProduct.WriteResource("Instrument 2.xml", ContentXml());
        ASSERT_EQ(mHosted.Initialize(), kResultOk) << mLog.Text();
    }

    // Added to a slot 0 id to address the same parameter in slot 1: kSlot1 + kVolume is that
    // slot's own volume.
    static constexpr std::int32_t kSlot1 = 60000;

    ProductFolder mProduct;
    ParamsTest::LogCapture mLog;
    HostedController mHosted;
};

TEST_F(ControllerSlots, AnotherInstrumentInASlotGetsItsOwnParametersAndHearsTheControllers)
{
    Velmora::WrapperLib::BaseController& controller = *mHosted.controller;
    controller.SetSlotInstrument(1, 2);
    EXPECT_EQ(controller.GetSlotInstruments().at(1), "Instrument 2");
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kSlot1 + kVolume), 0.5f);
    EXPECT_EQ(controller.getParameterCount(), 5 + 1 + 2080) << "the host sees slot 0 only";

    // The controller parameters of slot 0 are mirrored into the slot; others are not.
    controller.SetParamFromX(0, kPitchBend, ParamValue(0.7f));
    controller.SetParamFromX(0, kVolume, ParamValue(0.9f));
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kSlot1 + kPitchBend), 0.7f);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kSlot1 + kVolume), 0.5f);

    // Loading the same instrument again rebuilds nothing.
    controller.SetParamFromX(2, kSlot1 + kVolume, ParamValue(0.3f));
    controller.SetSlotInstrument(1, 2);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kSlot1 + kVolume), 0.3f);

    // Instrument 0 empties the slot: no parameter file for the empty name.
    controller.SetSlotInstrument(1, 0);
    // The slot's parameter objects are gone, so its ids now behave like ids that never had an
    // object.
    EXPECT_THROW(controller.GetParamInterface(kSlot1 + kVolume), Velmora::CException);
}

} // namespace
