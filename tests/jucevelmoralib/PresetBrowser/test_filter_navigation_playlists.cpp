// The filter and its result list, the filter lists' availability, look-ups, navigation over the
// result list, hardware browsing and the playlist tables.

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include "BrowserTestSupport.h"

using namespace BrowserTest;
namespace fs = boost::filesystem;

namespace {

/** Five presets of this product: names, types, packs and characteristics to filter on. */
struct Library
{
    // The files are written before the controller is made, so its first index already holds all
    // five. The order of paths is the order of writing, and tests rely on it: paths[0] is alpha,
    // paths[1] Bravo and paths[4] echo.
    Library()
    {
        paths.push_back(tree.Write("User", "Mine", "alpha", "Pad", {"Dark", "Soft"}));
        paths.push_back(tree.Write("User", "Mine", "Bravo", "Bass", {"Dark"}));
        paths.push_back(tree.Write("User", "Yours", "O'Neil", "Pad", {"Soft"}));
        // A factory pack that shares the name "Mine" with the user pack above. Look-ups and
        // filters that matched packs by name alone would wrongly mix delta_1 with alpha and Bravo.
        paths.push_back(tree.Write("Factory", "Mine", "delta_1", "Lead", {}, "Zed", true));
        paths.push_back(tree.Write("Factory", "Core", "echo", "Bass", {"Dark", "Soft"}, "Ada", true));
        controller = std::make_unique<PresetBrowserController>(tree.DatabasePath(), OwnInstruments(), "Harven", true,
                                                               false);
    }
    PresetBrowserController& C() { return *controller; }
    // Only the search text varies. The other arguments stay fixed, so that results differ just by
    // this text and by what is selected in the attached lists.
    void Filter(const std::string& search = "") { C().filterPresetList(search, false, 1, false, 0, false); }

    // Members are destroyed in reverse order: the controller goes first, while the capture and the
    // tree with its database still exist. Keep the tree at the top and the controller at the
    // bottom.
    PresetRoot tree;
    CoutCapture quiet;
    std::vector<std::string> paths;
    std::unique_ptr<PresetBrowserController> controller;
};

} // namespace

TEST(PresetFilter, SortClauses)
{
    struct Case
    {
        std::int32_t first;
        bool firstDown;
        std::int32_t second;
        bool secondDown;
        const char* clause;
    };
    // An unknown second column is dropped without leaving a comma, as 4 with 9 shows. An unknown
    // or zero first column gives no clause at all, even when the second one is valid, as with 0
    // and 1.
    const Case cases[] = {
        {1, false, 0, false, " ORDER BY LOWER(pi.name) ASC "},
        {2, false, 1, true, " ORDER BY LOWER(t.name) ASC , LOWER(pi.name) DESC "},
        {4, true, 9, false, " ORDER BY pi.favorite DESC "},
        {0, false, 1, false, ""},
        {7, false, 2, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PresetBrowserController::buildOrderBy(c.first, c.firstDown, c.second, c.secondDown), c.clause);
}

TEST(PresetFilter, SearchTextIsBoundAndMatchesAnywhereCaseInsensitivelyAsItStands)
{
    Library library;
    // The lists must be attached for the search to count. Without them filterPresetList returns
    // every preset whatever the text, as a later test shows.
    AttachedBrowser attached(library.C());
    // The expected names also fix the default order, which ignores case: "O'Neil" comes last and
    // "Bravo" follows "alpha". "A" finds three names because each has an "a" somewhere, while
    // "echo" and "O'Neil" have none.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"", {"alpha", "Bravo", "delta_1", "echo", "O'Neil"}},
        {"A", {"alpha", "Bravo", "delta_1"}},
        {"'", {"O'Neil"}},
        // A plain substring match: "%" and "_" are the characters themselves, no wildcards.
        {"%", {}},
        {"_", {"delta_1"}},
        {"a_1", {"delta_1"}},
        {"a%1", {}},
        {"A_", {"delta_1"}},
        {"l_h", {}}, // as a wildcard it would find "alpha"
        {"\\", {}},
        {"x') OR 1=1 --", {}},
    };
    for (const auto& [search, expected] : cases) {
        SCOPED_TRACE(search);
        library.Filter(search);
        EXPECT_EQ(ResultNames(library.C()), expected);
        // The filter keeps the text as typed, so any escaping needed for the match must not leak
        // into searchText.
        EXPECT_EQ(library.C().GetFilter().searchText, search);
    }
}

TEST(PresetFilter, ListSelectionsCombineAndEachListSeesTheOthers)
{
    Library library;
    AttachedBrowser attached(library.C());
    library.C().RefreshFilterLists();
    EXPECT_EQ(attached.types.mItems, (std::vector<std::string>{"Bass", "Lead", "Pad"}));
    EXPECT_EQ(attached.factoryPacks.mItems, (std::vector<std::string>{"Core", "Mine"}));
    EXPECT_EQ(attached.userPacks.mItems, (std::vector<std::string>{"Mine", "Yours"}));

    // Two selected characteristics must both be present: alpha and echo carry both, while Bravo
    // has only Dark and O'Neil only Soft. delta_1 has neither, which is why Lead drops out of the
    // available types.
    attached.characteristics.mSelection = {"Dark", "Soft"};
    library.Filter();
    EXPECT_EQ(ResultNames(library.C()), (std::vector<std::string>{"alpha", "echo"}));
    // Type availability counts presets linked to either characteristic.
    EXPECT_EQ(attached.types.mAvailable, (std::set<std::string>{"Bass", "Pad"}));

    attached.characteristics.mSelection.clear();
    // Only the user pack "Mine" is meant: delta_1 lies in the factory pack of the same name and
    // must not appear.
    attached.userPacks.mSelection = {"Mine"};
    library.Filter();
    EXPECT_EQ(ResultNames(library.C()), (std::vector<std::string>{"alpha", "Bravo"}));
    // A list's own selection does not narrow its availability. "Yours" stays available, so the
    // user can still add it to the selection.
    EXPECT_EQ(attached.userPacks.mAvailable, (std::set<std::string>{"Mine", "Yours"}));
    EXPECT_EQ(attached.types.mAvailable, (std::set<std::string>{"Bass", "Pad"}));

    // Packs from the two lists add up, and the type then narrows the sum. User "Mine" and factory
    // "Core" give alpha, Bravo and echo, and Bass leaves Bravo and echo.
    attached.factoryPacks.mSelection = {"Core"};
    attached.types.mSelection = {"Bass"};
    library.Filter();
    EXPECT_EQ(ResultNames(library.C()), (std::vector<std::string>{"Bravo", "echo"}));
}

TEST(PresetFilter, WithoutTheListsEveryPresetIsListedAndThePlaylistModeKept)
{
    Library library;
    // Both fields are set by hand to tell them apart afterwards: filtering resets the playlist key
    // to 0 but must leave the mode flag alone.
    library.C().mPlaylistMode = true;
    library.C().mFilter.playlistKey = 3;
    library.Filter("alpha");
    EXPECT_EQ(library.C().GetResultCount(), 5u);
    EXPECT_TRUE(library.C().mPlaylistMode);
    EXPECT_EQ(library.C().GetFilter().playlistKey, 0);
}

TEST(PresetLookups, NamesCountsAndIdentities)
{
    Library library;
    PresetBrowserController& c = library.C();
    std::vector<std::string> names;
    c.getPacks(names, 0, 2, 20);
    EXPECT_EQ(names, (std::vector<std::string>{"Core", "Mine"}));
    // The vector is emptied between look-ups so that names left from the previous one cannot pass
    // for results, above all where an empty list is expected next.
    names.clear();
    // Types are taken from the user pack only. Lead belongs to the factory pack "Mine" and would
    // show up here if the two packs were treated as one.
    c.getTypesOfPack(names, 2, "Mine", 1, static_cast<std::int32_t>(GetCurrentInstrumentId()));
    EXPECT_EQ(names, (std::vector<std::string>{"Bass", "Pad"}));
    names.clear();
    c.getTypes(names, 1, 3);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(c.getPresetCount(), 5u);
    // Unlike the search, this check respects case: "Bravo" exists and "bravo" does not.
    EXPECT_TRUE(c.presetNameExists("Bravo"));
    EXPECT_FALSE(c.presetNameExists("bravo"));
    std::vector<PresetDataId> ids;
    c.getPresetList(ids, 2, static_cast<std::int32_t>(GetCurrentInstrumentId()));
    ASSERT_EQ(ids.size(), 5u);
    EXPECT_EQ(ids.front().mName, "alpha");
    // An unknown key yields an identity with an empty name instead of a failure, so callers have
    // to test the name.
    EXPECT_EQ(c.getPresetById(999999).mName, "");
}

TEST(PresetNavigation, NextAndPreviousStopAtTheEndsAndSkipRowsWithoutPath)
{
    Library library;
    AttachedBrowser attached(library.C());
    PresetBrowserController& c = library.C();
    // Before the first filter call the result list is empty, and both directions answer -1.
    EXPECT_EQ(c.getNext(), -1);
    EXPECT_EQ(c.getPrevious(), -1);
    library.Filter();
    EXPECT_EQ(c.getNext(), 0); // no current preset: the first row
    EXPECT_EQ(c.GetModel().mCurrentPreset.mName, "alpha");
    // At the first row the move is refused and alpha stays current, so the following step goes on
    // to row 1.
    EXPECT_EQ(c.getPrevious(), -1);
    EXPECT_EQ(c.getNext(), 1);
    // Row 2 is delta_1. With its path emptied the step from row 1 lands on row 3, so the returned
    // index can grow by more than one.
    c.GetModel().mResults[2].path.clear();
    EXPECT_EQ(c.getNext(), 3);
    EXPECT_EQ(c.getNext(), 4);
    EXPECT_EQ(c.getNext(), -1);
    EXPECT_EQ(c.GetModel().mCurrentPresetPath, c.GetResults()[4].path);
    // A row with a path but no instrument ends the move without a change.
    c.GetModel().mResults[3].id.mInstrumentId = 0;
    // The step towards row 3 fails and the answer is 4, the row that is still current, not -1. A
    // non-negative result is therefore no proof that the selection moved.
    EXPECT_EQ(c.getPrevious(), 4);
    // The current preset filtered away: both restart.
    library.Filter("Bravo");
    EXPECT_EQ(c.getNext(), 0);
}

TEST(PresetNavigation, HardwareBrowsingWrapsAndAppliesLater)
{
    Library library;
    PresetBrowserController& c = library.C();
    EXPECT_EQ(c.browsePreset(1), "");
    library.Filter();
    // With no position yet, a step back wraps to the last row, and the step forward from there
    // wraps to the first. getNext and getPrevious stop at the ends instead.
    EXPECT_EQ(c.browsePreset(-1), "O'Neil");
    EXPECT_EQ(c.browsePreset(1), "alpha");
    // Plain browsing only moves the browse position and returns the name to display; the current
    // preset is still unset.
    EXPECT_EQ(c.GetModel().mCurrentPreset.mName, "");
    // This moves from alpha to Bravo and starts timer 1. The preset is selected when the callback
    // runs, which also stops the timer and sets the browse position back to -1.
    c.browsePresetTimed(1);
    EXPECT_EQ(c.GetTimerInterval(1), 1000);
    c.timerCallback(1);
    EXPECT_EQ(c.GetTimerInterval(1), 0);
    EXPECT_EQ(c.GetModel().mCurrentPreset.mName, "Bravo");
    EXPECT_EQ(c.GetModel().mBrowsePosition, -1);
    c.timerCallback(1); // nothing pending: nothing selected
    EXPECT_EQ(c.GetModel().mCurrentIndex, 1);
}

TEST(PresetNavigation, FilterBrowsingWalksAvailableItemsAndValidates)
{
    Library library;
    AttachedBrowser attached(library.C());
    PresetBrowserController& c = library.C();
    c.RefreshFilterLists();
    // The entry is removed after the refresh, so that the refresh cannot put it back. Lead stays
    // among the items but not among the available ones, which leaves a gap between Bass and Pad.
    attached.types.mAvailable.erase("Lead");
    FilterItemInfo info = c.browseFilter(1);
    EXPECT_EQ(info.name, "Bass");
    EXPECT_EQ(c.browseFilter(1).name, "Pad"); // Lead is not available
    // Back from the first item wraps to the last available one.
    c.browseFilter(-1);
    // The step before went from Pad back to Bass, so this one passes the first item and wraps
    // round.
    info = c.browseFilter(-1);
    // Asking for the item at the present cursor position must give the item just returned, so the
    // test need not name the last list's entry.
    EXPECT_EQ(info.name, c.moveFilterCursor(c.filterCursorPosition(), true).name);
    // The cursors are set by hand so that exactly one list has one: index 0 of the types, which is
    // Bass. Validation then has a single item to act on.
    attached.types.mCursor = 0;
    attached.factoryPacks.mCursor = -1;
    attached.userPacks.mCursor = -1;
    attached.characteristics.mCursor = -1;
    attached.instruments.mCursor = -1;
    info = c.validateFilter();
    EXPECT_TRUE(info.selected);
    EXPECT_EQ(attached.types.mSelection, std::set<std::string>{"Bass"});
    // One reload in total: validating reloads the browser, while the browsing steps before it did
    // not.
    EXPECT_EQ(attached.browser.mReloads, 1);
}

TEST(PresetPlaylists, SlotsKeysAndIndexes)
{
    Library library;
    PresetBrowserController& c = library.C();
    // An empty name and a negative index are both ignored, while index 0 by itself is valid, as
    // other tests show.
    c.addPlaylist("", 0, false);
    c.addPlaylist("Ignored", -1, false);
    EXPECT_TRUE(c.getPlaylists().empty());
    c.addPlaylist("One", 1, true);
    c.addPlaylist("Two", 2, false);
    c.addPlaylist("Three", 3, false);
    // Index 1 is already in use, so this renames that playlist instead of adding a fourth. Its
    // factory flag stays true although the call passes false.
    c.addPlaylist("Renamed", 1, false);
    ASSERT_EQ(c.getPlaylists().size(), 3u);
    EXPECT_EQ(c.getPlaylists()[0].name, "Renamed");
    EXPECT_TRUE(c.getPlaylists()[0].factory);
    EXPECT_EQ(c.getPlaylistPresetPaths(1).size(), 128u);

    c.addPresetToPlaylist(library.paths[0], 1, 5);
    c.addPresetToPlaylist(library.paths[0], 1, 6);
    c.addPresetToPlaylist(library.paths[0], 2, 0);
    EXPECT_EQ(c.getPlaylistPresetPaths(1)[5].path, library.paths[0]);
    // One reference per playlist, not per slot: the preset fills three slots, 5 and 6 of playlist
    // 1 and 0 of playlist 2, and gives two entries.
    const std::vector<PlaylistRef> refs = c.getPlaylistsOfPreset(library.paths[0]);
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_EQ(refs[0].idx, 1);
    // Removal clears every slot of this playlist that holds the preset, and leaves playlist 2 as
    // it was.
    c.removePresetFromPlaylist(library.paths[0], 1);
    EXPECT_EQ(c.getPlaylistPresetPaths(1)[6].path, "");
    EXPECT_EQ(c.getPlaylistPresetPaths(2)[0].path, library.paths[0]);

    // Deleting leaves a gap: "Three" moves up in the returned vector but keeps its index 3.
    // Position and idx must not be mixed up.
    c.deletePlaylist(2);
    ASSERT_EQ(c.getPlaylists().size(), 2u);
    EXPECT_EQ(c.getPlaylists()[1].idx, 3);
    // 99 is not the index of "Three", which is 3, yet it moves to 7, so the name is enough to find
    // it.
    c.setPlaylistIndex("Three", 99, 7);
    EXPECT_EQ(c.getPlaylists()[1].idx, 7);

    // Showing a playlist lists all 128 slots, the empty ones as rows with key 0, so that row
    // numbers match slot numbers.
    c.showPlaylist(7);
    EXPECT_EQ(c.GetResultCount(), 128u);
    EXPECT_EQ(c.GetResults()[0].key, 0);
    EXPECT_EQ(c.GetFilter().playlistKey, 7);
}

TEST(PresetPlaylists, ProgramChangeOnAnEmptySlotSelectsNothing)
{
    Library library;
    AttachedBrowser attached(library.C());
    PresetBrowserController& c = library.C();
    c.addPlaylist("List", 0, false);
    c.addPresetToPlaylist(library.paths[1], 0, 2);
    // Slot 5 is empty: the row is still marked and playlist mode is on, but no preset becomes
    // current. Program 2 then finds Bravo in slot 2.
    c.selectPresetByProgramChange(5);
    EXPECT_TRUE(c.mPlaylistMode);
    EXPECT_EQ(c.GetModel().mCurrentPreset.mName, "");
    EXPECT_EQ(attached.playlists.mSelectedRow, 5);
    c.selectPresetByProgramChange(2);
    EXPECT_EQ(c.GetModel().mCurrentPreset.mName, "Bravo");
    EXPECT_EQ(attached.browser.mHighlighted, 2);
}

TEST(PresetEdits, DeletingAPresetEmptiesItsSlotsAndRemovesTheFile)
{
    Library library;
    PresetBrowserController& c = library.C();
    c.addPlaylist("A", 0, false);
    c.addPlaylist("B", 1, false);
    c.addPresetToPlaylist(library.paths[1], 0, 0);
    c.addPresetToPlaylist(library.paths[1], 1, 4);
    const std::string key = One(c.GetDatabase(), "SELECT key_id FROM Preset_Id WHERE name = 'Bravo'");
    c.DeletePreset(key);
    EXPECT_FALSE(fs::exists(library.paths[1]));
    // Both playlists keep their 128 rows, 256 in all. The two slots that held Bravo are set to -1
    // like the empty ones, not deleted.
    EXPECT_EQ(One(c.GetDatabase(), "SELECT COUNT(*) FROM Preset_Playlists WHERE preset_key = -1"), "256");
    EXPECT_EQ(c.getPresetCount(), 4u);
}

TEST(PresetEdits, FavouritesGoToTheFileFirstAndTheRowOnlyAfterIt)
{
    Library library;
    PresetBrowserController& c = library.C();
    const std::string user = One(c.GetDatabase(), "SELECT key_id FROM Preset_Id WHERE name = 'alpha'");
    const std::string factory = One(c.GetDatabase(), "SELECT key_id FROM Preset_Id WHERE name = 'echo'");
    const std::string factoryText = ReadTextFile(library.paths[4]);
    c.SetFavorite({user, factory}, true);
    PresetDataId id;
    ASSERT_TRUE(PresetData::ReadPresetDataId(library.paths[0], id));
    EXPECT_TRUE(id.mFavorite);
    EXPECT_EQ(ReadTextFile(library.paths[4]), factoryText); // the factory file itself is untouched
    ASSERT_TRUE(PresetData::ReadPresetDataId(library.paths[4], id));
    EXPECT_TRUE(id.mFavorite); // from its side file
    EXPECT_EQ(One(c.GetDatabase(), "SELECT COUNT(*) FROM Preset_Id WHERE favorite = 1"), "2");

    // A file that cannot be written keeps its row as it was.
    fs::remove(library.paths[1]);
    // A folder in place of the file keeps the path in existence but makes it unreadable as a
    // preset. The log shows that the attempt ends at reading, and the row must keep favorite at 0.
    fs::create_directory(library.paths[1]);
    const std::string bravo = One(c.GetDatabase(), "SELECT key_id FROM Preset_Id WHERE name = 'Bravo'");
    LogLines log;
    c.SetFavorite({bravo}, true);
    EXPECT_EQ(log.Count("Cannot read preset "), 1);
    EXPECT_EQ(One(c.GetDatabase(), "SELECT favorite FROM Preset_Id WHERE key_id = " + bravo), "0");
}

TEST(PresetEdits, RowsNamingFilesOutsideThePresetsFoldersTouchNoFile)
{
    // A damaged or foreign database may name any file; the edits act only on preset files.
    Library library;
    PresetBrowserController& c = library.C();
    const std::string outside = library.tree.Root() + "/outside/victim";
    fs::create_directories(library.tree.Root() + "/outside/Mine");
    PresetData victim;
    // The file outside is a valid preset copied from Bravo, so only its location can be the reason
    // for leaving it alone.
    ASSERT_TRUE(PresetData::ReadPresetFile(library.paths[1], victim, true));
    ASSERT_TRUE(PresetData::WritePresetFile(outside, victim));
    fs::create_symlink(outside, library.tree.OwnFolder() + "/User/Mine/link");
    const std::string own = library.tree.OwnFolder();
    const std::string targets[] = {
        outside,                                        // plainly elsewhere
        own + "/User/Mine/../../../../outside/victim",  // leaving through ".."
        own + "/User/Mine/link",                        // a link inside that leads outside
        library.tree.DatabasePath(),                    // inside, but no preset file
    };
    const std::string bravo = One(c.GetDatabase(), "SELECT key_id FROM Preset_Id WHERE name = 'Bravo'");
    const std::string victimText = ReadTextFile(outside);
    const std::string databaseSize = std::to_string(fs::file_size(library.tree.DatabasePath()));
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        // Bravo's row is pointed at each target in turn. A refused delete must keep the row,
        // otherwise the next round would have nothing to update.
        ASSERT_EQ(c.GetDatabase().execute("UPDATE Preset_Id SET file_path = ? WHERE key_id = " + bravo, {target}), 0);
        LogLines log;
        c.SetFavorite({bravo}, true);
        c.DeletePreset(bravo);
        // One line for the favourite and one for the delete: each edit checks the path by itself.
        EXPECT_EQ(log.Count("outside the presets folders"), 2);
        EXPECT_EQ(ReadTextFile(outside), victimText);
        EXPECT_TRUE(fs::exists(library.tree.DatabasePath()));
        EXPECT_EQ(One(c.GetDatabase(), "SELECT favorite FROM Preset_Id WHERE key_id = " + bravo), "0");
    }
    // Neither edit may remove the link itself, even though it lies inside the presets folder.
    EXPECT_TRUE(fs::is_symlink(own + "/User/Mine/link"));

    // The update drops such rows and indexes neither the link nor what it leads to.
    c.completeDatabaseUpdate(true);
    EXPECT_EQ(One(c.GetDatabase(), "SELECT COUNT(*) FROM Preset_Id WHERE key_id = " + bravo), "0");
    EXPECT_EQ(One(c.GetDatabase(), "SELECT COUNT(*) FROM Preset_Id WHERE file_path LIKE '%outside%'"), "0");
    EXPECT_EQ(One(c.GetDatabase(), "SELECT COUNT(*) FROM Preset_Id"), "5") << "Bravo's own file indexed anew";
}

TEST(PresetEdits, RenamingAndMovingAPresetToAnotherPack)
{
    Library library;
    PresetBrowserController& c = library.C();
    const std::string key = One(c.GetDatabase(), "SELECT key_id FROM Preset_Id WHERE name = 'Bravo'");
    // Nothing was selected in this test, so the preset to be edited is made the current one by
    // hand.
    c.GetModel().mCurrentPresetPath = library.paths[1];
    PresetEditInfo info;
    info.name = "Charlie";
    info.comment = "moved";
    info.pack = "Fresh";
    // The pack row has to exist before the edit, because the edit info carries its key as well as
    // its name.
    info.packKey = std::to_string(c.getOrCreatePackKey("Fresh", false));
    info.soundDesigner = "Multiple Selection";
    // This text in a field leaves the stored value as it is: Bravo's type is still Bass in the row
    // checked at the end.
    info.type = "Multiple Selection";
    info.typeKey = "Multiple Selection";
    info.favorite = "0";
    PresetDataId edited;
    EXPECT_TRUE(c.updatePreset(info, key, true, false, &edited));
    // Stored paths are in normalised form, so the expected path takes the same form before it is
    // compared with file_path.
    const std::string moved = PresetBrowserController::normalizedPresetPath(library.tree.OwnFolder() + "/User/Fresh/Charlie");
    EXPECT_TRUE(fs::exists(moved));
    EXPECT_FALSE(fs::exists(library.paths[1]));
    EXPECT_EQ(edited.mName, "Charlie");
    // The row is looked up by its new path and must still have the old key: a move updates the
    // row, so that whatever refers to the key stays valid.
    EXPECT_EQ(One(c.GetDatabase(), "SELECT pi.name, p.name, pi.comment, pi.key_id, t.name FROM Preset_Id pi JOIN "
                                   "Packs p ON p.key_id = pi.pack JOIN Types t ON t.key_id = pi.type WHERE "
                                   "pi.file_path = ?",
                  {moved}),
              "Charlie|Fresh|moved|" + key + "|Bass");
}
