#include "jucevelmoralib/src/PresetBrowser/Database.h"

#include <cerrno>
#include <cstdlib>
#include <memory>

#include <boost/filesystem.hpp>

#include "basictools/PathTools.h"
#include "basictools/Resources.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace fs = boost::filesystem;

namespace Velmora::JuceVelmoraLib {

namespace {

constexpr const char* kCategory = "database";
constexpr const char* kLibraryFile = "sqlite.so";
/** The system's own library, tried after the delivered copies. */
constexpr const char* kSystemLibrary = "libsqlite3.so.0";

// The error_code overload keeps a failing lookup from throwing; a path that cannot be examined
// counts as absent, so the search goes on to the next candidate.
bool FileExists(const std::string& path)
{
    boost::system::error_code error;
    return fs::exists(path, error) && !error;
}

/** The first error text of a failed run, once. */
void KeepError(std::string& error, const char* message)
{
    if (error.empty() && message != nullptr)
        error = message;
}

} // namespace

Database::Database(const std::string& path, std::int32_t busyTimeoutMs) : mPath(path), mBusyTimeout(busyTimeoutMs)
{
    // Either early return leaves mLoaded false. The object still exists, but its operations then
    // return before they touch an unbound pointer or a null connection.
    if (!LoadLibrary())
        return;
    if (!BindApi()) {
        CLog::Instance()->Log(kCategory, CLog::kLevelError, "Failed to load sqlite functions");
        return;
    }
    // Must be set before openDatabase, which returns at once while the flag is false.
    mLoaded = true;
    openDatabase(mPath, mBusyTimeout);
    const std::int32_t integrity = RunIntegrityCheck();
    // Only proven damage leads to re-creation. Any other failure, such as SQLITE_BUSY, may pass,
    // so the contents are kept and writing is turned off instead.
    if (ProvesDamage(integrity))
        ReCreateDatabase();
    else if (integrity != SQLITE_OK)
        keepReadOnly("its integrity check could not run", integrity);
}

Database::~Database()
{
    if (mLoaded) {
        // Kept statements must be finalized first: sqlite3_close refuses with SQLITE_BUSY while
        // prepared statements remain. The connection may be null here, which sqlite3_close accepts
        // as a no-op.
        ClearStatementCache();
        mApi.close(mConnection);
    }
    mConnection = nullptr;
}

// Tries the candidates in order: beside the database's folder, beside the resources folder, then
// the process's current directory. The first file that exists decides the outcome, and the path
// that worked is kept in mLibraryPath.
bool Database::LoadLibrary()
{
    const std::string resPath = PathTools::ParentFolder(mPath) + "/../Shared" + "/x64/" + kLibraryFile;
    const std::string devPath = Resources::Instance()->GetResourcesFolder() + "../Shared" + "/x64/" + kLibraryFile;
    const std::string locPath = std::string("./") + kLibraryFile;
    struct Candidate
    {
        const std::string& path;
        const char* expression;
    };
    const Candidate candidates[] = {
        {resPath, "loadLibrarySuccess = mSharedSQLite.LoadLibrary(resPath.c_str(), false)"},
        {devPath, "loadLibrarySuccess = mSharedSQLite.LoadLibrary(devPath.c_str(), false)"},
        {locPath, "loadLibrarySuccess = mSharedSQLite.LoadLibrary(locPath.c_str(), false)"}};
    for (const Candidate& candidate : candidates) {
        if (!FileExists(candidate.path))
            continue;
        // A file that is present but does not load ends the search with false; neither the later
        // candidates nor the system library are tried after it.
        if (!mSharedSQLite.LoadLibrary(candidate.path.c_str(), false)) {
            HARVEN_LOG_FAILED_CHECK(kCategory, candidate.expression, "Failed to load sqlite dynamic library from ",
                                    candidate.path);
            return false;
        }
        mLibraryPath = candidate.path;
        return true;
    }
    // No delivered copy: the system's library, found by the loader's own search.
    if (mSharedSQLite.LoadLibrary(kSystemLibrary, false)) {
        mLibraryPath = kSystemLibrary;
        return true;
    }
    CLog::Instance()->Log(kCategory, CLog::kLevelError, "Failed to find sqlite dynamic library", resPath, "  ; ",
                          devPath, "  ; ", kSystemLibrary);
    return false;
}

// Fills a local table, stores it, and reports true only if each pointer was found. The table is
// stored even when incomplete, but the constructor then leaves mLoaded false, so it is not called
// through. A function added to Api needs its lookup here and its place in the final test.
bool Database::BindApi()
{
    Api api;
    api.close = mSharedSQLite.GetFunction<int(sqlite3*)>("sqlite3_close");
    api.open = mSharedSQLite.GetFunction<int(const char*, sqlite3**)>("sqlite3_open");
    api.busyTimeout = mSharedSQLite.GetFunction<int(sqlite3*, int)>("sqlite3_busy_timeout");
    api.exec = mSharedSQLite.GetFunction<int(sqlite3*, const char*, int (*)(void*, int, char**, char**), void*,
                                             char**)>("sqlite3_exec");
    api.free = mSharedSQLite.GetFunction<void(void*)>("sqlite3_free");
    api.walCheckpoint =
        mSharedSQLite.GetFunction<int(sqlite3*, const char*, int, int*, int*)>("sqlite3_wal_checkpoint_v2");
    api.errmsg = mSharedSQLite.GetFunction<const char*(sqlite3*)>("sqlite3_errmsg");
    api.prepare = mSharedSQLite.GetFunction<int(sqlite3*, const char*, int, sqlite3_stmt**, const char**)>(
        "sqlite3_prepare_v2");
    api.bindText = mSharedSQLite.GetFunction<int(sqlite3_stmt*, int, const char*, int, void (*)(void*))>(
        "sqlite3_bind_text");
    api.bindCount = mSharedSQLite.GetFunction<int(sqlite3_stmt*)>("sqlite3_bind_parameter_count");
    api.step = mSharedSQLite.GetFunction<int(sqlite3_stmt*)>("sqlite3_step");
    api.columnCount = mSharedSQLite.GetFunction<int(sqlite3_stmt*)>("sqlite3_column_count");
    api.columnText = mSharedSQLite.GetFunction<const unsigned char*(sqlite3_stmt*, int)>("sqlite3_column_text");
    api.columnBytes = mSharedSQLite.GetFunction<int(sqlite3_stmt*, int)>("sqlite3_column_bytes");
    api.columnName = mSharedSQLite.GetFunction<const char*(sqlite3_stmt*, int)>("sqlite3_column_name");
    api.finalize = mSharedSQLite.GetFunction<int(sqlite3_stmt*)>("sqlite3_finalize");
    api.reset = mSharedSQLite.GetFunction<int(sqlite3_stmt*)>("sqlite3_reset");
    api.clearBindings = mSharedSQLite.GetFunction<int(sqlite3_stmt*)>("sqlite3_clear_bindings");
    api.totalChanges = mSharedSQLite.GetFunction<int(sqlite3*)>("sqlite3_total_changes");
    api.autocommit = mSharedSQLite.GetFunction<int(sqlite3*)>("sqlite3_get_autocommit");
    mApi = api;
    return api.close && api.open && api.busyTimeout && api.exec && api.free && api.walCheckpoint && api.errmsg &&
           api.prepare && api.bindText && api.bindCount && api.step && api.columnCount && api.columnText &&
           api.columnBytes && api.columnName && api.finalize && api.reset && api.clearBindings && api.totalChanges && api.autocommit;
}

void Database::openDatabase(const std::string& path, std::int32_t busyTimeoutMs)
{
    if (!mLoaded)
        return;
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    CLog::Instance()->Log(kCategory, CLog::kLevelNotice, "openDatabase");
    // Counted for each attempt, before the result is known. A new connection starts its change
    // counters afresh, so this number keeps stamps of two connections from comparing equal.
    ++mOpens;
    const int result = mApi.open(path.c_str(), &mConnection);
    if (result != SQLITE_OK) {
        // SQLite can hand back a handle even when the open fails, and the message belongs to that
        // handle. It is therefore copied into a string before the close. A null handle means
        // SQLite had no memory to create one.
        const std::string message = mConnection != nullptr ? mApi.errmsg(mConnection) : "out of memory";
        mApi.close(mConnection);
        // Cleared before the throw so that a destructor running later does not close the same
        // handle twice.
        mConnection = nullptr;
        throw DatabaseError("Failed to open/create database : " + path + " : " + message, result);
    }
    setBusyTimeout(busyTimeoutMs);
    ApplyWal();
}

void Database::setBusyTimeout(std::int32_t busyTimeoutMs)
{
    if (!mLoaded)
        return;
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Remembered as well as applied, because ReCreateDatabase passes it to the connection it opens
    // next.
    mBusyTimeout = busyTimeoutMs;
    mApi.busyTimeout(mConnection, busyTimeoutMs);
}

void Database::ApplyWal()
{
    std::string mode;
    // The mode is asked for first, so a file already in WAL mode is not told to change again; the
    // setting persists in the file. When the question itself fails, the mode is left alone.
    if (execute("PRAGMA journal_mode", {}, CollectFirstColumn, &mode) == SQLITE_OK && mode != "wal" && mode != "WAL")
        execute("PRAGMA journal_mode=WAL");
}

// Walks the text statement by statement: each prepare reports through tail where the next one
// begins. For each it binds, steps through the rows and releases, and it stops at the first
// failure, so later statements in the text do not run. The caller must hold the lock, since the
// cache and the connection are shared.
int Database::RunOnce(const std::string& statement, const std::vector<std::string>& parameters,
                      DatabaseRowCallback callback, void* user, std::string& error)
{
    const char* next = statement.c_str();
    const char* const end = next + statement.size();
    std::vector<char*> texts;
    std::vector<char*> names;
    while (next < end) {
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        // The cache is keyed by the complete text, so it is consulted only at the start of that
        // text. Further statements in the same text are prepared on each run.
        const bool whole = next == statement.c_str();
        const auto cached = whole ? mStatementCache.find(statement) : mStatementCache.end();
        bool keep = false;
        if (cached != mStatementCache.end()) {
            raw = cached->second;
            tail = end;
            keep = true;
        } else {
            const int result = mApi.prepare(mConnection, next, static_cast<int>(end - next), &raw, &tail);
            if (result != SQLITE_OK) {
                KeepError(error, mApi.errmsg(mConnection));
                return result;
            }
            // Kept only if this one statement used up the text. With "DELETE FROM a; DELETE FROM
            // b" the first tail stops after the semicolon, so neither half is stored under a key
            // that stands for both.
            keep = whole && raw != nullptr && tail == end;
            if (keep) {
                // Statements that carry keys in their text come once; a full cache starts over.
                if (mStatementCache.size() >= kStatementCacheSize)
                    ClearStatementCache();
                mStatementCache.emplace(statement, raw);
            }
        }
        next = tail;
        if (raw == nullptr) // white space or a comment
            continue;
        // A kept statement is reset (it holds no read lock between runs), any other finalized.
        const auto release = [this, keep](sqlite3_stmt* s) {
            if (keep) {
                mApi.reset(s);
                mApi.clearBindings(s);
            } else {
                mApi.finalize(s);
            }
        };
        // Releases the statement on each way out, including an exception thrown by the callback.
        // Without this, a kept statement could stay active and hold its read lock.
        std::unique_ptr<sqlite3_stmt, decltype(release)> prepared(raw, release);
        int result = SQLITE_OK;
        // Each statement in the text binds from the first parameter again. Surplus parameters are
        // ignored, and slots without a parameter stay NULL, which holds for kept statements
        // because release clears their bindings.
        const int slots = mApi.bindCount(raw);
        for (int i = 0; i < slots && i < static_cast<int>(parameters.size()); ++i) {
            // The length is given, so texts holding NUL bytes are stored whole.
            result = mApi.bindText(raw, i + 1, parameters[i].data(), static_cast<int>(parameters[i].size()),
                                   SQLITE_TRANSIENT);
            if (result != SQLITE_OK) {
                KeepError(error, mApi.errmsg(mConnection));
                return result;
            }
        }
        bool firstRow = true;
        while ((result = mApi.step(raw)) == SQLITE_ROW) {
            // Rows are still stepped through without a callback, so the statement runs to its end.
            if (callback == nullptr)
                continue;
            if (firstRow) {
                // The names stay valid for the whole run once the first step has (re)prepared it.
                const int columns = mApi.columnCount(raw);
                texts.assign(columns, nullptr);
                names.assign(columns, nullptr);
                for (int c = 0; c < columns; ++c)
                    names[c] = const_cast<char*>(mApi.columnName(raw, c));
                firstRow = false;
            }
            const int columns = static_cast<int>(texts.size());
            // Fetched anew for each row, because the next step invalidates these pointers. A
            // callback must copy what it wants to keep; a NULL column arrives as a null pointer.
            for (int c = 0; c < columns; ++c)
                texts[c] = const_cast<char*>(reinterpret_cast<const char*>(mApi.columnText(raw, c)));
            // A nonzero answer stops the run without an error text, so execute logs it as an
            // unknown error.
            if (callback(user, columns, texts.data(), names.data()) != 0)
                return SQLITE_ABORT;
        }
        if (result != SQLITE_DONE) {
            KeepError(error, mApi.errmsg(mConnection));
            return result;
        }
    }
    return SQLITE_OK;
}

// Runs the text up to 1 + kBusyRetries times, that is 4 runs with 3 pauses of 50 ms, on top of
// SQLite's own busy timeout. The lock is held through the pauses, so a statement of another thread
// cannot slip in between two runs.
std::int32_t Database::execute(const std::string& statement, const std::vector<std::string>& parameters,
                               DatabaseRowCallback callback, void* user)
{
    if (!mLoaded)
        return kDatabaseNotLoaded;
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    CLog::Instance()->Log(kCategory, CLog::kLevelNotice, "[execute] ", statement);
    int result = SQLITE_ERROR;
    std::string error;
    for (int run = 0; run <= kBusyRetries; ++run) {
        if (run > 0)
            Platform::Sleep(kBusyRetryPauseMs);
        // Each run starts the text again from its first statement, and clearing the error means
        // the log shows the last run's message.
        error.clear();
        // Collectors such as CollectCount throw on unsuitable text. The exception ends here and
        // becomes a result code: SQLITE_ERROR on the first run, or the SQLITE_BUSY of the run
        // before on a later one.
        try {
            result = RunOnce(statement, parameters, callback, user, error);
        } catch (...) {
            CLog::Instance()->Log(kCategory, CLog::kLevelNotice, "[execute] PREVIOUS CMD THROW");
            if (run == 0)
                result = SQLITE_ERROR;
            error.clear();
            break;
        }
        // Success and errors other than SQLITE_BUSY end the loop at once; repeating is meant for a
        // lock that may go away.
        if (result != SQLITE_BUSY)
            break;
    }
    if (result != SQLITE_OK)
        CLog::Instance()->Log(kCategory, CLog::kLevelError, "[execute] query failed with error code ", result, " (",
                              error.empty() ? std::string("Unknown sqlite error") : error, "): ", statement);
    return result;
}

void Database::ClearStatementCache()
{
    for (const auto& entry : mStatementCache)
        mApi.finalize(entry.second);
    mStatementCache.clear();
}

// An intact file gives the single row "ok". A damaged one gives rows of problem descriptions, of
// which the collector keeps the last, so the text differs from "ok" and becomes SQLITE_CORRUPT.
std::int32_t Database::RunIntegrityCheck()
{
    std::string answer;
    const std::int32_t result = execute("PRAGMA integrity_check", {}, CollectFirstColumn, &answer);
    if (result != SQLITE_OK)
        return result;
    return answer == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
}

bool Database::checkIntegrity()
{
    return ProvesDamage(RunIntegrityCheck());
}

bool Database::ProvesDamage(std::int32_t result)
{
    // For example 267 & 0xff is 11, SQLITE_CORRUPT, while SQLITE_BUSY (5) does not match. The
    // not-loaded code 0xDEAD is reduced to 173 and proves nothing either.
    const std::int32_t primary = result & 0xff; // extended result codes keep the primary one below
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

void Database::keepReadOnly(const std::string& failure, std::int32_t result)
{
    if (!mLoaded)
        return;
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // The exchange lets only the call that changes the flag go on, so repeated failures do not log
    // again.
    if (!mWritable.exchange(false))
        return;
    execute("PRAGMA query_only = 1");
    CLog::Instance()->Log(kCategory, CLog::kLevelError, "The database ", mPath, " is left as it is and only read: ",
                          failure, " (error code ", result, ")");
}

bool Database::retryWrites()
{
    if (!mLoaded)
        return false;
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mWritable.load())
        return true;
    // The order matters: the check only reads, and query_only is lifted only after it passes.
    // mWritable follows when both have succeeded, so a failed attempt leaves the connection
    // read-only and may be repeated.
    if (RunIntegrityCheck() != SQLITE_OK || execute("PRAGMA query_only = 0") != SQLITE_OK)
        return false;
    mWritable = true;
    CLog::Instance()->Log(kCategory, CLog::kLevelNotice, "The database ", mPath,
                          " passed its integrity check: it is written again");
    return true;
}

std::int32_t Database::ResetInPlace()
{
    // A readable file is emptied by dropping its objects in one transaction, under SQLite's own
    // locks: other connections to the file see the change instead of losing the file under them.
    if (const std::int32_t integrity = RunIntegrityCheck())
        return integrity;
    // Returning early from here on lets the destructor roll back, so a drop that fails halfway
    // undoes the drops before it.
    DatabaseTransaction transaction(*this);
    if (transaction.GetBeginResult() != SQLITE_OK)
        return transaction.GetBeginResult();
    std::vector<std::string> objects;
    // The names are collected before the first drop, because SQLite refuses to drop a table while
    // a SELECT is still reading. Internal sqlite_ objects cannot be dropped and are left out;
    // indexes need no entry, as they go with their table.
    if (const std::int32_t listed =
            execute("SELECT type, name FROM sqlite_master WHERE type IN ('table', 'view', 'trigger') AND name NOT "
                    "LIKE 'sqlite_%'",
                    {}, CollectColumnTexts, &objects))
        return listed;
    // The list is flat, type then name: for "table", "a", "view", "b" the loop visits i = 0 and i
    // = 2. The bound i + 1 keeps the name inside the list and copes with an empty one.
    for (std::size_t i = 0; i + 1 < objects.size(); i += 2) {
        // The names come from the file: quoted as identifiers, never pasted bare.
        std::string quoted = "\"";
        // Doubling each quote keeps it part of the identifier: a table named a"b is written as
        // "a""b".
        for (const char c : objects[i + 1])
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        quoted += "\"";
        const std::string kind = objects[i] == "view" ? "VIEW" : objects[i] == "trigger" ? "TRIGGER" : "TABLE";
        // Dropping a table also removes its triggers, so a trigger listed later may already be
        // gone; IF EXISTS makes that a success.
        if (const std::int32_t dropped = execute("DROP " + kind + " IF EXISTS " + quoted))
            return dropped;
    }
    return transaction.commit();
}

void Database::ReCreateDatabase()
{
    if (!mLoaded)
        return;
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    CLog::Instance()->Log(kCategory, CLog::kLevelNotice, "ReCreateDatabase");
    const std::int32_t reset = ResetInPlace();
    if (reset == SQLITE_OK)
        return;
    // Being unable to empty the file is no reason to replace it: only the codes accepted by
    // ProvesDamage lead on to the renaming below.
    if (!ProvesDamage(reset)) {
        keepReadOnly("it could not be emptied", reset);
        return;
    }
    // Damaged: set the file aside with its journal files (a connection of another instance
    // keeps its own open files) and start a new one.
    ClearStatementCache();
    mApi.close(mConnection);
    mConnection = nullptr;
    const std::string aside = mPath + ".damaged-" + std::to_string(Platform::SystemTime100ns());
    // The journal files move under the same new stem, for instance "p.db-wal" to
    // "p.db.damaged-5-wal". A -wal file left behind would lie beside the new database under the
    // name SQLite expects for its own log.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        boost::system::error_code error;
        if (fs::exists(mPath + suffix, error))
            fs::rename(mPath + suffix, aside + suffix, error);
        if (error)
            CLog::Instance()->Log(kCategory, CLog::kLevelError, "Could not set aside ", mPath + suffix, " : ",
                                  error.message());
    }
    // The query_only setting belonged to the closed connection and the next one starts without it,
    // so the flag is put back to match.
    mWritable = true; // a new file, whatever held the old one back
    openDatabase(mPath, mBusyTimeout);
}

DatabaseChangeStamp Database::GetChangeStamp()
{
    DatabaseChangeStamp stamp;
    if (!mLoaded)
        return stamp;
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Autocommit is 0 inside a transaction. The stamp returned is then invalid and compares
    // unequal even to itself, so a caller comparing stamps treats the contents as changed.
    if (mConnection == nullptr || mApi.autocommit(mConnection) == 0)
        return stamp;
    std::string data, schema;
    // An empty answer is refused here because LeadingInteger would turn it into a plausible 0.
    if (execute("PRAGMA data_version", {}, CollectFirstColumn, &data) != SQLITE_OK || data.empty() ||
        execute("PRAGMA schema_version", {}, CollectFirstColumn, &schema) != SQLITE_OK || schema.empty())
        return stamp;
    stamp.opens = mOpens;
    stamp.dataVersion = LeadingInteger(data.c_str());
    stamp.schemaVersion = LeadingInteger(schema.c_str());
    // data_version does not move for this connection's own commits, so its row count covers those.
    // The schema version adds changes such as CREATE TABLE, which count no rows.
    stamp.ownChanges = mApi.totalChanges(mConnection);
    stamp.valid = true;
    return stamp;
}

std::int64_t Database::CountChanges()
{
    if (!mLoaded)
        return 0;
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mConnection != nullptr ? mApi.totalChanges(mConnection) : 0;
}

std::int32_t Database::getUserVersion()
{
    std::string text;
    // The result code is not looked at: after a failure the text is empty and the version reads as
    // 0, the same as in a new file.
    execute("PRAGMA user_version", {}, CollectFirstColumn, &text);
    return static_cast<std::int32_t>(LeadingInteger(text.c_str()));
}

void Database::setUserVersion(std::int32_t version)
{
    execute("PRAGMA user_version = " + std::to_string(version));
}

void Database::checkpoint(bool full)
{
    if (!mLoaded)
        return;
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // query_only does not stop a checkpoint, which would copy log pages into the database file, so
    // the flag is tested here.
    if (!mWritable.load())
        return;
    int logFrames = 0;
    int checkpointed = 0;
    mApi.walCheckpoint(mConnection, nullptr, full ? SQLITE_CHECKPOINT_FULL : SQLITE_CHECKPOINT_PASSIVE, &logFrames,
                       &checkpointed);
}

// The lock is taken in the initializer list, before BEGIN, so no other thread's statement can fall
// between the two. A failed BEGIN does not throw: callers must look at GetBeginResult, and the
// lock stays held until the transaction object ends it.
DatabaseTransaction::DatabaseTransaction(Database& database) : mDatabase(&database), mLock(database.GetMutex())
{
    mBeginResult = mDatabase->execute("BEGIN IMMEDIATE");
}

DatabaseTransaction::~DatabaseTransaction()
{
    rollback();
}

std::int32_t DatabaseTransaction::commit()
{
    if (mCommitted)
        return 0;
    const std::int32_t result = mDatabase->execute("COMMIT");
    // The flag stands for "ended": rollback sets it too, and it turns the destructor's rollback
    // into a no-op.
    mCommitted = true;
    if (mLock.owns_lock())
        mLock.unlock();
    return result;
}

void DatabaseTransaction::rollback()
{
    if (mCommitted)
        return;
    // Sent before the lock is released; otherwise a statement from another thread could join this
    // transaction and be undone with it.
    mDatabase->execute("ROLLBACK");
    mCommitted = true;
    if (mLock.owns_lock())
        mLock.unlock();
}

int CollectFirstColumn(void* user, int count, char** values, char**)
{
    // A row with more than one column leaves the string untouched, and NULL becomes an empty text.
    if (user != nullptr && count == 1)
        *static_cast<std::string*>(user) = values[0] != nullptr ? values[0] : "";
    return 0;
}

int CollectCount(void* user, int count, char** values, char**)
{
    if (user == nullptr || count != 1)
        return 0;
    const std::string text = values[0] != nullptr ? values[0] : "";
    std::size_t used = 0;
    // Empty or non-numeric text makes stoull throw, and execute turns that into an error code.
    const unsigned long long value = std::stoull(text, &used, 10);
    // stoull accepts a minus sign and wraps the value: "-18446744073709551615" would come out as
    // 1, within the limit, hence the separate test of the first character.
    if (value > 4294967295ULL || text[0] == '-')
        throw std::out_of_range("count out of range: " + text);
    *static_cast<std::uint64_t*>(user) = value;
    return 0;
}

int CollectColumnTexts(void* user, int count, char** values, char**)
{
    if (user == nullptr)
        return 0;
    auto* texts = static_cast<std::vector<std::string>*>(user);
    // NULL columns are skipped without a placeholder, so a caller that reads the list in pairs, as
    // ResetInPlace does, needs columns that are not NULL.
    for (int i = 0; i < count; ++i)
        if (values[i] != nullptr)
            texts->emplace_back(values[i]);
    return 0;
}

std::int64_t LeadingInteger(const char* text)
{
    if (text == nullptr)
        return 0;
    // Reading stops at the first character that does not fit: "42abc" gives 42 and "abc" gives 0.
    // Values out of range are clamped to the 64-bit limits.
    return std::strtoll(text, nullptr, 10);
}

bool ParseInt64(const std::string& text, std::int64_t& value)
{
    if (text.empty())
        return false;
    // strtoll sets errno on overflow but does not clear it, so a value left by an earlier call
    // would look like a failure.
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    // Comparing end with the full size rejects trailing text and embedded NUL bytes. Blanks need
    // their own search because strtoll skips leading ones. "9223372036854775808" fails through
    // errno, and value is left unchanged on each failure.
    if (errno != 0 || end != text.c_str() + text.size() || text.find_first_of(" \t\n") != std::string::npos)
        return false;
    value = parsed;
    return true;
}

std::string KeyText(const std::string& text)
{
    std::int64_t value = 0;
    // Writing the parsed number back gives one spelling per key: "007" and "+7" both become "7",
    // while "7x" becomes an empty text.
    return ParseInt64(text, value) ? std::to_string(value) : std::string();
}

std::string SqlPlaceholders(std::size_t count)
{
    std::string text;
    // The separator goes before each mark but the first, so there is no trailing comma; a count of
    // 0 gives an empty text.
    for (std::size_t i = 0; i < count; ++i)
        text += i == 0 ? "?" : ", ?";
    return text;
}

} // namespace Velmora::JuceVelmoraLib
