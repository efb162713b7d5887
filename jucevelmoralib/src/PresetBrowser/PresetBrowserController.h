#pragma once
// PresetBrowserController: the non-visual core of the preset browser, one per plug-in instance.
// It owns the preset database and the browser's model, runs the background index update of the
// preset folders, answers the browser's queries (filtered result list, filter lists, look-ups,
// next and previous, hardware browsing, playlists) and edits preset rows and files.
//
// Threads: everything runs on the message thread except the background update task, which has
// the controller's database to itself for the length of each of its transactions (the
// connection's lock) and talks to the message thread through two atomics.
//
// Timers: the controller asks for timer 0 (the update and change poll) and timer 1 (the pending
// browse position) through StartTimer/StopTimer; a subclass that owns real timers applies them
// and calls timerCallback. Without one, the intervals are only recorded.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "jucevelmoralib/src/PresetBrowser/PresetBrowserModel.h"
#include "jucevelmoralib/src/PresetBrowser/PresetCatalogue.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserTypes.h"

namespace Velmora::JuceVelmoraLib {

class PresetBrowserController
{
public:
    /** Stored path text and (time_last_save, key_id) of every Preset_Id row. */
    using ExistingRows = std::map<std::string, std::pair<std::string, std::string>>;

    static constexpr std::int32_t kUpdateTimer = 0;
    static constexpr std::int32_t kBrowseTimer = 1;
    static constexpr std::int32_t kUpdatePendingIntervalMs = 100;
    static constexpr std::int32_t kIdleIntervalMs = 5000;
    static constexpr std::int32_t kBrowseDelayMs = 1000;
    /** Another instance's update mark younger than this keeps this instance from updating. */
    static constexpr std::uint64_t kUpdateMarkLifetimeSeconds = 120;
    /** Rows written per transaction by the index update: a commit after every 31st. */
    static constexpr std::int32_t kRowsPerCommit = 30;
    /** Status rows beside "DBUpdate": the process that runs the update ("" once it ended), "1"
        once an update brought the playlist file into the database, and "1" while the database
        holds playlist changes the file has not got. */
    static constexpr const char* kStatusUpdateProcess = "DBUpdateProcess";
    static constexpr const char* kStatusPlaylistsLoaded = "PlaylistsLoaded";
    static constexpr const char* kStatusPlaylistsUnsaved = "PlaylistsUnsaved";

    /** Opens the database and starts the index update (see StartUpdate); an asynchronous one
        starts at once and waits only for this constructor to end before it calls the controller. */
    PresetBrowserController(const std::string& databasePath, const std::vector<std::string>& instrumentNames,
                            const std::string& multiInstrument, bool runUpdate, bool asynchronous,
                            IPlaylistFile* playlistFile = nullptr);
    /** Waits for a running update (asking it to stop) and saves the playlist changes the file
        has not got, when the database's playlists may be written. */
    virtual ~PresetBrowserController();
    PresetBrowserController(const PresetBrowserController&) = delete;
    PresetBrowserController& operator=(const PresetBrowserController&) = delete;

    virtual void timerCallback(std::int32_t timerId);

    // --- preset rows -----------------------------------------------------------------------
    virtual std::int32_t AddOrUpdatePreset(const PresetDataId& id, const std::string& path, std::uint64_t time,
                                           bool ownTransaction);
    virtual std::int32_t InsertPreset(const PresetDataId& id, const std::string& path, std::uint64_t time,
                                      bool ownTransaction);
    // --- look-ups --------------------------------------------------------------------------
    virtual std::string getPresetPath(const PresetDataId& id);
    virtual bool presetNameExists(const std::string& name);
    virtual bool packExists(const std::string& name);
    virtual PresetDataId getPresetById(std::int32_t key);
    // --- playlists -------------------------------------------------------------------------
    virtual void addPlaylist(const std::string& name, std::int32_t idx, bool factory);
    virtual void addPresetToPlaylist(const std::string& presetPath, std::int32_t playlistIdx, std::int32_t slotIdx);
    /** addPresetToPlaylist for a path already in normalizedPresetPath's form. */
    void addNormalisedPresetToPlaylist(const std::string& path, std::int32_t playlistIdx, std::int32_t slotIdx);
    virtual void deletePlaylist(std::int32_t playlistIdx);
    virtual void removePresetFromPlaylist(const std::string& presetPath, std::int32_t playlistIdx);
    virtual std::vector<PlaylistInfo> getPlaylists();
    virtual std::vector<PlaylistRef> getPlaylistsOfPreset(const std::string& presetPath);
    virtual std::vector<PlaylistSlot> getPlaylistPresetPaths(std::int32_t playlistIdx);
    virtual void setPlaylistIndex(const std::string& name, std::int32_t previousIdx, std::int32_t newIdx);
    // --- name lists ------------------------------------------------------------------------
    virtual void getPacks(std::vector<std::string>& names, std::int32_t packKind, std::int32_t mode,
                          std::int32_t instrument);
    virtual void getTypes(std::vector<std::string>& names, std::int32_t mode, std::int32_t instrument);
    virtual std::uint64_t getPresetCount();

    // --- lifecycle -------------------------------------------------------------------------
    void SetGuiBuilt(bool built);
    bool IsGuiBuilt() const { return mGuiBuilt; }
    void SetPresetInitialized(bool flag);
    /** Attaches the browser and its filter lists (any may be null). */
    void AttachBrowser(IBrowserView* browser, IFilterList* factoryPacks, IFilterList* userPacks, IFilterList* types,
                       IFilterList* characteristics, IPlaylistList* playlists, IFilterList* instruments);
    /** The interval timer `timerId` runs at; 0 while stopped. */
    std::int32_t GetTimerInterval(std::int32_t timerId) const { return mTimerIntervals.at(timerId); }
    /** True while an update started by this instance has not been collected. */
    bool IsUpdatePending() const { return mUpdatePending.load(); }

    // --- background index update -----------------------------------------------------------
    void completeDatabaseUpdate(bool synchronous);
    void removeMissingPresets();
    void processPresetsFiles(const std::string& folder, bool synchronous, const ExistingRows& existing);
    std::string getDatabaseFolder() const;
    static std::string normalizedPresetPath(const std::string& path);
    /** normalizedPresetPath over a run of paths on one thread: each folder is resolved once, and
        only a file that is itself a link (or cannot be looked at) is resolved on its own. */
    class PresetPathResolver
    {
    public:
        std::string Normalised(const std::string& path);

    private:
        std::map<std::string, std::string> mFolders; ///< folder -> resolved form, empty when it cannot be
    };
    /** Whether `path`, links and ".." followed, names a file at preset depth inside the presets
        folders (instrument, level, pack, file below the database's folder): the only files the
        edits rewrite or delete, and the only rows the update keeps. */
    bool isInsidePresetsFolders(const std::string& path) const;
    void incrementUpdateCounter();
    void markUpdateFinished();

    // --- row writers -----------------------------------------------------------------------
    void insertCharacteristics(const std::vector<std::string>& names);
    void insertTypes(const std::set<std::string>& names);
    void insertSoundDesigners(const std::set<std::string>& names);
    void insertPacks(const std::set<std::pair<std::string, bool>>& packs);
    void insertInstruments(const std::set<std::int32_t>& ids);
    void addInstrument(std::int32_t id, const std::string& name, const std::string& version);
    std::int32_t getOrCreatePackKey(const std::string& name, bool factory);
    std::int32_t getOrCreateSoundDesignerKey(const std::string& name);
    std::int32_t getOrCreateTypeKey(const std::string& name);
    std::int32_t insertPresetRow(const PresetDataId& id, std::int32_t typeKey, std::int32_t instrumentId,
                                 std::int32_t designerKey, std::int32_t packKey, const std::string& path,
                                 const std::string& comment, std::uint64_t time, const std::string& mode,
                                 bool favorite, bool pathNormalised);
    void updatePresetColumns(const std::string& key, const std::string& designerKey, bool favorite,
                             const std::string& comment, std::uint64_t time, const std::string& mode,
                             const std::string& typeKey, const std::string& packKey, const std::string& name,
                             const std::string& path, bool setComment, bool setFavorite);
    void updatePresetRow(const PresetDataId& id, const std::string& key, std::uint64_t time, bool ownTransaction);
    void linkPresetToCharacteristics(const std::vector<std::string>& names, const std::string& presetKey,
                                     bool ownTransaction);
    void linkPresetToCharacteristics(const PresetDataId& id, std::int32_t key, bool ownTransaction);
    void cleanOrphanRows(bool ownTransaction);

    // --- edits -----------------------------------------------------------------------------
    /** True when the edited preset is the current one; its new identity then goes to
        `editedCurrentId` for the preset manager. */
    bool updatePreset(PresetEditInfo& info, const std::string& key, bool setComment, bool setCharacteristics,
                      PresetDataId* editedCurrentId = nullptr);
    void SetFavorite(const std::vector<std::string>& keys, bool favorite);
    void DeletePreset(const std::string& key, const std::string& path);
    void DeletePreset(const std::string& key);

    // --- filter and result list ------------------------------------------------------------
    /** Stores the filter and rebuilds the result list and the lists' available names: from the
        presets held in memory when every attached list describes its queries, else by the
        database's queries (filterPresetListInDatabase). Both give the same rows in the same
        order; rows equal in every sort key come in preset key order. */
    void filterPresetList(const std::string& searchText, bool favoritesOnly, std::int32_t sortColumn,
                          bool sortDescending, std::int32_t secondarySortColumn, bool secondarySortDescending);
    /** filterPresetList by the database's queries: the result query and the five names queries.
        Without `orderTiesByKey` the result query orders by the sort keys alone, ties left in the
        database's own order. */
    void filterPresetListInDatabase(const std::string& searchText, bool favoritesOnly, std::int32_t sortColumn,
                                    bool sortDescending, std::int32_t secondarySortColumn,
                                    bool secondarySortDescending, bool orderTiesByKey = true);
    void reapplyFilter();
    /** The characteristic and favourites clauses into `base`; the four others returned. */
    void buildFilterClauses(const std::string& searchText, bool favoritesOnly, SqlClause& base, SqlClause& packs,
                            SqlClause& types, SqlClause& instruments, SqlClause& search, bool ignoreListSelections);
    SqlClause buildFilterWhere(const std::string& searchText, bool favoritesOnly, bool ignoreListSelections);
    /** The search clause of a non-empty search text: preset names (`pi.name`) that hold the text
        as it stands, ASCII letters in either case; "%" and "_" are no wildcards. */
    static SqlClause buildSearchClause(const std::string& searchText);
    static std::string buildOrderBy(std::int32_t sortColumn, bool sortDescending, std::int32_t secondarySortColumn,
                                    bool secondarySortDescending);
    void clearResults();
    static int readResultRow(void* user, int count, char** values, char** names);

    // --- filter lists and look-ups ---------------------------------------------------------
    void RefreshFilterLists();
    void fillFilterList(IFilterList& list, const SqlClause& namesQuery);
    void loadInitialResults();
    void listNamesUsedByPresets(std::vector<std::string>& names, const std::string& table, std::int32_t mode,
                                std::int32_t instrument, const std::string& presetColumn,
                                const std::string& filterColumn, const std::string& filterValue);
    void getTypesOfPack(std::vector<std::string>& names, std::int32_t mode, const std::string& packName,
                        std::int32_t packKind, std::int32_t instrument);
    void getPackNames(std::vector<std::string>& names, std::int32_t packKind);
    void getCharacteristicNames(std::vector<std::string>& names);
    void getPresetList(std::vector<PresetDataId>& ids, std::int32_t mode, std::int32_t instrument);
    /** The presets of a pack (empty: any), pack kind (0 factory, 1 user, 2 any), type (empty: any),
        mode (2: any) and instrument (20: any), by type name; names are bound values. */
    void getFilteredPresetIds(std::vector<PresetDataId>& ids, std::int32_t mode, const std::string& pack,
                              std::int32_t packKind, const std::string& type, std::int32_t instrument);
    void addPresetCharacteristics(const std::string& key, std::vector<std::string>& names);
    std::int32_t queryInt(const std::string& statement, const std::vector<std::string>& parameters = {});

    // --- navigation ------------------------------------------------------------------------
    std::int32_t findResultIndex(const PresetDataId& id, std::int32_t hint) const;
    void selectResult(std::int32_t index);
    void selectFirstLoadableFrom(std::int32_t start);
    void selectLastLoadableUpTo(std::int32_t start);
    std::int32_t getNext();
    std::int32_t getPrevious();
    void selectPresetByProgramChange(std::int32_t index);
    void selectPlaylistByBank(std::int32_t bank);
    std::string browsePreset(std::int32_t step);
    void browsePresetTimed(std::int32_t step);
    void ApplyPendingSelection();
    std::int32_t filterCursorPosition() const;
    FilterItemInfo browseFilter(std::int32_t step);
    FilterItemInfo moveFilterCursor(std::int32_t target, bool forward);
    FilterItemInfo validateFilter();
    bool selectCurrentInstrumentFilter(bool on);
    void clearFilters();

    // --- playlists -------------------------------------------------------------------------
    void showPlaylist(std::int32_t playlistIdx);
    /** Writes the playlist file after a playlist change, when the database's playlists may be
        written (see MayWritePlaylists); otherwise, and when the write fails, the database keeps
        the change marked unsaved (the mark survives the process) and a later save writes it. A
        failed write is reported to the browser. */
    void savePlaylistsIfIdle();
    /** Whether the playlist file may be written from the database: no update of this instance is
        pending, no update of any instance is running or was left unfinished, and an update has
        brought the playlist file into the database. Never from a database that has not. */
    bool MayWritePlaylists();
    /** Whether the database holds playlist changes the file has not got. */
    bool HasUnsavedPlaylists();
    /** Whether a preset row is stored for `path` (in any form normalizedPresetPath accepts). */
    bool hasPresetRow(const std::string& path);
    /** While alive, the playlist changes of the calling thread come from the playlist file (the
        update loading it): they are not marked unsaved and write no file. */
    struct LoadingPlaylistFile
    {
        LoadingPlaylistFile();
        ~LoadingPlaylistFile();
    };
    /** While alive, the calling thread runs the index update: playlist indexes it passes are the
        database's own, never ones a browser showed before a move (see ShownPlaylistIndex). */
    struct RunningUpdate
    {
        RunningUpdate();
        ~RunningUpdate();
    };
    /** Points of the index update, reached on the update's thread (see OnUpdateStage). */
    enum class UpdateStage
    {
        PresetsIndexed,     ///< the instrument's own presets are indexed, the playlist file not read yet
        PlaylistFileLoaded, ///< the playlist file is in the database (or was left out), other folders follow
        Finished,           ///< the update has ended and cleared its marks; not collected yet
    };
    /** What the browser shows when the playlist file could not be written. */
    static constexpr const char* kPlaylistsNotSavedMessage =
        "The playlists could not be saved. Your changes are kept and saved with the next change.";
    /** The start of the notice logged once this instance's index update has been collected and
        the browser refreshed ("preset" category), followed by the number of presets listed. */
    static constexpr const char* kIndexCompleteLine = "[Index] The preset index is complete: ";
    /** What the browser shows, once, when the playlist file could not be read. */
    static constexpr const char* kPlaylistsNotReadMessage =
        "The playlists could not be read. The product's own playlists are shown, and playlist changes cannot be "
        "saved.";

    PresetBrowserModel& GetModel() { return mModel; }
    const std::vector<PresetResult>& GetResults() const { return mModel.mResults; }
    std::size_t GetResultCount() const { return mModel.mResults.size(); }
    Database& GetDatabase() { return mModel.mDatabase; }
    const FilterSettings& GetFilter() const { return mFilter; }

    bool mGuiBuilt = false;
    bool mPlaylistMode = false;
    /** The preset manager's sound-design mode, copied by the editor: every pack is offered. */
    bool mSoundDesignMode = false;

protected:
    /** Chooses the constructor of a subclass: the asynchronous update starts at once, as with
        the public constructor, but makes no call into the controller (its virtual functions
        among them) until the most derived class's constructor calls Constructed(). */
    struct DeferredUpdate
    {
    };
    PresetBrowserController(DeferredUpdate, const std::string& databasePath,
                            const std::vector<std::string>& instrumentNames, const std::string& multiInstrument,
                            bool runUpdate, bool asynchronous, IPlaylistFile* playlistFile);
    /** The object is whole: the update started by the constructor may go on. Called once, at the
        end of the most derived class's constructor. */
    void Constructed();

    /** Starts or restarts a timer; StopTimer stops it. Both record the interval and tell
        ApplyTimer, which a subclass with real timers overrides. */
    void StartTimer(std::int32_t timerId, std::int32_t intervalMs);
    void StopTimer(std::int32_t timerId);
    virtual void ApplyTimer(std::int32_t /*timerId*/, std::int32_t /*intervalMs*/) {}
    /** Called on the update's thread at each stage it reaches, unless it was asked to stop; for
        observers (tests) that act between the stages. */
    virtual void OnUpdateStage(UpdateStage /*stage*/) {}
    /** Loads the current preset when a browsed preset was chosen and no browser is attached to
        load it (a hardware controller browsing without the editor); the owner overrides it. */
    virtual void LoadChosenPreset() {}
    /** Stops the timers and ends a running update. The update calls virtual functions, so the
        destructor of every subclass calls it first. */
    void Shutdown();

    PresetBrowserModel mModel;

public:
    IBrowserView* mBrowser = nullptr;
    bool mPlaylistsUnreadableReported = false;
    IFilterList* mFactoryPacksList = nullptr;
    IFilterList* mUserPacksList = nullptr;
    IFilterList* mTypesList = nullptr;
    IFilterList* mCharacteristicsList = nullptr;
    IPlaylistList* mPlaylistsList = nullptr;
    IFilterList* mInstrumentsList = nullptr;
    FilterSettings mFilter;

protected:
    std::future<void> mUpdateTask;
    std::atomic<bool> mUpdatePending{false};
    std::atomic<bool> mDbChanged{false};
    std::atomic<bool> mStopRequested{false};
    /** Set by Constructed(), under mConstructedMutex: the update waits for it (or for a stop). */
    bool mConstructed = false;
    std::mutex mConstructedMutex;
    std::condition_variable mConstructedChanged;
    std::string mLastUpdateCounter = "0";
    IPlaylistFile* mPlaylistFile;
    std::array<std::int32_t, 2> mTimerIntervals{{0, 0}};
    bool mShutDown = false;

private:
    /** The filter of mFilter over the presets in memory; false, with nothing changed, when a
        list does not describe its queries or the presets cannot be read. */
    bool filterInMemory();
    /** The filter of mFilter by the database's queries. */
    void runFilterQueries(bool orderTiesByKey);
    /** Hands each attached, visible list its available names. */
    void handAvailableNames(const std::vector<std::string>& factoryPacks, const std::vector<std::string>& userPacks,
                            const std::vector<std::string>& types, const std::vector<std::string>& instruments,
                            const std::vector<std::string>& characteristics);

    PresetCatalogue mCatalogue;
    /** A change of the connection's own to the tables the catalogue holds: every writer of them
        makes one before its first statement and tells it what it touches. */
    PresetCatalogue::OwnChange CatalogueChange() { return PresetCatalogue::OwnChange(mCatalogue, mModel.mDatabase); }

    /** Writes the playlist file when the database's playlists may be written and hold changes
        the file lacks (after an update, and when the controller closes). */
    void SaveUnsavedPlaylists();
    /** Writes the file, clears or sets the unsaved mark by the outcome and reports a failure. */
    bool WritePlaylists();
    /** Runs a playlist change the user made against the database (`change` answers whether the
        database took it whole) and saves the file. One the database refuses (a full or failing
        disk) is reported and kept, in order after any kept before it, and run again before the
        next save. Changes read from the playlist file are run once. */
    void ChangePlaylists(std::function<bool()> change);
    /** Runs the kept changes again, in order, while the database takes them; true when none is
        left. */
    bool ApplyKeptPlaylistChanges();
    std::vector<std::function<bool()>> mKeptPlaylistChanges;
    /** An item the user put in a playlist while the running index had not reached its preset. */
    struct ItemAwaitingIndex
    {
        std::string playlistKey; ///< the playlist's row, which keeps it through a move
        std::string path;
        std::int32_t slot = 0;
    };
    /** Whether an item for the preset file at `path`, which has no row, waits for the running
        index (a user's change on the message thread while the index runs, the file there). */
    bool AwaitsIndex(const std::string& path) const;
    /** Puts the items that waited for the index in their playlists, in the order they came; those
        whose preset still has no row (an index cut short) are logged as lost. */
    void ApplyItemsAwaitingIndex();
    /** A later change of the user's replaces the waiting items `which` names. */
    void DropItemsAwaitingIndex(const std::function<bool(const ItemAwaitingIndex&)>& which);
    std::vector<ItemAwaitingIndex> mItemsAwaitingIndex;
    void SetPlaylistsUnsaved(bool unsaved);
    /** Marks the playlists unsaved, logs it and tells the browser. */
    void ReportPlaylistsNotSaved();
    /** Before the first load of the playlist file into this database (a first start, a lost
        database rebuilt): gives each playlist the user made meanwhile whose index a playlist of
        the file takes another index, free in both, so that the load keeps both (logged). Only the
        file's own playlist as a load cut short left it (its name and kind, none but the file's
        items in their slots) stays for the load to complete. */
    void movePlaylistsAsideOf(const std::vector<PlaylistRecord>& filePlaylists);
    /** The database's index of the playlist a caller names `idx`: the new index of a playlist the
        update moved aside since the caller last read the playlists (the attached browser's lists,
        or getPlaylists where none is attached), else `idx`. The update's own indexes pass
        unchanged. Under the connection's lock, as the moves are. */
    std::int32_t ShownPlaylistIndex(std::int32_t idx);
    /** The browser reads the playlists again (or goes, or no update is left to move one): the
        indexes it shows from now on are the database's. The current playlist follows its move. */
    void ForgetMovedPlaylists();
    /** Old index -> new index of each playlist the update moved aside, kept until the browser has
        read the playlists again; under the connection's lock. */
    std::map<std::int32_t, std::int32_t> mMovedPlaylists;
    /** Whether the current playlist (mFilter.playlistKey) was chosen before the moves, so that it
        follows them; under the connection's lock. */
    bool mPlaylistKeyBeforeMoves = false;
    /** mMovedPlaylists is not empty: the timer refreshes the browser at its next run. */
    std::atomic<bool> mPlaylistsMovedUnseen{false};
    /** Whether another instance's mark "update running" is stale: the process that set it is gone. */
    bool UpdateMarkIsStale();
    /** Begins a transaction when asked to and no update is pending (the own-transaction rule). */
    std::unique_ptr<DatabaseTransaction> OwnTransaction(bool ownTransaction);
    void StartUpdate(bool asynchronous);
    /** On the update's thread: waits until the object is whole or a stop is asked for (the
        update then only clears its marks). */
    void WaitUntilConstructed();
    void CollectUpdate();
    void MakeCurrent(std::int32_t index);
    /** The row of the current preset; -1 without one or when it is not listed. */
    std::int32_t CurrentRow() const;
    /** The studio view's instrument while the studio view steers next and previous, else 0. */
    std::int32_t StudioViewInstrument() const;
    /** Rebuilds the filter lists, clears the change mark and reloads the browser. */
    void RefreshAfterChange();
    /** Shows the browser, once per controller, that the playlist file could not be read. */
    void ReportUnreadablePlaylists();
    /** Pack, designer and type keys of an identity, looked up without creating rows. */
    void LookUpKeys(const PresetDataId& id, std::int32_t& packKey, std::int32_t& designerKey, std::int32_t& typeKey);
    std::vector<IFilterList*> BrowsableLists() const;
    std::string InstrumentKeysText() const;
    /** InsertPreset's work; `pathNormalised` says the path is in its normalised form already (a
        folder pass resolved it), so it is not resolved against the file system twice. */
    std::int32_t insertPreset(const PresetDataId& id, const std::string& path, std::uint64_t time,
                              bool ownTransaction, bool pathNormalised);
};

/** The presets root's user playlist file, prepared on first use; the path of its first item. */
std::string GetPlaylistFilePath(IPlaylistFile* playlistFile = nullptr);
/** Makes the user playlist file (sPlaylistConfFile) from the factory copy when it is missing and
    the factory copy exists (a first start that could not write it, a full disk). True when the
    user file is there, or there is no factory copy to make it from. */
bool PrepareUserPlaylistFile();
bool PlaylistFileExists();
/** Set by GetPlaylistFilePath: the user playlist file and the folder item paths are relative to. */
extern std::string sPlaylistConfFile;
extern std::string sPlaylistPresetsFolder;

} // namespace Velmora::JuceVelmoraLib
