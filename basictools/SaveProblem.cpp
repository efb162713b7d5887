/*
 * Turns a failed save into a sentence by testing causes in a fixed order, the first match winning.
 * The state of the file and its folder comes before the errno, so a read-only file on a full disk
 * is reported as read-only. The disk's free space and the folder's access decide only when the
 * errno is 0.
 */
#include "basictools/SaveProblem.h"

#include <boost/filesystem/operations.hpp>

#include "platform/Platform.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Velmora {

namespace fs = boost::filesystem;

namespace {

/** Whether the folder keeps its files for their owners (the sticky bit, as /tmp has) and this
    process is neither the file's owner nor the folder's nor privileged. */
bool OnlyOwnersReplace(const std::string& folder, const std::string& file)
{
    struct stat place {};
    struct stat kept {};
    const uid_t self = ::geteuid();
    // In a sticky folder owned by root, a file of user 1001 gives true for a process of user 1000
    // and false for one of user 1001. If either stat fails the answer is false, and the caller
    // falls back to the general folder message.
    return ::stat(folder.c_str(), &place) == 0 && (place.st_mode & S_ISVTX) != 0 &&
           ::stat(file.c_str(), &kept) == 0 && self != 0 && kept.st_uid != self && place.st_uid != self;
}

} // namespace

std::string WhyNotSaved(const std::string& destination, int error)
{
    boost::system::error_code status;
    const fs::path file = fs::weakly_canonical(fs::absolute(destination), status);
    // Has to read `status` before the next call overwrites it. When the path could not be
    // resolved, the folder is taken from the destination as given.
    const fs::path folder = (status ? fs::path(destination) : file).parent_path();
    const fs::file_status mode = fs::status(file, status);
    const bool exists = !status && fs::exists(mode);
    // A mark of the file system outranks every permission: not even root may replace such a file.
    if (exists && Platform::IsUnchangeable(file.string()))
        return "the file cannot be changed: it is marked immutable";
    if (exists && (mode.permissions() & fs::owner_write) == 0)
        return "the file is read-only";
    if (!fs::is_directory(folder.empty() ? fs::path(".") : folder, status))
        return "its folder " + folder.string() + " does not exist";
    const std::string folderPath = folder.empty() ? "." : folder.string();
    if (Platform::IsUnchangeable(folderPath))
        return "the folder " + folder.string() + " cannot be changed: it is marked immutable";
    struct statvfs disk {};
    // f_bavail counts the blocks open to unprivileged processes, so a disk with only its reserved
    // blocks left counts as full.
    const bool full = ::statvfs(folder.c_str(), &disk) == 0 && disk.f_bavail == 0;
    switch (error) {
    case ENOSPC:
    case EDQUOT: return "no space is left on the disk";
    case EROFS: return "the disk is read-only";
    case EACCES:
    case EPERM: return exists && OnlyOwnersReplace(folderPath, file.string())
                           ? "the file is another user's, and its folder " + folder.string() +
                                 " lets only a file's owner replace it"
                           : "the folder " + folder.string() + " cannot be written";
    // The one case that leaves the switch: the checks below run only when the failing step gave no
    // errno.
    case 0: break;
    default: return std::strerror(error);
    }
    if (full)
        return "no space is left on the disk";
    if (::access(folder.c_str(), W_OK) != 0)
        return "the folder " + folder.string() + " cannot be written";
    return "it could not be written";
}

} // namespace Velmora
