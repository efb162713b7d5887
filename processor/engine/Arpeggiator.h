#pragma once
// Arpeggiator: replays the keys held in a keyboard zone one after the other. The settings (on,
// hold, period, order, octaves, repeats) are shared; each of the four zones keeps its own key
// lists (ascending and as played), step clock and positions. The engine feeds the lists from the
// notes of zones whose arpeggiator switch is on and takes the steps once per block.
//
// Steps do not play notes yet: a zone's clock and lists are kept, the pattern itself is not run.

#include <cstdint>

#include "processor/engine/EngineCommand.h"

namespace Velmora {
namespace Processor {

class Arpeggiator
{
public:
    static constexpr int32_t kZoneCount = 4;
    static constexpr int32_t kListSize = 128;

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
        int32_t arpPosition = 0;   ///< index of the key played last
        int32_t repeatPos = 0;     ///< current repeat of the pattern
        int32_t octavePos = 0;     ///< current octave
        int32_t arpDown = 0;       ///< up-down order: 1 going down
        int32_t arpRestart = 1;    ///< 1 = the next step starts from the beginning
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

    /** The next step of the zone starts the pattern from its first key. */
    void RestartZone(int32_t zone);

    /** Adds a held key to the zone's lists; a key already listed (even released) becomes
        active again instead. */
    void AddKey(int32_t zone, int32_t key, int32_t velocity);

    /** Marks a key (and its velocity) as released in both lists. */
    void ReleaseKey(int32_t zone, int32_t key);

    /** The per-block clock of one zone; `zoneArp` is the zone's switch. */
    void Step(int32_t zone, int32_t zoneArp);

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

    int32_t mArpOn = 0;         ///< 0 = off
    int32_t mArpHold = 0;       ///< 0 release leaves, 1 keys stay, 2 stay until a new phrase
    float mArpPeriod = 500.0f;  ///< step period, ms
    float mMsPerBlock = 0.0f;   ///< ms per block
    int32_t mArpOctaves = 0;    ///< 1..4
    int32_t mArpRepeats = 0;    ///< 1..4
    int32_t mArpOrder = 0;      ///< 0 up, 1 down, 2 up-down, 3 random, 4 as played
    int32_t mStepOrder = 0;     ///< order latched at the last step
    ZoneState mZones[kZoneCount];
};

} // namespace Processor
} // namespace Velmora
