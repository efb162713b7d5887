#pragma once
// Writing a file the user keeps without risking it: the new content goes into a temporary file
// beside the destination, which replaces the destination only once it is complete and on the disk.
// A crash, a power cut or a full disk mid-write leaves the old file as it was. The temporary file is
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
        minutes old) go, only inside the product's folders in the user's data folder. */
    explicit TemporaryFile(const boost::filesystem::path& destination);
    /** Removes the temporary file unless it was committed. */
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    /** Where to write the new content. */
    const boost::filesystem::path& Path() const { return mTemporary; }

    /** Flushes the temporary file to the disk, renames it over the destination, then flushes the
        folder. The file keeps its mode, and its owner and group where this process may set
        them; a new one has the mode its creation gave it. Throws boost::filesystem's error when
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
    void FlushContent() const;
    void FlushFolder() const;

    boost::filesystem::path mDestination; // before mTemporary: it is made from it
    boost::filesystem::path mTemporary;
    bool mCommitted = false;
};

} // namespace Velmora
