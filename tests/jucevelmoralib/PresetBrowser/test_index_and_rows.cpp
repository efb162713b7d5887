// The background index update over a presets tree, the row writers, the edits and the hostile
// names every text column must store and find back as plain text.

#include <gtest/gtest.h>

#include <fstream>

#include <boost/filesystem.hpp>

#include "BrowserTestSupport.h"

using namespace BrowserTest;
namespace fs = boost::filesystem;

namespace {

/** A controller over the tree, indexed synchronously. */
struct Indexed
{
    // The capture is declared before the controller, so it already works while the constructor
    // indexes the tree, and it ends after the controller. The tree is only used by reference here
    // and must be declared before this object.
    explicit Indexed(const PresetRoot& tree)
        : quiet(), controller(tree.DatabasePath(), OwnInstruments(), "", true, false)
    {
    }
    Database& Db() { return controller.GetDatabase(); }
    CoutCapture quiet;
    PresetBrowserController controller;
};

// Sets a fixed time, so that tests of changed files do not depend on the clock or on how finely
// the file system stores times.
void SetFileTime(const std::string& path, std::time_t time)
{
    fs::last_write_time(path, time);
}

/** The storage classes of every key column: keys reach the statements as bound texts, and the
    columns must still hold them as integers (or comparisons and the unique links would differ). */
std::vector<std::string> KeyStorage(Database& database)
{
    // DISTINCT folds rows of equal storage classes into one, so a uniform table gives a single
    // line and one key stored as text adds a second. An empty table gives no line, so a test that
    // compares with kIntegerKeys needs at least one preset and one characteristic link.
    std::vector<std::string> kinds = Rows(
        database, "SELECT DISTINCT typeof(type), typeof(instrument_key), typeof(sound_designer), typeof(pack), "
                  "typeof(mode), typeof(favorite) FROM Preset_Id");
    const std::vector<std::string> links =
        Rows(database, "SELECT DISTINCT typeof(preset_key), typeof(characteristic_key) FROM Preset_Characteristics");
    kinds.insert(kinds.end(), links.begin(), links.end());
    return kinds;
}

const std::vector<std::string> kIntegerKeys{"integer|integer|integer|integer|integer|integer", "integer|integer"};

} // namespace

TEST(PresetIndexUpdate, IndexesPresetFilesAtPackDepthOnly)
{
    PresetRoot tree;
    const std::string lead = tree.Write("User", "Mine", "Lead", "Pad", {"Dark"}, "");
    tree.Write("Factory", "Mine", "Bass", "Bass", {}, "Bo", true);
    tree.Write("User", "Mine", ".hidden");
    // The copy holds a valid preset at the right depth, so only its leading dot can keep it out of
    // the index.
    fs::copy_file(lead, fs::path(lead).parent_path() / ".Lead.0a1b2c.saving"); // a killed save's leftover
    tree.Write("User", "Mine", "x");
    // One file lies directly in "User", above the pack folders, and the next one a folder below a
    // pack. Both must be passed over, which leaves Bass, Lead and x.
    WriteTextFile(tree.OwnFolder() + "/User/TooHigh", "");
    tree.Write("User", "Mine/Deeper", "TooDeep");
    Indexed indexed(tree);
    EXPECT_EQ(Rows(indexed.Db(), "SELECT name FROM Preset_Id ORDER BY name"),
              (std::vector<std::string>{"Bass", "Lead", "x"}));
    // Stored paths are canonical; a preset without designer is credited to its file name.
    EXPECT_EQ(One(indexed.Db(), "SELECT sd.name FROM Preset_Id pi JOIN Sound_Designers sd ON sd.key_id = "
                                "pi.sound_designer WHERE pi.file_path = ?",
                  {lead}),
              "Lead");
    // One pack name used by factory and user presets: two pack rows, each preset on its own.
    EXPECT_EQ(Rows(indexed.Db(), "SELECT p.name, p.factory, pi.name FROM Preset_Id pi JOIN Packs p ON p.key_id = "
                                 "pi.pack WHERE pi.name IN ('Bass', 'Lead') ORDER BY pi.name"),
              (std::vector<std::string>{"Mine|1|Bass", "Mine|0|Lead"}));
    // The single link is Lead's "Dark"; the other indexed presets were written without
    // characteristics.
    EXPECT_EQ(One(indexed.Db(), "SELECT COUNT(*) FROM Preset_Characteristics"), "1");
    EXPECT_EQ(KeyStorage(indexed.Db()), kIntegerKeys);
}

TEST(PresetIndexUpdate, ARescanChangesOnlyFilesWhoseTimeDiffers)
{
    PresetRoot tree;
    const std::string lead = tree.Write("User", "Mine", "Lead", "Pad");
    tree.Write("User", "Mine", "Keys", "Keys");
    // The time is set before the first indexing, so the row starts with 2000000000.
    SetFileTime(lead, 2000000000);
    Indexed indexed(tree);
    const std::string key = One(indexed.Db(), "SELECT key_id FROM Preset_Id WHERE name = 'Lead'");
    // Restored from an older copy: time moves back, the row follows.
    tree.Write("User", "Mine", "Lead", "Brass", {"Dark", "Soft"});
    // This has to follow the write, which gives the file a new time. 1900000000 is earlier than
    // the stored time, so a rescan that looked only for newer files would miss the change.
    SetFileTime(lead, 1900000000);
    indexed.controller.completeDatabaseUpdate(true);
    // Type and time follow the file, but the key is the one read before the rescan: the row is
    // updated in place.
    EXPECT_EQ(One(indexed.Db(), "SELECT t.name, pi.time_last_save, pi.key_id FROM Preset_Id pi JOIN Types t ON "
                                "t.key_id = pi.type WHERE pi.name = 'Lead'"),
              "Brass|1900000000|" + key);
    EXPECT_EQ(Rows(indexed.Db(), "SELECT c.name FROM Preset_Characteristics pc JOIN Characteristics c ON c.key_id = "
                                 "pc.characteristic_key WHERE pc.preset_key = " + key + " ORDER BY c.name"),
              (std::vector<std::string>{"Dark", "Soft"}));
    // Checked again because the rows have now also been through an update, which must keep the
    // keys as integers just as the first insert does.
    EXPECT_EQ(KeyStorage(indexed.Db()), kIntegerKeys);
    std::string counter;
    std::uint64_t time = 0;
    indexed.controller.GetModel().readStatus("UpdateCounter", counter, time);
    EXPECT_EQ(counter, "0");
}

TEST(PresetIndexUpdate, ARemovedFileTakesItsLinksAndSlotsAlong)
{
    PresetRoot tree;
    tree.Write("User", "Mine", "Keep", "Pad", {"Soft"});
    const std::string gone = tree.Write("User", "Mine", "Gone", "Pad", {"Dark"});
    Indexed indexed(tree);
    PresetBrowserController& controller = indexed.controller;
    controller.addPlaylist("List", 0, false);
    controller.addPresetToPlaylist(gone, 0, 3);
    // The key is read while the row still exists; after the rescan it could no longer be found by
    // name.
    const std::string goneKey = One(indexed.Db(), "SELECT key_id FROM Preset_Id WHERE name = 'Gone'");
    fs::remove(gone);
    controller.completeDatabaseUpdate(true);
    EXPECT_EQ(One(indexed.Db(), "SELECT COUNT(*) FROM Preset_Characteristics WHERE preset_key = " + goneKey), "0");
    EXPECT_EQ(One(indexed.Db(), "SELECT COUNT(*) FROM Preset_Playlists WHERE preset_key = " + goneKey), "0");
    // A new preset that gets the freed key inherits nothing.
    const std::string fresh = tree.Write("User", "Mine", "Fresh", "Pad");
    controller.completeDatabaseUpdate(true);
    const std::string freshKey = One(indexed.Db(), "SELECT key_id FROM Preset_Id WHERE name = 'Fresh'");
    EXPECT_EQ(One(indexed.Db(), "SELECT COUNT(*) FROM Preset_Characteristics WHERE preset_key = " + freshKey), "0");
    EXPECT_TRUE(controller.getPlaylistsOfPreset(fresh).empty());
}

TEST(PresetIndexUpdate, AResolverOverManyPathsGivesTheFormOfEachPathResolvedAlone)
{
    PresetRoot tree;
    const std::string file = tree.Write("User", "Pack", "a.hvp");
    const std::string folder = fs::path(file).parent_path().string();
    fs::create_directory_symlink(folder, tree.OwnFolder() + "/User/Linked");
    fs::create_symlink(file, folder + "/link.hvp");
    fs::create_directories(tree.Root() + "/elsewhere");
    std::ofstream(tree.Root() + "/elsewhere/out.hvp") << "x";
    fs::create_symlink(tree.Root() + "/elsewhere/out.hvp", folder + "/out.hvp");
    // The working folder belongs to the whole process, so it is saved here and put back at the
    // end. The change is needed for the relative path in the list.
    const std::string cwd = fs::current_path().string();
    fs::current_path(tree.OwnFolder());
    const std::vector<std::string> paths{
        file,                                        // plain, then again from the kept folder
        file,
        tree.OwnFolder() + "/User/Linked/a.hvp",     // a file in a linked folder
        folder + "/link.hvp",                        // a link to a file inside
        folder + "/out.hvp",                         // a link leading outside
        folder + "/../Pack/a.hvp",                   // ".." inside the path
        folder + "/.",                               // a folder named by "."
        folder + "/missing.hvp",                     // no such file
        tree.Root() + "/gone/a.hvp",                 // no such folder
        "User/Pack/a.hvp",                           // relative to the working folder
        folder + "/",                                // a trailing separator
    };
    // One resolver handles all paths in turn, so what it keeps from one path could spoil a later
    // one. The function that resolves each path alone gives the expected form. A mismatch does not
    // leave the test early, so the working folder is still restored.
    PresetBrowserController::PresetPathResolver resolver;
    for (const std::string& path : paths)
        EXPECT_EQ(resolver.Normalised(path), PresetBrowserController::normalizedPresetPath(path)) << path;
    fs::current_path(cwd);
}

TEST(PresetRows, SavingUnderTheStoredPathKeepsTheKey)
{
    PresetRoot tree;
    const std::string path = tree.Write("User", "Mine", "Lead");
    Indexed indexed(tree);
    PresetDataId id = indexed.controller.getPresetById(
        std::stoi(One(indexed.Db(), "SELECT key_id FROM Preset_Id WHERE name = 'Lead'")));
    id.mComment = "new words";
    // An empty type is stored as key 0, not as a row of its own in Types.
    id.mType = "";
    const std::int32_t before = std::stoi(One(indexed.Db(), "SELECT key_id FROM Preset_Id"));
    // The path is already in the table, so saving updates that row and returns its key instead of
    // adding a second preset.
    EXPECT_EQ(indexed.controller.AddOrUpdatePreset(id, path, 0, true), before);
    EXPECT_EQ(One(indexed.Db(), "SELECT comment, type FROM Preset_Id"), "new words|0");
}

TEST(PresetRows, CharacteristicLinksFollowTheListUnlessANameIsMissingOrTwice)
{
    PresetRoot tree;
    tree.Write("User", "Mine", "Lead", "Pad", {"Dark", "Soft"});
    Indexed indexed(tree);
    const std::string key = One(indexed.Db(), "SELECT key_id FROM Preset_Id");
    // Reads the links afresh at each call, so the same check can follow every change.
    const auto links = [&] {
        return Rows(indexed.Db(), "SELECT c.name FROM Preset_Characteristics pc JOIN Characteristics c ON c.key_id = "
                                  "pc.characteristic_key WHERE pc.preset_key = " + key + " ORDER BY c.name");
    };
    LogLines log;
    // Two names are given but just one characteristic row matches, so the list is refused as a
    // whole and the old links stay. The next call fails the same way, with one of its two names
    // unknown.
    indexed.controller.linkPresetToCharacteristics({"Dark", "Dark"}, key, true);
    indexed.controller.linkPresetToCharacteristics({"Dark", "Unknown"}, key, true);
    EXPECT_EQ(log.Count("Some characteristics are missing in the database"), 2);
    EXPECT_EQ(links(), (std::vector<std::string>{"Dark", "Soft"}));
    indexed.controller.linkPresetToCharacteristics({"Dark"}, key, true);
    EXPECT_EQ(links(), std::vector<std::string>{"Dark"});
    // An empty list is a valid request and removes all links, unlike a list with names that cannot
    // be found.
    indexed.controller.linkPresetToCharacteristics({}, key, true);
    EXPECT_TRUE(links().empty());
    // The key comes as text. One that is not a plain number is refused and logged before it can
    // become part of a statement.
    indexed.controller.linkPresetToCharacteristics({"Acid"}, "1) OR (1=1", true);
    EXPECT_EQ(log.Count("Refused preset key 1) OR (1=1"), 1);
}

TEST(PresetRows, OrphanCleanUpKeepsUserPacks)
{
    PresetRoot tree;
    const std::string a = tree.Write("User", "User", "A", "OnlyA");
    const std::string b = tree.Write("User", "Other", "B");
    Indexed indexed(tree);
    fs::remove(a);
    fs::remove(b);
    indexed.controller.completeDatabaseUpdate(true);
    // Both packs have lost their last preset, and both lay in the "User" folder. Only the pack
    // named "User" survives; "Other" is removed, as are the types no longer in use.
    EXPECT_EQ(Rows(indexed.Db(), "SELECT name FROM Packs"), std::vector<std::string>{"User"});
    EXPECT_TRUE(Rows(indexed.Db(), "SELECT name FROM Types").empty());
    indexed.controller.addInstrument(7, "instrument7", "");
    // An empty last argument still leaves a usable version: the row reads 1.
    EXPECT_EQ(One(indexed.Db(), "SELECT version FROM Instruments WHERE key_id = 7"), "1");
}

TEST(PresetRows, HostileNamesAreStoredAndFoundAsPlainText)
{
    // The length is given because a plain C string would end at the NUL byte: 3 bytes instead of
    // 8.
    const std::string nul("nul\0byte", 8);
    const std::vector<std::string> names = {"O'Brien", "x'; DROP TABLE Preset_Id; --", "\"quoted\"", nul,
                                            std::string(65536, 'z'), "bad \xff\xfe utf8", "50% _off_"};
    PresetRoot tree;
    Indexed indexed(tree);
    PresetBrowserController& controller = indexed.controller;
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        PresetDataId id;
        id.mName = names[i];
        id.mPack = names[i];
        id.mType = names[i];
        id.mSoundDesigner = names[i];
        id.mComment = names[i];
        id.mCharacteristics = {names[i]};
        id.mInstrumentId = static_cast<std::int32_t>(GetCurrentInstrumentId());
        // The path is built from the counter, not from the name: a name with a NUL byte or 65536
        // characters could not serve as a folder name.
        const std::string path = tree.OwnFolder() + "/User/p" + std::to_string(i) + "/preset";
        const std::int32_t key = controller.AddOrUpdatePreset(id, path, 1, true);
        ASSERT_GT(key, 0);
        EXPECT_TRUE(controller.presetNameExists(names[i]));
        EXPECT_TRUE(controller.packExists(names[i]));
        // The look-up uses the full identity, with the name still whole, and must find this row
        // and not that of an earlier round.
        EXPECT_EQ(controller.getPresetPath(id), path);
        // Rows arrive as C texts: a name with a NUL byte is stored and found whole, and reads
        // back up to the NUL.
        const std::string readable = names[i].c_str();
        const PresetDataId back = controller.getPresetById(key);
        EXPECT_EQ(back.mName, readable);
        EXPECT_EQ(back.mPack, readable);
        EXPECT_EQ(back.mComment, readable);
        EXPECT_EQ(back.mCharacteristics, std::vector<std::string>{readable});
        // The cast makes SQLite count bytes. On a text, length() counts characters and stops at
        // the first NUL, so "nul" with its tail would give 3 instead of 8.
        EXPECT_EQ(One(controller.GetDatabase(), "SELECT length(CAST(name AS BLOB)) FROM Preset_Id WHERE key_id = " +
                                                    std::to_string(key)),
                  std::to_string(names[i].size()));
        // No playlist has this name yet, so there is nothing to move. The call only takes the name
        // through that statement, and the playlist is then added at index i.
        controller.setPlaylistIndex(names[i], 0, 5);
        controller.addPlaylist(names[i], static_cast<std::int32_t>(i), false);
    }
    // Seven names must give seven presets and seven playlists: none was merged with another, cut
    // short into a duplicate or lost.
    EXPECT_EQ(controller.getPresetCount(), names.size());
    EXPECT_EQ(controller.getPlaylists().size(), names.size());
    EXPECT_FALSE(controller.GetDatabase().checkIntegrity());
    // The second name contains the text of a DROP TABLE statement. Had it been run, one of the ten
    // tables would be gone.
    EXPECT_EQ(One(controller.GetDatabase(), "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"), "10");
}
