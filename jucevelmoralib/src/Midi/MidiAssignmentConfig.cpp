/*
 * Holds a named table that maps controller and channel pairs to parameters, and converts
 * controller moves into parameter values without sudden jumps. Lookup and assignment both go
 * through GetAssignableControllerIndex, whose -1 they must test before touching the table. Names
 * pass through StoredName before they are copied into the fixed array. ApplyTakeover is
 * independent of the table: it works on a state the caller keeps between calls, one for each
 * controller it follows.
 */
#include "jucevelmoralib/src/Midi/MidiAssignmentConfig.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "basictools/Utf8.h"
#include "log/Log.h"

namespace Velmora::JuceVelmoraLib {

namespace {

constexpr float kOneOver127 = 0.007874016f;
constexpr float kCatchDistance = 0.0078125f; // 1/128
// 1/64, the smallest move that the widening branch of scale mode makes.
constexpr float kMinScaleStep = 0.015625f;

} // namespace

const char* TakeoverModeName(std::int32_t mode)
{
    switch (mode)
    {
    case kTakeoverHook: return "hook";
    case kTakeoverScale: return "scale";
    case kTakeoverLegacyRelative: return "legacy_relative";
    default: return "none";
    }
}

bool TakeoverModeFromName(const std::string& name, std::int32_t& mode)
{
    // Searching through TakeoverModeName keeps the spellings in one place. An unknown name leaves
    // mode unchanged.
    for (std::int32_t candidate = kTakeoverNone; candidate <= kTakeoverLegacyRelative; ++candidate)
        if (name == TakeoverModeName(candidate))
        {
            mode = candidate;
            return true;
        }
    return false;
}

std::int32_t MidiFromNormalized(float x)
{
    const float scaled = x * 127.0f;
    // Rounds halves away from zero: 0.5 scales to 63.5 and gives 64. The sum is made in double
    // because in float a value just below a half could round up to the next integer. Nothing is
    // clamped, so 1.5 gives 191.
    const double rounded = scaled >= 0.0f ? static_cast<double>(scaled) + 0.5 : static_cast<double>(scaled) - 0.5;
    return static_cast<std::int32_t>(rounded);
}

float NormalizedFromMidi(std::uint32_t v)
{
    // Only the low byte counts, so 256 gives 0, while 128 to 255 give results above 1.
    return static_cast<float>(v & 0xFFu) * kOneOver127;
}

MidiAssignmentConfig::MidiAssignmentConfig()
{
    std::memset(mName, 0, sizeof(mName));
    for (MidiCCAssignment& entry : mAssignments)
        entry = MidiCCAssignment{false, 0, 0, 0, 0, kTakeoverNone};
}

int MidiAssignmentConfig::GetAssignableControllerIndex(int inMidiCC, int channel)
{
    CLog* log = CLog::Instance();
    log->Assert(inMidiCC >= 0 && inMidiCC < kNbControllersPerChannel, "inMidiCC < kNbControllersPerChannel",
                __LINE__, __FILE__, "internal", "out of range CC");
    log->Assert(channel >= 0 && channel < kNbChannels, "channel < kNbChannels", __LINE__, __FILE__, "internal",
                "out of range channel");
    const int result = inMidiCC + channel * kNbControllersPerChannel;
    log->Assert(result >= 0 && result < kNbAssignableControllers, "result>=0 && result<kNbAssignableControllers",
                __LINE__, __FILE__, "internal", "out of range controller index");
    // The asserts above report a bad pair; this test still keeps it from becoming an index if
    // execution continues.
    if (inMidiCC < 0 || inMidiCC >= kNbControllersPerChannel || channel < 0 || channel >= kNbChannels)
        return -1;
    return result;
}

std::string MidiAssignmentConfig::GetName() const
{
    return std::string(mName);
}

std::string MidiAssignmentConfig::StoredName(const std::string& name)
{
    // SetName copies the result without another length check, so this limit must fit mName
    // together with its terminator.
    return std::string(Velmora::Utf8::Cut(name, kMaxNameLength));
}

std::string MidiAssignmentConfig::NumberedName(const std::string& stored,
                                               const std::function<bool(const std::string&)>& taken)
{
    for (int n = 2;; ++n) {
        const std::string suffix = " (" + std::to_string(n) + ")";
        // The suffix length is taken off before cutting, so a long name loses its tail and not its
        // number. Each round starts again from stored: with "Lead (2)" taken, "Lead" becomes "Lead
        // (3)". The search goes on for as long as taken answers true.
        std::string name(Velmora::Utf8::Cut(stored, kMaxNameLength - suffix.size()));
        name += suffix;
        if (!taken(name))
            return name;
    }
}

void MidiAssignmentConfig::SetName(const std::string& name)
{
    const std::string stored = StoredName(name);
    // Clearing the whole array removes the rest of a longer old name and leaves the new one
    // terminated.
    std::memset(mName, 0, sizeof(mName));
    std::memcpy(mName, stored.data(), stored.size());
}

bool MidiAssignmentConfig::HasName(const std::string& name) const
{
    // A name over the limit never matches, even when its shortened form is the one stored; pass it
    // through StoredName first.
    return name.size() <= kMaxNameLength && std::strlen(mName) == name.size() &&
           std::memcmp(mName, name.data(), name.size()) == 0;
}

std::int32_t MidiAssignmentConfig::GetAssignedParamId(int controller, int channel) const
{
    const int index = GetAssignableControllerIndex(controller, channel);
    if (index < 0)
        return -1;
    const MidiCCAssignment& entry = mAssignments[index];
    // A cleared entry holds parameter id 0, so mAssigned is what tells "none" from parameter 0.
    return entry.mAssigned ? entry.mParamId : -1;
}

bool MidiAssignmentConfig::Assign(int controller, int channel, std::int32_t paramId)
{
    const int index = GetAssignableControllerIndex(controller, channel);
    if (index < 0)
        return false;
    MidiCCAssignment& entry = mAssignments[index];
    // Replaces any earlier assignment of the pair and resets it to absolute with the full range 0
    // to 127; the entry's takeover mode is kept.
    entry.mAssigned = true;
    entry.mParamId = paramId;
    entry.mIsRelative = 0;
    entry.mMin = MidiFromNormalized(0.0f);
    entry.mMax = MidiFromNormalized(1.0f);
    return true;
}

// On entry value is the parameter's current value and target the controller's position; on return
// value holds the result, and the return value says whether to apply it. Hook and scale share the
// state: once caught, the parameter follows the controller directly.
bool ApplyTakeover(TakeoverState& state, std::int32_t takeover, float target, float& value)
{
    if (takeover == kTakeoverNone)
        return true;
    if (takeover == kTakeoverLegacyRelative)
    {
        const int d = std::min(static_cast<int>(target * 128.0f), 127);
        // Positions below 64 land above the centre and those over 64 below it: 0.25 gives 32, then
        // 96, about 0.756; 0.75 gives 96, then 32, about 0.252. Both 0 and 64 yield the centre,
        // 64.
        const int n = d < 64 ? d + 64 : (d == 64 ? 64 : 128 - d);
        value = static_cast<float>(n) * kOneOver127;
        return true;
    }

    const float current = value;
    // A value other than the last output means something else moved the parameter, so the
    // controller has to catch it again.
    if (state.mCaught == 1 && state.mLastValue != current)
        state.mCaught = 0;

    float output = current;
    bool apply = false;
    if (state.mCaught == 1)
    {
        output = target;
        apply = true;
    }
    else
    {
        // Being within 1/128 catches in either mode. A repeated controller position shows no
        // movement, so it changes nothing and is not applied.
        const float delta = target - current;
        if (std::fabs(delta) <= kCatchDistance)
        {
            state.mCaught = 1;
            output = target;
            apply = true;
        }
        else if (target == state.mLastControllerValue)
        {
        }
        else if (takeover == kTakeoverHook)
        {
            // The product is zero or negative when the controller reached or crossed the value:
            // with current 0.5, a move from 0.4 to 0.6 catches and outputs 0.6. A negative last
            // position means there is no earlier one to compare with.
            if (state.mLastControllerValue >= 0.0f && (state.mLastControllerValue - current) * delta <= 0.0f)
            {
                state.mCaught = 1;
                output = target;
                apply = true;
            }
        }
        else if (takeover == kTakeoverScale)
        {
            if (state.mLastControllerValue >= 0.0f)
            {
                const float move = target - state.mLastControllerValue;
                // Room is the distance left in the direction of the move. With current 0.2 and a
                // move from 0.4 to 0.5, the rooms are 0.8 and 0.5, the ratio 1.6 and the step
                // 0.16, giving 0.36.
                const float roomValue = move > 0.0f ? 1.0f - current : current;
                const float roomTarget = move > 0.0f ? 1.0f - target : target;
                // With the controller at its end stop roomTarget is 0 and the ratio infinite; the
                // clamp below turns that into the end value. Zero over zero cannot occur, because
                // equal positions were caught above.
                const float ratio = roomValue / roomTarget;
                float step;
                if (roomValue > roomTarget)
                {
                    step = std::max(std::fabs(move) * ratio, kMinScaleStep);
                    if (move < 0.0f)
                        step = -step;
                }
                else
                    step = ratio * move * 0.8f;
                const float next = std::max(std::min(current + step, 1.0f), 0.0f);
                // Once the step reaches or passes the controller's position, the output snaps to
                // it and counts as caught.
                if ((target - next) * delta <= 0.0f)
                {
                    state.mCaught = 1;
                    output = target;
                }
                else
                    output = next;
                apply = true;
            }
        }
    }
    // Stored even when nothing is applied, since the next call measures its movement from here.
    state.mLastControllerValue = target;
    state.mLastValue = output;
    value = output;
    return apply;
}

MidiAssignment MidiAssignment::Make(std::int32_t paramId, std::int32_t controller, std::int32_t channel, bool relative)
{
    return MidiAssignment{paramId, controller, channel, relative ? 1 : 0};
}

bool MidiAssignment::Read(const void* bytes, std::size_t size, MidiAssignment& out)
{
    // Extra bytes are ignored, and on failure out stays untouched. The copy works for a source of
    // any alignment but expects the struct's own memory layout.
    if (bytes == nullptr || size < sizeof(MidiAssignment))
        return false;
    std::memcpy(&out, bytes, sizeof(MidiAssignment));
    return true;
}

} // namespace Velmora::JuceVelmoraLib
