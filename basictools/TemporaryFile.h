#pragma once
// Writing a file the user keeps without risking it: the new content goes into a temporary file
// beside the destination, which replaces the destination only once it is complete and on the disk.
// A crash, a power cut or a full disk mid-write leaves the old file as it was. Writers of a user's
// file go through ReplaceFile (ReplaceFile.h), which owns the whole save. The temporary file is
// hidden (".<name>.XXXXXX.saving"), so folder readers that skip dot files never take it for content;
// a name too long for that is cut there and a checksum of it follows, so the temporary file's name
// stays within the file systems' 255 bytes.

#include <boost/filesystem/path.hpp>

namespace Velmora {

class TemporaryFile
{
public:
    /** A temporary file beside `destination` (same folder, so the rename cannot cross devices).
        Where `destination` is a symbolic link, the destination is the file it leads to, and the
        temporary file lies beside that: the link stays and the new content is what it shows.
        Temporary files that writers of the same destination killed mid-write left beside it (ten
        minutes old) go, only inside the product's folders in the user's data folder. The
        temporary file is made at once, private (0600, where nothing was), then given the
        destination's owner and group where this process may, its extended attributes and access
        control list and its mode without the set-id bits; a new destination's are those a plain
        creation in its folder gives. CreationError says whether that worked. */
    explicit TemporaryFile(const boost::filesystem::path& destination);
    /** Removes the temporary file unless it was committed (or never made). */
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    /** Where to write the new content (the file is there: open it without creating it anew). */
    const boost::filesystem::path& Path() const { return mTemporary; }

    /** 0 when the temporary file was made and took its attributes; else the system error code. */
    int CreationError() const { return mCreationError; }

    /** Flushes the temporary file to the disk; throws boost::filesystem's error when it fails. */
    void Flush() const;

    /** Flushes the temporary file to the disk, renames it over the destination, then flushes the
        folder. Throws boost::filesystem's error when
        the flush or the rename fails, or when the destination is a file the user made read-only
        (no owner write bit): the destination is then unchanged. The writer must have closed the
        temporary file. */
    void Commit();

    /** Commit, unless the destination is already a regular file holding exactly the new content:
        then the temporary file goes and the destination stays untouched (no flush, no rename, its
        time kept). For files written back whether or not anything changed. True when it
        committed; throws as Commit does. */
    bool CommitIfChanged();

    /** Commit, unless something exists at the destination already: the check and the rename are
        one step, so of two writers claiming one name only one gets it. False (the destination
        untouched, the temporary file removed at destruction) when the name is taken; throws as
        Commit does on any other failure. */
    bool CommitAsNew();

    /** The file the content replaces (a link's target). */
    const boost::filesystem::path& Destination() const { return mDestination; }

private:
    void RefuseReadOnlyDestination() const;
    void FlushFolder() const;

    boost::filesystem::path mDestination; // before mTemporary: it is made from it
    boost::filesystem::path mTemporary;
    int mCreationError = 0;
    bool mCreated = false; ///< the file at mTemporary is this one's
    bool mCommitted = false;
};

/** Where content written to `path` belongs: the file a symbolic link at `path` leads to (links to
    links followed), so that a user's link stays a link; `path` itself otherwise. A loop of links
    ends the walk at the last link read. */
boost::filesystem::path LinkTarget(const boost::filesystem::path& path);

} // namespace Velmora
