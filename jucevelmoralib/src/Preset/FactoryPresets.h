#pragma once
// Installing the factory presets that ship with the plug-in into the user's presets root, where
// the preset database indexes them. The bundle may be read-only and is only ever read.

#include <string>

namespace Velmora::JuceVelmoraLib {

/** Name of the version marker inside an installed factory folder: the bundled pack's fingerprint. */
inline constexpr char kFactoryVersionFile[] = ".factory-version";

/** The fingerprint of a factory folder: a CRC-32 over the relative path and the bytes of every
    file below it, in path order, as 8 hexadecimal digits; "" when the folder holds no file. */
std::string FactoryFingerprint(const std::string& factoryFolder);

/** For every "<instrument>/Factory" folder of `bundledRoot`: when `presetsRoot` lacks that folder
    or its version marker differs from the bundled fingerprint, the pack is copied beside the
    presets root, given its marker, and renamed into place (the folder it replaces is removed
    after the rename). The user's own presets are never touched. Processes that start at once
    install one after the other (a lock file in the presets root); the later one finds the
    marker and leaves the folder. False, with the reason logged, when an install failed. */
bool InstallFactoryPresets(const std::string& bundledRoot, const std::string& presetsRoot);

} // namespace Velmora::JuceVelmoraLib
