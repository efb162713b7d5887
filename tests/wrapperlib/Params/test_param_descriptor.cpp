/*
 * Pins the contract of ParamDescriptor: the defaults of a new record, the text of Dump, what
 * copying and moving share or duplicate, and the name tables for units and value types. Each test
 * builds its own records and needs no fixture. Curves are compared by pointer, so the tests also
 * rely on CreatePotardMapping returning the same object for the same text.
 */
#include <gtest/gtest.h>

#include <utility>

#include "basictools/math/mapping/IPotardMapping.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

using Velmora::WrapperLib::ParamDescriptor;
using Velmora::WrapperLib::ParamValue;

TEST(ParamDescriptor, DefaultRecord)
{
    const ParamDescriptor d;
    EXPECT_TRUE(d.mName.empty());
    EXPECT_TRUE(d.mDisplayName.empty());
    EXPECT_TRUE(d.mMidiAssignable);
    EXPECT_FALSE(d.mMappable);
    EXPECT_EQ(d.mNbMapping, 1);
    EXPECT_EQ(d.mMappedSlot, -1);
    EXPECT_FALSE(d.mMapAssignable);
    EXPECT_FALSE(d.mIsDiscrete);
    EXPECT_TRUE(d.mData == ParamValue(0.5f));
    EXPECT_EQ(d.mResetValue, 0.5f);
    EXPECT_FALSE(d.mResetable);
    EXPECT_EQ(d.mVstFlags, 1);
    EXPECT_EQ(d.mFlags, 0x0B);
    EXPECT_EQ(d.mUnit, 9);
    EXPECT_TRUE(d.mUnitText.empty());
    EXPECT_EQ(d.mMapping.mMin, 0.0f);
    EXPECT_EQ(d.mMapping.mMax, 1.0f);
    EXPECT_EQ(d.mMapping.mPrecision, -1);
    EXPECT_EQ(d.mMapping.mFinePrecision, -1);
    // Checked first so that the comparison below cannot succeed with two null curves.
    ASSERT_NE(d.mMapping.mCurve, nullptr);
    EXPECT_EQ(d.mMapping.mCurve, CreatePotardMapping("linear"));
    EXPECT_EQ(d.mSingleId, -1);
    EXPECT_EQ(d.mVstUnitId, 0);
    EXPECT_FALSE(d.mEngineListener);
    EXPECT_EQ(d.mProcessorIndex, -1);
    EXPECT_EQ(d.mPlugInsBinding, -1);
    EXPECT_TRUE(d.mTransmittedToEngine);
}

TEST(ParamDescriptor, DumpShowsTheBinding)
{
    // An unset binding prints as its raw -1, after the processor index and the processor's
    // parameter name; setting mPlugInsBinding changes just that last number.
    ParamDescriptor d;
    d.mName = "Osc1 Level";
    d.mProcessorIndex = 0;
    d.mProcessorParamName = "OSC1_LEVEL";
    EXPECT_EQ(d.Dump(), "Name Osc1 Level , Bind {0, OSC1_LEVEL: -1}");
    d.mPlugInsBinding = 12;
    EXPECT_EQ(d.Dump(), "Name Osc1 Level , Bind {0, OSC1_LEVEL: 12}");
}

TEST(ParamDescriptor, CopiesAreDeepAndShareTheCurve)
{
    ParamDescriptor original;
    original.mName = "Wave";
    original.mItemTexts = {"Saw", "Pulse"};
    original.mItemValues = {0, 1};
    original.mData.SetData(nullptr, 8);
    original.mMapping.mCurve = CreatePotardMapping("X(2)");

    ParamDescriptor copy(original);
    const std::uint8_t bytes[2] = {5, 6};
    // Writes two bytes into the existing eight-byte value; its size stays 8, as the checks after
    // the move show. Had the copy shared the buffer, it would have changed too and still compare
    // equal.
    ASSERT_TRUE(original.mData.CopyData(bytes, ParamValue::kType_Data, 2));
    original.mItemTexts[0] = "Changed";
    EXPECT_EQ(copy.mItemTexts[0], "Saw");
    EXPECT_EQ(copy.mData.GetDataSize(), 8);
    EXPECT_FALSE(copy.mData == original.mData);
    EXPECT_EQ(copy.mMapping.mCurve, original.mMapping.mCurve);

    // A move takes the texts and vectors but copies the value, so both stay usable.
    ParamDescriptor moved(std::move(original));
    EXPECT_EQ(moved.mName, "Wave");
    EXPECT_EQ(moved.mItemValues, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(moved.mData.GetDataSize(), 8);
    // Deliberately reads the moved-from record: its value must keep its eight bytes, while nothing
    // is asserted about its texts and vectors.
    EXPECT_EQ(original.mData.GetDataSize(), 8); // NOLINT(bugprone-use-after-move)
}

TEST(ParamDescriptor, UnitAndTypeTables)
{
    const auto& units = ParamDescriptor::GetUnitTable();
    const std::pair<const char*, std::int32_t> expected[] = {
        {"Hz", 0}, {"%", 1}, {"ms", 2}, {"dB", 3}, {"semitones", 4},
        {"cents", 5}, {"octaves", 6}, {"s", 7}, {"s-ms", 8}, {"noUnit", 9},
    };
    // Together with the lookups below, the equal size proves the table holds no further units.
    EXPECT_EQ(units.size(), std::size(expected));
    for (const auto& [name, unit] : expected) {
        // Asserted before at(), which would throw for an absent name and hide which unit failed.
        ASSERT_EQ(units.count(name), 1u) << name;
        EXPECT_EQ(units.at(name), unit) << name;
    }
    // Unit names are case-sensitive.
    EXPECT_EQ(units.count("hz"), 0u);

    EXPECT_EQ(ParamDescriptor::GetTypeFromName("float"), 1);
    EXPECT_EQ(ParamDescriptor::GetTypeFromName("data"), 0);
    // Type names are case-sensitive as well: a spelling that is not recognised yields 2 rather
    // than an error.
    EXPECT_EQ(ParamDescriptor::GetTypeFromName("Float"), 2);
    EXPECT_EQ(ParamDescriptor::GetTypeFromName(""), 2);
}
