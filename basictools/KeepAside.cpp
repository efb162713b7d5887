#include "basictools/KeepAside.h"

#include "basictools/PathTools.h"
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
    // Only a file moves: a folder (or what a link leads to) is the user's own place, never ours.
    if (fs::is_directory(status)) {
        result.mWhy = fs::is_symlink(link) ? "it is a link to the folder " + file.string() + ", which is never moved"
                                           : "it is a folder, which is never moved";
        return result;
    }
    if (!error && fs::exists(status) && !fs::is_regular_file(status)) {
        result.mWhy = "it is not a regular file, which is never moved";
        return result;
    }
    if (!error && fs::exists(status) && (status.permissions() & fs::owner_write) == 0) {
        result.mWhy = "the file is read-only";
        return result;
    }
    const std::string folder = file.parent_path().empty() ? "." : file.parent_path().string();
    const std::string name = file.filename().string();
    const std::size_t longest = Platform::LongestNameIn(folder);
    for (int number = 1; number <= kMostCopies; ++number) {
        // The copy's name fits in the folder: a long name gives up the end of its stem to the
        // suffix, and a checksum of the whole name keeps it apart from its neighbours'.
        const std::string suffix = kSuffix + (number == 1 ? std::string() : "." + std::to_string(number));
        const std::size_t room = longest > suffix.size() ? longest - suffix.size() : 0;
        const std::string aside = (file.parent_path() / (PathTools::FitName(name, room) + suffix)).string();
        const int failed = Platform::RenameNoReplace(file.string(), aside);
        if (failed == EEXIST)
            continue;
        if (failed != 0) {
            result.mWhy = std::string("it cannot be moved to ") + aside + ": " + std::strerror(failed);
            return result;
        }
        result.mFree = true;
        result.mPath = aside;
        Platform::FlushToDisk(folder);
        return result;
    }
    result.mWhy = "every name from " + file.string() + kSuffix + " to ." + std::to_string(kMostCopies) + " is taken";
    return result;
}

} // namespace Velmora
