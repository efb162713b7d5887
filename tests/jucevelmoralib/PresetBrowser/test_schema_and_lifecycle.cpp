// The schema and its version stamp, the instruments and Status rows, and the controller's
// decision to update, its timer and its end.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "BrowserTestSupport.h"
#include "FaultyDisk.h"

using namespace BrowserTest;

namespace {

/** Standard output without the logger's lines. */
std::string Printed(const CoutCapture& out)
{
    std::istringstream lines(out.Text());
    std::string printed;
    // getline strips the newline, so each kept line gets one back. The prefix has to sit at the
    // start of a line; logger text that lands in the middle of a printed line would stay in the
    // result.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("[LOG]", 0) != 0)
            printed += line + "\n";
    return printed;
}

std::vector<std::string> TableNames(Database& database)
{
    // The type filter leaves out views and indexes, which sqlite_master lists as well. The names
    // come back sorted, not in creation order.
    return Rows(database, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
}

} // namespace

TEST(PresetDatabaseSchema, ANewFileGetsVersionEightAndTenTablesInOrder)
{
    PresetRoot tree;
    FreshLogger(); // statement lines off: they would interleave with the printed ones
    CoutCapture out;
    PresetBrowserModel model(tree.DatabasePath(), OwnInstruments(), "");
    EXPECT_EQ(model.mDatabase.getUserVersion(), 8);
    EXPECT_EQ(TableNames(model.mDatabase).size(), 10u);
    // The expected text follows the order of creation, which is not alphabetical, so a reordering
    // of the creation steps fails here.
    std::string expected;
    for (const char* name : {"Status", "Characteristics", "Instruments", "Packs", "Preset_Characteristics",
                             "Preset_Id", "Sound_Designers", "Types", "Preset_Playlists", "Playlists"})
        expected += std::string("Creating table ") + name + " : success\n";
    // Only the beginning is compared, so the model may print more after the ten lines. Output that
    // is too short gives a shorter string and fails the comparison.
    EXPECT_EQ(Printed(out).substr(0, expected.size()), expected);
}

TEST(PresetDatabaseSchema, OlderVersionsAreRebuiltNewerOnesKept)
{
    struct Case
    {
        // Written to the file before the model opens it.
        std::int32_t version;
        // Also selects the expected version and table count: a kept file stays as it was, a
        // rebuilt one has version 8 and ten tables.
        bool rowsKept;
    };
    // 5 and the negative -1 both count as older than 8 and lose their rows; 9 is newer and is left
    // alone.
    for (const Case c : {Case{5, false}, Case{-1, false}, Case{9, true}}) {
        SCOPED_TRACE(c.version);
        PresetRoot tree;
        {
            // The inner scope closes this connection before the model opens the same file.
            Database database(tree.DatabasePath(), 1000);
            database.execute("CREATE TABLE Old (v TEXT)");
            database.execute("INSERT INTO Old VALUES ('row')");
            database.setUserVersion(c.version);
        }
        CoutCapture quiet;
        PresetBrowserModel model(tree.DatabasePath(), OwnInstruments(), "");
        // A newer file keeps its 9; it is not stamped down to 8.
        EXPECT_EQ(model.mDatabase.getUserVersion(), c.rowsKept ? c.version : 8);
        EXPECT_EQ(One(model.mDatabase, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'Old'"), c.rowsKept ? "1" : "0");
        // A file that has tables gets none added.
        EXPECT_EQ(TableNames(model.mDatabase).size(), c.rowsKept ? 1u : 10u);
    }
}

TEST(PresetDatabaseSchema, LookUpIndexesAreAddedWhereverTheirTableExists)
{
    // SQLite names the indexes it makes itself for keys and unique columns sqlite_..., so the
    // filter leaves just those created by a statement.
    const std::string indexes = "SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%' "
                                "ORDER BY name";
    const std::vector<std::string> expected{"Preset_Id_pack", "Preset_Id_type"};
    PresetRoot tree;
    {
        CoutCapture quiet;
        PresetBrowserModel model(tree.DatabasePath(), OwnInstruments(), "");
        EXPECT_EQ(Rows(model.mDatabase, indexes), expected);
        // As a file written before the indexes existed.
        model.mDatabase.execute("DROP INDEX Preset_Id_pack");
        model.mDatabase.execute("DROP INDEX Preset_Id_type");
        // This row tells a repaired file from a rebuilt one: a rebuild would bring the indexes
        // back too, but lose the row.
        model.mDatabase.execute("INSERT INTO Types (name) VALUES ('Kept')");
    }
    {
        CoutCapture quiet;
        PresetBrowserModel model(tree.DatabasePath(), OwnInstruments(), "");
        EXPECT_EQ(model.mDatabase.getUserVersion(), 8);
        EXPECT_EQ(Rows(model.mDatabase, indexes), expected);
        EXPECT_EQ(One(model.mDatabase, "SELECT name FROM Types"), "Kept");
    }
    // A newer file without the table gets no index, and no statement is tried on it.
    PresetRoot other;
    {
        Database database(other.DatabasePath(), 1000);
        database.execute("CREATE TABLE Old (v TEXT)");
        // Version 9 keeps the file from being rebuilt, so Old stays its sole table.
        database.setUserVersion(9);
    }
    // Must exist before the model, whose constructor runs the statements that are counted.
    LogLines log;
    CoutCapture quiet;
    PresetBrowserModel model(other.DatabasePath(), OwnInstruments(), "");
    EXPECT_TRUE(Rows(model.mDatabase, indexes).empty());
    EXPECT_EQ(log.Count("CREATE INDEX"), 0);
}

TEST(PresetDatabaseSchema, AFailedCreationIsRolledBackAndTheFileRebuilt)
{
    PresetRoot tree;
    {
        // A view (not a table) named like one of the tables makes its creation fail.
        Database database(tree.DatabasePath(), 1000);
        // Tables and views share one namespace in SQLite, so CREATE TABLE Types cannot succeed
        // while this view is there.
        database.execute("CREATE VIEW Types AS SELECT 1 AS name");
    }
    LogLines log(std::vector<std::string>{}); // errors only: statement lines would interleave with the printed ones
    CoutCapture out;
    PresetBrowserModel model(tree.DatabasePath(), OwnInstruments(), "");
    // Searched anywhere in the output, because the rebuild prints its own lines after those of the
    // failed attempt.
    EXPECT_NE(Printed(out).find("Creating table Types : fail\n"), std::string::npos);
    EXPECT_EQ(log.Count("Creating the tables failed: re-creating the database"), 1);
    EXPECT_EQ(TableNames(model.mDatabase).size(), 10u);
    // The name now belongs to a table, so the view went with the old contents.
    EXPECT_EQ(One(model.mDatabase, "SELECT type FROM sqlite_master WHERE name = 'Types'"), "table");
}

// A read that fails must not be taken for a missing table. If it were, createTablesIfMissing would
// rebuild a good file and the user's playlists would be lost.
TEST(PresetDatabaseSchema, ADiskThatFailsUnderAnOpenFileRebuildsNothing)
{
    for (const DiskFault fault : {DiskFault::IoError, DiskFault::OutOfMemory}) {
        PresetRoot tree;
        FaultyDisk disk;
        CoutCapture quiet;
        {
            PresetBrowserModel model(tree.DatabasePath(), OwnInstruments(), "");
            ASSERT_EQ(model.mDatabase.execute("INSERT INTO Playlists (name) VALUES ('Live')"), 0);
            // The fault covers just the one call: the file is opened and filled on a working disk,
            // and read back on one.
            disk.Set(fault);
            model.createTablesIfMissing();
            disk.Set(DiskFault::None);
            EXPECT_EQ(One(model.mDatabase, "SELECT name FROM Playlists"), "Live");
        }
        EXPECT_EQ(SetAsideCount(tree.DatabasePath()), 0);
        // A new connection checks what the file holds, independent of anything the model's
        // connection had in memory.
        Database again(tree.DatabasePath(), 1000);
        EXPECT_EQ(TableNames(again).size(), 10u);
        EXPECT_EQ(One(again, "SELECT name FROM Playlists"), "Live");
    }
}

TEST(PresetDatabaseSchema, InstrumentRowsOnlyForKnownNamesEachOnce)
{
    PresetRoot tree;
    CoutCapture quiet;
    const std::string own = OwnInstruments().front();
    // Four names go in: the own instrument twice, an empty one and an unknown one. One key and one
    // row come out.
    PresetBrowserModel model(tree.DatabasePath(), {own, "", "No Such Instrument", own}, "Multi");
    EXPECT_EQ(model.mInstrumentKeys, std::vector<std::string>{std::to_string(GetCurrentInstrumentId())});
    EXPECT_EQ(Rows(model.mDatabase, "SELECT key_id, name, version FROM Instruments"),
              std::vector<std::string>{std::to_string(GetCurrentInstrumentId()) + "|" + own + "|" +
                                       std::to_string(GetInstrumentMajorVersion(GetCurrentInstrumentId()))});
    EXPECT_EQ(model.mMultiInstrument, "Multi");
}

TEST(PresetDatabaseSchema, StatusExchangeHandsBackThePreviousValueAndTime)
{
    PresetRoot tree;
    CoutCapture quiet;
    PresetBrowserModel model(tree.DatabasePath(), OwnInstruments(), "");
    // Both start with values other than the expected ones, so the test shows that a missing row
    // still overwrites them, with an empty string and 0, and returns 0.
    std::string value = "x";
    std::uint64_t time = 9;
    EXPECT_EQ(model.readStatus("DBUpdate", value, time), 0);
    EXPECT_EQ(value, "");
    EXPECT_EQ(time, 0u);
    model.mDatabase.execute("INSERT INTO Status VALUES ('DBUpdate', '0', '1000')");
    value = "1";
    // The value goes both ways: "1" goes in to be stored, and the old "0" comes back in the same
    // variable, with the old time 1000 in the other.
    EXPECT_EQ(model.exchangeStatus("DBUpdate", value, time, true), 0);
    EXPECT_EQ(value, "0");
    EXPECT_EQ(time, 1000u);
    model.readStatus("DBUpdate", value, time);
    EXPECT_EQ(value, "1");
    // The exchange stamps the row with the current time; five seconds of slack allow for a slow
    // run.
    EXPECT_NEAR(static_cast<double>(time), static_cast<double>(GetCurrentTimeInSeconds()), 5.0);
}

TEST(PresetBrowserLifecycle, UpdatesUnlessAnotherInstanceMarkedOneWithinTwoMinutes)
{
    struct Case
    {
        const char* mark; ///< DBUpdate value; nullptr for no row
        std::int64_t age;  ///< seconds before now (negative: in the future)
        bool updates;
    };
    // A "1" holds the update back at 30 seconds but not at 121, past the two minutes. A "0" never
    // does, whatever its age. A mark 30 seconds in the future counts as recent.
    const Case cases[] = {{nullptr, 0, true}, {"1", 30, false}, {"1", 121, true},
                          {"0", 30, true},    {"1", -30, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mark ? c.mark : "none") + " " + std::to_string(c.age));
        PresetRoot tree;
        tree.Write("User", "Mine", "Lead");
        CoutCapture quiet;
        // The model is there to create the Status table for the row, and is closed before the
        // controller opens the file. Without a mark the controller starts with no database file at
        // all.
        if (c.mark != nullptr) {
            PresetBrowserModel model(tree.DatabasePath(), OwnInstruments(), "");
            model.mDatabase.execute("INSERT INTO Status VALUES ('DBUpdate', ?, ?)",
                                    {c.mark, std::to_string(GetCurrentTimeInSeconds() - c.age)});
        }
        PresetBrowserController controller(tree.DatabasePath(), OwnInstruments(), "", true, true);
        EXPECT_EQ(controller.IsUpdatePending(), c.updates);
        EXPECT_EQ(controller.GetTimerInterval(0), c.updates ? 100 : 5000);
        AttachedBrowser attached(controller);
        // No event loop runs here, so the test makes the timer calls that bring the update to its
        // end. Where no update was started the loop is skipped.
        while (controller.IsUpdatePending())
            controller.timerCallback(0);
        EXPECT_EQ(controller.GetTimerInterval(0), 5000);
        EXPECT_EQ(controller.getPresetCount(), c.updates ? 1u : 0u);
        EXPECT_EQ(attached.browser.mReloads > 0, c.updates);
    }
}

TEST(PresetBrowserLifecycle, AFileOpenedOnAFullDiskIsBrowsedWithoutWriting)
{
    PresetRoot tree;
    tree.Write("User", "Mine", "Lead");
    CoutCapture quiet;
    {
        // Puts Lead in the index while the disk still works, and closes the file again.
        PresetBrowserController indexed(tree.DatabasePath(), OwnInstruments(), "", true, false);
    }
    tree.Write("User", "Mine", "Pad"); // a new file the update would index
    // Opens its own connection on each call, so it compares what is stored in the file.
    const auto statusRows = [&] {
        Database database(tree.DatabasePath(), 1000);
        return Rows(database, "SELECT name, value, timestamp FROM Status ORDER BY name");
    };
    const std::vector<std::string> status = statusRows();
    FaultyDisk disk;
    {
        // The disk is full only while the controller is constructed. That it is still not writable
        // afterwards shows that the decision is made on opening and then kept.
        disk.Set(DiskFault::Full);
        PresetBrowserController controller(tree.DatabasePath(), OwnInstruments(), "", true, true);
        disk.Set(DiskFault::None);
        EXPECT_FALSE(controller.GetDatabase().IsWritable());
        EXPECT_FALSE(controller.IsUpdatePending());
        AttachedBrowser attached(controller);
        controller.filterPresetList("", false, 1, false, 0, false);
        // Lead comes from the existing index; Pad is absent because no update ran.
        EXPECT_EQ(ResultNames(controller), std::vector<std::string>{"Lead"});
    }
    EXPECT_EQ(statusRows(), status);
    EXPECT_EQ(SetAsideCount(tree.DatabasePath()), 0);
}

TEST(PresetBrowserLifecycle, AnIdleInstanceRefreshesWhenTheUpdateCounterChanges)
{
    PresetRoot tree;
    CoutCapture quiet;
    PresetBrowserController controller(tree.DatabasePath(), OwnInstruments(), "", false, false);
    AttachedBrowser attached(controller);
    // A second connection to the same file plays the other instance.
    Database other(tree.DatabasePath(), 1000);
    const auto counter = [&](const char* value) {
        other.execute("INSERT OR REPLACE INTO Status VALUES ('UpdateCounter', ?, '0')", {value});
    };
    counter("0");
    controller.timerCallback(0);
    EXPECT_EQ(attached.browser.mReloads, 0);
    // Changed to 3 and back between two timer calls: the controller compares the value it finds
    // with the last one it saw, so this goes unnoticed.
    counter("3");
    counter("0");
    controller.timerCallback(0);
    EXPECT_EQ(attached.browser.mReloads, 0);
    // From 0 to 3 and from 3 back to 0 are two changes seen by two calls, hence two reloads; the
    // direction does not matter.
    counter("3");
    controller.timerCallback(0);
    counter("0");
    controller.timerCallback(0);
    EXPECT_EQ(attached.browser.mReloads, 2);
}

TEST(PresetBrowserLifecycle, DestroyingDuringTheUpdateWaitsForItAndLeavesTheFileConsistent)
{
    PresetRoot tree;
    // 200 presets in four packs of 50 give the update enough work to be still under way when the
    // controller is destroyed.
    for (int i = 0; i < 200; ++i)
        tree.Write("User", "Pack" + std::to_string(i % 4), "P" + std::to_string(i));
    CoutCapture quiet;
    {
        PresetBrowserController controller(tree.DatabasePath(), OwnInstruments(), "", true, true);
        EXPECT_TRUE(controller.IsUpdatePending());
    }
    // Made without an update of its own, so it shows the state the destroyed controller left.
    PresetBrowserController after(tree.DatabasePath(), OwnInstruments(), "", false, false);
    EXPECT_FALSE(after.GetDatabase().checkIntegrity());
    std::string value;
    std::uint64_t time = 0;
    after.GetModel().readStatus("DBUpdate", value, time);
    // A mark left at "1" would keep the next instance from updating for two minutes.
    EXPECT_EQ(value, "0");
}

namespace {

/** What the update of a WholeOnlyController saw of it. */
struct SeenByTheUpdate
{
    // Guards the vector, which the update fills through OnUpdateStage.
    std::mutex mutex;
    std::vector<bool> wholeAtStages; ///< per stage reached: whether the constructor had ended
};

/** A subclass whose constructor writes a member last, read by the update at each of its stages;
    `fail` ends the constructor with an exception before the object is whole. */
class WholeOnlyController : public PresetBrowserController
{
public:
    // The base constructor already starts the update, while the members here do not exist yet. The
    // object behind `seen` is held by reference and must outlive the controller.
    WholeOnlyController(const std::string& databasePath, SeenByTheUpdate& seen, bool fail)
        : PresetBrowserController(DeferredUpdate{}, databasePath, OwnInstruments(), "", true, true, nullptr),
          mSeen(seen)
    {
        // After a throw here C++ runs the base destructor but not this class's, so the Shutdown()
        // below is not reached and the base has to stop the update alone.
        if (fail)
            throw std::runtime_error("the subclass could not be made");
        // Must come before Constructed(), which lets the update call into this class; the other
        // way round a stage could read false.
        mWhole = true;
        Constructed();
    }
    // Ends the update while this class's members and override still exist; by the time the base
    // destructor runs they are gone.
    ~WholeOnlyController() override { Shutdown(); }

protected:
    void OnUpdateStage(UpdateStage) override
    {
        const std::lock_guard<std::mutex> lock(mSeen.mutex);
        mSeen.wholeAtStages.push_back(mWhole);
    }

private:
    SeenByTheUpdate& mSeen;
    // Initialised after the base constructor returns, so after the update has started.
    bool mWhole = false;
};

} // namespace

// The update starts with the controller but calls a subclass only once the subclass's constructor
// ended (ThreadSanitizer, in the test command, checks the order too); a subclass that fails to be
// made stops it before any such call, and the update marks are cleared.
TEST(PresetBrowserLifecycle, TheUpdateCallsASubclassOnlyOnceItIsWhole)
{
    PresetRoot tree;
    for (int i = 0; i < 20; ++i)
        tree.Write("User", "Pack", "P" + std::to_string(i));
    CoutCapture quiet;
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "the constructor fails" : "the constructor ends");
        // Each pass starts without a database, so the second has all 20 presets to index again. In
        // the first there is nothing to remove, and the result is ignored.
        std::remove(tree.DatabasePath().c_str());
        SeenByTheUpdate seen;
        try {
            WholeOnlyController controller(tree.DatabasePath(), seen, fail);
            EXPECT_TRUE(controller.IsUpdatePending()) << "started by the constructor";
            // Bounded to 20000 rounds of at least a millisecond, about 20 seconds, so that an
            // update that never ends fails the test instead of hanging it.
            for (int i = 0; i < 20000 && controller.IsUpdatePending(); ++i) {
                controller.timerCallback(PresetBrowserController::kUpdateTimer);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            EXPECT_EQ(controller.getPresetCount(), 20u);
        } catch (const std::runtime_error&) {
            EXPECT_TRUE(fail);
        }
        // Three stages are expected, each seen with the object whole; if the constructor fails, no
        // call at all.
        const std::vector<bool> expected = fail ? std::vector<bool>() : std::vector<bool>(3, true);
        // Read without the lock, since the controller, and its update with it, is gone by now.
        EXPECT_EQ(seen.wholeAtStages, expected) << "every stage reached, none before the object was whole";
        PresetBrowserController after(tree.DatabasePath(), OwnInstruments(), "", false, false);
        std::string value;
        std::uint64_t time = 0;
        after.GetModel().readStatus("DBUpdate", value, time);
        EXPECT_EQ(value, "0");
    }
}

// Detaching drops the pointers to the browser and its lists, but the playlists list must still be
// the very object that was attached.
TEST(PresetBrowserLifecycle, DetachingKeepsOnlyThePlaylistsList)
{
    PresetRoot tree;
    CoutCapture quiet;
    PresetBrowserController controller(tree.DatabasePath(), OwnInstruments(), "", false, false);
    AttachedBrowser attached(controller);
    controller.SetGuiBuilt(false);
    EXPECT_EQ(controller.mBrowser, nullptr);
    EXPECT_EQ(controller.mFactoryPacksList, nullptr);
    EXPECT_EQ(controller.mCharacteristicsList, nullptr);
    EXPECT_EQ(controller.mInstrumentsList, nullptr);
    EXPECT_EQ(controller.mPlaylistsList, &attached.playlists);
}
