/*
 * Saves a file by letting the caller fill a temporary one, which a commit then renames onto the
 * link's target. ReplaceFile resolves the link, refuses what may not be replaced, runs the
 * caller's write, has an old file that does not read whole moved aside, and commits in the way the
 * options ask. Failures come back as a Replaced value, the exceptions from each step being caught
 * and put into words. A return before the commit needs no clean-up, since the destructor of
 * TemporaryFile removes a file that was not committed.
 */
#include "basictools/ReplaceFile.h"

#include "basictools/KeepAside.h"
#include "basictools/SaveProblem.h"
#include "basictools/TemporaryFile.h"
#include "platform/Platform.h"

#include <boost/filesystem/operations.hpp>

#include <cerrno>
#include <cstring>
#include <exception>

#include <sys/stat.h>

namespace Velmora {

namespace fs = boost::filesystem;

namespace {

/** Why nothing may take the place of what is at `destination` (reached from `path`, a link
    followed); empty when a file may. */
std::string WhyNotReplaceable(const std::string& path, const std::string& destination)
{
    struct stat status {};
    // ENOENT means the name is free. Another error, such as a folder that may not be searched,
    // refuses the save, because what is there cannot be judged.
    if (::lstat(destination.c_str(), &status) != 0)
        return errno == ENOENT ? std::string() : WhyNotSaved(destination, errno);
    if (S_ISLNK(status.st_mode))
        return "its links lead round in a loop";
    if (S_ISDIR(status.st_mode))
        return destination == path ? "it is a folder, which a save never replaces"
                                   : "it is a link to the folder " + destination + ", which a save never replaces";
    if (!S_ISREG(status.st_mode))
        return "it is not a regular file, which a save never replaces";
    // EPERM is only a fallback reason here: WhyNotSaved tests the immutable mark itself before it
    // looks at the errno.
    if (Platform::IsUnchangeable(destination))
        return WhyNotSaved(destination, EPERM);
    return {};
}

Replaced Refused(std::string why)
{
    // The outcome needs no assignment, as a fresh Replaced starts out as Refused.
    Replaced result;
    result.mWhy = std::move(why);
    return result;
}

} // namespace

Replaced ReplaceFile(const std::string& path, const std::function<bool(const std::string&)>& write,
                     const ReplaceOptions& options)
{
    try {
        const std::string destination = LinkTarget(path).string();
        // This early look spares the write when the name is plainly taken. It does not claim the
        // name: CommitAsNew decides again, as another writer may take it meanwhile.
        if (options.mWhen == ReplaceWhen::OnlyNew && SomethingAt(destination)) {
            Replaced result;
            result.mOutcome = Replaced::Outcome::NameTaken;
            return result;
        }
        if (std::string why = WhyNotReplaceable(path, destination); !why.empty())
            return Refused(why);
        TemporaryFile temporary(path);
        if (temporary.CreationError() != 0)
            return Refused(WhyNotSaved(destination, temporary.CreationError()));
        // Cleared so that a write answering false without setting errno yields 0, which makes
        // WhyNotSaved examine the file and folder instead of explaining an older, unrelated error.
        errno = 0;
        try {
            if (!write(temporary.Path().string()))
                return Refused(WhyNotSaved(destination, errno));
        } catch (const fs::filesystem_error& error) {
            return Refused(WhyNotSaved(destination, error.code().value()));
        }

        Replaced result;
        // Judged now, not when it was read: another writer may have mended it meanwhile.
        boost::system::error_code error;
        // A missing file is not regular, so a first save skips this block and mReadsWhole is not
        // asked.
        if (options.mReadsWhole && fs::is_regular_file(destination, error) && !options.mReadsWhole(destination)) {
            temporary.Flush(); // the new content is on the disk before the old one leaves the name
            const KeptAside kept = KeepAside(destination);
            if (!kept.mFree)
                return Refused("the file there could not be read and cannot be kept: " + kept.mWhy);
            result.mKeptAs = kept.mPath;
        }
        // The commits throw when they fail, so control gets past this switch only once the new
        // content has the name.
        switch (options.mWhen) {
        case ReplaceWhen::Always: temporary.Commit(); break;
        case ReplaceWhen::IfChanged:
            if (!temporary.CommitIfChanged()) {
                result.mOutcome = Replaced::Outcome::Unchanged;
                return result;
            }
            break;
        case ReplaceWhen::OnlyNew:
            if (!temporary.CommitAsNew()) {
                result.mOutcome = Replaced::Outcome::NameTaken;
                return result;
            }
            break;
        }
        result.mOutcome = Replaced::Outcome::Written;
        return result;
    } catch (const fs::filesystem_error& error) {
        // The link is followed again because `destination` went out of scope with the try block.
        // This handler must stay above the next one: filesystem_error derives from std::exception
        // and would otherwise lose its error code.
        return Refused(WhyNotSaved(LinkTarget(path).string(), error.code().value()));
    } catch (const std::exception& error) {
        return Refused(error.what());
    }
}

bool SomethingAt(const std::string& path)
{
    struct stat status {};
    // lstat examines a link itself; stat would fail on one whose target is missing and make the
    // name look free.
    return ::lstat(path.c_str(), &status) == 0;
}

} // namespace Velmora
