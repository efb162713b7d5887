#pragma once
// Presets travelling between installations: one ZIP archive of stored entries, one preset
// archive per entry named pack "/" name.

#include <string>
#include <vector>

#include "jucevelmoralib/src/Preset/PresetData.h"

namespace Velmora::JuceVelmoraLib {

/** Writes the presets of `presets` into the archive file `path` (a second preset with the same
    pack and name is left out). The archive is written beside `path` and replaces it only when
    complete: false, with `path` as it was, when an entry can't be added or the file can't be
    written. */
bool ExportImpl(const std::string& path, const std::vector<PresetData>& presets);
bool ExportImpl(const std::wstring& path, const std::vector<PresetData>& presets);

/** The presets of the archive file `path`, in the byte order of the entry names. A path that is
    not a regular file gives an empty list (logged); a malformed archive or entry throws. A preset
    whose pack or name could lead a file outside its folder (empty, "." or "..", a folder
    separator, a NUL byte) is left out with an error line. */
std::vector<PresetData> ImportImpl(const std::string& path);
std::vector<PresetData> ImportImpl(const std::wstring& path);
inline std::vector<PresetData> Import(const std::string& path) { return ImportImpl(path); }
inline std::vector<PresetData> Import(const std::wstring& path) { return ImportImpl(path); }

/** True when `name` can stand as one folder or file name below the presets folder. */
bool IsPlainPresetPathName(const std::string& name);

} // namespace Velmora::JuceVelmoraLib
