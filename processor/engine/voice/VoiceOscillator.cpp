#include "processor/engine/voice/VoiceOscillator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>

#include "processor/engine/core/FloatLanes.h"
#include "processor/engine/voice/BandLimitedStep.h"

namespace Velmora {
namespace Processor {

namespace {
constexpr int32_t kSineSize = 8192;
constexpr int32_t kSineMask = kSineSize - 1;
constexpr int32_t kSineFractionBits = 19;        // 32 bits of phase = 8192 positions x 2^19
constexpr uint32_t kSineFractionMask = (1u << kSineFractionBits) - 1;
constexpr float kSineFractionScale = 1.0f / (1 << kSineFractionBits);
constexpr int32_t kSemitoneSize = 241;
constexpr int32_t kSemitoneCentre = 120;
constexpr float kMinFrequency = 0.001f;          // Hz
constexpr float kMaxFrequency = 20000.0f;        // Hz
constexpr float kJitterPerUnit = 1.3969839e-10f; // Hz per unit of the signed jitter word: +-0.3 Hz
constexpr double kPhaseFactor = 4.0 * 0.999;     // logistic map of the start phases
constexpr double kNoiseFactor = 3.9999995;       // logistic map of the noise
constexpr float kQuietNoise = 1e-20f;            // keeps the filters behind out of subnormals
constexpr int32_t kQuietBlocks = 3;
constexpr int32_t kRenderedCap = 1 << 20;
constexpr float kPi = 3.14159265f;

// One step of a logistic map that never sticks at 0 or 1.
double Logistic(double x, double factor)
{
    x = factor * x * (1.0 - x);
    if (x == 0.0)
        return 1e-6;
    return x == 1.0 ? 0.999999 : x;
}

// Nearest whole number of a non-negative value.
int64_t Round(double x)
{
    return static_cast<int64_t>(x + 0.5);
}

int32_t CounterValue(int64_t counter)
{
    return static_cast<int32_t>(std::min<int64_t>(counter, std::numeric_limits<int32_t>::max()));
}

// Per lane of a group of four samples: 1 for those of `remaining` samples still to render, 0 for
// those past the end.
FloatLanes GroupWeights(int32_t remaining)
{
    static constexpr float kWeights[8] = {1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    return FloatLanes::Load(kWeights + 4 - std::min(remaining, 4));
}

// out[k] += step x residual[k] for `count` samples, in groups of four: the lanes of the last
// group past the end add a zero (the residual rows and the rings are padded for them).
void AddScaled(float* out, const float* residual, float step, int32_t count)
{
    const FloatLanes scale = FloatLanes::Splat(step);
    int32_t g = 0;
    for (; g + FloatLanes::kCount <= count; g += FloatLanes::kCount)
        (FloatLanes::Load(out + g) + scale * FloatLanes::Load(residual + g)).Store(out + g);
    if (g < count)
        (FloatLanes::Load(out + g) + scale * FloatLanes::Load(residual + g) * GroupWeights(count - g)).Store(out + g);
}

// A copy of an int32 block's last history entries in front of it.
void ShiftEventHistory(int32_t* events, int32_t history, int32_t block)
{
    std::copy(events + block - history, events + block, events - history);
}
} // namespace

// ============================================================================================
// Set-up and rate

int32_t VoiceOscillator::ClampVoice(int32_t voice)
{
    return std::min(std::max(voice, 0), kVoiceCount - 1);
}

int32_t VoiceOscillator::OutputIndex(int32_t type)
{
    switch (type) {
    case kOutputMain: return 0;
    case kOutputSync: return 1;
    case kOutputSine: return 2;
    default: return -1;
    }
}

float VoiceOscillator::FirstSample(const SignalPort* port)
{
    return port != nullptr && port->mData != nullptr ? port->mData[0] : 0.0f;
}

// The group's sum; an empty group (the usual case) gives the 0 of its sum without a call.
float VoiceOscillator::GroupSum(const InputGroup& group)
{
    return group.GetCount() > 0 ? group.Sum() : 0.0f;
}

int32_t VoiceOscillator::SetUp(const OscillatorCommand& record, int32_t sampleRate, int32_t instance)
{
    ReleaseBuffers();
    mInstance = instance;
    mVoiceLimit = std::min(record.voiceCount, kVoiceCount);
    mBlockLength = kBlockLength;
    if (!BandLimitedStep::Prepare())
        return 1;
    mHistoryLength = BandLimitedStep::ForRate(static_cast<float>(sampleRate)).GetTaps() / 4 + 1;

    const size_t eventLength = static_cast<size_t>(mBlockLength + mHistoryLength);
    bool allocated = true;
    for (PortBank& bank : mOutputs)
        allocated = allocated && bank.Allocate(kVoiceCount, mBlockLength, mHistoryLength, SignalPort::kKindBlock);
    if (allocated) {
        try {
            mSyncEvents.assign(kVoiceCount * eventLength, kNoEvent);
            mRingSamples.assign(static_cast<size_t>(kVoiceCount) * kFloatRings * kRingStride, 0.0f);
            mCounterRings.assign(static_cast<size_t>(kVoiceCount) * kRingSize, kNoEvent);
            mSineWindows.resize(kSineSize + 3);
            if (record.sineTable == nullptr) {
                mOwnSine.resize(kSineSize + 1);
                for (int32_t j = 0; j < kSineSize; ++j)
                    mOwnSine[static_cast<size_t>(j)] = std::sin(2.0f * kPi * static_cast<float>(j) / kSineSize);
                mOwnSine[kSineSize] = mOwnSine[0];
            }
            if (record.semitoneTable == nullptr) {
                mOwnSemitone.resize(kSemitoneSize);
                for (int32_t j = 0; j < kSemitoneSize; ++j)
                    mOwnSemitone[static_cast<size_t>(j)] =
                        static_cast<float>(std::exp2((j - kSemitoneCentre) / 12.0));
            }
        } catch (const std::bad_alloc&) {
            allocated = false;
        }
    }
    if (!allocated) {
        ReleaseBuffers();
        return 1;
    }
    mSineTable = record.sineTable != nullptr ? record.sineTable : mOwnSine.data();
    mSineTableSize = record.sineTable != nullptr ? record.sineTableSize : kSineSize;
    mSemitoneTable = record.semitoneTable != nullptr ? record.semitoneTable : mOwnSemitone.data();
    mSemitoneTableSize = record.semitoneTable != nullptr ? record.semitoneTableSize : kSemitoneSize;
    // Entry i + 1 holds sample i, with one sample of the cycle before and two after.
    for (int32_t j = -1; j <= kSineSize + 1; ++j)
        mSineWindows[static_cast<size_t>(j + 1)] = mSineTable[j & kSineMask];

    for (int32_t v = 0; v < kVoiceCount; ++v) {
        Voice& voice = mVoices[v];
        voice = Voice();
        float* rings = mRingSamples.data() + static_cast<size_t>(v) * kFloatRings * kRingStride;
        voice.sawRing = rings;
        voice.pulseRing = rings + kRingStride;
        voice.trianglePulseRing = rings + 2 * kRingStride;
        voice.triangleScaleRing = rings + 3 * kRingStride;
        voice.triangleRing = rings + 4 * kRingStride;
        voice.sineRing = rings + 5 * kRingStride;
        voice.counterRing = mCounterRings.data() + static_cast<size_t>(v) * kRingSize;
        SignalPort& sync = mOutputs[1].Port(v);
        sync.mPortKind = SignalPort::kPortSync;
        sync.mAux = mSyncEvents.data() + static_cast<size_t>(v) * eventLength + mHistoryLength;
    }
    mPhaseRandom = 0.1 * instance;
    mEdgeImperfection = 0.01 * instance;
    // A slight per-line shortfall of the steps, strongest on low notes; none above the bands.
    static constexpr float kSaw[kEdgeBands] = {0.01f, 0.005f, 0.004f, 0.001f, 0.0005f, 0.0001f};
    static constexpr float kPulse[kEdgeBands] = {0.01f, 0.004f, 0.003f, 0.0005f, 0.0001f, 0.0001f};
    for (int32_t b = 0; b < kEdgeBands; ++b) {
        mSawEdgeGains[b] = static_cast<float>(1.0 - kSaw[b] * mEdgeImperfection);
        mPulseEdgeGains[b] = static_cast<float>(1.0 - kPulse[b] * mEdgeImperfection);
    }
    mSawEdgeGains[kEdgeBands] = mPulseEdgeGains[kEdgeBands] = 1.0f;
    mJitter = 0;
    mPitchRange = 24.0f;
    mUsers = 0;
    mActive = 0;
    mDirty = 0;
    mSoundingVoices = 0;
    mUsedVoices = 0;
    mResetDue = 0;
    SetSampleRate(static_cast<float>(sampleRate));
    for (int32_t v = 0; v < kVoiceCount; ++v)
        ResetVoice(v);
    return 0;
}

void VoiceOscillator::SetSampleRate(float sampleRate)
{
    if (!(sampleRate > 0.0f))
        return;
    mSampleRate = sampleRate;
    const float samplesPerMs = sampleRate * 0.001f;
    mNoiseFilter.Init(1.0f / sampleRate);
    mNoiseFilter.SetType(BiquadFilter::kLowPass);
    mNoiseFilter.SetFrequency(9000.0f);
    mNoiseFilter.SetBandwidth(0.5f);

    mStep = &BandLimitedStep::ForRate(sampleRate);
    mOversampling = mStep->GetOversampling();
    mOversamplingBits = 0;
    while ((1 << mOversamplingBits) < mOversampling)
        ++mOversamplingBits;
    mStepsPerSecond = static_cast<double>(mOversampling) * sampleRate;
    mReach = mStep->GetReach();
    mSineStepsPerHz = 4294967296.0 / sampleRate;
    mTriangleDelay = mReach + 1;
    mLevelGlide = 1.0f - std::exp(-1.0f / (50.0f * samplesPerMs));
    mWidthGlide = 1.0f - std::exp(-1.0f / (0.4f * samplesPerMs));
    mTrianglePole = std::pow(10.0f, -64.0f / sampleRate);
    mReadPosition = 0;
    // The ring positions and periods belong to the old rate: sounding voices start again.
    for (Voice& voice : mVoices)
        voice.start = 1;
}

void VoiceOscillator::ReleaseBuffers()
{
    for (PortBank& bank : mOutputs)
        bank.Release();
    std::vector<int32_t>().swap(mSyncEvents);
    std::vector<float>().swap(mRingSamples);
    std::vector<int32_t>().swap(mCounterRings);
    std::vector<float>().swap(mOwnSine);
    std::vector<float>().swap(mSineWindows);
    std::vector<float>().swap(mOwnSemitone);
    for (Voice& voice : mVoices) {
        voice.sawRing = voice.pulseRing = voice.trianglePulseRing = nullptr;
        voice.triangleScaleRing = voice.triangleRing = voice.sineRing = nullptr;
        voice.counterRing = nullptr;
    }
    mSineTable = nullptr;
    mSemitoneTable = nullptr;
    mActive = 0;
}

void VoiceOscillator::ClearRings(Voice& voice)
{
    std::fill_n(voice.sawRing, kFloatRings * kRingStride, 0.0f);
    std::fill_n(voice.counterRing, kRingSize, kNoEvent);
    std::fill_n(voice.pending, kPendingRings, 0);
}

float* VoiceOscillator::PendingRing(Voice& voice, int32_t ring)
{
    switch (ring) {
    case kRingSaw: return voice.sawRing;
    case kRingPulse: return voice.pulseRing;
    case kRingTrianglePulse: return voice.trianglePulseRing;
    default: return voice.sineRing;
    }
}

void VoiceOscillator::ResetVoice(int32_t v)
{
    Voice& voice = mVoices[v];
    if (voice.sawRing == nullptr)
        return;
    ClearRings(voice);
    mOutputs[0].Zero(v);
    mOutputs[2].Zero(v);
    SignalPort& sync = mOutputs[1].Port(v);
    std::fill_n(static_cast<int32_t*>(sync.mAux) - mHistoryLength, mHistoryLength + mBlockLength, kNoEvent);
    sync.mFrequency = 10.0f;
    sync.mPeriod = 0.1f;
    voice.frequency = 10.0f;
    voice.periodSteps = 0;
    voice.widthInUse = 0.0f;
    voice.sinePhase = 0;
    voice.start = 1;
    voice.quietBlocks = 0;
    mResetDue &= ~(1u << v);
}

// ============================================================================================
// Block

VoiceOscillator::Parts VoiceOscillator::PartsOf(const Voice& voice) const
{
    Parts parts;
    parts.saw = voice.level[kSaw] != 0.0f || voice.target[kSaw] != 0.0f;
    parts.pulse = voice.level[kPulse] != 0.0f || voice.target[kPulse] != 0.0f;
    parts.triangle = voice.level[kTriangle] != 0.0f || voice.target[kTriangle] != 0.0f;
    parts.edges = parts.saw || parts.pulse || parts.triangle;
    parts.sine = voice.users[2] > 0;
    parts.counters = voice.users[1] > 0;
    return parts;
}

void VoiceOscillator::ProcessBlock()
{
    if (mRingSamples.empty())
        return;
    if (mActive == 0) {
        if (mDirty != 0) {
            mDirty = 0;
            mOutputs[0].ZeroAll();
            mOutputs[2].ZeroAll();
            std::fill(mSyncEvents.begin(), mSyncEvents.end(), kNoEvent);
            for (Voice& voice : mVoices)
                voice.start = 1;
        }
        return;
    }
    // First, for every voice that renders, its modulation inputs and the pitch and period of each
    // block it will render: chains of dependent reads and divisions, which overlap from voice to
    // voice here but would stall each voice's rendering. A voice's inputs are outputs of the same
    // voice, which no other voice's rendering writes and its own writes only after it rendered.
    // The pitches take the shared jitter in the order of the rendering below: the voices in
    // ascending order, a voice's blocks in turn.
    static_assert(kLookAhead % kBlockLength == 0, "the rendering leads by whole blocks");
    constexpr int32_t kMaxBlocks = kLookAhead / kBlockLength;   // rendered per voice and call
    const uint32_t rendering = mSoundingVoices & mUsedVoices;
    Modulation modulations[kVoiceCount];
    Pitch pitches[kVoiceCount][kMaxBlocks];
    for (uint32_t work = rendering; work != 0; work &= work - 1) {
        const int32_t v = __builtin_ctz(work);
        const Voice& voice = mVoices[v];
        modulations[v] = ReadModulation(voice);
        // A starting voice renders from the read position on, as below.
        const int32_t lead = voice.start != 0 ? 0 : (voice.writePosition - mReadPosition + kRingSize) % kRingSize;
        for (int32_t b = 0; lead + b * kBlockLength < kLookAhead; ++b)
            pitches[v][b] = NextPitch(voice, modulations[v]);
    }
    // Only the voices with work, in ascending order as the shared jitter, phase random and
    // noise filter require: a voice that neither renders nor owes a reset does nothing here.
    for (uint32_t work = (mSoundingVoices & mUsedVoices) | mResetDue; work != 0; work &= work - 1) {
        const int32_t v = __builtin_ctz(work);
        const uint32_t bit = 1u << v;
        Voice& voice = mVoices[v];
        if ((rendering & bit) != 0) {
            if (voice.start != 0) {
                voice.writePosition = mReadPosition;
                voice.rendered = 0;
                ClearRings(voice);
                mResetDue |= bit;   // the note starts in the first block rendered below
            }
            const Parts parts = PartsOf(voice);
            for (int32_t b = 0; (voice.writePosition - mReadPosition + kRingSize) % kRingSize < kLookAhead; ++b)
                RenderBlock(voice, parts, modulations[v], pitches[v][b]);
            // Slots the rendering wrote stay in use up to three blocks on.
            const bool written[kPendingRings] = {parts.saw, parts.pulse, parts.triangle, parts.sine,
                                                 parts.counters};
            for (int32_t ring = 0; ring < kPendingRings; ++ring) {
                if (written[ring])
                    voice.pending[ring] = kPendingBlocks;
            }
            AssembleOutputs(voice, v, parts);
        } else {
            ResetVoice(v);
        }
    }
    mReadPosition = (mReadPosition + kBlockLength) % kRingSize;
}

// ============================================================================================
// Rendering

float VoiceOscillator::NextPhaseRandom()
{
    mPhaseRandom = Logistic(mPhaseRandom, kPhaseFactor);
    return static_cast<float>(mPhaseRandom);
}

// The frequency factors, width modulation and noise gain from the first samples of the
// modulation inputs' current blocks.
VoiceOscillator::Modulation VoiceOscillator::ReadModulation(const Voice& voice) const
{
    Modulation modulation;
    modulation.ratio = 1.0f;   // also without a range input
    modulation.shift = 1.0f;
    float semitones = 0.0f;
    if (voice.pitchLfo != nullptr) {
        float depth = mLfoPitchDepth;
        if (voice.depth != nullptr)
            depth += FirstSample(voice.depth) * mDepthPerUnit;
        semitones += FirstSample(voice.pitchLfo) * 12.0f * depth;
    }
    if (voice.range != nullptr) {
        if (mPitchRange == 0.0f)
            modulation.ratio = FirstSample(voice.range) + 1.0f;
        else if (mPitchRange > 0.0f)
            semitones += mPitchRange * FirstSample(voice.range);
    }
    semitones += 24.0f * GroupSum(voice.pitchGroup);
    modulation.width = (voice.widthInput != nullptr ? FirstSample(voice.widthInput) * voice.widthAmount : 0.0f) +
                       GroupSum(voice.widthGroup);
    const float noise = GroupSum(voice.noiseGroup);
    modulation.noiseGain = noise != 0.0f ? std::exp(2.7631021f * noise) : 1.0f;   // 10^(1.2 x noise)

    modulation.shifted = semitones != 0.0f;
    if (modulation.shifted) {
        // Held inside the table; NaN takes its first entry (std::max and std::min pass NaN on).
        const float top = static_cast<float>(kSemitoneSize - 1);
        const float shifted = semitones + kSemitoneCentre;
        const float x = shifted > 0.0f ? (shifted < top ? shifted : top) : 0.0f;
        const int32_t i = std::min(static_cast<int32_t>(x), kSemitoneSize - 2);
        const float t = x - static_cast<float>(i);
        modulation.shift = mSemitoneTable[i] + t * (mSemitoneTable[i + 1] - mSemitoneTable[i]);
    }
    return modulation;
}

// The next rendered block's frequency and period: the base frequency with the block's jitter,
// then the modulation.
VoiceOscillator::Pitch VoiceOscillator::NextPitch(const Voice& voice, const Modulation& modulation)
{
    // A few tenths of a hertz of random drift per block keep stacked voices from locking.
    mJitter = mJitter * 196314165u + 907633515u;
    const float base = voice.baseFrequency + static_cast<float>(static_cast<int32_t>(mJitter)) * kJitterPerUnit;
    float frequency = base * modulation.ratio;
    if (modulation.shifted)
        frequency *= modulation.shift;
    Pitch pitch;
    pitch.frequency = frequency >= kMinFrequency ? std::min(frequency, kMaxFrequency) : kMinFrequency;
    pitch.periodSteps = std::max<int64_t>(1, Round(mStepsPerSecond / pitch.frequency));
    pitch.inversePeriod = 1.0 / static_cast<double>(pitch.periodSteps);
    return pitch;
}

// Glides the width towards its target (0.48 x modulation + base) over 0.4 ms, per sample while
// it moves; true when it moved, with the width of every sample in `widths`.
bool VoiceOscillator::GlideWidth(Voice& voice, float modulation, bool triangle, float* widths) const
{
    const float target = 0.48f * modulation + voice.widthBase;
    const float low = triangle ? 0.2f : 0.02f;
    const float high = triangle ? 0.8f : 0.98f;
    const float limited = std::min(std::max(target, low), high);
    if (voice.start != 0 || voice.width == limited) {
        voice.width = limited;
        return false;
    }
    float width = voice.width;
    bool moving = true;
    for (int32_t i = 0; i < kBlockLength; ++i) {
        if (moving) {
            width = std::min(std::max(width - (width - target) * mWidthGlide, low), high);
            if (std::fabs(width - target) < 0.001f) {
                width = limited;
                moving = false;
            }
        }
        widths[i] = width;
    }
    voice.width = width;
    return true;
}

void VoiceOscillator::UpdateTriangleScale(Voice& voice)
{
    if (voice.level[kTriangle] == 0.0f && voice.target[kTriangle] == 0.0f)
        return;   // computed again when the triangle starts its note
    const double w = std::max(voice.widthInUse, 0.02f);
    voice.triangleScale = static_cast<float>(2.0 * mOversampling /
                                             (w * (1.0 - w) * static_cast<double>(voice.periodSteps)));
}

// A new frequency: the period in whole oversampled steps, and (keepPhase) the counter scaled
// with it so that the waveform goes on from the same point of its cycle.
void VoiceOscillator::ApplyFrequency(Voice& voice, const Pitch& pitch, bool keepPhase)
{
    const float frequency = pitch.frequency;
    voice.frequency = frequency;
    const int64_t steps = pitch.periodSteps;
    if (steps != voice.periodSteps) {
        if (keepPhase && voice.periodSteps > 0)
            voice.counter = Round(static_cast<double>(voice.counter) * static_cast<double>(steps) *
                                  voice.inversePeriod);
        voice.periodSteps = steps;
        voice.inversePeriod = pitch.inversePeriod;
        voice.pulseSteps = Round(static_cast<double>(steps) * voice.widthInUse);
        UpdateTriangleScale(voice);
    }
    voice.sineIncrement = static_cast<uint32_t>(frequency * mSineStepsPerHz + 0.5);

    // The band of the frequency: the first whose top lies above it, counted without branches
    // (kEdgeBands when none does).
    static constexpr float kEdgeBandTops[kEdgeBands] = {32.0f, 65.0f, 130.0f, 500.0f, 1000.0f, 1500.0f};
    int32_t band = 0;
    for (int32_t b = 0; b < kEdgeBands; ++b)
        band += !(frequency < kEdgeBandTops[b]) ? 1 : 0;
    voice.sawEdgeGain = mSawEdgeGains[band];
    voice.pulseEdgeGain = mPulseEdgeGains[band];
}

// The first block of a note: a random point in the second half of the period, the pulse and
// the triangle's sum set to that point.
void VoiceOscillator::StartNote(Voice& voice, const Pitch& pitch)
{
    voice.start = 0;
    voice.widthInUse = voice.width;
    voice.periodSteps = 0;
    ApplyFrequency(voice, pitch, false);
    const double phase = 0.5 + 0.5 * NextPhaseRandom();
    voice.counter = std::min<int64_t>(Round(phase * static_cast<double>(voice.periodSteps)), voice.periodSteps - 1);
    const float w = voice.widthInUse;
    voice.pulseHigh = voice.counter < voice.pulseSteps;
    voice.naivePulse = voice.pulseHigh ? 0.5f : -0.5f;
    voice.naiveTriangle = voice.pulseHigh ? 0.5f * (1.0f - w) : -0.5f * w;
    voice.sinePhase = 0;
    const double u = static_cast<double>(voice.counter) * voice.inversePeriod;
    voice.triangleValue = (u < w ? u / w : (1.0 - u) / (1.0 - w)) - 0.5;
    voice.triangleDc = 0.0f;
}

void VoiceOscillator::StartPeriod(Voice& voice, float width)
{
    voice.widthInUse = width;
    voice.pulseSteps = Round(static_cast<double>(voice.periodSteps) * width);
    UpdateTriangleScale(voice);
    voice.pulseHigh = true;
    voice.naivePulse = 0.5f;
}

// The counter value of the voice's next edge: the pulse's end while it is high, else the period's
// end. A select without a branch, as the walk through a block asks for it at every edge.
int64_t VoiceOscillator::NextEdge(const Voice& voice)
{
    const int64_t high = -static_cast<int64_t>(voice.pulseHigh);   // all bits set while high
    return voice.periodSteps ^ ((voice.periodSteps ^ voice.pulseSteps) & high);
}

// Resets of the sync source in its current event block: a drop of its counter by more than a
// quarter period to a value below that quarter. Each event found is consumed.
int32_t VoiceOscillator::CollectSyncEvents(Voice& voice, SyncEvent* events)
{
    const SignalPort* source = voice.syncInput;
    if (source == nullptr || source->mAux == nullptr || (voice.syncMode != 1 && voice.syncMode != 2))
        return 0;
    int32_t* data = static_cast<int32_t*>(source->mAux);
    const double quarter = source->mPeriod * mStepsPerSecond * 0.25 + 0.125;
    const int64_t lowest = -30 * static_cast<int64_t>(mOversampling);
    int32_t count = 0;
    for (int32_t i = 0; i < kBlockLength; ++i) {
        const int64_t current = data[i];
        if (static_cast<double>(data[i - 1] - current) > quarter && static_cast<double>(current) < quarter &&
            current > lowest) {
            events[count++] = {i, static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(current, 0),
                                                                          mOversampling - 1))};
            data[i] = kNoEvent;
        }
    }
    return count;
}

// Adds `step` x the residual row around ring slot `position`: `back` samples before it (fewer at
// a note's start, where nothing was rendered before) and reach - 1 after it.
void VoiceOscillator::AddStep(float* ring, int32_t position, const float* residual, float step,
                              int32_t back) const
{
    int32_t first = position - back;
    if (first < 0)
        first += kRingSize;
    const float* r = residual + (mReach - back);
    const int32_t count = back + mReach;
    const int32_t run = std::min(count, kRingSize - first);
    AddScaled(ring + first, r, step, run);
    if (run < count)
        AddScaled(ring, r + run, step, count - run);
}

// The naive values of `count` samples from ring slot `position` on, advancing the counter.
void VoiceOscillator::AddNaive(Voice& voice, const Parts& parts, int32_t position, int32_t count)
{
    if (count == kBlockLength)
        AddNaiveBlock(voice, parts, position);
    else if (count > 0)
        AddShortRun(voice, parts, position, count);
}

// A whole block without an edge, the usual run: loops of a length fixed at compile time.
void VoiceOscillator::AddNaiveBlock(Voice& voice, const Parts& parts, int32_t position)
{
    const int64_t o = mOversampling;
    if (parts.saw) {
        // Falling from +0.5 at the period start to -0.5 at its end; the output inverts it.
        const float first = static_cast<float>(0.5 - static_cast<double>(voice.counter + o) * voice.inversePeriod);
        const float slope = static_cast<float>(-static_cast<double>(o) * voice.inversePeriod);
        float* saw = voice.sawRing + position;
        for (int32_t k = 0; k < kBlockLength; ++k)
            saw[k] += first + slope * static_cast<float>(k);
    }
    if (parts.pulse) {
        const float value = voice.naivePulse;
        float* pulse = voice.pulseRing + position;
        for (int32_t k = 0; k < kBlockLength; ++k)
            pulse[k] += value;
    }
    if (parts.triangle) {
        const float value = voice.naiveTriangle;
        const float scaleValue = voice.triangleScale;
        float* pulse = voice.trianglePulseRing + position;
        float* scale = voice.triangleScaleRing + position;
        for (int32_t k = 0; k < kBlockLength; ++k) {
            pulse[k] += value;
            scale[k] = scaleValue;
        }
    }
    if (parts.counters)
        AddCounters(voice, position, kBlockLength);
    voice.counter += kBlockLength * o;
}

// A run between edges, in whole groups of kGroup samples and one pass for all waves, so that
// the loop has no remainder to handle. The samples of the last group past the run's end (or the
// ring's end, into its padding) take the values x 0: a zero, which leaves them as they are,
// since a sum that starts at +0.0, as every ring slot does, never holds -0.0.
void VoiceOscillator::AddShortRun(Voice& voice, const Parts& parts, int32_t position, int32_t count)
{
    static_assert(kGroup == FloatLanes::kCount, "a group is one set of lanes");
    const int64_t o = mOversampling;
    const FloatLanes first = FloatLanes::Splat(
        parts.saw ? static_cast<float>(0.5 - static_cast<double>(voice.counter + o) * voice.inversePeriod) : 0.0f);
    const FloatLanes slope = FloatLanes::Splat(static_cast<float>(-static_cast<double>(o) * voice.inversePeriod));
    const FloatLanes lanes = FloatLanes::FromValues(0.0f, 1.0f, 2.0f, 3.0f);
    const FloatLanes pulseValue = FloatLanes::Splat(voice.naivePulse);
    const FloatLanes triangleValue = FloatLanes::Splat(voice.naiveTriangle);
    float* saw = voice.sawRing + position;
    float* pulse = voice.pulseRing + position;
    float* trianglePulse = voice.trianglePulseRing + position;
    // Copies, so that the ring stores leave them in registers.
    const bool sawOn = parts.saw, pulseOn = parts.pulse, triangleOn = parts.triangle;
    // One group; the last one, when the run ends inside it, with the lanes past the end weighted 0.
    const auto group = [&](int32_t g, auto weigh) {
        if (sawOn) {
            const FloatLanes k = lanes + FloatLanes::Splat(static_cast<float>(g));
            (FloatLanes::Load(saw + g) + weigh(first + slope * k)).Store(saw + g);
        }
        if (pulseOn)
            (FloatLanes::Load(pulse + g) + weigh(pulseValue)).Store(pulse + g);
        if (triangleOn)
            (FloatLanes::Load(trianglePulse + g) + weigh(triangleValue)).Store(trianglePulse + g);
    };
    // The last group goes in even when the run fills it (all its weights 0 then), which spares
    // a branch that the run lengths would leave unpredictable.
    int32_t g = 0;
    for (; g + kGroup <= count; g += kGroup)
        group(g, [](FloatLanes values) { return values; });
    const FloatLanes weights = GroupWeights(count - g);
    group(g, [weights](FloatLanes values) { return values * weights; });
    if (parts.triangle)
        std::fill_n(voice.triangleScaleRing + position, count, voice.triangleScale);
    if (parts.counters)
        AddCounters(voice, position, count);
    voice.counter += count * o;
}

// The counter after each of `count` samples from ring slot `position` on, for the sync output.
void VoiceOscillator::AddCounters(const Voice& voice, int32_t position, int32_t count) const
{
    const int64_t o = mOversampling;
    int32_t* counters = voice.counterRing + position;
    if (voice.counter + count * o < std::numeric_limits<int32_t>::max()) {
        int32_t value = static_cast<int32_t>(voice.counter);
        const int32_t step = mOversampling;
        for (int32_t k = 0; k < count; ++k) {
            value += step;
            counters[k] = value;
        }
    } else {
        for (int32_t k = 0; k < count; ++k)
            counters[k] = CounterValue(voice.counter + (k + 1) * o);
    }
}

// The period ends and pulse ends the counter has reached in the current sample (whose ring slot
// is `position`), each with its step placed at its exact crossing. With `earliest` >= 0 only the
// crossings at least that many steps before the sample (those before a sync reset).
void VoiceOscillator::ProcessEdges(Voice& voice, const Parts& parts, int32_t position, int32_t back,
                                   float width, int64_t earliest)
{
    const int32_t last = mOversampling - 1;
    for (;;) {
        const int64_t threshold = NextEdge(voice);
        const int64_t since = voice.counter - threshold;
        if (since < 0 || since < earliest)
            return;
        const int32_t offset = static_cast<int32_t>(std::min<int64_t>(since, last));
        const float* pulseRow = mStep->GetPulseResidual(offset);
        if (voice.pulseHigh) {
            if (parts.pulse)
                AddStep(voice.pulseRing, position, pulseRow, -voice.pulseEdgeGain, back);
            if (parts.triangle)
                AddStep(voice.trianglePulseRing, position, pulseRow, -0.5f, back);
            voice.pulseHigh = false;
            voice.naivePulse = -0.5f;
            voice.naiveTriangle = -0.5f * voice.widthInUse;
        } else {
            voice.counter = since;
            if (parts.saw)
                AddStep(voice.sawRing, position, mStep->GetSawResidual(offset), voice.sawEdgeGain, back);
            if (parts.pulse)
                AddStep(voice.pulseRing, position, pulseRow, voice.pulseEdgeGain, back);
            StartPeriod(voice, width);
            // The high level follows the new width, so the pulse stays free of DC.
            const float high = 0.5f * (1.0f - voice.widthInUse);
            if (parts.triangle)
                AddStep(voice.trianglePulseRing, position, pulseRow, high - voice.naiveTriangle, back);
            voice.naiveTriangle = high;
        }
    }
}

// A reset of the sync source `offset` steps before the current sample: the saw returns to its
// period start and the pulse goes high (mode 2 only when the voice is past 3/4 of its period).
void VoiceOscillator::HardSync(Voice& voice, const Parts& parts, int32_t position, int32_t back,
                               float width, int32_t offset)
{
    const int64_t atReset = voice.counter - offset;
    if (voice.syncMode == 2 && 4 * atReset <= 3 * voice.periodSteps)
        return;
    const float sawStep = static_cast<float>(static_cast<double>(atReset) * voice.inversePeriod);
    if (parts.saw)
        AddStep(voice.sawRing, position, mStep->GetSawResidual(offset), sawStep * voice.sawEdgeGain, back);
    if (parts.pulse && !voice.pulseHigh)
        AddStep(voice.pulseRing, position, mStep->GetPulseResidual(offset), voice.pulseEdgeGain, back);
    voice.counter = offset;
    StartPeriod(voice, width);
    voice.naiveTriangle = 0.5f * (1.0f - voice.widthInUse);
}

// The triangle of the slots mTriangleDelay behind the rendering: every edge that reaches them is
// in place. The running sum of the zero-mean pulse, scaled to 1 peak-to-peak, less its slow mean.
void VoiceOscillator::RenderTriangle(Voice& voice, int32_t position)
{
    const float pole = mTrianglePole;
    const float feed = 1.0f - pole;
    double value = voice.triangleValue;
    float dc = voice.triangleDc;
    for (int32_t k = std::max(0, mTriangleDelay - voice.rendered); k < kBlockLength; ++k) {
        int32_t p = position + k - mTriangleDelay;
        if (p < 0)
            p += kRingSize;
        value += static_cast<double>(voice.trianglePulseRing[p]) * voice.triangleScaleRing[p];
        voice.trianglePulseRing[p] = 0.0f;   // no edge reaches this slot any more
        const float raw = static_cast<float>(value);
        dc = raw * feed + pole * dc;
        voice.triangleRing[p] = raw - dc;
    }
    voice.triangleValue = value;
    voice.triangleDc = dc;
}

// The sine, read from the table with a five-point interpolation. The table positions come
// first, so that the interpolations of the block do not wait on each other.
void VoiceOscillator::RenderSine(Voice& voice, int32_t position)
{
    // The phase wraps with the 32-bit word: 13 bits of table position, 19 of fraction.
    int32_t index[kBlockLength];
    float fraction[kBlockLength];
    const uint32_t start = voice.sinePhase;
    const uint32_t increment = voice.sineIncrement;
    for (int32_t k = 0; k < kBlockLength; ++k) {
        const uint32_t phase = start + static_cast<uint32_t>(k + 1) * increment;
        index[k] = static_cast<int32_t>(phase >> kSineFractionBits);
        fraction[k] = static_cast<float>(static_cast<int32_t>(phase & kSineFractionMask)) * kSineFractionScale;
    }
    voice.sinePhase = start + static_cast<uint32_t>(kBlockLength) * increment;

    // The four samples around each position, one contiguous read each.
    struct Window
    {
        float y[4];   // y-1, y0, y1, y2
    };
    Window windows[kBlockLength];
    for (int32_t k = 0; k < kBlockLength; ++k)
        std::memcpy(windows[k].y, mSineWindows.data() + (index[k] & kSineMask), sizeof(Window));
    float* out = voice.sineRing + position;
    for (int32_t k = 0; k < kBlockLength; ++k) {
        const float t = fraction[k];
        const float a = windows[k].y[0], b = windows[k].y[1], c = windows[k].y[2], d = windows[k].y[3];
        out[k] = b + 0.5f * t * (c - a + t * (c - 2.0f * b + a +
                 t * (9.0f * (c - b) + 3.0f * (a - d) +
                 t * (15.0f * (b - c) + 5.0f * (d - a) +
                 t * (2.0f * (a - d) + 6.0f * (c - b))))));
    }
}

void VoiceOscillator::RenderBlock(Voice& voice, const Parts& parts, const Modulation& modulation,
                                  const Pitch& pitch)
{
    voice.noiseGain = modulation.noiseGain;
    float widths[kBlockLength];
    const bool widthMoving = GlideWidth(voice, modulation.width, parts.triangle, widths);
    if (voice.start != 0)
        StartNote(voice, pitch);
    else if (pitch.frequency != voice.frequency)
        ApplyFrequency(voice, pitch, true);

    const int32_t position = voice.writePosition;
    if (parts.edges) {
        SyncEvent events[kBlockLength];
        const int32_t eventCount = parts.triangle ? 0 : CollectSyncEvents(voice, events);
        const int64_t o = mOversampling;
        int32_t e = 0;
        int32_t i = 0;
        while (i < kBlockLength) {
            // Plain samples up to the next edge or sync event.
            const int64_t threshold = NextEdge(voice);
            const int64_t until = std::max<int64_t>(1, (threshold - voice.counter + o - 1) >> mOversamplingBits);
            int32_t next = static_cast<int32_t>(std::min<int64_t>(i + until - 1, kBlockLength));
            if (e < eventCount && events[e].sample < next)
                next = events[e].sample;
            AddNaive(voice, parts, position + i, next - i);
            i = next;
            if (i >= kBlockLength)
                break;

            // The sample with the edges.
            voice.counter += o;
            const float width = widthMoving ? widths[i] : voice.width;
            const int32_t back = std::min(mReach, voice.rendered + i);
            if (e < eventCount && events[e].sample == i) {
                ProcessEdges(voice, parts, position + i, back, width, events[e].offset);
                HardSync(voice, parts, position + i, back, width, events[e].offset);
                ++e;
            }
            ProcessEdges(voice, parts, position + i, back, width, -1);
            // The counter is past its edges now: the sample itself starts the next run.
            voice.counter -= o;
        }
        if (parts.triangle)
            RenderTriangle(voice, position);
    } else if (parts.counters) {
        std::fill_n(voice.counterRing + position, kBlockLength, kNoEvent);
    }
    if (parts.sine)
        RenderSine(voice, position);
    voice.writePosition = (position + kBlockLength) % kRingSize;
    voice.rendered = std::min(voice.rendered + kBlockLength, kRenderedCap);
}

// ============================================================================================
// Output

// True when the wave is on and its level has reached its target.
bool VoiceOscillator::Settled(const Voice& voice, int32_t wave)
{
    return voice.level[wave] == voice.target[wave] && voice.target[wave] != 0.0f;
}

namespace {

// One output sample less a wave's ring slot (the slot negated while the output holds nothing yet
// in this block); the slot is cleared for the rendering two blocks on. Every mix of the saw and
// pulse rings into the output goes through it.
inline float TakeSlot(float out, float& slot, bool written)
{
    const float value = slot;
    slot = 0.0f;
    return written ? out - value : -value;
}

} // namespace

// Subtracts a wave's ring slots from the output at the wave's level and clears them; a level on
// its way to the target glides per sample and scales the samples. True when the slots were read.
bool VoiceOscillator::MixWave(float* out, float* ring, Voice& voice, int32_t wave, bool& written) const
{
    float& level = voice.level[wave];
    const float target = voice.target[wave];
    const bool before = written;
    if (level == target) {
        if (target == 0.0f)
            return false;   // settled off: left out
        for (int32_t k = 0; k < kBlockLength; ++k)
            out[k] = TakeSlot(out[k], ring[k], before);
        written = true;
        return true;
    }
    for (int32_t k = 0; k < kBlockLength; ++k) {
        if (std::fabs(level - target) > 0.01f)
            level += (target - level) * mLevelGlide;
        else
            level = target;
        ring[k] *= level;
        out[k] = TakeSlot(out[k], ring[k], before);
    }
    written = true;
    return true;
}

// The block at the read position: main output (triangle, pulse, saw, noise), sine and sync
// events. Ring slots read here are cleared for the rendering two blocks on; the slots of a part
// that has stopped are cleared for as long as its last edges can reach.
void VoiceOscillator::AssembleOutputs(Voice& voice, int32_t v, const Parts& parts)
{
    const int32_t r = mReadPosition;
    bool cleared[kPendingRings] = {};
    cleared[kRingTrianglePulse] = parts.triangle;   // consumed by the triangle as it renders

    if (voice.users[0] > 0) {
        mOutputs[0].ShiftHistory(v);
        float* out = mOutputs[0].Port(v).mData;
        bool written = false;
        float& triangle = voice.level[kTriangle];
        const float triangleTarget = voice.target[kTriangle];
        if (triangle != 0.0f || triangleTarget != 0.0f) {
            // The triangle is taken unscaled; its level only decides when it is off.
            for (int32_t k = 0; k < kBlockLength && triangle != triangleTarget; ++k) {
                if (std::fabs(triangle - triangleTarget) > 0.01f)
                    triangle += (triangleTarget - triangle) * mLevelGlide;
                else
                    triangle = triangleTarget;
            }
            if (triangle != 0.0f || triangleTarget != 0.0f) {
                const float* ring = voice.triangleRing + r;
                for (int32_t k = 0; k < kBlockLength; ++k)
                    out[k] = ring[k];
                written = true;
            }
        }
        if (Settled(voice, kPulse) && Settled(voice, kSaw)) {
            // Both on at full level: one pass making the same two subtractions in turn.
            float* pulse = voice.pulseRing + r;
            float* saw = voice.sawRing + r;
            const bool before = written;
            for (int32_t k = 0; k < kBlockLength; ++k)
                out[k] = TakeSlot(TakeSlot(out[k], pulse[k], before), saw[k], true);
            written = true;
            cleared[kRingPulse] = cleared[kRingSaw] = true;
        } else {
            cleared[kRingPulse] = MixWave(out, voice.pulseRing + r, voice, kPulse, written);
            cleared[kRingSaw] = MixWave(out, voice.sawRing + r, voice, kSaw, written);
        }
        if (voice.noiseOn != 0) {
            float noise[kBlockLength];
            const float gain = voice.noiseLevel * voice.noiseGain;
            double x = voice.noiseState;
            for (float& n : noise) {
                x = Logistic(x, kNoiseFactor);
                n = static_cast<float>(2.0 * x - 1.0) * gain;
            }
            voice.noiseState = x;
            mNoiseFilter.ProcessMono(noise, noise, kBlockLength);
            for (int32_t k = 0; k < kBlockLength; ++k)
                out[k] = written ? out[k] + noise[k] : noise[k];
            written = true;
        }
        if (written) {
            voice.quietBlocks = kQuietBlocks;
        } else if (voice.quietBlocks > 0) {
            --voice.quietBlocks;
            for (int32_t k = 0; k < kBlockLength; ++k)
                out[k] = (2.0f * NextPhaseRandom() - 1.0f) * kQuietNoise;
        } else {
            std::fill_n(out, kBlockLength, 0.0f);
        }
    }

    if (voice.users[2] > 0) {
        mOutputs[2].ShiftHistory(v);
        float* out = mOutputs[2].Port(v).mData;
        float* sine = voice.sineRing + r;
        if (voice.sineFade < 0.99f) {
            for (int32_t k = 0; k < kBlockLength; ++k) {
                if (voice.sineFade < 0.99f)
                    voice.sineFade += (1.0f - voice.sineFade) * mLevelGlide;
                out[k] = sine[k] * voice.sineFade;
                sine[k] = 0.0f;
            }
        } else {
            for (int32_t k = 0; k < kBlockLength; ++k) {
                out[k] = sine[k];
                sine[k] = 0.0f;
            }
        }
        cleared[kRingSine] = true;
    }

    if (voice.users[1] > 0) {
        SignalPort& sync = mOutputs[1].Port(v);
        sync.mFrequency = voice.frequency;
        sync.mPeriod = 1.0f / voice.frequency;
        int32_t* events = static_cast<int32_t*>(sync.mAux);
        ShiftEventHistory(events, mHistoryLength, kBlockLength);
        int32_t* counters = voice.counterRing + r;
        for (int32_t k = 0; k < kBlockLength; ++k) {
            events[k] = counters[k];
            counters[k] = kNoEvent;
        }
        cleared[kRingCounter] = true;
    }

    for (int32_t ring = 0; ring < kPendingRings; ++ring) {
        if (voice.pending[ring] <= 0)
            continue;
        --voice.pending[ring];
        if (cleared[ring])
            continue;
        if (ring == kRingCounter)
            std::fill_n(voice.counterRing + r, kBlockLength, kNoEvent);
        else
            std::fill_n(PendingRing(voice, ring) + r, kBlockLength, 0.0f);
    }
}

// ============================================================================================
// Commands and connections

int32_t VoiceOscillator::Command(const OscillatorCommand& record, int32_t code)
{
    const int32_t v = ClampVoice(record.voice);
    Voice& voice = mVoices[v];
    switch (code) {
    case kStateCode:
        // The mask lies far from the voice record: it is touched only when the state changes.
        if ((record.state == kVoiceSounding) != (voice.state == kVoiceSounding))
            mSoundingVoices ^= 1u << v;
        voice.state = record.state;
        if (record.state == kVoiceSounding) {
            voice.baseFrequency = record.frequency;
            voice.widthBase = record.width;
            voice.syncMode = record.syncMode;
        }
        break;
    case kValue4Code: mValue4 = record.value4; break;
    case kSpreadCode:
        mValue6A = record.value6A;
        mValue6B = record.value6B;
        break;
    case kWidthAmountCode: voice.widthAmount = record.widthAmount; break;
    case kLfoDepthCode:
        mLfoPitchDepth = record.lfoPitchDepth;
        mDepthPerUnit = record.depthPerUnit;
        break;
    case kWaveformsCode: {
        const int32_t switches[3] = {record.sawOn, record.pulseOn, record.triangleOn};
        for (int32_t wave = 0; wave < 3; ++wave) {
            const float target = switches[wave] != 0 ? 1.0f : 0.0f;
            // The triangle's running sum must start from a known point of the period.
            if (wave == kTriangle && target != 0.0f && voice.target[wave] == 0.0f)
                voice.start = 1;
            voice.target[wave] = target;
            if (voice.state != kVoiceSounding)
                voice.level[wave] = target;
        }
        break;
    }
    case kVoiceCountCode: mVoiceLimit = std::min(record.voiceCount, kVoiceCount); break;
    case kNoiseCode:
        voice.noiseLevel = record.noiseLevel;
        voice.noiseOn = record.noiseLevel != 0.0f ? 1 : 0;
        break;
    case kPitchRangeCode: mPitchRange = record.pitchRange; break;
    default: break;
    }
    return 0;
}

SignalPort** VoiceOscillator::SingleInput(Voice& voice, int32_t type)
{
    switch (type) {
    case kInputSync: return &voice.syncInput;
    case kInputPitchLfo: return &voice.pitchLfo;
    case kInputRange: return &voice.range;
    case kInputDepth: return &voice.depth;
    case kInputWidth: return &voice.widthInput;
    default: return nullptr;
    }
}

InputGroup* VoiceOscillator::GroupInput(Voice& voice, int32_t type)
{
    switch (type) {
    case kInputPitch: return &voice.pitchGroup;
    case kInputWidthGroup: return &voice.widthGroup;
    case kInputNoise: return &voice.noiseGroup;
    default: return nullptr;
    }
}

int32_t VoiceOscillator::Connect(int32_t type, SignalPort* port, int32_t voice, int32_t routeId)
{
    Voice& target = mVoices[ClampVoice(voice)];
    if (SignalPort** single = SingleInput(target, type)) {
        // The sync input keeps only a port that carries period-reset events.
        if (type == kInputSync && (port == nullptr || port->mPortKind != SignalPort::kPortSync))
            port = nullptr;
        *single = port;
        return 0;
    }
    InputGroup* group = GroupInput(target, type);
    return group != nullptr ? group->Connect(port, routeId) : 1;
}

void VoiceOscillator::Disconnect(int32_t type, int32_t voice, int32_t routeId)
{
    Voice& target = mVoices[ClampVoice(voice)];
    if (SignalPort** single = SingleInput(target, type))
        *single = nullptr;
    else if (InputGroup* group = GroupInput(target, type))
        group->Disconnect(routeId);
}

SignalPort* VoiceOscillator::AcquireOutput(int32_t type, int32_t voice)
{
    const int32_t output = OutputIndex(type);
    if (output < 0 || !mOutputs[output].IsAllocated())
        return nullptr;
    const int32_t v = ClampVoice(voice);
    ++mVoices[v].users[output];
    mUsedVoices |= 1u << v;
    if (type == kOutputSine)
        mVoices[v].sineFade = 0.0f;
    ++mUsers;
    mActive = 1;
    mDirty = 1;
    return &mOutputs[output].Port(v);
}

void VoiceOscillator::ReleaseOutput(int32_t type, int32_t voice)
{
    const int32_t output = OutputIndex(type);
    if (output < 0 || !mOutputs[output].IsAllocated())
        return;
    const int32_t v = ClampVoice(voice);
    Voice& target = mVoices[v];
    if (--target.users[output] <= 0) {
        target.users[output] = 0;
        mOutputs[output].Zero(v);
        if (output == 1) {
            int32_t* events = static_cast<int32_t*>(mOutputs[1].Port(v).mAux);
            std::fill_n(events - mHistoryLength, mHistoryLength + mBlockLength, kNoEvent);
        }
        if (target.users[0] == 0 && target.users[1] == 0 && target.users[2] == 0)
            mUsedVoices &= ~(1u << v);
    }
    if (--mUsers <= 0) {
        mUsers = 0;
        mActive = 0;
        for (int32_t i = 0; i < kVoiceCount; ++i)
            ResetVoice(i);
    }
}

const SignalPort* VoiceOscillator::GetOutputPort(int32_t type, int32_t voice) const
{
    const int32_t output = OutputIndex(type);
    if (output < 0 || !mOutputs[output].IsAllocated())
        return nullptr;
    return &mOutputs[output].Port(ClampVoice(voice));
}

} // namespace Processor
} // namespace Velmora
