#pragma once
// The operating-system services the rest of the system needs, with Linux implementations.
// Everything above this layer is free of direct OS calls, so a port touches only this folder.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform {

// ---------------------------------------------------------------------------------------------
// Modules and run-time loading

/** Full path of the loaded module (shared library or executable) that contains `address`,
    found without changing the module's reference count. Empty when no module holds it. */
std::string ModulePathOf(const void* address);

/** Full path of the running executable (the host process); empty when unknown. */
std::string ExecutablePath();

/** Opaque handle of a loaded shared library; null when loading failed. */
using LibraryHandle = void*;

/** Loads a shared library by path (each call adds one reference). */
LibraryHandle LoadLibrary(const std::string& path);

/** Address of the exported symbol `name`, or null. */
void* GetSymbol(LibraryHandle library, const char* name);

/** Drops one reference; the library unloads when none remain. Null is ignored. */
void FreeLibrary(LibraryHandle library);

/** Text of the last run-time loading error of the calling thread (empty when none). */
std::string LastLoadError();

// ---------------------------------------------------------------------------------------------
// Threads, time, errors

/** Operating-system identifier of the calling thread. */
std::uint32_t CurrentThreadId();

/** System clock in 100-nanosecond units since 1970-01-01 UTC. The wall clock: it steps when the
    clock is set or corrected, so it dates things and never orders them. */
std::int64_t SystemTime100ns();

/** Milliseconds on the steady clock, which only moves forward and never steps (it stands still
    while the machine is suspended), from an arbitrary start; the one clock to compare times on. */
double SteadyMilliseconds();

/** The clocks SystemTime100ns and SteadyMilliseconds read. */
class Clock
{
public:
    virtual ~Clock() = default;
    virtual std::int64_t SystemTime100ns() = 0;
    virtual double SteadyMilliseconds() = 0;
};

/** Makes SystemTime100ns and SteadyMilliseconds read `clock` (null: the system's again), for tests
    that step the wall clock; `clock` must outlive its use. */
void SetClock(Clock* clock);

/** Suspends the calling thread for at least `milliseconds`. */
void Sleep(std::uint32_t milliseconds);

/** The calling thread's last system error code (errno). */
int LastErrorCode();

// ---------------------------------------------------------------------------------------------
// Processes

/** Identifier of the calling process. */
int CurrentProcessId();

/** Whether a process with identifier `pid` exists (one of another user's counts too). */
bool ProcessExists(int pid);

// ---------------------------------------------------------------------------------------------
// Files

/** Waits until what was written to the file or folder at `path` is on the disk (for a folder:
    its entries, such as a file just renamed into it). Answers 0, or the system error code. */
int FlushToDisk(const std::string& path);

/** Called with the path of every FlushToDisk before it flushes, from the flushing thread; null
    (the default) for none. For tests that check what a writer makes durable, and when. */
using FlushObserver = void (*)(const std::string& path);
void SetFlushObserver(FlushObserver observer);

/** Renames `from` to `to` unless something exists at `to`: the check and the rename are one
    step, so two writers never both take one name. Answers 0, EEXIST when `to` is taken, or
    another system error code. Where the file system cannot rename that way, a file is linked
    under the new name and its old name removed, which is as safe for files. */
int RenameNoReplace(const std::string& from, const std::string& to);

/** Makes a new, empty file at `path` that only this process's user may read or write (mode
    0600), in one step that fails where anything (a file, a folder, a link) is at `path` already.
    Answers 0, or the system error code. */
int CreatePrivateFile(const std::string& path);

/** Gives the file at `path` (new and still empty: made by CreatePrivateFile) what the regular
    file at `model` has: its owner and group where this process may set them (the owner only with
    root's rights, the group where the process belongs to it), its extended attributes (its access
    control list among them) and its access bits without the set-id bits, the owner always
    reading and writing. Where `model` is no regular file (none yet), `path` takes what a plain
    creation in its folder gives: the folder's default access control list, else 0666 less the
    process's creation mask. Answers 0, or the system error code when `path` cannot be opened or
    its access bits cannot be set; an owner or attribute this process may not set is no failure. */
int TakeFileAttributes(const std::string& path, const std::string& model);

/** Whether the file system marks the file or folder at `path` immutable or append-only, which
    no process may replace, rename or write over (links followed). */
bool IsUnchangeable(const std::string& path);

/** The longest file name, in bytes, the folder at `folder` takes (255 where it cannot tell). */
std::size_t LongestNameIn(const std::string& folder);

// ---------------------------------------------------------------------------------------------
// Known folders

enum class KnownFolder {
    ProgramData, ///< common application data: the user's data folder, $XDG_DATA_HOME or "~/.local/share"
    Desktop      ///< the user's desktop: "~/Desktop"
};

/** Path of a known folder, without a trailing separator. False (and `out` unchanged) when the
    home folder cannot be determined. Text is UTF-8 throughout, so no conversion is needed. */
bool GetKnownFolder(KnownFolder folder, std::string& out);

/** The home folder the known folders are derived from: the override when set, else $HOME,
    else the password database entry of the current user; empty when none is known. */
std::string HomeFolder();

/** Points the known folders at another home folder (tests use a temporary folder);
    an empty path removes the override. */
void SetHomeFolderOverride(const std::string& path);

} // namespace Platform
