#pragma once
// Keeping a file the plug-in could not read before its name takes new content: the file moves to
// a free name beside it, "<name>.unreadable", else "<name>.unreadable.2", ".3" and so on. Each
// name is claimed in one step that fails where anything (a file, a folder, a link) is there
// already, so an aside copy never replaces another one, even of another process. A name too long
// for the suffix gives up the end of its stem to it, and a checksum of the whole name follows.

#include <string>

namespace Velmora {

/** What KeepAside did. */
struct KeptAside
{
    /** The name is free of the old content: it was moved aside, or nothing was there. */
    bool mFree = false;
    /** Where the old content is now; empty when nothing was there or it could not be moved. */
    std::string mPath;
    /** Why the old content could not be moved (the name is then not free). */
    std::string mWhy;
};

/** Moves the file at `path` aside under the first free numbered name. Where `path` is a symbolic
    link, the link stays and the file it leads to moves, within its own folder: new content then
    goes through the link again. A file the user made read-only (no owner write bit) stays where
    it is, and so does a folder (or a link to one) and anything else that is not a regular file:
    its name is not free. */
KeptAside KeepAside(const std::string& path);

} // namespace Velmora
