#pragma once
// Database: the preset browser's connection to its SQLite file. The SQLite library is loaded at
// run time (never linked) and its entry points bound by name; while it is missing every operation
// is inert and `execute` answers 0xDEAD. Every statement is prepared and its values bound, so no
// text that reaches a query can change what the query does.
//
// One connection serves the message thread and the background index update. Its own lock keeps
// them apart: `execute` holds it for one statement, a DatabaseTransaction from "BEGIN" to
// "COMMIT" or "ROLLBACK", so a statement of the other thread never joins (or is rolled back
// with) a transaction it did not open. Several processes share the file through WAL mode and the
// busy timeout.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <sqlite3.h> // types and constants only: the library itself is loaded at run time

#include "platform/SharedLibraryLoader.h"

namespace Velmora::JuceVelmoraLib {

/** A failed open or creation of the database file. */
class DatabaseError : public std::runtime_error
{
public:
    DatabaseError(const std::string& message, std::int32_t code) : std::runtime_error(message), mCode(code) {}
    std::int32_t GetCode() const { return mCode; }

private:
    std::int32_t mCode;
};

/** Row callback of the SQLite exec form: user pointer, column count, column texts (null for
    NULL), column names; 0 to go on. */
using DatabaseRowCallback = int (*)(void*, int, char**, char**);

/** What a connection can tell of its file's contents at one moment (see Database::GetChangeStamp). */
struct DatabaseChangeStamp
{
    std::int64_t opens = -1;        ///< connections opened so far by this Database
    std::int64_t dataVersion = -1;  ///< moves on with every commit of another connection
    std::int64_t schemaVersion = -1; ///< moves on with every change of the schema
    std::int64_t ownChanges = -1;   ///< rows this connection changed, committed or not
    bool valid = false;
    bool operator==(const DatabaseChangeStamp& other) const
    {
        return valid && other.valid && opens == other.opens && dataVersion == other.dataVersion &&
               schemaVersion == other.schemaVersion && ownChanges == other.ownChanges;
    }
    bool operator!=(const DatabaseChangeStamp& other) const { return !(*this == other); }
};

/** Result of `execute` while the library is not loaded. */
constexpr std::int32_t kDatabaseNotLoaded = 0xDEAD;

class Database
{
public:
    /** Finds and loads the library, binds it, opens `path` and re-creates a damaged file. A
        file whose check cannot run (a full disk, an I/O error, a busy file, no memory) is left
        as it is and only read. A missing or incomplete library is logged; a failed open throws
        DatabaseError. */
    Database(const std::string& path, std::int32_t busyTimeoutMs);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /** Opens or creates the file, applies the busy timeout and switches to WAL. */
    void openDatabase(const std::string& path, std::int32_t busyTimeoutMs);

    /** Runs `statement` with `parameters` bound in order as texts; rows go to `callback`. The
        SQLite result code; 0xDEAD when not loaded. Never throws. */
    std::int32_t execute(const std::string& statement, const std::vector<std::string>& parameters = {},
                         DatabaseRowCallback callback = nullptr, void* user = nullptr);

    /** True when the file must be re-created: the check proved it damaged (see ProvesDamage, or
        an answer other than "ok"). A check that could not run proves nothing. */
    bool checkIntegrity();

    /** Whether a result proves the file damaged: SQLITE_CORRUPT or SQLITE_NOTADB. A full disk,
        an I/O error, a busy file or a lack of memory says nothing about the file. */
    static bool ProvesDamage(std::int32_t result);

    /** Empties the database under SQLite's own locking (its objects dropped in one transaction),
        so other connections to the file stay consistent; a file proved damaged is closed, set
        aside with its journal files (under a new name, so a connection of another instance keeps
        its own files) and created anew. A file that can be neither emptied nor proved damaged is
        left as it is and only read. Throws DatabaseError like openDatabase. */
    void ReCreateDatabase();

    /** Leaves the file as it is for the rest of this connection: it is only read, every write is
        refused (SQLITE_READONLY). Reported once, with what failed and its result code. */
    void keepReadOnly(const std::string& failure, std::int32_t result);
    /** Takes writes again after keepReadOnly once the file passes its integrity check (the disk
        that failed it may have recovered: space freed, a lock gone). True when writable. */
    bool retryWrites();

    /** A stamp that differs from an earlier one whenever the file's contents may have changed
        in between, by this connection or another (of any process); an invalid stamp, equal to
        none, when it cannot be taken or a transaction is open (whose changes a rollback may
        undo). Taken under the connection's lock. */
    DatabaseChangeStamp GetChangeStamp();
    /** Rows this connection changed since it was opened, committed or not, inside a transaction
        too; 0 while the library is not loaded. */
    std::int64_t CountChanges();

    std::int32_t getUserVersion();
    void setUserVersion(std::int32_t version);

    /** WAL checkpoint of every attached database: FULL or PASSIVE; the result is not reported.
        Nothing while the file is only read. */
    void checkpoint(bool full);

    void setBusyTimeout(std::int32_t busyTimeoutMs);

    bool IsLoaded() const { return mLoaded; }
    /** False once the file was left as it is and is only read (see keepReadOnly). */
    bool IsWritable() const { return mWritable; }
    /** The library file that was loaded; empty when none. */
    const std::string& GetLibraryPath() const { return mLibraryPath; }
    const std::string& GetPath() const { return mPath; }

    /** The connection's lock; held by transactions from begin to end. */
    std::recursive_mutex& GetMutex() { return mMutex; }

    /** How many times a statement that meets SQLITE_BUSY is run again, and the pause between. */
    static constexpr int kBusyRetries = 3;
    static constexpr std::uint32_t kBusyRetryPauseMs = 50;

private:
    struct Api
    {
        decltype(&sqlite3_close) close = nullptr;
        decltype(&sqlite3_open) open = nullptr;
        decltype(&sqlite3_busy_timeout) busyTimeout = nullptr;
        decltype(&sqlite3_exec) exec = nullptr;
        decltype(&sqlite3_free) free = nullptr;
        decltype(&sqlite3_wal_checkpoint_v2) walCheckpoint = nullptr;
        decltype(&sqlite3_errmsg) errmsg = nullptr;
        decltype(&sqlite3_prepare_v2) prepare = nullptr;
        decltype(&sqlite3_bind_text) bindText = nullptr;
        decltype(&sqlite3_bind_parameter_count) bindCount = nullptr;
        decltype(&sqlite3_step) step = nullptr;
        decltype(&sqlite3_column_count) columnCount = nullptr;
        decltype(&sqlite3_column_text) columnText = nullptr;
        decltype(&sqlite3_column_bytes) columnBytes = nullptr;
        decltype(&sqlite3_column_name) columnName = nullptr;
        decltype(&sqlite3_finalize) finalize = nullptr;
        decltype(&sqlite3_reset) reset = nullptr;
        decltype(&sqlite3_clear_bindings) clearBindings = nullptr;
        decltype(&sqlite3_total_changes) totalChanges = nullptr;
        decltype(&sqlite3_get_autocommit) autocommit = nullptr;
    };

    bool LoadLibrary();
    bool BindApi();
    /** One run of every statement in `statement`; `error` receives the library's message. */
    int RunOnce(const std::string& statement, const std::vector<std::string>& parameters,
                DatabaseRowCallback callback, void* user, std::string& error);
    void ApplyWal();
    /** SQLITE_OK when the check answers "ok", SQLITE_CORRUPT for any other answer, else the
        result that stopped it. */
    std::int32_t RunIntegrityCheck();
    /** SQLITE_OK once a readable file is emptied in place, else the result that stopped it. */
    std::int32_t ResetInPlace();
    /** Finalizes every kept statement (before the connection closes). */
    void ClearStatementCache();

    /** Statements kept prepared by their text, so the index update's thousands of runs of the
        same few statements prepare each once. */
    static constexpr std::size_t kStatementCacheSize = 128;

    SharedLibraryLoader mSharedSQLite;
    sqlite3* mConnection = nullptr;
    std::string mPath;
    std::int32_t mBusyTimeout = 0;
    std::int64_t mOpens = 0;
    bool mLoaded = false;
    std::atomic<bool> mWritable{true};
    Api mApi;
    std::string mLibraryPath;
    std::map<std::string, sqlite3_stmt*> mStatementCache;
    std::recursive_mutex mMutex;
};

/** Wraps a group of statements in one transaction that holds the connection's lock; rolled back
    unless committed. The write lock is taken at the start ("BEGIN IMMEDIATE"), so a transaction
    never meets another process's writer half way. */
class DatabaseTransaction
{
public:
    explicit DatabaseTransaction(Database& database);
    ~DatabaseTransaction();
    DatabaseTransaction(const DatabaseTransaction&) = delete;
    DatabaseTransaction& operator=(const DatabaseTransaction&) = delete;

    /** Commits; the result code of "COMMIT". */
    std::int32_t commit();
    /** Rolls back now (nothing when already ended). */
    void rollback();
    /** The result of "BEGIN". */
    std::int32_t GetBeginResult() const { return mBeginResult; }

private:
    Database* mDatabase;
    std::unique_lock<std::recursive_mutex> mLock;
    bool mCommitted = false;
    std::int32_t mBeginResult = 0;
};

// Standard row collectors; each ignores every row when its user pointer is null.

/** One-column rows: the column's text into a std::string (the last row wins). */
int CollectFirstColumn(void* user, int count, char** values, char** names);
/** One-column rows: an unsigned 32-bit decimal number into a std::uint64_t; throws
    std::invalid_argument / std::out_of_range for other text. */
int CollectCount(void* user, int count, char** values, char** names);
/** Every non-null column of every row, appended to a std::vector<std::string>. */
int CollectColumnTexts(void* user, int count, char** values, char** names);

/** Leading-digits rule: optional blanks and sign, then decimal digits; 0 for anything else. */
std::int64_t LeadingInteger(const char* text);

/** Parses a whole decimal text as a signed 64-bit integer; false for anything else. */
bool ParseInt64(const std::string& text, std::int64_t& value);

/** A key text to write into a statement: its integer in decimal, or "" when it is not a whole
    integer (the caller then refuses it). */
std::string KeyText(const std::string& text);

/** "?, ?, ?" for `count` placeholders. */
std::string SqlPlaceholders(std::size_t count);

} // namespace Velmora::JuceVelmoraLib
