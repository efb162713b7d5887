// The engine's parameter ids: names at the edges of every block, the block layout, and the
// invariants of the name space (unique names, patch prefixes, paired halves).

#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "processor/engine/program/ParameterList.h"

using Velmora::Processor::GlobalParam1;
using Velmora::Processor::GlobalParam2;
using Velmora::Processor::ParameterList;
using Velmora::Processor::PatchParamA;
using Velmora::Processor::PatchParamB;

namespace {

// Checks the id space below ParameterList::kCount through three static calls: GetName turns an id
// into text, Locate splits it into block, patch and index, and IdOf builds it from an enum value.
// Some tests walk the whole range, others probe the borders of the blocks, where an id counted one
// too far would show. The tests share no state, so their order does not matter. Unassigned ids
// inside the range carry the name UNUSED, which IsUnused looks for so that the uniqueness test can
// skip them.
bool IsUnused(std::uint32_t id)
{
    return std::strcmp(ParameterList::GetName(id), "UNUSED") == 0;
}

} // namespace

TEST(ParameterList, NamesAtTheEdgesOfEveryBlock)
{
    struct Case
    {
        std::uint32_t mId;
        const char* mName;
    };
    // Borders are probed from both sides. A patch takes 62 ids in the block at 0 and 44 in the
    // block at 1000, so id 130 is 2 * 62 + 6, the seventh name of patch 3, and id 1090 is 1000 + 2
    // * 44 + 2, the third name of patch 3 there. From 2252 on the name is an empty string, not
    // null.
    const Case cases[] = {
        {0, "Patch1_LFO1_SPEED"},
        {61, "Patch1_MODULATION10_AMOUNT"},
        {62, "Patch2_LFO1_SPEED"},
        {130, "Patch3_CUTOFF_LOW1"},
        {495, "Patch8_MODULATION10_AMOUNT"},
        {496, "VIB_RATE"},
        {548, "FOOT_WHEEL_CONTROL"},
        {549, "UNUSED"},
        {999, "UNUSED"},
        {1000, "Patch1_OSC1_SAW_TRI"},
        {1043, "Patch1_MODULATION10_INPUT"},
        {1044, "Patch2_OSC1_SAW_TRI"},
        {1090, "Patch3_OSC1_KEYB"},
        {1351, "Patch8_MODULATION10_INPUT"},
        {1352, "UNUSED"},
        {1999, "UNUSED"},
        {2000, "NUM_PATCH_VOIE1"},
        {2102, "ON_RINGMOD"},
        {2103, "UNUSED"},
        {2104, "UNUSED"},
        {2105, "UNUSED"},
        {2106, "CURRENT_EDITED_PATCH"},
        {2121, "TOOLTIP_TEXT"},
        {2122, "TOOLTIP_UPDATE"},
        {2123, "HOLD_CONTROL"},
        {2124, "NoteColor1"},
        {2133, "NoteColor10"},
        {2222, "NoteColor99"},
        {2223, "NoteColor100"},
        {2251, "NoteColor128"},
        {2252, ""},
        {60000, ""},
        {0xFFFFFFFFu, ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(ParameterList::GetName(c.mId), c.mName) << "id " << c.mId;
}

TEST(ParameterList, UsedNamesAreUniqueAndFitTheirSlot)
{
    std::set<std::string> names;
    std::uint32_t used = 0;
    for (std::uint32_t id = 0; id < ParameterList::kCount; ++id) {
        const char* name = ParameterList::GetName(id);
        ASSERT_NE(name, nullptr);
        EXPECT_GT(std::strlen(name), 0u) << "id " << id;
        // Strictly less, so that the terminating zero fits into the slot as well.
        EXPECT_LT(std::strlen(name), ParameterList::kNameCapacity) << "id " << id;
        // The name UNUSED occurs 1102 times, so these ids pass through the length checks above but
        // must stay out of the set.
        if (IsUnused(id))
            continue;
        ++used;
        EXPECT_TRUE(names.insert(name).second) << "duplicate name " << name << " at id " << id;
    }
    // 2252 ids minus the unassigned stretches of 451, 648 and 3 ids.
    EXPECT_EQ(used, 1150u);
}

TEST(ParameterList, OnlyPatchBlocksCarryThePatchPrefix)
{
    for (std::uint32_t id = 0; id < ParameterList::kCount; ++id) {
        const ParameterList::Location where = ParameterList::Locate(id);
        const std::string name = ParameterList::GetName(id);
        const bool patch = where.mBlock == ParameterList::Block::kPatchA || where.mBlock == ParameterList::Block::kPatchB;
        if (patch) {
            // mPatch counts from 0 and the names count from 1: id 62 has mPatch 1 and must begin
            // with Patch2_.
            const std::string prefix = "Patch" + std::to_string(where.mPatch + 1) + "_";
            EXPECT_EQ(name.compare(0, prefix.size(), prefix), 0) << "id " << id << " " << name;
        } else {
            // The comparison is case-sensitive, so a global name such as PATCH_PROGRAMMER_HIGH
            // passes.
            EXPECT_NE(name.compare(0, 5, "Patch"), 0) << "id " << id << " " << name;
        }
    }
}

// Half II of a patch repeats half I at a fixed distance, its names differing in one digit.
TEST(ParameterList, TheTwoHalvesOfAPatchPairUp)
{
    struct Pairing
    {
        std::uint32_t mFirst;     // id of local index 0 of patch 1
        std::uint32_t mCount;     // pairs
        std::uint32_t mDistance;  // local index of half II minus that of half I
    };
    // Ids 0 to 23 pair with 24 to 47, and ids 1000 to 1009 with 1010 to 1019.
    const Pairing pairings[] = {{0, 24, 24}, {1000, 10, 10}};
    for (const Pairing& pairing : pairings) {
        for (std::uint32_t k = 0; k < pairing.mCount; ++k) {
            std::string first = ParameterList::GetName(pairing.mFirst + k);
            const std::string second = ParameterList::GetName(pairing.mFirst + k + pairing.mDistance);
            // The last 1 is the digit of the half, while the first belongs to the patch prefix:
            // Patch1_LFO1_SPEED becomes Patch1_LFO2_SPEED, the name of id 24.
            const std::size_t digit = first.find_last_of('1');
            ASSERT_NE(digit, std::string::npos) << first;
            first[digit] = '2';
            EXPECT_EQ(first, second) << "local index " << k;
        }
    }
}

TEST(ParameterList, LocateSplitsIdsIntoBlocks)
{
    using Block = ParameterList::Block;
    struct Case
    {
        std::uint32_t mId;
        Block mBlock;
        std::int32_t mPatch;
        std::int32_t mIndex;
    };
    // The index counts from the start of the block and the hole at 2103 to 2105 is not closed up,
    // so 2106 has index 106. Ids outside the patch blocks report patch -1. An unassigned id has
    // index 0, an id beyond the list has index -1.
    const Case cases[] = {
        {0, Block::kPatchA, 0, 0},
        {495, Block::kPatchA, 7, 61},
        {496, Block::kGlobal1, -1, 0},
        {548, Block::kGlobal1, -1, 52},
        {549, Block::kUnused, -1, 0},
        {1090, Block::kPatchB, 2, 2},
        {1351, Block::kPatchB, 7, 43},
        {1352, Block::kUnused, -1, 0},
        {2102, Block::kGlobal2, -1, 102},
        {2104, Block::kUnused, -1, 0},
        {2106, Block::kGlobal2, -1, 106},
        {2123, Block::kGlobal2, -1, 123},
        {2124, Block::kNoteColour, -1, 0},
        {2251, Block::kNoteColour, -1, 127},
        {2252, Block::kOutside, -1, -1},
    };
    for (const Case& c : cases) {
        const ParameterList::Location where = ParameterList::Locate(c.mId);
        EXPECT_EQ(where.mBlock, c.mBlock) << "id " << c.mId;
        EXPECT_EQ(where.mPatch, c.mPatch) << "id " << c.mId;
        EXPECT_EQ(where.mIndex, c.mIndex) << "id " << c.mId;
    }
}

TEST(ParameterList, NamedIdsMatchTheirNames)
{
    // The patch argument is zero-based: kCUTOFF_LOW1 with patch 2 gives 2 * 62 + 6 = 130. Going on
    // through GetName ties the order of the enum to the order of the names, so a value inserted in
    // only one of them shows up here.
    EXPECT_STREQ(ParameterList::GetName(ParameterList::IdOf(PatchParamA::kCUTOFF_LOW1, 2)), "Patch3_CUTOFF_LOW1");
    EXPECT_STREQ(ParameterList::GetName(ParameterList::IdOf(PatchParamA::kOSC2_ACCORD, 7)), "Patch8_OSC2_ACCORD");
    EXPECT_STREQ(ParameterList::GetName(ParameterList::IdOf(PatchParamB::kLFO2_SYNC, 0)), "Patch1_LFO2_SYNC");
    EXPECT_STREQ(ParameterList::GetName(ParameterList::IdOf(PatchParamB::kMODULATION05_OUTPUT, 4)),
                 "Patch5_MODULATION05_OUTPUT");
    EXPECT_STREQ(ParameterList::GetName(ParameterList::IdOf(GlobalParam1::kDRY_WET_DELAI)), "DRY_WET_DELAI");
    EXPECT_STREQ(ParameterList::GetName(ParameterList::IdOf(GlobalParam1::kDETUNE_VOIE8)), "DETUNE_VOIE8");
    // Here the enum is held against literal ids, so a shifted value fails even if the names
    // shifted along with it.
    EXPECT_EQ(ParameterList::IdOf(GlobalParam2::kNBR_POLY_CARTE), 2092u);
    EXPECT_EQ(ParameterList::IdOf(GlobalParam2::kARP_SYNC), 2082u);
    EXPECT_EQ(ParameterList::IdOf(GlobalParam2::kSYNC_DELAI), 2044u);
    EXPECT_EQ(ParameterList::IdOf(GlobalParam2::kLED_VOIE1), 2107u);
    EXPECT_EQ(ParameterList::IdOf(GlobalParam2::kTOOLTIP_TEXT), 2121u);
}
