#pragma once
// EngineVoice: everything the engine itself keeps for one of its 32 voices: allocation state,
// pitch and portamento, the parameter values the commands write, and the gains of the voice mix.
// Index 0 of a two-entry field is line I, index 1 line II. The fields every block reads of
// every voice, sounding or not, come first, so that a free voice costs one cache line.

#include <cstdint>

#include "processor/engine/core/SignalPort.h"

namespace Velmora {
namespace Processor {

struct alignas(64) EngineVoice
{
    // Allocation and key.
    int32_t voiceState = 18;          ///< 16 sounding, 18 free (from the amplitude envelopes)
    int32_t previousVoiceState = 18;  ///< state of the previous block (first block: gains jump)
    int32_t voiceKey = -72;           ///< > 0 playing that key; < 0 released, the negated key
    float velocityValue = 0.0f;       ///< velocity / 127 of the starting note
    GateRecord gate;                  ///< read by the envelopes through the gate port

    // Pressure.
    float smoothedPressure = 0.0f;    ///< 0..1 (plus the modulation wheel with wheel-to-vibrato)
    float voicePressure = 0.0f;       ///< target from polyphonic pressure, 0..1

    // Pitch.
    float pitchTarget = 440.0f;       ///< Hz, from the key pitch table
    float voicePitch = 0.0f;          ///< Hz after initial touch
    float glideFromPitch = 523.25f;   ///< Hz, portamento start of a new phrase
    float glideFromKey = 70.0f;       ///< portamento's current key position
    int32_t glidePlaced = 0;          ///< 1 once the position has been at a key: a first note starts at its own
    float glissStep = 0.0f;           ///< keys per block of the portamento: 127 / glideStep
    float touchPitch = 0.0f;          ///< initial-touch pitch factor, used once per note start
    float touchCoefficient = 0.1f;    ///< one-pole coefficient of the initial-touch glide

    // Keyboard tracking, each in [-1, 1].
    float keyPosition = 0.0f;
    float brillianceScale = 0.0f;
    float levelScale = 0.0f;

    // Per-line pitch factors; linePitch is their product with spreadPitch and the master tune.
    float lineFine[2] = {1.0f, 1.0f};
    float tuneRatio[2] = {0.4f, 0.4f};
    float cardDetune[2] = {1.0f, 1.0f};
    float transposeRatio[2] = {0.4f, 0.4f};
    float rangeRatio[2] = {1.0f, 1.0f};
    float linePitch[2] = {1.0f, 1.0f};
    float spreadPitch = 1.0f;         ///< detune spread pitch factor
    float spreadCutoff = 1.0f;        ///< detune spread cutoff factor

    // Oscillators and filters.
    float oscWidth[2] = {0.2f, 0.2f}; ///< 0..0.99
    int32_t oscSync = 0;              ///< line I sync switch
    int32_t fixedPitch[2] = {1, 1};   ///< nonzero: the line ignores the key
    float highCutoff[2] = {10.0f, 10.0f};      ///< Hz
    float highResonance[2] = {0.707f, 0.707f};
    float lowCutoff[2] = {1000.0f, 1000.0f};   ///< Hz
    float lowResonance[2] = {0.707f, 0.707f};

    // Voice mix.
    float voicePan = 0.5f;            ///< 1 = channel 0 only
    float voiceVolume = 0.5f;         ///< 0..1
    float lineMix = 0.5f;             ///< 1 = line I only
    int32_t portamentoOn = 1;
    int32_t ringSend = 1;
    int32_t effectSend = 1;
    float panGain[2] = {0.5f, 0.5f};  ///< current channel gains
    float lineGain[2] = {0.5f, 0.5f}; ///< current line gains
};

} // namespace Processor
} // namespace Velmora
