// Preset files and folders: the presets root, a preset's place in the tree, reading and writing
// preset files and the favourite side files of factory presets.
//
// Files are written next to their place and renamed over it once complete, so a crash or a full
// disk mid-write leaves the previous file. Reading never writes: a preset whose stored name or
// pack disagree with its place takes them from its path in memory, and the file changes only
// when the user saves it.

#include <fstream>
#include <memory>
#include <vector>

#include <boost/filesystem.hpp>

#include "basictools/PathTools.h"
#include "basictools/Resources.h"
#include "basictools/ReplaceFile.h"
#include "jucevelmoralib/src/Preset/PresetArchive.h"
#include "jucevelmoralib/src/Preset/PresetData.h"
#include "log/LogLocation.h"

namespace fs = boost::filesystem;

namespace Velmora::JuceVelmoraLib {

using Velmora::ReplaceFile;
using Velmora::ReplaceOptions;
using Velmora::ReplaceWhen;
using Velmora::Replaced;

namespace {

constexpr const char* kCategory = "preset";

template <class... Values>
void Log(int level, const Values&... values)
{
    CLog::Instance()->Log(kCategory, level, values...);
}


/** Writes one archive of `object` into the open (or failed) `file` and closes it; throws when
    the file cannot be written (the archive throws for a stream that did not open). */
template <class Object>
void WriteArchiveFile(std::ofstream& file, const fs::path& path, const Object& object)
{
    {
        PresetOArchive archive(file);
        archive << object;
    }
    file.close();
    if (file.fail())
        throw fs::filesystem_error("cannot write", path,
                                   boost::system::errc::make_error_code(boost::system::errc::io_error));
}

/** The side-file path of a preset file: root / "FactoryEdit" / the last four path elements,
    ".info" appended. `folders` receives the folders from "FactoryEdit" down to the pack. */
fs::path InfoFilePath(const std::string& presetPath, std::vector<fs::path>* folders = nullptr)
{
    const fs::path path(presetPath);
    const fs::path pack = path.parent_path();
    const fs::path kind = pack.parent_path();
    const fs::path instrument = kind.parent_path();
    fs::path folder = instrument.parent_path() / "FactoryEdit";
    for (const fs::path* element : {&instrument, &kind, &pack}) {
        if (folders != nullptr)
            folders->push_back(folder);
        folder /= element->filename();
    }
    if (folders != nullptr)
        folders->push_back(folder);
    return folder / (path.filename().string() + ".info");
}

} // namespace

std::string GetPresetsFolder()
{
    Resources* resources = Resources::Instance();
    // The presets root is the user's, never the installed bundle (which may be read-only); only
    // a system without a data folder falls back to the folder beside the resources.
    std::string folder = resources->GetProgramDataFolder() + "/Velmora/Presets";
    if (resources->GetProgramDataFolder().empty())
        folder = PathTools::ParentFolder(resources->GetResourcesFolder()) + "/preset";
    // A root that cannot be created is reported; the callers then find no presets and fail to
    // save, instead of failing to start.
    boost::system::error_code error;
    if (!fs::exists(folder, error) && !fs::create_directories(folder, error) && error)
        CLog::Instance()->Log(kCategory, CLog::kLevelError, HARVEN_LOG_LOCATION,
                              "Could not create the presets folder ", folder, " : ", error.message());
    CLog::Instance()->Log("description", CLog::kLevelInfo, "[CONF] Presets located on ", folder);
    return folder;
}

void PresetData::CheckPresetDataAgainstFileSystem(const std::string& path, PresetDataId& id)
{
    const fs::path file(path);
    id.mName = file.filename().string();
    id.mPack = file.parent_path().filename().string();
}

bool PresetData::ReadPresetFile(const std::string& path, PresetData& preset, bool check)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log(CLog::kLevelError, HARVEN_LOG_LOCATION, "Could not read preset. File not found: ", path);
        return false;
    }
    try {
        LoadPresetDataFromStream(preset, file);
        file.close();
        if (check)
            CheckPresetDataAgainstFileSystem(path, preset.mId);
        if (preset.mId.mFactory)
            ReadInfoFile(path, preset.mId);
        Log(CLog::kLevelInfo, "+ preset ", preset.mId.mName, " in bank ", preset.mId.mPack, " from file ",
            path);
        return true;
    } catch (...) {
        const fs::path filePath(path);
        Log(CLog::kLevelError, HARVEN_LOG_LOCATION, "Invalid preset : could not read data ",
            filePath.parent_path().filename().string(), " ", filePath.filename().string());
        return false;
    }
}

bool PresetData::ReadPresetDataId(const std::string& path, PresetDataId& id)
{
    try {
        std::ifstream file(path, std::ios::binary);
        PresetDataId read = LoadPresetDataIdFromStream(file);
        CheckPresetDataAgainstFileSystem(path, read);
        if (read.mFactory)
            ReadInfoFile(path, read);
        id = read;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool PresetData::ReadInfoFile(const std::string& path, PresetDataId& id)
{
    try {
        std::ifstream file(InfoFilePath(path).string(), std::ios::binary);
        if (!file)
            return false; // most factory presets have no side file: no archive error to raise
        PresetIArchive archive(file);
        PresetDataFactoryModified mark;
        archive >> mark;
        id.mFavorite = mark.mFavorite;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool PresetData::WriteInfoFile(const std::string& path, const PresetDataId& id)
{
    try {
        std::vector<fs::path> folders;
        const fs::path infoPath = InfoFilePath(path, &folders);
        for (const fs::path& folder : folders)
            if (!fs::exists(folder))
                fs::create_directory(folder);
        PresetDataFactoryModified mark;
        mark.mFavorite = id.mFavorite;
        return ReplaceFile(infoPath.string(), [&](const std::string& temporary) {
                   std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
                   WriteArchiveFile(file, temporary, mark);
                   return true;
               }).Saved();
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

/** Writes the preset next to `path`, reads it back and renames it into place: over an existing
    file, or only onto a free name with `asNew`. */
PresetData::NewFileResult WritePresetFileAs(const std::string& path, const PresetData& preset, bool asNew)
{
    using Result = PresetData::NewFileResult;
    const fs::path filePath(path);
    boost::system::error_code error;
    if (!asNew && fs::exists(filePath, error))
        Log(CLog::kLevelError, HARVEN_LOG_LOCATION, "The file exist but will be erased ", filePath);

    try {
        fs::create_directories(filePath.parent_path());
    } catch (const std::exception& exception) {
        Log(CLog::kLevelError, HARVEN_LOG_LOCATION, "Failed to write data to ", filePath, " with error : ",
            exception.what());
        return Result::Failed;
    }
    // Written, then read back and compared before it takes the name: a preset that would not
    // read as it was saved never replaces one that does.
    bool logged = false; // the failure was logged where it happened
    const auto writeAndCheck = [&](const std::string& temporary) {
        try {
            std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
            if (!file)
                Log(CLog::kLevelError, HARVEN_LOG_LOCATION,
                    "could not reopen preset for save for error checking permissions: ", path);
            else
                Log(CLog::kLevelNotice, "save preset to file : ", path);
            WriteArchiveFile(file, temporary, preset);
        } catch (const std::exception& exception) {
            Log(CLog::kLevelError, HARVEN_LOG_LOCATION, "Failed to write data to ", filePath, " with error : ",
                exception.what());
            logged = true;
            return false;
        }
        try {
            std::ifstream file(temporary, std::ios::binary);
            if (!file)
                Log(CLog::kLevelError, HARVEN_LOG_LOCATION, "could not reopen preset after save for error checking: ",
                    path);
            PresetData readBack;
            LoadPresetDataFromStream(readBack, file);
            if (readBack != preset) {
                Log(CLog::kLevelError, HARVEN_LOG_LOCATION, "error while writing preset ", preset.ToString());
                logged = true;
                return false;
            }
        } catch (const std::exception& exception) {
            Log(CLog::kLevelError, HARVEN_LOG_LOCATION, "Failed to check for errors in file ", filePath,
                " with error : ", exception.what());
            logged = true;
            return false;
        }
        return true;
    };
    ReplaceOptions options;
    options.mWhen = asNew ? ReplaceWhen::OnlyNew : ReplaceWhen::Always;
    const Replaced replaced = ReplaceFile(path, writeAndCheck, options);
    switch (replaced.mOutcome) {
    case Replaced::Outcome::Written:
    case Replaced::Outcome::Unchanged: return Result::Written;
    case Replaced::Outcome::NameTaken: return Result::NameTaken;
    case Replaced::Outcome::Refused: break;
    }
    if (!logged)
        Log(CLog::kLevelError, HARVEN_LOG_LOCATION, "Failed to write data to ", filePath, " with error : ",
            replaced.mWhy);
    return Result::Failed;
}

} // namespace

bool PresetData::WritePresetFile(const std::string& path, const PresetData& preset)
{
    return WritePresetFileAs(path, preset, false) == NewFileResult::Written;
}

PresetData::NewFileResult PresetData::WriteNewPresetFile(const std::string& path, const PresetData& preset)
{
    return WritePresetFileAs(path, preset, true);
}

namespace {

/** Whether the preset has the name and pack that place its file; logged when not. */
bool HasAPlace(const PresetData& preset)
{
    if (!preset.mId.mName.empty() && !preset.mId.mPack.empty())
        return true;
    Log(CLog::kLevelError, HARVEN_LOG_LOCATION, "can not save a preset that has no pack nor preset name : ",
        preset.ToString());
    return false;
}

} // namespace

bool PresetData::SaveToFile(const std::string& folder) const
{
    return HasAPlace(*this) && WritePresetFile(mId.GetPresetFilePath(folder), *this);
}

PresetData::NewFileResult PresetData::SaveToNewFile(const std::string& folder) const
{
    return HasAPlace(*this) ? WriteNewPresetFile(mId.GetPresetFilePath(folder), *this) : NewFileResult::Failed;
}

bool PresetData::DeleteFileW(const std::string& folder) const
{
    if (mId.mName.empty() || mId.mPack.empty()) {
        Log(CLog::kLevelError, HARVEN_LOG_LOCATION,
            "can not delete a preset that has no bank nor preset name : ", ToString());
        return false;
    }
    const fs::path path(mId.GetPresetFilePath(folder));
    if (!fs::exists(path)) {
        Log(CLog::kLevelError, HARVEN_LOG_LOCATION, "The file does not exist : ", ToString());
        return false;
    }
    fs::remove(path);
    Log(CLog::kLevelError, HARVEN_LOG_LOCATION, "File deleted : ", path);
    return true;
}

} // namespace Velmora::JuceVelmoraLib
