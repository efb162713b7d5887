/*
 * Produces one control value per used voice and block: the sync gate may restart the cycle, the
 * rate is worked out, the shape advances, the amplitude scales it, and a link may replace the
 * result. All voices share one sine table and one random source. Setting changes only raise a
 * dirty flag, which ProcessBlock consumes when it recomputes the shape constants. SetUp has to
 * come first, since without allocated outputs ProcessBlock returns at once and AcquireOutput gives
 * nullptr.
 */
#include "processor/engine/modulation/ModLfo.h"

#include <algorithm>
#include <cmath>

namespace Velmora {
namespace Processor {

namespace {
/** Writes one control value: data[-1] keeps the previous block's value, the block holds the
    new one. */
void WriteControl(SignalPort& port, float value)
{
    // data[0] still holds the last block's value here, so this copy must precede the fill.
    port.mData[-1] = port.mData[0];
    std::fill_n(port.mData, port.mBlockLength, value);
}
} // namespace

int32_t ModLfo::ClampVoice(int32_t voice)
{
    return std::min(std::max(voice, 0), kVoiceCount - 1);
}

int32_t ModLfo::SetUp(const LfoCommand& record, int32_t code, int32_t sampleRate)
{
    ReleaseBuffers();
    const ModuleGeometry geometry =
        ModuleGeometry::ForSetUp(record.geometry, code, kSetUpCode, kVoiceCount);
    mBlockLength = geometry.blockLength;
    mHistoryLength = std::max(geometry.historyLength, 1);   // room for data[-1]
    mVoiceLimit = std::min(std::max(geometry.voiceCount, 0), kVoiceCount);
    if (!mTable.Use(record.sineTable, record.tableSize))
        return 1;
    if (!mOutputs.Allocate(kVoiceCount, mBlockLength, mHistoryLength, SignalPort::kKindControl)) {
        // The table may already own memory at this point, so it is released together with the
        // outputs.
        ReleaseBuffers();
        return 1;
    }
    SetSampleRate(static_cast<float>(sampleRate));
    // The start is fixed, so the same order of calls after a set-up draws the same sequence; the
    // first step gives about 0.36.
    mRandom.Seed(0.1, 0.999999);
    mClearPending = 0;
    mActive = 0;
    for (int32_t v = 0; v < kVoiceCount; ++v) {
        mRate[v] = 0.1f;
        mSync[v] = 0;
        mDivision[v] = 1;
        mTempo[v] = 120.0f;
        mShape[v].Reset();
        mUsers[v] = 0;
        // Raised so that the first block computes the shape constants before it advances the
        // cycle.
        mDirty[v] = 1;
        mLastSyncGate[v] = 0;
        mLinkedVoice[v] = -1;
        mRateGroup[v].Clear();
        mAmplitudeGroup[v].Clear();
        mSyncInput[v] = nullptr;
    }
    return 0;
}

void ModLfo::SetSampleRate(float sampleRate)
{
    mSampleRate = sampleRate;
    mSamplePeriod = sampleRate > 0.0f ? 1.0f / sampleRate : 0.0f;
    // Depends on mBlockLength, which SetUp therefore stores before it calls this; 44 samples at
    // 44100 Hz last about 1 ms.
    mBlockSeconds = static_cast<float>(mBlockLength) * mSamplePeriod;
}

void ModLfo::ReleaseBuffers()
{
    mOutputs.Release();
    mTable.Release();
}

// Tempo sync: d cycles per beat, or one cycle per |d| beats for a negative d. Free running: the
// set rate, bent by the rate group.
float ModLfo::EffectiveRate(int32_t v, float rateSum) const
{
    // A synced voice ignores the rate group. At 120 beats per minute, division 2 gives 2 x 120 /
    // 60 = 4 Hz and division -4 gives 120 / 60 / 4 = 0.5 Hz.
    if (mSync[v] != 0) {
        const double d = mDivision[v];
        const double tempo = mTempo[v];
        return static_cast<float>(d < 0.0 ? (-1.0 / 60.0 / d) * tempo : d * tempo / 60.0);
    }
    // A sum of 0.5 multiplies the rate by 8 and -0.5 divides it by 8; a sum of 0 would give a
    // factor of 1, so the power is skipped.
    if (rateSum != 0.0f)
        return static_cast<float>(mRate[v] * std::pow(64.0, static_cast<double>(rateSum)));
    return mRate[v];
}

void ModLfo::ProcessBlock()
{
    if (!mOutputs.IsAllocated())
        return;
    // Drawn once ahead of the loop, so every voice advanced in this block receives the same random
    // value.
    const double random = mRandom.Step();
    // Only voices in use or owing their clear, in ascending order as the links require: any
    // other voice does nothing in a block.
    const uint32_t computed = mVoiceLimit >= kVoiceCount ? ~0u : (1u << mVoiceLimit) - 1u;
    for (uint32_t work = (mActive | mClearPending) & computed; work != 0; work &= work - 1) {
        const int32_t v = __builtin_ctz(work);
        const uint32_t bit = 1u << v;
        if ((mActive & bit) == 0) {
            mClearPending &= ~bit;
            mOutputs.Zero(v);
            continue;
        }

        const SignalPort* sync = mSyncInput[v];
        if (sync != nullptr && sync->mPortKind == SignalPort::kPortGate && sync->mAux != nullptr) {
            const GateRecord& gate = *static_cast<const GateRecord*>(sync->mAux);
            // Restarts on a change from 0 to 1, or on a retrigger while the gate is 1. A held gate
            // without a retrigger, or a change to 0, leaves the phase alone.
            if ((gate.mGate != mLastSyncGate[v] || gate.mRetrigger == 1) && gate.mGate == 1)
                SetPhase(v, 0.0);
            mLastSyncGate[v] = gate.mGate;
        }

        float rateSum = 0.0f;
        if (mRateGroup[v].GetCount() > 0) {
            rateSum = mRateGroup[v].Sum();
            // The sum can differ from block to block, so the constants are recomputed for as long
            // as a route feeds the rate.
            mDirty[v] = 1;
        }
        const float amplitude =
            mAmplitudeGroup[v].GetCount() > 0 ? mAmplitudeGroup[v].Sum() : 1.0f;

        LfoShapeGenerator& shape = mShape[v];
        shape.SetRate(EffectiveRate(v, rateSum));
        if (mDirty[v] != 0) {
            // Keeps zero and negative rates, such as the 0 Hz of a synced division 0, out of
            // Recompute.
            if (shape.GetRate() < kMinRate)
                shape.SetRate(kMinRate);
            shape.Recompute();
            mDirty[v] = 0;
        }

        SignalPort& port = mOutputs.Port(v);
        WriteControl(port, shape.Advance(mBlockSeconds, mTable, random) * amplitude);

        const int32_t linked = mLinkedVoice[v];
        // The copy comes after the voice's own step, so its cycle keeps moving and carries on from
        // there once unlinked. The copied value includes the source's amplitude, not this voice's.
        // A link does not make the source voice run; that takes a user of its own.
        if (linked >= 0) {
            const SignalPort& source = mOutputs.Port(linked);
            const float previous = source.mData[-1];
            std::fill_n(port.mData, port.mBlockLength, source.mData[0]);
            port.mData[-1] = previous;
        }
    }
}

int32_t ModLfo::Command(const LfoCommand& record, int32_t code)
{
    if (code == kSettingsCode) {
        const int32_t v = ClampVoice(record.voice);
        mRate[v] = record.rate;
        mShape[v].SetShape(record.shape);
        mTempo[v] = record.tempo;
        mDivision[v] = record.division;
        mSync[v] = record.sync;
        mDirty[v] = 1;
    }
    return 0;
}

void ModLfo::LinkVoice(int32_t voice, int32_t linkedVoice)
{
    mLinkedVoice[ClampVoice(voice)] = linkedVoice < 0 ? -1 : ClampVoice(linkedVoice);
}

void ModLfo::UnlinkVoice(int32_t voice)
{
    mLinkedVoice[ClampVoice(voice)] = -1;
}

void ModLfo::SetPhase(int32_t voice, double x)
{
    mShape[ClampVoice(voice)].SetPhase(x, mTable.Size());
}

int32_t ModLfo::ConnectInput(int32_t code, SignalPort* port, int32_t voice, int32_t routeId)
{
    const int32_t v = ClampVoice(voice);
    switch (code) {
    case kRateGroup: return mRateGroup[v].Connect(port, routeId);
    case kAmplitudeGroup: return mAmplitudeGroup[v].Connect(port, routeId);
    case kSyncInput: mSyncInput[v] = port; return 0;
    default: return 1;
    }
}

void ModLfo::DisconnectInput(int32_t code, int32_t voice, int32_t routeId)
{
    const int32_t v = ClampVoice(voice);
    switch (code) {
    case kRateGroup:
        mRateGroup[v].Disconnect(routeId);
        // Once the group is empty ProcessBlock no longer raises the flag, so without this the
        // constants of the last bent rate would remain.
        mDirty[v] = 1;
        break;
    case kAmplitudeGroup:
        mAmplitudeGroup[v].Disconnect(routeId);
        break;
    case kSyncInput:
        mSyncInput[v] = nullptr;
        SetPhase(v, mRandom.Step());
        break;
    default:
        break;
    }
}

SignalPort* ModLfo::AcquireOutput(int32_t sourceId, int32_t voice)
{
    (void)sourceId;
    const int32_t v = ClampVoice(voice);
    // Tested before the bit is set, so only the first user picks a random phase; a further route
    // joins the running cycle without a jump.
    if ((mActive & (1u << v)) == 0)
        SetPhase(v, mRandom.Step());
    ++mUsers[v];
    mClearPending |= 1u << v;
    mActive |= 1u << v;
    return mOutputs.IsAllocated() ? &mOutputs.Port(v) : nullptr;
}

void ModLfo::ReleaseOutput(int32_t voice)
{
    const int32_t v = ClampVoice(voice);
    // Surplus releases stop at 0. Only the active bit is dropped, and the pending clear then
    // zeroes the port in the next block.
    if (--mUsers[v] <= 0) {
        mUsers[v] = 0;
        mActive &= ~(1u << v);
    }
}

} // namespace Processor
} // namespace Velmora
