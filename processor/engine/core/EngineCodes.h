#pragma once
// The engine's vocabulary of numbers, named once: the command codes of HarvenEngine::Command, the
// states a voice is in, and the voice-assignment modes of a keyboard zone. The engine, its
// modules and the processor shell all use these names; the numbers are the engine's interface
// and never change.

#include <cstdint>

namespace Velmora {
namespace Processor {

/** Codes of HarvenEngine::Command. Lines I and II (or filters and amplifiers 1 and 2) take the
    codes ending in 1 and 2; per-card codes work on the card's four voices. */
enum class EngineCode : int32_t
{
    kNote = 1,                 ///< a note-on or note-off into the ring
    kSampleRate = 2,
    kHighFilter1 = 3,          ///< cutoff and resonance of a line's high filter
    kHighFilter2 = 4,
    kLowFilter1 = 5,           ///< ... of its low filter
    kLowFilter2 = 6,
    kOscillator1 = 7,          ///< oscillator width, tuning and noise
    kOscillator2 = 8,
    kLineFine1 = 9,            ///< fine tuning of a line
    kLineFine2 = 16,
    kWaveforms1 = 17,          ///< fixed pitch, waveform switches, range
    kWaveforms2 = 18,
    kCardTranspose1 = 19,      ///< card transposition and detune
    kCardTranspose2 = 20,
    kPulseWidthDepth1 = 21,    ///< amount of the oscillator's width input
    kPulseWidthDepth2 = 22,
    kOscVibrato1 = 23,         ///< oscillator pitch depth of the vibrato
    kOscVibrato2 = 24,
    kTouchHighFilter1 = 25,    ///< velocity and pressure amounts of the four filters
    kTouchHighFilter2 = 32,
    kTouchLowFilter1 = 33,
    kTouchLowFilter2 = 34,
    kHighFilterVibrato1 = 35,  ///< filter cutoff depth of the vibrato
    kHighFilterVibrato2 = 36,
    kLowFilterVibrato1 = 37,
    kLowFilterVibrato2 = 38,
    kAmpLevel1 = 39,           ///< amplifier base level
    kAmpLevel2 = 40,
    kAmpVibrato1 = 41,         ///< amplifier depth of the vibrato
    kAmpVibrato2 = 48,
    kAmpTouch1 = 49,           ///< amplifier velocity and pressure amounts
    kAmpTouch2 = 50,
    kSlotAmount = 51,          ///< modulation slot amount
    kPortamento = 52,          ///< portamento time, initial touch, glissando
    kLfo = 53,                 ///< voice LFO settings
    kEnvelope = 55,            ///< envelope settings
    kKeyScaling = 56,
    kVibrato = 57,             ///< vibrato oscillator rate and shape
    kVibratoRateDepth = 64,
    kRingModulator = 65,       ///< ring modulator settings and switch
    kFilterOffsets = 66,       ///< filter offset and resonance modulation base
    kCardPan = 67,
    kCardVolume = 68,
    kLineMix = 69,
    kMasterVolume = 70,
    kCardPortamento = 71,      ///< per-card switches
    kCardRingSend = 72,
    kCardEffectSend = 73,
    kChorus = 80,
    kPressure = 81,            ///< polyphonic pressure
    kZone = 82,                ///< keyboard zone set-up
    kCardZone = 83,            ///< card-to-zone assignment
    kModWheel = 85,
    kPitchWheel = 86,
    kMixerChannel = 87,        ///< voice mixer channel level
    kFilterSlope1 = 88,        ///< filter slope of a line's two filters
    kFilterSlope2 = 89,
    kArpeggiator = 96,
    kDelay = 97,
    kHoldPedal = 98,
    kSustainPedal = 99,        ///< pedal modes and the extra release time
    kFootController = 100,
    kExpressionPedals = 101,
    kLfoLink = 102,            ///< LFO voice link
    kPitchBendRange = 103,
    kVoicesPerCard = 104,
    kMasterTune = 113,
    kCardSpread = 114,         ///< detune spread over a card's voices
};

/** Distance of a code from the first of its family: 0 for line I, 1 for line II, ... */
constexpr int32_t CodeOffset(EngineCode code, EngineCode first)
{
    return static_cast<int32_t>(code) - static_cast<int32_t>(first);
}

/** The code `offset` places after `first`: the line II (or second) code of a family. */
constexpr EngineCode CodeAt(EngineCode first, int32_t offset)
{
    return static_cast<EngineCode>(static_cast<int32_t>(first) + offset);
}

/** States of a voice, as the engine and every per-voice module keep them. */
enum VoiceState : int32_t
{
    kVoiceSounding = 16,
    kVoiceFree = 18,
};

/** Voice-assignment modes of a keyboard zone (code 82). */
enum ZoneMode : int32_t
{
    kZoneRotateGlide = 0,   ///< rotating over the cards, gliding from the phrase's key
    kZoneRotate = 1,        ///< rotating over the cards
    kZoneSameVoice = 2,     ///< the voice that played the key last, while free; else as 3
    kZoneFirstFree = 3,     ///< first free voice, rows first
    kZoneUnisonLow = 4,     ///< every voice plays the lowest key held
    kZoneUnisonHigh = 5,    ///< every voice plays the highest key held
    kZoneUnison = 6,        ///< every voice plays the last key
    kZoneRandomCard = 7,    ///< a random card among those with a free voice
};

} // namespace Processor
} // namespace Velmora
