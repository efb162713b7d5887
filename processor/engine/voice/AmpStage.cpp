#include "processor/engine/voice/AmpStage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>

#include "processor/engine/core/FloatLanes.h"
#include "processor/engine/voice/AmpLanes.h"

namespace Velmora {
namespace Processor {

namespace {

constexpr float kSmoothingSeconds = 0.005f;          // 5 ms gain and base-level smoothing
constexpr float kBlockSmoothingRate = 199.99998f;    // 1 / 5 ms, exactly this float32 (not 200)
constexpr double kBaseLevelFloor = 1e-30;            // a base level below this becomes 0

inline float DataAt0(const SignalPort* port)
{
    return port != nullptr && port->mData != nullptr ? port->mData[0] : 0.0f;
}

using AmpLanes::BitsOf;

// 10^y = 2^(i / 64) e^x with i = round(64 y log2 10) and |x| <= ln 2 / 128: a table of 2^(j / 64)
// and five terms of e^x's series (the sixth is below 1e-16 of the result).
constexpr double kSixtyFourthsPerDecade = 64.0 * 3.321928094887362;   // 64 log2 10
constexpr double kLn2BySixtyFour = 0.6931471805599453 / 64.0;
// |64 y log2 10| below this: the result lies between 2^-125 and 2^125, well inside the floats.
constexpr double kTableRange = 64.0 * 125.0;
// Relative distance from 10^y within which the power's own result lies, with a wide margin: the
// table, the series and their rounding stay below 1e-14, the power below 1e-15.
constexpr double kPowerBound = 1e-12;
constexpr double kRoundingShift = 6755399441055744.0;   // 1.5 x 2^52: adding it rounds to an integer

const std::array<double, 64> kSixtyFourthRoots = [] {
    std::array<double, 64> roots{};
    for (int32_t j = 0; j < 64; ++j)
        roots[static_cast<size_t>(j)] = std::exp2(j / 64.0);
    return roots;
}();

/** AmpStage::ModulationPower, inline for the voice loop. Rounding to float is monotonic: where
    both ends of the span around the estimate that holds the power's double round to one float,
    the power's double rounds to it as well. */
inline float PowerOfSum(float m)
{
    const double y = 3.0 * static_cast<double>(m);   // exact
    const double t = y * kSixtyFourthsPerDecade;
    if (!(std::fabs(t) < kTableRange))
        return static_cast<float>(std::pow(10.0, y));   // also not a number or infinite
    const double rounded = (t + kRoundingShift) - kRoundingShift;   // the nearest integer
    const double x = (t - rounded) * kLn2BySixtyFour;   // t - rounded is exact
    const double series = 1.0 + x * (1.0 + x * (0.5 + x * (1.0 / 6.0 + x * (1.0 / 24.0 + x * (1.0 / 120.0)))));
    const int64_t i = static_cast<int64_t>(rounded);
    const uint64_t scaleBits = static_cast<uint64_t>((i >> 6) + 1023) << 52;   // 2^floor(i / 64)
    double scale = 0.0;
    std::memcpy(&scale, &scaleBits, sizeof scale);
    const double estimate = kSixtyFourthRoots[static_cast<size_t>(i & 63)] * series * scale;
    const float low = static_cast<float>(estimate * (1.0 - kPowerBound));
    const float high = static_cast<float>(estimate * (1.0 + kPowerBound));
    if (low == high)
        return high;
    return static_cast<float>(std::pow(10.0, y));
}

/** The lowest voice of a non-empty voice set (bit v = voice v). */
inline int32_t LowestVoice(uint32_t voices)
{
    return __builtin_ctz(voices);
}

} // namespace

// ============================================================================================
// Set-up and rate

int32_t AmpStage::SetUp(const AmpCommand& record, int32_t code, int32_t sampleRate)
{
    mSampleRate = static_cast<float>(sampleRate);
    const ModuleGeometry geometry = ModuleGeometry::ForSetUp(record.geometry, code, kSetUpCode, 1);
    mVoiceLimit = std::min(geometry.voiceCount, kVoiceCount);
    mBlockLength = geometry.blockLength;
    mHistoryLength = geometry.historyLength;
    mBufferLength = mBlockLength + mHistoryLength;
    if (mBlockLength <= 0 || mHistoryLength < 0 ||
        !mOutputs.Allocate(kVoiceCount, mBlockLength, mHistoryLength, SignalPort::kKindBlock)) {
        ReleaseBuffers();
        return 1;
    }
    try {
        mGainRows.assign(static_cast<size_t>(mBlockLength) * kVoiceCount, 0.0f);
    } catch (const std::bad_alloc&) {
        ReleaseBuffers();
        return 1;
    }
    for (int32_t v = 0; v < kVoiceCount; ++v) {
        mSignal[v] = nullptr;
        for (SignalPort*& port : mSingle[v])
            port = nullptr;
        mGroup[v].Clear();
        mBaseLevel[v] = 1.0f;
        mBaseTarget[v] = 1.0f;
        mGain[v] = 0.0f;
        mPowerSum[v] = 0.0f;
        mPower[v] = 1.0f;
        mAmountA[v] = 0.0f;
        mAmountB[v] = 0.0f;
        mState[v] = kVoiceFree;
    }
    mSounding = 0;
    mBaseSettled = false;
    mInput5Depth = 0.0f;
    mActive = 0;
    mClearPending = 0;
    mSignalConnections = 0;
    mOutputUsers = 0;
    mSampleCoef = 1.0f;
    mBlockCoef = 1.0f;
    return 0;
}

void AmpStage::SetSampleRate(float sampleRate)
{
    mSampleRate = sampleRate;
    mBaseSettled = false;
    if (sampleRate > 0.0f) {
        mSampleCoef = 1.0f - std::exp(-1.0f / (sampleRate * kSmoothingSeconds));
        mBlockCoef = 1.0f - std::exp(-kBlockSmoothingRate * static_cast<float>(mBlockLength) /
                                     sampleRate);
    } else {
        mSampleCoef = 1.0f;
        mBlockCoef = 1.0f;
    }
}

void AmpStage::ReleaseBuffers()
{
    mOutputs.Release();
    std::vector<float>().swap(mGainRows);
}

// ============================================================================================
// Rendering

void AmpStage::ProcessBlock(const uint8_t* restart)
{
    ProcessBlocks(this, 1, restart);
}

void AmpStage::ProcessBlocks(AmpStage* stages, int32_t count, const uint8_t* restart)
{
    Prepared prepared[kMaxJointStages];
    int32_t pending = 0;
    const auto render = [&]() {
        int32_t voices = 0;
        for (int32_t p = 0; p < pending; ++p)
            voices += prepared[p].count;
        if (voices > 0) {
            SmoothGains(prepared, pending);
            for (int32_t p = 0; p < pending; ++p)
                prepared[p].stage->ApplyGains(prepared[p]);
        }
        pending = 0;
    };
    for (int32_t k = 0; k < count; ++k) {
        AmpStage& stage = stages[k];
        if (!stage.mOutputs.IsAllocated())
            continue;
        if (stage.mActive == 0) {
            if (stage.mClearPending != 0) {
                // A stage waiting to render may read these outputs: it renders before they go.
                render();
                stage.mClearPending = 0;
                stage.mOutputs.ZeroAll();
            }
            continue;
        }
        bool joins = pending < kMaxJointStages;
        for (int32_t p = 0; p < pending && joins; ++p)
            joins = stage.mBlockLength == prepared[p].stage->mBlockLength && !stage.Reads(*prepared[p].stage);
        if (!joins)
            render();
        stage.Prepare(prepared[pending++], restart);
    }
    render();
}

float AmpStage::ModulationPower(float m)
{
    return PowerOfSum(m);
}

// The base levels' glide, then for each sounding voice the gain its modulation aims at and the
// gain the block starts from.
void AmpStage::Prepare(Prepared& prepared, const uint8_t* restart)
{
    prepared.stage = this;
    prepared.count = 0;
    if (!mBaseSettled)
        GlideBaseLevels();
    if (mSounding == 0)
        return;
    float sums[kVoiceCount];
    for (uint32_t voices = mSounding; voices != 0; voices &= voices - 1) {
        const int32_t v = LowestVoice(voices);
        const int32_t k = prepared.count++;
        prepared.voices[k] = v;
        sums[k] = ModulationSum(v);
    }
    // The gains in a loop of their own, so that the voices' powers overlap in the processor; the
    // same sum as in the voice's last block gives the same gain without the power.
    for (int32_t k = 0; k < prepared.count; ++k) {
        const int32_t v = prepared.voices[k];
        const float m = sums[k];
        if (BitsOf(m) != BitsOf(mPowerSum[v])) {
            mPowerSum[v] = m;
            mPower[v] = m != 0.0f ? PowerOfSum(m) : 1.0f;
        }
        const float g = mPower[v];
        prepared.targets[k] = g;
        prepared.starts[k] = restart != nullptr && restart[v] != 0 ? g : mGain[v];
    }
}

// The base level glides once per block, sounding or not (one loop over all voices, which the
// compiler runs several voices at a time). A glide that moves no level by a bit is a fixed
// point: the next one, from the same levels, targets and coefficient, moves none either, so
// the glides stop until a target or the rate changes.
void AmpStage::GlideBaseLevels()
{
    uint32_t moved = 0;
    for (int32_t v = 0; v < kVoiceCount; ++v) {
        const float previous = mBaseLevel[v];
        const float base = previous - (previous - mBaseTarget[v]) * mBlockCoef;
        mBaseLevel[v] = static_cast<double>(base) < kBaseLevelFloor ? 0.0f : base;
        moved |= BitsOf(mBaseLevel[v]) ^ BitsOf(previous);
    }
    mBaseSettled = moved == 0;
}

// True when an input of a sounding voice is one of `other`'s outputs: then this stage has to
// read it after `other` has rendered.
bool AmpStage::Reads(const AmpStage& other) const
{
    const SignalPort* first = &other.mOutputs.Port(0);
    const SignalPort* end = first + other.mOutputs.GetCount();
    const auto theirs = [first, end](const SignalPort* port) { return port >= first && port < end; };
    for (uint32_t voices = mSounding; voices != 0; voices &= voices - 1) {
        const int32_t v = LowestVoice(voices);
        bool reads = theirs(mSignal[v]);
        for (const SignalPort* port : mSingle[v])
            reads |= theirs(port);
        for (int32_t slot = 0; slot < InputGroup::kSlotCount; ++slot)
            reads |= theirs(mGroup[v].GetPort(slot));
        if (reads)
            return true;
    }
    return false;
}

// Voice by voice: base level x envelope x smoothed gain, applied to the signal.
void AmpStage::ApplyGains(const Prepared& prepared)
{
    const int32_t n = mBlockLength;
#if HARVEN_FLOAT_LANES_AVX2
    const bool eightLanes = FloatLanes::EightLanes();
#endif
    for (int32_t k = 0; k < prepared.count; ++k) {
        const int32_t v = prepared.voices[k];
        const float* gains = mGainRows.data() + static_cast<size_t>(k) * static_cast<size_t>(n);
        mGain[v] = gains[n - 1];
        mOutputs.ShiftHistory(v);
        float* out = mOutputs.Port(v).mData;
        const SignalPort* signal = mSignal[v];
        if (signal == nullptr || signal->mData == nullptr) {
            std::fill(out, out + n, 0.0f);
            continue;
        }
        const SignalPort* envelope = mSingle[v][kInputEnvelope - 4];
        const float* level = envelope != nullptr ? envelope->mData : nullptr;
#if HARVEN_FLOAT_LANES_AVX2
        if (eightLanes)
            AmpLanes::ApplyGainRowEightLanes(out, signal->mData, gains, level, mBaseLevel[v], n);
        else
#endif
            AmpLanes::ApplyGainRow(out, signal->mData, gains, level, mBaseLevel[v], n);
    }
}

// Modulation sum, added in this fixed order (a float sum depends on it).
float AmpStage::ModulationSum(int32_t v) const
{
    float m = DataAt0(mSingle[v][kInputVibrato - 4]) * mInput5Depth;
    m += mAmountB[v] * DataAt0(mSingle[v][kInputAmountB - 4]);
    m += mAmountA[v] * DataAt0(mSingle[v][kInputAmountA - 4]);
    m += DataAt0(mSingle[v][kInputLevel - 4]);
    // A free slot adds +0, which changes no sum but -0; and a sum of zero has the gain 1 either
    // way, so a group with nothing connected is left out.
    const InputGroup& group = mGroup[v];
    if (group.GetCount() > 0) {
        for (int32_t slot = 0; slot < InputGroup::kSlotCount; ++slot)
            m += DataAt0(group.GetPort(slot));
    }
    return m;
}

// The 5 ms smoothing of the gain, g -= (g - target) x c per sample, is one recursion per voice.
// The voices' recursions go four to a group (the groups of each stage its own) and all groups
// step together (AmpLanes::SmoothGroups), two groups as one of eight lanes where the processor
// has them. A group whose gains have settled takes no steps.
void AmpStage::SmoothGains(const Prepared* prepared, int32_t count)
{
    constexpr int32_t kLanes = 4;
    static_assert(kMaxJointStages * kVoiceCount / kLanes <= AmpLanes::kMaxGroups, "every group fits");
    if (count == 0)
        return;
    const int32_t n = prepared[0].stage->mBlockLength;
    AmpLanes::GainGroup run[AmpLanes::kMaxGroups];
    int32_t groups = 0;
    for (int32_t p = 0; p < count; ++p) {
        const Prepared& stage = prepared[p];
        float* stageRows = stage.stage->mGainRows.data();
        const float c = stage.stage->mSampleCoef;
        for (int32_t first = 0; first < stage.count; first += kLanes) {
            AmpLanes::GainGroup& group = run[groups];
            group.lanes = std::min(kLanes, stage.count - first);
            for (int32_t l = 0; l < kLanes; ++l) {
                const int32_t k = first + std::min(l, group.lanes - 1);
                group.rows[l] = stageRows + static_cast<size_t>(k) * static_cast<size_t>(n);
                const bool real = l < group.lanes;
                group.gain[l] = real ? stage.starts[k] : 0.0f;
                group.target[l] = real ? stage.targets[k] : 0.0f;
                group.coefficient[l] = c;
            }
            // Gains that a step leaves as they are (settled on a target that has not moved, or
            // restarted at it) stay so for the whole block: their rows are those gains.
            uint32_t moved = 0;
            for (int32_t l = 0; l < group.lanes; ++l)
                moved |= BitsOf(group.gain[l] - (group.gain[l] - group.target[l]) * c) ^ BitsOf(group.gain[l]);
            if (moved == 0) {
                for (int32_t l = 0; l < group.lanes; ++l)
                    std::fill(group.rows[l], group.rows[l] + n, group.gain[l]);
                continue;
            }
            ++groups;
        }
    }
    int32_t paired = 0;
#if HARVEN_FLOAT_LANES_AVX2
    if (groups >= 2 && FloatLanes::EightLanes()) {
        paired = groups - groups % 2;
        AmpLanes::SmoothGroupsEightLanes(run, paired, n);
    }
#endif
    AmpLanes::SmoothGroups<FloatLanes>(run + paired, groups - paired, n);
}

// ============================================================================================
// Commands

void AmpStage::SettingsCommand(const AmpCommand& record, int32_t code)
{
    const int32_t v = ClampVoice(record.voice);
    switch (code) {
    case kVoiceCountCode:
        mVoiceLimit = std::min(record.geometry.voiceCount, kVoiceCount);
        break;
    case kLevelCode:
        mBaseTarget[v] = record.level;
        mBaseSettled = false;
        break;
    case kAmountsCode:
        mAmountA[v] = record.amountA;
        mAmountB[v] = record.amountB;
        break;
    case kVibratoDepthCode:
        mInput5Depth = record.depth * 0.25f;
        break;
    default:
        break;
    }
}

// ============================================================================================
// Routing

int32_t AmpStage::ConnectInput(int32_t input, SignalPort* port, int32_t voice, int32_t routeId)
{
    const int32_t v = ClampVoice(voice);
    if (input == kInputSignal) {
        mSignal[v] = port;
        ++mSignalConnections;
        if (mOutputUsers > 0) {
            mActive = 1;
            mClearPending = 1;
        }
        return 0;
    }
    if (input == kInputGroup)
        return mGroup[v].Connect(port, routeId);
    if (input >= kInputEnvelope && input <= kInputAmountA) {
        mSingle[v][input - kInputEnvelope] = port;
        return 0;
    }
    return 1;
}

void AmpStage::DisconnectInput(int32_t input, int32_t voice, int32_t routeId)
{
    const int32_t v = ClampVoice(voice);
    if (input == kInputSignal) {
        mSignal[v] = nullptr;
        if (--mSignalConnections <= 0)
            mActive = 0;
    } else if (input == kInputGroup) {
        mGroup[v].Disconnect(routeId);
    } else if (input >= kInputEnvelope && input <= kInputAmountA) {
        mSingle[v][input - kInputEnvelope] = nullptr;
    }
}

SignalPort* AmpStage::AcquireOutput(int32_t sourceId, int32_t voice)
{
    (void)sourceId;
    ++mOutputUsers;
    if (mSignalConnections > 0) {
        mActive = 1;
        mClearPending = 1;
    }
    return &mOutputs.Port(ClampVoice(voice));
}

void AmpStage::ReleaseOutput(int32_t voice)
{
    (void)voice;
    if (--mOutputUsers <= 0) {
        mOutputUsers = 0;
        mActive = 0;
    }
}

} // namespace Processor
} // namespace Velmora
