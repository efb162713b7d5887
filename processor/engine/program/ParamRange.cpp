/*
 * Chooses the integer span of each parameter from its name and converts values between 0..1 and
 * that span. ForName tries the exact-name table, then the two modulation-selector patterns, and
 * falls back to [0, 1]. ForId avoids repeating these string comparisons: its first call runs
 * ForName over every id of ParameterList and keeps the results in a table indexed by id. The
 * conversions depend only on the range's own two fields.
 */
#include "processor/engine/program/ParamRange.h"

#include <cstring>

#include "processor/engine/program/ParameterList.h"

namespace Velmora {
namespace Processor {

namespace {

struct NamedRange
{
    const char* mName;
    ParamRange mRange;
};

// Parameters with a range of their own, by exact name.
constexpr NamedRange kNamedRanges[] = {
    {"NBR_POLY_CARTE", {0, 3}},
    {"ZONE1_INPUT", {0, 16}},
    {"ZONE1_INF", {24, 120}},
    {"ZONE1_SUP", {24, 120}},
    {"ZONE1_MODE", {0, 6}},
    {"ZONE2_INPUT", {0, 16}},
    {"ZONE2_INF", {24, 120}},
    {"ZONE2_SUP", {24, 120}},
    {"ZONE2_MODE", {0, 6}},
    {"ZONE3_INPUT", {0, 16}},
    {"ZONE3_INF", {24, 120}},
    {"ZONE3_SUP", {24, 120}},
    {"ZONE3_MODE", {0, 6}},
    {"ZONE4_INPUT", {0, 16}},
    {"ZONE4_INF", {24, 120}},
    {"ZONE4_SUP", {24, 120}},
    {"ZONE4_MODE", {0, 6}},
    {"AFFECTE_VOIE1", {0, 4}},
    {"AFFECTE_VOIE2", {0, 4}},
    {"AFFECTE_VOIE3", {0, 4}},
    {"AFFECTE_VOIE4", {0, 4}},
    {"AFFECTE_VOIE5", {0, 4}},
    {"AFFECTE_VOIE6", {0, 4}},
    {"AFFECTE_VOIE7", {0, 4}},
    {"AFFECTE_VOIE8", {0, 4}},
    {"NUM_PATCH_VOIE1", {0, 7}},
    {"NUM_PATCH_VOIE2", {0, 7}},
    {"NUM_PATCH_VOIE3", {0, 7}},
    {"NUM_PATCH_VOIE4", {0, 7}},
    {"NUM_PATCH_VOIE5", {0, 7}},
    {"NUM_PATCH_VOIE6", {0, 7}},
    {"NUM_PATCH_VOIE7", {0, 7}},
    {"NUM_PATCH_VOIE8", {0, 7}},
};

// Modulation-slot selectors: the whole name is "Patch" [1-8] "_MODULATION" [0-9]{2} + suffix.
constexpr ParamRange kModulationInputRange = {0, 13};
constexpr ParamRange kModulationOutputRange = {0, 38};

// Moves text past the prefix on a match and leaves it untouched otherwise, so calls can be chained
// to consume a name piece by piece.
bool StartsWith(const char*& text, const char* prefix)
{
    const std::size_t length = std::strlen(prefix);
    if (std::strncmp(text, prefix, length) != 0)
        return false;
    text += length;
    return true;
}

bool IsDigit(char c, char lowest, char highest) { return c >= lowest && c <= highest; }

// For "Patch3_MODULATION07_INPUT" the steps consume "Patch", "3", "_MODULATION" and "07", leaving
// "_INPUT" for the suffix test. If the name ends early, rest[0] is the NUL, which is no digit, and
// the || stops before rest[1] is read.
bool IsModulationSelector(const char* name, const char* suffix)
{
    const char* rest = name;
    if (!StartsWith(rest, "Patch") || !IsDigit(rest[0], '1', '8'))
        return false;
    ++rest;
    if (!StartsWith(rest, "_MODULATION") || !IsDigit(rest[0], '0', '9') || !IsDigit(rest[1], '0', '9'))
        return false;
    rest += 2;
    return std::strcmp(rest, suffix) == 0;
}

/** One range per id, composed from the names. */
struct RangeTable
{
    RangeTable()
    {
        for (std::uint32_t id = 0; id < ParameterList::kCount; ++id)
            mRanges[id] = ParamRange::ForName(ParameterList::GetName(id));
    }

    ParamRange mRanges[ParameterList::kCount];
};

} // namespace

float ParamRange::ToStored(float normalised) const
{
    if (IsUnit())
        return normalised;
    // Both bounds become float before the subtraction, so a wide range cannot overflow int32. With
    // [24, 120], 0.5 gives 96 x 0.5 + 24 = 72.
    return (static_cast<float>(max) - static_cast<float>(min)) * normalised + static_cast<float>(min);
}

float ParamRange::ToNormalised(float stored) const
{
    if (IsUnit())
        return stored;
    if (max == min)
        return 0.0f;
    return (stored - static_cast<float>(min)) / (static_cast<float>(max) - static_cast<float>(min));
}

ParamRange ParamRange::ForName(const char* name)
{
    if (name == nullptr)
        return ParamRange();
    for (const NamedRange& entry : kNamedRanges) {
        if (std::strcmp(name, entry.mName) == 0)
            return entry.mRange;
    }
    if (IsModulationSelector(name, "_INPUT"))
        return kModulationInputRange;
    if (IsModulationSelector(name, "_OUTPUT"))
        return kModulationOutputRange;
    return ParamRange();
}

ParamRange ParamRange::ForId(std::uint32_t id)
{
    // Built on the first call, under the language's thread-safe initialisation of local statics;
    // later calls only index it.
    static const RangeTable table;
    return id < ParameterList::kCount ? table.mRanges[id] : ParamRange();
}

} // namespace Processor
} // namespace Velmora
