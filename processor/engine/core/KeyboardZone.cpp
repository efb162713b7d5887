/*
 * Resets a zone to its start state and tests notes and cards against its fields, which the tests
 * leave unchanged.
 */
#include "processor/engine/core/KeyboardZone.h"

namespace Velmora {
namespace Processor {

void KeyboardZone::Reset(int32_t phraseWindow)
{
    phraseAge = phraseWindow + 1;
    phraseKey = 72;
    zoneArp = 0;
    zoneChannel = kAnyChannel;
    lowKey = 0;
    highKey = 127;
    zoneMode = 1;
    cardCount = 0;
    cardPosition = 0;
    for (int32_t& card : cards)
        card = -1;
    for (int32_t& key : heldKeys)
        key = -1;
    keysDown = 0;
    voicesUsed = 0;
    heldCount = 0;
}

bool KeyboardZone::Takes(int32_t channel, int32_t key) const
{
    if (!RangeIncludes(key))
        return false;
    if (zoneChannel == kAnyChannel)
        return cardCount > 0;
    // With zoneChannel 3 and no cards, channel -1 passes but channel 3 does not.
    return (zoneChannel == channel && cardCount > 0) || channel < 0;
}

bool KeyboardZone::HasCard(int32_t card) const
{
    // The second bound keeps the scan inside the array if cardCount exceeds 8.
    for (int32_t i = 0; i < cardCount && i < kMaxCards; ++i) {
        if (cards[i] == card)
            return true;
    }
    return false;
}

} // namespace Processor
} // namespace Velmora
