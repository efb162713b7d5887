#pragma once
// The amplifier's per-sample work, written once for the four-lane FloatLanes and the eight-lane
// FloatLanes8, so that every form computes each voice and sample with the same operations in
// the same order. What is not a template has internal linkage: the AVX2 translation units that
// include this keep their own copies.

#include <cstdint>
#include <cstring>

namespace Velmora {
namespace Processor {
namespace AmpLanes {

/** Up to four voices' gain recursions, g -= (g - target) x c per sample, with the row of block
    length each writes its gains to. A padding lane starts and aims at 0 and writes into the
    group's last real row before that row's own lane writes it again. */
struct GainGroup
{
    alignas(16) float gain[4];
    alignas(16) float target[4];
    alignas(16) float coefficient[4];
    float* rows[4];
    int32_t lanes;   ///< real lanes, 1..4
};

/** Groups of GainGroups smoothed together. */
constexpr int32_t kMaxGroups = 16;

/** The rows of `count` GainGroups over `n` samples, Lanes::kCount / 4 groups of four to a lane
    group (count a multiple of that). All lane groups step together, so that their recursions
    overlap instead of waiting on each other; each takes four steps at a time in registers and
    turns the four columns into four samples of each lane's row. */
template <class Lanes>
void SmoothGroups(const GainGroup* groups, int32_t count, int32_t n)
{
    constexpr int32_t kQuads = Lanes::kCount / 4;
    constexpr int32_t kStride = static_cast<int32_t>(sizeof(GainGroup) / sizeof(float));
    static_assert(sizeof(GainGroup) % sizeof(float) == 0, "groups of four lie a whole number of floats apart");
    const int32_t laneGroups = count / kQuads;
    Lanes gain[kMaxGroups];
    Lanes target[kMaxGroups];
    Lanes coefficient[kMaxGroups];
    for (int32_t g = 0; g < laneGroups; ++g) {
        const GainGroup& first = groups[g * kQuads];
        gain[g] = Lanes::LoadQuads(first.gain, kStride);
        target[g] = Lanes::LoadQuads(first.target, kStride);
        coefficient[g] = Lanes::LoadQuads(first.coefficient, kStride);
    }

    const auto store = [groups](const Lanes& samples, int32_t g, int32_t lane, int32_t i) {
        constexpr int32_t kQuadsPerLanes = Lanes::kCount / 4; // clang will not read kQuads uncaptured
        float* targets[kQuadsPerLanes];
        for (int32_t q = 0; q < kQuadsPerLanes; ++q)
            targets[q] = groups[g * kQuadsPerLanes + q].rows[lane] + i;
        samples.StoreEachQuad(targets);
    };
    const int32_t quads = n - n % 4;
    for (int32_t i = 0; i < quads; i += 4) {
        for (int32_t g = 0; g < laneGroups; ++g) {
            const Lanes aim = target[g];
            const Lanes c = coefficient[g];
            Lanes x = gain[g];
            Lanes s0 = x = x - (x - aim) * c;
            Lanes s1 = x = x - (x - aim) * c;
            Lanes s2 = x = x - (x - aim) * c;
            Lanes s3 = x = x - (x - aim) * c;
            gain[g] = x;
            Lanes::Transpose(s0, s1, s2, s3);
            // Padding lanes write into the last real row first, which is then written again.
            store(s3, g, 3, i);
            store(s2, g, 2, i);
            store(s1, g, 1, i);
            store(s0, g, 0, i);
        }
    }
    for (int32_t i = quads; i < n; ++i) {
        for (int32_t g = 0; g < laneGroups; ++g) {
            gain[g] = gain[g] - (gain[g] - target[g]) * coefficient[g];
            alignas(32) float column[Lanes::kCount];
            gain[g].Store(column);
            for (int32_t q = 0; q < kQuads; ++q) {
                const GainGroup& group = groups[g * kQuads + q];
                for (int32_t l = 0; l < group.lanes; ++l)
                    group.rows[l][i] = column[4 * q + l];
            }
        }
    }
}

namespace {

inline uint32_t BitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

/** `product` where `scale` >= 0, else +0, decided on the scale's bits (+0 up to +infinity, and
    -0) so that the compiler runs the selection several samples at a time, where a float
    comparison would stay a branch. The bits decide as the comparison does for every value the
    render sees: a denormal scale occurs only without flush-to-zero, and then denormals compare
    as themselves. */
inline float WhereNotNegative(float scale, float product)
{
    const uint32_t bits = BitsOf(scale);
    const uint32_t keep = static_cast<uint32_t>(bits <= 0x7F800000u) |
                          static_cast<uint32_t>(bits == 0x80000000u);
    const uint32_t result = BitsOf(product) & (0u - keep);
    float value;
    std::memcpy(&value, &result, sizeof value);
    return value;
}

/** One voice's output: gain x (base x envelope) x signal per sample, or gain x base x signal
    without an envelope (`level` null). Each sample reads its envelope and signal before writing
    its output, so an input that is this voice's own output reads the previous block as a
    separate pass would. */
inline void ApplyGainRow(float* out, const float* in, const float* gains, const float* level, float base,
                         int32_t n)
{
    if (level != nullptr) {
        for (int32_t i = 0; i < n; ++i) {
            const float scale = gains[i] * (base * level[i]);
            out[i] = WhereNotNegative(scale, scale * in[i]);
        }
    } else {
        for (int32_t i = 0; i < n; ++i) {
            const float scale = gains[i] * base;
            out[i] = WhereNotNegative(scale, scale * in[i]);
        }
    }
}

} // namespace

/** SmoothGroups at eight lanes, for an even `count`. Call it only where FloatLanes::EightLanes()
    holds. */
void SmoothGroupsEightLanes(const GainGroup* groups, int32_t count, int32_t n);
/** ApplyGainRow eight samples at a time. Call it only where FloatLanes::EightLanes() holds. */
void ApplyGainRowEightLanes(float* out, const float* in, const float* gains, const float* level, float base,
                            int32_t n);

} // namespace AmpLanes
} // namespace Processor
} // namespace Velmora
