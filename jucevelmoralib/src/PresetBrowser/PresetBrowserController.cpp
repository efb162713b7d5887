/*
 * Carries the controller from construction to shutdown: it claims the update mark in the database,
 * runs the index update inline or on a task, and polls for its end and for other changes. An
 * asynchronous update goes from StartUpdate to the update timer, whose callback collects the task,
 * saves the playlists and refreshes the browser. The task and the message thread share the
 * pending, stop and constructed flags, the last set under a mutex with a condition variable.
 * Shutdown must end the task before the object's parts go away.
 */
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"

#include <chrono>
#include <exception>
#include <limits>

#include "log/Log.h"
#include "platform/Platform.h"

namespace Velmora::JuceVelmoraLib {

namespace {
constexpr const char* kCategory = "database";
} // namespace

// Only for objects of exactly this class: it releases the waiting update as soon as the delegated
// constructor returns. A subclass uses the protected constructor and calls Constructed() itself,
// or the update could run before its part exists.
PresetBrowserController::PresetBrowserController(const std::string& databasePath,
                                                 const std::vector<std::string>& instrumentNames,
                                                 const std::string& multiInstrument, bool runUpdate,
                                                 bool asynchronous, IPlaylistFile* playlistFile)
    : PresetBrowserController(DeferredUpdate{}, databasePath, instrumentNames, multiInstrument, runUpdate,
                              asynchronous, playlistFile)
{
    Constructed();
}

PresetBrowserController::PresetBrowserController(DeferredUpdate, const std::string& databasePath,
                                                 const std::vector<std::string>& instrumentNames,
                                                 const std::string& multiInstrument, bool runUpdate,
                                                 bool asynchronous, IPlaylistFile* playlistFile)
    : mModel(databasePath, instrumentNames, multiInstrument), mPlaylistFile(playlistFile)
{
    // Comes before the runUpdate test, so the seed names are entered even when no update is
    // wanted.
    insertCharacteristics(GetSeedCharacteristics());
    if (!runUpdate)
        return;
    std::string previous = "1";
    std::uint64_t previousTime = 0;
    const std::int32_t exchanged = mModel.exchangeStatus("DBUpdate", previous, previousTime, true);
    const auto now = static_cast<std::uint64_t>(GetCurrentTimeInSeconds());
    // The difference is taken in whichever direction is positive, because an unsigned subtraction
    // would wrap if the clock had been set back. With now at 1000, a mark at 1050 has age 50 and
    // still counts as young; one at 700 has age 300, past the 120 second lifetime, and does not
    // block.
    const std::uint64_t age = now > previousTime ? now - previousTime : previousTime - now;
    // A mark younger than its lifetime stands for another instance's running update, unless the
    // process that set it is gone (killed before it could clear it).
    if (exchanged != 0 || (previous != "0" && age <= kUpdateMarkLifetimeSeconds && !UpdateMarkIsStale())) {
        // Without an update of its own, this instance still polls, so that it notices the counter
        // another instance raises.
        StartTimer(kUpdateTimer, kIdleIntervalMs);
        return;
    }
    // Written before the update starts, so that another instance that meets the mark can test
    // whether this process still exists.
    mModel.writeStatus(kStatusUpdateProcess, std::to_string(Platform::CurrentProcessId()));
    StartUpdate(asynchronous);
    if (!asynchronous)
        SaveUnsavedPlaylists();
}

// Shutdown comes first, so the task has ended before the last playlist writes. Exceptions from
// those writes are caught here, since one leaving a destructor would end the process.
PresetBrowserController::~PresetBrowserController()
{
    Shutdown();
    try {
        ApplyItemsAwaitingIndex();
        SaveUnsavedPlaylists();
    } catch (const std::exception& error) {
        CLog::Instance()->Log(kCategory, CLog::kLevelError, "Saving the playlists failed: ", error.what());
    }
    if (!mKeptPlaylistChanges.empty())
        CLog::Instance()->Log("preset", CLog::kLevelError, "[Playlist] ", mKeptPlaylistChanges.size(),
                              " playlist changes the database refused until the end are lost");
}

// Answers true only on proof that the process is gone. An unreadable status, a text that is no
// positive 32-bit number or a living process all leave the mark in force. A process id the system
// has given out again also reads as living, and then only the mark's age ends it.
bool PresetBrowserController::UpdateMarkIsStale()
{
    std::string process;
    std::uint64_t timestamp = 0;
    if (mModel.readStatus(kStatusUpdateProcess, process, timestamp) != 0)
        return false;
    std::int64_t pid = 0;
    if (!ParseInt64(process, pid) || pid <= 0 || pid > std::numeric_limits<std::int32_t>::max())
        return false;
    if (Platform::ProcessExists(static_cast<int>(pid)))
        return false;
    CLog::Instance()->Log(kCategory, CLog::kLevelWarning, "The database update marked by process ", pid,
                          " did not finish and that process is gone: updating");
    return true;
}

// Runs once: a subclass destructor calls it first and the base destructor's call then returns at
// the flag. The timers stop before the task is collected, and the pending flag guards the future,
// whose result can be taken only once.
void PresetBrowserController::Shutdown()
{
    if (mShutDown)
        return;
    mShutDown = true;
    StopTimer(kUpdateTimer);
    StopTimer(kBrowseTimer);
    if (mUpdatePending.load()) {
        {
            // Under the latch's mutex, so that an update still waiting for the object sees it.
            const std::lock_guard<std::mutex> lock(mConstructedMutex);
            mStopRequested.exchange(true);
        }
        mConstructedChanged.notify_all();
        CollectUpdate();
    }
}

// The flag changes under the mutex, so a waiting thread either sees it when it tests the condition
// or is already asleep when the notification comes.
void PresetBrowserController::Constructed()
{
    {
        const std::lock_guard<std::mutex> lock(mConstructedMutex);
        mConstructed = true;
    }
    mConstructedChanged.notify_all();
}

void PresetBrowserController::WaitUntilConstructed()
{
    std::unique_lock<std::mutex> lock(mConstructedMutex);
    mConstructedChanged.wait(lock, [this] { return mConstructed || mStopRequested.load(); });
}

void PresetBrowserController::StartUpdate(bool asynchronous)
{
    if (!asynchronous) {
        // Runs on the calling thread inside the base constructor, where virtual calls reach this
        // class's own versions and not a subclass's overrides.
        completeDatabaseUpdate(true);
        ForgetMovedPlaylists(); // no browser is attached yet
        return;
    }
    // Set before the task exists, so that no code can find the task running with the flag still
    // clear.
    mUpdatePending.store(true);
    // The update calls the controller's virtual functions: the object's table is complete only
    // once the most derived constructor ended, which the thread waits for (a stop ends the wait).
    mUpdateTask = std::async(std::launch::async, [this] {
        WaitUntilConstructed();
        completeDatabaseUpdate(false);
    });
    StartTimer(kUpdateTimer, kUpdatePendingIntervalMs);
}

void PresetBrowserController::CollectUpdate()
{
    try {
        // Blocks until the task has ended and rethrows what it threw. The handlers log it and go
        // on, so that the pending flag is cleared after a failed update too.
        mUpdateTask.get();
    } catch (const std::exception& error) {
        CLog::Instance()->Log(kCategory, CLog::kLevelError, "The database update ended with an exception: ",
                              error.what());
    } catch (...) {
        CLog::Instance()->Log(kCategory, CLog::kLevelError, "The database update ended with an unknown exception");
    }
    // The browser is refreshed next (or is gone): no later save or edit is to follow a move.
    ForgetMovedPlaylists();
    // Cleared before the waiting items are applied, since OwnTransaction gives no transaction
    // while it is set.
    mUpdatePending.store(false);
    ApplyItemsAwaitingIndex();
}

void PresetBrowserController::StartTimer(std::int32_t timerId, std::int32_t intervalMs)
{
    // Only the ids 0 and 1 have a slot; at() throws std::out_of_range for another.
    mTimerIntervals.at(timerId) = intervalMs;
    ApplyTimer(timerId, intervalMs);
}

void PresetBrowserController::StopTimer(std::int32_t timerId)
{
    mTimerIntervals.at(timerId) = 0;
    ApplyTimer(timerId, 0);
}

void PresetBrowserController::timerCallback(std::int32_t timerId)
{
    if (timerId == kBrowseTimer) {
        // The browse timer fires once per start: the pending selection is applied and the timer
        // stopped.
        ApplyPendingSelection();
        StopTimer(kBrowseTimer);
        return;
    }
    if (timerId != kUpdateTimer)
        return;
    ReportUnreadablePlaylists();
    if (mUpdatePending.load()) {
        // Waits at most a millisecond, which keeps the message thread free; the collection that
        // follows a ready task does not block.
        if (mUpdateTask.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready) {
            CollectUpdate();
            SaveUnsavedPlaylists();
            RefreshAfterChange();
            // From here the browser's list (or one built later) is final until the presets change.
            CLog::Instance()->Log("preset", CLog::kLevelNotice, kIndexCompleteLine, GetResultCount(),
                                  mBrowser != nullptr ? " presets listed" : " presets listed, no browser open");
            StartTimer(kUpdateTimer, kIdleIntervalMs);
            return;
        }
    }
    // Rows the update added, or a playlist it moved aside: the browser shows them at once.
    if (mDbChanged.load() || mPlaylistsMovedUnseen.load()) {
        RefreshAfterChange();
        return;
    }
    if (mUpdatePending.load())
        return;
    std::string counter;
    std::uint64_t timestamp = 0;
    // Compared as text and only for being different. The remembered value starts at "0", so a
    // stored "7" refreshes the browser at the first idle poll, and later polls do nothing until it
    // changes again.
    if (mModel.readStatus("UpdateCounter", counter, timestamp) == 0 && counter != mLastUpdateCounter) {
        mLastUpdateCounter = counter;
        RefreshFilterLists();
        if (mBrowser != nullptr)
            mBrowser->RefreshResults(true);
    }
}

// The flag is set only once a browser is there to show the message, so a failure met earlier is
// reported after one attaches.
void PresetBrowserController::ReportUnreadablePlaylists()
{
    if (mPlaylistsUnreadableReported || mBrowser == nullptr || mPlaylistFile == nullptr ||
        !mPlaylistFile->CouldNotBeRead())
        return;
    mPlaylistsUnreadableReported = true;
    mBrowser->ReportError(kPlaylistsNotReadMessage);
}

void PresetBrowserController::RefreshAfterChange()
{
    // The mark is cleared after the filter lists but before the results reload, so a change marked
    // during the reload leads to another refresh at the next timer run.
    RefreshFilterLists();
    mDbChanged.exchange(false);
    if (mBrowser != nullptr)
        mBrowser->RefreshResults(true);
}

// Passing false detaches the browser, whose pointer the timer and refresh code test before each
// call. Passing true only sets the flag, and AttachBrowser does nothing while it is set.
void PresetBrowserController::SetGuiBuilt(bool built)
{
    mGuiBuilt = built;
    if (built)
        return;
    ForgetMovedPlaylists();
    mBrowser = nullptr;
    mFactoryPacksList = nullptr;
    mUserPacksList = nullptr;
    mTypesList = nullptr;
    mCharacteristicsList = nullptr;
    mInstrumentsList = nullptr;
}

void PresetBrowserController::SetPresetInitialized(bool flag)
{
    // The flag is stored as the playlist mode, and an attached browser reloads its results.
    mPlaylistMode = flag;
    if (mBrowser != nullptr)
        mBrowser->RefreshResults(true);
}

// Keeps plain pointers and owns none of them. A second call is ignored until SetGuiBuilt(false)
// has detached the first browser.
void PresetBrowserController::AttachBrowser(IBrowserView* browser, IFilterList* factoryPacks, IFilterList* userPacks,
                                            IFilterList* types, IFilterList* characteristics,
                                            IPlaylistList* playlists, IFilterList* instruments)
{
    if (mGuiBuilt)
        return;
    ForgetMovedPlaylists(); // the lists read the playlists as they are now
    mGuiBuilt = true;
    mBrowser = browser;
    mFactoryPacksList = factoryPacks;
    mUserPacksList = userPacks;
    mTypesList = types;
    mCharacteristicsList = characteristics;
    mPlaylistsList = playlists;
    mInstrumentsList = instruments;
}

// The transaction lasts as long as the returned object, so the caller must hold it through its
// statements. Null means that the statements run without one begun here.
std::unique_ptr<DatabaseTransaction> PresetBrowserController::OwnTransaction(bool ownTransaction)
{
    if (!ownTransaction || mUpdatePending.load())
        return nullptr;
    return std::make_unique<DatabaseTransaction>(mModel.mDatabase);
}

// Joins the keys with commas: "3" and "12" give "3,12". The result is empty when no key passes.
std::string PresetBrowserController::InstrumentKeysText() const
{
    // Keys are written into statements: only texts that are whole integers pass.
    std::string keys;
    for (const std::string& key : mModel.mInstrumentKeys) {
        std::int64_t value = 0;
        if (ParseInt64(key, value))
            keys += (keys.empty() ? "" : ",") + std::to_string(value);
    }
    return keys;
}

} // namespace Velmora::JuceVelmoraLib
