#pragma once
// The one way a file the user keeps is saved. In order: what is at the name is looked at (a
// folder, a link to one, anything but a regular file and a file marked immutable are refused
// before anything is written); the new content goes into a private temporary file beside the file
// (the file a link leads to) that has the old file's owner, group, access control list, extended
// attributes and mode before its first byte (a new file: its folder's usual ones); the temporary
// reaches the disk; the old file is judged, and one that does not read whole is kept aside
// (KeepAside.h); the temporary takes the name, and the folder's entry reaches the disk. A refusal
// at any step leaves the old file as it was and says why in the user's words (SaveProblem.h).
//
// A save gives the file a name of its own: a second hard link to the old file keeps the old
// content.

#include <functional>
#include <string>

namespace Velmora {

/** When the new content takes the name. */
enum class ReplaceWhen {
    Always,    ///< over whatever file is there
    IfChanged, ///< unless the file there holds exactly the new content (then left untouched)
    OnlyNew,   ///< only where nothing is at the name yet, claimed in one step
};

struct ReplaceOptions
{
    ReplaceWhen mWhen = ReplaceWhen::Always;
    /** Asked at the save, just before the commit, of the regular file then at the name (a link's
        target): whether it reads whole. A file it says does not is kept aside before the new
        content takes its name. Null: the file there is replaced unjudged. */
    std::function<bool(const std::string& file)> mReadsWhole;
};

/** What a save did. */
struct Replaced
{
    enum class Outcome {
        Written,   ///< the new content is in place
        Unchanged, ///< IfChanged: the file held the new content already
        NameTaken, ///< OnlyNew: something is at the name; nothing changed
        Refused,   ///< not saved: mWhy says why; the old file is as it was
    };
    Outcome mOutcome = Outcome::Refused;
    std::string mWhy;    ///< why it was refused, in the user's words
    std::string mKeptAs; ///< where the file that did not read whole now lies; empty when none moved

    /** The name holds the new content. */
    bool Saved() const { return mOutcome == Outcome::Written || mOutcome == Outcome::Unchanged; }
};

/** Writes a file a user keeps at `path` (a link's target, the link kept). `write` puts the new
    content into the file whose path it is given (there already: open it without creating it
    anew) and answers whether it could, errno telling why not; a boost::filesystem error or any
    other exception it throws is a refusal too, with its reason. */
Replaced ReplaceFile(const std::string& path, const std::function<bool(const std::string& temporary)>& write,
                     const ReplaceOptions& options = {});

/** Whether anything (a file, a folder, a link, even one that leads nowhere) is at `path`; a name
    whose folder cannot be looked into counts as taken. */
bool SomethingAt(const std::string& path);

} // namespace Velmora
