#pragma once
// EngineGlobals: the engine-wide values the commands set and the block renderer reads (and the
// smoothed controller values it keeps between blocks).

#include <cstdint>

namespace Velmora {
namespace Processor {

struct EngineGlobals
{
    // Tuning and level.
    float masterTune = 1.0f;        ///< pitch ratio applied to every line
    float masterVolume = 1.0f;      ///< 0..1
    float fixedPitchValue = 261.62f; ///< Hz played by a line with fixed pitch

    // Controller targets (commands) and their smoothed values (block renderer).
    float modWheel = 0.0f;          ///< 0..1
    float pitchWheel = 0.0f;        ///< -1..1
    float footController = 0.0f;    ///< 0..1
    float smoothedModWheel = 0.0f;
    float smoothedPitchWheel = 0.0f;
    float smoothedFootController = 0.0f;
    float highestPressure = 0.0f;   ///< smoothed highest voice pressure (source 28)
    int32_t wheelToVibrato = 0;     ///< 1: the modulation wheel adds to every voice's pressure

    // Portamento and initial touch.
    float glideCoefficient = 1.0f;  ///< 1 = no portamento
    float glideStep = 1.0f;         ///< glide time in ms x 20 (blocks for the 127-key span)
    float initialTouch = 0.0f;      ///< pitch drop in semitones per unit velocity
    int32_t glissando = 0;          ///< 1: the portamento moves in semitone steps

    // Keyboard.
    int32_t voicesPerCard = 1;      ///< rows of every card that may sound, 0..4
    float keyScaling[4] = {};       ///< brilliance below / above, level below / above, -1..1

    // Pedals.
    int32_t holdPedal = 0;
    int32_t pedalPortamento = 0;    ///< 1: portamento only while the hold pedal is down
    int32_t pedalSustain = 0;       ///< 1: the hold pedal extends the releases
    int32_t sustainOption = 0;      ///< 1: a new note quick-releases the zone's releasing voices
    int32_t expressionPedal = 0;    ///< 1: the foot controller sets each voice's level
    int32_t wahPedal = 0;           ///< 1: the foot controller sweeps each voice's wah

    // Effects.
    int32_t chorusRunning = 0;
    int32_t delayRunning = 0;
    int32_t ringModOn = 0;
};

} // namespace Processor
} // namespace Velmora
