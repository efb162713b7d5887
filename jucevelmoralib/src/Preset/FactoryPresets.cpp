#include "jucevelmoralib/src/Preset/FactoryPresets.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include <zlib.h>

#include <boost/filesystem.hpp>
#include <boost/interprocess/sync/file_lock.hpp>
#include <boost/interprocess/sync/scoped_lock.hpp>

#include "basictools/PathTools.h"
#include "basictools/SharedNames.h"
#include "jucevelmoralib/src/Preset/PresetData.h"
#include "log/Log.h"
#include "platform/Platform.h"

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

/** Where a staging folder of this process's installs begins; a stale one of a process that is
    gone is told by the number after it. */
constexpr char kStagingPrefix[] = ".factory-install-";

[[noreturn]] void ThrowFileError(const char* what, const fs::path& path, int error)
{
    throw fs::filesystem_error(what, path, boost::system::error_code(error, boost::system::system_category()));
}

/** Copies the bytes of the regular file `from` into the new file `to` by reading and writing, which
    works whatever file systems the two lie on (the kernel's in-place copies refuse to cross
    them), and waits until the copy is on the disk; throws boost's filesystem_error. */
void CopyFileBytes(const fs::path& from, const fs::path& to)
{
    std::ifstream in(from.string(), std::ios::binary);
    if (!in)
        ThrowFileError("cannot open for reading", from, errno != 0 ? errno : EIO);
    std::ofstream out(to.string(), std::ios::binary | std::ios::trunc);
    if (!out)
        ThrowFileError("cannot create", to, errno != 0 ? errno : EIO);
    std::vector<char> buffer(1 << 16);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (in.gcount() > 0)
            out.write(buffer.data(), in.gcount());
    }
    if (in.bad())
        ThrowFileError("cannot read", from, EIO);
    out.close();
    if (!out)
        ThrowFileError("cannot write", to, ENOSPC);
    if (const int error = Platform::FlushToDisk(to.string()))
        ThrowFileError("cannot flush to disk", to, error);
}

/** Copies the tree below `from` into the new folder `to`, every file on the disk; answers the
    folders it made. Throws boost's filesystem_error. */
std::vector<fs::path> CopyTree(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to);
    std::vector<fs::path> folders{to};
    for (fs::recursive_directory_iterator it(from), end; it != end; ++it) {
        const fs::path target = to / fs::relative(it->path(), from);
        if (fs::is_directory(it->path())) {
            fs::create_directories(target);
            folders.push_back(target);
        } else if (fs::is_regular_file(it->path())) {
            CopyFileBytes(it->path(), target);
        }
    }
    return folders;
}

/** Flushes the entries of each folder (some file systems cannot flush a folder: not an error). */
void FlushFolders(const std::vector<fs::path>& folders)
{
    for (const fs::path& folder : folders)
        Platform::FlushToDisk(folder.string());
}

void WriteMarker(const fs::path& folder, const std::string& fingerprint)
{
    const fs::path marker = folder / kFactoryVersionFile;
    std::ofstream file(marker.string(), std::ios::binary | std::ios::trunc);
    file << fingerprint << "\n";
    file.close();
    if (!file)
        throw fs::filesystem_error("could not write the version marker", marker,
                                   boost::system::errc::make_error_code(boost::system::errc::io_error));
    // The marker says the files are whole: it must never reach the disk without them.
    if (const int error = Platform::FlushToDisk(marker.string()))
        ThrowFileError("cannot flush to disk", marker, error);
}

/** Whether the file at `path` of an installed factory folder came with a pack: the version marker,
    a file the new pack holds at the same place, or a factory preset (one that a newer pack dropped).
    Anything else was put there by the user. */
bool CameWithAPack(const fs::path& path, const fs::path& relative, const fs::path& bundled)
{
    if (relative == kFactoryVersionFile)
        return true;
    boost::system::error_code error;
    if (fs::is_regular_file(bundled / relative, error))
        return true;
    PresetDataId id;
    return PresetData::ReadPresetDataId(path.string(), id) && id.mFactory;
}

/** Moves the file `from` to `to`, or to the first free name "<to>_1", "<to>_2", ... when `to` is
    taken: read and written into a temporary file beside the destination, which then claims the
    name in one step (nothing is ever overwritten), and only then removed. The name taken; throws
    boost's filesystem_error. */
fs::path MoveFileAside(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to.parent_path());
    const fs::path temporary = to.parent_path() / fs::unique_path("." + to.filename().string() + ".%%%%%%.saving");
    try {
        CopyFileBytes(from, temporary);
        fs::path target = to;
        for (std::uint32_t counter = 1;; ++counter) {
            const int error = Platform::RenameNoReplace(temporary.string(), target.string());
            if (error == 0)
                break;
            if (error != EEXIST)
                ThrowFileError("cannot rename", target, error);
            target = to.string() + "_" + std::to_string(counter);
        }
        FlushFolders({target.parent_path()});
        fs::remove(from);
        return target;
    } catch (...) {
        boost::system::error_code ignored;
        fs::remove(temporary, ignored);
        throw;
    }
}

/** Moves the files the user put inside the installed factory folder into the instrument's user
    folder, at the same place below it, before a new pack replaces the folder as a whole. */
void MoveUserFilesAside(const fs::path& installed, const fs::path& bundled)
{
    boost::system::error_code error;
    if (!fs::is_directory(installed, error))
        return;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(installed, error), end; !error && it != end; it.increment(error)) {
        boost::system::error_code status;
        if (fs::is_regular_file(it->symlink_status(status)) && !status)
            files.push_back(it->path());
    }
    if (error)
        throw fs::filesystem_error("cannot list the factory folder", installed, error);
    const fs::path userFolder = installed.parent_path() / SharedNames::kUser;
    for (const fs::path& file : files) {
        const fs::path relative = file.lexically_relative(installed);
        if (CameWithAPack(file, relative, bundled))
            continue;
        const fs::path moved = MoveFileAside(file, userFolder / relative);
        CLog::Instance()->Log(kCategory, CLog::kLevelWarning, "[Factory] The file ", file.string(),
                              " is not the factory pack's: moved it to ", moved.string(),
                              " before installing the new pack");
    }
}

/** The folder holding the presets root, where packs are staged: beside the root, so the index
    update never walks a half-copied pack. */
fs::path StagingParent(const std::string& presetsRoot)
{
    return (fs::path(presetsRoot) / "-").parent_path().parent_path(); // a trailing separator too
}

/** Removes the staging folders (".factory-install-<pid>-XXXXXX" and its ".old") that installs
    killed midway left beside the presets root: those whose process is gone. */
void RemoveStaleStaging(const fs::path& stagingParent)
{
    const std::string prefix = kStagingPrefix;
    boost::system::error_code error;
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(stagingParent, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::size_t digits = name.find_first_not_of("0123456789", prefix.size());
        if (digits == prefix.size() || digits == std::string::npos || name[digits] != '-' || digits - prefix.size() > 9)
            continue;
        if (!Platform::ProcessExists(std::stoi(name.substr(prefix.size(), digits - prefix.size()))))
            stale.push_back(it->path());
    }
    for (const fs::path& folder : stale) {
        boost::system::error_code removed;
        fs::remove_all(folder, removed);
        if (removed)
            CLog::Instance()->Log(kCategory, CLog::kLevelError, "[Factory] Could not remove the staging folder ",
                                  folder.string(), " of an install that did not finish: ", removed.message());
        else
            CLog::Instance()->Log(kCategory, CLog::kLevelWarning, "[Factory] Removed the staging folder ",
                                  folder.string(), " of an install that did not finish");
    }
}

/** Installs one factory folder; the lock is held by the caller. */
void InstallPack(const fs::path& bundled, const fs::path& installed, const fs::path& stagingParent,
                 const std::string& fingerprint)
{
    const fs::path staging =
        stagingParent / fs::unique_path(kStagingPrefix + std::to_string(Platform::CurrentProcessId()) + "-%%%%%%");
    const fs::path previous = staging.string() + ".old";
    try {
        // The files and the marker are on the disk, and the folders' entries, before the
        // folder takes the factory name: a power cut never leaves a marker over missing files.
        const std::vector<fs::path> folders = CopyTree(bundled, staging);
        WriteMarker(staging, fingerprint);
        FlushFolders(folders);
        // A file the user keeps is safe in the user folder before the old pack may go.
        MoveUserFilesAside(installed, bundled);
        fs::create_directories(installed.parent_path());
        if (fs::exists(installed))
            fs::rename(installed, previous);
        fs::rename(staging, installed);
        FlushFolders({installed.parent_path(), stagingParent});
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
        // The file lock excludes other processes only (its fcntl lock belongs to the process):
        // instances starting on threads of one host take the process's own lock first.
        static std::mutex processInstalls;
        const std::lock_guard<std::mutex> processGuard(processInstalls);
        { std::ofstream touch(lockPath.string(), std::ios::app); }
        boost::interprocess::file_lock lock(lockPath.string().c_str());
        boost::interprocess::scoped_lock<boost::interprocess::file_lock> guard(lock);
        const fs::path stagingParent = StagingParent(presetsRoot);
        RemoveStaleStaging(stagingParent);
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
                InstallPack(bundled, installed, stagingParent, fingerprint);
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
