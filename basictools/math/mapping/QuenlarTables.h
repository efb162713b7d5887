#pragma once
// The breakpoint tables of the "QuenlarTable(name)" curves. Each table holds mPointCount + 1
// entries (positions 0..N); entries between two breakpoints lie on the straight line joining them.
// The curve reads a table as a fraction of its span and scales that fraction to
// [mMinimum, mMaximum], in the unit of the parameter (Hz, semitones, percent ...).

#include <cstdint>
#include <string>

namespace Velmora::Quenlar {

struct QuenlarTableInfo
{
    const char* mName;     // as written between the parentheses of the tag
    const float* mEntries; // mPointCount + 1 entries
    float mPointCount;     // N: 1250 or 1000
    float mMinimum;        // curve value at position 0
    float mMaximum;        // curve value at position 1
};

inline constexpr std::int32_t kQuenlarTableCount = 7;

/** Indexed by table index: Qlar50Herz, QlarDecayAdjust, QlarHarmonic, Qlar100_0,
    Qlar25_000Semitones, Qlar30_000, Qlar1000_5. */
extern const QuenlarTableInfo kQuenlarTables[kQuenlarTableCount];

/** The error text for a QuenlarTable tag that names no table or is not well formed. */
std::string MalformedQuenlarTagMessage(const std::string& tag);

} // namespace Velmora::Quenlar
