#include "basictools/math/mapping/QuenlarTables.h"

#include <array>
#include <cstddef>

namespace Velmora::Quenlar {

namespace {

struct Breakpoint
{
    int mIndex;
    long mThousandths; // value x 1000: every breakpoint value is a whole number of thousandths
};

// Entry i is the exact value on the line between the enclosing breakpoints, rounded once to the
// nearest float (the integer numerator and denominator are exact in double, and no such quotient
// lies close enough to a float rounding boundary for the double step to change the result).
template <int N, std::size_t Count>
constexpr std::array<float, N + 1> MakeTable(const Breakpoint (&points)[Count])
{
    std::array<float, N + 1> table{};
    std::size_t segment = 0;
    for (int i = 0; i <= N; ++i) {
        while (segment + 2 < Count && i > points[segment + 1].mIndex)
            ++segment;
        const Breakpoint& a = points[segment];
        const Breakpoint& b = points[segment + 1];
        const long span = b.mIndex - a.mIndex;
        const long numerator = a.mThousandths * span + (b.mThousandths - a.mThousandths) * (i - a.mIndex);
        table[i] = static_cast<float>(static_cast<double>(numerator) / static_cast<double>(span * 1000));
    }
    return table;
}

constexpr auto kQlar50Herz = MakeTable<1250>({{0, 0}, {500, 5000}, {750, 10000}, {950, 20000}, {1250, 50000}});
constexpr auto kQlarDecayAdjust = MakeTable<1250>({{0, 1000}, {1250, 2250}});
constexpr auto kQlarHarmonic = MakeTable<1250>({{0, 375}, {625, 1000}, {1250, 2250}});
constexpr auto kQlar100_0 = MakeTable<1000>({{0, 0}, {320, 80}, {560, 200}, {800, 500}, {1000, 1000}});
constexpr auto kQlar25_000Semitones =
    MakeTable<1250>({{0, 0}, {500, 1000}, {900, 5000}, {1200, 20000}, {1250, 25000}});
constexpr auto kQlar30_000 = MakeTable<1250>({{0, 0},
                                              {250, 50},
                                              {375, 100},
                                              {475, 200},
                                              {625, 500},
                                              {750, 1000},
                                              {850, 2000},
                                              {950, 4000},
                                              {1100, 10000},
                                              {1200, 20000},
                                              {1250, 30000}});

} // namespace

const QuenlarTableInfo kQuenlarTables[kQuenlarTableCount] = {
    {"Qlar50Herz", kQlar50Herz.data(), 1250.0f, 0.0f, 50.0f},
    {"QlarDecayAdjust", kQlarDecayAdjust.data(), 1250.0f, 1.0f, 2.25f},
    {"QlarHarmonic", kQlarHarmonic.data(), 1250.0f, 0.375f, 2.25f},
    {"Qlar100_0", kQlar100_0.data(), 1000.0f, 0.0f, 100.0f},
    {"Qlar25_000Semitones", kQlar25_000Semitones.data(), 1250.0f, 0.0f, 25.0f},
    {"Qlar30_000", kQlar30_000.data(), 1250.0f, 0.0f, 30.0f},
    {"Qlar1000_5", kQlar100_0.data(), 1000.0f, 0.0f, 1000.0f}, // same shape as Qlar100_0, ten times the range
};

std::string MalformedQuenlarTagMessage(const std::string& tag)
{
    return "Not well formed mapping tag " + tag +
           " - Expected: QuenlarTable(table), where table can be Qlar50Herz, QlarDecayAdjust, QlarHarmonic, "
           "Qlar100_0, Qlar25_000Semitones or Qlar30_000";
}

} // namespace Velmora::Quenlar
