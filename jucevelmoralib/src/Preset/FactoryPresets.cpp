#include "jucevelmoralib/src/Preset/FactoryPresets.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include <unistd.h>
#include <zlib.h>

#include <boost/filesystem.hpp>
#include <boost/interprocess/sync/file_lock.hpp>
#include <boost/interprocess/sync/scoped_lock.hpp>

#include "basictools/PathTools.h"
#include "basictools/SharedNames.h"
#include "log/Log.h"

namespace fs = boost::filesystem;

namespace Velmora::JuceVelmoraLib {

namespace {

constexpr const char* kCategory = "preset";

bool IsFolder(const fs::path& path)
{
    boost::system::error_code error;
    return fs::is_directory(path, error) && !error;
}

/** The bytes of a regular file; empty for anything else. */
std::string ReadText(const fs::path& path)
{
    boost::system::error_code error;
    const boost::uintmax_t size = fs::file_size(path, error); // fails for all but regular files
    std::string text;
    if (error || size == 0)
        return text;
    std::ifstream file(path.string(), std::ios::binary);
    text.resize(static_cast<size_t>(size));
    file.read(&text[0], static_cast<std::streamsize>(size));
    text.resize(static_cast<size_t>(file.gcount()));
    return text;
}

/** Copies the tree below `from` into the new folder `to`; throws boost's filesystem_error. */
void CopyTree(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to);
    for (fs::recursive_directory_iterator it(from), end; it != end; ++it) {
        const fs::path target = to / fs::relative(it->path(), from);
        if (fs::is_directory(it->path()))
            fs::create_directories(target);
        else if (fs::is_regular_file(it->path()))
            fs::copy_file(it->path(), target);
    }
}

void WriteMarker(const fs::path& folder, const std::string& fingerprint)
{
    std::ofstream file((folder / kFactoryVersionFile).string(), std::ios::binary | std::ios::trunc);
    file << fingerprint << "\n";
    file.flush();
    if (!file)
        throw fs::filesystem_error("could not write the version marker", folder / kFactoryVersionFile,
                                   boost::system::errc::make_error_code(boost::system::errc::io_error));
}

/** Installs one factory folder; the lock is held by the caller. */
void InstallPack(const fs::path& bundled, const fs::path& installed, const std::string& fingerprint)
{
    // Built beside the presets root, so the index update never walks a half-copied pack.
    const fs::path staging = installed.parent_path().parent_path().parent_path() /
                             fs::unique_path(".factory-install-" + std::to_string(::getpid()) + "-%%%%%%");
    const fs::path previous = staging.string() + ".old";
    try {
        CopyTree(bundled, staging);
        WriteMarker(staging, fingerprint);
        fs::create_directories(installed.parent_path());
        if (fs::exists(installed))
            fs::rename(installed, previous);
        fs::rename(staging, installed);
    } catch (...) {
        boost::system::error_code ignored;
        if (!fs::exists(installed, ignored) && fs::exists(previous, ignored))
            fs::rename(previous, installed, ignored);
        fs::remove_all(staging, ignored);
        throw;
    }
    boost::system::error_code ignored;
    fs::remove_all(previous, ignored);
}

using FileStamps = std::vector<std::pair<std::string, PathTools::FileStamp>>;

/** The stamps of every regular file below `folder`, in walk order. */
FileStamps FolderStamps(const fs::path& folder)
{
    FileStamps stamps;
    boost::system::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        PathTools::FileStamp stamp = PathTools::StampOf(it->path().string());
        if (stamp.mSize >= 0)
            stamps.emplace_back(it->path().string(), stamp);
    }
    return stamps;
}

/** The bundled pack's fingerprint, read again only when a file below it changed: every instance
    of the plug-in checks the pack at start, and reading the whole pack each time is most of the
    cost of making one. */
std::string BundledFingerprint(const fs::path& bundled)
{
    struct Known
    {
        FileStamps mStamps;
        std::string mFingerprint;
    };
    static std::mutex mutex;
    static std::map<std::string, Known> known;

    FileStamps stamps = FolderStamps(bundled);
    const std::lock_guard<std::mutex> lock(mutex);
    Known& entry = known[bundled.string()];
    if (entry.mFingerprint.empty() || entry.mStamps != stamps) {
        entry.mFingerprint = FactoryFingerprint(bundled.string());
        entry.mStamps = std::move(stamps);
    }
    return entry.mFingerprint;
}

} // namespace

std::string FactoryFingerprint(const std::string& factoryFolder)
{
    std::vector<fs::path> files;
    boost::system::error_code error;
    for (fs::recursive_directory_iterator it(factoryFolder, error), end; !error && it != end; it.increment(error))
        if (fs::is_regular_file(it->path()) && it->path().filename() != kFactoryVersionFile)
            files.push_back(it->path().lexically_relative(factoryFolder));
    if (files.empty())
        return "";
    std::sort(files.begin(), files.end());
    // The standard CRC-32 (reflected 0x04C11DB7, all ones at start and end), over every file.
    uLong crc = crc32_z(0, Z_NULL, 0);
    for (const fs::path& file : files) {
        const std::string name = file.generic_string();
        // with its terminator: names never run into bytes
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(name.c_str()), name.size() + 1);
        const std::string bytes = ReadText(fs::path(factoryFolder) / file);
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    }
    char text[9];
    std::snprintf(text, sizeof(text), "%08x", static_cast<unsigned>(crc));
    return text;
}

bool InstallFactoryPresets(const std::string& bundledRoot, const std::string& presetsRoot)
{
    if (!IsFolder(bundledRoot))
        return true; // nothing ships
    if (!IsFolder(presetsRoot)) {
        CLog::Instance()->Log(kCategory, CLog::kLevelError, "[Factory] No presets folder to install into: ",
                              presetsRoot);
        return false;
    }
    bool ok = true;
    try {
        const fs::path lockPath = fs::path(presetsRoot) / ".factory-install.lock";
        { std::ofstream touch(lockPath.string(), std::ios::app); }
        boost::interprocess::file_lock lock(lockPath.string().c_str());
        boost::interprocess::scoped_lock<boost::interprocess::file_lock> guard(lock);
        boost::system::error_code error;
        for (fs::directory_iterator it(bundledRoot, error), end; !error && it != end; it.increment(error)) {
            const fs::path bundled = it->path() / SharedNames::kFactory;
            if (!IsFolder(bundled))
                continue;
            const fs::path installed = fs::path(presetsRoot) / it->path().filename() / SharedNames::kFactory;
            const std::string fingerprint = BundledFingerprint(bundled);
            std::string marker = ReadText(installed / kFactoryVersionFile);
            while (!marker.empty() && (marker.back() == '\n' || marker.back() == '\r'))
                marker.pop_back();
            if (fingerprint.empty() || marker == fingerprint)
                continue;
            try {
                CLog::Instance()->Log(kCategory, CLog::kLevelNotice, "[Factory] Installing the factory presets ",
                                      bundled.string(), " into ", installed.string());
                InstallPack(bundled, installed, fingerprint);
            } catch (const std::exception& failure) {
                CLog::Instance()->Log(kCategory, CLog::kLevelError, "[Factory] Could not install the factory presets into ",
                                      installed.string(), " : ", failure.what());
                ok = false;
            }
        }
    } catch (const std::exception& failure) {
        CLog::Instance()->Log(kCategory, CLog::kLevelError, "[Factory] Could not install the factory presets into ",
                              presetsRoot, " : ", failure.what());
        return false;
    }
    return ok;
}

} // namespace Velmora::JuceVelmoraLib
