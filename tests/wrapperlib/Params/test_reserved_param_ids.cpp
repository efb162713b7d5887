/*
 * Checks the table of reserved parameter names and how a parameters modifier turns a kind and a
 * slot into the id of the parameter with that name. Descriptors go into the shared
 * InstrumentParamDescArray, the modifier's desc proxy ties a slot to one of its sets, and
 * InitReservedParamIds then looks the names up in that set. It is run again when a slot changes
 * its set, and GetReservedParamId gives the outcome, with -1 for a name not found. The last test
 * reads stored values as floats, where -1 again stands for no answer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ParamsTestSupport.h"
#include "basictools/SharedNames.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InternalParamIds.h"
#include "wrapperlib/src/Params/ReservedParamNames.h"

using namespace Velmora::WrapperLib;
using ParamsTest::Named;
using ParamsTest::TableModifier;

namespace {

// Differs from -1, the answer for "not found", so a test can tell an id that was written from one
// left alone.
constexpr std::int32_t kUntouched = 12345;

// The index counts a set's internal descriptors from 0, without the VST ones. The cast gives the
// signed type in which the modifier hands out ids.
std::int32_t Internal(std::uint32_t slot, std::uint32_t index)
{
    return static_cast<std::int32_t>(InternalParamIds::MakeParamId(slot, index, true));
}

} // namespace

TEST(ReservedParamNames, NamesByKindIncludingTheComposedOnes)
{
    using Velmora::SharedNames::kKeyboardNote;
    using Velmora::SharedNames::kNoteColor;
    using Velmora::SharedNames::kSlot;
    using Velmora::SharedNames::kSlotChoice;
    // Kinds are given as plain numbers, so a named constant that shifts does not shift the
    // expectation with it.
    const struct
    {
        std::uint32_t mKind;
        std::string mName;
    } cases[] = {
        {0, std::string(kKeyboardNote) + "1"},
        {1, std::string(kNoteColor) + "1"},
        {2, std::string(kSlotChoice) + "1"},
        {3, "ControllerTabSelect1"},
        {4, "PresetLoading"},
        {7, "EngineLoading"},
        {8, "StateSynchronisation"},
        {12, "MIDI Controller"},
        {27, "Bass On/Off"},
        {31, "MIDI Mode"},
        {32, std::string(kSlot) + "1" + "_LowNote"},
        {36, "Slot1_TransposeOctave"},
        {37, "Slot2_LowNote"},
        {41, std::string(kSlot) + "2" + "_TransposeOctave"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kReservedParamNames[c.mKind], c.mName) << c.mKind;
    // Both sides are character pointers here, which EXPECT_EQ would compare by address. In the
    // loop above a std::string on one side makes it a comparison of text.
    EXPECT_STREQ(kReservedParamNames[kReservedSlotChoice], "SlotChoice1");
    EXPECT_STREQ(kReservedParamNames[kReservedSlot1LowNote], "Slot1_LowNote");
    // Also covers the kinds missing from the cases above, such as 5 and 6.
    for (std::uint32_t kind = 0; kind < kNbReservedParams; ++kind)
        EXPECT_GT(std::strlen(kReservedParamNames[kind]), 0u) << kind;
}

TEST(IParametersModifier, NewBaseAnswersMinusOneInRangeAndLeavesTheIdAloneOutOfRange)
{
    TableModifier modifier;
    EXPECT_FALSE(modifier.IsInitialized());
    for (std::uint32_t slot = 0; slot < 3; ++slot) {
        for (std::uint32_t kind = 0; kind < kNbReservedParams; ++kind) {
            std::int32_t id = kUntouched;
            EXPECT_FALSE(modifier.GetReservedParamId(kind, id, slot));
            EXPECT_EQ(id, -1);
        }
    }
    // Slots run from 0 to 2, so 3 is the first one outside, as kNbReservedParams is for kinds. ~0u
    // is the largest value, where an index calculation could wrap round. The call returns false in
    // range too, so only the untouched id shows the difference.
    const struct
    {
        std::uint32_t mKind;
        std::uint32_t mSlot;
    } outOfRange[] = {{0, 3}, {kNbReservedParams, 0}, {kNbReservedParams, 3}, {~0u, 0}};
    for (const auto& c : outOfRange) {
        std::int32_t id = kUntouched;
        EXPECT_FALSE(modifier.GetReservedParamId(c.mKind, id, c.mSlot));
        EXPECT_EQ(id, kUntouched);
    }
}

// Slot 0 shows set 0 and slot 1 set 1; both name some reserved parameters, one only in a
// different letter case; slot 2 is empty.
namespace {

class ReservedIdsOfSets : public ParamsTest::FreshSingletons
{
};

} // namespace

TEST_F(ReservedIdsOfSets, InitFindsExactNamesOfTheSlotOnly)
{
    InstrumentParamDescArray* array = InstrumentParamDescArray::Instance();
    array->Resize(2);
    InstrumentParamDesc& main = array->At(0);
    main.AddVstDescriptor(Named("Cutoff"), false);
    main.AddVstDescriptor(Named("KeyboardNote1"), false);
    main.AddInternalDescriptor(Named("PluginEnabled"));
    main.AddInternalDescriptor(Named("PresetLoading"));
    main.AddInternalDescriptor(Named("engineloading")); // not the reserved name: case differs
    main.AddInternalDescriptor(Named("Slot2_TransposeOctave"));
    InstrumentParamDesc& second = array->At(1);
    second.AddInternalDescriptor(Named("Other"));
    second.AddInternalDescriptor(Named("EngineLoading"));

    TableModifier modifier;
    // Comes before the init, which searches the set the slot has at that moment.
    ASSERT_TRUE(modifier.GetDescProxy().SetInstrumentIndexForSlot(1, 1));
    // Runs one past the last valid slot, so slot 3 must be accepted without disturbing the ids of
    // the others.
    for (std::uint32_t slot = 0; slot < 4; ++slot)
        modifier.InitReservedParamIds(slot);

    // An mId of -1 also means that the call must return false. KeyboardNote1 is the second VST
    // descriptor of set 0, hence id 1. EngineLoading is the second internal one of set 1, hence
    // Internal(1, 1), while slot 0 has only the lower-case spelling and gets -1.
    const struct
    {
        std::uint32_t mSlot;
        std::uint32_t mKind;
        std::int32_t mId;
    } cases[] = {
        {0, kReservedKeyboardNote, 1},
        {0, kReservedPresetLoading, Internal(0, 1)},
        {0, kReservedEngineLoading, -1},
        {0, kReservedSlot2TransposeOctave, Internal(0, 3)},
        {0, kReservedStateSynchronisation, -1},
        {1, kReservedEngineLoading, Internal(1, 1)},
        {1, kReservedPresetLoading, -1},
        {2, kReservedPresetLoading, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.mSlot << " kind " << c.mKind);
        std::int32_t id = kUntouched;
        EXPECT_EQ(modifier.GetReservedParamId(c.mKind, id, c.mSlot), c.mId != -1);
        EXPECT_EQ(id, c.mId);
    }

    // A slot emptied and prepared again loses its ids.
    ASSERT_TRUE(modifier.GetDescProxy().SetInstrumentIndexForSlot(1, -1));
    modifier.InitReservedParamIds(1);
    // Slot 1 had an id for EngineLoading before, so -1 for each kind shows that the init also
    // clears old results.
    for (std::uint32_t kind = 0; kind < kNbReservedParams; ++kind) {
        std::int32_t id = kUntouched;
        EXPECT_FALSE(modifier.GetReservedParamId(kind, id, 1));
        EXPECT_EQ(id, -1);
    }
}

TEST(IParametersModifier, FloatValueOfEachKindOfParameter)
{
    TableModifier modifier;
    modifier.SetVstValue(4, 0.25f, ChangeTypeOf(ChangeOrigin::kController));
    const float half = 0.5f;
    modifier.SetInternalValue(Internal(0, 2), sizeof half, &half, ChangeTypeOf(ChangeOrigin::kController));
    const std::uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    modifier.SetInternalValue(Internal(0, 3), sizeof block, block, ChangeTypeOf(ChangeOrigin::kController));
    // Two bytes are fewer than a float needs. With the 8-byte block above, this covers sizes on
    // both sides of the one that fits.
    const std::uint8_t shortBlock[2] = {1, 2};
    modifier.SetInternalValue(Internal(0, 4), sizeof shortBlock, shortBlock, ChangeTypeOf(ChangeOrigin::kController));

    EXPECT_EQ(modifier.GetFloatValue(4), 0.25f);
    EXPECT_EQ(modifier.GetFloatValue(5), -1.0f);              // unknown VST id: the owner's answer
    // The internal value was stored with the size of a float and is read back as one. 0.5 is exact
    // in binary, so plain equality is enough.
    EXPECT_EQ(modifier.GetFloatValue(Internal(0, 2)), 0.5f);
    EXPECT_EQ(modifier.GetFloatValue(Internal(0, 3)), -1.0f); // a data block
    EXPECT_EQ(modifier.GetFloatValue(Internal(0, 4)), -1.0f);
    EXPECT_EQ(modifier.GetFloatValue(Internal(0, 9)), -1.0f); // unknown internal id
}
