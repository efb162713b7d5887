#include "basictools/TemporaryFile.h"

#include "basictools/PathTools.h"
#include "basictools/Resources.h"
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

/** The longest name the file systems take, in bytes. */
constexpr std::size_t kNameMax = 255;
/** The longest file name a temporary file's name holds whole: "." name "." digits suffix. */
constexpr std::size_t kWholeNameMax = kNameMax - 2 - kUniqueLength - kSuffixLength;

/** A temporary file older than this was left by a writer that died: a live one writes on. */
constexpr std::time_t kStaleSeconds = 10 * 60;

/** What stands for the file named `target` in the names of its temporary files: the name
    itself, or for a name too long to fit whole its start and its checksum, which tells apart
    long names that start the same. */
std::string NameInTemporary(const std::string& target)
{
    return PathTools::FitName(target, kWholeNameMax);
}

/** Whether `name` is one a TemporaryFile gives the file that `part` (its NameInTemporary) stands
    for: "." part "." six hexadecimal digits ".saving". */
bool IsTemporaryNameOf(const std::string& name, const std::string& part)
{
    const std::size_t unique = 1 + part.size() + 1;
    if (name.size() != unique + kUniqueLength + kSuffixLength || name[0] != '.' ||
        name.compare(1, part.size(), part) != 0 || name[unique - 1] != '.' ||
        name.compare(unique + kUniqueLength, kSuffixLength, kSuffix) != 0)
        return false;
    for (std::size_t i = unique; i < unique + kUniqueLength; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

/** A fresh temporary file name for the file named `target`. The random digits are drawn apart
    from the name, whose own "%" signs stay as they are. */
std::string TemporaryNameOf(const std::string& target)
{
    return "." + NameInTemporary(target) + "." + fs::unique_path("%%%%%%").string() + kSuffix;
}

/** Whether `folder` lies inside the product's folders in the user's data folder ("Velmora"
    there), the only place where what a killed writer left is removed: a link may lead a save
    into a shared or synced folder whose files are none of ours. */
bool InUserDataFolder(const fs::path& folder)
{
    const std::string data = Resources::Instance()->GetProgramDataFolder();
    if (data.empty())
        return false;
    boost::system::error_code error;
    const fs::path root = fs::weakly_canonical(fs::path(data) / "Velmora", error);
    if (error)
        return false;
    const fs::path inside = fs::weakly_canonical(fs::absolute(folder.empty() ? fs::path(".") : folder), error);
    if (error)
        return false;
    return std::mismatch(root.begin(), root.end(), inside.begin(), inside.end()).first == root.end();
}

/** Removes the temporary files that writers of `destination` killed before their rename left
    beside it; those of other files are left to their own writers. */
void RemoveStaleTemporaries(const fs::path& destination)
{
    const fs::path folder = destination.parent_path();
    if (!InUserDataFolder(folder))
        return;
    const std::string part = NameInTemporary(destination.filename().string());
    const std::time_t now = std::time(nullptr);
    boost::system::error_code error;
    for (fs::directory_iterator entry(folder.empty() ? fs::path(".") : folder, error), end; !error && entry != end;
         entry.increment(error)) {
        boost::system::error_code status;
        if (!IsTemporaryNameOf(entry->path().filename().string(), part) ||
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

} // namespace

fs::path LinkTarget(const fs::path& path)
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

TemporaryFile::TemporaryFile(const fs::path& destination)
    : mDestination(LinkTarget(destination)),
      mTemporary(mDestination.parent_path() / TemporaryNameOf(mDestination.filename().string()))
{
    RemoveStaleTemporaries(mDestination);
    // Private from its first moment, then what the file it replaces has (or a new file's usual
    // access), all before a byte of the new content is in it: no one the old file kept out ever
    // reads the new content, and no one it let in loses that.
    mCreationError = Platform::CreatePrivateFile(mTemporary.string());
    for (int attempt = 0; mCreationError == EEXIST && attempt < 8; ++attempt) {
        // Another writer's temporary took those digits: others are drawn.
        mTemporary = mDestination.parent_path() / TemporaryNameOf(mDestination.filename().string());
        mCreationError = Platform::CreatePrivateFile(mTemporary.string());
    }
    mCreated = mCreationError == 0;
    if (mCreated)
        mCreationError = Platform::TakeFileAttributes(mTemporary.string(), mDestination.string());
}

TemporaryFile::~TemporaryFile()
{
    boost::system::error_code error;
    if (mCreated && !mCommitted) // a name it could not create may be another writer's file
        fs::remove(mTemporary, error);
}

void TemporaryFile::Flush() const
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

void TemporaryFile::RefuseReadOnlyDestination() const
{
    // The mode decides, not access(): a privileged process may write any file, and a rename
    // needs only the folder's permission, so neither would keep the user's choice.
    boost::system::error_code error;
    const fs::file_status status = fs::status(mDestination, error);
    if (!error && fs::exists(status) && (status.permissions() & fs::owner_write) == 0)
        throw fs::filesystem_error("the file is read-only: it is not replaced", mDestination,
                                   boost::system::errc::make_error_code(boost::system::errc::permission_denied));
}

void TemporaryFile::Commit()
{
    RefuseReadOnlyDestination();
    Flush();
    fs::rename(mTemporary, mDestination);
    mCommitted = true;
    FlushFolder();
}

bool TemporaryFile::CommitAsNew()
{
    Flush();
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
