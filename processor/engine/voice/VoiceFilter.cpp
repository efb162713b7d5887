#include "processor/engine/voice/VoiceFilter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>

#include "processor/engine/core/FloatLanes.h"
#include "processor/engine/voice/LadderEightLanes.h"
#include "processor/engine/voice/LadderSixteenLanes.h"
#include "processor/engine/voice/LadderStep.h"

namespace Velmora {
namespace Processor {

namespace {

constexpr int32_t kAudioSlot = 5;               // index of the audio input among the singles

constexpr float kFeedbackScale = 0.52f;
constexpr float kSaturationLevel = 1.33f;
constexpr float kFeedbackFloor = 1e-37f;

constexpr float kCutoffGlide = 0.05f;           // per block
constexpr float kMinCutoff = 110.0f;            // Hz
constexpr float kMaxCutoff = 12600.0f;          // Hz
constexpr float kMinQ = 0.707f;
constexpr float kMaxQ = 50.0f;
constexpr float kSteepQFactor = 2.8f;           // four-pole output: Q after limiting
constexpr float kSteepResonanceModScale = 0.25f;
constexpr float kResonanceModDepth = 20.0f;     // Q per unit of resonance modulation
constexpr float kQToFeedback = 0.17241378f;     // 1 / 5.8
constexpr float kTwoPi = 6.2831855f;
// The tuning polynomial stays between 0.67 and 1.16 up to 4 radians per sample and leaves its
// stable range beyond; only cutoffs above 0.64 of the sample rate (rates below 19.8 kHz) get there.
constexpr float kMaxAngularFrequency = 4.0f;

/** Limits x to [low, high]; a value that is not a number gives low. */
inline float Limit(float x, float low, float high)
{
    return std::min(high, std::max(low, x));
}

/** One-pole coefficient for w radians per sample: with its pre-emphasis the stage is 3 dB down
    at w (0.9892 w - 0.4342 w^2 + 0.1381 w^3 - 0.0202 w^4). */
inline float TunedCoefficient(float w)
{
    return w * (0.9892f + w * (-0.4342f + w * (0.1381f - 0.0202f * w)));
}

/** The current block of a connected port, or null. */
inline const float* Block(const SignalPort* port)
{
    return port != nullptr ? port->mData : nullptr;
}

using LadderLanes = Ladder::State<FloatLanes>;
using LadderConstants = Ladder::Constants<FloatLanes>;
constexpr int32_t kFields = Ladder::kMemoryFields;
constexpr int32_t kFeedbackField = kFields - 1;   // the last field of a voice's memory

/** Memory of four voices into the lanes; `memory[l]` is the voice's state, null for a padding
    lane (which starts at rest). */
void LoadMemory(LadderLanes& l, float* const* memory)
{
    // Each lane's fields are loaded four at a time and turned into lanes in registers: a load of
    // four floats that single-float stores have just written waits for them to reach the cache.
    static_assert(kFeedbackField == 8, "two groups of four fields, then the feedback");
    static const float kNoMemory[kFields] = {};
    const float* m[FloatLanes::kCount];
    for (int32_t lane = 0; lane < FloatLanes::kCount; ++lane)
        m[lane] = memory[lane] != nullptr ? memory[lane] : kNoMemory;
    l.previousInput = FloatLanes::Load(m[0]);
    l.previous1 = FloatLanes::Load(m[1]);
    l.previous2 = FloatLanes::Load(m[2]);
    l.previous3 = FloatLanes::Load(m[3]);
    FloatLanes::Transpose(l.previousInput, l.previous1, l.previous2, l.previous3);
    l.pole1 = FloatLanes::Load(m[0] + 4);
    l.pole2 = FloatLanes::Load(m[1] + 4);
    l.pole3 = FloatLanes::Load(m[2] + 4);
    l.pole4 = FloatLanes::Load(m[3] + 4);
    FloatLanes::Transpose(l.pole1, l.pole2, l.pole3, l.pole4);
    l.feedback = FloatLanes::FromValues(m[0][kFeedbackField], m[1][kFeedbackField], m[2][kFeedbackField],
                                        m[3][kFeedbackField]);
}

/** The lanes' memory back to the voices (padding lanes are dropped). */
void StoreMemory(const LadderLanes& l, float* const* memory)
{
    FloatLanes first[FloatLanes::kCount] = {l.previousInput, l.previous1, l.previous2, l.previous3};
    FloatLanes second[FloatLanes::kCount] = {l.pole1, l.pole2, l.pole3, l.pole4};
    FloatLanes::Transpose(first[0], first[1], first[2], first[3]);
    FloatLanes::Transpose(second[0], second[1], second[2], second[3]);
    alignas(16) float feedback[FloatLanes::kCount];
    l.feedback.Store(feedback);
    for (int32_t lane = 0; lane < FloatLanes::kCount; ++lane) {
        if (memory[lane] == nullptr)
            continue;
        first[lane].Store(memory[lane]);
        second[lane].Store(memory[lane] + 4);
        memory[lane][kFeedbackField] = feedback[lane];
    }
}

/** Four lanes' blocks of n samples, each plus its lane's own noise block, into n columns of four
    lanes; a lane with a noise block and no input takes the noise alone, a lane with neither is
    silent. Only the lanes set in `lanes` are written: the others keep what the columns hold.
    kEveryLane: every lane is set and has both blocks (the usual case), which needs no selection.
    Always inline: a constant lane mask then folds its selection away. */
template <bool kEveryLane>
[[gnu::always_inline]] inline void WriteColumns(const float* const* inputs, const float* const* noises,
                                                float* columns, int32_t n, FloatLanes lanes)
{
    constexpr int32_t kLanes = FloatLanes::kCount;
    const int32_t quads = n - n % kLanes;
    const FloatLanes silence = FloatLanes::Splat(0.0f);
    bool withInput[kLanes];
    for (int32_t l = 0; l < kLanes; ++l)
        withInput[l] = inputs[l] != nullptr;
    const FloatLanes inputLanes = FloatLanes::Mask(withInput);
    for (int32_t i = 0; i < quads; i += kLanes) {
        FloatLanes rows[kLanes];
        FloatLanes noise[kLanes];
        for (int32_t l = 0; l < kLanes; ++l) {
            rows[l] = kEveryLane || inputs[l] != nullptr ? FloatLanes::Load(inputs[l] + i) : silence;
            noise[l] = kEveryLane || noises[l] != nullptr ? FloatLanes::Load(noises[l] + i) : silence;
        }
        FloatLanes::Transpose(rows[0], rows[1], rows[2], rows[3]);
        FloatLanes::Transpose(noise[0], noise[1], noise[2], noise[3]);
        for (int32_t k = 0; k < kLanes; ++k) {
            float* column = columns + (i + k) * kLanes;
            if (kEveryLane) {
                (noise[k] + rows[k]).Store(column);
                continue;
            }
            const FloatLanes value = FloatLanes::Select(inputLanes, noise[k] + rows[k], noise[k]);
            FloatLanes::Select(lanes, value, FloatLanes::Load(column)).Store(column);
        }
    }
    alignas(16) float kept[kLanes];
    lanes.Store(kept);
    for (int32_t i = quads; i < n; ++i) {
        for (int32_t l = 0; l < kLanes; ++l) {
            uint32_t bits = 0;
            std::memcpy(&bits, &kept[l], sizeof bits);
            if (bits == 0)
                continue;
            const float noise = noises[l] != nullptr ? noises[l][i] : 0.0f;
            columns[i * kLanes + l] = inputs[l] != nullptr ? noise + inputs[l][i] : noise;
        }
    }
}

/** WriteColumns<true> for four lanes that take the same noise block (the lanes of one filter):
    lane l of column i is noise[i] + inputs[l][i]. The noise of a column is one sample spread to
    every lane, so it needs no transpose. */
void WriteColumnsOneNoiseFourLanes(const float* const* inputs, const float* noise, float* columns, int32_t n)
{
    constexpr int32_t kLanes = FloatLanes::kCount;
    const int32_t quads = n - n % kLanes;
    for (int32_t i = 0; i < quads; i += kLanes) {
        FloatLanes rows[kLanes];
        for (int32_t l = 0; l < kLanes; ++l)
            rows[l] = FloatLanes::Load(inputs[l] + i);
        FloatLanes::Transpose(rows[0], rows[1], rows[2], rows[3]);
        const FloatLanes noises = FloatLanes::Load(noise + i);
        (FloatLanes::Permute<0, 0, 0, 0>(noises) + rows[0]).Store(columns + i * kLanes);
        (FloatLanes::Permute<1, 1, 1, 1>(noises) + rows[1]).Store(columns + (i + 1) * kLanes);
        (FloatLanes::Permute<2, 2, 2, 2>(noises) + rows[2]).Store(columns + (i + 2) * kLanes);
        (FloatLanes::Permute<3, 3, 3, 3>(noises) + rows[3]).Store(columns + (i + 3) * kLanes);
    }
    for (int32_t i = quads; i < n; ++i) {
        for (int32_t l = 0; l < kLanes; ++l)
            columns[i * kLanes + l] = noise[i] + inputs[l][i];
    }
}

/** n columns of four lanes back into four output blocks (a null output: lane dropped). */
void ReadColumnsFourLanes(const float* columns, float* const* outputs, int32_t n)
{
    constexpr int32_t kLanes = FloatLanes::kCount;
    const int32_t quads = n - n % kLanes;
    for (int32_t i = 0; i < quads; i += kLanes) {
        FloatLanes rows[kLanes];
        for (int32_t k = 0; k < kLanes; ++k)
            rows[k] = FloatLanes::Load(columns + (i + k) * kLanes);
        FloatLanes::Transpose(rows[0], rows[1], rows[2], rows[3]);
        for (int32_t l = 0; l < kLanes; ++l) {
            if (outputs[l] != nullptr)
                rows[l].Store(outputs[l] + i);
        }
    }
    for (int32_t i = quads; i < n; ++i) {
        for (int32_t l = 0; l < kLanes; ++l) {
            if (outputs[l] != nullptr)
                outputs[l][i] = columns[i * kLanes + l];
        }
    }
}

/** WriteColumnsOneNoiseFourLanes, eight samples at a time where the processor has AVX2. */
void WriteColumnsOneNoise(const float* const* inputs, const float* noise, float* columns, int32_t n)
{
#if HARVEN_FLOAT_LANES_AVX2
    if (FloatLanes::EightLanes()) {
        Ladder::WriteColumnsEightLanes(inputs, noise, columns, n);
        return;
    }
#endif
    WriteColumnsOneNoiseFourLanes(inputs, noise, columns, n);
}

/** ReadColumnsFourLanes, eight samples at a time where the processor has AVX2. */
void ReadColumns(const float* columns, float* const* outputs, int32_t n)
{
#if HARVEN_FLOAT_LANES_AVX2
    if (FloatLanes::EightLanes()) {
        Ladder::ReadColumnsEightLanes(columns, outputs, n);
        return;
    }
#endif
    ReadColumnsFourLanes(columns, outputs, n);
}

/** The feedback saturation of every filter: pairs {1.33 x tanh(j / 10), next minus this} for
    j = 0 .. 49, read at 7.5 |y4|. */
const float* SaturationTable()
{
    constexpr int32_t kSize = 50;
    static const std::array<float, 2 * kSize> table = [] {
        std::array<float, 2 * kSize> pairs{};
        for (int32_t j = 0; j < kSize; ++j)
            pairs[static_cast<size_t>(2 * j)] = kSaturationLevel * static_cast<float>(std::tanh(j / 10.0));
        for (int32_t j = 0; j + 1 < kSize; ++j)
            pairs[static_cast<size_t>(2 * j + 1)] = pairs[static_cast<size_t>(2 * j + 2)] - pairs[static_cast<size_t>(2 * j)];
        return pairs;
    }();
    return table.data();
}

/** The inputs a single group's lanes take from other lanes: from the previous step's outputs,
    for lanes with a source lane (their other lanes are not used). Any pattern of sources. */
class AnyFeed
{
public:
    explicit AnyFeed(const int32_t* sources)
    {
        for (int32_t s = 0; s < FloatLanes::kCount; ++s) {
            bool fed[FloatLanes::kCount];
            for (int32_t w = 0; w < FloatLanes::kCount; ++w)
                fed[w] = sources[w] == s;
            mFrom[s] = FloatLanes::Mask(fed);
        }
    }
    FloatLanes operator()(FloatLanes previous) const
    {
        return FloatLanes::Or(
            FloatLanes::Or(FloatLanes::Keep(mFrom[0], FloatLanes::Permute<0, 0, 0, 0>(previous)),
                           FloatLanes::Keep(mFrom[1], FloatLanes::Permute<1, 1, 1, 1>(previous))),
            FloatLanes::Or(FloatLanes::Keep(mFrom[2], FloatLanes::Permute<2, 2, 2, 2>(previous)),
                           FloatLanes::Keep(mFrom[3], FloatLanes::Permute<3, 3, 3, 3>(previous))));
    }

private:
    FloatLanes mFrom[FloatLanes::kCount];   ///< per lane s, the lanes whose source is s
};

/** The usual pattern of one voice: lanes 1 and 3 behind lanes 0 and 2 (each line's low filter
    fed by its high filter). */
struct PairFeed
{
    FloatLanes operator()(FloatLanes previous) const { return FloatLanes::Permute<0, 0, 2, 2>(previous); }
};

/** Ladder::StepAtEdge at step t of n samples, for lanes of the given lags. */
inline FloatLanes StepAtEdge(LadderLanes& l, int32_t t, int32_t n, const int32_t* lags, const LadderConstants& c,
                             const float* saturation, FloatLanes in)
{
    return Ladder::StepAtEdge(l, Ladder::DueMask<FloatLanes>(lags, t, n), Ladder::StartMask<FloatLanes>(lags, t), c,
                              saturation, in);
}

/** The steps of a run that has a single group of lanes (a voice or so sounding), whose speed is
    the latency of one ladder's feedback loop: the ladder stays in registers, and a lane fed by
    another lane takes that lane's output of the previous step from the step itself rather than
    through memory. `columns` hold the inputs of the lanes fed from ports and, for a fed lane,
    its noise where it is due; the outputs go to `outputs`, a column per step. */
template <class Feed>
void RunSingleGroup(LadderLanes& ladder, const Feed& feed, FloatLanes fedLanes, const int32_t* lags,
                    int32_t maxLag, const float* columns, float* outputs, int32_t n, const float* saturation)
{
    constexpr int32_t kWidth = FloatLanes::kCount;
    const LadderConstants constants;
    LadderLanes l = ladder;
    FloatLanes previous = FloatLanes::Splat(0.0f);
    // A fed lane adds its noise to its source lane's output, as the columns of a larger run do.
    const auto input = [&](int32_t t) {
        const FloatLanes column = FloatLanes::Load(columns + t * kWidth);
        return FloatLanes::Select(fedLanes, column + feed(previous), column);
    };
    const int32_t steps = n + maxLag;
    int32_t t = 0;
    // The first steps: lanes start (their first sample takes the one-zero memories) or are not
    // due yet; then every lane runs, and at the last steps the leading lanes are done.
    for (; t < steps && ((maxLag > 0 && t <= maxLag) || t >= n || t == 0); ++t) {
        if (maxLag == 0 && t < n)
            previous = Ladder::Step(l, l.previous1, l.previous2, l.previous3, constants, saturation, input(t));
        else
            previous = StepAtEdge(l, t, n, lags, constants, saturation, input(t));
        previous.Store(outputs + t * kWidth);
    }
    for (; t < n; ++t) {
        previous = Ladder::Step(l, l.pole1, l.pole2, l.pole3, constants, saturation, input(t));
        previous.Store(outputs + t * kWidth);
    }
    for (; t < steps; ++t) {
        previous = StepAtEdge(l, t, n, lags, constants, saturation, input(t));
        previous.Store(outputs + t * kWidth);
    }
    ladder = l;
}

#if HARVEN_FLOAT_LANES_AVX2
/** Ladder::StepGroups at eight lanes to a group, or sixteen where the processor has them. A last
    group that is not full runs beside silent groups of four at rest; `ladders` and `lags` have
    room for them, and so has the run's input. */
void StepGroupsWide(LadderLanes* ladders, int32_t groups, const Ladder::Groups& run, int32_t* lags)
{
    constexpr int32_t kWidth = FloatLanes::kCount;
    const bool sixteen = FloatLanes::SixteenLanes();
    const int32_t perGroup = sixteen ? 4 : 2;   // groups of four to a wide group
    const int32_t quads = (groups + perGroup - 1) / perGroup * perGroup;
    for (int32_t g = groups; g < quads; ++g) {
        for (int32_t f = 0; f < Ladder::kStateFields; ++f)
            ladders[g].Fields()[f] = FloatLanes::Splat(0.0f);
        std::fill_n(lags + g * kWidth, kWidth, 0);
        std::fill_n(run.input + g * run.stride, run.steps * kWidth, 0.0f);
    }
    Ladder::QuadState states[VoiceFilter::kVoiceCount / kWidth];
    for (int32_t g = 0; g < quads; ++g) {
        for (int32_t f = 0; f < Ladder::kStateFields; ++f)
            ladders[g].Fields()[f].Store(states[g].fields[f]);
    }
    if (sixteen)
        Ladder::StepGroupsSixteenLanes(states, quads, run);
    else
        Ladder::StepGroupsEightLanes(states, quads, run);
    for (int32_t g = 0; g < groups; ++g) {
        for (int32_t f = 0; f < Ladder::kStateFields; ++f)
            ladders[g].Fields()[f] = FloatLanes::Load(states[g].fields[f]);
    }
}
#endif

} // namespace

// ------------------------------------------------------------------------------------------------

int32_t VoiceFilter::SingleIndex(int32_t type)
{
    switch (type) {
    case kLfoInput: return 0;
    case kEnvelopeInput: return 1;
    case kDepthInput: return 2;
    case kSecondAmountInput: return 3;
    case kDirectCutoffInput: return 4;
    case kAudioInput: return kAudioSlot;
    default: return -1;
    }
}

int32_t VoiceFilter::SetUp(const FilterCommand& record, int32_t code, int32_t sampleRate)
{
    ReleaseBuffers();
    // Block and history come from the record whatever the code; only the voice count falls back.
    mBlockLength = std::max(record.geometry.blockLength, 1);
    mHistoryLength = std::max(record.geometry.historyLength, 0);
    mVoiceLimit = code == kSetUpCode ? std::min(record.geometry.voiceCount, kVoiceCount) : kVoiceCount;
    mSampleRate = sampleRate > 0 ? static_cast<float>(sampleRate) : 44100.0f;

    if (!mOutputs.Allocate(kVoiceCount, mBlockLength, mHistoryLength, SignalPort::kKindBlock))
        return 1;
    try {
        mNoiseBlock.assign(static_cast<size_t>(mBlockLength), 0.0f);
        // Room for a joint run: its lanes with their columns for the block and the lag.
        const size_t columns = static_cast<size_t>(mBlockLength + JointRun::kMaxLag) * JointRun::kLanes;
        mLaneInput.assign(columns, 0.0f);
        mLaneOutput.assign(columns, 0.0f);
    } catch (const std::bad_alloc&) {
        ReleaseBuffers();
        return 1;
    }

    mExponential = record.exponential;
    if (mExponential.mData == nullptr || mExponential.mSize < 2 ||
        !(mExponential.mHighest > mExponential.mLowest)) {
        if (!BuildOwnExponential()) {
            ReleaseBuffers();
            return 1;
        }
    }
    const float span = mExponential.mHighest - mExponential.mLowest;
    mExponentialScale = static_cast<float>(mExponential.mSize) / span;
    mExponentialOffset = -static_cast<float>(mExponential.mSize) * mExponential.mLowest / span;

    SaturationTable();   // built here, before any block renders

    for (int32_t v = 0; v < kVoiceCount; ++v) {
        std::fill(std::begin(mMemory[v]), std::end(mMemory[v]), 0.0f);
        mCoefficient[v] = 0.0f;
        mResonanceBase[v] = 1.0f;
        mType[v] = kLowPassType;
        mSlope[v] = 2;
        mCutoffTarget[v] = mGlidedCutoff[v] = 200.0f;
        mDepthAmount[v] = mSecondAmount[v] = 0.0f;
        mState[v] = kVoiceFree;
        std::fill(std::begin(mSingle[v]), std::end(mSingle[v]), nullptr);
        mCutoffGroup[v].Clear();
        mResonanceGroup[v].Clear();
    }
    mSounding = 0;
    mFree = mPreviousFree = ~0u;
    mLfoDepth = mLfoDepthPerUnit = 0.0f;
    mOffsetTarget = mGlidedOffset = 0.0f;
    mResonanceModBase = 0.0f;
    mNoise = 1;
    mUsers = mActive = mDirty = 0;
    ComputeSampleRateValues();
    return 0;
}

bool VoiceFilter::BuildOwnExponential()
{
    constexpr int32_t kSize = LookupTables::kExponentialSize;
    try {
        mOwnExponential.resize(kSize);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int32_t j = 0; j < kSize; ++j)
        mOwnExponential[static_cast<size_t>(j)] =
            static_cast<float>(std::pow(256.0, -3.0 + 6.0 * j / kSize));
    mExponential.mData = mOwnExponential.data();
    mExponential.mSize = kSize;
    mExponential.mLowest = -3.0f;
    mExponential.mHighest = 3.0f;
    return true;
}

void VoiceFilter::SetSampleRate(float sampleRate)
{
    if (!(sampleRate > 0.0f))
        return;
    mSampleRate = sampleRate;
    ComputeSampleRateValues();
}

void VoiceFilter::ComputeSampleRateValues()
{
    mSamplePeriod = 1.0f / mSampleRate;
    // Every coefficient is taken again at the new rate.
    std::fill(std::begin(mCoefficientCutoff), std::end(mCoefficientCutoff), 0.0f);
    mOffsetGlide = 1.0f - std::exp(-20.0f * static_cast<float>(mBlockLength) / mSampleRate);
}

void VoiceFilter::ClearMemories()
{
    for (int32_t v = 0; v < kVoiceCount; ++v) {
        std::fill(std::begin(mMemory[v]), std::end(mMemory[v]), 0.0f);
        mCoefficient[v] = 0.0f;
        mCoefficientCutoff[v] = 0.0f;
        mGlidedCutoff[v] = mCutoffTarget[v];
    }
}

void VoiceFilter::ReleaseBuffers()
{
    mOutputs.Release();
    std::vector<float>().swap(mNoiseBlock);
    std::vector<float>().swap(mLaneInput);
    std::vector<float>().swap(mLaneOutput);
    if (mExponential.mData == mOwnExponential.data())
        mExponential = TableDescription();
    std::vector<float>().swap(mOwnExponential);
}

// ------------------------------------------------------------------------------------------------

float VoiceFilter::ReadExponential(float x) const
{
    const float* table = mExponential.mData;
    const int32_t last = mExponential.mSize - 1;
    if (x >= mExponential.mHighest)
        return table[last];
    if (!(x > mExponential.mLowest))
        return table[0];
    const float position = x * mExponentialScale + mExponentialOffset;
    const int32_t j = static_cast<int32_t>(position);
    if (j >= last)
        return table[last];
    const float f = position - static_cast<float>(j);
    return (1.0f - f) * table[j] + f * table[j + 1];
}

float VoiceFilter::CutoffModulation(int32_t v) const
{
    const float* envelope = Block(mSingle[v][1]);
    const float* lfo = Block(mSingle[v][0]);
    const float* depth = Block(mSingle[v][2]);
    const float* second = Block(mSingle[v][3]);
    const float* direct = Block(mSingle[v][4]);

    float m = (envelope != nullptr ? envelope[0] : 0.0f) + mGlidedOffset;
    if (lfo != nullptr) {
        const float lfoDepth = depth != nullptr ? mLfoDepth + depth[0] * mLfoDepthPerUnit : mLfoDepth;
        m += 0.5f * lfo[0] * lfoDepth;
    }
    if (depth != nullptr)
        m += mDepthAmount[v] * depth[0];
    if (second != nullptr)
        m += mSecondAmount[v] * second[0];
    if (direct != nullptr)
        m += direct[0];
    return m + mCutoffGroup[v].Sum();
}

float VoiceFilter::ResonanceModulation(int32_t v) const
{
    const float base = mSlope[v] == 4 ? mResonanceModBase * kSteepResonanceModScale : mResonanceModBase;
    return base + mResonanceGroup[v].Sum();
}

VoiceFilter::VoiceRun VoiceFilter::PrepareVoice(int32_t v, const float* input)
{
    mGlidedCutoff[v] -= (mGlidedCutoff[v] - mCutoffTarget[v]) * kCutoffGlide;
    mOutputs.ShiftHistory(v);
    const float m = CutoffModulation(v);
    const float r = ResonanceModulation(v);

    float* memory = mMemory[v];
    // A voice that has just started takes its cutoff at once and forgets its last inputs (the
    // one-pole states and the feedback carry on).
    if ((mPreviousFree >> v & 1u) != 0) {
        mGlidedCutoff[v] = mCutoffTarget[v];
        std::fill(memory + kPreviousInput, memory + kPrevious3 + 1, 0.0f);
    }

    const float cutoff = Limit(m != 0.0f ? mGlidedCutoff[v] * ReadExponential(m) : mGlidedCutoff[v],
                               kMinCutoff, kMaxCutoff);
    const bool steep = mSlope[v] == 4;
    float q = Limit(r != 0.0f ? mResonanceBase[v] + kResonanceModDepth * r : mResonanceBase[v], kMinQ,
                    kMaxQ);
    if (steep)
        q *= kSteepQFactor;
    const bool lowPass = mType[v] == kLowPassType;
    const float k = q * kQToFeedback + (lowPass ? 0.0f : 1.0f);

    VoiceRun run;
    run.voice = v;
    run.input = input;
    run.coefficient = mCoefficient[v];
    // The coefficient follows from the cutoff and the rate alone: a cutoff as it was in the last
    // block (one held at a limit, say) keeps the coefficient reached, which then stays flat.
    if (cutoff == mCoefficientCutoff[v]) {
        run.coefficientStep = 0.0f;
    } else {
        const float w = std::min(cutoff * kTwoPi / mSampleRate, kMaxAngularFrequency);
        const float g = TunedCoefficient(w);
        run.coefficientStep = (g - mCoefficient[v]) / static_cast<float>(mBlockLength);
        mCoefficient[v] = g;
        mCoefficientCutoff[v] = cutoff;
    }
    run.feedbackGain = k * kFeedbackScale;
    run.lowPass = lowPass;
    run.steep = steep;

    if (std::fabs(memory[kFeedback]) < kFeedbackFloor)
        memory[kFeedback] = 0.0f;
    // An input that was not a number or infinite leaves such values in the memory, where they
    // would stay for good: the ladder starts again from rest.
    float sum = 0.0f;
    for (int32_t f = 0; f < kMemorySize; ++f)
        sum += memory[f];
    if (!std::isfinite(sum))
        std::fill(memory, memory + kMemorySize, 0.0f);
    return run;
}

void VoiceFilter::ProcessBlock()
{
    ProcessBlocks(this, 1);
}

void VoiceFilter::ProcessBlocks(VoiceFilter* filters, int32_t count)
{
    JointRun run;
    for (int32_t k = 0; k < count; ++k) {
        VoiceFilter& f = filters[k];
        if (!f.mOutputs.IsAllocated())
            continue;
        if (f.mActive == 0) {
            if (f.mDirty != 0) {
                // A run that read these outputs has to read them before they are cleared.
                run.Run();
                f.mDirty = 0;
                f.mOutputs.ZeroAll();
            }
            continue;
        }

        uint32_t voices = 0;   // bit v: voice v sounds and has an audio input
        for (uint32_t left = f.mSounding; left != 0; left &= left - 1) {
            const int32_t v = __builtin_ctz(left);
            if (Block(f.mSingle[v][kAudioSlot]) != nullptr)
                voices |= 1u << v;
        }
        if (!run.Accepts(f, voices))
            run.Run();

        f.mGlidedOffset -= (f.mGlidedOffset - f.mOffsetTarget) * f.mOffsetGlide;
        if (voices != 0)
            f.FillNoiseBlock();
        for (uint32_t left = voices; left != 0; left &= left - 1) {
            const int32_t v = __builtin_ctz(left);
            run.Add(f, f.PrepareVoice(v, Block(f.mSingle[v][kAudioSlot])), f.mSingle[v][kAudioSlot]);
        }
        f.mPreviousFree = f.mFree;
    }
    run.Run();
}

namespace {

constexpr uint32_t kNoiseMultiplier = 16807u;
constexpr int32_t kNoisePowers = 64;

/** 16807^k modulo 2^32 for k = 0 .. kNoisePowers - 1. */
constexpr std::array<uint32_t, kNoisePowers> NoisePowers()
{
    std::array<uint32_t, kNoisePowers> powers{};
    uint32_t p = 1u;
    for (int32_t k = 0; k < kNoisePowers; ++k) {
        powers[static_cast<size_t>(k)] = p;
        p *= kNoiseMultiplier;
    }
    return powers;
}

constexpr std::array<uint32_t, kNoisePowers> kNoisePowerTable = NoisePowers();

inline float NoiseTerm(uint32_t state)
{
    float bits;
    std::memcpy(&bits, &state, sizeof bits);
    return (bits - 3.0f) * 1e-30f;
}

} // namespace

void VoiceFilter::FillNoiseBlock()
{
    // 23-bit multiplicative generator read as a float in [2, 4): noise terms of about 1e-30.
    // Bit 30 times the multiplier stays above bit 22, so the low 23 bits alone follow
    // x -> 16807 x mod 2^23, and the k-th state of the block is 16807^k times the first one
    // (mod 2^23): the states come from a table of powers instead of one after the other.
    const int32_t n = static_cast<int32_t>(mNoiseBlock.size());
    if (n >= kNoisePowers) {
        for (float& noise : mNoiseBlock) {
            mNoise = ((mNoise * kNoiseMultiplier) & 0x7FFFFFu) | 0x40000000u;
            noise = NoiseTerm(mNoise);
        }
        return;
    }
    const uint32_t start = mNoise;
    uint32_t state = start;
    for (int32_t i = 0; i < n; ++i) {
        state = ((start * kNoisePowerTable[static_cast<size_t>(i + 1)]) & 0x7FFFFFu) | 0x40000000u;
        mNoiseBlock[static_cast<size_t>(i)] = NoiseTerm(state);
    }
    mNoise = state;
}

// ------------------------------------------------------------------------------------------------
// Joint runs

int32_t VoiceFilter::JointRun::LaneOf(const SignalPort* port) const
{
    for (int32_t j = 0; j < mFilterCount; ++j) {
        if (port >= mFirstPort[j] && port < mFirstPort[j] + kVoiceCount)
            return mLaneOf[j][port - mFirstPort[j]];
    }
    return -1;
}

bool VoiceFilter::JointRun::Accepts(const VoiceFilter& f, uint32_t voices) const
{
    if (mCount == 0 || voices == 0)
        return true;
    const VoiceFilter& owner = *mLanes[0].filter;
    if (mCount + __builtin_popcount(voices) > kLanes || mFilterCount == kMaxFilters || f.mBlockLength != owner.mBlockLength)
        return false;
    // Every output of the run lies in one of its filters' port banks: a port outside the span
    // they cover is none of them.
    const SignalPort* lowest = mFirstPort[0];
    const SignalPort* highest = mFirstPort[0];
    for (int32_t j = 1; j < mFilterCount; ++j) {
        lowest = std::min(lowest, mFirstPort[j]);
        highest = std::max(highest, mFirstPort[j]);
    }
    highest += kVoiceCount;
    const auto isLane = [&](const SignalPort* port) {
        return port >= lowest && port < highest && LaneOf(port) >= 0;
    };
    for (uint32_t left = voices; left != 0; left &= left - 1) {
        const int32_t v = __builtin_ctz(left);
        // The audio may come from a lane of the run, one sample behind it.
        const SignalPort* audio = f.mSingle[v][kAudioSlot];
        if (isLane(audio) && mLanes[LaneOf(audio)].lag + 1 > kMaxLag)
            return false;
        // The modulation inputs are read before the run renders: none may be one of its outputs.
        for (int32_t single = 0; single < kAudioSlot; ++single) {
            if (isLane(f.mSingle[v][single]))
                return false;
        }
        for (const InputGroup* group : {&f.mCutoffGroup[v], &f.mResonanceGroup[v]}) {
            for (int32_t slot = 0; slot < InputGroup::kSlotCount; ++slot) {
                if (isLane(group->GetPort(slot)))
                    return false;
            }
        }
    }
    return true;
}

void VoiceFilter::JointRun::Add(VoiceFilter& f, const VoiceRun& run, const SignalPort* audio)
{
    if (mFilterCount == 0 || mFilters[mFilterCount - 1] != &f) {
        mFilters[mFilterCount] = &f;
        mFirstPort[mFilterCount] = &f.mOutputs.Port(0);
        std::fill(std::begin(mLaneOf[mFilterCount]), std::end(mLaneOf[mFilterCount]), -1);
        ++mFilterCount;
    }
    Lane& lane = mLanes[mCount];
    lane.filter = &f;
    lane.run = run;
    lane.source = LaneOf(audio);
    lane.lag = lane.source >= 0 ? mLanes[lane.source].lag + 1 : 0;
    mMaxLag = std::max(mMaxLag, lane.lag);
    mLaneOf[mFilterCount - 1][run.voice] = mCount;
    ++mCount;
}

// The lanes go four to a FloatLanes group in the order they came (the last group padded with
// silent lanes). Per group the working buffers hold one column of four lanes per step; a lane
// with lag L holds its sample i in column i + L. The ladders of all groups then advance step by
// step together, so that their feedback recursions overlap in the processor instead of waiting
// on each other; where the processor has AVX2, two groups of four step as one group of eight. At
// the first and last steps some lanes are not due yet or any more: their step is computed and
// undone.
void VoiceFilter::JointRun::Run()
{
    static_assert(kMemorySize == kFields, "the lanes carry every memory field");
    if (mCount == 0)
        return;
    constexpr int32_t kWidth = FloatLanes::kCount;
    VoiceFilter& owner = *mLanes[0].filter;
    const int32_t n = owner.mBlockLength;
    const int32_t steps = n + mMaxLag;
    const int32_t stride = (n + kMaxLag) * kWidth;   // floats per group
    const int32_t groups = (mCount + kWidth - 1) / kWidth;
    float* input = owner.mLaneInput.data();
    float* output = owner.mLaneOutput.data();
    LadderLanes ladders[kLanes / kWidth];
    float* memories[kLanes];            // per lane; null for a padding lane
    int32_t lags[kLanes];               // padding lanes run at lag 0
    std::fill_n(memories, groups * kWidth, nullptr);
    std::fill_n(lags, groups * kWidth, 0);
    for (int32_t g = 0; g < groups; ++g) {
        const int32_t first = g * kWidth;
        const float* inputs[kWidth] = {};
        const float* noises[kWidth] = {};
        float coefficient[kWidth] = {};
        float coefficientStep[kWidth] = {};
        float feedbackGain[kWidth] = {};
        bool lowPass[kWidth] = {};
        bool steep[kWidth] = {};
        for (int32_t l = 0; l < kWidth && first + l < mCount; ++l) {
            const Lane& lane = mLanes[first + l];
            const VoiceRun& run = lane.run;
            if (lane.source < 0) {
                inputs[l] = run.input;
                noises[l] = lane.filter->mNoiseBlock.data();
            }
            memories[first + l] = lane.filter->mMemory[run.voice];
            lags[first + l] = lane.lag;
            coefficient[l] = run.coefficient;
            coefficientStep[l] = run.coefficientStep;
            feedbackGain[l] = run.feedbackGain;
            lowPass[l] = run.lowPass;
            steep[l] = run.steep;
        }
        LadderLanes& ladder = ladders[g];
        LoadMemory(ladder, memories + first);
        ladder.coefficient = FloatLanes::FromValues(coefficient[0], coefficient[1], coefficient[2], coefficient[3]);
        ladder.coefficientStep =
            FloatLanes::FromValues(coefficientStep[0], coefficientStep[1], coefficientStep[2], coefficientStep[3]);
        ladder.feedbackGain = FloatLanes::FromValues(feedbackGain[0], feedbackGain[1], feedbackGain[2], feedbackGain[3]);
        ladder.lowPass = FloatLanes::Mask(lowPass);
        ladder.steep = FloatLanes::Mask(steep);
        float* columns = input + g * stride;
        const bool all[kWidth] = {true, true, true, true};
        bool everyLane = true;
        bool oneNoise = true;
        for (int32_t l = 0; l < kWidth; ++l) {
            everyLane &= inputs[l] != nullptr && noises[l] != nullptr;
            oneNoise &= noises[l] == noises[0];
        }
        if (everyLane && oneNoise)
            WriteColumnsOneNoise(inputs, noises[0], columns, n);
        else if (everyLane)
            WriteColumns<true>(inputs, noises, columns, n, FloatLanes::Mask(all));
        else
            WriteColumns<false>(inputs, noises, columns, n, FloatLanes::Mask(all));
        std::fill(columns + n * kWidth, columns + steps * kWidth, 0.0f);
    }

    const float* saturation = SaturationTable();
    if (groups == 1) {
        // The fed lanes' noise goes into their columns where they are due, a lag at a time.
        int32_t sources[kWidth] = {-1, -1, -1, -1};
        for (int32_t lag = 1; lag <= mMaxLag; ++lag) {
            const float* noInputs[kWidth] = {};
            const float* noises[kWidth] = {};
            bool lanes[kWidth] = {};
            for (int32_t j = 0; j < mCount; ++j) {
                const Lane& lane = mLanes[j];
                sources[j] = lane.source;
                lanes[j] = lane.source >= 0 && lane.lag == lag;
                if (lanes[j])
                    noises[j] = lane.filter->mNoiseBlock.data();
            }
            WriteColumns<false>(noInputs, noises, input + lag * kWidth, n, FloatLanes::Mask(lanes));
        }
        bool fed[kWidth];
        for (int32_t w = 0; w < kWidth; ++w)
            fed[w] = sources[w] >= 0;
        const FloatLanes fedLanes = FloatLanes::Mask(fed);
        if (sources[0] < 0 && sources[1] == 0 && sources[2] < 0 && sources[3] == 2)
            RunSingleGroup(ladders[0], PairFeed(), fedLanes, lags, mMaxLag, input, output, n, saturation);
        else
            RunSingleGroup(ladders[0], AnyFeed(sources), fedLanes, lags, mMaxLag, input, output, n, saturation);
    }
    if (groups > 1) {
        int32_t fed[kLanes];   // the lanes fed by another lane, with their sources, lags and noise
        int32_t fedSource[kLanes];
        int32_t fedLag[kLanes];
        const float* fedNoise[kLanes];
        int32_t fedCount = 0;
        for (int32_t j = 0; j < mCount; ++j) {
            const Lane& lane = mLanes[j];
            if (lane.source < 0)
                continue;
            fed[fedCount] = j;
            fedSource[fedCount] = lane.source;
            fedLag[fedCount] = lane.lag;
            fedNoise[fedCount] = lane.filter->mNoiseBlock.data();
            ++fedCount;
        }
        const Ladder::Groups groupRun{input, output, stride, n, steps, mMaxLag, lags,
                                      fed, fedSource, fedLag, fedNoise, fedCount, saturation};
#if HARVEN_FLOAT_LANES_AVX2
        if (FloatLanes::EightLanes())
            StepGroupsWide(ladders, groups, groupRun, lags);
        else
#endif
            Ladder::StepGroups(ladders, groups, groupRun);
    }

    for (int32_t g = 0; g < groups; ++g) {
        LadderLanes& l = ladders[g];
        l.previous1 = l.pole1;
        l.previous2 = l.pole2;
        l.previous3 = l.pole3;
        const int32_t first = g * kWidth;
        StoreMemory(l, memories + first);
        float* outputs[kWidth] = {};
        bool sameLag = true;
        for (int32_t w = 0; w < kWidth && first + w < mCount; ++w) {
            const Lane& lane = mLanes[first + w];
            outputs[w] = lane.filter->mOutputs.Port(lane.run.voice).mData;
            sameLag &= lane.lag == mLanes[first].lag;
        }
        if (sameLag) {
            ReadColumns(output + g * stride + mLanes[first].lag * kWidth, outputs, n);
            continue;
        }
        // Lanes of different lags: the columns are read once per lag, for the lanes of that lag.
        for (int32_t lag = 0; lag <= mMaxLag; ++lag) {
            float* ofLag[kWidth] = {};
            for (int32_t w = 0; w < kWidth && first + w < mCount; ++w)
                ofLag[w] = mLanes[first + w].lag == lag ? outputs[w] : nullptr;
            ReadColumns(output + g * stride + lag * kWidth, ofLag, n);
        }
    }
    mCount = 0;
    mFilterCount = 0;
    mMaxLag = 0;
}

// ------------------------------------------------------------------------------------------------

void VoiceFilter::SettingsCommand(const FilterCommand& record, int32_t code)
{
    const int32_t v = ClampVoice(record.voice);
    switch (code) {
    case kAmountsCode:
        mDepthAmount[v] = record.depthAmount;
        mSecondAmount[v] = record.secondAmount;
        break;
    case kLfoDepthCode:
        mLfoDepth = record.lfoDepth;
        mLfoDepthPerUnit = record.lfoDepthPerUnit;
        break;
    case kVoiceCountCode: mVoiceLimit = std::min(record.geometry.voiceCount, kVoiceCount); break;
    case kOffsetCode:
        mOffsetTarget = record.offsetTarget;
        mResonanceModBase = record.resonance;
        break;
    case kSlopeCode: mSlope[v] = record.typeOrSlope != 0 ? 4 : 2; break;
    default: break;
    }
}

int32_t VoiceFilter::Connect(int32_t type, SignalPort* port, int32_t voice, int32_t routeId)
{
    const int32_t v = ClampVoice(voice);
    if (type == kCutoffGroup)
        return mCutoffGroup[v].Connect(port, routeId);
    if (type == kResonanceGroup)
        return mResonanceGroup[v].Connect(port, routeId);
    const int32_t single = SingleIndex(type);
    if (single < 0 || single == kAudioSlot)
        return 1;
    mSingle[v][single] = port;
    return 0;
}

void VoiceFilter::ConnectAudio(SignalPort* port, int32_t voice)
{
    mSingle[ClampVoice(voice)][kAudioSlot] = port;
}

void VoiceFilter::Disconnect(int32_t type, int32_t voice, int32_t routeId)
{
    const int32_t v = ClampVoice(voice);
    if (type == kCutoffGroup) {
        mCutoffGroup[v].Disconnect(routeId);
    } else if (type == kResonanceGroup) {
        mResonanceGroup[v].Disconnect(routeId);
    } else {
        const int32_t single = SingleIndex(type);
        if (single >= 0)
            mSingle[v][single] = nullptr;
    }
}

SignalPort* VoiceFilter::AcquireOutput(int32_t voice)
{
    if (!mOutputs.IsAllocated())
        return nullptr;
    ++mUsers;
    mActive = 1;
    mDirty = 1;
    return &mOutputs.Port(ClampVoice(voice));
}

void VoiceFilter::ReleaseOutput()
{
    if (--mUsers <= 0) {
        mUsers = 0;
        mActive = 0;
    }
}

} // namespace Processor
} // namespace Velmora
