/*
 * Checks how PresetParamWrapper moves parameter values between a parameters modifier and a
 * PresetData. The fixture fills the descriptor singleton with two instruments, and a map-backed
 * modifier stands in for the plugin, so each test seeds one side, calls the wrapper and reads the
 * other. A Prepare call comes first wherever ids are listed or values applied, since it sets the
 * selection and the change type. Ids encode slot and kind: slot x 60000 + index, with the top bit
 * set for internal parameters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "../wrapperlib/Params/ParamsTestSupport.h"
#include "wrapperlib/src/Params/IParametersModifier.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/VST3/PresetParamWrapper.h"

namespace {

using namespace Velmora::WrapperLib;
using Velmora::JuceVelmoraLib::PresetData;
using ParamsTest::Named;

// The modifier takes signed ids and the wrapper unsigned ones; kInternal + 60001 has the same bits
// as 0x80000000u + 60001. Adding a positive index to the lowest int32 cannot overflow.
constexpr std::int32_t kInternal = static_cast<std::int32_t>(0x80000000u);

/** Values in two maps, recording the change type of every set. */
class TableModifier : public IParametersModifier
{
public:
    TableModifier() : IParametersModifier(3) {}

    float GetVstParameterValue(std::int32_t id) override
    {
        const auto found = mVst.find(id);
        // An id never set reads as -1, outside 0..1, so it cannot pass for a real value.
        return found == mVst.end() ? -1.0f : found->second;
    }
    void SetVstValue(std::int32_t id, float value, std::int32_t changeType) override
    {
        mVst[id] = value;
        mChangeTypes.push_back(changeType);
    }
    void GetInternalValue(std::int32_t id, std::int32_t& outSize, const void*& outData) override
    {
        const auto found = mInternal.find(id);
        // An id without an entry gives size 0 and null. Otherwise the pointer leads into the map's
        // own string and holds only until that id is set again.
        outSize = found == mInternal.end() ? 0 : static_cast<std::int32_t>(found->second.size());
        outData = found == mInternal.end() ? nullptr : found->second.data();
    }
    bool SetInternalValue(std::int32_t id, std::uint32_t size, const void* data, std::int32_t changeType) override
    {
        const auto* bytes = static_cast<const char*>(data);
        // Copied by length, not up to a terminator, so zero bytes inside the data survive and the
        // size can be compared.
        mInternal[id] = std::string(bytes, bytes + size);
        mChangeTypes.push_back(changeType);
        return true;
    }

    std::map<std::int32_t, float> mVst;
    std::map<std::int32_t, std::string> mInternal;
    std::vector<std::int32_t> mChangeTypes;
};

/** Instrument 0 in slot 0 and instrument 1 in slot 1: host-visible "A" (state and preset),
    "B" (preset only); internal "F" (a float) and "D" (8 bytes of data). */
class PresetWrapper : public ParamsTest::FreshSingletons
{
protected:
    // Runs after the members are constructed, so modifier and wrapper already exist when these
    // descriptors are added.
    void SetUp() override
    {
        // Destroyed first so that descriptors of an earlier test do not shift the indices, on
        // which every expected id depends.
        InstrumentParamDescArray::DestroyInstance();
        InstrumentParamDescArray* array = InstrumentParamDescArray::Instance();
        array->Resize(2);
        for (std::size_t instrument = 0; instrument < 2; ++instrument)
        {
            ParamDescriptor a = Named("A");
            a.mData = ParamValue(0.25f);
            ParamDescriptor b = Named("B");
            // Assigned, not or-ed: the preset flag is the only one left, which keeps B out of the
            // state.
            b.mFlags = ParamDescriptor::kSavedInPreset;
            ParamDescriptor f = Named("F");
            f.mData = ParamValue(0.75f);
            ParamDescriptor d = Named("D");
            const char zeros[8] = {};
            // These 8 bytes set the size to which stored data is later fitted.
            d.mData.SetData(zeros, 8);
            array->At(instrument).AddVstDescriptor(a, false);
            array->At(instrument).AddVstDescriptor(b, false);
            array->At(instrument).AddInternalDescriptor(f);
            array->At(instrument).AddInternalDescriptor(d);
        }
        mModifier.GetDescProxy().SetInstrumentIndexForSlot(1, 1);
    }

    TableModifier mModifier;
    // Holds a pointer to mModifier, which must therefore stay declared above it: built earlier,
    // destroyed later.
    PresetParamWrapper mWrapper{&mModifier, nullptr};
    ParamsTest::LogCapture mLog;
};

std::vector<std::uint32_t> Ids(PresetParamWrapper& wrapper, std::int32_t slot)
{
    std::vector<std::uint32_t> ids;
    wrapper.GetParamIds(ids, slot);
    return ids;
}

TEST_F(PresetWrapper, ListsTheSelectedInternalThenHostVisibleIdsOfEveryUsedSlot)
{
    EXPECT_TRUE(Ids(mWrapper, 0).empty()) << "an empty filter selects nothing";
    mWrapper.PreparePresetLoad();
    // Within a slot the internal ids come before the host-visible ones. D of slot 1 is 0x80000000
    // + 1 x 60000 + 1.
    const std::vector<std::uint32_t> preset = {0x80000000u, 0x80000001u, 0, 1,
                                               0x80000000u + 60000, 0x80000001u + 60000, 60000, 60001};
    EXPECT_EQ(Ids(mWrapper, 0), preset) << "slot 2 is not used";
    mWrapper.PrepareStateTransfer();
    const std::vector<std::uint32_t> stateOfSlot1 = {0x80000000u + 60000, 0x80000001u + 60000, 60000};
    EXPECT_EQ(Ids(mWrapper, 1), stateOfSlot1) << "B is not saved in the state";
    EXPECT_EQ(mWrapper.GetChangeType(), 1);
    mWrapper.ClearParamSelection();
    EXPECT_TRUE(Ids(mWrapper, 1).empty());
}

TEST_F(PresetWrapper, StoresUnderTheSlotKeyInTheMapOfTheValueType)
{
    mModifier.mVst[60000] = 0.5f;
    const float f = 0.125f;
    mModifier.mInternal[kInternal + 60000] = std::string(reinterpret_cast<const char*>(&f), 4);
    mModifier.mInternal[kInternal + 60001] = "12345678";
    PresetData preset;
    // A stale value under the key about to be written, to show that storing replaces it.
    preset.mValues["_Slot1_A"] = 9.0f;
    preset.mValues["Other"] = 3.0f;
    // Id 60000 is slot 1, index 0, hence the key "_Slot1_A"; slot 0 uses the bare name, as "D"
    // below.
    mWrapper.StoreParamInPresetData(preset, 60000);
    mWrapper.StoreParamInPresetData(preset, 0x80000000u + 60000);
    mWrapper.StoreParamInPresetData(preset, 0x80000001u + 60000);
    mWrapper.StoreParamInPresetData(preset, 0x80000001u); // slot 0 data without a value
    EXPECT_FLOAT_EQ(preset.mValues.at("_Slot1_A"), 0.5f) << "overwritten";
    EXPECT_FLOAT_EQ(preset.mValues.at("_Slot1_F"), 0.125f);
    EXPECT_EQ(preset.mStringValues.at("_Slot1_D"), "12345678");
    EXPECT_EQ(preset.mStringValues.at("D"), "") << "no value: an empty entry";
    EXPECT_FLOAT_EQ(preset.mValues.at("Other"), 3.0f) << "other entries stay";
    EXPECT_EQ(preset.mValues.count("A"), 0u) << "never the plain name for slot 1";
}

TEST_F(PresetWrapper, AppliesStoredValuesDefaultsAndFitsDataToTheDescriptor)
{
    // Set before any value is applied, because the log checks below read messages written during
    // the loop.
    ParamsTest::ConfigureLog("preset notice\n");
    mWrapper.PreparePresetLoad();
    PresetData preset;
    preset.mId.mName = "Lead";
    preset.mValues["A"] = 0.5f;
    // Three bytes for an 8-byte parameter: they are kept, five zeros follow, and the mismatch is
    // logged with the preset's name.
    preset.mStringValues["D"] = "abc";
    preset.mStringValues["_Slot1_D"] = "";
    preset.mStringValues["_Slot1_F"] = "old";
    // Four bytes, the size of a float, so only the content can tell whether F of slot 1 was
    // overwritten.
    mModifier.mInternal[kInternal + 60000] = "keep";
    for (std::uint32_t id : {0u, 1u, 0x80000000u, 0x80000001u, 0x80000000u + 60000, 0x80000001u + 60000})
        mWrapper.SetParamFromPresetData(preset, id);

    EXPECT_FLOAT_EQ(mModifier.mVst.at(0), 0.5f);
    EXPECT_FLOAT_EQ(mModifier.mVst.at(1), 0.5f) << "missing: the descriptor default";
    float f = 0.0f;
    std::memcpy(&f, mModifier.mInternal.at(kInternal).data(), 4);
    EXPECT_FLOAT_EQ(f, 0.75f) << "missing internal float: its default";
    // The explicit length 8 matters: built from the literal alone, the string would end at the
    // first zero, after "abc".
    EXPECT_EQ(mModifier.mInternal.at(kInternal + 1), std::string("abc\0\0\0\0\0", 8)) << "padded to 8 bytes";
    EXPECT_TRUE(mLog.Contains("Unexpected data size for parameter D in preset: Lead, in bank: "));
    EXPECT_EQ(mModifier.mInternal.at(kInternal + 60001), std::string(8, '\0')) << "empty: 8 zero bytes";
    EXPECT_EQ(mModifier.mInternal.at(kInternal + 60000), "keep") << "a float found only among the data";
    EXPECT_TRUE(mLog.Contains("] is deprecated. [Vst/Internal map has been changed to Float/Data]"));
    // Both setters of the modifier record into this one list, so host-visible and internal sets
    // are checked alike.
    for (std::int32_t changeType : mModifier.mChangeTypes)
        EXPECT_EQ(changeType, 4);
}

// Values from a host's state or a file: a host-visible one outside 0..1 is clamped, one that is
// no number (of either kind) is refused and the parameter takes its default; internal floats keep
// their own range.
TEST_F(PresetWrapper, StoredValuesOutsideTheirRangeAreClampedOrRefused)
{
    mWrapper.PrepareStateTransfer();
    struct Case
    {
        std::uint32_t id;
        const char* key;
        float stored;
        float applied;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Columns are id, key, stored and applied value. For A, 2 becomes 1 and NaN becomes its
    // default 0.25; F keeps 3.5 but takes 0.75 for NaN or infinity.
    const Case cases[] = {
        {0, "A", 2.0f, 1.0f},           {0, "A", -1.0f, 0.0f},         {0, "A", 1e30f, 1.0f},
        {0, "A", nan, 0.25f},           {0, "A", -inf, 0.25f},         {0, "A", 1.0f, 1.0f},
        {0x80000000u, "F", 3.5f, 3.5f}, {0x80000000u, "F", nan, 0.75f}, {0x80000000u, "F", inf, 0.75f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        PresetData preset;
        preset.mValues[c.key] = c.stored;
        // Cleared for each case, or the last branch, which expects no lines, would see messages of
        // earlier cases.
        mLog.Clear();
        mWrapper.SetParamFromPresetData(preset, c.id);
        // A value no case expects, so a read that does not happen cannot match.
        float applied = -9.0f;
        if (c.id == 0)
            applied = mModifier.mVst.at(0);
        else
            std::memcpy(&applied, mModifier.mInternal.at(kInternal).data(), 4);
        EXPECT_FLOAT_EQ(applied, c.applied);
        // Tested before the comparison below: NaN differs from everything, so a refused value
        // would otherwise be taken for a clamped one.
        if (!std::isfinite(c.stored))
            EXPECT_TRUE(mLog.Contains(std::string("stored value of ") + c.key +
                                      " is not a number: the parameter takes its default"));
        else if (c.applied != c.stored)
            EXPECT_TRUE(mLog.Contains(std::string(" of ") + c.key + " lies outside 0..1: clamped")) << mLog.Text();
        else
            EXPECT_TRUE(mLog.Lines().empty()) << mLog.Text();
    }
}

} // namespace
