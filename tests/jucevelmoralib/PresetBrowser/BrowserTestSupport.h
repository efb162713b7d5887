/*
 * Lets a test drive the real preset browser controller without any user interface. A PresetRoot
 * comes first, because it supplies the folders and preset files the controller works on;
 * AttachedBrowser then builds its lists on the controller's database and hands over their
 * addresses. From then on the controller asks the lists for SQL and state, and what it sends to
 * them or to the panel is kept in public members for the test to read. The logger and the
 * resources are process-wide, so LogLines and PresetRoot replace the instances they find, and
 * SteppedController holds the update at its stages through a mutex and a condition variable.
 */
#pragma once
// Helpers for the preset database tests: a temporary presets root with preset files, a logger
// that keeps every database line, and filter lists and a browser that record what the
// controller asks of them.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "basictools/Resources.h"
#include "jucevelmoralib/src/Preset/Instruments.h"
#include "jucevelmoralib/src/Preset/PresetData.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"
#include "log/LogTestSupport.h"
#include "platform/Platform.h"

namespace BrowserTest {

using namespace Velmora::JuceVelmoraLib;

/** Collects the lines of the logger while alive (every level of the categories it is given). */
class LogLines : public CLog::Output
{
public:
    explicit LogLines(const std::vector<std::string>& categories = {"database", "preset"})
    {
        // Keeps whatever is printed while the logger is being replaced out of the test output.
        CoutCapture quiet;
        // The old instance has to go first: the configuration and the output set below belong to
        // the instance made after this.
        CLog::DestroyInstance();
        // The folder lives only until the constructor ends, so the configuration must be loaded
        // before then.
        TempFolder folder;
        std::string conf;
        for (const std::string& category : categories)
            conf += category + " debug\n";
        WriteTextFile(folder.Path() + "/log.conf", conf);
        CLog::Instance()->LoadConf(folder.Path() + "/log.conf", "");
        // Set last, on the instance that has just been configured, so collecting starts once the
        // levels are in place.
        CLog::Instance()->mOutput = this;
    }
    // The logger holds a plain pointer to this object and would call into a dead one if it were
    // not taken back here. The levels that were loaded stay in force.
    ~LogLines() { CLog::Instance()->mOutput = nullptr; }
    void Receive(const std::string& line) override
    {
        // Lines can come from the thread of an asynchronous update while the test reads the text,
        // so every access to it takes the lock.
        std::lock_guard<std::mutex> lock(mMutex);
        mText += line;
    }
    // Hands out a copy made under the lock, so the caller can search it while further lines
    // arrive.
    std::string Text()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mText;
    }
    // Takes the lock through Text(), so it must not be called with the mutex already held.
    int Count(const std::string& what) { return CountOf(Text(), what); }

private:
    std::mutex mMutex;
    std::string mText;
};

/** A presets root "<tmp>/presets" holding db.db3, with the home and resources folders beside it. */
class PresetRoot
{
public:
    PresetRoot()
    {
        Platform::SetHomeFolderOverride(mFolder.Path() + "/home");
        // The folders are taken from the home folder when the resources are made: made anew, the
        // user's folder (the playlists' user copy, the preferences) is this root's own.
        Velmora::Resources::DestroyInstance();
        Velmora::Resources::Instance()->SetResourcesFolder(mFolder.Path() + "/product/resources");
        boost::filesystem::create_directories(Presets());
    }
    ~PresetRoot()
    {
        // Undoes the override and drops the resources, so that the next test does not go on using
        // paths inside this folder. The folder itself is a member and is removed only after this
        // body has run.
        Platform::SetHomeFolderOverride("");
        Velmora::Resources::DestroyInstance();
    }

    std::string Root() const { return mFolder.Path(); }
    std::string Presets() const { return mFolder.Path() + "/presets"; }
    std::string DatabasePath() const { return Presets() + "/db.db3"; }
    // With instrument 4, displayed as "Harven 3", this is "<tmp>/presets/Harven 3".
    std::string OwnFolder() const { return Presets() + "/" + GetInstrumentDisplayName(GetCurrentInstrumentId()); }

    /** Writes a preset of this product at <own folder>/<level1>/<pack>/<name>; its path. */
    std::string Write(const std::string& level1, const std::string& pack, const std::string& name,
                      const std::string& type = "Pad", std::vector<std::string> characteristics = {},
                      const std::string& designer = "Ada", bool factory = false) const
    {
        // For example, Write("User", "Mine", "Warm") makes "<tmp>/presets/Harven
        // 3/User/Mine/Warm".
        return WriteIn(OwnFolder(), level1, pack, name, type, characteristics, designer, factory);
    }

    // The folder and the instrument id are independent arguments, so a test can place a preset of
    // another instrument, or one whose id does not match its folder. Pack and name go into both
    // the path and the stored identity, which therefore agree.
    std::string WriteIn(const std::string& instrumentFolder, const std::string& level1, const std::string& pack,
                        const std::string& name, const std::string& type, std::vector<std::string> characteristics,
                        const std::string& designer, bool factory,
                        std::int32_t instrument = static_cast<std::int32_t>(GetCurrentInstrumentId())) const
    {
        PresetData preset;
        preset.mId.mName = name;
        preset.mId.mPack = pack;
        preset.mId.mInstrumentId = instrument;
        preset.mId.mType = type;
        preset.mId.mCharacteristics = std::move(characteristics);
        preset.mId.mSoundDesigner = designer;
        preset.mId.mFactory = factory;
        preset.mValues = {{"VOLUME", 0.5f}};
        const std::string path = instrumentFolder + "/" + level1 + "/" + pack + "/" + name;
        boost::filesystem::create_directories(boost::filesystem::path(path).parent_path());
        PresetData::WritePresetFile(path, preset);
        // The path comes back in the controller's normalized form, which may be spelled
        // differently from the one just written.
        return PresetBrowserController::normalizedPresetPath(path);
    }

private:
    TempFolder mFolder;
};

/** How many files of the database at `path` were set aside as damaged. */
inline int SetAsideCount(const std::string& path)
{
    const boost::filesystem::path database(path);
    const std::string prefix = database.filename().string() + ".damaged-";
    int count = 0;
    // Counts the names that begin with the prefix, such as "db.db3.damaged-" for db.db3; each
    // match adds 1. The folder must exist, since the iterator throws otherwise.
    for (const auto& entry : boost::filesystem::directory_iterator(database.parent_path()))
        count += entry.path().filename().string().rfind(prefix, 0) == 0;
    return count;
}

/** The instrument names of this product's browser. */
inline std::vector<std::string> OwnInstruments()
{
    return {GetInstrumentName(GetCurrentInstrumentId())};
}

/** Rows of a query, each row's columns joined by '|'. */
inline std::vector<std::string> Rows(Database& database, const std::string& statement,
                                     const std::vector<std::string>& parameters = {})
{
    std::vector<std::string> rows;
    // The row callback has a C signature and cannot capture anything, so the vector travels
    // through the user pointer and is cast back inside.
    database.execute(
        statement, parameters,
        [](void* user, int count, char** values, char**) {
            std::string row;
            // A null column is written as the word NULL, because building a string from a null
            // pointer is undefined. A row holding 3 and a null reads "3|NULL".
            for (int i = 0; i < count; ++i)
                row += (i == 0 ? "" : "|") + std::string(values[i] != nullptr ? values[i] : "NULL");
            static_cast<std::vector<std::string>*>(user)->push_back(row);
            // Zero asks for the next row; in SQLite's callback convention any other value aborts
            // the query.
            return 0;
        },
        &rows);
    return rows;
}

// Meant for queries with a single row: of several rows the last one counts, and no row gives an
// empty text.
inline std::string One(Database& database, const std::string& statement,
                       const std::vector<std::string>& parameters = {})
{
    const std::vector<std::string> rows = Rows(database, statement, parameters);
    return rows.empty() ? "" : rows.back();
}

/** A filter list over one name table, answering as the browser's lists do. */
class TestList : public virtual IFilterList
{
public:
    // An empty filter column means that the list covers its whole table. The filter value is put
    // into the SQL as it is, so it has to be a literal such as 1. The database is kept by
    // reference and must outlive the list.
    TestList(Database& database, std::string table, std::string presetColumn, std::string filterColumn = "",
             std::string filterValue = "", std::string displayName = "")
        : mDatabase(database), mTable(std::move(table)), mPresetColumn(std::move(presetColumn)),
          mFilterColumn(std::move(filterColumn)), mFilterValue(std::move(filterValue)),
          mDisplayName(std::move(displayName))
    {
    }

    SqlClause GetNamesQuery(const SqlClause& base, const std::string& alias) override
    {
        // The base text has to bring the join that defines the alias, since only Preset_Id is
        // named here. The list's own condition starts with WHERE, or with AND when the base
        // already has a WHERE. For factory packs with alias p and no earlier condition, it adds "
        // WHERE p.factory = 1".
        std::string text = "SELECT DISTINCT " + alias + ".name FROM Preset_Id pi" + base.text;
        if (!mFilterColumn.empty())
            text += std::string(base.text.find(" WHERE ") == std::string::npos ? " WHERE " : " AND ") + alias + "." +
                    mFilterColumn + " = " + mFilterValue;
        // No placeholder is added here, so the parameters of the base still match by number and
        // order.
        return {text + " ORDER BY LOWER(" + alias + ".name) ASC", base.parameters};
    }
    // Works in two steps: the selected names are looked up as keys, then the keys are compared
    // with the preset's column. Keys 3 and 7 with the separator " OR " give "(pi.type=3 OR
    // pi.type=7)". An empty clause means no restriction, and it is returned both when nothing is
    // selected and when none of the names is in the table.
    SqlClause GetSelectionClause(const std::string& separator) override
    {
        if (mSelection.empty())
            return {};
        std::vector<std::string> names(mSelection.begin(), mSelection.end());
        std::vector<std::string> keys;
        // The names are bound as parameters, so quotes in a name cannot break the statement. The
        // filter column matters where two lists share a table, as the factory and user packs do.
        mDatabase.execute("SELECT key_id FROM " + mTable + " WHERE name IN (" + SqlPlaceholders(names.size()) + ")" +
                              (mFilterColumn.empty() ? "" : " AND " + mFilterColumn + " = " + mFilterValue),
                          names, CollectColumnTexts, &keys);
        if (keys.empty())
            return {};
        std::string text = "(";
        for (std::size_t i = 0; i < keys.size(); ++i)
            text += (i == 0 ? "" : separator) + mPresetColumn + "=" + keys[i];
        return {text + ")", {}};
    }
    bool DescribeFilter(FilterListShape& shape) const override
    {
        if (!mDescribed)
            return false;
        shape = {mTable, mPresetColumn, mFilterColumn, mFilterValue, {mSelection.begin(), mSelection.end()}, false};
        return true;
    }
    bool IsVisible() const override { return true; }
    std::size_t GetSelectedCount() const override { return mSelection.size(); }
    void SetAvailableNames(const std::vector<std::string>& names) override
    {
        mAvailable = {names.begin(), names.end()};
        ++mAvailableCalls;
    }
    void FitHeightToItems() override {}
    // Replaces the items but leaves the cursor and the selection, so the cursor may point past a
    // shorter list. The methods that use it check its range for that reason.
    void SetItems(const std::vector<std::string>& names) override { mItems = names; }
    void ClearSelection() override { mSelection.clear(); }
    void SetSelection(const std::set<std::string>& names) override { mSelection = names; }
    const std::set<std::string>& GetAvailableNames() const override { return mAvailable; }
    std::int32_t GetItemCount() const override { return static_cast<std::int32_t>(mItems.size()); }
    std::int32_t GetCursor() const override { return mCursor; }
    void SetCursor(std::int32_t item) override { mCursor = item; }
    void RefreshItem(std::int32_t) override {}
    // The search begins at the given item itself, so a caller who wants the next one passes the
    // neighbour. With items a, b, c and only a and c available, starting at 1 gives 2 forward and
    // 0 backward. A start outside the list, or no match before its end, gives -1.
    std::int32_t nextAvailableItem(std::int32_t from, bool forward) const override
    {
        if (from < 0 || from >= GetItemCount())
            return -1;
        for (std::int32_t i = from; i >= 0 && i < GetItemCount(); i += forward ? 1 : -1)
            if (mAvailable.count(mItems[static_cast<std::size_t>(i)]) != 0)
                return i;
        return -1;
    }
    // The category is filled in even without a valid cursor; the name is then left at its default.
    FilterItemInfo filterItemInfo() const override
    {
        FilterItemInfo info;
        info.category = mDisplayName;
        if (mCursor >= 0 && mCursor < GetItemCount()) {
            info.name = mItems[static_cast<std::size_t>(mCursor)];
            info.selected = mSelection.count(info.name) != 0;
        }
        return info;
    }
    void toggleCursorItem() override
    {
        if (mCursor < 0 || mCursor >= GetItemCount())
            return;
        // Refers to the entry in the items and not in the selection, so it stays valid when the
        // erase below removes the selected copy.
        const std::string& name = mItems[static_cast<std::size_t>(mCursor)];
        if (mSelection.erase(name) == 0)
            mSelection.insert(name);
    }

    std::vector<std::string> mItems;
    std::set<std::string> mSelection;
    std::set<std::string> mAvailable;
    // -1 means that the cursor is on no item.
    std::int32_t mCursor = -1;
    int mAvailableCalls = 0;
    /** False: the list keeps its queries to itself, so the controller runs them. */
    bool mDescribed = true;

protected:
    Database& mDatabase;
    std::string mTable;
    std::string mPresetColumn;
    std::string mFilterColumn;
    std::string mFilterValue;
    std::string mDisplayName;
};

/** The characteristics list: a join on the links, names bound. */
class TestCharacteristicsList : public TestList
{
public:
    explicit TestCharacteristicsList(Database& database) : TestList(database, "Characteristics", "", "", "", "Chars") {}
    // The base conditions concern presets, so they go into a subquery that picks the presets
    // first; the names linked to those presets are then read. The alias argument is not used,
    // because c is fixed in the text.
    SqlClause GetNamesQuery(const SqlClause& base, const std::string&) override
    {
        return {"SELECT DISTINCT c.name FROM Characteristics c INNER JOIN Preset_Characteristics pc ON "
                "pc.characteristic_key = c.key_id WHERE pc.preset_key IN (SELECT pi.key_id FROM Preset_Id pi" +
                    base.text + ") ORDER BY LOWER(c.name) ASC",
                base.parameters};
    }
    // Unlike the other lists' bracketed condition, this clause begins with joins and carries its
    // own WHERE. It has to follow directly after "Preset_Id pi", and later conditions must be
    // added with AND. A preset with any of the selected names matches, and one with two of them
    // appears twice unless the query removes duplicates.
    SqlClause GetSelectionClause(const std::string&) override
    {
        if (mSelection.empty())
            return {};
        return {" INNER JOIN Preset_Characteristics pc0 ON pi.key_id = pc0.preset_key INNER JOIN Characteristics c0 ON "
                "pc0.characteristic_key = c0.key_id WHERE c0.name IN (" +
                    SqlPlaceholders(mSelection.size()) + ")",
                {mSelection.begin(), mSelection.end()}};
    }
    bool DescribeFilter(FilterListShape& shape) const override
    {
        if (!mDescribed)
            return false;
        // There is no preset column to name, since the relation runs through a link table; the
        // last value is true here and false in the plain lists.
        shape = {mTable, "", "", "", {mSelection.begin(), mSelection.end()}, true};
        return true;
    }
};

/** The playlists list. */
class TestPlaylistList : public TestList, public IPlaylistList
{
public:
    explicit TestPlaylistList(Database& database) : TestList(database, "Playlists", "") {}
    // Ignores the base clause, so the filters chosen in other lists do not narrow the playlists.
    // They come in their stored order, not by name.
    SqlClause GetNamesQuery(const SqlClause&, const std::string&) override
    {
        return {"SELECT name FROM Playlists WHERE instrument_id = " + std::to_string(GetCurrentInstrumentId()) +
                    " ORDER BY idx",
                {}};
    }
    // A chosen playlist adds no condition to the preset query.
    SqlClause GetSelectionClause(const std::string&) override { return {}; }
    std::int32_t GetSelectedPlaylist() const override { return mSelectedPlaylist; }
    void SelectPlaylist(std::int32_t panelIndex) override { mSelectedPlaylist = panelIndex; }
    std::int32_t GetSelectedRow() const override { return mSelectedRow; }
    void SetSelectedRow(std::int32_t row) override { mSelectedRow = row; }
    void EmitChange() override { ++mChanges; }
    bool IsStudioView() const override { return mStudioView; }
    std::int32_t GetStudioViewInstrument() const override { return mStudioInstrument; }
    void switchStudioViewInstrument() override { ++mSwitches; }
    void SetCurrentPlaylist(std::int32_t panelIndex) override { mCurrent = panelIndex; }

    // Written by SelectPlaylist, while SetCurrentPlaylist writes mCurrent, so a test can tell the
    // two calls apart.
    std::int32_t mSelectedPlaylist = -1;
    std::int32_t mSelectedRow = -1;
    bool mStudioView = false;
    std::int32_t mStudioInstrument = 0;
    int mChanges = 0;
    int mSwitches = 0;
    std::int32_t mCurrent = -1;
};

/** A browser panel that counts what it is asked to do. */
class TestBrowser : public IBrowserView
{
public:
    // The conditional yields the counter itself, so one call raises exactly one of the two.
    void RefreshResults(bool reload) override { (reload ? mReloads : mRedraws)++; }
    void HighlightRow(std::int32_t row) override { mHighlighted = row; }
    void LoadRow(std::int32_t row) override { mLoaded = row; }
    void ShowPreset(const PresetDataId&, const std::string& path) override { mShownPath = path; }
    void SetBrowseHighlight(std::int32_t row) override { mBrowseHighlight = row; }
    bool HasResultList() const override { return true; }
    void ShowFilterItem(IFilterList&, std::int32_t) override {}
    void ReportError(const std::string& message) override { mErrors.push_back(message); }

    int mReloads = 0;
    int mRedraws = 0;
    // Starts at -2 because -1 is the usual value for no row: a test can tell a call with -1 from
    // no call at all.
    std::int32_t mHighlighted = -2;
    std::int32_t mLoaded = -2;
    std::int32_t mBrowseHighlight = -2;
    std::string mShownPath;
    std::vector<std::string> mErrors;
};

/** The browser's lists over one controller's database, attached with a browser. */
struct AttachedBrowser
{
    explicit AttachedBrowser(PresetBrowserController& controller)
        : factoryPacks(controller.GetDatabase(), "Packs", "pi.pack", "factory", "1", "Factory"),
          userPacks(controller.GetDatabase(), "Packs", "pi.pack", "factory", "0", "User"),
          types(controller.GetDatabase(), "Types", "pi.type", "", "", "Types"),
          characteristics(controller.GetDatabase()), playlists(controller.GetDatabase()),
          instruments(controller.GetDatabase(), "Instruments", "pi.instrument_key", "", "", "Instruments")
    {
        // The controller receives addresses of members of this object, so the object must stay
        // where it is and remain alive as long as the controller may use them.
        controller.AttachBrowser(&browser, &factoryPacks, &userPacks, &types, &characteristics, &playlists,
                                 &instruments);
    }

    TestBrowser browser;
    TestList factoryPacks;
    TestList userPacks;
    TestList types;
    TestCharacteristicsList characteristics;
    TestPlaylistList playlists;
    TestList instruments;
};

/** A controller with an asynchronous update that stops at each stage it reaches until the test
    lets it go on, so that the test acts as the message thread between two stages. */
class SteppedController : public PresetBrowserController
{
public:
    using Stage = UpdateStage;

    SteppedController(const std::string& databasePath, IPlaylistFile* playlistFile)
        : PresetBrowserController(DeferredUpdate{}, databasePath, OwnInstruments(), "", true, true, playlistFile)
    {
        // Called here and not from the base constructor: while that runs, virtual calls do not
        // reach this class's OnUpdateStage, and the mutex it uses does not exist yet.
        Constructed();
    }
    ~SteppedController() override
    {
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            // Set before Shutdown, as an update still held at a stage could otherwise never
            // finish. The lock is released at the end of this block because the update needs it to
            // wake up.
            mFree = true;
        }
        mChanged.notify_all();
        // Done in this destructor while the mutex and the condition variable still exist; the
        // members are gone by the time the base destructor runs.
        Shutdown();
    }

    /** Waits until the update stands at `stage`; false when it is not there within a minute. */
    bool WaitFor(Stage stage)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        // The condition is checked before waiting, so a stage reached earlier is not missed. It
        // needs mHeld as well, because mAt keeps its last value after a release and has a valid
        // stage from the start.
        return mChanged.wait_for(lock, std::chrono::minutes(1), [&] { return mHeld && mAt == stage; });
    }
    /** Lets the update go on from the stage it stands at. */
    void Release()
    {
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            // Has an effect only while the update is held: a release given too early is lost,
            // since the next stage sets the flag again. Call WaitFor first.
            mHeld = false;
        }
        mChanged.notify_all();
    }

protected:
    void OnUpdateStage(Stage stage) override
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mAt = stage;
        mHeld = true;
        mChanged.notify_all();
        // Waiting gives up the mutex, which lets WaitFor see the stage and Release clear the flag.
        // Once mFree is set, this and later stages pass without stopping.
        mChanged.wait(lock, [&] { return !mHeld || mFree; });
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    Stage mAt = Stage::PresetsIndexed;
    bool mHeld = false;
    bool mFree = false; ///< closing: the update is held no more
};

/** Names of the result list in order. */
inline std::vector<std::string> ResultNames(const PresetBrowserController& controller)
{
    // Duplicates are kept, so the vector shows both the order and the number of rows.
    std::vector<std::string> names;
    for (const PresetResult& row : controller.GetResults())
        names.push_back(row.id.mName);
    return names;
}

} // namespace BrowserTest
