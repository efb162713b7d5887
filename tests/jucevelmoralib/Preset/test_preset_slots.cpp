// Single and multi presets: the instrument table, a single moved into a slot of a multi-host
// preset and out again, slots emptied, and group values moved.

#include <gtest/gtest.h>

#include <functional>

#include "jucevelmoralib/src/Preset/Instruments.h"
#include "tests/jucevelmoralib/Preset/PresetTestSupport.h"

namespace {

using namespace PresetTest;
using namespace Velmora::JuceVelmoraLib;

// Builds a fresh instrument 4 preset with one number and one text. Tests change one copy and call
// this again for the expected value, so the two never share state.
PresetData SingleWithValues()
{
    PresetData single;
    single.mId.mName = "Warm";
    single.mId.mPack = "Mine";
    single.mId.mInstrumentId = 4;
    single.mValues = {{"Cutoff", 0.5f}};
    single.mStringValues = {{"Label", "x"}};
    return single;
}

TEST(PresetInstruments, Table)
{
    EXPECT_EQ(GetCurrentInstrumentId(), 4u);
    EXPECT_EQ(GetInstrumentDisplayName(4), "Harven 3");
    EXPECT_EQ(GetInstrumentDisplayName(0), "");
    EXPECT_EQ(GetInstrumentCodeName(4), "harven");
    EXPECT_EQ(GetInstrumentIdFromName("Harven"), 4u);
    EXPECT_EQ(GetInstrumentIdFromDisplayName("Harven 3"), 4u);
    // Failed lookups do not throw: an unknown name gives id 0, and an id without a name gives an
    // empty text.
    EXPECT_EQ(GetInstrumentIdFromDisplayName("No such"), 0u);
    EXPECT_EQ(GetInstrumentName(20), "");
    EXPECT_EQ(GetInstrumentMajorVersion(20), 0u);
    // Being listed does not depend on having a name: 20 is listed although its name is empty and
    // its major version is 0.
    for (std::uint32_t id : {4u, 20u, 2u})
        EXPECT_TRUE(IsListedInstrument(id)) << id;
    for (std::uint32_t id : {0u, 1u, 10u, 19u})
        EXPECT_FALSE(IsListedInstrument(id)) << id;
    EXPECT_EQ(GetSlotPrefix(0), "");
    EXPECT_EQ(GetSlotPrefix(2), "_Slot2_");
    // The first argument is the group's number, written into the prefix as it is, and the second
    // is the instrument, which picks the wording. Instrument 5 has no groups and gives an empty
    // prefix, which the refusal test below relies on.
    EXPECT_EQ(GetGroupPrefix(3, 4), "Patch3_");
    EXPECT_EQ(GetGroupPrefix(1, 13), "Voice1_");
    EXPECT_EQ(GetGroupPrefix(2, 7), "PROG2_");
    EXPECT_EQ(GetGroupPrefix(1, 1), "_Slot1_");
    EXPECT_EQ(GetGroupPrefix(1, 5), "");
    EXPECT_EQ(GetChildSlotCount(13), 12u);
    EXPECT_EQ(GetChildSlotCount(1), 2u);
    EXPECT_EQ(GetChildSlotCount(4), 0u);
}

TEST(PresetSlots, SingleIntoSlotTwoAndOutAgain)
{
    PresetData multi = SingleWithValues();
    // The conversion works in place: the single turns into a preset of instrument 1, and its
    // former identity moves into the list of children.
    ASSERT_TRUE(multi.ConvertPresetToCanterelSlot(2, kMode_Multi));
    EXPECT_EQ(multi.mId.mInstrumentId, 1);
    EXPECT_EQ(multi.mId.mMode, kMode_Multi);
    EXPECT_EQ(multi.mId.mName, "Warm");
    // The list has an entry for both slots of instrument 1, filled or not. Slot numbers start at 1
    // and indexes at 0, so slot 2 is entry 1, and entry 0 keeps a default identity.
    ASSERT_EQ(multi.mChildren.size(), 2u);
    EXPECT_EQ(multi.mChildren[0], PresetDataId());
    EXPECT_EQ(multi.mChildren[1], SingleWithValues().mId);
    EXPECT_EQ(multi.mChildrenPerSlot, std::vector<std::vector<PresetDataId>>(2));
    // Every key gets the prefix of its slot, so "Cutoff" becomes "_Slot2_Cutoff" and the slots can
    // share one map without clashing.
    EXPECT_EQ(multi.mValues, (std::map<std::string, float>{{"_Slot2_Cutoff", 0.5f}}));
    EXPECT_EQ(multi.mStringValues, (std::map<std::string, std::string>{{"_Slot2_Label", "x"}}));
    EXPECT_EQ(multi.GetInstrumentIdOnSlot(2), 4u);
    EXPECT_EQ(multi.GetSingleInstrumentId(), 0u); // slot 1 is empty

    PresetData back = multi;
    ASSERT_TRUE(back.ConvertCanterelSlotToPluginSingle(2));
    // Preset equality also covers the children and the per-slot lists, so the way back has to
    // empty both besides stripping the prefixes and restoring the identity.
    EXPECT_EQ(back, SingleWithValues());

    PresetData empty = multi;
    ASSERT_TRUE(empty.ConvertCanterelSlotToPluginSingle(1)); // mode 1: any slot
    // Taking out the empty slot succeeds and gives a default identity. The values of slot 2 do not
    // come along, because their keys carry another prefix.
    EXPECT_EQ(empty.mId, PresetDataId());
    EXPECT_TRUE(empty.mValues.empty() && empty.mStringValues.empty());
}

TEST(PresetSlots, RefusalsLeaveThePresetUnchanged)
{
    LogEverything();
    PresetData singleSlot = SingleWithValues();
    // The same slot is filled in both host modes, because the mode decides whether slot 2 may be
    // taken out later.
    singleSlot.ConvertPresetToCanterelSlot(1, kMode_Single);
    PresetData twoSlots = SingleWithValues();
    twoSlots.ConvertPresetToCanterelSlot(1, kMode_Multi);
    const PresetData plain = SingleWithValues();
    // This preset claims to be a multi of instrument 1 but has no children, so it passes the
    // checks on instrument and mode and reaches the one on the number of children.
    PresetData noChildren = plain;
    noChildren.mId.mInstrumentId = 1;
    noChildren.mId.mMode = kMode_Multi;
    PresetData noGroups = plain;
    noGroups.mId.mInstrumentId = 5;

    // Each row pairs a starting preset with one call that must return false, and with a part of
    // the line it logs.
    const struct
    {
        const char* mCase;
        PresetData mPreset;
        std::function<bool(PresetData&)> mOperation;
        const char* mLogged;
    } cases[] = {
        {"into slot 0", plain, [](PresetData& p) { return p.ConvertPresetToCanterelSlot(0, kMode_Multi); },
         "| info   | Cannot load a preset on slot 0 p : Warm"},
        {"into slot 3", plain, [](PresetData& p) { return p.ConvertPresetToCanterelSlot(3, kMode_Multi); },
         "Cannot convert on slot bigger than 2 (canterel slots nb)p : Warm"},
        {"out of slot 0", twoSlots, [](PresetData& p) { return p.ConvertCanterelSlotToPluginSingle(0); },
         "Cannot convert slot 0 (Not supported) - "},
        {"out of a single", plain, [](PresetData& p) { return p.ConvertCanterelSlotToPluginSingle(1); },
         "Can convert ONLY canterel - "},
        {"slot 2 of a single-mode host preset", singleSlot,
         [](PresetData& p) { return p.ConvertCanterelSlotToPluginSingle(2); },
         "Cannot convert slot 2 as the current slot is a Single - "},
        {"out of a slot beyond", noChildren, [](PresetData& p) { return p.ConvertCanterelSlotToPluginSingle(2); },
         "Trying to extract slot 2 to single when preset only has 0 children - "},
        {"remove slot 0", twoSlots, [](PresetData& p) { return p.RemoveSlot(0); },
         "This preset is a Single - cannot remove slot - "},
        {"remove from a single", plain, [](PresetData& p) { return p.RemoveSlot(1); },
         "Can remove slot ONLY on canterel - "},
        {"remove beyond", noChildren, [](PresetData& p) { return p.RemoveSlot(1); },
         "Trying to remove slot 1 when preset only has 0 children - "},
        {"group onto itself", plain, [](PresetData& p) { return p.ConvertPresetChildXToChildY(0, 0); },
         "Do not convert when src and dest are identical"},
        {"groups of an instrument without", noGroups,
         [](PresetData& p) { return p.ConvertPresetChildXToChildY(0, 1); },
         "Cannot convert slot when no instrument specified - "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mCase);
        // The operation gets its own copy, so the row's preset remains as the reference for the
        // comparison afterwards.
        PresetData preset = c.mPreset;
        CoutCapture log;
        EXPECT_FALSE(c.mOperation(preset));
        EXPECT_EQ(preset, c.mPreset);
        EXPECT_NE(log.Text().find(c.mLogged), std::string::npos) << log.Text();
    }
}

TEST(PresetSlots, RemoveSlotKeepsTheOtherSlotAndUnprefixedValues)
{
    PresetData multi = SingleWithValues();
    multi.ConvertPresetToCanterelSlot(1, kMode_Multi);
    // Slot 2 is filled by hand, with the child's identity at index 1 and a value under the slot's
    // prefix, to give the removal something it must leave alone.
    multi.mChildren[1] = SingleWithValues().mId;
    multi.mValues["_Slot2_Cutoff"] = 0.25f;
    multi.mValues["Main"] = 1.0f;
    ASSERT_TRUE(multi.RemoveSlot(1));
    // Removal resets the entry to a default identity and does not erase it. If the list shrank,
    // slot 2 would move to index 0 and no longer match its "_Slot2_" keys.
    EXPECT_EQ(multi.mChildren.size(), 2u);
    EXPECT_EQ(multi.mChildren[0], PresetDataId());
    EXPECT_EQ(multi.mValues, (std::map<std::string, float>{{"Main", 1.0f}, {"_Slot2_Cutoff", 0.25f}}));
    EXPECT_TRUE(multi.mStringValues.empty());
}

TEST(PresetSlots, BrokenPerSlotListsRaiseOutOfRange)
{
    PresetData multi = SingleWithValues();
    multi.ConvertPresetToCanterelSlot(2, kMode_Multi);
    // The children still have two entries, so the check on their number lets slot 2 through, and
    // the missing per-slot list then raises the exception instead of a logged refusal.
    multi.mChildrenPerSlot.clear();
    // Copied before the first call throws, so the removal starts from the same state whatever that
    // call has changed.
    PresetData copy = multi;
    EXPECT_THROW(multi.ConvertCanterelSlotToPluginSingle(2), std::out_of_range);
    EXPECT_THROW(copy.RemoveSlot(2), std::out_of_range);
}

TEST(PresetSlots, GroupValuesMoveToAnotherGroup)
{
    PresetData preset = SingleWithValues();
    preset.mValues = {{"Patch1_CUTOFF", 0.1f}, {"Patch2_CUTOFF", 0.2f}, {"VOLUME", 0.3f}};
    preset.mStringValues = {{"Patch2_Name", "b"}};
    // The arguments are indexes from 0, while the prefixes count from 1: moving 1 to 0 turns
    // "Patch2_" keys into "Patch1_" keys. The target's old 0.1 gives way to 0.2, and "VOLUME",
    // which belongs to neither group, is dropped.
    ASSERT_TRUE(preset.ConvertPresetChildXToChildY(1, 0));
    EXPECT_EQ(preset.mValues, (std::map<std::string, float>{{"Patch1_CUTOFF", 0.2f}}));
    EXPECT_EQ(preset.mStringValues, (std::map<std::string, std::string>{{"Patch1_Name", "b"}}));
}

TEST(PresetSlots, MergeAndTexts)
{
    PresetData preset = SingleWithValues();
    PresetData other;
    other.mValues = {{"Cutoff", 0.9f}, {"New", 0.1f}};
    other.mStringValues = {{"Label", "y"}};
    // The other preset wins where both have a key, so Cutoff goes from 0.5 to 0.9, and a key found
    // only there is added.
    EXPECT_TRUE(preset.MergeValues(other));
    EXPECT_EQ(preset.mValues, (std::map<std::string, float>{{"Cutoff", 0.9f}, {"New", 0.1f}}));
    EXPECT_EQ(preset.mStringValues.at("Label"), "y");

    preset.ConvertPresetToCanterelSlot(1, kMode_Multi);
    // The host's line comes first, then one line for each slot in order, including the empty one.
    // The instrument appears by its plain name "Harven", not by the display name "Harven 3".
    EXPECT_EQ(preset.ToStringWithChildren(),
              "p : Warm sd :  pk : Mine i : Canterel t : Unknown m : Multi c : [] (User)"
              "\n Single - p : Warm sd :  pk : Mine i : Harven t : Unknown m : Single c : [] (User)"
              "\n Single - p :  sd :  pk :  i :  t : Unknown m : Single c : [] (User)");
    EXPECT_EQ(PresetData::GetMultiTypeName(), "MULTI");
    // A slot past the end gives 0, the same answer as an empty slot.
    EXPECT_EQ(preset.GetInstrumentIdOnSlot(3), 0u);
}

} // namespace
