#include "processor/engine/modulation/EnvelopeGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Velmora {
namespace Processor {

namespace {

constexpr float kHistoryFlush = 1e-20f;   // the history sample data[-1] below this becomes 0
constexpr double kLevelFlush = 1e-38;     // a falling segment's start level below this is 0
constexpr float kQuickReleaseMs = 10.0f;

template <class T>
bool SameBits(T a, T b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

float EnvelopeGenerator::OnePole(float samples)
{
    if (!(samples > 0.0f))
        return 1.0f;
    return 1.0f - std::exp(-1.0f / samples);
}

// ============================================================================================
// Set-up and rate

int32_t EnvelopeGenerator::SetUp(const EnvelopeCommand& record, int32_t code, int32_t sampleRate)
{
    mSampleRate = static_cast<float>(sampleRate);
    mSamplesPerMs = mSampleRate * 0.001f;
    mSamplePeriod = mSampleRate > 0.0f ? 1.0f / mSampleRate : 0.0f;
    const ModuleGeometry geometry = ModuleGeometry::ForSetUp(record.geometry, code, kSetUpCode, 1);
    mVoiceLimit = std::min(geometry.voiceCount, kVoiceCount);
    mBlockLength = geometry.blockLength;
    mHistoryLength = geometry.historyLength;
    if (mBlockLength <= 0 || mHistoryLength < 0) {
        ReleaseBuffers();
        return 1;
    }
    mBlockReciprocal = 1.0f / static_cast<float>(mBlockLength);
    mBlocksPerMs = mSamplesPerMs / static_cast<float>(mBlockLength);
    mMsPerBlock = mBlocksPerMs > 0.0f ? 1.0f / mBlocksPerMs : 0.0f;
    mMode = record.mode;
    mBufferLength = mBlockLength + mHistoryLength;
    mSnapThreshold = 1e-3f;
    mOvershoot = 1.05f;
    mUndershoot = 0.2f;

    if (!mOutputs.Allocate(kVoiceCount, mBlockLength, mHistoryLength, SignalPort::kKindControl))
        return 1;   // PortBank keeps nothing allocated on failure
    for (int32_t v = 0; v < kVoiceCount; ++v) {
        mState[v] = kStateIdle;
        mLastGate[v] = 0;
        mLevel[v] = 0.0f;
        mRestLevel[v] = 0.0f;
        mPeakLevel[v] = 0.0f;
        mEffectiveRest[v] = 0.0f;
        mEffectivePeak[v] = 1.0f;
        mSustainLevel[v] = 1.0f;
        mAttackMs[v] = mDecayMs[v] = mReleaseMs[v] = 1.0f;
        mAttackCoef[v] = mDecayCoef[v] = mReleaseCoef[v] = 1.0f;
        mBaseAttack[v] = mBaseDecay[v] = mBaseRelease[v] = mBaseExtendedRelease[v] = 1.0f;
        mGateRecord[v] = nullptr;
        for (auto& group : mGroups)
            group[v].Clear();
        mModulatedGroups[v] = 0;
        mHeld[v] = 0;
    }
    mSettled = 0;
    mGatesQuiet = false;
    mActive = 0;
    mUsers = 0;
    mExtendedRelease = 0;
    mQuickRelease = OnePole(kQuickReleaseMs * mSamplesPerMs);
    return 0;
}

void EnvelopeGenerator::SetSampleRate(float sampleRate)
{
    mSampleRate = sampleRate;
    mSamplesPerMs = sampleRate * 0.001f;
    mSamplePeriod = sampleRate > 0.0f ? 1.0f / sampleRate : 0.0f;
    mBlocksPerMs = mBlockLength > 0 ? mSamplesPerMs / static_cast<float>(mBlockLength) : 0.0f;
    mMsPerBlock = mBlocksPerMs > 0.0f ? 1.0f / mBlocksPerMs : 0.0f;
    for (int32_t v = 0; v < kVoiceCount; ++v) {
        ComputeBaseCoefficients(v, 4.0f);
        mBaseExtendedRelease[v] = ExtendedReleaseCoefficient(mReleaseMs[v]);
    }
    mQuickRelease = OnePole(kQuickReleaseMs * mSamplesPerMs);
    mSettled = 0;
}

void EnvelopeGenerator::ReleaseBuffers()
{
    mOutputs.Release();
    mSettled = 0;
}

// Attack, decay and release base coefficients of one voice from its stored times. The release
// time constant is half the release time; below `releaseFloorMs` (1 ms on settings, 4 ms on a
// rate change) it is 2 ms.
void EnvelopeGenerator::ComputeBaseCoefficients(int32_t v, float releaseFloorMs)
{
    const float s = mSamplesPerMs;
    const float attack = mAttackMs[v];
    const float decay = mDecayMs[v];
    const float release = mReleaseMs[v];
    if (attack >= 1.0f)
        mBaseAttack[v] = OnePole(attack * s);
    else
        mBaseAttack[v] = mMode == kModeAmplitude ? OnePole(s) : 1.0f;
    mBaseDecay[v] = decay >= 1.0f ? OnePole(decay * s) : OnePole(s);
    mBaseRelease[v] = release >= releaseFloorMs ? OnePole(0.5f * release * s) : OnePole(2.0f * s);
}

float EnvelopeGenerator::ExtendedReleaseCoefficient(float releaseMs) const
{
    return OnePole(0.5f * (releaseMs + mExtraReleaseMs) * mSamplesPerMs);
}

// ============================================================================================
// Rendering

void EnvelopeGenerator::ProcessBlock()
{
    if (!mOutputs.IsAllocated())
        return;
    if (mActive == 0) {
        if (mDirty != 0) {
            mDirty = 0;
            mOutputs.ZeroAll();
            std::fill(std::begin(mState), std::end(mState), kStateIdle);
            std::fill(std::begin(mHeld), std::end(mHeld), 0);
            mSettled = 0;
        }
        mGatesQuiet = false;   // the records are not looked at while inactive
        return;
    }
    // 1. Gate, for every voice: a change (or a retrigger) starts the attack or the release.
    // The records are the engine's and may change between any two blocks, so each is looked at
    // every block, settled voice or not; the changes are gathered first, so that a block
    // without any is one tight loop of loads and compares.
    // A look that found nothing stands for as long as no gate was written since.
    uint32_t changed = 0;
    if (!mGatesQuiet || mGateWrites == nullptr || *mGateWrites != mGateWritesSeen) {
        if (mGateWrites != nullptr)
            mGateWritesSeen = *mGateWrites;
        for (int32_t v = 0; v < kVoiceCount; ++v) {
            const GateRecord* gate = mGateRecord[v];
            if (gate != nullptr) {
                const bool change = (gate->mGate != mLastGate[v]) | (gate->mRetrigger == 1);
                changed |= static_cast<uint32_t>(change) << v;
            }
        }
        mGatesQuiet = changed == 0;
    }
    for (uint32_t bits = changed; bits != 0; bits &= bits - 1) {
        const int32_t v = __builtin_ctz(bits);
        const int32_t level = mGateRecord[v]->mGate;
        mState[v] = level == 1 ? kStateTriggered : kStateRelease;
        mLastGate[v] = level;
    }
    mSettled &= ~changed;

    // 2. Modulation and the state's action, for the voices that are not settled: a settled
    // voice would leave its state, level, flags and buffer exactly as they are.
    for (uint32_t work = ~mSettled; work != 0; work &= work - 1) {
        const int32_t v = __builtin_ctz(work);
        // Whatever this block does to the buffer, only a skipped block leaves it known uniform.
        const bool held = mHeld[v] != 0;
        mHeld[v] = 0;

        // An idle voice with an unmodulated rest level only compares that level with its own;
        // once it has done so, every later block would do nothing (or refill the same bits).
        if (mState[v] == kStateIdle && (mModulatedGroups[v] & (1u << kGroupRest)) == 0) {
            const float rest = mRestLevel[v];
            mEffectiveRest[v] = rest;
            if (rest != mLevel[v]) {
                mLevel[v] = rest;
                FillBlock(mOutputs.Port(v).mData, rest, true);
            }
            mSettled |= 1u << v;
            continue;
        }

        // Modulation of levels and coefficients for this block.
        const uint32_t needed = GroupsReadBy(mState[v]);
        UpdateModulation(v, needed);
        // A voice holding its goal with nothing modulating what it reads holds it in every
        // later block too: HoldsLevel sees the same inputs and the buffer is left as it is.
        const bool unmodulated = (mModulatedGroups[v] & needed) == 0;

        // The state's action.
        float* data = mOutputs.Port(v).mData;
        const float rest = mEffectiveRest[v];
        switch (mState[v]) {
        case kStateTriggered:
            if (rest == mLevel[v]) {
                // Resting at the rest level: one flat block, the attack starts next block.
                mOutputs.ShiftHistory(v);
                FillBlock(data, rest, false);
                mState[v] = kStateAttack;
            } else {
                mState[v] = kStateAttack;
                RunAttack(v, data);
            }
            break;
        case kStateAttack:
            RunAttack(v, data);
            break;
        case kStateDecay:
        case kStateSustain:
            if (mState[v] == kStateSustain && HoldsLevel(v, data, mSustainLevel[v], mDecayCoef[v], held)) {
                mHeld[v] = 1;
                if (unmodulated)
                    mSettled |= 1u << v;
                break;
            }
            RunFall(v, data, mSustainLevel[v], mDecayCoef[v], kStateSustain);
            break;
        case kStateRelease:
        case kStateFinished:
            if (mState[v] == kStateFinished && HoldsLevel(v, data, rest, mReleaseCoef[v], held)) {
                mHeld[v] = 1;
                if (unmodulated)
                    mSettled |= 1u << v;
                break;
            }
            RunFall(v, data, rest, mReleaseCoef[v], kStateFinished);
            break;
        case kStateQuickRelease:
            RunFall(v, data, rest, mQuickRelease, kStateFinished);
            break;
        case kStateIdle:
            if (rest != mLevel[v]) {
                mLevel[v] = rest;
                FillBlock(data, rest, true);
            }
            break;
        default:   // 'G' and anything else: no action
            break;
        }
    }
}

// The modulated groups among the ones the coming action reads (`modulated`, a mask of group
// bits; UpdateModulation has set the unmodulated values). A group that sums to exactly 0 leaves
// its value at the unmodulated one.
void EnvelopeGenerator::ApplyModulation(int32_t v, uint32_t modulated)
{
    const float s = mSamplesPerMs;
    const auto sum = [&](int32_t group, float& m) {
        if ((modulated & (1u << group)) == 0)
            return false;
        m = mGroups[group][v].Sum();
        return m != 0.0f;
    };
    float m = 0.0f;

    if (sum(kGroupRest, m))
        mEffectiveRest[v] = mRestLevel[v] * std::pow(10.0f, 1.2f * m);
    if (sum(kGroupPeak, m))
        mEffectivePeak[v] = mPeakLevel[v] * std::pow(10.0f, 1.2f * m);

    // Attack and decay: the time moves by 500 ms per unit; below 0.01 ms the coefficient is
    // 1 ms (mode 2) or the fixed slow value 0.01 (mode 1).
    const auto shifted = [&](float baseMs, float mod) {
        const float t = baseMs + 500.0f * mod;
        if (t >= 0.01f)
            return OnePole(t * s);
        return mMode == kModeAmplitude ? OnePole(s) : 0.01f;
    };
    if (sum(kGroupAttack, m))
        mAttackCoef[v] = shifted(mAttackMs[v], m);
    if (sum(kGroupDecay, m))
        mDecayCoef[v] = shifted(mDecayMs[v], m);

    // Release: a modulated time is used in full (not halved); below 1 ms the coefficient is
    // 1 ms (mode 2) or an instant step (mode 1).
    if (sum(kGroupRelease, m)) {
        float t = mReleaseMs[v] + 500.0f * m;
        if (mExtendedRelease != 0)
            t += mExtraReleaseMs;
        if (t >= 1.0f)
            mReleaseCoef[v] = OnePole(t * s);
        else
            mReleaseCoef[v] = mMode == kModeAmplitude ? OnePole(s) : 1.0f;
    }
}

// The groups whose effective values the action of a state reads (see ProcessBlock).
uint32_t EnvelopeGenerator::GroupsReadBy(int32_t state)
{
    constexpr uint32_t rest = 1u << kGroupRest, peak = 1u << kGroupPeak, attack = 1u << kGroupAttack,
                       decay = 1u << kGroupDecay, release = 1u << kGroupRelease;
    switch (state) {
    case kStateTriggered: return rest | peak | attack | decay;   // rest test, then the attack
    case kStateAttack: return peak | attack | decay;
    case kStateDecay:
    case kStateSustain: return peak | decay;
    case kStateRelease:
    case kStateFinished: return rest | peak | release;
    case kStateQuickRelease: return rest | peak;
    case kStateIdle: return rest;
    default: return 0;
    }
}

void EnvelopeGenerator::BeginSegment(float* data) const
{
    if (mHistoryLength <= 0)
        return;
    std::copy(data + mBlockLength - mHistoryLength, data + mBlockLength, data - mHistoryLength);
    if (std::fabs(data[-1]) < kHistoryFlush)
        data[-1] = 0.0f;
}

// A voice that has reached its goal ('D' at the sustain level, 'H' at the rest level) renders the
// same block again and again: every sample snaps back onto the goal. When the first step of the
// segment from the stored level provably lands on that level again (and every later step with
// it), and the whole buffer, history included, already holds it, RunFall would rewrite the same
// bits: the block can be skipped. The steps below are RunFall's, expression for expression.
bool EnvelopeGenerator::HoldsLevel(int32_t v, const float* data, float goal, float coefficient,
                                   bool known) const
{
    const float level = mLevel[v];
    const double snap = goal + mSnapThreshold;
    const double target = goal - mUndershoot * mEffectivePeak[v];
    double x = level;
    if (std::fabs(x) < kLevelFlush)
        x = 0.0;
    double next = x + (target - x) * static_cast<double>(coefficient);
    if (next < snap) {
        // Snapped: from here on every step starts at the goal with coefficient 0, so one more
        // step that ends on the goal shows that all of them do.
        next = goal;
        double again = next + (target - next) * 0.0;
        if (again < snap)
            again = goal;
        if (!SameBits(again, next))
            return false;
    } else if (!SameBits(next, x)) {
        return false;  // still moving (a step that repeats itself repeats for good)
    }
    const float written = static_cast<float>(next);
    if (!SameBits(written, level))
        return false;
    // BeginSegment would turn a tiny data[-1] into +0.
    if (mHistoryLength > 0 && std::fabs(level) < kHistoryFlush && !SameBits(level, 0.0f))
        return false;
    if (known)
        return true;   // the buffer was found uniform at the level and not written since
    uint32_t levelBits = 0;
    std::memcpy(&levelBits, &level, sizeof levelBits);
    uint32_t differ = 0;
    const float* buffer = data - mHistoryLength;
    for (int32_t i = 0; i < mBufferLength; ++i) {
        uint32_t bits = 0;
        std::memcpy(&bits, &buffer[i], sizeof bits);
        differ |= bits ^ levelBits;
    }
    return differ == 0;
}

// Attack towards 1.05 x peak; at peak - 0.001 the level snaps onto the peak and the decay's
// target and coefficient take over. The snap test stays the attack's until the block ends.
void EnvelopeGenerator::RunAttack(int32_t v, float* data)
{
    BeginSegment(data);
    const float peak = mEffectivePeak[v];
    const double snap = peak - mSnapThreshold;
    double target = mOvershoot * peak;
    double c = mAttackCoef[v];
    double x = mLevel[v];
    for (int32_t i = 0; i < mBlockLength; ++i) {
        x = x + (target - x) * c;
        if (x > snap) {
            mState[v] = kStateDecay;
            x = peak;
            target = mSustainLevel[v] - mUndershoot * peak;
            c = mDecayCoef[v];
        }
        data[i] = static_cast<float>(x);
    }
    mLevel[v] = static_cast<float>(x);
}

// Decay, release and quick release: towards goal - 0.2 x peak; at goal + 0.001 the level snaps
// onto the goal, the state becomes `doneState` and the level is held for the rest of the block.
void EnvelopeGenerator::RunFall(int32_t v, float* data, float goal, float coefficient,
                                int32_t doneState)
{
    BeginSegment(data);
    const double snap = goal + mSnapThreshold;
    const double target = goal - mUndershoot * mEffectivePeak[v];
    double c = coefficient;
    double x = mLevel[v];
    if (std::fabs(x) < kLevelFlush)
        x = 0.0;
    for (int32_t i = 0; i < mBlockLength; ++i) {
        x = x + (target - x) * c;
        if (x < snap) {
            mState[v] = doneState;
            x = goal;
            c = 0.0;
        }
        data[i] = static_cast<float>(x);
    }
    mLevel[v] = static_cast<float>(x);
}

void EnvelopeGenerator::FillBlock(float* data, float value, bool withHistory) const
{
    float* begin = withHistory ? data - mHistoryLength : data;
    std::fill(begin, data + mBlockLength, value);
}

// ============================================================================================
// Commands

int32_t EnvelopeGenerator::Command(const EnvelopeCommand& record, int32_t code)
{
    const int32_t v = ClampVoice(record.voice);
    // Trigger, idle and settings change what the voice renders next; the extra release time
    // changes it for every voice.
    if (code == kTrigger || code == kIdle || code == kVoiceSettings)
        mSettled &= ~(1u << v);
    else if (code == kExtraRelease)
        mSettled = 0;
    switch (code) {
    case kTrigger:
        if (mActive != 0)
            mState[v] = kStateTriggered;
        break;
    case kVoiceCountCode:
        mVoiceLimit = std::min(record.geometry.voiceCount, kVoiceCount);
        break;
    case kIdle:
        mState[v] = kStateIdle;
        break;
    case kVoiceSettings: {
        mSustainLevel[v] = record.sustainLevel;
        mRestLevel[v] = record.restLevel;
        mPeakLevel[v] = record.peakLevel;
        mAttackMs[v] = record.attackMs;
        mDecayMs[v] = record.decayMs;
        mReleaseMs[v] = record.releaseMs;
        ComputeBaseCoefficients(v, 1.0f);
        const float release = mReleaseMs[v] >= 1.0f ? mReleaseMs[v] : 1.0f;
        mBaseExtendedRelease[v] = ExtendedReleaseCoefficient(release);
        break;
    }
    case kExtraRelease:
        mExtraReleaseMs = record.releaseMs;
        for (int32_t i = 0; i < kVoiceCount; ++i)
            mBaseExtendedRelease[i] = ExtendedReleaseCoefficient(mReleaseMs[i]);
        break;
    default:
        break;
    }
    return 0;
}

// ============================================================================================
// Routing

int32_t EnvelopeGenerator::ConnectGate(int32_t kind, SignalPort* port, int32_t voice)
{
    if (kind == kGateInput) {
        const bool gate = port != nullptr && port->mPortKind == SignalPort::kPortGate;
        mGateRecord[ClampVoice(voice)] = gate ? static_cast<const GateRecord*>(port->mAux) : nullptr;
        mGatesQuiet = false;
    }
    return 0;
}

void EnvelopeGenerator::DisconnectGate(int32_t kind, int32_t voice)
{
    if (kind == kGateInput) {
        mGateRecord[ClampVoice(voice)] = nullptr;
        mGatesQuiet = false;
    }
}

int32_t EnvelopeGenerator::ConnectInput(int32_t type, SignalPort* port, int32_t voice,
                                        int32_t routeId)
{
    if (type < kRestInput || type > kReleaseInput)
        return 1;
    const int32_t v = ClampVoice(voice);
    const int32_t result = mGroups[type - kRestInput][v].Connect(port, routeId);
    NoteModulatedGroups(v);
    mSettled &= ~(1u << v);
    return result;
}

void EnvelopeGenerator::DisconnectInput(int32_t type, int32_t voice, int32_t routeId)
{
    if (type >= kRestInput && type <= kReleaseInput) {
        const int32_t v = ClampVoice(voice);
        mGroups[type - kRestInput][v].Disconnect(routeId);
        NoteModulatedGroups(v);
        mSettled &= ~(1u << v);
    }
}

void EnvelopeGenerator::NoteModulatedGroups(int32_t v)
{
    uint32_t mask = 0;
    for (int32_t g = 0; g < kGroupCount; ++g) {
        if (mGroups[g][v].GetCount() > 0)
            mask |= 1u << g;
    }
    mModulatedGroups[v] = mask;
}

SignalPort* EnvelopeGenerator::AcquireOutput(int32_t voice)
{
    ++mUsers;
    mActive = 1;
    mDirty = 1;
    return &mOutputs.Port(ClampVoice(voice));
}

void EnvelopeGenerator::ReleaseOutput()
{
    --mUsers;
    if (mUsers <= 0)
        mActive = 0;
}

// ============================================================================================
// Voice allocator and engine

void EnvelopeGenerator::RequestQuickRelease(int32_t voice)
{
    const int32_t v = ClampVoice(voice);
    if (mState[v] == kStateRelease) {
        mState[v] = kStateQuickRelease;
        mSettled &= ~(1u << v);
    }
}

void EnvelopeGenerator::SetExtendedRelease(int32_t flag)
{
    if ((flag != 0) != (mExtendedRelease != 0))
        mSettled = 0;   // every voice's release coefficient changes
    mExtendedRelease = flag;
}

void EnvelopeGenerator::MarkVoice(int32_t value, int32_t voice)
{
    mVoiceMark[ClampVoice(voice)] = value;
}

} // namespace Processor
} // namespace Velmora
