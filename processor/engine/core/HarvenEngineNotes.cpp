// HarvenEngine: notes, keyboard zones and voice allocation. A note from the ring is offered to
// each zone; a zone that takes it starts voices on its cards by its assignment mode, or feeds
// the arpeggiator. A voice is free while its key is negative (the negated last key).

#include "processor/engine/core/HarvenEngine.h"
#include "processor/engine/voice/KeyPitchTable.h"

#include <algorithm>
#include <cmath>

namespace Velmora {
namespace Processor {

namespace {

// Gives the value used both as a voice's pitch target and as the pitch a glide starts from, so the
// two are on the same scale.
float KeyFrequency(int32_t key)
{
    return KeyPitchTable::Get(key);
}

} // namespace

// ============================================================================================
// Note events

void HarvenEngine::ReleaseAllKeys()
{
    // The release travels through the note ring like a played note, so it takes effect when the
    // ring is next played and not during this call.
    EngineCommand record;
    record.type = EngineCommand::kNoteOff;
    record.note = -1;
    record.velocity = 0;
    record.channel = 0;
    Command(record, EngineCode::kNote);
}

// ReleaseAllKeys only queues its note-off, which is why Panic is called as well.
void HarvenEngine::AllNotesOff()
{
    ReleaseAllKeys();
    Panic();
}

// Without a reporter the call does nothing. The all-keys value -1 reaches the reporter as 255
// through the cast.
void HarvenEngine::ReportNote(int32_t key, bool on)
{
    if (mNoteReporter != nullptr)
        mNoteReporter->NotifyFlag(static_cast<uint8_t>(key), on);
}

// Offers the key to each zone in turn, so overlapping zones can all play it. A zone either starts
// voices at once or, when arpeggiated, only collects the key and leaves the sound to
// StepArpeggiator.
void HarvenEngine::NoteOn(int32_t channel, int32_t key, int32_t velocity)
{
    const int32_t hold = mArpeggiator.GetHold();
    for (int32_t z = 0; z < kZoneCount; ++z) {
        KeyboardZone& zone = mZones[z];
        if (!zone.Takes(channel, key))
            continue;
        // Taken before the count goes up, so 0 means that no other key of this zone was down.
        const int32_t held = zone.heldCount;
        ++zone.heldCount;
        // Read before a new phrase overwrites phraseKey, since this is the key a glide starts
        // from. As phraseKey changes only at the start of a phrase, it is the first key of the
        // earlier phrase, not the last key played.
        const int32_t previousKey = zone.phraseKey;

        // A negative age counts as a window that has already passed, so the next key opens a
        // phrase.
        if (zone.phraseAge < 0)
            zone.phraseAge = mPhraseWindow + 1;
        bool phraseStart = false;
        // The comparison is strict: with a window of 100, a key at age 100 still belongs to the
        // phrase and one at 101 begins a new one.
        if (zone.phraseAge > mPhraseWindow) {
            phraseStart = true;
            zone.phraseKey = key;
            zone.phraseAge = 0;
            // The pattern restarts only for the first key down, and only in hold modes 0 and 2. In
            // other hold modes it runs on across phrases.
            if ((hold == 0 || hold == 2) && held == 0)
                mArpeggiator.RestartZone(z);
        }

        if (zone.zoneArp == 0 || mArpeggiator.IsOn() == 0) {
            StartVoice(key, velocity, zone, previousKey);
            ReportNote(key, true);
            continue;
        }
        // In hold mode 2 the keys stay after they are let go, so the first key of a new phrase has
        // to throw out the old set. This must happen before AddKey below, or the new key would be
        // cleared too.
        if (hold == 2) {
            if (phraseStart && held == 0) {
                ReleaseZoneVoices(zone, -1, 0);
                if (zone.RangeIncludes(-1))
                    ReportNote(-1, false);
                mArpeggiator.ClearZone(z);
            }
            // In this mode the age also grows by one with each key played.
            ++zone.phraseAge;
        }
        mArpeggiator.AddKey(z, key, velocity);
    }
}

// Key -1 releases everything in every zone whatever the channel; another key goes only to the
// zones that take it.
void HarvenEngine::NoteOff(int32_t channel, int32_t key, int32_t velocity)
{
    if (key == -1) {
        for (int32_t z = 0; z < kZoneCount; ++z) {
            KeyboardZone& zone = mZones[z];
            // Reset before the card test, so that a zone without cards does not keep a stale
            // count.
            zone.heldCount = 0;
            if (zone.cardCount <= 0)
                continue;
            ReleaseZoneVoices(zone, -1, 0);
            if (zone.RangeIncludes(-1))
                ReportNote(-1, false);
            // Clearing the voices is not enough for an arpeggiated zone: its collected keys would
            // start new notes at the next step.
            if (zone.zoneArp != 0 && mArpeggiator.IsOn() != 0) {
                mArpeggiator.ClearZone(z);
                mArpeggiator.RestartZone(z);
            }
        }
        return;
    }

    // Uses the note-on limits, so that a key moved when it was pressed is found again: 10 was
    // played as 21 and is released as 21.
    key = std::min(std::max(key, 21), 127);
    for (int32_t z = 0; z < kZoneCount; ++z) {
        KeyboardZone& zone = mZones[z];
        if (!zone.Takes(channel, key))
            continue;
        // Only the zones that take the key count it off, as only they counted it on.
        zone.heldCount = std::max(zone.heldCount - 1, 0);
        if (zone.zoneArp == 0 || mArpeggiator.IsOn() == 0) {
            ReleaseZoneVoices(zone, key, velocity);
            ReportNote(key, false);
        } else if (mArpeggiator.GetHold() == 0) {
            // With another hold mode only the held count drops, and the arpeggiator goes on
            // playing the key.
            mArpeggiator.ReleaseKey(z, key);
        }
    }
}

// Counts open gates on the active rows, so voices in their release are left out. A card out of
// range counts 0.
int32_t HarvenEngine::CountCardVoices(int32_t card) const
{
    if (card < 0 || card >= kCardCount)
        return 0;
    int32_t count = 0;
    for (int32_t row = 0; row < mGlobals.voicesPerCard; ++row) {
        if (mVoices[card + kCardCount * row].gate.mGate == 1)
            ++count;
    }
    return count;
}

// ============================================================================================
// Voice allocation

bool HarvenEngine::CardHasFreeVoice(int32_t card) const
{
    // Free means that the key is up, not that the voice is silent: ReleaseVoice negates the key at
    // once, while the envelopes may still be fading.
    for (int32_t row = 0; row < mGlobals.voicesPerCard; ++row) {
        if (mVoices[card + kCardCount * row].voiceKey < 0)
            return true;
    }
    return false;
}

// First free row of a card searched from the row after the one it used last (wrapping over the
// active rows); -1 when every active row is busy.
int32_t HarvenEngine::FindFreeRow(int32_t card) const
{
    const int32_t rows = mGlobals.voicesPerCard;
    for (int32_t step = 1; step <= rows; ++step) {
        // Starting one row further on makes the row used last the last choice. With 4 rows and
        // mNextRow at 2 the order is 3, 0, 1, 2. The modulo also brings back an entry left over
        // from a larger voicesPerCard, and with 0 rows the loop never divides.
        const int32_t row = (mNextRow[card] + step) % rows;
        if (mVoices[card + kCardCount * row].voiceKey < 0)
            return row;
    }
    return -1;
}

// Sets where the glide begins as a pitch and as a key number. A previousKey of 0 or less leaves
// the voice's glide fields as they are.
void HarvenEngine::SetGlide(int32_t voice, int32_t previousKey)
{
    if (previousKey > 0) {
        mVoices[voice].glideFromPitch = KeyFrequency(previousKey);
        mVoices[voice].glideFromKey = static_cast<float>(previousKey);
        mVoices[voice].glidePlaced = 1;
    }
}

// The last step of every assignment mode. The key and velocity must be stored before TriggerVoice,
// because it and UpdateKeyTracking read velocityValue. The fresh flag is false when the voice is
// taken from a key or played again.
void HarvenEngine::StartOn(int32_t voice, int32_t key, int32_t velocity, bool fresh, int32_t mode)
{
    mVoices[voice].voiceKey = key;
    mVoices[voice].velocityValue = static_cast<float>(velocity) / 127.0f;
    TriggerVoice(key, voice, fresh);
    const int32_t card = voice % kCardCount;
    const bool unison = mode == kZoneUnisonLow || mode == kZoneUnisonHigh || mode == kZoneUnison;
    // Remembers the row for the next search: voice 19 is card 3, row 2, so FindFreeRow will begin
    // at row 3. The unison modes use all rows at once and go back to 0.
    mNextRow[card] = unison ? 0 : voice / kCardCount;
}

// Prepares a key for its zone and passes it to the routine of the zone's mode. keysDown counts the
// recorded keys and voicesUsed the voices given out; ReleaseZoneVoices compares the two to decide
// what a release does, so the routines below must keep them in step.
void HarvenEngine::StartVoice(int32_t key, int32_t velocity, KeyboardZone& zone, int32_t previousKey)
{
    const int32_t count = std::min(zone.cardCount, KeyboardZone::kMaxCards);
    // A mode outside the known range plays as kZoneUnison.
    const int32_t mode = (zone.zoneMode >= kZoneRotateGlide && zone.zoneMode <= kZoneRandomCard)
        ? zone.zoneMode : kZoneUnison;
    if (count <= 0)
        return;
    if (mGlobals.sustainOption != 0)
        QuickReleaseZone(zone, count);
    if (ReplayHeldKey(key, velocity, zone, count, mode))
        return;
    // An entry of -1 is an empty place. When the list is full the key still plays but is neither
    // stored nor counted.
    int32_t* freeEntry = std::find(zone.heldKeys, zone.heldKeys + KeyboardZone::kHeldKeySize, -1);
    if (freeEntry != zone.heldKeys + KeyboardZone::kHeldKeySize) {
        *freeEntry = key;
        ++zone.keysDown;
    }
    // This also protects the row arithmetic further on, which takes a modulo by voicesPerCard.
    if (mGlobals.voicesPerCard <= 0)
        return;

    const VoiceStart start = {key, velocity, count, mode};
    switch (mode) {
    case kZoneRotateGlide:
    case kZoneRotate:
        StartRotating(start, zone, previousKey);
        break;
    case kZoneSameVoice:
        // When no free voice played this key last, the mode falls back to the first-free search.
        if (StartOnSameVoice(start, zone))
            break;
        StartOnFirstFree(start, zone);
        break;
    case kZoneFirstFree:
        StartOnFirstFree(start, zone);
        break;
    case kZoneUnisonLow:
    case kZoneUnisonHigh:
    case kZoneUnison:
        StartUnison(start, zone);
        break;
    case kZoneRandomCard:
        StartOnRandomCard(start, zone, previousKey);
        break;
    default:
        break;
    }
}

// With the sustain option, a new note cuts the releases still sounding on the zone's cards short.
void HarvenEngine::QuickReleaseZone(const KeyboardZone& zone, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        for (int32_t row = 0; row < mGlobals.voicesPerCard; ++row) {
            for (EnvelopeGenerator& envelope : mEnvelopes)
                envelope.RequestQuickRelease(zone.cards[i] + kCardCount * row);
        }
    }
}

// A key the zone already holds plays again on the voice that has it (or nowhere); true when the
// key was held.
bool HarvenEngine::ReplayHeldKey(int32_t key, int32_t velocity, const KeyboardZone& zone,
                                 int32_t count, int32_t mode)
{
    if (std::find(zone.heldKeys, zone.heldKeys + KeyboardZone::kHeldKeySize, key) ==
        zone.heldKeys + KeyboardZone::kHeldKeySize)
        return false;
    for (int32_t row = 0; row < mGlobals.voicesPerCard; ++row) {
        for (int32_t i = 0; i < count; ++i) {
            const int32_t v = zone.cards[i] + kCardCount * row;
            if (mVoices[v].voiceKey == key) {
                // The voice is already counted, so voicesUsed stays as it is, and it starts as
                // taken over and not as fresh.
                StartOn(v, key, velocity, false, mode);
                return true;
            }
        }
    }
    // The key is held but its voice has gone to another key. Returning true keeps StartVoice from
    // listing it a second time.
    return true;
}

// Rotating over the cards from the one used last: the next card with a free row takes the key;
// when none has one, the next card's next row is taken over.
void HarvenEngine::StartRotating(const VoiceStart& start, KeyboardZone& zone, int32_t previousKey)
{
    const int32_t count = start.cardCount;
    const int32_t rows = mGlobals.voicesPerCard;
    bool anyFree = false;
    for (int32_t i = 0; i < count && !anyFree; ++i)
        anyFree = CardHasFreeVoice(zone.cards[i]);
    const int32_t wrap = (start.mode == kZoneRotate || anyFree) ? count : count - 1;
    int32_t p = zone.cardPosition;
    int32_t started = -1;
    for (int32_t attempt = 0; attempt < count && started < 0; ++attempt) {
        // The test with >= also brings back a cardPosition left beyond the end of a zone that has
        // lost cards. With one card wrap can be 0, which this form turns into position 0 where a
        // modulo would divide by zero.
        p = p + 1 >= wrap ? 0 : p + 1;
        const int32_t card = zone.cards[p];
        const int32_t row = FindFreeRow(card);
        if (row >= 0) {
            started = card + kCardCount * row;
            StartOn(started, start.key, start.velocity, true, start.mode);
            ++zone.voicesUsed;
        }
    }
    if (started < 0) {
        p = (p + 1) % count;
        const int32_t card = zone.cards[p];
        // The voice taken over is already counted, so voicesUsed does not rise while keysDown did;
        // that difference later tells ReleaseZoneVoices that keys outnumber voices. For card 3
        // with mNextRow at 1 and 4 rows, row 2 is taken, which is voice 19.
        started = card + kCardCount * ((mNextRow[card] + 1) % rows);
        StartOn(started, start.key, start.velocity, false, start.mode);
    }
    zone.cardPosition = p;
    if (start.mode == kZoneRotateGlide)
        SetGlide(started, previousKey);
}

// The voice that played this key last, while it is still free; false when there is none.
bool HarvenEngine::StartOnSameVoice(const VoiceStart& start, KeyboardZone& zone)
{
    for (int32_t i = 0; i < start.cardCount; ++i) {
        for (int32_t row = 0; row < mGlobals.voicesPerCard; ++row) {
            const int32_t v = zone.cards[i] + kCardCount * row;
            // ReleaseVoice leaves the negated key behind, so -60 marks a free voice whose last key
            // was 60.
            if (mVoices[v].voiceKey == -start.key) {
                StartOn(v, start.key, start.velocity, true, start.mode);
                ++zone.voicesUsed;
                zone.cardPosition = i;
                return true;
            }
        }
    }
    return false;
}

// The first free voice, rows first; when every voice is busy the last card's last row is taken
// over.
void HarvenEngine::StartOnFirstFree(const VoiceStart& start, KeyboardZone& zone)
{
    const int32_t count = start.cardCount;
    const int32_t rows = mGlobals.voicesPerCard;
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t i = 0; i < count; ++i) {
            // With cards {0, 3} and 2 rows the search visits voices 0, 3, 8 and 11, and 11 is the
            // one taken over when all are busy.
            const int32_t v = zone.cards[i] + kCardCount * row;
            if (mVoices[v].voiceKey < 0) {
                StartOn(v, start.key, start.velocity, true, start.mode);
                ++zone.voicesUsed;
                zone.cardPosition = i;
                return;
            }
        }
    }
    StartOn(zone.cards[count - 1] + kCardCount * (rows - 1), start.key, start.velocity, false, start.mode);
    zone.cardPosition = count - 1;
}

// Unison: every active voice of the zone plays the key, the first key of a phrase always, a later
// one by the mode's priority (the last key, or the lowest or highest held).
void HarvenEngine::StartUnison(const VoiceStart& start, KeyboardZone& zone)
{
    const int32_t count = start.cardCount;
    const int32_t mode = start.mode;
    bool fresh = false;
    bool play = false;
    // The whole stack counts as one voice. A second held key therefore makes keysDown larger than
    // voicesUsed, and releasing the sounding key moves the stack to another held key.
    if (zone.voicesUsed == 0) {
        zone.voicesUsed = 1;
        fresh = true;
        play = true;
    } else if (mode == kZoneUnison) {
        play = true;
    } else {
        int32_t current = mVoices[zone.cards[0]].voiceKey;
        for (int32_t i = 1; i < count; ++i) {
            const int32_t k = mVoices[zone.cards[i]].voiceKey;
            current = mode == kZoneUnisonLow ? std::max(current, k) : std::min(current, k);
        }
        // With key 60 sounding, kZoneUnisonLow plays 55 but not 64, and kZoneUnisonHigh the
        // reverse. A key turned down here is already in heldKeys, so it can take over when the
        // sounding key is released.
        play = mode == kZoneUnisonLow ? start.key < current : start.key > current;
    }
    if (play) {
        for (int32_t i = 0; i < count; ++i) {
            mNextRow[zone.cards[i]] = 0;
            for (int32_t row = 0; row < mGlobals.voicesPerCard; ++row)
                StartOn(zone.cards[i] + kCardCount * row, start.key, start.velocity, fresh, mode);
        }
    }
    zone.cardPosition = 0;
}

// A random card among those with a free voice; nothing when every card is busy.
void HarvenEngine::StartOnRandomCard(const VoiceStart& start, KeyboardZone& zone, int32_t previousKey)
{
    int32_t candidates[KeyboardZone::kMaxCards];
    int32_t candidateCount = 0;
    for (int32_t i = 0; i < start.cardCount; ++i) {
        if (CardHasFreeVoice(zone.cards[i]))
            candidates[candidateCount++] = zone.cards[i];
    }
    if (candidateCount == 0)
        return;
    const double x = mChaos.Step();
    // Truncation turns x into an index: 3 candidates and x of 0.5 give 1. The limit covers an x of
    // 1.0, which would give 3, one past the last candidate.
    const int32_t pick = std::min(static_cast<int32_t>(candidateCount * x), candidateCount - 1);
    const int32_t card = candidates[pick];
    // FindFreeRow cannot return -1 here, since each candidate was found to have a free voice.
    const int32_t v = card + kCardCount * FindFreeRow(card);
    StartOn(v, start.key, start.velocity, true, start.mode);
    ++zone.voicesUsed;
    SetGlide(v, previousKey);
    zone.cardPosition = 0;
}

// Opens the gate of a voice whose key and velocity are already set, tells the envelopes and
// derives the values that depend on velocity.
void HarvenEngine::TriggerVoice(int32_t key, int32_t v, bool fresh)
{
    EngineVoice& voice = mVoices[v];
    voice.pitchTarget = KeyFrequency(key);
    UpdateKeyTracking(key, v);
    // Has to be tested before mGate is set below, as it asks whether the voice was already open or
    // had been released.
    if (voice.gate.mGate == 1 || voice.gate.mReleased == 1)
        voice.gate.mRetrigger = 1;
    voice.gate.mGate = 1;
    voice.gate.mTakenOver = fresh ? 0 : 1;
    ++mGateWrites;
    for (EnvelopeGenerator& envelope : mEnvelopes)
        envelope.MarkVoice(1, v);
    // Lowers the starting pitch by velocity times initialTouch semitones: a velocityValue of 0.5
    // with an initialTouch of 2 is one semitone down, a factor of about 0.944. An initialTouch of
    // 0 gives 1.
    voice.touchPitch = std::pow(2.0f, -(voice.velocityValue * mGlobals.initialTouch) / 12.0f);
    // The time constant grows with velocity from 0.5 ms at 0 to about 30.3 ms at velocity 126.
    // Without a sample rate the coefficient is 1.
    voice.touchCoefficient = mSamplesPerMs > 0.0f
        ? 1.0f - std::exp(-1.0f / ((voice.velocityValue * 30.0f + 0.5f) * mSamplesPerMs))
        : 1.0f;
    voice.glissStep = 127.0f / mGlobals.glideStep;
    mGainSnap[v] = 1;
}

void HarvenEngine::ReleaseVoice(int32_t v)
{
    EngineVoice& voice = mVoices[v];
    // Only a positive key is negated. Releasing a free voice again therefore leaves -60 alone and
    // does not turn it back into a held 60.
    if (voice.voiceKey > 0)
        voice.voiceKey = -voice.voiceKey;
    voice.gate.mGate = 0;
    voice.gate.mRetrigger = 0;
    voice.gate.mTakenOver = 0;
    voice.gate.mReleased = 1;
    ++mGateWrites;
    for (EnvelopeGenerator& envelope : mEnvelopes)
        envelope.MarkVoice(0, v);
}

// Runs over all rows, not just the active ones, so that voices started before voicesPerCard was
// lowered end too. Both counts and the key list are reset together, which keeps them consistent.
void HarvenEngine::ReleaseAllOfZone(KeyboardZone& zone)
{
    zone.keysDown = 0;
    zone.voicesUsed = 0;
    for (int32_t i = 0; i < zone.cardCount && i < KeyboardZone::kMaxCards; ++i) {
        for (int32_t row = 0; row < kRowCount; ++row)
            ReleaseVoice(zone.cards[i] + kCardCount * row);
    }
    std::fill(zone.heldKeys, zone.heldKeys + KeyboardZone::kHeldKeySize, -1);
}

// Works in one of four ways: key -1 ends everything; when keys and voices match, the key's voices
// end; a key without a voice is only struck from the list; otherwise its voices pass to another
// held key.
void HarvenEngine::ReleaseZoneVoices(KeyboardZone& zone, int32_t key, int32_t velocity)
{
    (void)velocity;
    const int32_t count = std::min(zone.cardCount, KeyboardZone::kMaxCards);
    if (count <= 0)
        return;
    if (key == -1) {
        ReleaseAllOfZone(zone);
        return;
    }

    auto zonePlays = [&](int32_t k) {
        for (int32_t i = 0; i < count; ++i) {
            for (int32_t row = 0; row < kRowCount; ++row) {
                if (mVoices[zone.cards[i] + kCardCount * row].voiceKey == k)
                    return true;
            }
        }
        return false;
    };

    if (zone.voicesUsed == zone.keysDown) {
        // Every held key has its own voice: the key's voices end.
        for (int32_t& held : zone.heldKeys) {
            if (held == key) {
                held = -1;
                zone.keysDown = std::max(zone.keysDown - 1, 0);
            }
        }
        for (int32_t i = 0; i < count; ++i) {
            for (int32_t row = 0; row < kRowCount; ++row) {
                const int32_t v = zone.cards[i] + kCardCount * row;
                if (mVoices[v].voiceKey == key) {
                    ReleaseVoice(v);
                    // A unison stack counts as 1 but releases several voices here, so the count is
                    // stopped at 0.
                    zone.voicesUsed = std::max(zone.voicesUsed - 1, 0);
                }
            }
        }
        return;
    }

    // The key lost its voice to a later one or was turned down by a unison priority. The voices
    // sounding for other keys are left alone.
    if (!zonePlays(key)) {
        for (int32_t& held : zone.heldKeys) {
            if (held == key) {
                held = -1;
                zone.keysDown = std::max(zone.keysDown - 1, 0);
            }
        }
        return;
    }

    // More keys held than voices (unison): the voices move to another held key.
    const int32_t mode = zone.zoneMode;
    int32_t replacement = -1;
    for (int32_t& held : zone.heldKeys) {
        if (held == key) {
            held = -1;
            continue;
        }
        if (held < 0 || zonePlays(held))
            continue;
        // With 48 and 55 still held and without voices, kZoneUnisonHigh falls back to 55 and the
        // other modes to 48.
        if (replacement < 0 || (mode == kZoneUnisonHigh ? held > replacement : held < replacement))
            replacement = held;
    }
    // voicesUsed is not lowered with it, because the voices go on sounding for another key.
    zone.keysDown = std::max(zone.keysDown - 1, 0);
    if (replacement < 0)
        return; // nothing to fall back to: the voices keep sounding
    for (int32_t i = 0; i < count; ++i) {
        for (int32_t row = 0; row < kRowCount; ++row) {
            const int32_t v = zone.cards[i] + kCardCount * row;
            EngineVoice& voice = mVoices[v];
            if (voice.voiceKey != key)
                continue;
            // Only the key and pitch values change. The gate and the envelopes are not touched, so
            // the note moves without a new attack, and a touchPitch of 1 leaves out the initial
            // touch.
            voice.voiceKey = replacement;
            voice.pitchTarget = KeyFrequency(replacement);
            voice.touchPitch = 1.0f;
            UpdateKeyTracking(replacement, v);
            voice.glissStep = 127.0f / mGlobals.glideStep;
        }
    }
}

void HarvenEngine::UpdateKeyTracking(int32_t key, int32_t v)
{
    EngineVoice& voice = mVoices[v];
    const float* scaling = mGlobals.keyScaling;
    const float d = static_cast<float>(key - 64);
    auto limit = [](float x) { return std::min(std::max(x, -1.0f), 1.0f); };
    // Key 64 is the centre: 80 gives 0.5, 48 gives -0.5, and the limits are reached 32 keys away,
    // at 96 and 32.
    voice.keyPosition = limit(d * 2.0f / 64.0f);
    if (key < 64) {
        // The distance from key 64 is taken as positive on both sides, so the sign of the result
        // comes from the scaling amount alone. Key 32 with an amount of 0.5 gives 32 * 0.5 / 64 =
        // 0.25.
        voice.brillianceScale = limit(static_cast<float>(64 - key) * scaling[0] / 64.0f);
        voice.levelScale = limit(static_cast<float>(64 - key) * scaling[2] / 64.0f);
    } else {
        voice.brillianceScale = limit(d * scaling[1] / 64.0f);
        voice.levelScale = limit(d * scaling[3] / 64.0f);
    }
    // Until the ports are allocated only the voice's own fields are updated.
    if (!mVoiceSources.IsAllocated())
        return;
    // The ports lie in groups of kVoiceCount, one group per source, so the port number selects the
    // group and v the voice in it.
    mVoiceSources.Port(kKeyPositionPort * kVoiceCount + v).mData[0] = voice.keyPosition;
    mVoiceSources.Port(kBrillianceScalePort * kVoiceCount + v).mData[0] = voice.brillianceScale;
    mVoiceSources.Port(kLevelScalePort * kVoiceCount + v).mData[0] = voice.levelScale;
    SignalPort& velocity = mVoiceSources.Port(kVelocityPort * kVoiceCount + v);
    // Velocity is written over the whole block and the history in front of it, so a reader looking
    // back finds the new note's value and not the previous one's.
    std::fill(velocity.mData - velocity.mHistoryLength, velocity.mData + velocity.mBlockLength,
              voice.velocityValue);
}

// ============================================================================================
// Key colours

void HarvenEngine::UpdateKeyColours(bool enabled)
{
    if (mNoteReporter == nullptr)
        return;
    uint8_t colours[128];
    std::fill(std::begin(colours), std::end(colours), static_cast<uint8_t>(16));
    if (enabled) {
        // Zones narrowest first; equal widths keep zone order (an insertion sort, which is
        // stable and needs no buffer).
        int32_t order[kZoneCount] = {0, 1, 2, 3};
        auto width = [this](int32_t z) {
            return static_cast<int64_t>(mZones[z].highKey) - mZones[z].lowKey;  // any keys, no overflow
        };
        for (int32_t i = 1; i < kZoneCount; ++i) {
            for (int32_t j = i; j > 0 && width(order[j]) < width(order[j - 1]); --j)
                std::swap(order[j], order[j - 1]);
        }
        bool partialOverlap = false;
        for (const KeyboardZone& a : mZones) {
            for (const KeyboardZone& b : mZones) {
                // Zones 0..60 and 40..80 overlap partially, and then every key keeps colour 16. A
                // zone nested in another, or two that share a limit, does not count.
                if (a.lowKey < b.lowKey && b.lowKey < a.highKey && a.highKey < b.highKey)
                    partialOverlap = true;
            }
        }
        if (!partialOverlap) {
            for (int32_t key = 0; key < 128; ++key) {
                // Colour 17 stays on keys that no zone includes. As the narrowest zones come
                // first, a small zone inside a larger one shows its own colour; zones 0 to 3 give
                // 0, 2, 4 and 6.
                colours[key] = 17;
                for (const int32_t z : order) {
                    if (mZones[z].RangeIncludes(key)) {
                        colours[key] = static_cast<uint8_t>((2 * z) % 15);
                        break;
                    }
                }
            }
        }
    }
    for (int32_t key = 0; key < 128; ++key)
        mNoteReporter->NotifyValue(static_cast<uint8_t>(key), colours[key]);
}

// ============================================================================================
// Arpeggiator steps

// Each zone's clock; a step that falls due releases the notes of released keys, ends the note
// played last and starts the next one on the zone's voices, as a played key would.
void HarvenEngine::StepArpeggiator()
{
    Arpeggiator::StepNotes notes;
    for (int32_t z = 0; z < kZoneCount; ++z) {
        KeyboardZone& zone = mZones[z];
        // The notes are handled in the order released, ended, started. If a repeated key started
        // first, StartVoice would still find it in heldKeys and replay it, and the release that
        // followed would silence it.
        mArpeggiator.Step(z, zone.zoneArp, mChaos, notes);
        for (int32_t i = 0; i < notes.releasedCount; ++i) {
            const Arpeggiator::StepNote& released = notes.released[i];
            ReleaseZoneVoices(zone, released.note, released.velocity);
            if (zone.RangeIncludes(released.note))
                ReportNote(released.note, false);
        }
        if (notes.hasEnded) {
            ReleaseZoneVoices(zone, notes.ended.note, notes.ended.velocity);
            if (zone.RangeIncludes(notes.ended.note))
                ReportNote(notes.ended.note, false);
            CommandRingModulators(RingModulator::kStop);
        }
        if (notes.hasStarted) {
            // A velocity of 0 starts no voice, but the ring modulators are still sent kStart
            // below.
            if (notes.started.velocity > 0) {
                // The phrase's first key is passed as the previous key, so in the gliding modes a
                // step's note glides from there and not from the step before.
                StartVoice(notes.started.note, notes.started.velocity, zone, zone.phraseKey);
                if (zone.RangeIncludes(notes.started.note))
                    ReportNote(notes.started.note, true);
            }
            CommandRingModulators(RingModulator::kStart);
        }
    }
}

} // namespace Processor
} // namespace Velmora
