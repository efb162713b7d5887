#include "platform/Platform.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <linux/fs.h>
#include <pwd.h>
#include <signal.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace Platform {

namespace {

/** Whether `address` lies in a loaded segment of the main program, the first object the dynamic
    linker lists. */
bool IsInMainProgram(const void* address)
{
    struct Query
    {
        std::uintptr_t mAddress;
        bool mFound = false;
    } query{reinterpret_cast<std::uintptr_t>(address)};
    dl_iterate_phdr(
        [](dl_phdr_info* object, std::size_t, void* data) -> int {
            auto* q = static_cast<Query*>(data);
            for (ElfW(Half) i = 0; i < object->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = object->dlpi_phdr[i];
                const std::uintptr_t start = object->dlpi_addr + segment.p_vaddr;
                if (segment.p_type == PT_LOAD && q->mAddress >= start && q->mAddress < start + segment.p_memsz)
                    q->mFound = true;
            }
            return 1; // the main program only
        },
        &query);
    return query.mFound;
}

} // namespace

std::string ModulePathOf(const void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == '\0')
        return ExecutablePath(); // the main program reports no name through dladdr on some loaders
    // For the main program the loader reports argv[0], a bare name when a shell found the
    // program through PATH: take the program's real path instead.
    if (IsInMainProgram(address))
        return ExecutablePath();
    char resolved[PATH_MAX];
    if (realpath(info.dli_fname, resolved) != nullptr)
        return resolved;
    return info.dli_fname;
}

std::string ExecutablePath()
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return {};
    return std::string(buffer, static_cast<std::size_t>(length));
}

LibraryHandle LoadLibrary(const std::string& path)
{
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* GetSymbol(LibraryHandle library, const char* name)
{
    if (library == nullptr || name == nullptr)
        return nullptr;
    return dlsym(library, name);
}

void FreeLibrary(LibraryHandle library)
{
    if (library != nullptr)
        dlclose(library);
}

std::string LastLoadError()
{
    const char* text = dlerror();
    return text != nullptr ? std::string(text) : std::string();
}

std::uint32_t CurrentThreadId()
{
    return static_cast<std::uint32_t>(syscall(SYS_gettid));
}

namespace {
std::atomic<Clock*> gClock{nullptr};
} // namespace

std::int64_t SystemTime100ns()
{
    if (Clock* clock = gClock.load(std::memory_order_acquire))
        return clock->SystemTime100ns();
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
}

double SteadyMilliseconds()
{
    if (Clock* clock = gClock.load(std::memory_order_acquire))
        return clock->SteadyMilliseconds();
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void SetClock(Clock* clock)
{
    gClock.store(clock, std::memory_order_release);
}

void Sleep(std::uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int LastErrorCode()
{
    return errno;
}

namespace {
std::atomic<FlushObserver> gFlushObserver{nullptr};
} // namespace

void SetFlushObserver(FlushObserver observer)
{
    gFlushObserver.store(observer);
}

int FlushToDisk(const std::string& path)
{
    if (const FlushObserver observer = gFlushObserver.load())
        observer(path);
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    const int error = ::fsync(descriptor) == 0 ? 0 : errno;
    ::close(descriptor);
    return error;
}

int CurrentProcessId()
{
    return static_cast<int>(::getpid());
}

bool ProcessExists(int pid)
{
    if (pid <= 0)
        return false;
    // Signal 0 only asks whether the process could be signalled: EPERM says it exists.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

int RenameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP)
        return error;
    if (::link(from.c_str(), to.c_str()) != 0)
        return errno;
    ::unlink(from.c_str());
    return 0;
}

int CreatePrivateFile(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return errno;
    ::close(descriptor);
    return 0;
}

namespace {

constexpr const char* kAccessAcl = "system.posix_acl_access";
constexpr const char* kDefaultAcl = "system.posix_acl_default";

/** The value of the extended attribute `name` of the file at `path` (links followed); false when
    it has none or it cannot be read. */
bool ReadAttribute(const std::string& path, const char* name, std::vector<char>& value)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::getxattr(path.c_str(), name, nullptr, 0);
        if (size < 0)
            return false;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t read = ::getxattr(path.c_str(), name, value.data(), value.size());
        if (read >= 0) {
            value.resize(static_cast<std::size_t>(read));
            return true;
        }
        if (errno != ERANGE) // grown in between: ask again
            return false;
    }
    return false;
}

/** Copies every extended attribute of the file at `model` that this process may read and set
    onto the open file `descriptor`: the access control list (kept as one) and the user's own. */
void CopyAttributes(const std::string& model, int descriptor)
{
    std::vector<char> names;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::listxattr(model.c_str(), nullptr, 0);
        if (size <= 0)
            return;
        names.resize(static_cast<std::size_t>(size));
        const ssize_t listed = ::listxattr(model.c_str(), names.data(), names.size());
        if (listed >= 0) {
            names.resize(static_cast<std::size_t>(listed));
            break;
        }
        if (errno != ERANGE || attempt == 3)
            return;
    }
    std::vector<char> value;
    for (std::size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
        const char* name = names.data() + at;
        if (ReadAttribute(model, name, value))
            (void)::fsetxattr(descriptor, name, value.data(), value.size(), 0);
    }
}

/** The creation mask of the process, read without changing it (umask() would, for every thread). */
mode_t CreationMask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "Umask:") == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    return 022;
}

/** One entry of an access control list as the file system stores it. */
struct AclEntry
{
    std::uint16_t mTag;
    std::uint16_t mPermissions;
    std::uint32_t mId;
};
constexpr std::size_t kAclHeader = 4;
constexpr std::uint16_t kUserObject = 0x01, kGroupObject = 0x04, kMask = 0x10, kOther = 0x20;

/** Gives the new file `descriptor` in `folder` what a plain creation (mode 0666) there gives it:
    the access control list the folder's default one makes (no creation mask then applies), else
    0666 less the creation mask. Answers 0 or the system error code. */
int TakeUsualAccess(int descriptor, const std::string& folder)
{
    std::vector<char> acl;
    if (!ReadAttribute(folder, kDefaultAcl, acl) || acl.size() <= kAclHeader ||
        (acl.size() - kAclHeader) % sizeof(AclEntry) != 0)
        return ::fchmod(descriptor, 0666 & ~CreationMask()) == 0 ? 0 : errno;
    // As the kernel makes a new file's list from its folder's default: the owner, the owning
    // group (or the mask, where there is one) and the others are limited to what 0666 grants.
    std::vector<AclEntry> entries((acl.size() - kAclHeader) / sizeof(AclEntry));
    std::memcpy(entries.data(), acl.data() + kAclHeader, acl.size() - kAclHeader);
    mode_t mode = 0666;
    AclEntry* group = nullptr;
    AclEntry* mask = nullptr;
    for (AclEntry& entry : entries) {
        if (entry.mTag == kUserObject) {
            entry.mPermissions &= static_cast<std::uint16_t>((mode >> 6) & 7);
            mode = (mode & ~0700u) | (static_cast<mode_t>(entry.mPermissions) << 6);
        } else if (entry.mTag == kOther) {
            entry.mPermissions &= static_cast<std::uint16_t>(mode & 7);
            mode = (mode & ~07u) | entry.mPermissions;
        } else if (entry.mTag == kGroupObject)
            group = &entry;
        else if (entry.mTag == kMask)
            mask = &entry;
    }
    if (AclEntry* limit = mask != nullptr ? mask : group) {
        limit->mPermissions &= static_cast<std::uint16_t>((mode >> 3) & 7);
        mode = (mode & ~070u) | (static_cast<mode_t>(limit->mPermissions) << 3);
    }
    std::memcpy(acl.data() + kAclHeader, entries.data(), acl.size() - kAclHeader);
    // Without a list of its own (a file system that takes none), the file still has the bits.
    (void)::fsetxattr(descriptor, kAccessAcl, acl.data(), acl.size(), 0);
    return ::fchmod(descriptor, mode) == 0 ? 0 : errno;
}

} // namespace

int TakeFileAttributes(const std::string& path, const std::string& model)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return errno;
    int error = 0;
    struct stat kept{};
    if (::stat(model.c_str(), &kept) == 0 && S_ISREG(kept.st_mode)) {
        // The owner first: a change of owner clears what the attributes and the mode then set.
        if (::fchown(descriptor, kept.st_uid, kept.st_gid) != 0)
            (void)::fchown(descriptor, static_cast<uid_t>(-1), kept.st_gid);
        CopyAttributes(model, descriptor);
        // The access bits agree with the copied access control list (its mask is the group's
        // bits). The owner keeps reading and writing: the writer still has to fill the file, and
        // a file replaced is one its owner writes (one the owner could not read was of no use).
        if (::fchmod(descriptor, (kept.st_mode & 0777) | S_IRUSR | S_IWUSR) != 0)
            error = errno;
    } else {
        const std::size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        error = TakeUsualAccess(descriptor, folder);
    }
    ::close(descriptor);
    return error;
}

bool IsUnchangeable(const std::string& path)
{
    // statx tells without opening the file (which its mode may forbid); the flags themselves where
    // the file system does not say through it.
    struct statx status{};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS, &status) == 0 &&
        (status.stx_attributes_mask & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND)) ==
            (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND))
        return (status.stx_attributes & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND)) != 0;
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    int flags = 0;
    const bool unchangeable =
        ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
    ::close(descriptor);
    return unchangeable;
}

std::size_t LongestNameIn(const std::string& folder)
{
    const long longest = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : 255;
}

namespace {
std::mutex gHomeMutex;
std::string gHomeOverride;
} // namespace

void SetHomeFolderOverride(const std::string& path)
{
    std::lock_guard<std::mutex> lock(gHomeMutex);
    gHomeOverride = path;
}

std::string HomeFolder()
{
    {
        std::lock_guard<std::mutex> lock(gHomeMutex);
        if (!gHomeOverride.empty())
            return gHomeOverride;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return {};
}

bool GetKnownFolder(KnownFolder folder, std::string& out)
{
    // The user's data folder is $XDG_DATA_HOME when that names an absolute folder (and no home
    // override stands in for the user), else ~/.local/share.
    if (folder == KnownFolder::ProgramData) {
        bool overridden = false;
        {
            std::lock_guard<std::mutex> lock(gHomeMutex);
            overridden = !gHomeOverride.empty();
        }
        const char* data = std::getenv("XDG_DATA_HOME");
        if (!overridden && data != nullptr && data[0] == '/') {
            out = data;
            while (out.size() > 1 && out.back() == '/')
                out.pop_back();
            return true;
        }
    }
    std::string home = HomeFolder();
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    if (home.empty())
        return false;
    switch (folder) {
    case KnownFolder::ProgramData: out = home + "/.local/share"; return true;
    case KnownFolder::Desktop:     out = home + "/Desktop";      return true;
    }
    return false;
}

} // namespace Platform
