#pragma once
// KeyboardZone: one of the engine's four keyboard zones: which notes it takes (channel or any
// channel, key range), how it assigns them to its voice cards, and the keys it holds. The voice
// allocation itself is the engine's (it owns the voices).

#include <cstdint>

namespace Velmora {
namespace Processor {

struct KeyboardZone
{
    static constexpr int32_t kAnyChannel = 16;
    static constexpr int32_t kMaxCards = 8;
    static constexpr int32_t kHeldKeySize = 128;

    int32_t phraseAge = 0;          ///< blocks since the zone's last phrase start
    int32_t phraseKey = 72;         ///< key of the last phrase start
    int32_t zoneArp = 0;            ///< 1 = notes feed the arpeggiator while it is on
    int32_t zoneChannel = kAnyChannel; ///< MIDI channel 0..15, or 16 = any
    int32_t lowKey = 0;             ///< lowest key taken, included
    int32_t highKey = 127;          ///< highest key taken, included
    int32_t zoneMode = 1;           ///< voice-assignment mode 0..7
    int32_t cardCount = 0;          ///< cards assigned
    int32_t cardPosition = 0;       ///< list position of the card used last (rotating modes)
    int32_t cards[kMaxCards];       ///< assigned cards ascending; -1 beyond cardCount
    int32_t heldKeys[kHeldKeySize]; ///< keys held for voice allocation; -1 = free entry
    int32_t keysDown = 0;           ///< keys in heldKeys
    int32_t voicesUsed = 0;         ///< voices started and not released
    int32_t heldCount = 0;          ///< keys down, counted by note-on and note-off

    /** The start state: any channel, keys 0..127, mode 1, no cards, nothing held. */
    void Reset(int32_t phraseWindow);

    /** True when the zone takes a note of this channel and key (a zone without cards takes
        none, except from a negative channel on a channel-bound zone). */
    bool Takes(int32_t channel, int32_t key) const;

    /** True when lowKey <= key <= highKey. */
    bool RangeIncludes(int32_t key) const { return lowKey <= key && key <= highKey; }

    /** True when the card is in the zone's list. */
    bool HasCard(int32_t card) const;
};

} // namespace Processor
} // namespace Velmora
