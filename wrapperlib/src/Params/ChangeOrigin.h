#pragma once
// Where a parameter change comes from, and what the edit controller does with a change of each
// origin. A change travels as a signed 32-bit change type, the same numbers on both sides of the
// plug-in and for the parameters' listeners; ChangeOrigin names those numbers, and ChangePolicy
// says, per origin, which steps of the controller's one path of every change run.

#include <cstdint>

namespace Velmora::WrapperLib {

enum class ChangeOrigin : std::int32_t
{
    kOther = -1,           ///< any negative change type: stored and notified, nothing more
    kHost = 0,             ///< the host (automation, a host edit)
    kHostState = 1,        ///< a host state applied through the preset parameter wrapper
    kController = 2,       ///< the component itself: a message from the other side, a refresh
    kEngine = 3,           ///< the engine side's own values (the processor's read-back, the local
                           ///< reset of "EngineLoading"): stored and shown, never sent back
    kPresetLoad = 4,       ///< a preset being applied
    kMidiController = 5,   ///< a MIDI controller moved at the host
    kPreview = 6,          ///< seen by the listeners, not stored
    kMappingPages = 7,     ///< the mapping pages' own writes
    kListenerToken = 8,    ///< 8 and above: 8, 10, 12 ... are the tokens handed to parameter
                           ///< listeners, so that each can ignore its own changes
};

constexpr std::int32_t ChangeTypeOf(ChangeOrigin origin)
{
    return static_cast<std::int32_t>(origin);
}

constexpr ChangeOrigin OriginOf(std::int32_t changeType)
{
    if (changeType < 0)
        return ChangeOrigin::kOther;
    if (changeType >= ChangeTypeOf(ChangeOrigin::kListenerToken))
        return ChangeOrigin::kListenerToken;
    return static_cast<ChangeOrigin>(changeType);
}

/** What the edit controller does with a change, beyond storing it and notifying the listeners. */
struct ChangePolicy
{
    bool marksPresetModified; ///< a saved parameter's new value marks the current preset modified
    bool previewOnly;         ///< the listeners see the value; it is not stored and goes no further
    bool savesPreferences;    ///< a parameter kept in the preferences file is written there
    bool relaysToHost;        ///< a host-visible parameter of slot 0 is sent to the host as an edit
    bool relaysToProcessor;   ///< a transmitted parameter is sent to the audio processor
    bool pacesHostSends;      ///< host sends pause now and then so the host keeps up (preset loads)
};

constexpr ChangePolicy PolicyOf(ChangeOrigin origin)
{
    //                                            modified preview prefs  host   processor paced
    switch (origin)
    {
    case ChangeOrigin::kHost:           return {true,    false,  true,  false, false,    false};
    case ChangeOrigin::kHostState:      return {false,   false,  true,  true,  true,     false};
    case ChangeOrigin::kController:     return {false,   false,  true,  true,  true,     false};
    case ChangeOrigin::kEngine:         return {false,   false,  true,  false, false,    false};
    case ChangeOrigin::kPresetLoad:     return {false,   false,  false, true,  true,     true};
    case ChangeOrigin::kMidiController: return {true,    false,  true,  false, false,    false};
    case ChangeOrigin::kPreview:        return {false,   true,   false, false, false,    false};
    case ChangeOrigin::kMappingPages:   return {true,    false,  true,  true,  true,     false};
    case ChangeOrigin::kListenerToken:  return {true,    false,  true,  true,  true,     false};
    case ChangeOrigin::kOther:          break;
    }
    return {false, false, true, false, false, false};
}

constexpr ChangePolicy PolicyOf(std::int32_t changeType)
{
    return PolicyOf(OriginOf(changeType));
}

} // namespace Velmora::WrapperLib
