#pragma once
// The route map: what every route destination (0..111) and route source (0..41) of the engine is,
// as data. A destination is one input of one module instance; a source is one output. The engine
// connects and disconnects routes by reading these tables, and the processor shell finds the ids
// it needs in them by module and port, so no route number is written twice.

#include <cstdint>

#include "processor/engine/voice/AmpStage.h"
#include "processor/engine/modulation/EnvelopeGenerator.h"
#include "processor/engine/modulation/GlobalModOscillator.h"
#include "processor/engine/modulation/ModLfo.h"
#include "processor/engine/voice/VoiceFilter.h"
#include "processor/engine/voice/VoiceOscillator.h"

namespace Velmora {
namespace Processor {

/** The module kind a destination feeds. */
enum class RouteTarget : uint8_t
{
    kOscillator,    ///< VoiceOscillator::Connect, input type
    kFilter,        ///< VoiceFilter::Connect (ConnectAudio for kAudioInput), input type
    kMixerSignal,   ///< VoiceMixer::ConnectSignal, instance = channel
    kMixerAmount,   ///< VoiceMixer::ConnectAmount, instance = channel
    kAmp,           ///< AmpStage::ConnectInput, input
    kVibrato,       ///< GlobalModOscillator::ConnectRate, input
    kLfo,           ///< ModLfo::ConnectInput, input
    kEnvelope,      ///< EnvelopeGenerator::ConnectGate (kGateInput) or ConnectInput, input type
    kAmountSlot,    ///< ModAmountSlots::ConnectInput, instance = slot
};

/** The module kind a source comes from. */
enum class RouteOrigin : uint8_t
{
    kNone,          ///< no source has this id
    kOscillator,    ///< output type
    kFilter,
    kAmp,
    kEnvelope,
    kMixer,         ///< output = mixer channel pair
    kVoicePort,     ///< one of the engine's per-voice ports, output = its row
    kGlobalPort,    ///< one of the engine's instrument-wide ports, output = its row
    kLfo,
    kVibrato,
    kAmountSlot,    ///< instance = slot
};

/** Rows of the engine's per-voice source ports (32 ports each). */
enum VoicePortRow : int32_t
{
    kKeyPositionPort = 0,
    kBrillianceScalePort,   ///< keyboard brilliance scaling
    kLevelScalePort,        ///< keyboard level scaling
    kGatePort,              ///< the voice's gate record
    kVelocityPort,
    kPressurePort,
    kPitchWheelPort,
    kVoicePortRows,
};

/** Rows of the engine's instrument-wide source ports. */
enum GlobalPortRow : int32_t
{
    kModWheelPort = 0,
    kFootControllerPort,
    kHighestPressurePort,   ///< a block of samples: the highest pressure of any voice
    kGlobalPortRows,
};

constexpr int32_t kRouteGroupSlots = 6; ///< routes a group input takes per card

struct RouteDestination
{
    RouteTarget target;
    int32_t instance;       ///< which of the module kind's instances (or channel, slot)
    int32_t input;          ///< the module's own input constant
    int32_t slots;          ///< routes it takes per card: 1, or kRouteGroupSlots for a group
};

struct RouteSource
{
    RouteOrigin origin;
    int32_t instance;
    int32_t output;         ///< the module's own output constant, or port row
};

/** Destinations by id. */
inline constexpr RouteDestination kRouteDestinations[] = {
    // oscillators of lines I and II (line II has no sync input)
    {RouteTarget::kOscillator,  0, VoiceOscillator::kInputPitchLfo,   1}, // 0
    {RouteTarget::kOscillator,  0, VoiceOscillator::kInputRange,      1}, // 1
    {RouteTarget::kOscillator,  0, VoiceOscillator::kInputPitch,      kRouteGroupSlots}, // 2
    {RouteTarget::kOscillator,  0, VoiceOscillator::kInputDepth,      1}, // 3
    {RouteTarget::kOscillator,  0, VoiceOscillator::kInputWidth,      1}, // 4
    {RouteTarget::kOscillator,  0, VoiceOscillator::kInputWidthGroup, kRouteGroupSlots}, // 5
    {RouteTarget::kOscillator,  0, VoiceOscillator::kInputNoise,      kRouteGroupSlots}, // 6
    {RouteTarget::kOscillator,  0, VoiceOscillator::kInputSync,       1}, // 7
    {RouteTarget::kOscillator,  1, VoiceOscillator::kInputPitchLfo,   1}, // 8
    {RouteTarget::kOscillator,  1, VoiceOscillator::kInputRange,      1}, // 9
    {RouteTarget::kOscillator,  1, VoiceOscillator::kInputPitch,      kRouteGroupSlots}, // 10
    {RouteTarget::kOscillator,  1, VoiceOscillator::kInputDepth,      1}, // 11
    {RouteTarget::kOscillator,  1, VoiceOscillator::kInputWidth,      1}, // 12
    {RouteTarget::kOscillator,  1, VoiceOscillator::kInputWidthGroup, kRouteGroupSlots}, // 13
    {RouteTarget::kOscillator,  1, VoiceOscillator::kInputNoise,      kRouteGroupSlots}, // 14
    // filters: line I high, line II high, line I low, line II low
    {RouteTarget::kFilter,      0, VoiceFilter::kLfoInput,            1}, // 15
    {RouteTarget::kFilter,      0, VoiceFilter::kEnvelopeInput,       1}, // 16
    {RouteTarget::kFilter,      0, VoiceFilter::kCutoffGroup,         kRouteGroupSlots}, // 17
    {RouteTarget::kFilter,      0, VoiceFilter::kResonanceGroup,      kRouteGroupSlots}, // 18
    {RouteTarget::kFilter,      0, VoiceFilter::kDepthInput,          1}, // 19
    {RouteTarget::kFilter,      0, VoiceFilter::kSecondAmountInput,   1}, // 20
    {RouteTarget::kFilter,      0, VoiceFilter::kDirectCutoffInput,   1}, // 21
    {RouteTarget::kFilter,      0, VoiceFilter::kAudioInput,          1}, // 22
    {RouteTarget::kFilter,      1, VoiceFilter::kLfoInput,            1}, // 23
    {RouteTarget::kFilter,      1, VoiceFilter::kEnvelopeInput,       1}, // 24
    {RouteTarget::kFilter,      1, VoiceFilter::kCutoffGroup,         kRouteGroupSlots}, // 25
    {RouteTarget::kFilter,      1, VoiceFilter::kResonanceGroup,      kRouteGroupSlots}, // 26
    {RouteTarget::kFilter,      1, VoiceFilter::kDepthInput,          1}, // 27
    {RouteTarget::kFilter,      1, VoiceFilter::kSecondAmountInput,   1}, // 28
    {RouteTarget::kFilter,      1, VoiceFilter::kDirectCutoffInput,   1}, // 29
    {RouteTarget::kFilter,      1, VoiceFilter::kAudioInput,          1}, // 30
    {RouteTarget::kFilter,      2, VoiceFilter::kLfoInput,            1}, // 31
    {RouteTarget::kFilter,      2, VoiceFilter::kEnvelopeInput,       1}, // 32
    {RouteTarget::kFilter,      2, VoiceFilter::kCutoffGroup,         kRouteGroupSlots}, // 33
    {RouteTarget::kFilter,      2, VoiceFilter::kResonanceGroup,      kRouteGroupSlots}, // 34
    {RouteTarget::kFilter,      2, VoiceFilter::kDepthInput,          1}, // 35
    {RouteTarget::kFilter,      2, VoiceFilter::kSecondAmountInput,   1}, // 36
    {RouteTarget::kFilter,      2, VoiceFilter::kDirectCutoffInput,   1}, // 37
    {RouteTarget::kFilter,      2, VoiceFilter::kAudioInput,          1}, // 38
    {RouteTarget::kFilter,      3, VoiceFilter::kLfoInput,            1}, // 39
    {RouteTarget::kFilter,      3, VoiceFilter::kEnvelopeInput,       1}, // 40
    {RouteTarget::kFilter,      3, VoiceFilter::kCutoffGroup,         kRouteGroupSlots}, // 41
    {RouteTarget::kFilter,      3, VoiceFilter::kResonanceGroup,      kRouteGroupSlots}, // 42
    {RouteTarget::kFilter,      3, VoiceFilter::kDepthInput,          1}, // 43
    {RouteTarget::kFilter,      3, VoiceFilter::kSecondAmountInput,   1}, // 44
    {RouteTarget::kFilter,      3, VoiceFilter::kDirectCutoffInput,   1}, // 45
    {RouteTarget::kFilter,      3, VoiceFilter::kAudioInput,          1}, // 46
    // voice mixer: signal channels 0..5, amount channels 0..3
    {RouteTarget::kMixerSignal, 0, 0,                                 1}, // 47
    {RouteTarget::kMixerSignal, 1, 0,                                 1}, // 48
    {RouteTarget::kMixerSignal, 2, 0,                                 1}, // 49
    {RouteTarget::kMixerSignal, 3, 0,                                 1}, // 50
    {RouteTarget::kMixerSignal, 4, 0,                                 1}, // 51
    {RouteTarget::kMixerSignal, 5, 0,                                 1}, // 52
    {RouteTarget::kMixerAmount, 0, 0,                                 kRouteGroupSlots}, // 53
    {RouteTarget::kMixerAmount, 1, 0,                                 kRouteGroupSlots}, // 54
    {RouteTarget::kMixerAmount, 2, 0,                                 kRouteGroupSlots}, // 55
    {RouteTarget::kMixerAmount, 3, 0,                                 kRouteGroupSlots}, // 56
    // amplifiers of lines I and II
    {RouteTarget::kAmp,         0, AmpStage::kInputSignal,            1}, // 57
    {RouteTarget::kAmp,         0, AmpStage::kInputEnvelope,          1}, // 58
    {RouteTarget::kAmp,         0, AmpStage::kInputVibrato,           1}, // 59
    {RouteTarget::kAmp,         0, AmpStage::kInputLevel,             1}, // 60
    {RouteTarget::kAmp,         0, AmpStage::kInputAmountB,           1}, // 61
    {RouteTarget::kAmp,         0, AmpStage::kInputAmountA,           1}, // 62
    {RouteTarget::kAmp,         0, AmpStage::kInputGroup,             kRouteGroupSlots}, // 63
    {RouteTarget::kAmp,         1, AmpStage::kInputSignal,            1}, // 64
    {RouteTarget::kAmp,         1, AmpStage::kInputEnvelope,          1}, // 65
    {RouteTarget::kAmp,         1, AmpStage::kInputVibrato,           1}, // 66
    {RouteTarget::kAmp,         1, AmpStage::kInputLevel,             1}, // 67
    {RouteTarget::kAmp,         1, AmpStage::kInputAmountB,           1}, // 68
    {RouteTarget::kAmp,         1, AmpStage::kInputAmountA,           1}, // 69
    {RouteTarget::kAmp,         1, AmpStage::kInputGroup,             kRouteGroupSlots}, // 70
    // vibrato, then the two voice LFOs
    {RouteTarget::kVibrato,     0, GlobalModOscillator::kRateInput,   1}, // 71
    {RouteTarget::kLfo,         0, ModLfo::kRateGroup,                kRouteGroupSlots}, // 72
    {RouteTarget::kLfo,         1, ModLfo::kRateGroup,                kRouteGroupSlots}, // 73
    {RouteTarget::kLfo,         0, ModLfo::kAmplitudeGroup,           kRouteGroupSlots}, // 74
    {RouteTarget::kLfo,         1, ModLfo::kAmplitudeGroup,           kRouteGroupSlots}, // 75
    {RouteTarget::kLfo,         0, ModLfo::kSyncInput,                1}, // 76
    {RouteTarget::kLfo,         1, ModLfo::kSyncInput,                1}, // 77
    // envelopes: gates, then rest, peak, attack, decay and release groups of envelopes 0..3
    {RouteTarget::kEnvelope,    0, EnvelopeGenerator::kGateInput,     1}, // 78
    {RouteTarget::kEnvelope,    1, EnvelopeGenerator::kGateInput,     1}, // 79
    {RouteTarget::kEnvelope,    2, EnvelopeGenerator::kGateInput,     1}, // 80
    {RouteTarget::kEnvelope,    3, EnvelopeGenerator::kGateInput,     1}, // 81
    {RouteTarget::kEnvelope,    0, EnvelopeGenerator::kRestInput,     kRouteGroupSlots}, // 82
    {RouteTarget::kEnvelope,    1, EnvelopeGenerator::kRestInput,     kRouteGroupSlots}, // 83
    {RouteTarget::kEnvelope,    2, EnvelopeGenerator::kRestInput,     kRouteGroupSlots}, // 84
    {RouteTarget::kEnvelope,    3, EnvelopeGenerator::kRestInput,     kRouteGroupSlots}, // 85
    {RouteTarget::kEnvelope,    0, EnvelopeGenerator::kPeakInput,     kRouteGroupSlots}, // 86
    {RouteTarget::kEnvelope,    1, EnvelopeGenerator::kPeakInput,     kRouteGroupSlots}, // 87
    {RouteTarget::kEnvelope,    2, EnvelopeGenerator::kPeakInput,     kRouteGroupSlots}, // 88
    {RouteTarget::kEnvelope,    3, EnvelopeGenerator::kPeakInput,     kRouteGroupSlots}, // 89
    {RouteTarget::kEnvelope,    0, EnvelopeGenerator::kAttackInput,   kRouteGroupSlots}, // 90
    {RouteTarget::kEnvelope,    1, EnvelopeGenerator::kAttackInput,   kRouteGroupSlots}, // 91
    {RouteTarget::kEnvelope,    2, EnvelopeGenerator::kAttackInput,   kRouteGroupSlots}, // 92
    {RouteTarget::kEnvelope,    3, EnvelopeGenerator::kAttackInput,   kRouteGroupSlots}, // 93
    {RouteTarget::kEnvelope,    0, EnvelopeGenerator::kDecayInput,    kRouteGroupSlots}, // 94
    {RouteTarget::kEnvelope,    1, EnvelopeGenerator::kDecayInput,    kRouteGroupSlots}, // 95
    {RouteTarget::kEnvelope,    2, EnvelopeGenerator::kDecayInput,    kRouteGroupSlots}, // 96
    {RouteTarget::kEnvelope,    3, EnvelopeGenerator::kDecayInput,    kRouteGroupSlots}, // 97
    {RouteTarget::kEnvelope,    0, EnvelopeGenerator::kReleaseInput,  kRouteGroupSlots}, // 98
    {RouteTarget::kEnvelope,    1, EnvelopeGenerator::kReleaseInput,  kRouteGroupSlots}, // 99
    {RouteTarget::kEnvelope,    2, EnvelopeGenerator::kReleaseInput,  kRouteGroupSlots}, // 100
    {RouteTarget::kEnvelope,    3, EnvelopeGenerator::kReleaseInput,  kRouteGroupSlots}, // 101
    // modulation slot inputs
    {RouteTarget::kAmountSlot,  0, 0,                                 1}, // 102
    {RouteTarget::kAmountSlot,  1, 0,                                 1}, // 103
    {RouteTarget::kAmountSlot,  2, 0,                                 1}, // 104
    {RouteTarget::kAmountSlot,  3, 0,                                 1}, // 105
    {RouteTarget::kAmountSlot,  4, 0,                                 1}, // 106
    {RouteTarget::kAmountSlot,  5, 0,                                 1}, // 107
    {RouteTarget::kAmountSlot,  6, 0,                                 1}, // 108
    {RouteTarget::kAmountSlot,  7, 0,                                 1}, // 109
    {RouteTarget::kAmountSlot,  8, 0,                                 1}, // 110
    {RouteTarget::kAmountSlot,  9, 0,                                 1}, // 111
};

/** Sources by id. */
inline constexpr RouteSource kRouteSources[] = {
    // oscillators: main, sine and sync outputs of lines I and II
    {RouteOrigin::kOscillator, 0, VoiceOscillator::kOutputMain}, // 0
    {RouteOrigin::kOscillator, 0, VoiceOscillator::kOutputSine}, // 1
    {RouteOrigin::kOscillator, 0, VoiceOscillator::kOutputSync}, // 2
    {RouteOrigin::kOscillator, 1, VoiceOscillator::kOutputMain}, // 3
    {RouteOrigin::kOscillator, 1, VoiceOscillator::kOutputSine}, // 4
    {RouteOrigin::kOscillator, 1, VoiceOscillator::kOutputSync}, // 5
    // filters, line I amplifier, envelopes, voice mixer pairs
    {RouteOrigin::kFilter,     0, 0}, // 6
    {RouteOrigin::kFilter,     1, 0}, // 7
    {RouteOrigin::kFilter,     2, 0}, // 8
    {RouteOrigin::kFilter,     3, 0}, // 9
    {RouteOrigin::kAmp,        0, 0}, // 10
    {RouteOrigin::kNone,       0, 0}, // 11
    {RouteOrigin::kEnvelope,   0, 0}, // 12
    {RouteOrigin::kEnvelope,   1, 0}, // 13
    {RouteOrigin::kEnvelope,   2, 0}, // 14
    {RouteOrigin::kEnvelope,   3, 0}, // 15
    {RouteOrigin::kMixer,      0, 0}, // 16
    {RouteOrigin::kMixer,      0, 2}, // 17
    {RouteOrigin::kMixer,      0, 4}, // 18
    // the engine's own sources
    {RouteOrigin::kVoicePort,  0, kKeyPositionPort}, // 19
    {RouteOrigin::kVoicePort,  0, kBrillianceScalePort}, // 20
    {RouteOrigin::kVoicePort,  0, kLevelScalePort}, // 21
    {RouteOrigin::kVoicePort,  0, kGatePort}, // 22
    {RouteOrigin::kGlobalPort, 0, kModWheelPort}, // 23
    {RouteOrigin::kVoicePort,  0, kVelocityPort}, // 24
    {RouteOrigin::kVoicePort,  0, kPressurePort}, // 25
    {RouteOrigin::kVoicePort,  0, kPitchWheelPort}, // 26
    {RouteOrigin::kGlobalPort, 0, kFootControllerPort}, // 27
    {RouteOrigin::kGlobalPort, 0, kHighestPressurePort}, // 28
    // LFOs, vibrato, modulation slot outputs
    {RouteOrigin::kLfo,        0, 0}, // 29
    {RouteOrigin::kLfo,        1, 0}, // 30
    {RouteOrigin::kVibrato,    0, 0}, // 31
    {RouteOrigin::kAmountSlot, 0, 0}, // 32
    {RouteOrigin::kAmountSlot, 1, 0}, // 33
    {RouteOrigin::kAmountSlot, 2, 0}, // 34
    {RouteOrigin::kAmountSlot, 3, 0}, // 35
    {RouteOrigin::kAmountSlot, 4, 0}, // 36
    {RouteOrigin::kAmountSlot, 5, 0}, // 37
    {RouteOrigin::kAmountSlot, 6, 0}, // 38
    {RouteOrigin::kAmountSlot, 7, 0}, // 39
    {RouteOrigin::kAmountSlot, 8, 0}, // 40
    {RouteOrigin::kAmountSlot, 9, 0}, // 41
};

constexpr int32_t kRouteDestinationCount =
    static_cast<int32_t>(sizeof kRouteDestinations / sizeof kRouteDestinations[0]);
constexpr int32_t kRouteSourceCount = static_cast<int32_t>(sizeof kRouteSources / sizeof kRouteSources[0]);

/** The id of a module's input, -1 when the map has none. */
constexpr int32_t RouteDestinationId(RouteTarget target, int32_t instance, int32_t input)
{
    for (int32_t d = 0; d < kRouteDestinationCount; ++d) {
        const RouteDestination& e = kRouteDestinations[d];
        if (e.target == target && e.instance == instance && e.input == input)
            return d;
    }
    return -1;
}

/** The id of a module's output, -1 when the map has none. */
constexpr int32_t RouteSourceId(RouteOrigin origin, int32_t instance, int32_t output)
{
    for (int32_t s = 0; s < kRouteSourceCount; ++s) {
        const RouteSource& e = kRouteSources[s];
        if (e.origin == origin && e.instance == instance && e.output == output)
            return s;
    }
    return -1;
}

/** Modulation slot k's output is source kFirstSlotSource + k, its input destination
    kFirstSlotDestination + k. */
constexpr int32_t kFirstSlotSource = RouteSourceId(RouteOrigin::kAmountSlot, 0, 0);
constexpr int32_t kFirstSlotDestination = RouteDestinationId(RouteTarget::kAmountSlot, 0, 0);
static_assert(RouteSourceId(RouteOrigin::kAmountSlot, 9, 0) == kFirstSlotSource + 9 &&
                  RouteDestinationId(RouteTarget::kAmountSlot, 9, 0) == kFirstSlotDestination + 9,
              "the ten slots' ids are consecutive");

} // namespace Processor
} // namespace Velmora
