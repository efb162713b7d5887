/*
 * Takes paths apart as plain text, and asks the system for what text cannot tell: file stamps,
 * known folders and the path of the running module. The text helpers never check that a path
 * exists, and they differ in whether a backslash counts as a separator. A FileStamp is the version
 * key in KeptPerFile, and FitName shortens the names that KeepAside claims.
 */
#include "basictools/PathTools.h"

#include <cctype>
#include <cstdio>
#include <stdexcept>

#include <sys/stat.h>

#include <boost/algorithm/string/replace.hpp>
#include <boost/crc.hpp>

#include "basictools/Utf8.h"

namespace PathTools {

std::string TrimTrailingSeparators(const std::string& path)
{
    const std::size_t last = path.find_last_not_of("/\\");
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string ParentFolder(const std::string& path)
{
    std::string folder = TrimTrailingSeparators(path);
    boost::algorithm::replace_all(folder, "\\", "/");
    const std::size_t separator = folder.rfind('/');
    return separator == std::string::npos ? std::string() : folder.substr(0, separator);
}

std::string FileName(const std::string& path)
{
    const std::size_t separator = path.rfind('/');
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string RemoveExtension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return path;
    const std::size_t separator = path.rfind('/');
    if (separator != std::string::npos && separator > dot)
        return path;
    return path.substr(0, dot);
}

std::string Extension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        throw std::out_of_range("invalid string position");
    const std::size_t separator = path.rfind('/');
    if (separator != std::string::npos && separator > dot)
        return path;
    return path.substr(dot);
}

std::string RemoveLibPrefix(const std::string& name)
{
    // compare clips the range to the name's length, so a name shorter than three characters comes
    // back whole without an exception.
    return name.compare(0, 3, "lib") == 0 ? name.substr(3) : name;
}

FileStamp StampOf(const std::string& path)
{
    struct stat info{};
    FileStamp stamp;
    // The untouched stamp still has mSize -1, which KeptPerFile refuses to store or find.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return stamp;
    constexpr long long kNanoseconds = 1000000000LL;
    stamp.mSize = static_cast<long long>(info.st_size);
    // Seconds and nanoseconds join in one number: 2 s and 5 ns become 2000000005, so two writes
    // within one second can still differ.
    stamp.mModified = static_cast<long long>(info.st_mtim.tv_sec) * kNanoseconds + info.st_mtim.tv_nsec;
    stamp.mChanged = static_cast<long long>(info.st_ctim.tv_sec) * kNanoseconds + info.st_ctim.tv_nsec;
    stamp.mDevice = static_cast<unsigned long long>(info.st_dev);
    stamp.mInode = static_cast<unsigned long long>(info.st_ino);
    return stamp;
}

std::string FitName(const std::string& name, std::size_t limit)
{
    constexpr std::size_t kChecksumLength = 1 + 8;
    if (name.size() <= limit)
        return name;
    boost::crc_32_type checksum;
    checksum.process_bytes(name.data(), name.size());
    char digits[kChecksumLength + 1];
    std::snprintf(digits, sizeof digits, "~%08x", static_cast<unsigned>(checksum.checksum()));
    // With a limit of 20, at most 11 bytes of the name stay before the nine of the checksum part.
    const std::size_t room = limit > kChecksumLength ? limit - kChecksumLength : 0;
    return std::string(Velmora::Utf8::Cut(name, room)) + digits;
}

} // namespace PathTools

std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to)
{
    return from.empty() ? text : boost::algorithm::replace_all_copy(text, from, to);
}

std::string GetPathSeparator()
{
    return "/";
}

bool GetKnownFolderPathA(Platform::KnownFolder folder, std::string& outPath)
{
    std::string path;
    if (!Platform::GetKnownFolder(folder, path) || path.empty())
        return false;
    outPath = path;
    return true;
}

std::string GetDyLibFullPath()
{
    // This function's own address lies in the module that holds this code, so a library loaded by
    // a program is looked up, not the program.
    std::string path = Platform::ModulePathOf(reinterpret_cast<const void*>(&GetDyLibFullPath));
    if (path.empty()) {
        std::fprintf(stderr, "GetModuleHandle returned %d\n", Platform::LastErrorCode());
        path = Platform::ExecutablePath();
    }
    return UpperCaseDriveLetter(path);
}

std::string UpperCaseDriveLetter(std::string path)
{
    // The size test comes first, as it guards the indexing. The cast to unsigned char matters
    // because toupper is undefined for most negative values, which a UTF-8 byte can have as a
    // char.
    if (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/'))
        path[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    return path;
}
