/*
 * Checks how parameter ids are composed, taken apart and resolved through
 * InstrumentParamDescProxy. An id is an optional internal flag plus slot * 60000 plus the index in
 * the slot; the proxy maps the slot to a set in the shared InstrumentParamDescArray and finds the
 * descriptor there. Because that array is a singleton, the fixtures derive from FreshSingletons,
 * and a set can be reached both directly and through a proxy. Much of the file concerns failures:
 * which calls throw, which return false or a default, what they log, and whether their output
 * arguments change.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "ParamsTestSupport.h"
#include "jucevelmoralib/src/Preset/SlotParamPrefix.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/InternalParamIds.h"

using namespace Velmora::WrapperLib;
using ParamsTest::Fill;
using ParamsTest::LogCapture;
using ParamsTest::Named;

namespace {

constexpr std::uint32_t kInternal = InternalParamIds::kInternalParamFlag;

/** A 3-slot proxy whose slots show sets 0, 1 and 2, each with 8 VST and 8 internal parameters
    named "S<slot>Vst<i>" / "S<slot>Int<i>". */
class ThreeSlots : public ParamsTest::FreshSingletons
{
protected:
    // Slot n shows set n, and the slot number is part of the parameter names, so a lookup that
    // lands in the wrong slot is caught by its name.
    void SetUp() override
    {
        InstrumentParamDescArray* array = InstrumentParamDescArray::Instance();
        array->Resize(3);
        for (std::int32_t slot = 0; slot < 3; ++slot) {
            Fill(array->At(static_cast<std::size_t>(slot)), 8, 8, "S" + std::to_string(slot));
            ASSERT_TRUE(mProxy.SetInstrumentIndexForSlot(slot, slot));
        }
    }

    InstrumentParamDescProxy mProxy{3};
};

/** A proxy test that makes its own sets. */
class SlotProxy : public ParamsTest::FreshSingletons
{
};

} // namespace

// The edges are the first and last index of a block: 59999 still belongs to slot 0, 60000 is index
// 0 of slot 1. For 0x8000EA61 the flag is removed, leaving 60001, which is slot 1, index 1.
TEST(InternalParamIds, DecodeAndEncodeOverSlotsKindsAndBlockEdges)
{
    struct Case
    {
        std::uint32_t mId;
        std::uint32_t mSlot;
        std::uint32_t mIndex;
        bool mInternal;
    };
    const Case cases[] = {
        {5, 0, 5, false},
        {60005, 1, 5, false},
        {0x80000003u, 0, 3, true},
        {0x8000EA61u, 1, 1, true},
        {0, 0, 0, false},
        {59999, 0, 59999, false},
        {60000, 1, 0, false},
        {119999, 1, 59999, false},
        {120000, 2, 0, false},
        {179999, 2, 59999, false},
        {kInternal, 0, 0, true},
        {kInternal + 59999, 0, 59999, true},
        {kInternal + 60000, 1, 0, true},
        {kInternal + 179999, 2, 59999, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mId);
        EXPECT_EQ(InternalParamIds::IsInternalParam(c.mId), c.mInternal);
        EXPECT_EQ(InternalParamIds::GetSlot(c.mId), c.mSlot);
        EXPECT_EQ(InternalParamIds::GetSlotParamIndex(c.mId), c.mIndex);
        // GetParamIndex drops the internal flag but keeps the slot offset, unlike
        // GetSlotParamIndex: 0x8000EA61 gives 60001 here and 1 there.
        EXPECT_EQ(InternalParamIds::GetParamIndex(c.mId), c.mSlot * 60000 + c.mIndex);
        EXPECT_EQ(InternalParamIds::MakeParamId(c.mSlot, c.mIndex, c.mInternal), c.mId);
    }
}

TEST_F(ThreeSlots, MakeAndSplitRoundTripEverySlotKindAndEdge)
{
    for (std::int32_t slot = 0; slot < 3; ++slot) {
        for (const bool isVst : {true, false}) {
            // The first and the last of the eight parameters in a set.
            for (const std::uint32_t index : {0u, 7u}) {
                SCOPED_TRACE(testing::Message() << "slot " << slot << (isVst ? " vst " : " internal ") << index);
                std::uint32_t id = 0;
                ASSERT_TRUE(mProxy.MakeParamId(slot, index, isVst, id));
                // For slot 2, internal, index 7 this is 0x80000000 + 120000 + 7.
                EXPECT_EQ(id, (isVst ? 0u : kInternal) + static_cast<std::uint32_t>(slot) * 60000 + index);

                std::uint32_t splitIndex = 99;
                std::int32_t splitSlot = 99;
                ASSERT_TRUE(mProxy.SplitParamId(id, splitIndex, splitSlot));
                EXPECT_EQ(splitIndex, index);
                EXPECT_EQ(splitSlot, slot);

                const std::string name = "S" + std::to_string(slot) + (isVst ? "Vst" : "Int") + std::to_string(index);
                EXPECT_EQ(mProxy.GetDescriptor(id).mName, name);
                std::uint32_t found = 0;
                ASSERT_TRUE(mProxy.FindParamIdByName(slot, name, found));
                EXPECT_EQ(found, id);
            }
        }
    }
}

TEST_F(ThreeSlots, IndicesBeyondASetAreOutOfRangeWithAReport)
{
    LogCapture log;
    // An arbitrary start value that shows a failed MakeParamId leaves its output alone.
    std::uint32_t id = 12345;
    EXPECT_FALSE(mProxy.MakeParamId(2, 8, true, id));
    EXPECT_EQ(id, 12345u);
    EXPECT_TRUE(log.Contains(" | parameters      | error  | InstrumentParamDescProxy: out of range vst param index "
                             "\n[LOG] ## inSlotParamIdx = 8\n[LOG] ## inSlotId = 2\n"))
        << log.Text();

    log.Clear();
    std::uint32_t index = 0;
    std::int32_t slot = 0;
    // 120008 is slot 2, index 8, one past the last. Unlike MakeParamId, SplitParamId fills its
    // outputs even when it returns false, so a caller must look at the result before using them.
    EXPECT_FALSE(mProxy.SplitParamId(kInternal + 120008, index, slot));
    EXPECT_EQ(index, 8u);
    EXPECT_EQ(slot, 2);
    EXPECT_TRUE(log.Contains("InstrumentParamDescProxy: out of range internal param index "
                             "\n[LOG] ## inSlotParamIdx = 8\n[LOG] ## inSlotId = 2\n"))
        << log.Text();

    // Slot 2 holding 8 internals: (2, 7, internal) exists; once slot 2 is emptied it does not.
    ASSERT_TRUE(mProxy.MakeParamId(2, 7, false, id));
    EXPECT_EQ(id, 0x80000000u + 120007);
    // An index of -1 empties the slot; the set itself stays in the array.
    ASSERT_TRUE(mProxy.SetInstrumentIndexForSlot(2, -1));
    EXPECT_FALSE(mProxy.MakeParamId(2, 7, false, id));
}

TEST_F(SlotProxy, FreshProxyMapsOnlySlotZero)
{
    // Asked before the proxy exists, because building it creates the array with one set.
    EXPECT_FALSE(InstrumentParamDescArray::HasInstance());
    const InstrumentParamDescProxy proxy(3);
    EXPECT_EQ(InstrumentParamDescArray::Instance()->GetCount(), 1u);
    EXPECT_TRUE(proxy.IsSlotUsed(0));
    EXPECT_FALSE(proxy.IsSlotUsed(1));
    EXPECT_FALSE(proxy.IsSlotUsed(2));
    EXPECT_FALSE(proxy.IsSlotUsed(3));
    EXPECT_FALSE(proxy.IsSlotUsed(-1));
    EXPECT_EQ(proxy.GetInstrumentIndexForSlot(0), 0);
    EXPECT_EQ(proxy.GetInstrumentIndexForSlot(1), -1);
    EXPECT_EQ(proxy.GetInstrumentIndexForSlot(3), -1);
    EXPECT_EQ(proxy.GetNbVstParams(0), 0u);
    EXPECT_EQ(proxy.GetNbVstParams(1), 0u);
    EXPECT_EQ(proxy.GetNbInternalParams(2), 0u);
    EXPECT_EQ(proxy.GetFirstMIDICCHelperVstIndex(1), -1);
    // Set 0 exists but has no parameters yet, and the answer is still nullptr, so callers must
    // test the pointer even for an index below GetCount().
    EXPECT_EQ(proxy.GetInstrumentParamDescByIndex(0), nullptr);
    EXPECT_EQ(proxy.GetInstrumentParamDescByIndex(1), nullptr);

    // A second proxy reuses set 0 instead of adding one.
    const InstrumentParamDescProxy other(3);
    EXPECT_EQ(InstrumentParamDescArray::Instance()->GetCount(), 1u);
    EXPECT_EQ(&other.GetInstrumentParamDesc(0), &proxy.GetInstrumentParamDesc(0));
}

TEST_F(SlotProxy, UnreachableSlotsThrowAfterALocatedReport)
{
    InstrumentParamDescProxy proxy(3);
    // Starts after the proxy is built, so the single entry expected below comes from the failing
    // call. One entry is a whole message, including its embedded line breaks.
    LogCapture log;

    try {
        proxy.GetInstrumentParamDesc(5);
        FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "out of range slot id");
    }
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string line = log.Lines()[0];
    // The text is matched in two pieces, leaving out the source line number between them, so the
    // test survives edits to the proxy's source.
    EXPECT_NE(line.find(" | parameters      | error  | InstrumentParamDescProxy.cpp:"), std::string::npos) << line;
    EXPECT_NE(line.find(" [ Velmora::WrapperLib::InstrumentParamDescProxy::GetInstrumentParamDesc ] "
                        "out of range slot id \n[LOG] ## inSlotId = 5\n[LOG] ## mSlotToDescriptorsIndex.size() = 3\n"),
              std::string::npos)
        << line;

    log.Clear();
    try {
        proxy.GetInstrumentParamDesc(1);
        FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "empty slot");
    }
    EXPECT_TRUE(log.Contains(" [ Velmora::WrapperLib::InstrumentParamDescProxy::GetInstrumentParamDesc ] "
                             "slot 1 is not mapped to an InstrumentParamDesc\n"))
        << log.Text();

    // A slot mapped beyond the array.
    ASSERT_TRUE(proxy.SetInstrumentIndexForSlot(2, 7));
    EXPECT_THROW(proxy.GetInstrumentParamDesc(2), std::out_of_range);
    EXPECT_EQ(proxy.GetNbVstParams(2), 0u);
}

// GetDescriptor does not pass on the exceptions of GetInstrumentParamDesc. It logs the cause and
// returns a default record, recognisable by its empty name, so callers get a usable reference for
// a bad id.
TEST_F(SlotProxy, WrongIdentifiersAnswerTheDefaultDescriptor)
{
    InstrumentParamDescProxy proxy(3);
    Fill(proxy.GetInstrumentParamDesc(0), 4, 2);
    LogCapture log;

    struct Case
    {
        std::uint32_t mId;
        const char* mReport;
    };
    // Set 0 has four VST and two internal parameters, so 4 and internal 2 are each one past the
    // end. 120000 and 60001 fall in slots that show nothing, and 180000 in slot 3, beyond the
    // list.
    const Case cases[] = {
        {120000, "slot 2 is not mapped to an InstrumentParamDesc"},
        {60001, "slot 1 is not mapped to an InstrumentParamDesc"},
        {180000, "out of range slot id \n[LOG] ## inSlotId = 3\n"},
        {4, "InstrumentParamDescProxy: out of range vst param index \n[LOG] ## inSlotParamIdx = 4\n"},
        {kInternal + 2, "InstrumentParamDescProxy: out of range internal param index \n[LOG] ## inSlotParamIdx = 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mId);
        log.Clear();
        const ParamDescriptor& descriptor = proxy.GetDescriptor(c.mId);
        EXPECT_TRUE(descriptor.mName.empty());
        EXPECT_TRUE(descriptor.mData == ParamValue(0.5f));
        EXPECT_EQ(descriptor.mPlugInsBinding, -1);
        EXPECT_TRUE(log.Contains(c.mReport)) << log.Text();
    }

    // The kind comes from the identifier: VST 1 and internal 1 are different parameters.
    EXPECT_EQ(proxy.GetDescriptor(1).mName, "Vst1");
    EXPECT_EQ(proxy.GetDescriptor(kInternal + 1).mName, "Int1");
    // The two-argument form takes the slot separately and an id without the slot offset; the
    // internal flag still selects the kind.
    EXPECT_EQ(proxy.GetDescriptor(0, kInternal + 1).mName, "Int1");
    EXPECT_TRUE(proxy.GetDescriptor(1, 0).mName.empty());
}

TEST_F(SlotProxy, SlotNumbersOutsideTheListAreReported)
{
    InstrumentParamDescProxy proxy(3);
    LogCapture log;

    std::int32_t slot = -1;
    // Only the slot number is checked: slot 2 shows no set here, yet the call succeeds without a
    // report.
    EXPECT_TRUE(proxy.GetSlotIdFromParamId(kInternal + 120001, slot));
    EXPECT_EQ(slot, 2);
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_FALSE(proxy.GetSlotIdFromParamId(180000, slot));
    // The computed slot is written even on failure.
    EXPECT_EQ(slot, 3);
    EXPECT_TRUE(log.Contains(" | internal        | error  | "));
    EXPECT_TRUE(log.Contains(" [ Velmora::WrapperLib::InstrumentParamDescProxy::GetSlotIdFromParamId ] "
                             "out of range slot id \n[LOG] ## outSlotId = 3\n[LOG] ## mSlotToDescriptorsIndex.size() = 3\n"))
        << log.Text();

    log.Clear();
    EXPECT_FALSE(proxy.SetInstrumentIndexForSlot(3, 0));
    EXPECT_TRUE(log.Contains(" [ Velmora::WrapperLib::InstrumentParamDescProxy::SetInstrumentIndexForSlot ] "
                             "out of range slot id \n[LOG] ## inSlotId = 3\n"))
        << log.Text();
    EXPECT_FALSE(proxy.IsSlotUsed(3));

    const InstrumentParamDescProxy empty(0); // no slots at all: every slot is outside the list
    EXPECT_FALSE(empty.IsSlotUsed(0));
    EXPECT_EQ(empty.GetNbVstParams(0), 0u);
}

TEST_F(SlotProxy, SlotPrefixedNames)
{
    InstrumentParamDescArray* array = InstrumentParamDescArray::Instance();
    array->Resize(3);
    array->At(0).AddVstDescriptor(Named("Cutoff"), false);
    // This name and the next two begin like a slot prefix but are ordinary names in slot 0, which
    // the parser must fall back to.
    array->At(0).AddVstDescriptor(Named("_Slot2Cutoff"), false);
    array->At(0).AddVstDescriptor(Named("_SlotXCutoff"), false);
    array->At(0).AddVstDescriptor(Named("_Slot2"), false);
    array->At(2).AddVstDescriptor(Named("Resonance"), false);
    array->At(2).AddVstDescriptor(Named("Cutoff"), false);
    array->At(2).AddInternalDescriptor(Named("Mode"));
    InstrumentParamDescProxy proxy(3);
    ASSERT_TRUE(proxy.SetInstrumentIndexForSlot(2, 2));

    struct Case
    {
        const char* mName;
        bool mFound;
        std::uint32_t mId;
    };
    // Cutoff is the second parameter of set 2, so its prefixed name gives 2 * 60000 + 1 = 120001.
    // A well-formed prefix is binding: _Slot1_Cutoff fails although slot 0 has a Cutoff.
    const Case cases[] = {
        {"Cutoff", true, 0},
        {"_Slot2_Cutoff", true, 120001},
        {"_Slot2_Mode", true, kInternal + 120000},
        {"_Slot0_Cutoff", true, 0},
        {"_Slot2Cutoff", true, 1},  // no "_" after the number: the whole name in slot 0
        {"_SlotXCutoff", true, 2},  // no number: the whole name in slot 0
        {"_Slot2", true, 3},        // nothing after the number
        {"_Slot1_Cutoff", false, 0}, // slot 1 shows nothing
        {"_Slot9_Cutoff", false, 0}, // no slot 9
        {"_Slot99999999999_Cutoff", false, 0}, // unreadable number, whole name in slot 0
        {"_Slot2_Missing", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        std::uint32_t id = 77777;
        EXPECT_EQ(proxy.FindParamIdBySlotPrefixedName(c.mName, id), c.mFound);
        // On failure the start value must survive.
        EXPECT_EQ(id, c.mFound ? c.mId : 77777u);
    }

    std::uint32_t index = 0;
    ASSERT_TRUE(proxy.FindParamIndexByName(2, "Cutoff", index));
    EXPECT_EQ(index, 1u);

    // Slot 0 gets no prefix, so its stored names are the plain parameter names.
    EXPECT_EQ(MakeSlotParamName(0, "Cutoff"), "Cutoff");
    EXPECT_EQ(MakeSlotParamName(1, "Cutoff"), "_Slot1_Cutoff");
    EXPECT_EQ(MakeSlotParamName(2, "Cutoff"), "_Slot2_Cutoff");
    EXPECT_EQ(Velmora::JuceVelmoraLib::GetSlotParamPrefix(0), "");
    EXPECT_EQ(Velmora::JuceVelmoraLib::GetSlotParamPrefix(12), "_Slot12_");

    // Every stored name reads back to its identifier.
    for (std::uint32_t vst = 0; vst < proxy.GetNbVstParams(2); ++vst) {
        std::uint32_t id = 0;
        // The index passed to GetDescriptor is relative to the slot, while the id read back
        // includes the offset of 120000.
        const std::string name = MakeSlotParamName(2, proxy.GetDescriptor(2, vst).mName);
        ASSERT_TRUE(proxy.FindParamIdBySlotPrefixedName(name, id)) << name;
        EXPECT_EQ(id, 120000 + vst);
    }
}

TEST_F(ThreeSlots, EngineBindingsCarryTheSlotOffset)
{
    EXPECT_TRUE(mProxy.SetDescriptorPlugInsBinding(60003, 40));
    EXPECT_TRUE(mProxy.SetDescriptorPlugInsBinding(kInternal + 60005, 41));
    // Index 8 is one past the last parameter of slot 1, so nothing is bound, and engine index 42
    // is not found further down.
    EXPECT_FALSE(mProxy.SetDescriptorPlugInsBinding(60008, 42));

    // Stored in set 1 without the slot offset.
    const InstrumentParamDesc& set1 = InstrumentParamDescArray::Instance()->At(1);
    EXPECT_EQ(set1.GetDescriptor(3).mPlugInsBinding, 40);
    EXPECT_EQ(set1.GetDescriptor(kInternal + 5).mPlugInsBinding, 41);
    std::uint32_t inSet = 0;
    // The set knows nothing of slots and answers its own id, internal 5; the proxy adds the 60000
    // of slot 1 to the same match.
    ASSERT_TRUE(set1.GetParamIdFromEngineIndex(41, inSet));
    EXPECT_EQ(inSet, kInternal + 5);

    std::uint32_t id = 0;
    ASSERT_TRUE(mProxy.GetParamIdFromEngineIndex(1, 40, id));
    EXPECT_EQ(id, 60003u);
    ASSERT_TRUE(mProxy.GetParamIdFromEngineIndex(1, 41, id));
    EXPECT_EQ(id, kInternal + 60005);
    EXPECT_FALSE(mProxy.GetParamIdFromEngineIndex(1, 42, id));
    EXPECT_FALSE(mProxy.GetParamIdFromEngineIndex(0, 40, id)); // slot 0 shows another set
    EXPECT_FALSE(mProxy.GetParamIdFromEngineIndex(4, 40, id));
}

TEST_F(ThreeSlots, MidiControllerParamsAndUnreachableSets)
{
    InstrumentParamDesc& set0 = mProxy.GetInstrumentParamDesc(0);
    // Added after the eight filled parameters, so it gets index 8, which in slot 0 is also its id.
    // The binding call has to follow, since the name must be in the set to be found.
    set0.AddVstDescriptor(Named("VST3_CtrlModWheel"), false);
    set0.BindMidiControllerParams();

    std::uint32_t id = 555;
    EXPECT_EQ(mProxy.GetMidiControllerParamId(0, 1, id), InstrumentParamDesc::kResultOk);
    EXPECT_EQ(id, 8u);

    id = 555;
    // Controller 74 has no parameter in this set and slot 7 does not exist. Both give kResultFalse
    // and leave id as it was.
    EXPECT_EQ(mProxy.GetMidiControllerParamId(0, 74, id), InstrumentParamDesc::kResultFalse);
    EXPECT_EQ(mProxy.GetMidiControllerParamId(7, 1, id), InstrumentParamDesc::kResultFalse);
    EXPECT_EQ(id, 555u);

    // The argument is a set index, not a slot; one past the last set gives nullptr rather than an
    // exception.
    EXPECT_EQ(mProxy.GetInstrumentParamDescByIndex(2), &InstrumentParamDescArray::Instance()->At(2));
    EXPECT_EQ(mProxy.GetInstrumentParamDescByIndex(3), nullptr);
}
