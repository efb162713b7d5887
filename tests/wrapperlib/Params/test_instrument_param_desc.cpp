/*
 * Exercises one instrument's set of parameter descriptors, and the array that holds a set per
 * instrument. Most tests fill a set with a number of VST and internal descriptors, add a few
 * special ones, then look them up by identifier, name, controller number or engine index. Both
 * kinds are numbered from 0 in the order they are added, and internal identifiers also carry the
 * flag bit, so 3 and 0x80000003 are different parameters. Lookups that fail are checked through
 * their return value, their exception or the captured log.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "ParamsTestSupport.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InternalParamIds.h"
#include "wrapperlib/src/Params/MidiControllerParamNames.h"

using namespace Velmora::WrapperLib;
using ParamsTest::Fill;
using ParamsTest::LogCapture;
using ParamsTest::Named;

namespace {
constexpr std::uint32_t kInternal = InternalParamIds::kInternalParamFlag;
}

TEST(InstrumentParamDesc, MainInstrumentHelperBlock)
{
    InstrumentParamDesc set;
    Fill(set, 300, 0);
    set.AddMidiHelperParams();

    // 300 filled parameters, one program change and 16 channels of 130 helpers: 300 + 1 + 2080 =
    // 2381.
    ASSERT_EQ(set.GetNbVstParams(), 2381u);
    EXPECT_EQ(set.GetFirstMIDICCHelperVstIndex(), 301);
    // The argument counts from one place before the first helper: the answer is 301 - 1 +
    // argument. So 0 gives the program change parameter at 300, and 1 gives the first real helper.
    EXPECT_EQ(set.GetMIDICCHelperVstIndex(0), 300);
    EXPECT_EQ(set.GetMIDICCHelperVstIndex(1), 301);

    const ParamDescriptor& programChange = set.GetDescriptor(300);
    EXPECT_EQ(programChange.mName, "VST_ProgramChange");
    EXPECT_EQ(programChange.mDisplayName, "VST_ProgramChange");
    EXPECT_EQ(programChange.mVstFlags, 0x8008) << "a program list, not automatable";
    EXPECT_EQ(programChange.mFlags, 0x80);
    EXPECT_TRUE(programChange.mIsDiscrete);
    ASSERT_EQ(programChange.mItemTexts.size(), 128u);
    EXPECT_EQ(programChange.mItemTexts.front(), "0");
    EXPECT_EQ(programChange.mItemTexts.back(), "127");
    EXPECT_TRUE(programChange.mItemValues.empty());
    EXPECT_TRUE(programChange.mData == ParamValue(0.0f));

    struct Helper
    {
        std::uint32_t mIndex;
        const char* mName;
    };
    // A helper's index is 301 + (channel - 1) * 130 + controller, with the channel in brackets in
    // its name. Controller 64 on channel 16 is 301 + 1950 + 64 = 2315, and the last helper is 301
    // + 1950 + 129 = 2380. The samples sit on the edges of the first two channels and of the last
    // one.
    const Helper helpers[] = {
        {301, "MIDI CC helper 0 [1]"},
        {301 + 129, "MIDI CC helper 129 [1]"},
        {431, "MIDI CC helper 0 [2]"},
        {301 + 15 * 130 + 64, "MIDI CC helper 64 [16]"},
        {2380, "MIDI CC helper 129 [16]"},
    };
    for (const Helper& h : helpers) {
        SCOPED_TRACE(h.mName);
        const ParamDescriptor& helper = set.GetDescriptor(h.mIndex);
        EXPECT_EQ(helper.mName, h.mName);
        EXPECT_EQ(helper.mDisplayName, h.mName);
        EXPECT_EQ(helper.mVstFlags, 16);
        EXPECT_EQ(helper.mFlags, 0);
        EXPECT_TRUE(helper.mData == ParamValue(-1.0f));
        EXPECT_EQ(helper.mResetValue, -1.0f);
        std::uint32_t found = 0;
        ASSERT_TRUE(set.FindParamIndexByName(h.mName, found));
        EXPECT_EQ(found, h.mIndex);
    }

    struct Range
    {
        std::uint32_t mFirst;
        std::uint32_t mId;
        bool mHelper;
    };
    // The helper range starts at mFirst and holds 2080 identifiers, the end excluded. A first
    // index of ~0u means that there are no helpers and needs its own check: in unsigned arithmetic
    // 0 - ~0u is 1 and ~0u - ~0u is 0, and a plain distance test would take both for helpers.
    const Range ranges[] = {
        {301, 301, true}, {301, 2380, true}, {301, 2381, false}, {301, 300, false},
        {0, 2079, true},  {0, 2080, false},  {~0u, ~0u, false},  {~0u, 0, false},
    };
    for (const Range& r : ranges) {
        SCOPED_TRACE(testing::Message() << r.mFirst << " " << r.mId);
        EXPECT_EQ(IsMidiCCHelperParam(r.mFirst, r.mId), r.mHelper);
    }
}

TEST(InstrumentParamDesc, OtherInstrumentsHaveNoHelpers)
{
    InstrumentParamDesc set;
    Fill(set, 3, 0);
    set.AddVstDescriptor(Named("MIDI CC helper 0 [1]"), false); // a name alone does not make a helper
    // Without helpers the offset lookup answers -1, whereas asking for the first helper index,
    // below, throws.
    EXPECT_EQ(set.GetMIDICCHelperVstIndex(0), -1);
    EXPECT_EQ(set.GetMIDICCHelperVstIndex(5), -1);

    // The failed assertion writes to the log before the exception reaches the test, so the capture
    // has to exist ahead of the call.
    LogCapture log;
    try {
        set.GetFirstMIDICCHelperVstIndex();
        FAIL() << "no exception";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "mFirstMIDIHelper != static_cast<uint32_t>(~0)");
    }
    EXPECT_TRUE(log.Contains("assert fail  => mFirstMIDIHelper != static_cast<uint32_t>(~0)\nat file : "));
    EXPECT_TRUE(log.Contains("First midi helper index is not initialized "
                             "InstrumentParamDesc.cpp:"));
    EXPECT_TRUE(log.Contains("[ Velmora::WrapperLib::InstrumentParamDesc::GetFirstMIDICCHelperVstIndex ] "));
}

TEST(InstrumentParamDesc, FirstHelperIsSetOnce)
{
    InstrumentParamDesc set;
    Fill(set, 2, 0);
    // "a" lands at 2 and "b" at 3. The second helper must not move the first index, otherwise
    // offset 2 would answer 4 instead of 2 - 1 + 2 = 3.
    set.AddVstDescriptor(Named("a"), true);
    set.AddVstDescriptor(Named("b"), true);
    EXPECT_EQ(set.GetFirstMIDICCHelperVstIndex(), 2);
    EXPECT_EQ(set.GetMIDICCHelperVstIndex(2), 3);
}

TEST(InstrumentParamDesc, Vst3ControllerBindings)
{
    // The report of an unbound controller is written at info level on the midi channel, so that
    // level is set before the cases look for it.
    ParamsTest::ConfigureLog("midi info\n");
    InstrumentParamDesc set;
    Fill(set, 12, 0);
    set.AddVstDescriptor(Named("VST3_CtrlModWheel"), false);   // VST 12
    set.AddVstDescriptor(Named("VST3_ctrlExpression"), false); // wrong case: an ordinary parameter
    set.AddVstDescriptor(Named("VST3_PitchBend "), false);     // trailing blank: ordinary too
    set.AddInternalDescriptor(Named("Int0"));
    set.AddInternalDescriptor(Named("VST3_AfterTouch"));       // internal 1
    // Called once all descriptors are in the set. Names have to match exactly, so of the four VST3
    // names only the modulation wheel and the aftertouch get bound.
    set.BindMidiControllerParams();

    struct Case
    {
        std::int32_t mController;
        std::int32_t mResult;
        std::uint32_t mId;
    };
    // Controller 1 finds VST 12, the first index after the 12 filled ones, and 128 finds the
    // second internal parameter. 11 and 129 stay unbound because of the wrong case and the
    // trailing blank, and 74 has no descriptor here at all.
    const Case cases[] = {
        {1, InstrumentParamDesc::kResultOk, 12},
        {128, InstrumentParamDesc::kResultOk, kInternal + 1},
        {11, InstrumentParamDesc::kResultFalse, 0},
        {129, InstrumentParamDesc::kResultFalse, 0},
        {74, InstrumentParamDesc::kResultFalse, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mController);
        LogCapture log;
        std::uint32_t id = 0;
        EXPECT_EQ(set.GetMidiControllerParamId(c.mController, id), c.mResult);
        EXPECT_EQ(id, c.mId);
        const std::string missing = " | midi            | info   | BaseController::getMidiControllerAssignment : "
                                    "VST reserved not defined in parameter for steinberg id" +
                                    std::to_string(c.mController) + "\n";
        EXPECT_EQ(log.Contains(missing), c.mResult == InstrumentParamDesc::kResultFalse) << log.Text();
    }

    // Binding takes the flags and the MIDI assignability away from a VST parameter. Number 13 was
    // not bound and keeps both.
    EXPECT_EQ(set.GetDescriptor(12).mVstFlags, 0);
    EXPECT_FALSE(set.GetDescriptor(12).mMidiAssignable);
    EXPECT_EQ(set.GetDescriptor(13).mVstFlags, 1);
    EXPECT_TRUE(set.GetDescriptor(13).mMidiAssignable);
    EXPECT_TRUE(set.GetDescriptor(kInternal + 1).mMidiAssignable); // internals keep their fields

    std::size_t names = 0;
    // Pins the name table: adding or removing a controller changes the count checked below, and
    // the numbers have to stay within 1 to 129.
    for (const MidiControllerParamName& controller : kMidiControllerParamNames) {
        ++names;
        EXPECT_GE(controller.mControllerNumber, 1);
        EXPECT_LE(controller.mControllerNumber, 129);
    }
    EXPECT_EQ(names, 13u);
}

TEST(InstrumentParamDesc, WrongIdentifiersAnswerTheDefaultDescriptor)
{
    InstrumentParamDesc set;
    Fill(set, 3, 5);
    LogCapture log;

    // Five internal parameters have indices 0 to 4, so this is the first identifier past the end.
    // The caller still gets a usable reference, to a descriptor with no name and a value of 0.5,
    // and the log shows the index without its flag bit.
    const ParamDescriptor& internal = set.GetDescriptor(0x80000005);
    EXPECT_TRUE(internal.mName.empty());
    EXPECT_TRUE(internal.mData == ParamValue(0.5f));
    EXPECT_TRUE(log.Contains(" | internal        | error  | InstrumentParamDesc.cpp:"));
    EXPECT_TRUE(log.Contains("[ Velmora::WrapperLib::InstrumentParamDesc::GetDescriptor ] out of range internal param idx "
                             "\n[LOG] ## param_idx = 5\n[LOG] ## mInternalParamDescriptors.size() = 5\n"))
        << log.Text();

    // Emptied so that the lines of the internal lookup cannot satisfy the checks on the VST one.
    log.Clear();
    EXPECT_TRUE(set.GetDescriptor(3).mName.empty());
    EXPECT_TRUE(log.Contains("out of range vst param id \n[LOG] ## inId = 3\n[LOG] ## mVstParamDescriptors.size() = 3\n"))
        << log.Text();

    log.Clear();
    EXPECT_EQ(set.GetDescriptor(2).mName, "Vst2");
    EXPECT_EQ(set.GetDescriptor(0x80000004).mName, "Int4");
    EXPECT_TRUE(log.Lines().empty());
}

TEST(InstrumentParamDesc, EngineBindings)
{
    InstrumentParamDesc set;
    Fill(set, 4, 3);
    LogCapture log;

    // Internal 2 and VST 3 are bound on purpose next to an unbound VST 2: a binding that dropped
    // the flag bit would show up there.
    ASSERT_TRUE(set.SetDescriptorPlugInsBinding(0x80000002, 17));
    ASSERT_TRUE(set.SetDescriptorPlugInsBinding(3, 18));
    EXPECT_EQ(set.GetDescriptor(0x80000002).mPlugInsBinding, 17);
    EXPECT_EQ(set.GetDescriptor(2).mPlugInsBinding, -1); // VST 2 is another parameter
    EXPECT_EQ(set.GetDescriptor(3).mPlugInsBinding, 18);
    EXPECT_EQ(set.GetDescriptor(3).Dump(), "Name Vst3 , Bind {-1, : 18}");
    std::uint32_t id = 0;
    ASSERT_TRUE(set.GetParamIdFromEngineIndex(17, id));
    EXPECT_EQ(id, 0x80000002u);
    ASSERT_TRUE(set.GetParamIdFromEngineIndex(18, id));
    EXPECT_EQ(id, 3u);
    EXPECT_FALSE(set.GetParamIdFromEngineIndex(19, id));
    EXPECT_FALSE(set.GetParamIdFromEngineIndex(16, id)); // below a bound index, itself unbound
    // Any engine index, small, large or negative, finds what was bound to it last.
    const std::pair<std::int32_t, std::uint32_t> bindings[] = {
        {0, 1}, {1 << 20, 2}, {-5, 0x80000001}, {0x7FFFFFFF, 0}, {18, 1}};
    // Index 18 belonged to parameter 3 above and now has to answer 1. The extreme and negative
    // indices rule out a lookup by plain array position.
    for (const auto& [engineIndex, paramId] : bindings)
        ASSERT_TRUE(set.SetDescriptorPlugInsBinding(paramId, engineIndex));
    for (const auto& [engineIndex, paramId] : bindings) {
        SCOPED_TRACE(engineIndex);
        ASSERT_TRUE(set.GetParamIdFromEngineIndex(engineIndex, id));
        EXPECT_EQ(id, paramId);
    }
    EXPECT_FALSE(set.GetParamIdFromEngineIndex(-4, id));
    EXPECT_FALSE(set.GetParamIdFromEngineIndex((1 << 20) + 1, id));
    EXPECT_TRUE(log.Lines().empty());

    // The set has internal indices 0 to 2 and VST indices 0 to 3, so both refused bindings aim one
    // past the end of their list.
    EXPECT_FALSE(set.SetDescriptorPlugInsBinding(0x80000003, 19));
    EXPECT_TRUE(log.Contains(" | parameters      | error  | "));
    EXPECT_TRUE(log.Contains("[ Velmora::WrapperLib::InstrumentParamDesc::SetDescriptorPlugInsBinding ] "
                             "out of range internal param index \n[LOG] ## param_index = 3\n"))
        << log.Text();
    log.Clear();
    EXPECT_FALSE(set.SetDescriptorPlugInsBinding(4, 19));
    EXPECT_TRUE(log.Contains("out of range vst param index \n[LOG] ## inParamId = 4\n")) << log.Text();
    EXPECT_FALSE(set.GetParamIdFromEngineIndex(19, id)); // nothing stored by a refused binding

    // The listeners form a set: adding 3 twice leaves one entry, and the flag bit is kept in the
    // stored identifier.
    set.AddEngineListener(3);
    set.AddEngineListener(0x80000001);
    set.AddEngineListener(3);
    EXPECT_EQ(set.GetEngineListeners(), (std::set<std::uint32_t>{3, 0x80000001}));
}

TEST(InstrumentParamDesc, NamesVersionsAndAssignability)
{
    InstrumentParamDesc set;
    // Until a version is set the number has all 24 bits on. Each part takes one byte, major on
    // top, so 1, 2, 3 becomes 0x010203.
    EXPECT_EQ(set.GetVersion(), 0xFFFFFFu);
    set.SetVersion(1, 2, 3);
    EXPECT_EQ(set.GetVersion(), 0x010203u);
    std::uint8_t major = 0, minor = 0, patch = 0;
    set.GetVersion(major, minor, patch);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 2);
    EXPECT_EQ(patch, 3);
    EXPECT_EQ(MakeVersionNumber(255, 0, 7), 0xFF0007u);
    set.SetGeneratedVersion("2024-05-01 build 12");
    EXPECT_EQ(set.GetGeneratedVersion(), "2024-05-01 build 12");

    set.AddVstDescriptor(Named("Gain"), false);
    set.AddInternalDescriptor(Named("Mode"));
    set.AddVstDescriptor(Named("Mode"), false); // a later descriptor of the same name wins
    std::uint32_t id = 0;
    ASSERT_TRUE(set.FindParamIndexByName("Gain", id));
    EXPECT_EQ(id, 0u);
    // VST and internal parameters share one name lookup: "Mode" was internal 0 until the VST
    // descriptor with index 1 took the name over.
    ASSERT_TRUE(set.FindParamIndexByName("Mode", id));
    EXPECT_EQ(id, 1u);
    set.AddInternalDescriptor(Named("State"));
    ASSERT_TRUE(set.FindParamIndexByName("State", id));
    EXPECT_EQ(id, kInternal + 1);
    EXPECT_FALSE(set.FindParamIndexByName("gain", id));

    set.ClearMidiAssignable();
    EXPECT_FALSE(set.GetDescriptor(0).mMidiAssignable);
    EXPECT_FALSE(set.GetDescriptor(1).mMidiAssignable);
}

namespace {

// The array is a singleton, so the test's opening count of 0 relies on this fixture to start
// without sets left by other tests.
class DescriptorArray : public ParamsTest::FreshSingletons
{
};

} // namespace

TEST_F(DescriptorArray, GrowsOnlyAndKeepsItsSets)
{
    InstrumentParamDescArray* array = InstrumentParamDescArray::Instance();
    EXPECT_EQ(array->GetCount(), 0u);
    EXPECT_THROW(array->At(0), std::out_of_range);

    array->Resize(1);
    // The address is kept to show that growing from 1 to 3 sets does not move the existing one, so
    // references obtained earlier stay usable.
    InstrumentParamDesc* first = &array->At(0);
    first->AddVstDescriptor(Named("Kept"), false);
    array->Resize(3);
    EXPECT_EQ(array->GetCount(), 3u);
    // A smaller size is ignored: the count stays 3, and the first set keeps its address and its
    // descriptor.
    array->Resize(1);
    EXPECT_EQ(array->GetCount(), 3u);
    EXPECT_EQ(&array->At(0), first);
    EXPECT_EQ(array->At(0).GetDescriptor(0).mName, "Kept");
    EXPECT_EQ(array->At(2).GetNbVstParams(), 0u);
    EXPECT_THROW(array->At(3), std::out_of_range);
    EXPECT_EQ(InstrumentParamDescArray::Instance(), array);
}
