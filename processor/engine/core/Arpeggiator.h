#pragma once
// Arpeggiator: replays the keys held in a keyboard zone one after the other, in one of five
// orders (up, down, up-down, random, as played), over one to four octaves, each pattern repeated
// one to four times before the octave moves. The settings (on, hold, period, order, octaves,
// repeats) are shared; each of the four zones keeps its own key lists (ascending and as played),
// step clock and positions. The engine feeds the lists from the notes of zones whose arpeggiator
// switch is on, takes the steps once per block and carries out the notes each step asks for on
// the zone's voices.
//
// The clock counts milliseconds and keeps the remainder of each period, so steps do not drift:
// each step is taken in the block during which its time falls.

#include <cstdint>

#include "processor/engine/modulation/LogisticRandom.h"
#include "processor/engine/core/EngineCommand.h"

namespace Velmora {
namespace Processor {

class Arpeggiator
{
public:
    static constexpr int32_t kZoneCount = 4;
    static constexpr int32_t kListSize = 128;

    enum Order : int32_t
    {
        kOrderUp = 0,
        kOrderDown = 1,
        kOrderUpDown = 2,
        kOrderRandom = 3,
        kOrderAsPlayed = 4
    };

    /** One zone's lists and step state. Empty entries are -1; a negative key below -1 is a
        released key waiting for removal at the next step. */
    struct ZoneState
    {
        int32_t sortedKeys[kListSize];
        int32_t sortedVelocities[kListSize];
        int32_t playedKeys[kListSize];
        int32_t playedVelocities[kListSize];
        int32_t arpCount = 0;      ///< keys in both lists
        float arpPhase = 0.0f;     ///< ms since the last step
        int32_t arpPosition = 0;   ///< index of the key played last (played list in order 4)
        int32_t repeatPos = 0;     ///< current repeat of the pattern
        int32_t octavePos = 0;     ///< current octave, 0 = as played
        int32_t arpDown = 0;       ///< up-down order: 1 going down
        int32_t arpRestart = 1;    ///< 1 = the next step starts from the beginning
    };

    /** A note of a step: the played note (key + 12 per octave) and its velocity 0..126. */
    struct StepNote
    {
        int32_t note = -1;
        int32_t velocity = 0;
    };

    /** What one step asks of the zone's voices, to be carried out in this order: release the
        notes of released keys, end the note played last, start the next one. */
    struct StepNotes
    {
        int32_t releasedCount = 0;        ///< entries used in `released`
        StepNote released[kListSize];     ///< notes of keys released since the last step
        bool hasEnded = false;            ///< `ended` is to be released (ring modulators stop)
        StepNote ended;                   ///< the note played last
        bool hasStarted = false;          ///< `started` is due (ring modulators start)
        StepNote started;                 ///< the next note; velocity 0 is not played
    };

    /** Settings off, period 500 ms, every zone empty. */
    void Reset();

    /** Settings of command 96 except the on switch: hold, period (tempo 0 becomes 120 in the
        record when synchronised), octaves, repeats, order. True when everything must be cleared:
        the on switch changes, or the hold is switched off while running. */
    bool ApplySettings(EngineCommand& record);

    /** The global on switch (0 = off). */
    void SetOn(int32_t on) { mArpOn = on; }

    /** Empties a zone's lists (all -1, count 0). */
    void ClearZone(int32_t zone);

    /** The zone's next block steps at once and starts the pattern from its first key. */
    void RestartZone(int32_t zone);

    /** Adds a held key 21..127 (velocity 0..126) to the zone's lists; a key already listed (even
        released) becomes active again instead. */
    void AddKey(int32_t zone, int32_t key, int32_t velocity);

    /** Marks a key (and its velocity) as released in both lists; it leaves at the next step. */
    void ReleaseKey(int32_t zone, int32_t key);

    /** One block of the zone's clock; `zoneArp` is the zone's switch. When a step falls due,
        the released keys leave the lists, the pattern advances (the random order steps `chaos`
        once) and `notes` says what to play; otherwise `notes` asks for nothing. */
    void Step(int32_t zone, int32_t zoneArp, LogisticRandom& chaos, StepNotes& notes);

    /** Milliseconds per 44-sample block at the current rate. */
    void SetMsPerBlock(float msPerBlock) { mMsPerBlock = msPerBlock; }

    int32_t IsOn() const { return mArpOn; }
    int32_t GetHold() const { return mArpHold; }
    float GetPeriod() const { return mArpPeriod; }
    float GetMsPerBlock() const { return mMsPerBlock; }
    int32_t GetOrder() const { return mArpOrder; }
    int32_t GetOctaves() const { return mArpOctaves; }
    int32_t GetRepeats() const { return mArpRepeats; }
    const ZoneState& GetZone(int32_t zone) const { return mZones[ClampZone(zone)]; }

private:
    static int32_t ClampZone(int32_t zone);

    /** Removes the released entries (below -1) of one list, moving later entries down; moves
        `position` back past each removal at or before it when `adjustPosition`. Returns the
        number removed. */
    static int32_t RemoveReleased(int32_t* keys, int32_t* velocities, int32_t count,
                                  int32_t& position, bool adjustPosition);

    /** The end of a pass: back to the first key, and the repeat and octave move on (unless the
        pattern restarts). */
    void WrapPattern(ZoneState& state, bool restart) const;

    /** Moves the zone's position to the key of the next step; false for an unknown order. */
    bool Advance(ZoneState& state, LogisticRandom& chaos) const;

    int32_t mArpOn = 0;         ///< 0 = off
    int32_t mArpHold = 0;       ///< 0 release leaves, 1 keys stay, 2 stay until a new phrase
    float mArpPeriod = 500.0f;  ///< step period, ms
    float mMsPerBlock = 0.0f;   ///< ms per block
    int32_t mArpOctaves = 0;    ///< 1..4
    int32_t mArpRepeats = 0;    ///< 1..4
    int32_t mArpOrder = 0;      ///< an Order
    int32_t mStepOrder = 0;     ///< order latched at the last step
    ZoneState mZones[kZoneCount];
};

} // namespace Processor
} // namespace Velmora
