// The filter over the presets held in memory against the database's own queries: the same rows in
// the same order and the same available names for every kind of setting, after any change of the
// database; the browser's own changes taken in without a whole reading of the presets.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "BrowserTestSupport.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserNames.h"

using namespace BrowserTest;

namespace {

// Has to differ from GetCurrentInstrumentId(), or the generated rows would all belong to one
// instrument and the instrument conditions would go untested.
constexpr std::int32_t kOtherInstrument = 7;

/** A generated catalogue of a few hundred rows, with every tie, case and character the filter
    has to treat alike: names equal but for case, in several packs; a pack name both factory and
    user; types and designers equal but for case; LIKE's own characters; presets of another
    instrument; favourites and modes; zero to three characteristics. */
struct Catalogue
{
    Catalogue() : controller(tree.DatabasePath(), OwnInstruments(), "", false, false)
    {
        // The two names that begin with a non-ASCII letter differ in the case of that letter
        // alone. SQLite's built-in LIKE folds case for ASCII only, so code in memory that folds
        // more than that would find other rows.
        const std::vector<std::string> names = {"Init", "init", "Pad 1", "pad 1", "100%", "a_b",  "ab",
                                                "x\\y", "Zeta", "zeta", "\xc3\x84rger", "\xc3\xa4rger", "Bells"};
        const std::vector<std::string> types = {"Bass", "Lead", "Pad", "pad", "Keys"};
        // The flag is the factory one. "Mine" stands here twice, so a filter that goes by name
        // without the flag would mix the two packs.
        const std::vector<std::pair<std::string, bool>> packs = {
            {"Core", true}, {"Mine", true}, {"Mine", false}, {"Yours", false}, {"core", false}};
        const std::vector<std::string> designers = {"Ada", "ada", "Zed"};
        const std::vector<std::string> characteristics = {"Dark", "Soft", "Bright", "Hard"};
        controller.insertTypes({types.begin(), types.end()});
        controller.insertPacks({packs.begin(), packs.end()});
        controller.insertSoundDesigners({designers.begin(), designers.end()});
        controller.insertCharacteristics(characteristics);
        controller.addInstrument(kOtherInstrument, "Other", "1");
        // A fixed seed and plain unsigned arithmetic, which wraps at 32 bits, give the same
        // catalogue on every run and platform.
        std::uint32_t seed = 12345;
        const auto next = [&seed](std::uint32_t range) {
            seed = seed * 1103515245u + 12345u;
            // The upper bits are taken because the lower ones of such a generator repeat after
            // short cycles. The first draw makes the seed 3554416254, whose upper half is 54236;
            // modulo the 13 names that is 0, "Init". The range must not be zero.
            return (seed >> 16) % range;
        };
        // One transaction around the 300 inserts saves a commit for each of them.
        DatabaseTransaction transaction(controller.GetDatabase());
        for (int i = 0; i < 300; ++i) {
            PresetDataId id;
            // Each field takes the next draw, so adding, removing or reordering draws changes all
            // rows that follow. Every fourth row also gets a digit: row 0 becomes "Init0" and row
            // 8 ends in "1". The others keep the bare name, which yields many equal names for the
            // tie-break.
            id.mName = names[next(static_cast<std::uint32_t>(names.size()))] + (i % 4 == 0 ? std::to_string(i % 7) : "");
            id.mType = types[next(static_cast<std::uint32_t>(types.size()))];
            const auto& pack = packs[next(static_cast<std::uint32_t>(packs.size()))];
            id.mPack = pack.first;
            id.mFactory = pack.second;
            id.mSoundDesigner = designers[next(static_cast<std::uint32_t>(designers.size()))];
            // About one row in six goes to the other instrument.
            id.mInstrumentId = next(6) == 0 ? kOtherInstrument : static_cast<std::int32_t>(GetCurrentInstrumentId());
            id.mFavorite = next(3) == 0;
            id.mMode = static_cast<EPresetMode>(next(2));
            for (const std::string& characteristic : characteristics)
                if (next(3) == 0)
                    id.mCharacteristics.push_back(characteristic);
            // The row number makes each path unique. That matters because inserting over a path
            // already present replaces its row, and a test below counts on 300 rows.
            controller.InsertPreset(id, tree.OwnFolder() + "/User/" + id.mPack + "/p" + std::to_string(i), 1, false);
        }
        transaction.commit();
    }

    // The order of these members matters: the tree supplies the database path, and the capture has
    // to be in place before the controller's constructor can print.
    PresetRoot tree;
    CoutCapture quiet;
    PresetBrowserController controller;
};

/** Every field of a result row, as one text per row. */
std::vector<std::string> Rows(const PresetBrowserController& controller)
{
    std::vector<std::string> rows;
    // Reads the results of the latest filter run, so it has to be called before the next one. The
    // key comes first, which tells rows with equal names apart. Of the characteristics just the
    // number is compared, and a field added to PresetResult is covered once it is added here.
    for (const PresetResult& r : controller.GetResults())
        rows.push_back(std::to_string(r.key) + "|" + r.path + "|" + r.id.mName + "|" + r.id.mType + "|" + r.id.mPack +
                       "|" + r.id.mSoundDesigner + "|" + std::to_string(r.id.mInstrumentId) + "|" +
                       std::to_string(r.id.mFavorite) + std::to_string(r.id.mFactory) + std::to_string(r.id.mMode) +
                       "|" + std::to_string(r.id.mCharacteristics.size()) + r.id.mComment);
    return rows;
}

std::vector<std::set<std::string>> Available(const AttachedBrowser& lists)
{
    // Copies of the sets, so they stay as they are when the next run writes new names into the
    // same lists. Instruments come before characteristics here, unlike in Setting; that is
    // harmless as long as both sides of a comparison use this function.
    return {lists.factoryPacks.mAvailable, lists.userPacks.mAvailable, lists.types.mAvailable,
            lists.instruments.mAvailable, lists.characteristics.mAvailable};
}

struct Setting
{
    const char* search;
    bool favorites;
    std::int32_t sort;
    bool descending;
    std::int32_t secondSort;
    bool secondDescending;
    // kSettings fills these by position, so a new set belongs at the end or all the rows need
    // changing.
    std::set<std::string> factoryPacks, userPacks, types, characteristics, instruments;
};

// The rows state no expected result, just inputs on which both paths have to agree. Searches with
// LIKE's own characters matter most: unescaped, "a_" would match "ab" as well as "a_b", so the
// paths part if one of them escapes and the other does not. The search "\\" is a single backslash.
const Setting kSettings[] = {
    {"", false, 1, false, 0, false, {}, {}, {}, {}, {}},
    {"", false, 1, true, 2, false, {}, {}, {}, {}, {}},
    {"", false, 2, false, 1, true, {}, {}, {"Pad", "pad"}, {}, {}},
    {"", false, 3, true, 6, false, {"Core"}, {"core", "Mine"}, {}, {}, {}},
    {"", false, 4, true, 1, false, {}, {}, {}, {"Dark"}, {}},
    {"", true, 4, false, 3, true, {}, {}, {}, {}, {}},
    {"", false, 5, false, 2, true, {}, {}, {}, {}, {"Other"}},
    {"", false, 6, true, 5, false, {"Mine"}, {}, {"Bass", "Keys"}, {"Dark", "Soft"}, {}},
    {"", false, 0, false, 1, false, {}, {}, {}, {}, {}},
    {"", false, 9, false, 2, false, {}, {"Yours"}, {}, {}, {}},
    {"in", false, 1, false, 0, false, {}, {}, {}, {}, {}},
    {"IN", false, 2, true, 0, false, {}, {}, {"Lead"}, {"Hard"}, {}},
    {"%", false, 1, false, 0, false, {}, {}, {}, {}, {}},
    {"_", false, 1, false, 0, false, {}, {}, {}, {}, {}},
    {"a_", false, 1, false, 0, false, {}, {}, {}, {}, {}},
    {"\\", false, 6, false, 1, false, {}, {}, {}, {}, {}},
    {"\xc3\x84", false, 1, false, 0, false, {}, {}, {}, {}, {}},
    {"1", false, 1, false, 2, true, {"Core", "Mine"}, {"Mine"}, {"Pad"}, {"Dark", "Soft", "Bright"}, {"Other"}},
    // Names no row carries: an unknown pack or type adds no condition, an unknown characteristic
    // leaves nothing.
    {"", false, 1, false, 0, false, {"Nowhere"}, {}, {"Nothing"}, {}, {}},
    {"", false, 1, false, 0, false, {}, {}, {}, {"Dark", "Nowhere"}, {}},
};

void Apply(AttachedBrowser& lists, const Setting& setting)
{
    // All five selections are overwritten, so nothing of the previous setting stays. What the
    // lists offer as available is left alone; the filter run fills that.
    lists.factoryPacks.mSelection = setting.factoryPacks;
    lists.userPacks.mSelection = setting.userPacks;
    lists.types.mSelection = setting.types;
    lists.characteristics.mSelection = setting.characteristics;
    lists.instruments.mSelection = setting.instruments;
}

/** Runs every setting in memory and by the database's queries; both must agree in every row,
    its order and the available names. */
void ExpectBothPathsAgree(PresetBrowserController& c, AttachedBrowser& lists)
{
    for (const Setting& s : kSettings) {
        SCOPED_TRACE(std::string("search '") + s.search + "' sort " + std::to_string(s.sort) + "/" +
                     std::to_string(s.secondSort));
        Apply(lists, s);
        // The run in memory goes first, so it meets the state an edit has left behind before the
        // database queries run.
        c.filterPresetList(s.search, s.favorites, s.sort, s.descending, s.secondSort, s.secondDescending);
        // Copied now, because the database run below overwrites the same results and the same
        // lists.
        const std::vector<std::string> listed = Rows(c);
        const auto listedNames = Available(lists);
        c.filterPresetListInDatabase(s.search, s.favorites, s.sort, s.descending, s.secondSort, s.secondDescending);
        EXPECT_EQ(listed, Rows(c));
        EXPECT_EQ(listedNames, Available(lists));
    }
}

/** The catalogue beside a few presets with files, which the browser's edits act on: names, types
    and packs the generated rows share, a factory preset among them. */
struct Edited : Catalogue
{
    Edited()
    {
        // By now the base class has filled the catalogue, so these three join the 300 generated
        // rows. "Solos" is a pack that solo alone uses, which lets the cases below empty it.
        bells = Index(tree.Write("User", "Mine", "Bells", "Lead", {"Dark"}, "Ada"));
        solo = Index(tree.Write("User", "Solos", "Solo", "Keys", {}, "Zed"));
        tone = Index(tree.Write("Factory", "Core", "Tone", "Bass", {"Soft", "Hard"}, "ada", true));
    }
    // Reads the preset back from the file just written and stores it, so file and row agree when
    // an edit begins. The key is returned as text, the form in which the edits and the SQL of the
    // cases take it.
    std::string Index(const std::string& path)
    {
        PresetDataId id;
        // An ASSERT cannot stand here: it returns without a value, and this function returns a
        // string.
        EXPECT_TRUE(PresetData::ReadPresetDataId(path, id));
        return std::to_string(controller.AddOrUpdatePreset(id, path, 1, true));
    }
    std::string Key(const char* table, const std::string& name)
    {
        // A table name cannot be a bound parameter, so it is joined into the text; the searched
        // name is bound.
        return One(controller.GetDatabase(), std::string("SELECT key_id FROM ") + table + " WHERE name = ?", {name});
    }
    /** An edit as the information panel makes it, every field left as it is but those `change` sets. */
    void Edit(const std::string& key, const std::function<void(PresetEditInfo&)>& change)
    {
        PresetEditInfo info;
        // The marker in a text field means that the field keeps its value. The comment needs the
        // extra argument to updatePreset below, which says whether it was changed at all.
        info.name = info.comment = info.pack = info.packKey = info.soundDesigner = info.type = info.typeKey =
            PresetBrowserNames::kMultipleSelection;
        info.favorite = "0";
        change(info);
        controller.updatePreset(info, key, info.comment != PresetBrowserNames::kMultipleSelection, false);
        // No case sets filePath, so a value here comes from updatePreset.
        EXPECT_FALSE(info.filePath.empty()) << "the edit reached its file";
        // Drops rows that no preset uses any more, such as a pack whose last preset has just moved
        // away. The catalogue in memory has to follow that as well.
        controller.cleanOrphanRows(true);
    }

    std::string bells, solo, tone;
};

} // namespace

TEST(PresetFilterInMemory, GivesTheDatabasesRowsOrderAndAvailableNamesForEverySetting)
{
    Catalogue catalogue;
    PresetBrowserController& c = catalogue.controller;
    AttachedBrowser lists(c);
    // Follows the creation of the lists, since it is the attached lists that it refreshes.
    c.RefreshFilterLists();
    for (const Setting& s : kSettings) {
        SCOPED_TRACE(std::string("search '") + s.search + "' sort " + std::to_string(s.sort) + "/" +
                     std::to_string(s.secondSort));
        Apply(lists, s);
        // The database's answer is the measure here, so it runs first and is copied before the run
        // in memory.
        c.filterPresetListInDatabase(s.search, s.favorites, s.sort, s.descending, s.secondSort, s.secondDescending);
        const std::vector<std::string> expected = Rows(c);
        const auto expectedNames = Available(lists);
        // Emptied so that the run in memory has to fill them itself. Otherwise the names left by
        // the database run would make the comparison below pass even if nothing were written.
        for (TestList* list : std::initializer_list<TestList*>{&lists.factoryPacks, &lists.userPacks, &lists.types,
                                                               &lists.instruments, &lists.characteristics})
            list->mAvailable.clear();

        c.filterPresetList(s.search, s.favorites, s.sort, s.descending, s.secondSort, s.secondDescending);
        EXPECT_EQ(Rows(c), expected);
        EXPECT_EQ(Available(lists), expectedNames);

        // The database's own order for rows equal in every sort key differs only among those:
        // the same rows come without the tie-break.
        c.filterPresetListInDatabase(s.search, s.favorites, s.sort, s.descending, s.secondSort, s.secondDescending,
                                     false);
        // Sorting both copies takes the order out of the comparison while a missing, extra or
        // doubled row still shows.
        std::vector<std::string> untied = Rows(c), sorted = expected;
        std::sort(untied.begin(), untied.end());
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(untied, sorted);
    }
}

TEST(PresetFilterInMemory, ListsThatKeepTheirQueriesOrAreMissingGetTheDatabasesAnswer)
{
    Catalogue catalogue;
    PresetBrowserController& c = catalogue.controller;
    // Both ways run with the same arguments, so a difference can come just from the path taken.
    // The rows are returned as a copy, since the next run replaces the results.
    const auto run = [&c](bool inDatabase) {
        if (inDatabase)
            c.filterPresetListInDatabase("a", false, 2, false, 1, false);
        else
            c.filterPresetList("a", false, 2, false, 1, false);
        return Rows(c);
    };
    {
        // No lists at all: every preset of every instrument, the search ignored.
        const std::vector<std::string> expected = run(true);
        EXPECT_EQ(run(false), expected);
        // All 300 generated rows, although the search is "a" and some of them belong to the other
        // instrument.
        EXPECT_EQ(expected.size(), 300u);
    }
    AttachedBrowser lists(c);
    lists.types.mSelection = {"Bass"};
    // With this cleared, the type list no longer describes its selection for the filter in memory,
    // yet filterPresetList still has to apply "Bass" as the database does.
    lists.types.mDescribed = false;
    const std::vector<std::string> expected = run(true);
    EXPECT_EQ(run(false), expected);
    // Guards against two empty answers that would agree without showing anything.
    EXPECT_FALSE(expected.empty());
}

TEST(PresetFilterInMemory, EveryChangeOfTheDatabaseIsSeenByTheNextRun)
{
    Catalogue catalogue;
    PresetBrowserController& c = catalogue.controller;
    AttachedBrowser lists(c);
    // Both lambdas leave their rows in the same controller but return copies, so it does not
    // matter in which order EXPECT_EQ evaluates its two arguments.
    const auto filtered = [&c] {
        c.filterPresetList("Bells", false, 1, false, 0, false);
        return Rows(c);
    };
    const auto expected = [&c] {
        c.filterPresetListInDatabase("Bells", false, 1, false, 0, false);
        return Rows(c);
    };
    // Has to stop the test on failure, as front() below needs at least one result.
    ASSERT_FALSE(filtered().empty());

    // This connection's own change, inside and outside a transaction.
    const std::string key = std::to_string(c.GetResults().front().key);
    // Goes straight to the connection, past the controller's own methods. "Bellsong" still
    // contains "Bells", so the row stays in the answer and a stale catalogue shows by the old
    // name.
    c.GetDatabase().execute("UPDATE Preset_Id SET name = 'Bellsong' WHERE key_id = " + key);
    EXPECT_EQ(filtered(), expected());
    {
        DatabaseTransaction transaction(c.GetDatabase());
        // Inside the open transaction the row is gone for this connection. After the block it is
        // back, so what was read in between must not be kept.
        c.GetDatabase().execute("DELETE FROM Preset_Id WHERE key_id = " + key);
        EXPECT_EQ(filtered(), expected());
    }
    EXPECT_EQ(filtered(), expected()); // rolled back

    // Another connection's commit, as another instance makes it.
    {
        Database other(catalogue.tree.DatabasePath(), kPresetDatabaseBusyTimeoutMs);
        // Flips the flag in each row. The flag is part of the compared text, so the final
        // comparison fails on rows read before this commit.
        other.execute("UPDATE Preset_Id SET favorite = 1 - favorite");
        other.execute("DELETE FROM Preset_Characteristics");
    }
    lists.characteristics.mSelection = {"Dark"};
    // Checked on its own, not against the database: with the links deleted no preset can be "Dark"
    // any more, while a stale catalogue would still list some.
    EXPECT_TRUE(filtered().empty());
    lists.characteristics.mSelection.clear();
    EXPECT_EQ(filtered(), expected());
}

TEST(PresetFilterInMemory, TheBrowsersOwnChangesAreTakenInWithoutReadingEveryPresetAgain)
{
    struct Case
    {
        const char* change;
        std::function<void(Edited&)> make;
        bool readAgain; ///< a change the catalogue is not told of, or cannot take in exactly
    };
    const Case cases[] = {
        {"a favourite", [](Edited& e) { e.controller.SetFavorite({e.bells}, true); }, false},
        {"a favourite set and taken back",
         [](Edited& e) {
             // The flag ends where it began, but two updates ran. The change counter therefore
             // moves, and the catalogue has to account for both without a new reading.
             e.controller.SetFavorite({e.bells}, true);
             e.controller.SetFavorite({e.bells}, false);
         },
         false},
        {"favourites of several, a factory preset among them",
         [](Edited& e) { e.controller.SetFavorite({e.bells, e.solo, e.tone}, true); }, false},
        {"a name no other preset has, first in name order",
         [](Edited& e) { e.Edit(e.bells, [](PresetEditInfo& info) { info.name = "Aardvark"; }); }, false},
        {"a name others have, in other case",
         [](Edited& e) { e.Edit(e.solo, [](PresetEditInfo& info) { info.name = "zeta"; }); }, false},
        {"another type",
         [](Edited& e) {
             // Looked up before the edit starts. Edit calls the inner lambda at once, so capturing
             // the key by reference is enough.
             const std::string key = e.Key("Types", "pad");
             e.Edit(e.tone, [&key](PresetEditInfo& info) {
                 info.type = "pad";
                 info.typeKey = key;
             });
         },
         false},
        {"a new type and a new designer",
         [](Edited& e) {
             // Creates the type's row first, because the edit refers to a type by its key as well.
             // The designer is given by name alone.
             const std::string key = std::to_string(e.controller.getOrCreateTypeKey("Choir"));
             e.Edit(e.bells, [&key](PresetEditInfo& info) {
                 info.type = "Choir";
                 info.typeKey = key;
                 info.soundDesigner = "Quinn";
             });
         },
         false},
        {"another pack, leaving the old one empty",
         [](Edited& e) {
             // The false asks for the user pack. Moving solo there leaves "Solos" without a
             // preset, and Edit's cleanup then removes it.
             const std::string key = std::to_string(e.controller.getOrCreatePackKey("Yours", false));
             e.Edit(e.solo, [&key](PresetEditInfo& info) {
                 info.pack = "Yours";
                 info.packKey = key;
             });
         },
         false},
        {"a comment and favourite of several",
         [](Edited& e) {
             // Two separate edits, each followed by its own cleanup, so the second starts from a
             // catalogue that has already taken in the first.
             for (const std::string& key : {e.bells, e.solo})
                 e.Edit(key, [](PresetEditInfo& info) {
                     info.comment = "warm";
                     info.favorite = "1";
                 });
         },
         false},
        {"characteristics, one of them new",
         [](Edited& e) {
             // The new characteristic has to exist before a preset is linked to it. The empty list
             // for tone, which was written with "Soft" and "Hard", covers a link call that names
             // none.
             e.controller.insertCharacteristics({"Warm"});
             e.controller.linkPresetToCharacteristics({"Warm", "Soft"}, e.bells, true);
             e.controller.linkPresetToCharacteristics({}, e.tone, true);
             e.controller.cleanOrphanRows(true);
         },
         false},
        {"a new preset in a new pack",
         [](Edited& e) {
             // The pack "Fresh" and the designer "Nova" occur nowhere else, so a single call has
             // to bring in a preset together with new names.
             const std::string path = e.tree.Write("User", "Fresh", "Anthem", "Pad", {"Bright"}, "Nova");
             PresetDataId id;
             ASSERT_TRUE(PresetData::ReadPresetDataId(path, id));
             e.controller.AddOrUpdatePreset(id, path, 0, true);
         },
         false},
        {"a preset saved again over its own row",
         [](Edited& e) {
             // The place where the constructor's Write put bells; the same path is what makes this
             // an update and not a new row.
             const std::string path = e.tree.OwnFolder() + "/User/Mine/Bells";
             PresetDataId id;
             ASSERT_TRUE(PresetData::ReadPresetDataId(path, id));
             // Changed in the id alone while the file still says "Lead", so the row and the file
             // now differ and the catalogue has to follow the row.
             id.mType = "Keys";
             id.mFavorite = true;
             e.controller.AddOrUpdatePreset(id, path, 0, true);
         },
         false},
        {"a preset inserted over its own path, its row replaced under a new key",
         [](Edited& e) {
             const std::string path = e.tree.OwnFolder() + "/User/Solos/Solo";
             PresetDataId id;
             ASSERT_TRUE(PresetData::ReadPresetDataId(path, id));
             id.mName = "Solo 2";
             // The changed key is the point of this case: the catalogue has to drop the old key
             // and take in the new one, not update an entry in place.
             EXPECT_NE(std::to_string(e.controller.InsertPreset(id, path, 0, true)), e.solo);
         },
         false},
        {"a preset deleted with the pack only it used",
         [](Edited& e) {
             // The cleanup then finds "Solos" unused, so a preset and a pack both have to leave
             // the catalogue.
             e.controller.DeletePreset(e.solo);
             e.controller.cleanOrphanRows(true);
         },
         false},
        {"a playlist and one of its slots",
         [](Edited& e) {
             // Playlists are no part of the compared rows, but writing them changes rows in the
             // database. That alone must not cause a new reading.
             e.controller.addPlaylist("Live", 0, false);
             e.controller.addPresetToPlaylist(e.tree.OwnFolder() + "/User/Mine/Bells", 0, 3);
         },
         false},
        {"a statement the catalogue is not told of",
         [](Edited& e) {
             // Written past the controller, so the catalogue cannot know which presets it touched
             // and has to read them all again.
             e.controller.GetDatabase().execute("UPDATE Preset_Id SET name = 'Bellsong' WHERE key_id = " + e.bells);
         },
         true},
        {"an own change, then another connection's commit",
         [](Edited& e) {
             // Taking in the own change must not hide the commit that follows it from the other
             // connection.
             e.controller.SetFavorite({e.bells}, true);
             Database other(e.tree.DatabasePath(), kPresetDatabaseBusyTimeoutMs);
             other.execute("UPDATE Preset_Id SET favorite = 1 WHERE key_id = " + e.solo);
         },
         true},
        {"an own change, then a new schema",
         [](Edited& e) {
             // The favourite is the row change that the check of the counter below asks for.
             // Creating an index alters no preset, yet a new schema still has to lead to a new
             // reading.
             e.controller.SetFavorite({e.bells}, true);
             e.controller.GetDatabase().execute("CREATE INDEX IF NOT EXISTS Preset_Id_mode ON Preset_Id (mode)");
         },
         true},
        {"an own change inside a transaction rolled back",
         [](Edited& e) {
             // Destroyed at the end of the lambda without a commit, so the favourite already taken
             // in is no longer true and the catalogue has to be read again.
             DatabaseTransaction transaction(e.controller.GetDatabase());
             e.controller.SetFavorite({e.bells}, true);
         },
         true},
    };
    // Part of the statement that reads all presets, as it appears in the log, and it has to follow
    // that query's wording. If the two drift apart, the cases expecting no reading still pass, and
    // those expecting one fail with a count of 0.
    const std::string wholeReading =
        std::string("typeof(pi.favorite) FROM Preset_Id pi") + kPresetFilterJoins + " ORDER BY pi.key_id";
    for (const Case& test : cases) {
        SCOPED_TRACE(test.change);
        // Built anew for each case, so no edit carries over into the next.
        Edited edited;
        PresetBrowserController& c = edited.controller;
        AttachedBrowser lists(c);
        // The catalogue has to be read before the log below starts, or its first reading would be
        // counted in the cases that expect none.
        c.RefreshFilterLists();
        LogLines log({"database"});
        const std::int64_t changes = c.GetDatabase().CountChanges();
        test.make(edited);
        // Also catches a case that gave up early: a failed ASSERT inside its lambda leaves just
        // the lambda, not this test.
        ASSERT_NE(c.GetDatabase().CountChanges(), changes) << "the case changed no row";
        // Runs all 20 settings, so the count of 1 below also shows that one new reading serves
        // them all instead of one for each run.
        ExpectBothPathsAgree(c, lists);
        EXPECT_EQ(log.Count(wholeReading), test.readAgain ? 1 : 0);
    }
}
