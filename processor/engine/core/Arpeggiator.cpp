/*
 * Turns held keys into timed note requests. AddKey and ReleaseKey edit two parallel lists per
 * zone, which hold the same keys in different orders; a release only flips signs, so that Step can
 * still report the note before dropping the entry. Step advances the clock and, when a step is
 * due, removes released keys, reports the note to end, moves the position through Advance and
 * reports the note to start. The position always refers to the list chosen by mStepOrder, the
 * order latched at the last step, and not to a newly set mArpOrder.
 */
#include "processor/engine/core/Arpeggiator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Velmora {
namespace Processor {

namespace {

constexpr float kMinPeriodMs = 4.0f; ///< shortest free-running step period
constexpr int32_t kOctave = 12;      ///< semitones per octave

} // namespace

int32_t Arpeggiator::ClampZone(int32_t zone)
{
    return std::min(std::max(zone, 0), kZoneCount - 1);
}

// mMsPerBlock is not touched, so the block duration survives a reset.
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
    // Has to be worked out before mArpHold is overwritten on the next line, since it compares the
    // old and new hold values.
    const bool holdSwitchedOff = mArpHold != record.arpHold && mArpOn != 0 && record.arpHold == 0;
    mArpHold = record.arpHold;

    if (record.sync != 0) {
        // A host without a usable tempo (none, negative or not a number) counts as 120.
        if (!(record.tempo > 0.0f && record.tempo < std::numeric_limits<float>::infinity()))
            record.tempo = 120.0f;
        // A positive division splits a beat and a negative one counts whole beats. At tempo 120,
        // division 4 gives 60000 / (4 * 120) = 125 ms, and division -2 gives 2 * 60000 / 120 =
        // 1000 ms.
        if (record.division > 0)
            mArpPeriod = 60000.0f / (static_cast<float>(record.division) * record.tempo);
        else if (record.division < 0)
            mArpPeriod = static_cast<float>(-record.division) * 60000.0f / record.tempo;
        else
            mArpPeriod = std::numeric_limits<float>::infinity(); // never steps
    } else {
        // Written so that a period that is not a number fails the comparison and becomes the
        // minimum too.
        mArpPeriod = record.periodMs >= kMinPeriodMs ? record.periodMs : kMinPeriodMs;
    }
    mArpOctaves = record.arpOctaves;
    mArpRepeats = record.arpRepeats;
    mArpOrder = record.option;
    // mArpOn still holds the old switch here and is not changed, so SetOn must come after this
    // call or the change goes unnoticed.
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
    // A full period is already on the clock, so adding the next block's time passes it and the
    // step falls due at once. With an endless period it still never does.
    state.arpPhase = mArpPeriod;
    state.arpRestart = 1;
}

void Arpeggiator::AddKey(int32_t zone, int32_t key, int32_t velocity)
{
    ZoneState& state = mZones[ClampZone(zone)];
    bool listed = false;
    // The same key can sit at different indices in the two lists, so both are searched. abs() also
    // finds entries marked as released. A key found again keeps its earlier velocity; the new one
    // is ignored.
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
    // Released entries still hold their place in the ascending order, so the comparison ignores
    // the sign.
    for (int32_t i = 0; i < state.arpCount; ++i) {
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
    // Keeps the position on the same key after the shift. With 40, 50 and position 1, adding 45
    // gives 40, 45, 50 and position 2, still on 50. In order 4 the position belongs to the played
    // list, which only grows at its end.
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
            // The entry stays where it is with its sign flipped, so 60 becomes -60 and the count
            // is unchanged. A velocity of 0 has no sign to flip, which is why the key alone tells
            // whether an entry is released.
            state.sortedKeys[i] = -state.sortedKeys[i];
            state.sortedVelocities[i] = -state.sortedVelocities[i];
        }
        if (state.playedKeys[i] > 0 && state.playedKeys[i] == key) {
            state.playedKeys[i] = -state.playedKeys[i];
            state.playedVelocities[i] = -state.playedVelocities[i];
        }
    }
}

int32_t Arpeggiator::RemoveReleased(int32_t* keys, int32_t* velocities, int32_t count,
                                    int32_t& position, bool adjustPosition)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i) {
        // Compacts in place. From 40, -45, 50 with position 1, the removal moves the position to 0
        // and 50 to index 1, so an upward step goes on to 50, the key after the removed one. The
        // test is below -1 because -1 itself marks an empty entry.
        if (keys[i] < -1) {
            // Removed at index `kept` of the list as it stands after the earlier removals.
            if (adjustPosition && position >= kept)
                position = std::max(position - 1, 0);
            continue;
        }
        keys[kept] = keys[i];
        velocities[kept] = velocities[i];
        ++kept;
    }
    for (int32_t i = kept; i < count; ++i)
        keys[i] = velocities[i] = -1;
    return count - kept;
}

void Arpeggiator::WrapPattern(ZoneState& state, bool restart) const
{
    state.arpPosition = 0;
    if (!restart)
        ++state.repeatPos;
    // With 2 repeats and 2 octaves, successive passes play in octaves 0, 0, 1, 1 and then 0 again.
    // Using >= also brings the counters back into range when a setting has been lowered in the
    // meantime.
    if (state.repeatPos >= mArpRepeats) {
        state.repeatPos = 0;
        if (!restart)
            ++state.octavePos;
        if (state.octavePos >= mArpOctaves)
            state.octavePos = 0;
    }
}

bool Arpeggiator::Advance(ZoneState& state, LogisticRandom& chaos) const
{
    const bool restart = state.arpRestart != 0;
    switch (mStepOrder) {
    case kOrderUp:
    case kOrderAsPlayed:
        if (!restart)
            ++state.arpPosition;
        if (state.arpPosition >= state.arpCount)
            WrapPattern(state, restart);
        return true;

    case kOrderDown: // a restart begins with the top key in the top octave
        --state.arpPosition;
        // Step zeroes the position on a restart, so the decrement gives -1 and lands here, at the
        // top key. A restart sets the octave directly and does not count as a finished repeat.
        if (state.arpPosition < 0) {
            state.arpPosition = state.arpCount - 1;
            if (restart)
                state.octavePos = mArpOctaves - 1;
            else
                ++state.repeatPos;
            if (state.repeatPos >= mArpRepeats) {
                --state.octavePos;
                state.repeatPos = 0;
                if (state.octavePos < 0)
                    state.octavePos = mArpOctaves - 1;
            }
        }
        return true;

    case kOrderUpDown: // k0 .. kn, then kn-1 .. k1, then the wrap plays k0 again
        if (state.arpDown == 0) {
            if (!restart)
                ++state.arpPosition;
            // Three keys give the indices 0, 1, 2, 1, 0, 1, 2 and so on. The turn starts at count
            // - 2 so that the top key is not played twice in a row.
            if (state.arpPosition >= state.arpCount) {
                state.arpDown = 1;
                state.arpPosition = state.arpCount - 2;
                // With one or two keys the turn lands on the first key, which is the wrap.
                if (state.arpPosition <= 0) {
                    state.arpDown = 0;
                    WrapPattern(state, restart);
                }
            }
        } else {
            --state.arpPosition;
            // The first key already belongs to the next pass, so it sounds in the octave that
            // WrapPattern has just chosen.
            if (state.arpPosition <= 0) {
                state.arpDown = 0;
                WrapPattern(state, restart);
            }
        }
        return true;

    case kOrderRandom: {
        const double x = chaos.Step();
        // There is no pass to complete in this order, so repeats count single steps: with 2
        // repeats the octave moves after every second note.
        ++state.repeatPos;
        // Adding 0.5 before the cast rounds to the nearest index. With 4 keys and x = 0.4 this is
        // 3 * 0.4 + 0.5 = 1.7, so index 1.
        state.arpPosition = static_cast<int32_t>(static_cast<double>(state.arpCount - 1) * x + 0.5);
        if (state.repeatPos >= mArpRepeats) {
            ++state.octavePos;
            state.repeatPos = 0;
            if (state.octavePos >= mArpOctaves)
                state.octavePos = 0;
        }
        return true;
    }

    default:
        return false;
    }
}

void Arpeggiator::Step(int32_t zone, int32_t zoneArp, LogisticRandom& chaos, StepNotes& notes)
{
    // Cleared before any return, so a block without a step asks for nothing. Entries of `released`
    // beyond the count keep old data and must not be read.
    notes.releasedCount = 0;
    notes.hasEnded = false;
    notes.hasStarted = false;

    ZoneState& state = mZones[ClampZone(zone)];
    // Only the zone's own switch is tested here, not mArpOn. While idle, the clock is parked at a
    // full period so that the first key added sounds in the next block instead of a period later.
    if (state.arpCount < 1 || zoneArp == 0) {
        state.arpPhase = mArpPeriod;
        state.arpRestart = 1;
        return;
    }
    state.arpPhase += mMsPerBlock;
    if (!(state.arpPhase > mArpPeriod))
        return;
    state.arpPhase -= mArpPeriod;
    if (!std::isfinite(state.arpPhase))
        state.arpPhase = 0.0f; // the period was endless until now: count from this step

    // Released keys end now and leave both lists.
    const int32_t octaveShift = kOctave * state.octavePos;
    // Has to run before the lists are compacted, which discards these entries. The shift uses the
    // octave of the previous step, where the notes were started: -60 in octave 1 is reported as
    // note 72.
    for (int32_t i = 0; i < state.arpCount; ++i) {
        if (state.sortedKeys[i] < -1) {
            StepNote& released = notes.released[notes.releasedCount++];
            released.note = -state.sortedKeys[i] + octaveShift;
            released.velocity = -state.sortedVelocities[i];
        }
    }
    const bool asPlayed = mStepOrder == kOrderAsPlayed;
    // Both lists lose the same keys, so one returned count is enough. Only the list that the
    // position indexes may adjust it; otherwise each removal could move it twice.
    const int32_t removed = RemoveReleased(state.sortedKeys, state.sortedVelocities,
                                           state.arpCount, state.arpPosition, !asPlayed);
    RemoveReleased(state.playedKeys, state.playedVelocities, state.arpCount, state.arpPosition,
                   asPlayed);
    state.arpCount -= removed;
    if (state.arpCount < 1) {
        state.arpCount = 0;
        state.arpRestart = 1;
        return;
    }

    // The note played last ends.
    const int32_t* keys = asPlayed ? state.playedKeys : state.sortedKeys;
    const int32_t* velocities = asPlayed ? state.playedVelocities : state.sortedVelocities;
    const int32_t last = std::min(std::max(state.arpPosition, 0), kListSize - 1);
    // Reads the position before Advance moves it and with the list of the old order. An entry of
    // -1 means there is no key to end.
    if (keys[last] != -1) {
        notes.hasEnded = true;
        notes.ended.note = keys[last] + octaveShift;
        notes.ended.velocity = velocities[last];
    }

    // A changed order takes effect only here, after the removal and the ended note have used the
    // position under the old one.
    mStepOrder = mArpOrder;
    if (state.arpRestart == 1)
        state.arpPosition = state.repeatPos = state.octavePos = state.arpDown = 0;
    // An unknown order returns false and leaves the restart flag as it was, so a pending restart
    // stays pending.
    if (Advance(state, chaos))
        state.arpRestart = 0;

    // The next note.
    keys = mStepOrder == kOrderAsPlayed ? state.playedKeys : state.sortedKeys;
    velocities = mStepOrder == kOrderAsPlayed ? state.playedVelocities : state.sortedVelocities;
    const int32_t next = std::min(std::max(state.arpPosition, 0), kListSize - 1);
    // The octave is read again because Advance may have changed it, so `ended` and `started` can
    // lie in different octaves.
    if (keys[next] > 0) {
        notes.hasStarted = true;
        notes.started.note = keys[next] + kOctave * state.octavePos;
        notes.started.velocity = velocities[next];
    }
}

} // namespace Processor
} // namespace Velmora
