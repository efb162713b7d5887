#include "platform/Platform.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <pwd.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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

bool TakeModeAndOwnership(const std::string& path, const std::string& model)
{
    struct stat kept{};
    if (::stat(model.c_str(), &kept) != 0 || !S_ISREG(kept.st_mode))
        return false;
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return false;
    // The owner first: a change of owner clears the set-id bits the mode then sets again.
    if (::fchown(descriptor, kept.st_uid, kept.st_gid) != 0)
        (void)::fchown(descriptor, static_cast<uid_t>(-1), kept.st_gid);
    (void)::fchmod(descriptor, kept.st_mode & 07777);
    ::close(descriptor);
    return true;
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
