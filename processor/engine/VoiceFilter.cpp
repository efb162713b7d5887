#include "processor/engine/VoiceFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>

#include "processor/engine/FloatLanes.h"

namespace Velmora {
namespace Processor {

namespace {

constexpr int32_t kSounding = 16;
constexpr int32_t kFree = 18;
constexpr int32_t kAudioSlot = 5;               // index of the audio input among the singles

constexpr float kStageInputWeight = 0.7692308f;     // one-zero pre-emphasis: 10 / 13 of the input
constexpr float kStagePreviousWeight = 0.23076923f; // and 3 / 13 of the previous input
constexpr float kDenormalGuard = 1e-25f;
constexpr float kFeedbackScale = 0.52f;
constexpr float kSaturationLevel = 1.33f;
constexpr float kSaturationPositionScale = 7.5f;    // position 7.5 |y4| reads tanh(0.75 |y4|)
constexpr float kSaturationLastPosition = 48.99999f;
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
constexpr float kResonanceOffset = 0.707f;      // added to the resonance setting
constexpr float kFlatResonanceOffset = 0.0001f; // instead, for types 4, 7 and 10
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

/** The ladder memory of four voices while a block runs. */
struct LadderLanes
{
    FloatLanes previousInput;   ///< u of the last sample
    FloatLanes previous1;       ///< last outputs of stages 1..3
    FloatLanes previous2;
    FloatLanes previous3;
    FloatLanes pole1;           ///< one-pole states
    FloatLanes pole2;
    FloatLanes pole3;
    FloatLanes pole4;
    FloatLanes feedback;        ///< F
    FloatLanes coefficient;     ///< g of the coming sample
    FloatLanes coefficientStep;
    FloatLanes feedbackGain;    ///< k x 0.52
    FloatLanes lowPass;         ///< mask: output the tap
    FloatLanes steep;           ///< mask: the tap is stage 4
};

/** Floats of one voice's ladder memory, in the order of VoiceFilter::MemoryField. */
constexpr int32_t kFields = 9;

/** Memory of four voices into the lanes; `memory[l]` is the voice's state, null for a padding
    lane (which starts at rest). */
void LoadMemory(LadderLanes& l, float* const* memory)
{
    alignas(16) float fields[kFields][FloatLanes::kCount] = {};
    for (int32_t lane = 0; lane < FloatLanes::kCount; ++lane) {
        for (int32_t f = 0; memory[lane] != nullptr && f < kFields; ++f)
            fields[f][lane] = memory[lane][f];
    }
    FloatLanes* const targets[kFields] = {&l.previousInput, &l.previous1, &l.previous2, &l.previous3, &l.pole1,
                                          &l.pole2, &l.pole3, &l.pole4, &l.feedback};
    for (int32_t f = 0; f < kFields; ++f)
        *targets[f] = FloatLanes::Load(fields[f]);
}

/** The lanes' memory back to the voices (padding lanes are dropped). */
void StoreMemory(const LadderLanes& l, float* const* memory)
{
    const FloatLanes* const sources[kFields] = {&l.previousInput, &l.previous1, &l.previous2, &l.previous3,
                                                &l.pole1, &l.pole2, &l.pole3, &l.pole4, &l.feedback};
    alignas(16) float fields[kFields][FloatLanes::kCount];
    for (int32_t f = 0; f < kFields; ++f)
        sources[f]->Store(fields[f]);
    for (int32_t lane = 0; lane < FloatLanes::kCount; ++lane) {
        for (int32_t f = 0; memory[lane] != nullptr && f < kFields; ++f)
            memory[lane][f] = fields[f][lane];
    }
}

/** Four input blocks plus the noise block into n columns of four lanes (a null input: a silent
    padding lane). */
void WriteColumns(const float* const* inputs, const float* noise, float* columns, int32_t n)
{
    constexpr int32_t kLanes = FloatLanes::kCount;
    const int32_t quads = n - n % kLanes;
    const FloatLanes silence = FloatLanes::Splat(0.0f);
    for (int32_t i = 0; i < quads; i += kLanes) {
        FloatLanes rows[kLanes];
        for (int32_t l = 0; l < kLanes; ++l)
            rows[l] = inputs[l] != nullptr ? FloatLanes::Load(inputs[l] + i) : silence;
        FloatLanes::Transpose(rows[0], rows[1], rows[2], rows[3]);
        for (int32_t k = 0; k < kLanes; ++k)
            (FloatLanes::Splat(noise[i + k]) + rows[k]).Store(columns + (i + k) * kLanes);
    }
    for (int32_t i = quads; i < n; ++i) {
        for (int32_t l = 0; l < kLanes; ++l)
            columns[i * kLanes + l] = inputs[l] != nullptr ? noise[i] + inputs[l][i] : 0.0f;
    }
}

/** n columns of four lanes back into four output blocks (a null output: lane dropped). */
void ReadColumns(const float* columns, float* const* outputs, int32_t n)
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

/** Constants of the ladder step, in lanes. */
struct LadderConstants
{
    FloatLanes one = FloatLanes::Splat(1.0f);
    FloatLanes inputWeight = FloatLanes::Splat(kStageInputWeight);
    FloatLanes previousWeight = FloatLanes::Splat(kStagePreviousWeight);
    FloatLanes guard = FloatLanes::Splat(kDenormalGuard);
    FloatLanes positionScale = FloatLanes::Splat(kSaturationPositionScale);
    FloatLanes lastPosition = FloatLanes::Splat(kSaturationLastPosition);
};

/** One sample of a group of four ladders. `memory1..3` are the one-zero memories of stages 2..4:
    the previous outputs of stages 1..3, which equal the one-pole states y1..y3 except on the
    first sample of a voice that has just started (its memories were cleared, not its states).

    Each stage is computed as y (1 - g) + g (0.769 a + 0.231 p), regrouped as
    (y (1 - g) + 0.231 g p) + 0.769 g a so that the path from one stage to the next is one
    multiply and one add; the denormal guard (add and subtract 1e-25) acts on the stored state
    and stays off that path too. */
inline void StepLadder(LadderLanes& l, FloatLanes memory1, FloatLanes memory2, FloatLanes memory3,
                       const LadderConstants& c, const float* saturation, const float* in, float* out)
{
    const FloatLanes keep = c.one - l.coefficient;
    const FloatLanes inputGain = c.inputWeight * l.coefficient;
    const FloatLanes previousGain = c.previousWeight * l.coefficient;
    l.coefficient = l.coefficient + l.coefficientStep;

    const FloatLanes u = FloatLanes::Load(in) - l.feedback * l.feedbackGain;
    const FloatLanes y1 = (l.pole1 * keep + previousGain * l.previousInput) + inputGain * u;
    const FloatLanes y2 = (l.pole2 * keep + previousGain * memory1) + inputGain * y1;
    const FloatLanes y3 = (l.pole3 * keep + previousGain * memory2) + inputGain * y2;
    const FloatLanes y4 = (l.pole4 * keep + previousGain * memory3) + inputGain * y3;

    const FloatLanes position = FloatLanes::Min(FloatLanes::Abs(y4) * c.positionScale, c.lastPosition);
    l.feedback = FloatLanes::WithSignOf(FloatLanes::ReadTable(saturation, position), y4);
    const FloatLanes tap = FloatLanes::Select(l.steep, y4, y2);
    FloatLanes::Select(l.lowPass, tap, u - tap).Store(out);

    l.previousInput = u;
    l.pole1 = (y1 + c.guard) - c.guard;
    l.pole2 = (y2 + c.guard) - c.guard;
    l.pole3 = (y3 + c.guard) - c.guard;
    l.pole4 = (y4 + c.guard) - c.guard;
}

/** Runs `groups` groups of four ladders through one block of n samples. The groups advance
    sample by sample together, so that their feedback recursions overlap in the processor
    instead of waiting on each other. `input` and `output` hold, per group, n columns of four
    lanes, one group after the other. */
void RunLadderGroups(LadderLanes* ladders, int32_t groups, const float* saturation, const float* input,
                     float* output, int32_t n)
{
    constexpr int32_t kLanes = FloatLanes::kCount;
    const LadderConstants constants;
    for (int32_t k = 0; k < groups; ++k) {
        LadderLanes& l = ladders[k];
        const int32_t column = k * n * kLanes;
        StepLadder(l, l.previous1, l.previous2, l.previous3, constants, saturation, input + column,
                   output + column);
    }
    for (int32_t i = 1; i < n; ++i) {
        for (int32_t k = 0; k < groups; ++k) {
            LadderLanes& l = ladders[k];
            const int32_t column = (k * n + i) * kLanes;
            StepLadder(l, l.pole1, l.pole2, l.pole3, constants, saturation, input + column, output + column);
        }
    }
    for (int32_t k = 0; k < groups; ++k) {
        LadderLanes& l = ladders[k];
        l.previous1 = l.pole1;
        l.previous2 = l.pole2;
        l.previous3 = l.pole3;
    }
}

} // namespace

// ------------------------------------------------------------------------------------------------

int32_t VoiceFilter::ClampVoice(int32_t voice)
{
    return std::min(std::max(voice, 0), kVoiceCount - 1);
}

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
    mBlockLength = std::max(record.blockLength, 1);
    mHistoryLength = std::max(record.historyLength, 0);
    mVoiceLimit = code == kSetUpCode ? std::min(record.voiceCount, kVoiceCount) : kVoiceCount;
    mSampleRate = sampleRate > 0 ? static_cast<float>(sampleRate) : 44100.0f;

    if (!mOutputs.Allocate(kVoiceCount, mBlockLength, mHistoryLength, SignalPort::kKindBlock))
        return 1;
    try {
        mNoiseBlock.assign(static_cast<size_t>(mBlockLength), 0.0f);
        mLaneInput.assign(static_cast<size_t>(mBlockLength) * kVoiceCount, 0.0f);
        mLaneOutput.assign(static_cast<size_t>(mBlockLength) * kVoiceCount, 0.0f);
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

    for (int32_t j = 0; j < kTanhSize; ++j)
        mSaturation[2 * j] = kSaturationLevel * static_cast<float>(std::tanh(j / 10.0));
    for (int32_t j = 0; j + 1 < kTanhSize; ++j)
        mSaturation[2 * j + 1] = mSaturation[2 * j + 2] - mSaturation[2 * j];
    mSaturation[2 * kTanhSize - 1] = 0.0f;

    for (int32_t v = 0; v < kVoiceCount; ++v) {
        std::fill(std::begin(mMemory[v]), std::end(mMemory[v]), 0.0f);
        mCoefficient[v] = 0.0f;
        mResonanceBase[v] = 1.0f;
        mType[v] = kLowPassType;
        mSlope[v] = 2;
        mCutoffTarget[v] = mGlidedCutoff[v] = 200.0f;
        mDepthAmount[v] = mSecondAmount[v] = 0.0f;
        mState[v] = mPreviousState[v] = kFree;
        std::fill(std::begin(mSingle[v]), std::end(mSingle[v]), nullptr);
        mCutoffGroup[v].Clear();
        mResonanceGroup[v].Clear();
    }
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
    mOffsetGlide = 1.0f - std::exp(-20.0f * static_cast<float>(mBlockLength) / mSampleRate);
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
    if (mPreviousState[v] == kFree) {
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
    const float w = std::min(cutoff * kTwoPi / mSampleRate, kMaxAngularFrequency);
    const float g = TunedCoefficient(w);

    VoiceRun run;
    run.voice = v;
    run.input = input;
    run.coefficient = mCoefficient[v];
    run.coefficientStep = (g - mCoefficient[v]) / static_cast<float>(mBlockLength);
    run.feedbackGain = k * kFeedbackScale;
    run.lowPass = lowPass;
    run.steep = steep;
    mCoefficient[v] = g;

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
    if (!mOutputs.IsAllocated())
        return;
    if (mActive == 0) {
        if (mDirty != 0) {
            mDirty = 0;
            mOutputs.ZeroAll();
        }
        return;
    }

    mGlidedOffset -= (mGlidedOffset - mOffsetTarget) * mOffsetGlide;
    VoiceRun runs[kVoiceCount];
    int32_t count = 0;
    for (int32_t v = 0; v < kVoiceCount; ++v) {
        const float* input = Block(mSingle[v][kAudioSlot]);
        if (mState[v] == kSounding && input != nullptr)
            runs[count++] = PrepareVoice(v, input);
    }
    if (count > 0)
        RunLadders(runs, count);
    std::copy(std::begin(mState), std::end(mState), std::begin(mPreviousState));
}

void VoiceFilter::FillNoiseBlock()
{
    // 23-bit multiplicative generator read as a float in [2, 4): noise terms of about 1e-30.
    for (float& noise : mNoiseBlock) {
        mNoise = ((mNoise * 16807u) & 0x7FFFFFu) | 0x40000000u;
        float bits;
        std::memcpy(&bits, &mNoise, sizeof bits);
        noise = (bits - 3.0f) * 1e-30f;
    }
}

// The sounding voices go four to a FloatLanes group (the last group padded with silent lanes).
// The working buffers hold, per group, the block as columns of four lanes; the ladders of all
// groups then run sample by sample together (RunLadderGroups).
void VoiceFilter::RunLadders(const VoiceRun* runs, int32_t count)
{
    static_assert(kMemorySize == kFields, "the lanes carry every memory field");
    constexpr int32_t kLanes = FloatLanes::kCount;
    const int32_t groups = (count + kLanes - 1) / kLanes;
    const int32_t n = mBlockLength;
    FillNoiseBlock();

    LadderLanes ladders[kLaneGroups];
    float* memories[kVoiceCount] = {};      // per lane; null for a padding lane
    for (int32_t g = 0; g < groups; ++g) {
        const int32_t first = g * kLanes;
        const float* inputs[kLanes] = {};
        alignas(16) float coefficient[kLanes] = {};
        alignas(16) float coefficientStep[kLanes] = {};
        alignas(16) float feedbackGain[kLanes] = {};
        bool lowPass[kLanes] = {};
        bool steep[kLanes] = {};
        for (int32_t l = 0; l < kLanes && first + l < count; ++l) {
            const VoiceRun& run = runs[first + l];
            inputs[l] = run.input;
            memories[first + l] = mMemory[run.voice];
            coefficient[l] = run.coefficient;
            coefficientStep[l] = run.coefficientStep;
            feedbackGain[l] = run.feedbackGain;
            lowPass[l] = run.lowPass;
            steep[l] = run.steep;
        }
        LadderLanes& ladder = ladders[g];
        LoadMemory(ladder, memories + first);
        ladder.coefficient = FloatLanes::Load(coefficient);
        ladder.coefficientStep = FloatLanes::Load(coefficientStep);
        ladder.feedbackGain = FloatLanes::Load(feedbackGain);
        ladder.lowPass = FloatLanes::Mask(lowPass);
        ladder.steep = FloatLanes::Mask(steep);
        WriteColumns(inputs, mNoiseBlock.data(), mLaneInput.data() + first * n, n);
    }

    RunLadderGroups(ladders, groups, mSaturation, mLaneInput.data(), mLaneOutput.data(), n);

    for (int32_t g = 0; g < groups; ++g) {
        const int32_t first = g * kLanes;
        StoreMemory(ladders[g], memories + first);
        float* outputs[kLanes] = {};
        for (int32_t l = 0; l < kLanes && first + l < count; ++l)
            outputs[l] = mOutputs.Port(runs[first + l].voice).mData;
        ReadColumns(mLaneOutput.data() + first * n, outputs, n);
    }
}

// ------------------------------------------------------------------------------------------------

int32_t VoiceFilter::Command(const FilterCommand& record, int32_t code)
{
    const int32_t v = ClampVoice(record.voice);
    switch (code) {
    case 3: {
        const int32_t type = record.typeOrSlope;
        mType[v] = type;
        mCutoffTarget[v] = record.cutoff;
        const bool flat = type == 4 || type == 7 || type == 10;
        mResonanceBase[v] = record.resonance + (flat ? kFlatResonanceOffset : kResonanceOffset);
        break;
    }
    case 4:
        if (record.state == kFree && mState[v] == kSounding && mOutputs.IsAllocated())
            mOutputs.Zero(v);
        mState[v] = record.state;
        break;
    case 5:
        mDepthAmount[v] = record.depthAmount;
        mSecondAmount[v] = record.secondAmount;
        break;
    case 6:
        mLfoDepth = record.lfoDepth;
        mLfoDepthPerUnit = record.lfoDepthPerUnit;
        break;
    case 7: mVoiceLimit = std::min(record.voiceCount, kVoiceCount); break;
    case 8:
        mOffsetTarget = record.offsetTarget;
        mResonanceModBase = record.resonance;
        break;
    case 9: mSlope[v] = record.typeOrSlope != 0 ? 4 : 2; break;
    default: break;
    }
    return 0;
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
