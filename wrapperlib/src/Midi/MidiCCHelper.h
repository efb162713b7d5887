#pragma once
// The MIDI CC helper parameters: 16 channels x 130 controllers (0-127 CC, 128 after-touch, 129
// pitch bend) of host parameters, one block from the first helper id, by which a host without
// MIDI input for plug-ins delivers controller moves. Both the edit controller and the processor
// turn a helper id into its channel and controller here, and convert a helper value into the
// assigned parameter's value under the same relative and takeover rules.
//
// Header only, no state; callable on any thread.

#include <algorithm>
#include <cstdint>

#include "jucevelmoralib/src/Midi/MidiAssignmentConfig.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

namespace Velmora::WrapperLib::MidiCCHelper {

inline constexpr std::int32_t kControllersPerChannel =
    static_cast<std::int32_t>(InstrumentParamDesc::kNbMidiControllers);
inline constexpr std::int32_t kChannels = static_cast<std::int32_t>(InstrumentParamDesc::kNbMidiChannels);

inline constexpr std::int32_t kAftertouchController = 128;   ///< channel pressure, after the 128 CCs
inline constexpr std::int32_t kPitchBendController = 129;    ///< pitch bend
inline constexpr std::int32_t kBankSelectController = 0;     ///< CC 0: bank select (MSB)
inline constexpr std::int32_t kBankSelectLsbController = 32; ///< CC 32: bank select LSB, ignored

/** The controller value (64 of 127) of a relative controller that sends "no step". */
inline constexpr float kRelativeCentre = 64.0f / 127.0f;

/** A helper's channel (0-15) and controller number (0-129). */
struct Address
{
    std::int32_t channel = 0;
    std::int32_t controller = 0;
};

/** True when `id` is one of the helpers starting at `firstHelperId` (-1: no helpers). */
constexpr bool IsHelper(std::int32_t firstHelperId, std::uint32_t id)
{
    return firstHelperId >= 0 && IsMidiCCHelperParam(static_cast<std::uint32_t>(firstHelperId), id);
}

/** The channel and controller of helper `id`; `id` must be a helper (IsHelper). */
constexpr Address Decode(std::int32_t firstHelperId, std::uint32_t id)
{
    const std::uint32_t offset = id - static_cast<std::uint32_t>(firstHelperId);
    return {static_cast<std::int32_t>(offset / static_cast<std::uint32_t>(kControllersPerChannel)),
            static_cast<std::int32_t>(offset % static_cast<std::uint32_t>(kControllersPerChannel))};
}

/** The helper id of (channel, controller), the inverse of Decode. */
constexpr std::int32_t IdOf(std::int32_t firstHelperId, std::int32_t channel, std::int32_t controller)
{
    return firstHelperId + channel * kControllersPerChannel + controller;
}

/** A relative controller's step added to `current`: current + (v - centre) x (maximum - minimum),
    kept within [minimum, maximum]. */
inline float RelativeValue(float current, float v, float minimum, float maximum)
{
    return std::clamp(current + (v - kRelativeCentre) * (maximum - minimum), minimum, maximum);
}

/** An absolute controller value v in 0..1 spread over the assignment's range. */
constexpr float ScaledValue(float v, float minimum, float maximum)
{
    return minimum + (maximum - minimum) * v;
}

/** How an absolute controller reaches its parameter under a takeover mode. */
enum class TakeoverRule
{
    kDirect,         ///< the scaled value is the parameter's value
    kStepCode,       ///< the scaled value is a relative step code, read by ComputeValueFromCC alone
    kFollowCurrent,  ///< ComputeValueFromCC weighs the scaled value against the parameter's present
                     ///< value and says whether the parameter follows (hook, scale)
};

constexpr TakeoverRule RuleOf(std::int32_t takeover)
{
    if (takeover == JuceVelmoraLib::kTakeoverLegacyRelative)
        return TakeoverRule::kStepCode;
    if (takeover == JuceVelmoraLib::kTakeoverHook || takeover == JuceVelmoraLib::kTakeoverScale)
        return TakeoverRule::kFollowCurrent;
    return TakeoverRule::kDirect;
}

} // namespace Velmora::WrapperLib::MidiCCHelper
