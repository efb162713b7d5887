/*
 * Keeps a pair of key lists and a millisecond clock for each zone. AddKey and ReleaseKey edit both
 * lists together, so one count serves both, and a released key stays listed with its sign flipped.
 * Step advances the clock by one block and wraps it at the shared period that ApplySettings works
 * out.
 */
#include "processor/engine/Arpeggiator.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace Velmora {
namespace Processor {

// Pulls a zone outside the range to the nearest one: -1 uses zone 0 and 7 uses zone 3.
int32_t Arpeggiator::ClampZone(int32_t zone)
{
    return std::min(std::max(zone, 0), kZoneCount - 1);
}

void Arpeggiator::Reset()
{
    mArpOn = 0;
    mArpHold = 0;
    mArpPeriod = 500.0f;
    mArpOctaves = 0;
    mArpRepeats = 0;
    mArpOrder = 0;
    mStepOrder = 0;
    for (int32_t z = 0; z < kZoneCount; ++z) {
        ClearZone(z);
        ZoneState& state = mZones[z];
        state.arpPhase = 0.0f;
        state.arpPosition = state.repeatPos = state.octavePos = state.arpDown = 0;
        state.arpRestart = 1;
    }
}

bool Arpeggiator::ApplySettings(EngineCommand& record)
{
    // Compared before mArpHold is overwritten, or the change would be lost. mArpOn is only read in
    // this method, so SetOn has to come after it for the result to show a changed switch.
    const bool holdSwitchedOff = mArpHold != record.arpHold && mArpOn != 0 && record.arpHold == 0;
    mArpHold = record.arpHold;

    if (record.sync != 0) {
        if (record.tempo == 0.0f)
            record.tempo = 120.0f;
        // A positive division splits the beat and a negative one multiplies it: at tempo 120, 4
        // gives 60000 / 480 = 125 ms and -2 gives 2 * 60000 / 120 = 1000 ms.
        if (record.division > 0)
            mArpPeriod = 60000.0f / (static_cast<float>(record.division) * record.tempo);
        else if (record.division < 0)
            mArpPeriod = static_cast<float>(-record.division) * 60000.0f / record.tempo;
        else
            mArpPeriod = std::numeric_limits<float>::infinity(); // never steps
    } else {
        mArpPeriod = std::max(record.periodMs, 4.0f);
    }
    mArpOctaves = record.arpOctaves;
    mArpRepeats = record.arpRepeats;
    mArpOrder = record.option;
    return record.arpOn != mArpOn || holdSwitchedOff;
}

void Arpeggiator::ClearZone(int32_t zone)
{
    ZoneState& state = mZones[ClampZone(zone)];
    for (int32_t i = 0; i < kListSize; ++i) {
        state.sortedKeys[i] = state.sortedVelocities[i] = -1;
        state.playedKeys[i] = state.playedVelocities[i] = -1;
    }
    state.arpCount = 0;
}

void Arpeggiator::RestartZone(int32_t zone)
{
    ZoneState& state = mZones[ClampZone(zone)];
    // With a finite period, the next Step passes the limit and wraps at once.
    state.arpPhase = mArpPeriod;
    state.arpRestart = 1;
}

void Arpeggiator::AddKey(int32_t zone, int32_t key, int32_t velocity)
{
    ZoneState& state = mZones[ClampZone(zone)];
    bool listed = false;
    for (int32_t i = 0; i < state.arpCount; ++i) {
        if (std::abs(state.sortedKeys[i]) == key) {
            state.sortedKeys[i] = key;
            state.sortedVelocities[i] = std::abs(state.sortedVelocities[i]);
            listed = true;
        }
        if (std::abs(state.playedKeys[i]) == key) {
            state.playedKeys[i] = key;
            state.playedVelocities[i] = std::abs(state.playedVelocities[i]);
        }
    }
    if (listed || state.arpCount >= kListSize)
        return;

    int32_t insert = state.arpCount;
    for (int32_t i = 0; i < state.arpCount; ++i) {
        // Compares without the sign, so released keys keep their place in the ascending order.
        if (std::abs(state.sortedKeys[i]) > key) {
            insert = i;
            break;
        }
    }
    for (int32_t i = state.arpCount; i > insert; --i) {
        state.sortedKeys[i] = state.sortedKeys[i - 1];
        state.sortedVelocities[i] = state.sortedVelocities[i - 1];
    }
    state.sortedKeys[insert] = key;
    state.sortedVelocities[insert] = velocity;
    // Keeps the position on the same key: with 60 and 67 listed and position 1, adding 64 moves 67
    // to index 2 and the position follows. The as-played list grows at its end, so its indices do
    // not shift.
    if (insert <= state.arpPosition && mStepOrder != 4)
        ++state.arpPosition;
    state.playedKeys[state.arpCount] = key;
    state.playedVelocities[state.arpCount] = velocity;
    ++state.arpCount;
}

void Arpeggiator::ReleaseKey(int32_t zone, int32_t key)
{
    ZoneState& state = mZones[ClampZone(zone)];
    for (int32_t i = 0; i < state.arpCount; ++i) {
        if (state.sortedKeys[i] > 0 && state.sortedKeys[i] == key) {
            state.sortedKeys[i] = -state.sortedKeys[i];
            state.sortedVelocities[i] = -state.sortedVelocities[i];
        }
        if (state.playedKeys[i] > 0 && state.playedKeys[i] == key) {
            state.playedKeys[i] = -state.playedKeys[i];
            state.playedVelocities[i] = -state.playedVelocities[i];
        }
    }
}

void Arpeggiator::Step(int32_t zone, int32_t zoneArp)
{
    ZoneState& state = mZones[ClampZone(zone)];
    if (state.arpCount < 1 || zoneArp == 0) {
        state.arpPhase = mArpPeriod;
        state.arpRestart = 1;
        return;
    }
    state.arpPhase += mMsPerBlock;
    // Subtracting instead of zeroing keeps the remainder: at period 125, 124.5 + 1 becomes 0.5.
    if (state.arpPhase > mArpPeriod)
        state.arpPhase -= mArpPeriod;
}

} // namespace Processor
} // namespace Velmora
