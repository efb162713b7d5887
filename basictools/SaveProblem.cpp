#include "basictools/SaveProblem.h"

#include <boost/filesystem/operations.hpp>

#include <cerrno>
#include <cstring>

#include <sys/statvfs.h>
#include <unistd.h>

namespace Velmora {

namespace fs = boost::filesystem;

std::string WhyNotSaved(const std::string& destination, int error)
{
    boost::system::error_code status;
    const fs::path file = fs::weakly_canonical(fs::absolute(destination), status);
    const fs::path folder = (status ? fs::path(destination) : file).parent_path();
    const fs::file_status mode = fs::status(file, status);
    if (!status && fs::exists(mode) && (mode.permissions() & fs::owner_write) == 0)
        return "the file is read-only";
    if (!fs::is_directory(folder.empty() ? fs::path(".") : folder, status))
        return "its folder " + folder.string() + " does not exist";
    struct statvfs disk {};
    const bool full = ::statvfs(folder.c_str(), &disk) == 0 && disk.f_bavail == 0;
    switch (error) {
    case ENOSPC:
    case EDQUOT: return "no space is left on the disk";
    case EROFS: return "the disk is read-only";
    case EACCES:
    case EPERM: return "the folder " + folder.string() + " cannot be written";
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
