#pragma once
// Maintenance tools that turn a folder of presets into factory presets: each preset is marked
// factory (its children too), given new type and pack names through two renaming tables, and
// saved again under the "Factory" folder. The plug-in itself never calls them.

#include <map>
#include <string>

#include "jucevelmoralib/src/Preset/PresetData.h"

namespace Velmora::JuceVelmoraLib {

/** Old name -> new name. A name is looked up once: chains of keys are not followed. */
using RenameTable = std::map<std::string, std::string>;

/** Marks the preset and its children factory, renames its type and pack (and the children's
    packs) through the tables, and logs the change. */
void ConvertOnePreset(PresetData& preset, const RenameTable& types, const RenameTable& packs);

/** Reads every preset file directly in `folder` (subfolders are not entered), converts each and
    saves it below the folder's parent, which puts it in parent/Factory/pack/name. A folder that
    does not exist or can't be listed throws the file system's error. */
void ConvertFolderToFactory(const std::string& folder, const RenameTable& types, const RenameTable& packs);

/** The type renaming table of the factory library. */
RenameTable FactoryTypeRenames();
/** The pack renaming table of the factory library. */
RenameTable FactoryPackRenames();

/** Converts the development preset folder "Ambient Soundscapes" of the source tree with the two
    factory tables. */
void ConvertPresetMatrixFolder();

/** The folder four levels above the plug-in module file (the module's own folder is the first). */
std::string GetSourceTreeFolder();

} // namespace Velmora::JuceVelmoraLib
