// The SQLite connection: finding and binding the library, WAL, integrity (a damaged file set aside,
// a healthy one on a failing disk kept), busy files, callbacks, transactions and the safe
// re-creation of a file another connection still uses.

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include "BrowserTestSupport.h"
#include "FaultyDisk.h"

using namespace BrowserTest;
namespace fs = boost::filesystem;

namespace {

// Source of a working library to copy to the places under test.
const char* const kSystemSqlite = "/usr/lib/x86_64-linux-gnu/libsqlite3.so.0";

/** The database folder "<tmp>/db" and the library place beside it ("<tmp>/Shared/x64"). */
struct LibraryPlaces
{
    // The folder db has to exist even before a database does, because ResPath goes through "db/.."
    // and the system resolves that only for a real folder. The resources folder is set on a shared
    // instance, so the setting outlasts this object until the next one replaces it.
    LibraryPlaces()
    {
        fs::create_directories(tree.Root() + "/db");
        Velmora::Resources::Instance()->SetResourcesFolder(tree.Root() + "/dev/resources");
    }
    std::string Database() const { return tree.Root() + "/db/db.db3"; }
    std::string ResPath() const { return tree.Root() + "/db/../Shared/x64/sqlite.so"; }
    std::string DevPath() const { return tree.Root() + "/dev/resources/../Shared/x64/sqlite.so"; }
    void Place(const std::string& target, const std::string& source) const
    {
        fs::create_directories(fs::path(target).parent_path());
        fs::copy_file(source, target, fs::copy_option::overwrite_if_exists);
    }
    PresetRoot tree;
};

} // namespace

// With neither copy in place the plain library name is left for the system to find. Once both
// copies exist, the delivered path has to win.
TEST(PresetDatabase, LoadsTheDeliveredLibraryBeforeTheDevelopmentCopyAndTheSystemOne)
{
    LibraryPlaces places;
    {
        // Closed at the end of the block, so the second connection makes its own search after the
        // copies are placed.
        Database system(places.Database(), 1000);
        EXPECT_TRUE(system.IsLoaded());
        EXPECT_EQ(system.GetLibraryPath(), "libsqlite3.so.0");
    }
    places.Place(places.DevPath(), kSystemSqlite);
    places.Place(places.ResPath(), kSystemSqlite);
    Database database(places.Database(), 1000);
    EXPECT_EQ(database.GetLibraryPath(), places.ResPath());
    EXPECT_EQ(database.execute("SELECT 1"), 0);
}

TEST(PresetDatabase, AnUnusableLibraryLeavesEveryOperationInertAndQuiet)
{
    struct Case
    {
        const char* what;
        // Told apart by fs::exists: "not an ELF file" names no file and is written as text, while
        // the libz path exists and is copied, giving a library that loads but lacks SQLite's
        // functions.
        std::string content; ///< file put at the delivered place; a path to copy when it names one
        const char* line;
    };
    const Case cases[] = {
        {"not a library", "not an ELF file", "Failed to load sqlite dynamic library from "},
        {"a library without the entry points", "/usr/lib/x86_64-linux-gnu/libz.so.1",
         "Failed to load sqlite functions"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LibraryPlaces places;
        if (fs::exists(c.content))
            places.Place(places.ResPath(), c.content);
        else
            WriteTextFile(places.ResPath(), c.content);
        // Has to exist before the connection, as the expected line is logged while the constructor
        // runs.
        LogLines log;
        Database database(places.Database(), 1000);
        EXPECT_FALSE(database.IsLoaded());
        EXPECT_EQ(log.Count(c.line), 1);
        // Taken after the load failure was logged; the equal text further down shows that the
        // calls in between added nothing.
        const std::string before = log.Text();
        std::string value = "untouched";
        // The untouched value shows that the callback did not run, beside the return code.
        EXPECT_EQ(database.execute("SELECT 1", {}, CollectFirstColumn, &value), kDatabaseNotLoaded);
        EXPECT_EQ(value, "untouched");
        EXPECT_EQ(database.getUserVersion(), 0);
        EXPECT_EQ(log.Text(), before);
        EXPECT_FALSE(fs::exists(places.Database()));
    }
}

// The first connection leaves the file in rollback mode with one table in it. Opening it again has
// to change the mode and keep the table, hence the count of 1.
TEST(PresetDatabase, SwitchesARollbackJournalFileToWal)
{
    PresetRoot tree;
    const std::string path = tree.Presets() + "/journal.db3";
    {
        Database database(path, 1000);
        database.execute("PRAGMA journal_mode=DELETE");
        database.execute("CREATE TABLE t (v TEXT)");
        EXPECT_EQ(One(database, "PRAGMA journal_mode"), "delete");
    }
    Database database(path, 1000);
    EXPECT_EQ(One(database, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(One(database, "SELECT COUNT(*) FROM sqlite_master"), "1");
}

TEST(PresetDatabase, ADamagedFileIsRecreatedEmpty)
{
    PresetRoot tree;
    std::string garbage(8192, 'x');
    // The literal has 15 characters and replaces 16, so the text shrinks to 8191 and index 15
    // holds an 'x' again. The next line makes that the zero byte which ends SQLite's 16-byte
    // header string.
    garbage.replace(0, 16, "SQLite format 3"); // a header, then nothing a database would hold
    garbage[15] = '\0';
    WriteTextFile(tree.DatabasePath(), garbage);
    // Set up before the connection, because the re-creation happens inside its constructor.
    LogLines log;
    Database database(tree.DatabasePath(), 1000);
    EXPECT_EQ(log.Count("ReCreateDatabase"), 1);
    EXPECT_FALSE(database.checkIntegrity());
    EXPECT_EQ(database.execute("CREATE TABLE t (v TEXT)"), 0);
    // The damaged file is kept aside, not deleted under a connection that may still use it.
    EXPECT_EQ(SetAsideCount(tree.DatabasePath()), 1);
}

TEST(PresetDatabase, AHealthyFileOnAFailingDiskIsKeptAsItIsAndOnlyRead)
{
    const struct
    {
        DiskFault fault;
        const char* what;
    } cases[] = {{DiskFault::Full, "full disk"},
                 {DiskFault::IoError, "I/O error"},
                 {DiskFault::OutOfMemory, "out of memory"},
                 {DiskFault::Busy, "busy file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PresetRoot tree;
        {
            // Written and closed before the faulty layer exists, so the file is sound and its
            // content known.
            Database database(tree.DatabasePath(), 1000);
            database.execute("CREATE TABLE Playlists (name TEXT)");
            database.execute("INSERT INTO Playlists VALUES ('Live')");
        }
        // Declared before the connections below, so they are closed before its destructor
        // unregisters the layer.
        FaultyDisk disk;
        {
            LogLines log;
            // The fault covers just the opening of the connection. It is cleared before the
            // checks, so the refused INSERT shows that the connection itself stays read-only, not
            // that the disk still fails. The short timeout keeps the busy case from waiting long.
            disk.Set(c.fault);
            Database database(tree.DatabasePath(), 5);
            disk.Set(DiskFault::None);
            EXPECT_EQ(log.Count("is left as it is and only read"), 1);
            EXPECT_FALSE(database.IsWritable());
            EXPECT_EQ(One(database, "SELECT name FROM Playlists"), "Live");
            EXPECT_EQ(database.execute("INSERT INTO Playlists VALUES ('more')"), SQLITE_READONLY);
        }
        EXPECT_EQ(SetAsideCount(tree.DatabasePath()), 0);
        // A fresh opening without a fault is writable again, and the single row shows that the
        // refused INSERT left no trace.
        Database again(tree.DatabasePath(), 1000);
        EXPECT_TRUE(again.IsWritable());
        EXPECT_EQ(Rows(again, "SELECT name FROM Playlists"), std::vector<std::string>{"Live"});
    }
}

TEST(PresetDatabase, RecreatingKeepsAnotherConnectionOnTheSameFileWorking)
{
    PresetRoot tree;
    // Stays open while the second connection empties the file. If re-creation deleted the file
    // instead, this one would go on writing to a file that has lost its name, and the last
    // connection below would not find table u.
    Database other(tree.DatabasePath(), 1000);
    other.execute("CREATE TABLE t (v TEXT)");
    other.execute("INSERT INTO t VALUES ('a')");
    {
        Database database(tree.DatabasePath(), 1000);
        database.ReCreateDatabase();
        EXPECT_EQ(One(database, "SELECT COUNT(*) FROM sqlite_master"), "0");
    }
    // The other connection sees the emptied file, not a deleted one, and can go on writing.
    EXPECT_EQ(One(other, "SELECT COUNT(*) FROM sqlite_master"), "0");
    EXPECT_EQ(other.execute("CREATE TABLE u (v TEXT)"), 0);
    EXPECT_EQ(other.execute("INSERT INTO u VALUES ('b')"), 0);
    EXPECT_EQ(Rows(other, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    Database again(tree.DatabasePath(), 1000);
    EXPECT_EQ(One(again, "SELECT v FROM u"), "b");
}

TEST(PresetDatabase, ABusyStatementRunsFourTimesThenReportsCodeFive)
{
    PresetRoot tree;
    Database holder(tree.DatabasePath(), 1000);
    holder.execute("CREATE TABLE t (v TEXT)");
    // Opened before the holder takes its lock, so the opening itself meets no busy file. The
    // timeout of 10 instead of 1000 keeps the repeated waits short.
    Database database(tree.DatabasePath(), 10);
    holder.execute("BEGIN EXCLUSIVE");
    holder.execute("INSERT INTO t VALUES ('held')");
    LogLines log;
    // Code 5 is SQLITE_BUSY. However often the statement is tried, its text and its failure are
    // each logged once.
    EXPECT_EQ(database.execute("INSERT INTO t VALUES ('x')"), 5);
    EXPECT_EQ(log.Count("[execute] INSERT INTO t VALUES ('x')"), 1);
    EXPECT_EQ(log.Count("[execute] query failed with error code 5 ("), 1);
    holder.execute("COMMIT");
    // The same statement on the same connection succeeds once the lock is gone, so the failure
    // left nothing behind.
    EXPECT_EQ(database.execute("INSERT INTO t VALUES ('x')"), 0);
}

TEST(PresetDatabase, ACallbackThatThrowsEndsTheStatementWithCodeOne)
{
    PresetRoot tree;
    Database database(tree.DatabasePath(), 1000);
    LogLines log;
    // The exception must not escape execute: it comes back as code 1, SQLite's general error.
    // SQLite itself reported no error, hence the "Unknown sqlite error" in the log.
    const int result = database.execute(
        "SELECT 1 UNION SELECT 2", {}, [](void*, int, char**, char**) -> int { throw std::runtime_error("row"); },
        nullptr);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(log.Count("[execute] PREVIOUS CMD THROW"), 1);
    EXPECT_EQ(log.Count("query failed with error code 1 (Unknown sqlite error): SELECT 1 UNION SELECT 2"), 1);
}

TEST(PresetDatabase, ATransactionLeftWithoutCommitRollsBack)
{
    PresetRoot tree;
    Database database(tree.DatabasePath(), 1000);
    database.execute("CREATE TABLE t (v TEXT)");
    {
        // Destroyed at the end of the block without a commit. The second transaction can then
        // begin, as SQLite allows no BEGIN inside an open transaction.
        DatabaseTransaction transaction(database);
        database.execute("INSERT INTO t VALUES ('dropped')");
    }
    {
        DatabaseTransaction transaction(database);
        database.execute("INSERT INTO t VALUES ('kept')");
        EXPECT_EQ(transaction.commit(), 0);
    }
    EXPECT_EQ(Rows(database, "SELECT v FROM t"), std::vector<std::string>{"kept"});
}

TEST(PresetDatabase, BoundTextsArriveWhole)
{
    PresetRoot tree;
    Database database(tree.DatabasePath(), 1000);
    database.execute("CREATE TABLE t (v TEXT)");
    // The explicit length 3 is needed, since a string built from the literal alone would end at
    // the zero byte as "a".
    const std::string withNul("a\0b", 3);
    EXPECT_EQ(database.execute("INSERT INTO t VALUES (?)", {withNul}), 0);
    // On a text, SQLite's length() stops at the first zero byte and would give 1; the cast to BLOB
    // counts all 3 bytes. The WHERE clause checks that the same text also matches when bound for
    // comparison.
    EXPECT_EQ(One(database, "SELECT length(CAST(v AS BLOB)) FROM t WHERE v = ?", {withNul}), "3");
}

TEST(PresetDatabaseCollectors, CountAcceptsUnsigned32BitDecimalsOnly)
{
    // Starts at 7 so that a collector which writes nothing is noticed.
    std::uint64_t count = 7;
    char text[] = "4294967295";
    char* values[] = {text};
    CollectCount(&count, 1, values, nullptr);
    EXPECT_EQ(count, 4294967295ULL);
    // One above the largest 32-bit value. It would fit the 64-bit target, so the range has to be
    // checked apart from the parsing.
    char big[] = "4294967296";
    values[0] = big;
    EXPECT_THROW(CollectCount(&count, 1, values, nullptr), std::out_of_range);
    char word[] = "many";
    values[0] = word;
    EXPECT_THROW(CollectCount(&count, 1, values, nullptr), std::invalid_argument);
    // The value is still "many", which threw a moment ago; without a target it is not parsed and
    // the row is passed over with 0.
    EXPECT_EQ(CollectCount(nullptr, 1, values, nullptr), 0);
}
