#pragma once
// The engine's route sources and destinations by name, for code that connects routes directly
// (tests, tools): a route from RouteFrom::kVelocity to RouteTo::kAmp1Signal rather than from 24 to
// 57. The ids are those of the route map's tables; the checks below keep the two in step.

#include <cstdint>

#include "processor/engine/core/RouteMap.h"

namespace Velmora {
namespace Processor {

namespace RouteFrom {
enum Id : int32_t
{
    // oscillators of lines I and II: main, sine and sync outputs
    kOsc1Main = 0, kOsc1Sine, kOsc1Sync, kOsc2Main, kOsc2Sine, kOsc2Sync,
    // filters 1..4: line I high, line II high, line I low, line II low
    kFilter1 = 6, kFilter2, kFilter3, kFilter4,
    // amplifier 1; 11 is no source and is never connected
    kAmp1 = 10, kNoSource,
    // envelopes 0 (line I filter), 1 (line I amplitude), 2 (line II filter), 3 (line II amplitude)
    kEnvelope0 = 12, kEnvelope1, kEnvelope2, kEnvelope3,
    // the voice mixer's outputs of channels 0, 2 and 4
    kMixerChannel0 = 16, kMixerChannel2, kMixerChannel4,
    // the engine's own sources; the wheel, foot controller and overall pressure are one port each
    kKeyPosition = 19, kBrillianceScale, kLevelScale, kGate, kModWheel, kVelocity, kPressure, kPitchWheel,
    kFootController, kOverallPressure,
    // the two voice LFOs and the vibrato oscillator
    kLfo1 = 29, kLfo2, kVibrato,
    // the ten modulation amount slots' outputs
    kAmountSlot0 = 32, kAmountSlot1, kAmountSlot2, kAmountSlot3, kAmountSlot4, kAmountSlot5, kAmountSlot6,
    kAmountSlot7, kAmountSlot8, kAmountSlot9,
    kCount
};
} // namespace RouteFrom

namespace RouteTo {
enum Id : int32_t
{
    // oscillator of line I (the groups take six routes, every other input one)
    kOsc1PitchLfo = 0, kOsc1Range, kOsc1PitchGroup, kOsc1Depth, kOsc1Width, kOsc1WidthGroup,
    kOsc1NoiseGroup, kOsc1Sync,
    // oscillator of line II: no sync input
    kOsc2PitchLfo = 8, kOsc2Range, kOsc2PitchGroup, kOsc2Depth, kOsc2Width, kOsc2WidthGroup,
    kOsc2NoiseGroup,
    // filter 1: line I high, then line II high, line I low, line II low
    kFilter1Lfo = 15, kFilter1Envelope, kFilter1CutoffGroup, kFilter1ResonanceGroup, kFilter1Depth,
    kFilter1SecondAmount, kFilter1DirectCutoff, kFilter1Audio,
    // filter 2
    kFilter2Lfo = 23, kFilter2Envelope, kFilter2CutoffGroup, kFilter2ResonanceGroup, kFilter2Depth,
    kFilter2SecondAmount, kFilter2DirectCutoff, kFilter2Audio,
    // filter 3
    kFilter3Lfo = 31, kFilter3Envelope, kFilter3CutoffGroup, kFilter3ResonanceGroup, kFilter3Depth,
    kFilter3SecondAmount, kFilter3DirectCutoff, kFilter3Audio,
    // filter 4
    kFilter4Lfo = 39, kFilter4Envelope, kFilter4CutoffGroup, kFilter4ResonanceGroup, kFilter4Depth,
    kFilter4SecondAmount, kFilter4DirectCutoff, kFilter4Audio,
    // voice mixer: signal inputs of channels 0..5, amount groups of channels 0..3
    kMixerSignal0 = 47, kMixerSignal1, kMixerSignal2, kMixerSignal3, kMixerSignal4, kMixerSignal5,
    kMixerAmount0, kMixerAmount1, kMixerAmount2, kMixerAmount3,
    // amplifier 1: the signal, its single inputs and its input group
    kAmp1Signal = 57, kAmp1Envelope, kAmp1Vibrato, kAmp1Level, kAmp1AmountB, kAmp1AmountA, kAmp1Group,
    // amplifier 2
    kAmp2Signal = 64, kAmp2Envelope, kAmp2Vibrato, kAmp2Level, kAmp2AmountB, kAmp2AmountA, kAmp2Group,
    // the vibrato oscillator's rate, the two voice LFOs' rate and amplitude groups and sync inputs
    kVibratoRate = 71, kLfo1RateGroup, kLfo2RateGroup, kLfo1AmplitudeGroup, kLfo2AmplitudeGroup, kLfo1Sync,
    kLfo2Sync,
    // envelopes 0..3: gates, then the rest, peak, attack, decay and release groups
    kEnvelope0Gate = 78, kEnvelope1Gate, kEnvelope2Gate, kEnvelope3Gate,
    kEnvelope0RestGroup = 82, kEnvelope1RestGroup, kEnvelope2RestGroup, kEnvelope3RestGroup,
    kEnvelope0PeakGroup = 86, kEnvelope1PeakGroup, kEnvelope2PeakGroup, kEnvelope3PeakGroup,
    kEnvelope0AttackGroup = 90, kEnvelope1AttackGroup, kEnvelope2AttackGroup, kEnvelope3AttackGroup,
    kEnvelope0DecayGroup = 94, kEnvelope1DecayGroup, kEnvelope2DecayGroup, kEnvelope3DecayGroup,
    kEnvelope0ReleaseGroup = 98, kEnvelope1ReleaseGroup, kEnvelope2ReleaseGroup, kEnvelope3ReleaseGroup,
    // the ten modulation amount slots' inputs
    kAmountSlot0 = 102, kAmountSlot1, kAmountSlot2, kAmountSlot3, kAmountSlot4, kAmountSlot5, kAmountSlot6,
    kAmountSlot7, kAmountSlot8, kAmountSlot9,
    kCount
};
} // namespace RouteTo

static_assert(RouteFrom::kCount == kRouteSourceCount && RouteTo::kCount == kRouteDestinationCount,
              "every id has a name");
static_assert(RouteSourceId(RouteOrigin::kOscillator, 1, VoiceOscillator::kOutputMain) == RouteFrom::kOsc2Main &&
                  RouteSourceId(RouteOrigin::kFilter, 3, 0) == RouteFrom::kFilter4 &&
                  RouteSourceId(RouteOrigin::kEnvelope, 1, 0) == RouteFrom::kEnvelope1 &&
                  RouteSourceId(RouteOrigin::kMixer, 0, 4) == RouteFrom::kMixerChannel4 &&
                  RouteSourceId(RouteOrigin::kVoicePort, 0, kVelocityPort) == RouteFrom::kVelocity &&
                  RouteSourceId(RouteOrigin::kGlobalPort, 0, kHighestPressurePort) == RouteFrom::kOverallPressure &&
                  RouteSourceId(RouteOrigin::kVibrato, 0, 0) == RouteFrom::kVibrato &&
                  kFirstSlotSource == RouteFrom::kAmountSlot0,
              "source names follow the route map");
static_assert(RouteDestinationId(RouteTarget::kOscillator, 1, VoiceOscillator::kInputNoise) ==
                      RouteTo::kOsc2NoiseGroup &&
                  RouteDestinationId(RouteTarget::kFilter, 3, VoiceFilter::kAudioInput) == RouteTo::kFilter4Audio &&
                  RouteDestinationId(RouteTarget::kMixerAmount, 3, 0) == RouteTo::kMixerAmount3 &&
                  RouteDestinationId(RouteTarget::kAmp, 0, AmpStage::kInputEnvelope) == RouteTo::kAmp1Envelope &&
                  RouteDestinationId(RouteTarget::kAmp, 1, AmpStage::kInputGroup) == RouteTo::kAmp2Group &&
                  RouteDestinationId(RouteTarget::kLfo, 1, ModLfo::kSyncInput) == RouteTo::kLfo2Sync &&
                  RouteDestinationId(RouteTarget::kEnvelope, 3, EnvelopeGenerator::kReleaseInput) ==
                      RouteTo::kEnvelope3ReleaseGroup &&
                  kFirstSlotDestination == RouteTo::kAmountSlot0,
              "destination names follow the route map");

} // namespace Processor
} // namespace Velmora
