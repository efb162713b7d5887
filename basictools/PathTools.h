#pragma once
// Path helpers on narrow UTF-8 strings. The folder separator is '/'; a few helpers also accept
// '\' in paths that arrive from elsewhere (noted per function).

#include <string>

#include "platform/Platform.h"

namespace PathTools {

/** The path without every trailing '/' and '\'; "" for an empty path or one made only of
    separators. */
std::string TrimTrailingSeparators(const std::string& path);

/** The folder that holds `path`: trailing separators are removed, every '\' becomes '/', and the
    text before the last '/' is returned; "" when no '/' is left (a bare file name). */
std::string ParentFolder(const std::string& path);

/** The text after the last '/' ('\' is not a separator here); the whole path when it has none. */
std::string FileName(const std::string& path);

/** The path without its extension: the text before the last '.' when no '/' follows that dot;
    otherwise (or without any '.') the path unchanged. */
std::string RemoveExtension(const std::string& path);

/** The extension with its dot: the text from the last '.' on when no '/' follows that dot;
    otherwise the whole path. Throws std::out_of_range ("invalid string position") when the path
    holds no '.'. */
std::string Extension(const std::string& path);

/** The name without a leading "lib" (shared-library file names); unchanged otherwise. */
std::string RemoveLibPrefix(const std::string& name);

/** What tells a file's versions apart without reading it: which file it is (its device and
    inode), its size and its modification and change times in nanoseconds. Equal stamps mean the
    same file, not written in between. */
struct FileStamp
{
    long long mSize = -1; ///< -1: not a regular file that can be looked at
    long long mModified = 0;
    long long mChanged = 0;
    unsigned long long mDevice = 0;
    unsigned long long mInode = 0;

    bool operator==(const FileStamp& other) const
    {
        return mSize == other.mSize && mModified == other.mModified && mChanged == other.mChanged &&
               mDevice == other.mDevice && mInode == other.mInode;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

/** The stamp of the regular file at `path` (symbolic links followed); mSize -1 otherwise. */
FileStamp StampOf(const std::string& path);

/** `name` itself when it is at most `limit` bytes long; else its start (cut between UTF-8
    characters), "~" and eight hexadecimal digits of its checksum, `limit` bytes in all at most:
    long names that start the same stay apart. */
std::string FitName(const std::string& name, std::size_t limit);

} // namespace PathTools

/** A copy of `text` in which each occurrence of `from`, searched left to right from the end of the
    previous replacement (inserted text is not searched again), is replaced by `to`. An empty
    `from` matches nothing: the text comes back unchanged. */
std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to);

/** The folder separator as text: "/". */
std::string GetPathSeparator();

/** Path of a known folder (no trailing separator) into `outPath`. False, with `outPath` unchanged,
    when the folder cannot be determined or is empty. */
bool GetKnownFolderPathA(Platform::KnownFolder folder, std::string& outPath);

/** Full path of the module (shared library or executable) that holds this library's code, with
    UpperCaseDriveLetter applied. When no module can be found for it, "GetModuleHandle returned
    %d\n" is printed to standard error and the executable's path is taken. */
std::string GetDyLibFullPath();

/** `path` with its first character upper-cased when it has at least 3 characters, the second is
    ':' and the third is '\' or '/' (a drive letter); otherwise unchanged. */
std::string UpperCaseDriveLetter(std::string path);
