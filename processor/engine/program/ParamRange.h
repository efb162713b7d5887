#pragma once
// ParamRange: the integer range a parameter's stored value spans. Parameters arrive normalised
// 0..1; the few whose range is not [0, 1] (poly count, zone channels, keys and modes, card
// assignments, patch numbers, modulation-slot selectors) are scaled into it before they are
// stored in the program, and scaled back when they are read. [0, 1] stores the value as it comes.
//
// A parameter's range is chosen by its name (the first matching rule decides):
//   NBR_POLY_CARTE [0, 3]; ZONEz_INPUT [0, 16]; ZONEz_INF, ZONEz_SUP [24, 120] (MIDI keys);
//   ZONEz_MODE [0, 6]; AFFECTE_VOIEc [0, 4]; NUM_PATCH_VOIEc [0, 7];
//   Patch<1-8>_MODULATION<2 digits>_INPUT [0, 13]; Patch<1-8>_MODULATION<2 digits>_OUTPUT [0, 38];
//   every other name, "UNUSED" and the per-note names included, [0, 1].

#include <cstdint>

namespace Velmora {
namespace Processor {

struct ParamRange
{
    std::int32_t min = 0;
    std::int32_t max = 1;

    constexpr bool IsUnit() const { return min == 0 && max == 1; }

    /** Normalised value x (0..1) to the stored value: x itself for [0, 1], otherwise
        (max - min) x + min in single precision, neither rounded nor clamped. */
    float ToStored(float normalised) const;

    /** Stored value back to normalised: itself for [0, 1], otherwise (v - min) / (max - min),
        and 0 when max equals min. */
    float ToNormalised(float stored) const;

    /** The range of a parameter name (NUL-terminated; null gives [0, 1]). The comparisons are
        exact and case-sensitive; the two modulation patterns must match the whole name. */
    static ParamRange ForName(const char* name);

    /** The range of id 0..2251, from a table composed once from the names; [0, 1] for any
        other id. Does not allocate; any thread may call it. */
    static ParamRange ForId(std::uint32_t id);
};

} // namespace Processor
} // namespace Velmora
