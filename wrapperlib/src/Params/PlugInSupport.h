#pragma once
// What the audio processor and the edit controller share beyond their parameters: the user's
// folders and the start preset at start-up, the host's name, the steps of the state
// synchronisation, and debug dumps of states.
//
// Stateless; the folders come from Resources. Not for the audio thread (files, logging), except
// LoadingStepValue.

#include <cstdint>
#include <string>

#include "pluginterfaces/base/funknown.h"

namespace Velmora::JuceVelmoraLib {
class PresetData;
}

namespace Velmora::WrapperLib {

/** The "StateSynchronisation" value of a stage of the state exchange: 0.1, 0.2, 0.3, 0.4 for
    stages 1-4, 1.0 for stage 5, 0.0 otherwise. Senders and receivers compare exactly. */
float LoadingStepValue(std::uint32_t stage);

/** The name the host reports through its host-application interface (UTF-8); empty without
    a context, an interface or a name. std::range_error for a name that is not UTF-16. */
std::string GetHostApplicationName(Steinberg::FUnknown* hostContext);

/** With category "state" enabled at level 0: writes `state` to the resources folder + "/" +
    `fileName`; file errors are ignored. */
void DumpStateToDebugFile(const JuceVelmoraLib::PresetData& state, const std::string& fileName);

/** Reads the start preset `folder` + "/" + `fileName` into `preset`: true when read. A missing
    file or an empty name logs "Load preset failed [File not found] "; a damaged file logs
    "Load preset failed [Bad file] " with the reason. Either way `preset` is left as it was. */
bool InitPresetPath(const std::string& fileName, const std::string& folder, JuceVelmoraLib::PresetData& preset);

/** Prepares the user's folders at start-up: the user folder's "tmp" (preferences and MIDI
    configurations) and the factory presets of the resources' "preset" folder installed into
    the presets root. Failures are logged, never thrown: the plug-in starts all the same. */
void PrepareUserFolders();
/** The user's MIDI assignment configuration file, in the user folder's "tmp". */
std::string UserMidiConfigFile();

/** The further resource folders of the multi-instrument host product; nothing for any other
    product. */
void AddCanterelResourcePaths();

} // namespace Velmora::WrapperLib
