// The playlist tables: 128-slot playlists per instrument, the result list of one playlist, and
// the user playlist file's preparation.

#include <algorithm>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include <boost/filesystem.hpp>

#include "basictools/PathTools.h"
#include "basictools/Resources.h"
#include "basictools/SharedNames.h"
#include "basictools/ReplaceFile.h"
#include "jucevelmoralib/src/Preset/Instruments.h"
#include "jucevelmoralib/src/PresetBrowser/PlaylistFile.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"
#include "log/LogLocation.h"
#include "log/Log.h"

namespace fs = boost::filesystem;

namespace Velmora::JuceVelmoraLib {

std::string sPlaylistConfFile;
std::string sPlaylistPresetsFolder;

namespace {

constexpr std::int32_t kPlaylistSlots = 128;

std::string CurrentInstrument()
{
    return std::to_string(GetCurrentInstrumentId());
}

struct PlaylistRows
{
    std::vector<PlaylistInfo>* playlists = nullptr;
    std::vector<PlaylistRef>* refs = nullptr;
    std::vector<PlaylistSlot>* slots = nullptr;
};

int ReadPlaylistInfo(void* user, int count, char** values, char**)
{
    if (user == nullptr || count != 3)
        return 0;
    PlaylistInfo info;
    info.idx = static_cast<std::int32_t>(LeadingInteger(values[0]));
    info.name = values[1] != nullptr ? values[1] : "";
    info.factory = LeadingInteger(values[2]) > 0;
    static_cast<std::vector<PlaylistInfo>*>(user)->push_back(std::move(info));
    return 0;
}

int ReadPlaylistRef(void* user, int count, char** values, char**)
{
    if (user == nullptr || count != 2)
        return 0;
    PlaylistRef ref;
    ref.name = values[0] != nullptr ? values[0] : "";
    ref.idx = static_cast<std::int32_t>(LeadingInteger(values[1]));
    static_cast<std::vector<PlaylistRef>*>(user)->push_back(std::move(ref));
    return 0;
}

int ReadPlaylistSlot(void* user, int count, char** values, char**)
{
    if (user == nullptr || count != 2)
        return 0;
    PlaylistSlot slot;
    slot.idx = static_cast<std::int32_t>(LeadingInteger(values[0]));
    slot.path = values[1] != nullptr ? values[1] : "";
    static_cast<std::vector<PlaylistSlot>*>(user)->push_back(std::move(slot));
    return 0;
}

/** The key of the current instrument's playlist at panel index `idx`; "" when there is none.
    `read` turns false when the database could not be read. */
std::string PlaylistKey(Database& database, std::int32_t idx, bool& read)
{
    std::string key;
    read = database.execute("SELECT key_id FROM Playlists WHERE idx = " + std::to_string(idx) +
                                " AND instrument_id = " + CurrentInstrument(),
                            {}, CollectFirstColumn, &key) == 0 &&
           read;
    return KeyText(key);
}

/** The key of the preset stored at `path`; "" when there is none. */
std::string PresetKey(Database& database, const std::string& path, bool& read)
{
    std::string key;
    read = database.execute("SELECT key_id FROM Preset_Id WHERE file_path = ?", {path}, CollectFirstColumn, &key) ==
               0 &&
           read;
    return KeyText(key);
}

std::string PresetKey(Database& database, const std::string& path)
{
    bool read = true;
    return PresetKey(database, path, read);
}

/** Puts the preset `preset` ("" for none) in slot `slotIdx` of the playlist `playlist`; whether
    the database took it. */
bool SetPlaylistSlot(Database& database, const std::string& playlist, const std::string& preset,
                     std::int32_t slotIdx)
{
    std::string slot;
    bool ok = database.execute("SELECT key_id FROM Preset_Playlists WHERE idx = " + std::to_string(slotIdx) +
                                   " AND playlist_key = " + playlist,
                               {}, CollectFirstColumn, &slot) == 0;
    slot = KeyText(slot);
    if (ok && !slot.empty())
        ok = database.execute("UPDATE Preset_Playlists SET preset_key = " + (preset.empty() ? "-1" : preset) +
                              " WHERE key_id = " + slot) == 0;
    else if (ok && !preset.empty())
        ok = database.execute("INSERT OR IGNORE INTO Preset_Playlists (preset_key, playlist_key, idx) VALUES (" +
                              preset + ", " + playlist + ", " + std::to_string(slotIdx) + ")") == 0;
    return ok;
}

} // namespace

namespace {

/** Set on the thread of an index update while it brings the playlist file into the database:
    the playlist changes it makes come from the file and are no user's edits. */
thread_local bool tLoadingPlaylistFile = false;
/** Set on the thread that runs an index update, for its length. */
thread_local bool tRunningUpdate = false;

bool StatusIs(PresetBrowserModel& model, const char* name, const char* expected)
{
    std::string value;
    std::uint64_t timestamp = 0;
    return model.readStatus(name, value, timestamp) == 0 && value == expected;
}

} // namespace

PresetBrowserController::LoadingPlaylistFile::LoadingPlaylistFile()
{
    tLoadingPlaylistFile = true;
}

PresetBrowserController::LoadingPlaylistFile::~LoadingPlaylistFile()
{
    tLoadingPlaylistFile = false;
}

PresetBrowserController::RunningUpdate::RunningUpdate()
{
    tRunningUpdate = true;
}

PresetBrowserController::RunningUpdate::~RunningUpdate()
{
    tRunningUpdate = false;
}

std::int32_t PresetBrowserController::ShownPlaylistIndex(std::int32_t idx)
{
    // The update's own indexes are the database's. Any other caller may hold indexes read before
    // a move: an attached browser's lists until they read the playlists again, a caller without
    // them until it reads them (getPlaylists).
    if (tRunningUpdate)
        return idx;
    const std::lock_guard<std::recursive_mutex> lock(mModel.mDatabase.GetMutex());
    const auto moved = mMovedPlaylists.find(idx);
    return moved != mMovedPlaylists.end() ? moved->second : idx;
}

void PresetBrowserController::ForgetMovedPlaylists()
{
    const std::lock_guard<std::recursive_mutex> lock(mModel.mDatabase.GetMutex());
    if (mPlaylistKeyBeforeMoves) {
        const auto moved = mMovedPlaylists.find(mFilter.playlistKey);
        if (moved != mMovedPlaylists.end())
            mFilter.playlistKey = moved->second;
    }
    mPlaylistKeyBeforeMoves = false;
    mMovedPlaylists.clear();
    mPlaylistsMovedUnseen.store(false);
}

bool PresetBrowserController::MayWritePlaylists()
{
    return !mUpdatePending.load() && StatusIs(mModel, "DBUpdate", "0") &&
           StatusIs(mModel, kStatusPlaylistsLoaded, "1");
}

bool PresetBrowserController::HasUnsavedPlaylists()
{
    return StatusIs(mModel, kStatusPlaylistsUnsaved, "1");
}

void PresetBrowserController::SetPlaylistsUnsaved(bool unsaved)
{
    if (HasUnsavedPlaylists() == unsaved)
        return;
    auto change = CatalogueChange(); // the status rows are none of the catalogue's
    mModel.writeStatus(kStatusPlaylistsUnsaved, unsaved ? "1" : "0");
}

bool PresetBrowserController::WritePlaylists()
{
    if (mPlaylistFile->SaveToFile(*this)) {
        SetPlaylistsUnsaved(false);
        return true;
    }
    ReportPlaylistsNotSaved();
    return false;
}

void PresetBrowserController::ReportPlaylistsNotSaved()
{
    SetPlaylistsUnsaved(true);
    CLog::Instance()->Log("preset", CLog::kLevelError, HARVEN_LOG_LOCATION,
                          "[Playlist] The playlists could not be saved to ", sPlaylistConfFile,
                          ": the changes are kept in the database until a save succeeds");
    if (mBrowser != nullptr)
        mBrowser->ReportError(kPlaylistsNotSavedMessage);
}

void PresetBrowserController::savePlaylistsIfIdle()
{
    if (mPlaylistFile == nullptr || tLoadingPlaylistFile)
        return;
    if (!MayWritePlaylists()) {
        // Written once the database may be (after an update). While the file could not be read
        // that is not soon: the change is reported as not saved.
        if (mPlaylistFile->CouldNotBeRead())
            ReportPlaylistsNotSaved();
        else
            SetPlaylistsUnsaved(true);
        return;
    }
    WritePlaylists();
}

void PresetBrowserController::SaveUnsavedPlaylists()
{
    if (mPlaylistFile == nullptr)
        return;
    if (!mKeptPlaylistChanges.empty()) {
        if (ApplyKeptPlaylistChanges())
            savePlaylistsIfIdle();
        return;
    }
    if (HasUnsavedPlaylists() && MayWritePlaylists())
        WritePlaylists();
}

bool PresetBrowserController::ApplyKeptPlaylistChanges()
{
    if (mKeptPlaylistChanges.empty())
        return true;
    if (!mModel.mDatabase.retryWrites())
        return false;
    std::size_t applied = 0;
    while (applied < mKeptPlaylistChanges.size() && mKeptPlaylistChanges[applied]())
        ++applied;
    mKeptPlaylistChanges.erase(mKeptPlaylistChanges.begin(),
                               mKeptPlaylistChanges.begin() + static_cast<std::ptrdiff_t>(applied));
    if (applied > 0)
        CLog::Instance()->Log("preset", CLog::kLevelNotice, HARVEN_LOG_LOCATION, "[Playlist] ", applied,
                              " kept playlist changes reached the database, ", mKeptPlaylistChanges.size(), " still kept");
    return mKeptPlaylistChanges.empty();
}

void PresetBrowserController::ChangePlaylists(std::function<bool()> change)
{
    if (tLoadingPlaylistFile) {
        change();
        return;
    }
    // The change and the mark that the file lacks it come together: the update's load of the
    // playlist file sees both or neither.
    const std::lock_guard<std::recursive_mutex> lock(mModel.mDatabase.GetMutex());
    if (ApplyKeptPlaylistChanges() && change()) {
        savePlaylistsIfIdle();
        return;
    }
    // Nothing of the change is lost while this instance lives: it is run again before the next
    // save, after the changes kept before it.
    mKeptPlaylistChanges.push_back(std::move(change));
    CLog::Instance()->Log("preset", CLog::kLevelError, HARVEN_LOG_LOCATION,
                          "[Playlist] The database refused a playlist change (",
                          mKeptPlaylistChanges.size(), " kept): it is kept and saved with the next change");
    if (mBrowser != nullptr)
        mBrowser->ReportError(kPlaylistsNotSavedMessage);
}

bool PresetBrowserController::hasPresetRow(const std::string& path)
{
    return !PresetKey(mModel.mDatabase, normalizedPresetPath(path)).empty();
}

void PresetBrowserController::addPlaylist(const std::string& name, std::int32_t idx, bool factory)
{
    if (name.empty() || idx < 0)
        return;
    ChangePlaylists([this, name, shown = idx, factory] {
        Database& database = mModel.mDatabase;
        const std::int32_t idx = ShownPlaylistIndex(shown);
        // Playlist rows are none of the catalogue's: the change touches nothing it holds.
        auto change = CatalogueChange();
        // The row and its slots come together, or not at all.
        DatabaseTransaction transaction(database);
        bool ok = transaction.GetBeginResult() == 0;
        std::string key = ok ? PlaylistKey(database, idx, ok) : std::string();
        if (!ok)
            return false;
        if (!key.empty()) {
            ok = database.execute("UPDATE Playlists SET name = ? WHERE key_id = " + key, {name}) == 0;
        } else {
            ok = database.execute("INSERT INTO Playlists (name, idx, instrument_id, factory) VALUES (?, " +
                                      std::to_string(idx) + ", " + CurrentInstrument() + ", " +
                                      (factory ? "1" : "0") + ")",
                                  {name}) == 0;
            key = ok ? PlaylistKey(database, idx, ok) : std::string();
            if (ok && !key.empty()) {
                std::string groups;
                for (std::int32_t slot = 0; slot < kPlaylistSlots; ++slot)
                    groups +=
                        (slot == 0 ? "" : ",") + std::string("(-1, ") + key + ", " + std::to_string(slot) + ")";
                ok = database.execute("INSERT INTO Preset_Playlists (preset_key, playlist_key, idx) VALUES " +
                                      groups) == 0;
            }
        }
        return ok && transaction.commit() == 0;
    });
}

void PresetBrowserController::addPresetToPlaylist(const std::string& presetPath, std::int32_t playlistIdx,
                                                  std::int32_t slotIdx)
{
    addNormalisedPresetToPlaylist(normalizedPresetPath(presetPath), playlistIdx, slotIdx);
}

void PresetBrowserController::addNormalisedPresetToPlaylist(const std::string& path, std::int32_t playlistIdx,
                                                            std::int32_t slotIdx)
{
    ChangePlaylists([this, path, playlistIdx, slotIdx] {
        Database& database = mModel.mDatabase;
        auto change = CatalogueChange();
        bool ok = true;
        const std::string playlist = PlaylistKey(database, ShownPlaylistIndex(playlistIdx), ok);
        const std::string preset = PresetKey(database, path, ok);
        if (!ok || playlist.empty())
            return ok;
        // The latest change of a slot is the one that stays.
        DropItemsAwaitingIndex([&](const ItemAwaitingIndex& item) {
            return item.playlistKey == playlist && item.slot == slotIdx;
        });
        if (preset.empty() && AwaitsIndex(path)) {
            // Put in once the index has the preset's row; the playlist's row keeps it through a
            // move of the playlist meanwhile.
            mItemsAwaitingIndex.push_back({playlist, path, slotIdx});
            return true;
        }
        return SetPlaylistSlot(database, playlist, preset, slotIdx);
    });
}

bool PresetBrowserController::AwaitsIndex(const std::string& path) const
{
    boost::system::error_code error;
    return mUpdatePending.load() && !tRunningUpdate && !tLoadingPlaylistFile && fs::is_regular_file(path, error);
}

void PresetBrowserController::DropItemsAwaitingIndex(const std::function<bool(const ItemAwaitingIndex&)>& which)
{
    mItemsAwaitingIndex.erase(std::remove_if(mItemsAwaitingIndex.begin(), mItemsAwaitingIndex.end(), which),
                              mItemsAwaitingIndex.end());
}

void PresetBrowserController::ApplyItemsAwaitingIndex()
{
    if (mItemsAwaitingIndex.empty())
        return;
    std::vector<ItemAwaitingIndex> items;
    items.swap(mItemsAwaitingIndex);
    ChangePlaylists([this, items] {
        Database& database = mModel.mDatabase;
        auto change = CatalogueChange();
        bool ok = true;
        for (const ItemAwaitingIndex& item : items) {
            std::string playlist;
            ok = database.execute("SELECT key_id FROM Playlists WHERE key_id = " + item.playlistKey, {},
                                  CollectFirstColumn, &playlist) == 0 &&
                 ok;
            const std::string preset = PresetKey(database, item.path, ok);
            if (!ok)
                return false;
            if (KeyText(playlist).empty() || preset.empty()) {
                CLog::Instance()->Log("preset", CLog::kLevelError, HARVEN_LOG_LOCATION, "[Playlist] The item ",
                                      item.path, " waited for the index, which ",
                                      preset.empty() ? "did not list its preset" : "left no such playlist",
                                      ": it is not put in");
                continue;
            }
            ok = SetPlaylistSlot(database, item.playlistKey, preset, item.slot) && ok;
        }
        return ok;
    });
}

void PresetBrowserController::deletePlaylist(std::int32_t playlistIdx)
{
    ChangePlaylists([this, playlistIdx] {
        Database& database = mModel.mDatabase;
        bool ok = true;
        const std::string key = PlaylistKey(database, ShownPlaylistIndex(playlistIdx), ok);
        if (!ok || key.empty())
            return ok;
        auto change = CatalogueChange();
        DatabaseTransaction transaction(database);
        ok = transaction.GetBeginResult() == 0 &&
             database.execute("DELETE FROM Preset_Playlists WHERE playlist_key = " + key) == 0 &&
             database.execute("DELETE FROM Playlists WHERE key_id = " + key) == 0;
        return ok && transaction.commit() == 0;
    });
}

void PresetBrowserController::removePresetFromPlaylist(const std::string& presetPath, std::int32_t playlistIdx)
{
    ChangePlaylists([this, presetPath, playlistIdx] {
        Database& database = mModel.mDatabase;
        bool ok = true;
        const std::string playlist = PlaylistKey(database, ShownPlaylistIndex(playlistIdx), ok);
        const std::string preset = PresetKey(database, presetPath, ok);
        if (ok && !playlist.empty())
            DropItemsAwaitingIndex([&](const ItemAwaitingIndex& item) {
                return item.playlistKey == playlist && item.path == presetPath;
            });
        if (!ok || playlist.empty() || preset.empty())
            return ok;
        auto change = CatalogueChange();
        return database.execute("UPDATE Preset_Playlists SET preset_key = -1 WHERE preset_key = " + preset +
                                " AND playlist_key = " + playlist) == 0;
    });
}

std::vector<PlaylistInfo> PresetBrowserController::getPlaylists()
{
    // Without a list of playlists attached, the caller learns the indexes as they are now.
    if (mPlaylistsList == nullptr && !tRunningUpdate)
        ForgetMovedPlaylists();
    std::vector<PlaylistInfo> playlists;
    mModel.mDatabase.execute("SELECT idx, name, factory FROM Playlists WHERE instrument_id = " + CurrentInstrument() +
                                 " ORDER BY idx ASC",
                             {}, ReadPlaylistInfo, &playlists);
    return playlists;
}

std::vector<PlaylistRef> PresetBrowserController::getPlaylistsOfPreset(const std::string& presetPath)
{
    std::vector<PlaylistRef> refs;
    if (presetPath.empty())
        return refs;
    mModel.mDatabase.execute("SELECT DISTINCT pl.name, pl.idx FROM Playlists pl INNER JOIN Preset_Playlists pp ON "
                             "pp.playlist_key = pl.key_id INNER JOIN Preset_Id pi ON pi.key_id = pp.preset_key WHERE "
                             "pi.file_path = ? ORDER BY pl.idx ASC",
                             {presetPath}, ReadPlaylistRef, &refs);
    return refs;
}

std::vector<PlaylistSlot> PresetBrowserController::getPlaylistPresetPaths(std::int32_t playlistIdx)
{
    std::vector<PlaylistSlot> slots;
    slots.reserve(kPlaylistSlots);
    const std::lock_guard<std::recursive_mutex> lock(mModel.mDatabase.GetMutex());
    playlistIdx = ShownPlaylistIndex(playlistIdx);
    mModel.mDatabase.execute("SELECT pp.idx, pi.file_path FROM Preset_Playlists pp INNER JOIN Playlists pl ON "
                             "pl.key_id =  pp.playlist_key LEFT OUTER JOIN Preset_id pi ON pi.key_id = pp.preset_key "
                             "WHERE instrument_id = " +
                                 CurrentInstrument() + " AND pl.idx = " + std::to_string(playlistIdx) +
                                 " ORDER BY pp.idx ASC",
                             {}, ReadPlaylistSlot, &slots);
    return slots;
}

void PresetBrowserController::setPlaylistIndex(const std::string& name, std::int32_t /*previousIdx*/,
                                               std::int32_t newIdx)
{
    ChangePlaylists([this, name, newIdx] {
        auto change = CatalogueChange();
        return mModel.mDatabase.execute("UPDATE Playlists SET idx = " + std::to_string(newIdx) +
                                            " WHERE name = ? AND instrument_id = " + CurrentInstrument(),
                                        {name}) == 0;
    });
}

void PresetBrowserController::movePlaylistsAsideOf(const std::vector<PlaylistRecord>& filePlaylists)
{
    const std::vector<PlaylistInfo> stored = getPlaylists();
    std::set<std::int32_t> used;
    for (const PlaylistRecord& playlist : filePlaylists)
        used.insert(playlist.idx);
    for (const PlaylistInfo& playlist : stored)
        used.insert(playlist.idx);
    const std::string base = PlaylistFile::PresetBase();
    PresetPathResolver resolver;
    // The file's own playlist, as a load cut short before its mark left it: its name and kind,
    // and only items the file holds in the same slots. A list the user made under the file's
    // name (a user playlist, or another preset in a slot) is not one the load may fill over.
    // A factory playlist of that name is the file's whatever it holds (no user makes one; the
    // bundle's stood in while the file could not be read).
    auto isTheFilesOwn = [&](const PlaylistInfo& playlist, const PlaylistRecord& record) {
        if (record.name != playlist.name || record.factory != playlist.factory)
            return false;
        if (playlist.factory)
            return true;
        for (const PlaylistSlot& slot : getPlaylistPresetPaths(playlist.idx)) {
            if (slot.path.empty())
                continue;
            const auto item = std::find_if(record.items.begin(), record.items.end(),
                                           [&](const PlaylistSlot& entry) { return entry.idx == slot.idx; });
            if (item == record.items.end() || resolver.Normalised(base + "/" + item->path) != slot.path)
                return false;
        }
        return true;
    };
    for (const PlaylistInfo& playlist : stored) {
        const auto inFile = std::find_if(filePlaylists.begin(), filePlaylists.end(),
                                         [&](const PlaylistRecord& record) { return record.idx == playlist.idx; });
        if (inFile == filePlaylists.end() || isTheFilesOwn(playlist, *inFile))
            continue;
        std::int32_t free = 0;
        while (used.count(free) != 0 && free < std::numeric_limits<std::int32_t>::max())
            ++free;
        {
            auto change = CatalogueChange();
            if (mModel.mDatabase.execute("UPDATE Playlists SET idx = " + std::to_string(free) + " WHERE idx = " +
                                         std::to_string(playlist.idx) + " AND instrument_id = " +
                                         CurrentInstrument()) == 0) {
                // A browser that read the playlists before goes on naming it by its old index
                // until it reads them again.
                mMovedPlaylists[playlist.idx] = free;
                mPlaylistKeyBeforeMoves = true;
                mPlaylistsMovedUnseen.store(true);
            }
        }
        used.insert(free);
        CLog::Instance()->Log("preset", CLog::kLevelWarning, HARVEN_LOG_LOCATION, "[Playlist] The playlist ",
                              playlist.name, " made before the playlist file was read takes the index ", free,
                              ": the file's playlist ", inFile->name, " has the index ", playlist.idx);
    }
}

void PresetBrowserController::showPlaylist(std::int32_t playlistIdx)
{
    std::unique_lock<std::recursive_mutex> lock(mModel.mDatabase.GetMutex());
    playlistIdx = ShownPlaylistIndex(playlistIdx);
    mFilter.playlistKey = playlistIdx;
    mPlaylistKeyBeforeMoves = false;
    clearResults();
    mModel.mDatabase.execute(
        "SELECT pi.key_id, pi.name AS pName, t.name AS tName, p.name AS pkName, pi.key_id AS pKey, pi.file_path AS "
        "pPath, sd.name AS sdName, p.name AS packName, t.name AS typeName, i.name AS iName, pi.key_id AS pID, "
        "pi.instrument_key, pi.favorite, p.factory, pi.mode  FROM Preset_Playlists ppl LEFT OUTER JOIN Preset_id pi "
        "ON pi.key_id = ppl.preset_key LEFT OUTER JOIN Types t ON t.key_id = pi.type LEFT OUTER JOIN Instruments i "
        "ON i.key_id = pi.instrument_key LEFT OUTER JOIN Packs p ON p.key_id = pi.pack LEFT OUTER JOIN "
        "Sound_Designers sd ON sd.key_id = pi.sound_designer INNER JOIN Playlists pl ON pl.key_id = "
        "ppl.playlist_key WHERE pl.idx = " +
            std::to_string(playlistIdx) + " and pl.instrument_id = " + CurrentInstrument() + " ORDER BY ppl.idx ASC",
        {}, readResultRow, &mModel.mResults);
    lock.unlock();
    if (mPlaylistsList != nullptr)
        mPlaylistsList->SetCurrentPlaylist(playlistIdx);
    if (mBrowser != nullptr)
        mBrowser->RefreshResults(false);
}

namespace {

/** Makes the user copy from the factory copy: every playlist marked factory="1". Written to a
    temporary file renamed into place, so a failed write (a full disk) leaves no half file under
    the real name, and the next start tries again. False, with the reason logged, on failure. */
bool CopyFactoryPlaylists(const std::string& factoryFile, const std::string& userFile)
{
    CLog::Instance()->Log("gui", CLog::kLevelNotice,
                          "The Playlist has never been used, copy them from Factory on first use");
    try {
        std::ifstream in(factoryFile, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (in.bad())
            throw std::runtime_error("could not read " + factoryFile);
        const Replaced replaced = ReplaceFile(userFile, [&](const std::string& temporary) {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << ReplaceAll(text.str(), "<playlist", "<playlist factory=\"1\"");
            out.flush();
            return static_cast<bool>(out);
        });
        if (!replaced.Saved())
            throw std::runtime_error(replaced.mWhy);
        return true;
    } catch (const std::exception& error) {
        CLog::Instance()->Log("gui", CLog::kLevelError, HARVEN_LOG_LOCATION, "Could not copy the factory playlists to ",
                              userFile, " : ", error.what());
    }
    return false;
}

/** The first-use copy when the user file is missing; false when it is still missing although a
    factory copy exists. A file whose state cannot be known (a folder that cannot be entered, a
    loop of links) is not missing, nor is one whose folder has gone: nothing is copied, and the
    file's reader reports it. */
bool CopyFactoryPlaylistsIfMissing(const std::string& userFile)
{
    boost::system::error_code error;
    if (fs::status(userFile, error).type() != fs::file_not_found ||
        !fs::is_directory(fs::path(userFile).parent_path(), error))
        return true;
    const std::string factoryFile = Resources::Instance()->GetResourcesFolder() + "/plugin.playlist.xml";
    if (!fs::exists(factoryFile, error))
        return true;
    return CopyFactoryPlaylists(factoryFile, userFile);
}

} // namespace

bool PrepareUserPlaylistFile()
{
    const std::string userFile = sPlaylistConfFile;
    return !userFile.empty() && CopyFactoryPlaylistsIfMissing(userFile);
}

bool PlaylistFileExists()
{
    // A file whose state cannot be known (a folder that cannot be entered) is not a missing one.
    boost::system::error_code error;
    return !sPlaylistConfFile.empty() && fs::status(sPlaylistConfFile, error).type() != fs::file_not_found;
}

std::string GetPlaylistFilePath(IPlaylistFile* playlistFile)
{
    // The user copy lives in the user's folder: the installed bundle may be read-only.
    const fs::path userFolder = fs::path(Resources::Instance()->GetUserFolder()) / SharedNames::kUser;
    boost::system::error_code error;
    if (!fs::is_directory(userFolder, error) && !fs::create_directories(userFolder, error) && error)
        CLog::Instance()->Log("gui", CLog::kLevelError, HARVEN_LOG_LOCATION, "Could not create the playlist folder ",
                              userFolder.string(), " : ", error.message());
    const std::string userFile = userFolder.generic_string() + "/plugin.playlist.xml";
    CopyFactoryPlaylistsIfMissing(userFile);
    // Set once per process: a later instance's start must not write them while an earlier
    // instance's index update reads them.
    if (sPlaylistConfFile != userFile)
        sPlaylistConfFile = userFile;
    if (const std::string presets = GetPresetsFolder(); sPlaylistPresetsFolder != presets)
        sPlaylistPresetsFolder = presets;
    PlaylistFile reader;
    std::vector<PlaylistRecord> playlists;
    IPlaylistFile* file = playlistFile != nullptr ? playlistFile : &reader;
    // A file that cannot be read starts on the bundle's playlists, which the reader gives then.
    if (!file->ParseFromFile(playlists, true) && !file->CouldNotBeRead())
        return "";
    if (playlists.empty() || playlists.front().items.empty())
        return "";
    return playlists.front().items.front().path;
}

} // namespace Velmora::JuceVelmoraLib
