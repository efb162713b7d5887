#include "basictools/TemporaryFile.h"

#include "platform/Platform.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <ctime>
#include <fstream>
#include <iterator>

namespace Velmora {

namespace fs = boost::filesystem;

namespace {

constexpr const char* kSuffix = ".saving";
constexpr std::size_t kSuffixLength = 7;
constexpr std::size_t kUniqueLength = 6; // the hexadecimal digits between the name and the suffix

/** A temporary file older than this was left by a writer that died: a live one writes on. */
constexpr std::time_t kStaleSeconds = 10 * 60;

/** Whether `name` is one a TemporaryFile gives: "." name "." six hexadecimal digits ".saving". */
bool IsTemporaryName(const std::string& name)
{
    const std::size_t length = name.size();
    if (length < 2 + 1 + kUniqueLength + kSuffixLength || name[0] != '.' ||
        name.compare(length - kSuffixLength, kSuffixLength, kSuffix) != 0)
        return false;
    const std::size_t unique = length - kSuffixLength - kUniqueLength;
    if (name[unique - 1] != '.')
        return false;
    for (std::size_t i = unique; i < unique + kUniqueLength; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

/** Removes the temporary files of writers that were killed before their rename. */
void RemoveStaleTemporaries(const fs::path& folder)
{
    const std::time_t now = std::time(nullptr);
    boost::system::error_code error;
    for (fs::directory_iterator entry(folder.empty() ? fs::path(".") : folder, error), end; !error && entry != end;
         entry.increment(error)) {
        boost::system::error_code status;
        if (!IsTemporaryName(entry->path().filename().string()) ||
            !fs::is_regular_file(entry->symlink_status(status)) || status)
            continue;
        const std::time_t written = fs::last_write_time(entry->path(), status);
        if (!status && now - written > kStaleSeconds)
            fs::remove(entry->path(), status);
    }
}

/** Whether the files at `a` and `b` hold the same bytes; false when either cannot be read. */
bool SameContent(const fs::path& a, const fs::path& b)
{
    std::ifstream first(a.string(), std::ios::binary);
    std::ifstream second(b.string(), std::ios::binary);
    if (!first || !second)
        return false;
    const std::istreambuf_iterator<char> end;
    return std::equal(std::istreambuf_iterator<char>(first), end, std::istreambuf_iterator<char>(second), end) &&
           !first.bad() && !second.bad();
}

/** Where content written to `path` belongs: the file a symbolic link at `path` leads to (links
    to links followed), so that a user's link stays a link; `path` itself otherwise. A loop of
    links ends the walk at the last link read. */
fs::path FollowLinks(const fs::path& path)
{
    fs::path target = path;
    for (int depth = 0; depth < 40; ++depth) {
        boost::system::error_code error;
        if (!fs::is_symlink(fs::symlink_status(target, error)) || error)
            break;
        const fs::path next = fs::read_symlink(target, error);
        if (error || next.empty())
            break;
        const fs::path joined = next.is_absolute() ? next : target.parent_path() / next;
        // The folder resolved on the disk (".." after a linked folder leads where the link does);
        // the last name is looked at again by the next turn.
        const fs::path folder = fs::weakly_canonical(joined.parent_path(), error);
        target = error ? joined.lexically_normal() : folder / joined.filename();
    }
    return target;
}

} // namespace

TemporaryFile::TemporaryFile(const fs::path& destination)
    : mDestination(FollowLinks(destination)),
      mTemporary(mDestination.parent_path() /
                 fs::unique_path("." + mDestination.filename().string() + ".%%%%%%" + kSuffix))
{
    RemoveStaleTemporaries(mDestination.parent_path());
}

TemporaryFile::~TemporaryFile()
{
    boost::system::error_code error;
    if (!mCommitted)
        fs::remove(mTemporary, error);
}

void TemporaryFile::FlushContent() const
{
    // The content must be on the disk before it takes the real name: a rename that reaches the
    // disk first would leave an empty file under that name after a power cut.
    if (const int error = Platform::FlushToDisk(mTemporary.string()))
        throw fs::filesystem_error("cannot flush the new content to disk", mTemporary, mDestination,
                                   boost::system::error_code(error, boost::system::system_category()));
}

void TemporaryFile::FlushFolder() const
{
    // The folder's entry, so the rename itself survives a power cut. The file is in place
    // already whatever this answers (some file systems cannot flush a folder at all).
    const fs::path folder = mDestination.parent_path();
    Platform::FlushToDisk(folder.empty() ? "." : folder.string());
}

void TemporaryFile::Commit()
{
    FlushContent();
    fs::rename(mTemporary, mDestination);
    mCommitted = true;
    FlushFolder();
}

bool TemporaryFile::CommitAsNew()
{
    FlushContent();
    const int error = Platform::RenameNoReplace(mTemporary.string(), mDestination.string());
    if (error == EEXIST)
        return false;
    if (error != 0)
        throw fs::filesystem_error("cannot rename the new content into place", mTemporary, mDestination,
                                   boost::system::error_code(error, boost::system::system_category()));
    mCommitted = true;
    FlushFolder();
    return true;
}

bool TemporaryFile::CommitIfChanged()
{
    boost::system::error_code error;
    const fs::file_status destination = fs::symlink_status(mDestination, error);
    if (!error && fs::is_regular_file(destination) &&
        fs::file_size(mDestination, error) == fs::file_size(mTemporary, error) && !error &&
        SameContent(mTemporary, mDestination)) {
        fs::remove(mTemporary, error);
        mCommitted = true; // nothing is left to remove
        return false;
    }
    Commit();
    return true;
}

} // namespace Velmora
