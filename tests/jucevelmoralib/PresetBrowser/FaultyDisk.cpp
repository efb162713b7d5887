/*
 * Puts a thin layer between SQLite and its default file system layer and registers it as the
 * default, so connections pick it up without naming it. Open places the real file behind its own
 * and points SQLite at gMethods, whose functions forward to the real file; those for writing,
 * locking and mapping first ask FaultFor whether to answer with an error instead. The fault, the
 * real layer and both tables live at file scope, so two FaultyDisk objects must not exist at once.
 * The constructor fills the tables before it registers them.
 */
#include "FaultyDisk.h"

#include <atomic>
#include <stdexcept>

#include <dlfcn.h>
#include <sqlite3.h>

namespace BrowserTest {

namespace {

// Atomic because Set may run on one thread while a connection does I/O on another. The intercepted
// calls read it afresh, so a change also reaches files that are already open.
std::atomic<DiskFault> gFault{DiskFault::None};
sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gFaulty;
sqlite3_io_methods gMethods;

/** Our file: the default layer's own file follows it in the same allocation. */
struct FaultyFile
{
    // Must stay the first member: SQLite passes the address of this part, and Real casts it back
    // to the whole FaultyFile.
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* file)
{
    return reinterpret_cast<FaultyFile*>(file)->real;
}

enum class Call { Write, Lock, Map };

/** The code the current fault gives `call`; SQLITE_OK lets it through. Reads of the file itself
    always pass, so a connection opens and the fault meets its first statement. */
int FaultFor(Call call)
{
    // For example, Full turns a Write or a Map into SQLITE_FULL but grants a Lock, while
    // OutOfMemory refuses Lock and Map and lets a Write through.
    switch (gFault.load()) {
    case DiskFault::Full:
        return call == Call::Lock ? SQLITE_OK : SQLITE_FULL;
    case DiskFault::IoError:
        return call == Call::Write ? SQLITE_IOERR_WRITE : call == Call::Lock ? SQLITE_IOERR_LOCK : SQLITE_IOERR_SHMMAP;
    case DiskFault::OutOfMemory:
        return call == Call::Write ? SQLITE_OK : SQLITE_NOMEM;
    case DiskFault::Busy:
        return call == Call::Lock ? SQLITE_BUSY : SQLITE_OK;
    case DiskFault::None:
        break;
    }
    return SQLITE_OK;
}

int Close(sqlite3_file* file) { return Real(file)->pMethods->xClose(Real(file)); }
int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    return Real(file)->pMethods->xRead(Real(file), buffer, amount, offset);
}
int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    if (const int fault = FaultFor(Call::Write))
        return fault;
    return Real(file)->pMethods->xWrite(Real(file), buffer, amount, offset);
}
int Truncate(sqlite3_file* file, sqlite3_int64 size)
{
    if (const int fault = FaultFor(Call::Write))
        return fault;
    return Real(file)->pMethods->xTruncate(Real(file), size);
}
int Sync(sqlite3_file* file, int flags)
{
    if (const int fault = FaultFor(Call::Write))
        return fault;
    return Real(file)->pMethods->xSync(Real(file), flags);
}
int FileSize(sqlite3_file* file, sqlite3_int64* size) { return Real(file)->pMethods->xFileSize(Real(file), size); }
int Lock(sqlite3_file* file, int level)
{
    if (const int fault = FaultFor(Call::Lock))
        return fault;
    return Real(file)->pMethods->xLock(Real(file), level);
}
int Unlock(sqlite3_file* file, int level) { return Real(file)->pMethods->xUnlock(Real(file), level); }
int CheckReservedLock(sqlite3_file* file, int* reserved)
{
    return Real(file)->pMethods->xCheckReservedLock(Real(file), reserved);
}
int FileControl(sqlite3_file* file, int operation, void* argument)
{
    return Real(file)->pMethods->xFileControl(Real(file), operation, argument);
}
int SectorSize(sqlite3_file* file) { return Real(file)->pMethods->xSectorSize(Real(file)); }
int DeviceCharacteristics(sqlite3_file* file) { return Real(file)->pMethods->xDeviceCharacteristics(Real(file)); }
int ShmMap(sqlite3_file* file, int page, int pageSize, int extend, void volatile** memory)
{
    if (const int fault = FaultFor(Call::Map))
        return fault;
    return Real(file)->pMethods->xShmMap(Real(file), page, pageSize, extend, memory);
}
int ShmLock(sqlite3_file* file, int offset, int count, int flags)
{
    // Releasing a lock comes through this function too and has to pass: a refused release would
    // leave the lock held in the real layer after the fault is cleared.
    if ((flags & SQLITE_SHM_LOCK) != 0)
        if (const int fault = FaultFor(Call::Lock))
            return fault;
    return Real(file)->pMethods->xShmLock(Real(file), offset, count, flags);
}
void ShmBarrier(sqlite3_file* file) { Real(file)->pMethods->xShmBarrier(Real(file)); }
int ShmUnmap(sqlite3_file* file, int deleteFlag) { return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag); }
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** memory)
{
    return Real(file)->pMethods->xFetch(Real(file), offset, amount, memory);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* memory)
{
    return Real(file)->pMethods->xUnfetch(Real(file), offset, memory);
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* faulty = reinterpret_cast<FaultyFile*>(file);
    // The real file starts right behind ours, in the room that szOsFile makes SQLite allocate.
    faulty->real = reinterpret_cast<sqlite3_file*>(faulty + 1);
    const int result = gReal->xOpen(gReal, name, faulty->real, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed xOpen, so this mirrors
    // what the real layer left: null means there is nothing to close.
    file->pMethods = faulty->real->pMethods != nullptr ? &gMethods : nullptr;
    return result;
}

template <class Function>
Function Symbol(void* library, const char* name)
{
    auto* symbol = reinterpret_cast<Function>(dlsym(library, name));
    if (symbol == nullptr)
        throw std::runtime_error(std::string("SQLite lacks ") + name);
    return symbol;
}

/** The SQLite the database code loads: one library, so one list of file system layers. */
void* Library()
{
    // Loaded on the first call and kept open, so the constructor and the destructor reach the same
    // library.
    static void* library = dlopen("libsqlite3.so.0", RTLD_NOW);
    if (library == nullptr)
        throw std::runtime_error("cannot load libsqlite3.so.0");
    return library;
}

} // namespace

FaultyDisk::FaultyDisk()
{
    void* library = Library();
    // A null name asks for the current default layer, so this has to run before our own is
    // registered.
    gReal = Symbol<decltype(&sqlite3_vfs_find)>(library, "sqlite3_vfs_find")(nullptr);
    // The copy keeps the default layer's other entries, such as deleting a file, so those calls
    // run without a fault.
    gFaulty = *gReal;
    gFaulty.iVersion = 2; // no system-call overrides
    gFaulty.xSetSystemCall = nullptr;
    gFaulty.xGetSystemCall = nullptr;
    gFaulty.xNextSystemCall = nullptr;
    gFaulty.zName = "harven-faulty";
    gFaulty.pNext = nullptr;
    // SQLite allocates this many bytes for an open file: our header plus what the real layer needs
    // for its own.
    gFaulty.szOsFile = static_cast<int>(sizeof(FaultyFile)) + gReal->szOsFile;
    gFaulty.xOpen = Open;
    // Version 3 tells SQLite that the shared-memory entries, which WAL uses, and the
    // memory-mapping entries are filled. The values follow the member order of SQLite's struct.
    gMethods = sqlite3_io_methods{3,          Close,      Read,
                                  Write,      Truncate,   Sync,
                                  FileSize,   Lock,       Unlock,
                                  CheckReservedLock,      FileControl,
                                  SectorSize, DeviceCharacteristics,
                                  ShmMap,     ShmLock,    ShmBarrier,
                                  ShmUnmap,   Fetch,      Unfetch};
    gFault.store(DiskFault::None);
    Symbol<decltype(&sqlite3_vfs_register)>(library, "sqlite3_vfs_register")(&gFaulty, 1);
}

FaultyDisk::~FaultyDisk()
{
    gFault.store(DiskFault::None);
    Symbol<decltype(&sqlite3_vfs_unregister)>(Library(), "sqlite3_vfs_unregister")(&gFaulty);
}

void FaultyDisk::Set(DiskFault fault)
{
    gFault.store(fault);
}

} // namespace BrowserTest
