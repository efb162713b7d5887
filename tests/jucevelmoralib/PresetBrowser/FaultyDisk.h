#pragma once
// A disk that fails on demand, for the preset database tests: a SQLite file system layer laid
// over the default one that answers I/O calls with the result a full disk, a failing disk, a
// lack of memory or a busy file gives, while such a fault is set. Reads of a file's content
// always pass.

namespace BrowserTest {

enum class DiskFault {
    None,
    Full,        ///< writes and growing the shared-memory index answer SQLITE_FULL
    IoError,     ///< writes, locks and the shared-memory index answer SQLITE_IOERR
    OutOfMemory, ///< locks and the shared-memory index answer SQLITE_NOMEM
    Busy         ///< locks answer SQLITE_BUSY
};

/** Makes the faulty layer SQLite's default while alive: every connection opened meanwhile goes
    through it (close them before it goes). Starts without a fault. */
class FaultyDisk
{
public:
    FaultyDisk();
    ~FaultyDisk();
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    void Set(DiskFault fault);
};

} // namespace BrowserTest
