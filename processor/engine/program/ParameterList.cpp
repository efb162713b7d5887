/*
 * Turns a parameter id into its block, patch and local index, and into its full name. LocateId
 * holds the id map; NameTable runs it over every id at compile time and joins prefix, base name or
 * number into one fixed slot per id. The base names come from the header's lists, in the same
 * order as its enumerations, so a local index selects the matching text. At run time Locate
 * repeats the arithmetic, while GetName only reads the table.
 */
#include "processor/engine/program/ParameterList.h"

namespace Velmora {
namespace Processor {

namespace {

// The # operator quotes the list entry as written, so X(DETUNE) becomes the array element
// "DETUNE".
#define HARVEN_PARAM_NAME(name) #name,
#define HARVEN_PARAM_GAP_NAME(id) "UNUSED",

constexpr const char* kPatchBlockANames[] = {HARVEN_PATCH_BLOCK_A_PARAMS(HARVEN_PARAM_NAME)};
constexpr const char* kPatchBlockBNames[] = {HARVEN_PATCH_BLOCK_B_PARAMS(HARVEN_PARAM_NAME)};
constexpr const char* kGlobalBlock1Names[] = {HARVEN_GLOBAL_BLOCK_1_PARAMS(HARVEN_PARAM_NAME)};
// The gap entries hold places 103..105, which keeps CURRENT_EDITED_PATCH at index 106 = 2106 -
// 2000.
constexpr const char* kGlobalBlock2Names[] = {HARVEN_GLOBAL_BLOCK_2_PARAMS(HARVEN_PARAM_NAME, HARVEN_PARAM_GAP_NAME)};

#undef HARVEN_PARAM_NAME
#undef HARVEN_PARAM_GAP_NAME

constexpr const char* kPatchPrefixes[ParameterList::kPatchCount] = {
    "Patch1_", "Patch2_", "Patch3_", "Patch4_", "Patch5_", "Patch6_", "Patch7_", "Patch8_",
};
constexpr const char* kUnusedName = "UNUSED";
constexpr const char* kNoteColourStem = "NoteColor";

using Block = ParameterList::Block;
using Location = ParameterList::Location;

constexpr Location MakeLocation(Block block, std::int32_t patch, std::uint32_t index)
{
    Location where;
    where.mBlock = block;
    where.mPatch = patch;
    where.mIndex = static_cast<std::int32_t>(index);
    return where;
}

// The tests climb through the id space, so each relies on the earlier ones having taken the lower
// ids; reordering them could let the unsigned subtractions wrap. Id 130 gives patch 130 / 62 = 2
// and index 6, hence the name "Patch3_CUTOFF_LOW1".
constexpr Location LocateId(std::uint32_t id)
{
    using L = ParameterList;
    if (id < L::kGlobalBlock1First) {
        return MakeLocation(Block::kPatchA, static_cast<std::int32_t>(id / L::kPatchBlockASize),
                            id % L::kPatchBlockASize);
    }
    if (id <= L::kGlobalBlock1Last)
        return MakeLocation(Block::kGlobal1, -1, id - L::kGlobalBlock1First);
    if (id < L::kPatchBlockBFirst)
        return MakeLocation(Block::kUnused, -1, 0);
    if (id < L::kPatchBlockBFirst + L::kPatchCount * L::kPatchBlockBSize) {
        const std::uint32_t local = id - L::kPatchBlockBFirst;
        return MakeLocation(Block::kPatchB, static_cast<std::int32_t>(local / L::kPatchBlockBSize),
                            local % L::kPatchBlockBSize);
    }
    if (id < L::kGlobalBlock2First)
        return MakeLocation(Block::kUnused, -1, 0);
    if (id <= L::kGlobalBlock2Last) {
        // These literals must agree with the GAP entries of the list. They are tested before the
        // kGlobal2 return so that a gap is not reported as a usable parameter.
        if (id >= 2103 && id <= 2105)
            return MakeLocation(Block::kUnused, -1, 0);
        return MakeLocation(Block::kGlobal2, -1, id - L::kGlobalBlock2First);
    }
    if (id < L::kCount)
        return MakeLocation(Block::kNoteColour, -1, id - L::kFirstNoteColour);
    return Location();
}

/** All names, composed at compile time into fixed slots. */
class NameTable
{
public:
    constexpr NameTable()
    {
        for (std::uint32_t id = 0; id < ParameterList::kCount; ++id)
            Compose(id, mNames[id]);
    }

    constexpr const char* Get(std::uint32_t id) const { return mNames[id]; }

private:
    static constexpr void Append(char* out, std::uint32_t& length, const char* text)
    {
        while (*text != '\0')
            out[length++] = *text++;
    }

    // Digits come out lowest first and are then copied backwards: 128 is collected as 8, 2, 1. The
    // do loop makes 0 yield one digit, and ten places hold the largest 32-bit value.
    static constexpr void AppendDecimal(char* out, std::uint32_t& length, std::uint32_t value)
    {
        char digits[10] = {};
        std::uint32_t count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count != 0)
            out[length++] = digits[--count];
    }

    // A name that does not fit its slot would write past it, which stops the compilation.
    static constexpr void Compose(std::uint32_t id, char* out)
    {
        std::uint32_t length = 0;
        const Location where = LocateId(id);
        switch (where.mBlock) {
        case Block::kPatchA:
            Append(out, length, kPatchPrefixes[where.mPatch]);
            Append(out, length, kPatchBlockANames[where.mIndex]);
            break;
        case Block::kGlobal1:
            Append(out, length, kGlobalBlock1Names[where.mIndex]);
            break;
        case Block::kPatchB:
            Append(out, length, kPatchPrefixes[where.mPatch]);
            Append(out, length, kPatchBlockBNames[where.mIndex]);
            break;
        case Block::kGlobal2:
            Append(out, length, kGlobalBlock2Names[where.mIndex]);
            break;
        case Block::kNoteColour:
            Append(out, length, kNoteColourStem);
            // Keys count from 0 but names from 1: id 2124 has index 0 and becomes "NoteColor1".
            AppendDecimal(out, length, static_cast<std::uint32_t>(where.mIndex) + 1);
            break;
        case Block::kUnused:
            Append(out, length, kUnusedName);
            break;
        case Block::kOutside:
            break;
        }
        out[length] = '\0';
    }

    char mNames[ParameterList::kCount][ParameterList::kNameCapacity] = {};
};

// Being constexpr, the table exists before any dynamic initialisation, so other static objects can
// read names whatever their order.
constexpr NameTable kNames;

} // namespace

ParameterList::Location ParameterList::Locate(std::uint32_t id)
{
    return LocateId(id);
}

const char* ParameterList::GetName(std::uint32_t id)
{
    return id < kCount ? kNames.Get(id) : "";
}

} // namespace Processor
} // namespace Velmora
