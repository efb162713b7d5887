#include "basictools/KeepAside.h"

#include "platform/Platform.h"

#include <boost/filesystem/operations.hpp>

#include <cerrno>
#include <cstring>

namespace Velmora {

namespace fs = boost::filesystem;

namespace {

constexpr const char* kSuffix = ".unreadable";
/** Past this many copies beside one file something else is wrong: the claim stops. */
constexpr int kMostCopies = 1000;

} // namespace

KeptAside KeepAside(const std::string& path)
{
    KeptAside result;
    boost::system::error_code error;
    const fs::file_status link = fs::symlink_status(path, error);
    if (link.type() == fs::file_not_found) {
        result.mFree = true;
        return result;
    }
    // A link's target, resolved through every link on the way, is what moves; its folder is
    // where the copy goes. A link that leads nowhere holds nothing to keep.
    if (fs::is_symlink(link) && fs::status(path, error).type() == fs::file_not_found) {
        result.mFree = true;
        return result;
    }
    const fs::path file = fs::is_symlink(link) ? fs::canonical(path, error) : fs::path(path);
    if (error) {
        result.mWhy = "the file its link leads to cannot be found: " + error.message();
        return result;
    }
    const fs::file_status status = fs::status(file, error);
    if (!error && fs::exists(status) && (status.permissions() & fs::owner_write) == 0) {
        result.mWhy = "the file is read-only";
        return result;
    }
    for (int number = 1; number <= kMostCopies; ++number) {
        const std::string aside = file.string() + kSuffix + (number == 1 ? "" : "." + std::to_string(number));
        const int failed = Platform::RenameNoReplace(file.string(), aside);
        if (failed == EEXIST)
            continue;
        if (failed != 0) {
            result.mWhy = std::string("it cannot be moved to ") + aside + ": " + std::strerror(failed);
            return result;
        }
        result.mFree = true;
        result.mPath = aside;
        Platform::FlushToDisk(file.parent_path().empty() ? "." : file.parent_path().string());
        return result;
    }
    result.mWhy = "every name from " + file.string() + kSuffix + " to ." + std::to_string(kMostCopies) + " is taken";
    return result;
}

} // namespace Velmora
