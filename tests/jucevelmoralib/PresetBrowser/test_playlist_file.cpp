// The playlist file: the user copy made from the factory copy, reading and writing relative to the
// presets root, loading into and pruning the database, and the reads that must not prune.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include "BrowserTestSupport.h"
#include "FaultyDisk.h"
#include "basictools/KeepAsideCases.h"
#include "jucevelmoralib/src/PresetBrowser/PlaylistFile.h"
#include "platform/UnprivilegedRun.h"

using namespace BrowserTest;
namespace fs = boost::filesystem;

namespace {

/** A presets root with two presets, the factory playlist file in the resources and the user copy
    prepared; `paths` are the presets' stored paths. */
struct Playlists
{
    Playlists()
    {
        paths.push_back(tree.Write("Factory", "Pack", "Alpha", "Pad", {}, "Ada", true));
        paths.push_back(tree.Write("Factory", "Sub", "Beta", "Pad", {}, "Ada", true));
        fs::create_directories(tree.Root() + "/product/resources");
        WriteTextFile(tree.Root() + "/product/resources/plugin.playlist.xml",
                      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n"
                      "\t<playlist idx=\"0\" name=\"Factory\">\n"
                      "\t\t<item idx=\"0\" path=\"/Harven 3/Factory/Pack/Alpha\"/>\n"
                      "\t\t<item idx=\"3\" path=\"/Harven 3/Factory/Sub/Beta\"/>\n"
                      "\t</playlist>\n\t<playlist idx=\"2\" name=\"Empty\"/>\n</rootnode>\n");
        start = GetPlaylistFilePath(&file);
        sPlaylistPresetsFolder = tree.Presets(); // the tree's root stands for the user's presets root
    }
    std::unique_ptr<PresetBrowserController> Index()
    {
        return std::make_unique<PresetBrowserController>(tree.DatabasePath(), OwnInstruments(), "", true, false,
                                                         &file);
    }
    void WriteUserCopy(const std::string& text) { WriteTextFile(sPlaylistConfFile, text); }

    PresetRoot tree;
    LogLines log{{"gui", "preset"}};
    PlaylistFile file;
    std::vector<std::string> paths;
    std::string start;
};

/** "name@idx:slot=path,..;" of every playlist of the user playlist file; "unreadable" when it does
    not read. */
std::string FileText(PlaylistFile& file)
{
    std::vector<PlaylistRecord> read;
    if (!file.ParseFromFile(read, false))
        return "unreadable";
    std::string text;
    for (const PlaylistRecord& record : read) {
        text += record.name + "@" + std::to_string(record.idx) + ":";
        for (std::size_t i = 0; i < record.items.size(); ++i)
            text += (i == 0 ? "" : ",") + std::to_string(record.items[i].idx) + "=" + record.items[i].path;
        text += ";";
    }
    return text;
}

} // namespace

TEST(PlaylistFile, UserCopyFromTheFactoryCopyLoadsIntoTheDatabaseAndWritesBackRelative)
{
    Playlists p;
    EXPECT_EQ(p.start, "/Harven 3/Factory/Pack/Alpha");
    EXPECT_EQ(sPlaylistConfFile.rfind(p.tree.Root() + "/home/.local/share/Velmora/", 0), 0u) << sPlaylistConfFile;
    EXPECT_EQ(p.log.Count("The Playlist has never been used, copy them from Factory on first use"), 1);
    std::vector<PlaylistRecord> read;
    ASSERT_TRUE(p.file.ParseFromFile(read, false));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_TRUE(read[0].factory && read[1].factory);
    EXPECT_EQ(p.log.Count("you should define a factory attribute"), 0);
    EXPECT_TRUE(read[1].items.empty());

    auto controller = p.Index();
    const std::vector<PlaylistSlot> slots = controller->getPlaylistPresetPaths(0);
    ASSERT_EQ(slots.size(), 128u);
    EXPECT_EQ(slots[0].path, p.paths[0]);
    EXPECT_EQ(slots[3].path, p.paths[1]);
    EXPECT_EQ(slots[1].path, "");

    controller->addPlaylist("Mine", 5, false);
    controller->addPresetToPlaylist(p.paths[1], 5, 7);
    ASSERT_TRUE(p.file.ParseFromFile(read, false));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[2].name, "Mine");
    EXPECT_FALSE(read[2].factory);
    ASSERT_EQ(read[2].items.size(), 1u);
    EXPECT_EQ(read[2].items[0].idx, 7);
    EXPECT_EQ(read[2].items[0].path, "/Harven 3/Factory/Sub/Beta");
    for (const auto& entry : fs::directory_iterator(fs::path(sPlaylistConfFile).parent_path()))
        EXPECT_EQ(entry.path().filename(), "plugin.playlist.xml") << "no temporary file left";
}

TEST(PlaylistFile, FaultyFilesFailTheReadKeepingTheCompletePlaylists)
{
    const std::string good = "<playlist idx=\"0\" name=\"A\" factory=\"0\"><item idx=\"1\" path=\"/x\"/></playlist>";
    struct Case
    {
        const char* what;
        std::string body;
        const char* logged;
    };
    const Case cases[] = {
        {"no name", "<playlist idx=\"1\"/>", "Attribute (name) required not defined"},
        {"factory 2", "<playlist idx=\"1\" name=\"B\" factory=\"2\"/>", "required 0 or 1"},
        {"item without path", "<playlist idx=\"1\" name=\"B\"><item idx=\"0\"/></playlist>",
         "Attribute (path) required not defined"},
        {"index not a number", "<playlist idx=\"x\" name=\"B\"/>", "Invalid index x"},
        {"not XML", "<playlist idx=\"1\" name=\"B\"", "[XML] Error on parse playlist file "},
    };
    Playlists p;
    for (const Case& c : cases) {
        p.WriteUserCopy("<?xml version=\"1.0\"?><rootnode>" + good + c.body + "</rootnode>");
        std::vector<PlaylistRecord> read;
        EXPECT_FALSE(p.file.ParseFromFile(read, false)) << c.what;
        EXPECT_GE(p.log.Count(c.logged), 1) << c.what << "\n" << p.log.Text();
        if (std::string(c.what) != "not XML") {
            ASSERT_EQ(read.size(), 1u) << c.what;
            EXPECT_EQ(read[0].name, "A");
        }
    }
    // The playlists kept from a read that fails partway follow the whole read's rules.
    p.WriteUserCopy("<?xml version=\"1.0\"?><rootnode>" + good +
                    "<playlist idx=\"0\" name=\"\" factory=\"0\"/>" + cases[0].body + "</rootnode>");
    std::vector<PlaylistRecord> read;
    EXPECT_FALSE(p.file.ParseFromFile(read, false));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].idx, 1);
    EXPECT_EQ(read[1].name, "Playlist 1");
    EXPECT_EQ(p.log.Count("the playlist Playlist 1 has the index 0 of another one: renumbered to 1"), 1)
        << p.log.Text();
}

TEST(PlaylistFile, OnlyACompleteReadPrunesTheDatabasesPlaylists)
{
    Playlists p;
    const std::string first = "<playlist idx=\"0\" name=\"Factory\" factory=\"0\">"
                              "<item idx=\"0\" path=\"/Harven 3/Factory/Pack/Alpha\"/>"
                              "<item idx=\"3\" path=\"/Harven 3/Factory/Sub/Beta\"/></playlist>";
    p.WriteUserCopy("<?xml version=\"1.0\"?><rootnode>" + first +
                    "<playlist idx=\"5\" name=\"Mine\" factory=\"0\"><item idx=\"0\" "
                    "path=\"/Harven 3/Factory/Pack/Alpha\"/></playlist></rootnode>");
    p.Index();
    // Damaged: the next index keeps the database's playlists as they are.
    p.WriteUserCopy("<?xml version=\"1.0\"?><rootnode><playlist idx=\"5\"");
    {
        auto controller = p.Index();
        ASSERT_EQ(controller->getPlaylists().size(), 2u);
        EXPECT_EQ(controller->getPlaylistPresetPaths(5)[0].path, p.paths[0]);
        EXPECT_EQ(controller->getPlaylistPresetPaths(0)[3].path, p.paths[1]);
    }
    // Complete, without the second playlist and with a slot whose preset is gone: both pruned.
    p.WriteUserCopy("<?xml version=\"1.0\"?><rootnode>" + first + "</rootnode>");
    fs::remove(p.paths[1]);
    auto controller = p.Index();
    const std::vector<PlaylistInfo> playlists = controller->getPlaylists();
    ASSERT_EQ(playlists.size(), 1u);
    EXPECT_EQ(playlists[0].name, "Factory");
    EXPECT_EQ(controller->getPlaylistPresetPaths(0)[0].path, p.paths[0]);
    EXPECT_EQ(controller->getPlaylistPresetPaths(0)[3].path, "");
}

// Indexes are whole numbers from 0 to INT32_MAX: another number leaves its element out, logged,
// and the rest of the file is read. Two members of one list with one index are both kept, the
// later one renumbered to a free index (logged).
TEST(PlaylistFile, OutOfRangeIndexesAreLeftOutAndDuplicatesRenumbered)
{
    struct Case
    {
        const char* what;
        std::string body;
        std::string read; ///< "name@idx:item,item;" per playlist
        const char* logged;
    };
    const auto item = [](const char* idx, const char* path) {
        return std::string("<item idx=\"") + idx + "\" path=\"" + path + "\"/>";
    };
    const auto playlist = [](const char* idx, const char* name, const std::string& items = "") {
        return std::string("<playlist idx=\"") + idx + "\" name=\"" + name + "\" factory=\"0\">" + items +
               "</playlist>";
    };
    const Case cases[] = {
        {"item index 2^32 - 1", playlist("0", "A", item("4294967295", "/x") + item("1", "/y")), "A@0:1=/y;",
         "the item index 4294967295 is out of range (0 to 2147483647): the item is left out"},
        {"item index -1", playlist("0", "A", item("-1", "/x") + item("2", "/y")), "A@0:2=/y;",
         "the item index -1 is out of range"},
        {"playlist index 2^31", playlist("2147483648", "A", item("0", "/x")) + playlist("1", "B"), "B@1:;",
         "the playlist index 2147483648 is out of range (0 to 2147483647): the playlist is left out"},
        {"a long number", playlist("00000000000000000001", "A") + playlist("99999999999999999999", "B"), "A@1:;",
         "the playlist index 99999999999999999999 is out of range"},
        {"the largest index", playlist("2147483647", "A", item("2147483647", "/x")), "A@2147483647:2147483647=/x;",
         nullptr},
        {"-0 is 0", playlist("-0", "A"), "A@0:;", nullptr},
        {"two playlists at 0", playlist("0", "A") + playlist("0", "B") + playlist("1", "C"), "A@0:;B@2:;C@1:;",
         "the playlist B has the index 0 of another one: renumbered to 2"},
        {"two items at 3", playlist("0", "A", item("3", "/x") + item("3", "/y") + item("4", "/z")),
         "A@0:3=/x,5=/y,4=/z;", "the item /y of the playlist A has the index 3 of another one: renumbered to 5"},
        {"the last slot taken twice", playlist("0", "A", item("127", "/x") + item("127", "/y")),
         "A@0:127=/x,0=/y;", "renumbered to 0"},
        {"no name", playlist("0", "", item("1", "/x")) + playlist("2", "Playlist 1") + playlist("3", ""),
         "Playlist 2@0:1=/x;Playlist 1@2:;Playlist 4@3:;", "the playlist 0 has no name: named Playlist 2"},
    };
    Playlists p;
    for (const Case& c : cases) {
        p.WriteUserCopy("<?xml version=\"1.0\"?><rootnode>" + c.body + "</rootnode>");
        const int before = c.logged != nullptr ? p.log.Count(c.logged) : 0;
        EXPECT_EQ(FileText(p.file), c.read) << c.what;
        if (c.logged != nullptr) {
            EXPECT_EQ(p.log.Count(c.logged), before + 1) << c.what << "\n" << p.log.Text();
        }
    }
}

// The file the product writes back after such a read reads again, with every member kept.
TEST(PlaylistFile, AFileWithDuplicateIndexesOrNoNameIsWrittenBackWhole)
{
    Playlists p;
    p.WriteUserCopy("<?xml version=\"1.0\"?><rootnode>"
                    "<playlist idx=\"0\" name=\"A\" factory=\"0\"><item idx=\"0\" path=\"/Harven 3/Factory/Pack/Alpha\"/>"
                    "<item idx=\"0\" path=\"/Harven 3/Factory/Sub/Beta\"/>"
                    "<item idx=\"4294967295\" path=\"/Harven 3/Factory/Sub/Beta\"/></playlist>"
                    "<playlist idx=\"0\" name=\"B\" factory=\"0\"/>"
                    "<playlist idx=\"4\" name=\"\" factory=\"0\"><item idx=\"2\" path=\"/Harven 3/Factory/Pack/Alpha\"/>"
                    "</playlist></rootnode>");
    {
        auto controller = p.Index();
        EXPECT_TRUE(p.file.SaveToFile(*controller));
    }
    std::vector<PlaylistRecord> read;
    ASSERT_TRUE(p.file.ParseFromFile(read, false));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].name, "A");
    EXPECT_EQ(read[1].name, "B");
    EXPECT_EQ(read[1].idx, 1);
    EXPECT_EQ(read[2].name, "Playlist 5");
    EXPECT_EQ(read[2].idx, 4);
    ASSERT_EQ(read[2].items.size(), 1u);
    EXPECT_EQ(read[2].items[0].idx, 2);
    ASSERT_EQ(read[0].items.size(), 2u);
    EXPECT_EQ(read[0].items[0].idx, 0);
    EXPECT_EQ(read[0].items[1].idx, 1);
    EXPECT_EQ(read[0].items[1].path, "/Harven 3/Factory/Sub/Beta");
    EXPECT_EQ(ReadTextFile(sPlaylistConfFile).find("idx=\"-"), std::string::npos);
}

namespace {

const std::string kFactoryText =
    "Factory@0:0=/Harven 3/Factory/Pack/Alpha,3=/Harven 3/Factory/Sub/Beta;Empty@2:;";

/** Runs an asynchronous controller's timer until its update is collected. */
void CollectUpdate(PresetBrowserController& controller)
{
    for (int i = 0; i < 20000 && controller.IsUpdatePending(); ++i) {
        controller.timerCallback(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(controller.IsUpdatePending());
}

} // namespace

// A start killed during its update leaves the mark "update running": the next start finds the
// process that set it gone, runs the update, and the playlists stay whole in the file.
TEST(PlaylistFile, AStartAfterAKilledStartRunsTheUpdateAndKeepsEveryItem)
{
    Playlists p;
    ASSERT_EQ(FileText(p.file), kFactoryText);
    for (int i = 0; i < 200; ++i) // an update long enough to be killed in its middle
        p.tree.Write("User", "Pack" + std::to_string(i % 4), "P" + std::to_string(i));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Killed at once: no destructor, no end of the update.
        new PresetBrowserController(p.tree.DatabasePath(), OwnInstruments(), "", true, true, &p.file);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    {
        Database database(p.tree.DatabasePath(), 1000);
        EXPECT_EQ(One(database, "SELECT value FROM Status WHERE name = 'DBUpdate'"), "1");
        EXPECT_EQ(One(database, "SELECT value FROM Status WHERE name = 'DBUpdateProcess'"), std::to_string(child));
    }
    {
        PresetBrowserController controller(p.tree.DatabasePath(), OwnInstruments(), "", true, true, &p.file);
        EXPECT_TRUE(controller.IsUpdatePending()) << "the mark of a process that is gone holds nothing back";
        CollectUpdate(controller);
        EXPECT_EQ(controller.getPlaylistPresetPaths(0)[3].path, p.paths[1]);
    }
    EXPECT_EQ(p.log.Count("did not finish and that process is gone"), 1) << p.log.Text();
    EXPECT_EQ(FileText(p.file), kFactoryText);

    // A mark of a process still running holds the update back, as before; the file is not
    // written from the database meanwhile.
    {
        Database database(p.tree.DatabasePath(), 1000);
        database.execute("UPDATE Status SET value = '1' WHERE name = 'DBUpdate'");
        database.execute("UPDATE Status SET value = ? WHERE name = 'DBUpdateProcess'", {std::to_string(::getpid())});
        database.execute("DELETE FROM Preset_Playlists");
    }
    {
        PresetBrowserController controller(p.tree.DatabasePath(), OwnInstruments(), "", true, true, &p.file);
        EXPECT_FALSE(controller.IsUpdatePending());
    }
    EXPECT_EQ(FileText(p.file), kFactoryText);
}

// A controller closed at once on a missing database, and a first start on a full disk: the
// database never took in the playlist file, so the file is not written from it; the next start
// finds every item.
TEST(PlaylistFile, ADatabaseThatNeverTookTheFileInNeverWritesIt)
{
    Playlists p;
    {
        PresetBrowserController controller(p.tree.DatabasePath(), OwnInstruments(), "", true, true, &p.file);
    }
    EXPECT_EQ(FileText(p.file), kFactoryText) << "closed at once";
    fs::remove(p.tree.DatabasePath());
    {
        FaultyDisk disk;
        disk.Set(DiskFault::Full);
        try {
            PresetBrowserController controller(p.tree.DatabasePath(), OwnInstruments(), "", true, false, &p.file);
            controller.addPlaylist("Mine", 5, false);
        } catch (const DatabaseError&) {
            // a database that cannot even be made: no controller at all
        }
        disk.Set(DiskFault::None);
    }
    EXPECT_EQ(FileText(p.file), kFactoryText) << "full disk";
    auto controller = p.Index();
    EXPECT_EQ(controller->getPlaylistPresetPaths(0)[0].path, p.paths[0]);
    EXPECT_EQ(controller->getPlaylistPresetPaths(0)[3].path, p.paths[1]);
}

// A playlist the user makes before the first index read the file into the database (a first
// start, or a lost database rebuilt) takes the panel's first index, which a playlist of the file
// may hold: it moves to an index free in both, and both are kept, in the database and the file.
TEST(PlaylistFile, APlaylistMadeBeforeTheFirstIndexKeepsItsOwnIndex)
{
    Playlists p;
    for (const bool lostDatabase : {false, true}) {
        SCOPED_TRACE(lostDatabase ? "a lost database rebuilt" : "a first start");
        if (lostDatabase) {
            p.Index();
            fs::remove(p.tree.DatabasePath());
            p.WriteUserCopy("<?xml version=\"1.0\"?><rootnode><playlist idx=\"0\" name=\"Factory\" factory=\"1\">"
                            "<item idx=\"0\" path=\"/Harven 3/Factory/Pack/Alpha\"/><item idx=\"3\" "
                            "path=\"/Harven 3/Factory/Sub/Beta\"/></playlist><playlist idx=\"2\" name=\"Empty\" "
                            "factory=\"1\"/></rootnode>");
        }
        {
            // The edit lands while the index has not read the file yet.
            PresetBrowserController early(p.tree.DatabasePath(), OwnInstruments(), "", false, false, &p.file);
            early.addPlaylist("Mine", 0, false);
            EXPECT_TRUE(early.HasUnsavedPlaylists());
        }
        {
            auto controller = p.Index();
            const std::vector<PlaylistInfo> playlists = controller->getPlaylists();
            ASSERT_EQ(playlists.size(), 3u);
            EXPECT_EQ(playlists[0].name, "Factory");
            EXPECT_EQ(controller->getPlaylistPresetPaths(0)[3].path, p.paths[1]);
            EXPECT_EQ(playlists[1].name, "Mine");
            EXPECT_EQ(playlists[1].idx, 1);
        }
        EXPECT_EQ(FileText(p.file), "Factory@0:0=/Harven 3/Factory/Pack/Alpha,3=/Harven 3/Factory/Sub/Beta;"
                                    "Mine@1:;Empty@2:;");
        EXPECT_GE(p.log.Count("[Playlist] The playlist Mine made before the playlist file was read takes the index 1"),
                  1)
            << p.log.Text();
    }
}

// A playlist the user makes during the first index on a lost database, under the name the file
// gives its index, is the user's own whenever its items or its kind differ from the file's: it
// moves aside with its items (logged), and the file's playlist takes its index as the file has it.
TEST(PlaylistFile, AUserPlaylistUnderTheFilesNameAtItsIndexKeepsItsItems)
{
    Playlists p;
    const struct
    {
        const char* label;
        const char* name;
        std::int32_t idx;
        std::int32_t slot;
        std::size_t preset;
    } cases[] = {
        {"another preset in a slot of the file's", "Factory", 0, 0, 1},
        {"the file's preset in a slot the file leaves empty", "Factory", 0, 5, 0},
        {"the file's own items, in a playlist of the user's", "Factory", 0, 3, 1},
        {"a preset in the file's empty playlist", "Empty", 2, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove(p.tree.DatabasePath());
        p.WriteUserCopy("<?xml version=\"1.0\"?><rootnode><playlist idx=\"0\" name=\"Factory\" factory=\"1\">"
                        "<item idx=\"0\" path=\"/Harven 3/Factory/Pack/Alpha\"/><item idx=\"3\" "
                        "path=\"/Harven 3/Factory/Sub/Beta\"/></playlist><playlist idx=\"2\" name=\"Empty\" "
                        "factory=\"1\"/></rootnode>");
        // The first index has the presets' rows and has not read the playlist file yet when the
        // user makes the playlist.
        PresetBrowserController(p.tree.DatabasePath(), OwnInstruments(), "", true, false, nullptr);
        {
            PresetBrowserController early(p.tree.DatabasePath(), OwnInstruments(), "", false, false, &p.file);
            early.addPlaylist(c.name, c.idx, false);
            early.addPresetToPlaylist(p.paths[c.preset], c.idx, c.slot);
            ASSERT_EQ(early.getPlaylistPresetPaths(c.idx)[static_cast<std::size_t>(c.slot)].path, p.paths[c.preset]);
        }
        const int before = p.log.Count("made before the playlist file was read takes the index 1");
        auto controller = p.Index();
        const std::vector<PlaylistInfo> playlists = controller->getPlaylists();
        ASSERT_EQ(playlists.size(), 3u);
        EXPECT_EQ(playlists[1].name, c.name);
        EXPECT_EQ(playlists[1].idx, 1);
        EXPECT_FALSE(playlists[1].factory);
        std::size_t filled = 0;
        for (const PlaylistSlot& slot : controller->getPlaylistPresetPaths(1))
            if (!slot.path.empty()) {
                ++filled;
                EXPECT_EQ(slot.idx, c.slot);
                EXPECT_EQ(slot.path, p.paths[c.preset]);
            }
        EXPECT_EQ(filled, 1u) << "the user's list as the user made it";
        EXPECT_EQ(controller->getPlaylistPresetPaths(0)[0].path, p.paths[0]);
        EXPECT_EQ(controller->getPlaylistPresetPaths(0)[3].path, p.paths[1]);
        EXPECT_EQ(controller->getPlaylistPresetPaths(0)[5].path, "");
        EXPECT_EQ(controller->getPlaylistPresetPaths(2)[0].path, "") << "the file's empty playlist as the file has it";
        EXPECT_EQ(p.log.Count("made before the playlist file was read takes the index 1"), before + 1) << p.log.Text();
    }
}

// A playlist the user makes on a fresh database before the first index read the playlist file, and
// fills while the index goes on: the update moves it aside (a playlist of the file has its index),
// and every item the user adds at each stage of the update, to the playlist as the browser shows
// it, is kept in it; the file's playlists stay as the file has them.
TEST(PlaylistFile, APlaylistFilledDuringTheFirstIndexKeepsEveryItem)
{
    using Stage = SteppedController::Stage;
    const struct
    {
        const char* label;
        const char* file; ///< the user copy; null: the factory copy
        bool refreshed;   ///< a timer run refreshes the browser at each stage, before the user acts
        std::string filesFirst; ///< the file's playlist at the index the user's playlist takes first
    } cases[] = {
        {"a first start", nullptr, false, kFactoryText.substr(0, kFactoryText.find("Empty"))},
        {"a first start, the browser refreshed at each stage", nullptr, true,
         kFactoryText.substr(0, kFactoryText.find("Empty"))},
        {"a database rebuilt beside the user's own playlists",
         "<?xml version=\"1.0\"?><rootnode><playlist idx=\"0\" name=\"Live\" factory=\"0\"><item idx=\"0\" "
         "path=\"/Harven 3/Factory/Pack/Alpha\"/></playlist><playlist idx=\"2\" name=\"Empty\" factory=\"1\"/>"
         "</rootnode>",
         false, "Live@0:0=/Harven 3/Factory/Pack/Alpha;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Playlists p;
        if (c.file != nullptr)
            p.WriteUserCopy(c.file);
        std::vector<std::string> presets;
        std::string items;
        for (int i = 0; i < 5; ++i) {
            presets.push_back(p.tree.Write("User", "Mine", "U" + std::to_string(i)));
            items += (i == 0 ? "" : ",") + std::to_string(i) + "=/Harven 3/User/Mine/U" + std::to_string(i);
        }
        SteppedController controller(p.tree.DatabasePath(), &p.file);
        AttachedBrowser attached(controller);
        // The browser as the playlists panel keeps it: the playlists as last read, read again
        // when the panel's list changes and after the user adds one.
        std::vector<PlaylistInfo> shown;
        const auto tick = [&] {
            const std::vector<std::string> listed = attached.playlists.mItems;
            controller.timerCallback(PresetBrowserController::kUpdateTimer);
            if (attached.playlists.mItems != listed)
                shown = controller.getPlaylists();
        };
        std::size_t added = 0;
        // Drops the next preset on the playlist shown as "Mine": at the end of its filled slots.
        const auto addItem = [&] {
            const auto mine = std::find_if(shown.begin(), shown.end(),
                                           [](const PlaylistInfo& playlist) { return playlist.name == "Mine"; });
            ASSERT_NE(mine, shown.end());
            std::int32_t slot = 0;
            for (const PlaylistSlot& filled : controller.getPlaylistPresetPaths(mine->idx))
                if (!filled.path.empty())
                    slot = filled.idx + 1;
            controller.addPresetToPlaylist(presets[added++], mine->idx, slot);
        };

        ASSERT_TRUE(controller.WaitFor(Stage::PresetsIndexed));
        controller.addPlaylist("Mine", 0, false); // the panel's first index, on a database without playlists
        shown = controller.getPlaylists();
        addItem();
        controller.Release();
        for (const Stage stage : {Stage::PlaylistFileLoaded, Stage::Finished}) {
            ASSERT_TRUE(controller.WaitFor(stage));
            if (c.refreshed)
                tick();
            addItem();
            if (stage == Stage::PlaylistFileLoaded)
                addItem();
            controller.Release();
        }
        for (int i = 0; i < 20000 && controller.IsUpdatePending(); ++i) {
            tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(controller.IsUpdatePending());
        addItem();

        const std::vector<PlaylistInfo> playlists = controller.getPlaylists();
        ASSERT_EQ(playlists.size(), 3u);
        EXPECT_EQ(playlists[1].name, "Mine");
        EXPECT_EQ(playlists[1].idx, 1);
        const std::vector<PlaylistSlot> slots = controller.getPlaylistPresetPaths(1);
        for (std::size_t i = 0; i < presets.size(); ++i)
            EXPECT_EQ(slots[i].path, presets[i]) << "slot " << i;
        EXPECT_EQ(FileText(p.file), c.filesFirst + "Mine@1:" + items + ";Empty@2:;");
        controller.SetGuiBuilt(false);
    }
}

// A user copy the instance cannot read (its folder cannot be entered, as a host once run as root
// leaves it; a loop of two links as the file; its folder gone): the start takes the bundle's first
// item, the index shows the bundle's playlists without taking the file in, one line is logged and
// the browser says so once; a playlist change is refused and reported, and nothing is written
// where the file is.
TEST(PlaylistFile, AnUnreadableUserCopyGivesTheBundlesPlaylistsAndEverySaveIsReported)
{
    HARVEN_RUN_UNPRIVILEGED();
    enum class Fault { Unenterable, LinkLoop, FolderGone };
    const struct
    {
        const char* label;
        Fault fault;
    } cases[] = {
        {"a folder it cannot enter", Fault::Unenterable},
        {"a loop of two links", Fault::LinkLoop},
        {"its folder gone", Fault::FolderGone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Playlists p;
        const std::string folder = fs::path(sPlaylistConfFile).parent_path().string();
        struct Entered // the folder opened again for the clean-up, whatever the case did
        {
            std::string folder;
            ~Entered()
            {
                boost::system::error_code ignored;
                fs::permissions(folder, fs::owner_all, ignored);
            }
        } entered{folder};
        p.WriteUserCopy("<?xml version=\"1.0\"?><rootnode><playlist idx=\"0\" name=\"Factory\" factory=\"1\">"
                        "<item idx=\"0\" path=\"/Harven 3/Factory/Pack/Alpha\"/><item idx=\"3\" "
                        "path=\"/Harven 3/Factory/Sub/Beta\"/></playlist><playlist idx=\"2\" name=\"Empty\" "
                        "factory=\"1\"/><playlist idx=\"7\" name=\"Live\" factory=\"0\"><item idx=\"1\" "
                        "path=\"/Harven 3/Factory/Sub/Beta\"/></playlist></rootnode>");
        const std::string usersText = ReadTextFile(sPlaylistConfFile);
        if (c.fault == Fault::Unenterable) {
            fs::permissions(folder, fs::no_perms);
            ASSERT_FALSE(std::ifstream(sPlaylistConfFile).is_open()) << "the process can still enter the folder";
        } else if (c.fault == Fault::LinkLoop) {
            fs::remove(sPlaylistConfFile);
            fs::create_symlink("loop.xml", sPlaylistConfFile);
            fs::create_symlink("plugin.playlist.xml", folder + "/loop.xml");
        }
        EXPECT_EQ(GetPlaylistFilePath(&p.file), "/Harven 3/Factory/Pack/Alpha");
        sPlaylistPresetsFolder = p.tree.Presets();
        if (c.fault == Fault::FolderGone)
            fs::remove_all(folder); // after the start, which makes it again

        {
            auto controller = p.Index();
            AttachedBrowser attached(*controller);
            const std::vector<PlaylistInfo> playlists = controller->getPlaylists();
            ASSERT_EQ(playlists.size(), 2u);
            EXPECT_EQ(playlists[0].name, "Factory");
            EXPECT_TRUE(playlists[0].factory);
            EXPECT_EQ(playlists[1].name, "Empty");
            EXPECT_EQ(controller->getPlaylistPresetPaths(0)[0].path, p.paths[0]);
            EXPECT_EQ(controller->getPlaylistPresetPaths(0)[3].path, p.paths[1]);
            controller->timerCallback(PresetBrowserController::kUpdateTimer);
            controller->timerCallback(PresetBrowserController::kUpdateTimer);
            ASSERT_EQ(attached.browser.mErrors.size(), 1u);
            EXPECT_EQ(attached.browser.mErrors[0], PresetBrowserController::kPlaylistsNotReadMessage);

            controller->addPlaylist("Mine", 5, false);
            ASSERT_EQ(attached.browser.mErrors.size(), 2u) << "the change is not saved silently";
            EXPECT_EQ(attached.browser.mErrors[1], PresetBrowserController::kPlaylistsNotSavedMessage);
            EXPECT_EQ(controller->getPlaylists().size(), 3u) << "the change is kept in the database";
            controller->SetGuiBuilt(false); // the browser closes before its controller
        }
        EXPECT_EQ(p.log.Count("could not be read ("), 1) << p.log.Text();
        EXPECT_EQ(p.log.Count("Could not copy the factory playlists"), 0) << "nothing is copied into the folder";

        switch (c.fault) {
        case Fault::Unenterable:
            fs::permissions(folder, fs::owner_all);
            EXPECT_EQ(ReadTextFile(sPlaylistConfFile), usersText) << "the user's copy as it was";
            EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
            // The next start that reads it keeps the user's playlists and the change made meanwhile.
            p.Index();
            EXPECT_EQ(FileText(p.file), kFactoryText + "Mine@5:;Live@7:1=/Harven 3/Factory/Sub/Beta;");
            break;
        case Fault::LinkLoop:
            EXPECT_TRUE(fs::is_symlink(sPlaylistConfFile));
            EXPECT_EQ(fs::read_symlink(sPlaylistConfFile).string(), "loop.xml");
            EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
            break;
        case Fault::FolderGone:
            EXPECT_FALSE(fs::exists(folder));
            break;
        }
    }
}

// An item whose preset has gone stays in the file, shown as an empty slot, until the user puts
// another preset into its slot or deletes its playlist.
TEST(PlaylistFile, AnItemWhosePresetIsMissingStaysInTheFile)
{
    Playlists p;
    fs::remove(p.paths[1]);
    auto controller = p.Index();
    EXPECT_EQ(controller->getPlaylistPresetPaths(0)[3].path, "");
    controller->addPlaylist("Mine", 5, false);
    EXPECT_EQ(FileText(p.file), kFactoryText + "Mine@5:;");
    controller->addPresetToPlaylist(p.paths[0], 0, 3);
    EXPECT_EQ(FileText(p.file),
              "Factory@0:0=/Harven 3/Factory/Pack/Alpha,3=/Harven 3/Factory/Pack/Alpha;Empty@2:;Mine@5:;");
}

// A playlist file kept as a link (dotfiles in another folder) stays a link: each save writes
// through to its target.
TEST(PlaylistFile, ALinkedPlaylistFileStaysALink)
{
    Playlists p;
    const std::string dotfiles = p.tree.Root() + "/dotfiles";
    fs::create_directories(dotfiles);
    fs::rename(sPlaylistConfFile, dotfiles + "/plugin.playlist.xml");
    fs::create_symlink(dotfiles + "/plugin.playlist.xml", sPlaylistConfFile);
    auto controller = p.Index();
    controller->addPlaylist("Mine", 5, false);
    EXPECT_TRUE(fs::is_symlink(sPlaylistConfFile));
    EXPECT_EQ(FileText(p.file), kFactoryText + "Mine@5:;");
    EXPECT_NE(ReadTextFile(dotfiles + "/plugin.playlist.xml").find("Mine"), std::string::npos);
}

namespace {

/** The user's copy of `p` read into its database once (so a change is saved at once), then taken
    away: the case puts what it needs there. */
void TakeInAndRemoveTheUserCopy(Playlists& p)
{
    p.Index();
    fs::remove(sPlaylistConfFile);
}

const std::string kCutShort = "<?xml version=\"1.0\"?><rootnode><playlist idx=\"5\"";

} // namespace

// A user copy that does not read whole is kept aside whole, once, before the next save takes its
// name; the save then holds the database's playlists.
TEST(PlaylistFile, ADamagedFileIsKeptAsideOnceBeforeTheNextSaveTakesItsName)
{
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        {"cut short", kCutShort},
        {"a bad attribute after a whole playlist",
         "<?xml version=\"1.0\"?><rootnode><playlist idx=\"4\" name=\"Old\" factory=\"0\"><item idx=\"0\" "
         "path=\"/Harven 3/Factory/Pack/Alpha\"/></playlist><playlist idx=\"6\" name=\"B\" factory=\"2\"/></rootnode>"},
        {"another root", "<?xml version=\"1.0\"?><playlists/>"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Playlists p;
        TakeInAndRemoveTheUserCopy(p);
        p.WriteUserCopy(c.text);
        const std::string kept = sPlaylistConfFile + ".unreadable";
        auto controller = p.Index();
        controller->addPlaylist("Mine", 5, false);
        EXPECT_EQ(ReadTextFile(kept), c.text);
        EXPECT_EQ(FileText(p.file), kFactoryText + "Mine@5:;");
        controller->addPlaylist("Two", 6, false);
        EXPECT_EQ(FileText(p.file), kFactoryText + "Mine@5:;Two@6:;");
        EXPECT_EQ(ReadTextFile(kept), c.text);
        EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(kept).parent_path()), fs::directory_iterator()), 2)
            << "one copy, no temporary file";
        EXPECT_EQ(p.log.Count("the unreadable playlist file is kept as " + kept), 1) << p.log.Text();
    }
}

// Wherever the damaged file lies and whatever is beside it, the copy takes a free name beside the
// file the name leads to, and a link stays a link the new content goes through.
TEST(PlaylistFile, ADamagedFileIsKeptUnderAFreeNameBesideItsTargetAndALinkStays)
{
    for (const KeepAsideTest::Case& c : KeepAsideTest::Cases()) {
        SCOPED_TRACE(c.mWhat);
        Playlists p;
        TempFolder dotfiles;
        TakeInAndRemoveTheUserCopy(p);
        const std::string target =
            KeepAsideTest::Prepare(c, sPlaylistConfFile, dotfiles.Path() + "/playlists.xml", kCutShort);
        auto controller = p.Index();
        controller->addPlaylist("Mine", 5, false);
        KeepAsideTest::ExpectKept(c, sPlaylistConfFile, target, kCutShort);
        EXPECT_EQ(p.log.Count("the unreadable playlist file is kept as " + target + c.mKept), 1) << p.log.Text();
        EXPECT_EQ(FileText(p.file), kFactoryText + "Mine@5:;");
    }
}

// A save that may not take the file's name is refused with its reason in the log; the file stays
// as it was, nothing is put beside it, and the change waits in the database.
TEST(PlaylistFile, ARefusedSaveSaysWhyAndLeavesTheFileAsItWas)
{
    HARVEN_RUN_UNPRIVILEGED(); // for the file the process cannot open
    const std::string readable = "<?xml version=\"1.0\"?><rootnode><playlist idx=\"4\" name=\"Old\" "
                                 "factory=\"0\"/></rootnode>";
    const struct
    {
        const char* what;
        std::string text;
        fs::perms mode;
        const char* why;
    } cases[] = {
        {"read-only", readable, fs::owner_read, "the file is read-only"},
        {"damaged and read-only", kCutShort, fs::owner_read,
         "the file there could not be read and cannot be kept: the file is read-only"},
        {"one it cannot open", readable, fs::owner_write,
         "it is not written over while it cannot be read: it cannot be opened"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Playlists p;
        TakeInAndRemoveTheUserCopy(p);
        p.WriteUserCopy(c.text);
        fs::permissions(sPlaylistConfFile, c.mode);
        {
            auto controller = p.Index();
            controller->addPlaylist("Mine", 5, false);
            EXPECT_EQ(p.log.Count(" Failed to save playlist on file " + sPlaylistConfFile + ": " + c.why), 1)
                << p.log.Text();
            EXPECT_TRUE(controller->HasUnsavedPlaylists());
        }
        const fs::path folder = fs::path(sPlaylistConfFile).parent_path();
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
        fs::permissions(sPlaylistConfFile, fs::owner_read | fs::owner_write);
        EXPECT_EQ(ReadTextFile(sPlaylistConfFile), c.text);
    }
}

// A save that fails is reported to the browser, and the database keeps the change (marked
// unsaved, also for the next start, which does not prune it to the stale file) until a save
// succeeds.
TEST(PlaylistFile, AFailedSaveIsReportedAndTheChangeKeptUntilASaveSucceeds)
{
    Playlists p;
    // The user's own playlists come first, where the start prunes the database to the file.
    const std::string stale = "<?xml version=\"1.0\"?><rootnode><playlist idx=\"0\" name=\"Mine\" factory=\"0\">"
                              "<item idx=\"0\" path=\"/Harven 3/Factory/Pack/Alpha\"/></playlist></rootnode>";
    p.WriteUserCopy(stale);
    {
        auto controller = p.Index();
        AttachedBrowser attached(*controller);
        // The file's place taken by a folder: every write fails.
        fs::remove(sPlaylistConfFile);
        fs::create_directories(sPlaylistConfFile + "/blocked");
        controller->addPresetToPlaylist(p.paths[1], 0, 3);
        controller->addPlaylist("Two", 1, false);
        ASSERT_EQ(attached.browser.mErrors.size(), 2u);
        EXPECT_EQ(attached.browser.mErrors[0], PresetBrowserController::kPlaylistsNotSavedMessage);
        EXPECT_TRUE(controller->HasUnsavedPlaylists());
        EXPECT_GE(p.log.Count("[Playlist] The playlists could not be saved to "), 2);
        controller->SetGuiBuilt(false); // the browser goes first, as in the editor
    }
    fs::remove_all(sPlaylistConfFile);
    p.WriteUserCopy(stale);
    {
        auto controller = p.Index();
        EXPECT_FALSE(controller->HasUnsavedPlaylists()) << "written after the update";
        ASSERT_EQ(controller->getPlaylists().size(), 2u);
        EXPECT_EQ(controller->getPlaylistPresetPaths(0)[3].path, p.paths[1]);
    }
    EXPECT_EQ(FileText(p.file), "Mine@0:0=/Harven 3/Factory/Pack/Alpha,3=/Harven 3/Factory/Sub/Beta;Two@1:;");
}

namespace {

/** Copies the tree below `from` into `to` by reading and writing (boost's copy refuses to cross
    file systems on some kernels). */
void CopyTree(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to);
    for (fs::recursive_directory_iterator it(from), end; it != end; ++it) {
        const fs::path target = to / fs::relative(it->path(), from);
        if (fs::is_directory(it->path()))
            fs::create_directories(target);
        else
            std::ofstream(target.string(), std::ios::binary) << std::ifstream(it->path().string(), std::ios::binary).rdbuf();
    }
}

/** The fixture's whole folder moved onto a small tmpfs of its own while alive (its content
    copied there): a disk that can be filled. */
class SmallDisk
{
public:
    explicit SmallDisk(const fs::path& folder) : mFolder(folder.string())
    {
        const std::string aside = mAside.Path() + "/content";
        CopyTree(folder, aside);
        if (::mount("harven-test", mFolder.c_str(), "tmpfs", 0, "size=4m") != 0) {
            mError = std::strerror(errno);
            return;
        }
        mMounted = true;
        CopyTree(aside, folder);
    }
    ~SmallDisk()
    {
        if (mMounted)
            ::umount2(mFolder.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mMounted; }
    const std::string& Error() const { return mError; }
    /** Writes a filler file until the disk is full. */
    void Fill()
    {
        std::ofstream filler(mFolder + "/filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
            filler.flush();
    }
    void Free() { fs::remove(mFolder + "/filler"); }

private:
    TempFolder mAside;
    std::string mFolder;
    bool mMounted = false;
    std::string mError;
};

} // namespace

// The database and the playlist file on one full disk: the database cannot even be read (no room
// for its shared-memory index), so the user's playlist changes reach neither. They are reported at
// once, kept in order, and saved into both by the next save after space returns.
TEST(PlaylistFile, ChangesOnAFullDiskAreReportedAndKeptForTheNextSave)
{
    Playlists p;
    p.Index();
    SmallDisk disk(p.tree.Root());
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs on " << p.tree.Root() << " (" << disk.Error()
                     << "): mounting needs root or CAP_SYS_ADMIN";
    disk.Fill();
    {
        auto controller = p.Index();
        AttachedBrowser attached(*controller);
        controller->addPlaylist("One", 5, false);
        controller->addPlaylist("Two", 6, false);
        controller->addPresetToPlaylist(p.paths[0], 5, 9);
        controller->deletePlaylist(2);
        EXPECT_EQ(attached.browser.mErrors.size(), 4u) << p.log.Text();
        for (const std::string& error : attached.browser.mErrors)
            EXPECT_EQ(error, PresetBrowserController::kPlaylistsNotSavedMessage);
        EXPECT_EQ(p.log.Count("[Playlist] The database refused a playlist change (4 kept)"), 1) << p.log.Text();
        EXPECT_EQ(FileText(p.file), kFactoryText);

        disk.Free();
        controller->addPlaylist("Three", 7, false); // the next save
        EXPECT_EQ(attached.browser.mErrors.size(), 4u) << p.log.Text();
        controller->SetGuiBuilt(false);
    }
    const std::string saved = "Factory@0:0=/Harven 3/Factory/Pack/Alpha,3=/Harven 3/Factory/Sub/Beta;"
                              "One@5:9=/Harven 3/Factory/Pack/Alpha;Two@6:;Three@7:;";
    EXPECT_EQ(FileText(p.file), saved);
    {
        auto controller = p.Index();
        EXPECT_EQ(controller->getPlaylists().size(), 4u);
        EXPECT_EQ(controller->getPlaylistPresetPaths(5)[9].path, p.paths[0]);
    }
    EXPECT_EQ(FileText(p.file), saved);

    // Space that never returns: the kept changes are reported lost when the instance closes.
    disk.Fill();
    {
        auto full = p.Index();
        full->addPlaylist("Four", 8, false);
    }
    EXPECT_EQ(p.log.Count("playlist changes the database refused until the end are lost"), 1) << p.log.Text();
    disk.Free();
}

namespace {

/** One start on a fresh database, its playlists edited through the controller alone (no list of
    playlists attached) while the first index runs: a playlist made at once at the first index,
    then filled one item at a time between the message thread's timer runs, each time to the
    playlist the controller lists as "Mine" then. */
struct FirstIndexEdits
{
    FirstIndexEdits()
    {
        for (int i = 0; i < 5; ++i) {
            presets.push_back(p.tree.Write("User", "Mine", "U" + std::to_string(i)));
            items += (i == 0 ? "" : ",") + std::to_string(i) + "=/Harven 3/User/Mine/U" + std::to_string(i);
        }
        PresetBrowserController controller(p.tree.DatabasePath(), OwnInstruments(), "", true, true, &p.file);
        controller.addPlaylist("Mine", 0, false);
        for (std::size_t i = 0; i < presets.size(); ++i) {
            controller.timerCallback(PresetBrowserController::kUpdateTimer);
            std::int32_t idx = -1;
            for (const PlaylistInfo& playlist : controller.getPlaylists())
                if (playlist.name == "Mine")
                    idx = playlist.idx;
            controller.addPresetToPlaylist(presets[i], idx, static_cast<std::int32_t>(i));
        }
        // The index complete, as the message thread collects it.
        for (int i = 0; i < 20000 && controller.IsUpdatePending(); ++i) {
            controller.timerCallback(PresetBrowserController::kUpdateTimer);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        complete = !controller.IsUpdatePending();
        for (const PlaylistInfo& playlist : controller.getPlaylists())
            if (playlist.name == "Mine")
                for (const PlaylistSlot& slot : controller.getPlaylistPresetPaths(playlist.idx))
                    if (!slot.path.empty())
                        kept += std::to_string(slot.idx) + "=" + slot.path + ",";
    }

    Playlists p;
    std::vector<std::string> presets;
    std::string items; ///< the file's items of "Mine"
    bool complete = false;
    std::string kept; ///< "slot=path," of the database's "Mine" once the index is complete
};

} // namespace

// The edits of a user's playlist made through the controller while a fresh database's first index
// runs, with no list of playlists attached (a host's program list, a script): every start keeps
// the whole playlist with every item, in the database and in the file, the items whose presets
// the index had not reached yet and those that came while the index moved the playlist aside.
TEST(PlaylistFile, APlaylistEditedWithoutAListDuringTheFirstIndexKeepsEveryItem)
{
    int lost = 0;
    for (int start = 0; start < 40; ++start) {
        FirstIndexEdits edits;
        ASSERT_TRUE(edits.complete);
        std::string expected;
        for (std::size_t i = 0; i < edits.presets.size(); ++i)
            expected += std::to_string(i) + "=" + edits.presets[i] + ",";
        const std::string file = FileText(edits.p.file);
        if (edits.kept != expected || file != kFactoryText.substr(0, kFactoryText.find("Empty")) + "Mine@1:" +
                                                  edits.items + ";Empty@2:;") {
            ++lost;
            ADD_FAILURE() << "start " << start << ": database " << edits.kept << " file " << file;
        }
    }
    EXPECT_EQ(lost, 0);
}
