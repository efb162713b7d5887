/*
 * Rewrites the identity of the preset files in a folder so that they become factory presets, then
 * saves them below the parent folder. A run reads the readable files into memory, converts them
 * one by one through the two renaming tables, and writes each directly after its conversion. The
 * fixed conversion at the end supplies the tables and a folder found by climbing from the module's
 * own path.
 */
#include "jucevelmoralib/src/Preset/PresetUtils.h"

#include <vector>

#include <boost/filesystem.hpp>

#include "basictools/PathTools.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {
namespace {

// A name without a table entry is left as it is.
void Rename(const RenameTable& table, std::string& name)
{
    const auto found = table.find(name);
    if (found != table.end())
        name = found->second;
}

} // namespace

void ConvertOnePreset(PresetData& preset, const RenameTable& types, const RenameTable& packs)
{
    // Taken before any change, because the log line needs the old identity next to the new one.
    const std::string before = preset.ToString();
    preset.mId.mFactory = true;
    for (PresetDataId& child : preset.mChildren)
        child.mFactory = true;
    // The type is renamed for the preset itself only; its children keep their types and get new
    // pack names.
    Rename(types, preset.mId.mType);
    Rename(packs, preset.mId.mPack);
    for (PresetDataId& child : preset.mChildren)
        Rename(packs, child.mPack);
    CLog::Instance()->Log("common", CLog::kLevelError, HARVEN_LOG_LOCATION, "Convert file ", before, " to  ",
                          preset.mId.ToString());
}

void ConvertFolderToFactory(const std::string& folder, const RenameTable& types, const RenameTable& packs)
{
    namespace fs = boost::filesystem;
    // Presets are gathered first and saved after the directory walk has ended, so the walk does
    // not run while files are being written.
    std::vector<PresetData> presets;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (!fs::is_regular_file(entry.status()))
            continue;
        PresetData preset;
        // An unreadable file is logged by folder name and file stem, and the remaining files are
        // still processed.
        if (PresetData::ReadPresetFile(entry.path().string(), preset, true))
            presets.push_back(preset);
        else
            CLog::Instance()->Log("preset", CLog::kLevelError, HARVEN_LOG_LOCATION,
                                  "Invalid preset : could not read data ", entry.path().parent_path().filename().string(),
                                  " ", entry.path().stem().string());
    }
    const std::string parent = PathTools::ParentFolder(folder);
    for (PresetData& preset : presets) {
        ConvertOnePreset(preset, types, packs);
        preset.SaveToFile(parent);
    }
}

RenameTable FactoryTypeRenames()
{
    // Several old names may share one new name: "Pads" and "Atmospheres" both give "Pad", so those
    // types merge.
    return {{"Basses", "Bass"},        {"Chord", "Chords"},          {"Keybaords", "Keyboards"},
            {"Keyboards", "Keys"},     {"Leads", "Lead"},            {"Pads", "Pad"},
            {"Atmospheres", "Pad"},    {"Multis", "_Multis_"},       {"Multi", "_Multis_"},
            {"Percussion", "Percussive"}, {"Percussives", "Percussive"}, {"FX", "SFX"},
            {"EFX", "SFX"}};
}

RenameTable FactoryPackRenames()
{
    // The listed packs all merge into one; a pack that is not a key keeps its name.
    return {{"Amb_News", "Ambient Soundscapes"},
            {"Ilse Marten", "Ambient Soundscapes"},
            {"IM", "Ambient Soundscapes"},
            {"Tobiah Renk", "Ambient Soundscapes"},
            {"TR", "Ambient Soundscapes"}};
}

void ConvertPresetMatrixFolder()
{
    ConvertFolderToFactory(GetSourceTreeFolder() + "/jucevelmoralib/presets/Ambient Soundscapes",
                           FactoryTypeRenames(), FactoryPackRenames());
}

std::string GetSourceTreeFolder()
{
    std::string folder = GetDyLibFullPath();
    // The first step only removes the file name. From /w/a/b/c/module the steps give /w/a/b/c,
    // /w/a/b, /w/a and finally /w.
    for (int level = 0; level < 4; ++level)
        folder = PathTools::ParentFolder(folder);
    return folder;
}

} // namespace Velmora::JuceVelmoraLib
