/*
 * Turns a list of presets into one archive file and back. Export builds the whole archive in
 * memory first, then streams it to a temporary file that ReplaceFile puts in place, so a failing
 * entry ends the call before the disk is written. Import reads the archive, decodes it entry by
 * entry and filters the results with IsPlainPresetPathName. The Impl overloads just convert their
 * path to the Boost type and forward.
 */
#include "jucevelmoralib/src/Preset/PresetExport.h"

#include <fstream>
#include <sstream>

#include <boost/filesystem.hpp>

#include "basictools/ReplaceFile.h"
#include "log/Log.h"
#include "log/LogLocation.h"
#include "ziptool/src/ZipFile.h"

namespace Velmora::JuceVelmoraLib {
namespace {

namespace fs = boost::filesystem;
constexpr const char* kCategory = "preset";

bool Export(const fs::path& path, const std::vector<PresetData>& presets)
{
    boost::system::error_code error;
    if (fs::exists(path, error))
        CLog::Instance()->Log(kCategory, CLog::kLevelError, HARVEN_LOG_LOCATION,
                              "This file is already existing, delete it before exporting: ", path.string());

    zip::ZipFile archive;
    for (const PresetData& preset : presets) {
        const std::string name = preset.mId.mPack + "/" + preset.mId.mName;
        // The first preset with a given pack and name wins; later ones are skipped without failing
        // the export.
        if (archive.mDataMap.count(name) != 0)
            continue;
        std::stringstream entry(std::ios::in | std::ios::out | std::ios::binary);
        SavePresetDataToStream(entry, preset);
        if (!archive.AddFile(name, entry))
            return false;
    }

    // Starts true so that a ReplaceFile failure before the callback runs is logged as a replace
    // problem, not a write problem.
    bool written = true;
    const Replaced replaced = ReplaceFile(path.string(), [&](const std::string& temporary) {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << archive;
        // Closing flushes the buffered bytes, so the stream state is read after it; tested
        // earlier, a failed last write would go unnoticed.
        file.close();
        written = static_cast<bool>(file);
        return written;
    });
    if (!written)
        CLog::Instance()->Log(kCategory, CLog::kLevelError, HARVEN_LOG_LOCATION, "could not write the export archive ",
                              path.string(), ": ", replaced.mWhy);
    else if (!replaced.Saved())
        CLog::Instance()->Log(kCategory, CLog::kLevelError, HARVEN_LOG_LOCATION,
                              "could not put the export archive in place, the old file kept: ", path.string(), ": ",
                              replaced.mWhy);
    return replaced.Saved();
}

std::vector<PresetData> Import(const fs::path& path)
{
    boost::system::error_code error;
    if (!fs::is_regular_file(path, error)) {
        CLog::Instance()->Log(kCategory, CLog::kLevelError, HARVEN_LOG_LOCATION, "can only import regular files : ",
                              path.string());
        return {};
    }
    std::ifstream file(path.string(), std::ios::binary);
    zip::ZipFile archive;
    archive.Read(file);

    std::vector<PresetData> presets;
    for (const auto& [name, data] : archive.mDataMap) {
        std::istringstream entry(data);
        PresetData preset;
        LoadPresetDataFromStream(preset, entry);
        // The identity comes from the decoded preset, not from the entry name, so this check has
        // to follow the loading.
        if (!IsPlainPresetPathName(preset.mId.mPack) || !IsPlainPresetPathName(preset.mId.mName)) {
            CLog::Instance()->Log(kCategory, CLog::kLevelError, HARVEN_LOG_LOCATION, "Import : the entry ", name,
                                  " names a preset outside the presets folder, left out: ", preset.ToString());
            continue;
        }
        presets.push_back(std::move(preset));
    }
    return presets;
}

} // namespace

bool IsPlainPresetPathName(const std::string& name)
{
    // The explicit length 3 keeps the NUL in the search set; built from the bare literal, the set
    // would end before it. "a/b" is refused, "..a" passes.
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool ExportImpl(const std::string& path, const std::vector<PresetData>& presets) { return Export(fs::path(path), presets); }
bool ExportImpl(const std::wstring& path, const std::vector<PresetData>& presets) { return Export(fs::path(path), presets); }
std::vector<PresetData> ImportImpl(const std::string& path) { return Import(fs::path(path)); }
std::vector<PresetData> ImportImpl(const std::wstring& path) { return Import(fs::path(path)); }

} // namespace Velmora::JuceVelmoraLib
