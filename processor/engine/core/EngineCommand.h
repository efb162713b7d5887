#pragma once
// The engine command record: the one record through which every code of HarvenEngine::Command
// receives its values. A sender writes the fields its code reads and then calls the command; the
// record is never cleared, so every field keeps the value of its last writer. All fields are 32
// bits wide; the meaning of each depends on the code (listed per field).

#include <cstdint>

#include "processor/engine/core/EngineCodes.h"

namespace Velmora {
namespace Processor {

struct EngineCommand
{
    static constexpr int32_t kNoteOn = 105;   ///< `type` of a note-on ('i')
    static constexpr int32_t kNoteOff = 112;  ///< `type` of a note-off ('p'); any other than kNoteOn does

    float value = 0.0f;         ///< code 2: sample rate in Hz
    int32_t count = 0;          ///< code 104: voices per card (0..4); Init: output channel count
    int32_t type = 0;           ///< code 1: 105 ('i') note-on, else note-off (112 'p'); 71..73 per-card
                                ///< switch; 82 zone arpeggiator switch; 98/99/101 pedal switch or
                                ///< mode; 102 LFO voice to follow (-1 unlinks); 103 bend switch
    int32_t note = 0;           ///< codes 1 and 81: MIDI key 0..127, -1 = all keys
    int32_t velocity = 0;       ///< code 1: MIDI velocity 0..127
    int32_t channel = 0;        ///< code 1: MIDI channel 0..15
    float attackMs = 0.0f;      ///< code 55: attack time in ms; code 65: ring-mod first time value
    float decayMs = 0.0f;       ///< code 55: decay time in ms; code 65: ring-mod second time value
    float releaseMs = 0.0f;     ///< codes 55 and 99: release time in ms
    float restLevel = 0.0f;     ///< code 55: envelope rest level, 0..1
    float peakLevel = 0.0f;     ///< code 55: envelope peak level, 0..1; code 65: ring-mod value
    float sustainLevel = 0.0f;  ///< code 55: envelope sustain level, 0..1
    int32_t card = 0;           ///< voice card 0..7 for every per-card code
    int32_t fixedPitch = 0;     ///< codes 17, 18: nonzero = the line ignores the played key
    float width = 0.0f;         ///< codes 7, 8: oscillator width, clamped into [0, 0.99] in place
    float level = 0.0f;         ///< codes 9, 16, 19, 20: pitch ratio; 113 master tune ratio;
                                ///< 114 detune spread amount
    int32_t tuneIndex = 0;      ///< codes 7, 8, 17..20: transposition in semitones (-36..71)
    int32_t sawOn = 0;          ///< codes 17, 18: saw switch
    int32_t pulseOn = 0;        ///< codes 17, 18: pulse switch
    int32_t triangleOn = 0;     ///< codes 17, 18: triangle switch
    int32_t oscSync = 0;        ///< code 17: oscillator 1 synchronisation switch
    float resonance = 0.0f;     ///< codes 3..6: filter resonance
    float cutoff = 0.0f;        ///< codes 3..6: filter cutoff in Hz
    int32_t enable = 0;         ///< on/off of codes 52, 65, 80, 88, 89, 97, 99, 103
    float bend = 0.0f;          ///< code 86: pitch-wheel value; 103: bend range as a fraction of 24 st
    float controller = 0.0f;    ///< codes 85, 100: modulation-wheel and foot-controller values 0..1
    float pressure = 0.0f;      ///< code 81: polyphonic pressure 0..1
    float glideMs = 0.0f;       ///< code 52: portamento time in ms (0 = none)
    int32_t index = 0;          ///< 51: modulation slot; 53, 102: LFO 0..1; 55: envelope 0..3;
                                ///< 87: voice mixer channel
    float amount = 0.0f;        ///< codes 7, 8, 39, 40, 51, 68, 69, 70, 87, 97
    float pan = 0.0f;           ///< code 67: card panorama 0..1
    float valueA = 0.0f;        ///< general values; each family of codes reads them through its
    float valueB = 0.0f;        ///< view below (DepthView, TouchAmountsView, PortamentoView,
    float valueC = 0.0f;        ///< KeyScalingView, RingModulatorView, FilterOffsetsView,
    float valueD = 0.0f;        ///< ChorusView, DelayView)
    float rate = 0.0f;          ///< codes 53, 57, 65, 80: rate in Hz
    int32_t wave = 0;           ///< codes 53, 57: shape code; 80: chorus type
    int32_t sync = 0;           ///< codes 53, 57, 96, 97: tempo-synchronised when nonzero
    float tempo = 0.0f;         ///< codes 53, 57, 96, 97: beats per minute
    int32_t division = 0;       ///< codes 53, 57, 96, 97: tempo division (negative: beats per step)
    int32_t zone = 0;           ///< codes 82, 83: keyboard zone 0..3 (83: 4 and above = no zone)
    int32_t zoneChannel = 0;    ///< code 82: MIDI channel 0..15, or 16 = any channel
    int32_t lowKey = 0;         ///< code 82: lowest key of the zone, included
    int32_t highKey = 0;        ///< code 82: highest key of the zone, included
    int32_t zoneMode = 0;       ///< code 82: voice-assignment mode 0..7
    int32_t arpOn = 0;          ///< code 96: 0 = arpeggiator off
    int32_t arpHold = 0;        ///< code 96: hold mode 0, 1 or 2
    float periodMs = 0.0f;      ///< code 96: free-running step period; 97: delay time; both in ms
    int32_t arpOctaves = 0;     ///< code 96: octave span 1..4
    int32_t arpRepeats = 0;     ///< code 96: pattern repeats per octave 1..4
    int32_t option = 0;         ///< code 96: arpeggio order; 99: release-extension switch;
                                ///< 101: second pedal switch
};

static_assert(sizeof(EngineCommand) == 51 * 4, "every command field is one 32-bit word");

// Typed views: how each family of codes reads the record's shared words. A view only names the
// words for its family; it holds a reference to the record and adds nothing to the read.

/** Codes 21..24, 35..38, 41, 48 and 64: a modulation depth and, for 23, 24 and 35..38, the
    depth added per unit of the depth input. */
struct DepthView
{
    const EngineCommand& record;
    float Depth() const { return record.valueA; }
    float DepthPerUnit() const { return record.valueB; }
};

/** Codes 25, 32..34, 49 and 50: the amounts of the velocity and the pressure inputs. */
struct TouchAmountsView
{
    const EngineCommand& record;
    float VelocityAmount() const { return record.valueA; }
    float PressureAmount() const { return record.valueB; }
};

/** Code 52: portamento time, initial touch and glissando. */
struct PortamentoView
{
    const EngineCommand& record;
    float GlideMs() const { return record.glideMs; }
    float InitialTouch() const { return record.valueA; }
    int32_t Glissando() const { return record.enable; }
};

/** Code 56: the four keyboard-scaling settings, 0..1 with 0.5 = none. */
struct KeyScalingView
{
    const EngineCommand& record;
    float BrillianceLow() const { return record.valueA; }
    float BrillianceHigh() const { return record.valueB; }
    float LevelLow() const { return record.valueC; }
    float LevelHigh() const { return record.valueD; }
};

/** Code 65: the ring modulators' settings and the ring path switch. */
struct RingModulatorView
{
    const EngineCommand& record;
    float Rate() const { return record.rate; }
    float Mix() const { return record.valueA; }
    float AttackMs() const { return record.attackMs; }   ///< the first time value
    float DecayMs() const { return record.decayMs; }     ///< the second time value
    float Depth() const { return record.peakLevel; }
    int32_t On() const { return record.enable; }
};

/** Code 66: the filters' cutoff offset and resonance modulation base. */
struct FilterOffsetsView
{
    const EngineCommand& record;
    float CutoffOffset() const { return record.valueA; }
    float Resonance() const { return record.valueB; }
};

/** Code 80: chorus type, rate, depth and switch. */
struct ChorusView
{
    const EngineCommand& record;
    int32_t Type() const { return record.wave; }
    float Rate() const { return record.rate; }
    float Depth() const { return record.valueA; }
    int32_t On() const { return record.enable; }
};

/** Code 97: delay time, feedback, mix and switch. */
struct DelayView
{
    const EngineCommand& record;
    int32_t Sync() const { return record.sync; }
    float Tempo() const { return record.tempo; }
    int32_t Division() const { return record.division; }
    float TimeMs() const { return record.periodMs; }
    float Feedback() const { return record.amount; }
    float Mix() const { return record.valueA; }
    int32_t On() const { return record.enable; }
};

} // namespace Processor
} // namespace Velmora
