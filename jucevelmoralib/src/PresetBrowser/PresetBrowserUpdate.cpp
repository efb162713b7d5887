// The background index update: brings Preset_Id and the name tables in step with the preset
// files under the presets root.

#include <map>
#include <memory>

#include <boost/filesystem.hpp>

#include "basictools/PathTools.h"
#include "basictools/Timing.h"
#include "jucevelmoralib/src/Preset/Instruments.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace fs = boost::filesystem;

namespace Velmora::JuceVelmoraLib {

namespace {

/** One preset read during a folder pass, waiting to be written. */
struct PendingRow
{
    std::uint64_t time = 0;
    std::string text; ///< the row's key_id for a changed preset, the normalised path for a new one
    PresetDataId id;
};

/** The names a folder pass met, each once. */
struct NameSets
{
    std::set<std::int32_t> instruments;
    std::set<std::pair<std::string, bool>> packs;
    std::set<std::string> types;
    std::set<std::string> designers;
    std::set<std::string> characteristics;

    void Add(const PresetDataId& id)
    {
        instruments.insert(id.mInstrumentId);
        packs.emplace(id.mPack, id.mFactory);
        types.insert(id.mType);
        designers.insert(id.mSoundDesigner);
        characteristics.insert(id.mCharacteristics.begin(), id.mCharacteristics.end());
    }
};

struct KeyAndPath
{
    std::vector<std::pair<std::string, std::string>>* rows;
};

int CollectKeyAndPath(void* user, int count, char** values, char**)
{
    if (user == nullptr || count != 2)
        return 0;
    static_cast<KeyAndPath*>(user)->rows->emplace_back(values[0] != nullptr ? values[0] : "",
                                                        values[1] != nullptr ? values[1] : "");
    return 0;
}

int CollectExistingRow(void* user, int count, char** values, char**)
{
    if (user == nullptr || count != 3)
        return 0;
    auto* rows = static_cast<PresetBrowserController::ExistingRows*>(user);
    (*rows)[values[0] != nullptr ? values[0] : ""] = {values[1] != nullptr ? values[1] : "",
                                                      values[2] != nullptr ? values[2] : ""};
    return 0;
}

bool ParseUnsigned64(const std::string& text, std::uint64_t& value)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    try {
        value = std::stoull(text);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool IsDirectory(const fs::path& path)
{
    boost::system::error_code error;
    return fs::is_directory(path, error) && !error;
}

/** Instrument, level, pack and file: the depth of a preset file below the presets root. */
constexpr int kPresetDepth = 4;

/** The presets root `root` resolved (links and ".." followed); empty when it cannot be. */
fs::path ResolvedRoot(const std::string& root)
{
    if (root.empty())
        return {};
    boost::system::error_code error;
    fs::path base = fs::canonical(fs::absolute(root), error);
    return error ? fs::path() : base;
}

/** Whether `path` resolves (links and ".." followed) to a place `kPresetDepth` levels below the
    resolved presets root `base` (empty: no root, never inside). */
bool IsAtPresetDepthInside(const fs::path& base, const std::string& path)
{
    if (base.empty() || path.empty())
        return false;
    boost::system::error_code error;
    const fs::path resolved = fs::weakly_canonical(fs::absolute(path), error);
    if (error)
        return false;
    auto element = resolved.begin();
    for (const fs::path& rootElement : base) {
        if (element == resolved.end() || *element != rootElement)
            return false;
        ++element;
    }
    int depth = 0;
    for (; element != resolved.end(); ++element) {
        if (element->empty() || *element == "." || *element == "..")
            return false;
        ++depth;
    }
    return depth == kPresetDepth;
}

/** The pack folders of one update pass, each resolved once, and the presets root resolved once
    for the pass: whether a folder lies inside the presets folders at pack depth. */
class PackFolders
{
public:
    explicit PackFolders(const std::string& root) : mRoot(ResolvedRoot(root)) {}

    bool IsInside(const std::string& folder)
    {
        const auto found = mFolders.find(folder);
        if (found != mFolders.end())
            return found->second;
        // Any file name in the folder stands for its files: what is asked is where the folder leads.
        return mFolders.emplace(folder, IsAtPresetDepthInside(mRoot, folder + "/-")).first->second;
    }

    /** Whether the indexed `path` still names a preset file inside: a file of its own (the
        update stores a link's target, never the link) in a pack folder inside. */
    bool HoldsPresetFile(const std::string& path)
    {
        boost::system::error_code error;
        const fs::file_status status = fs::symlink_status(path, error);
        return !error && fs::is_regular_file(status) && IsInside(fs::path(path).parent_path().string());
    }

private:
    fs::path mRoot;
    std::map<std::string, bool> mFolders;
};

} // namespace

std::string PresetBrowserController::getDatabaseFolder() const
{
    return PathTools::ParentFolder(mModel.mDatabasePath);
}

bool PresetBrowserController::isInsidePresetsFolders(const std::string& path) const
{
    return IsAtPresetDepthInside(ResolvedRoot(getDatabaseFolder()), path);
}

std::string PresetBrowserController::normalizedPresetPath(const std::string& path)
{
    boost::system::error_code error;
    const fs::path canonical = fs::canonical(fs::absolute(path), error);
    return UpperCaseDriveLetter(error ? path : canonical.generic_string());
}

std::string PresetBrowserController::PresetPathResolver::Normalised(const std::string& path)
{
    // The resolved folder followed by the file's own name is the resolved path exactly when that
    // name is neither a link nor "." or "..", and the file exists.
    const fs::path absolute = fs::absolute(path);
    const fs::path name = absolute.filename();
    boost::system::error_code error;
    const fs::file_status status = fs::symlink_status(absolute, error);
    if (error || !fs::exists(status) || fs::is_symlink(status) || name.empty() || name == "." || name == ".." ||
        !absolute.has_parent_path())
        return normalizedPresetPath(path);
    const std::string folder = absolute.parent_path().string();
    auto found = mFolders.find(folder);
    if (found == mFolders.end()) {
        const fs::path resolved = fs::canonical(folder, error);
        found = mFolders.emplace(folder, error ? std::string() : resolved.generic_string()).first;
    }
    if (found->second.empty())
        return normalizedPresetPath(path);
    return UpperCaseDriveLetter((fs::path(found->second) / name).generic_string());
}

void PresetBrowserController::incrementUpdateCounter()
{
    std::string value;
    std::uint64_t timestamp = 0;
    if (mModel.readStatus("UpdateCounter", value, timestamp) != 0)
        return;
    std::uint64_t counter = 0;
    std::string next = "0";
    if (ParseUnsigned64(value, counter) && counter <= 4294967295ULL)
        next = std::to_string(static_cast<std::uint32_t>(counter + 1));
    mModel.writeStatus("UpdateCounter", next);
    mModel.mDatabase.checkpoint(false);
}

void PresetBrowserController::markUpdateFinished()
{
    mModel.writeStatus(kStatusUpdateProcess, "");
    mModel.writeStatus("DBUpdate", "0");
    mModel.writeStatus("UpdateCounter", "0");
    mModel.mDatabase.checkpoint(false);
}

void PresetBrowserController::completeDatabaseUpdate(bool synchronous)
{
    const RunningUpdate running;
    if (!mStopRequested.load()) {
        CTiming timing("complete Database update", true);
        removeMissingPresets();
        const std::string root = getDatabaseFolder();
        if (root.empty())
            return;
        ExistingRows existing;
        mModel.mDatabase.execute("SELECT file_path, time_last_save, key_id FROM Preset_Id", {}, CollectExistingRow,
                                 &existing);
        const fs::path ownFolder = fs::path(root) / GetInstrumentDisplayName(GetCurrentInstrumentId());
        if (IsDirectory(ownFolder))
            processPresetsFiles(ownFolder.string(), synchronous, existing);
        if (!mStopRequested.load())
            OnUpdateStage(UpdateStage::PresetsIndexed);

        std::vector<PlaylistRecord> playlists;
        bool parsed = false;
        bool loadFile = false;
        // A run asked to stop (the controller closing) leaves the playlists as they are: the
        // presets may not be indexed, so the file's items would find no rows.
        if (mPlaylistFile != nullptr && !mStopRequested.load()) {
            const LoadingPlaylistFile loading;
            const bool ready = PrepareUserPlaylistFile();
            parsed = mPlaylistFile->ParseFromFile(playlists, false) && ready;
            // From the marks read to the file's playlists in the database, the connection is this
            // thread's: a playlist change of the user's (which holds the lock with its unsaved
            // mark) comes wholly before the load, and is kept by it, or wholly after it.
            const std::lock_guard<std::recursive_mutex> changes(mModel.mDatabase.GetMutex());
            const bool unsaved = HasUnsavedPlaylists();
            std::string loaded;
            std::uint64_t timestamp = 0;
            mModel.readStatus(kStatusPlaylistsLoaded, loaded, timestamp);
            // A file that cannot be read leaves the database's playlists as they are; a database
            // without any (a fresh or lost one) takes the bundle's the reader gave, so that the
            // browser and program changes have them. The file is not taken in: no loaded mark.
            if (!parsed && mPlaylistFile->CouldNotBeRead() && getPlaylists().empty())
                mPlaylistFile->LoadFromFileIntoDB(*this, playlists, true);
            // Only a complete read may prune: a damaged or unreadable file must not empty the
            // database's playlists. Changes the file has not got yet are kept: no pruning, and
            // a database that held the file's playlists already is not loaded over.
            loadFile = parsed && (!unsaved || loaded != "1");
            if (parsed && !unsaved)
                mPlaylistFile->CleaningPlaylistDB(*this, playlists);
            if (loadFile && loaded != "1")
                movePlaylistsAsideOf(playlists);
            if (loadFile)
                mPlaylistFile->LoadFromFileIntoDB(*this, playlists, true);
            // The database's playlists stand for the file once it was read (or there is none to
            // wait for), never before.
            if ((parsed || (ready && !PlaylistFileExists())) && loaded != "1")
                mModel.writeStatus(kStatusPlaylistsLoaded, "1");
        }
        if (!mStopRequested.load())
            OnUpdateStage(UpdateStage::PlaylistFileLoaded);

        boost::system::error_code error;
        for (fs::directory_iterator entry(root, error), end; !error && entry != end; entry.increment(error)) {
            if (mStopRequested.load())
                break;
            if (entry->path() == ownFolder)
                continue;
            if (IsDirectory(entry->path()))
                processPresetsFiles(entry->path().string(), synchronous, existing);
            if (loadFile && GetCurrentInstrumentId() == kInstrumentCanterel) {
                const LoadingPlaylistFile loading;
                mPlaylistFile->LoadFromFileIntoDB(*this, playlists, true);
            }
        }
    }
    markUpdateFinished();
    if (!mStopRequested.load())
        OnUpdateStage(UpdateStage::Finished);
}

void PresetBrowserController::removeMissingPresets()
{
    CTiming timing("removeMissingPresets", true);
    const std::string keys = InstrumentKeysText();
    std::uint64_t count = 0;
    mModel.mDatabase.execute("SELECT COUNT(*) FROM `Preset_Id` WHERE instrument_key IN (" + keys + ")", {},
                             CollectCount, &count);
    std::vector<std::pair<std::string, std::string>> rows;
    rows.reserve(count);
    KeyAndPath collector{&rows};
    mModel.mDatabase.execute("SELECT key_id, file_path FROM `Preset_Id` WHERE instrument_key IN (" + keys + ")", {},
                             CollectKeyAndPath, &collector);
    // Rows whose file has gone go, and so do rows naming a file outside the presets folders
    // (a damaged or foreign database): no edit may act on such a path.
    PackFolders packFolders(getDatabaseFolder());
    {
        DatabaseTransaction transaction(mModel.mDatabase);
        for (const auto& [keyText, path] : rows) {
            std::int64_t key = 0;
            if (!ParseInt64(keyText, key) || packFolders.HoldsPresetFile(path))
                continue;
            // The preset's links and playlist slots go with it, so a later row that gets the same
            // key inherits nothing.
            const std::string k = std::to_string(key);
            mModel.mDatabase.execute("UPDATE Preset_Playlists SET preset_key = -1 WHERE preset_key = " + k);
            mModel.mDatabase.execute("DELETE FROM Preset_Characteristics WHERE preset_key = " + k);
            mModel.mDatabase.execute("DELETE FROM `Preset_Id` WHERE key_id = " + k);
        }
        transaction.commit();
    }
    cleanOrphanRows(true);
    incrementUpdateCounter();
}

void PresetBrowserController::processPresetsFiles(const std::string& folder, bool synchronous,
                                                  const ExistingRows& existing)
{
    if (!IsDirectory(folder)) {
        CLog::Instance()->Log("preset", CLog::kLevelError, HARVEN_LOG_LOCATION,
                              "[DIR NOT FOUND] Cannot process presets ", folder);
        return;
    }
    if (!synchronous)
        while (mDbChanged.load() && !mStopRequested.load())
            Platform::Sleep(50);
    if (mStopRequested.load())
        return;
    CTiming timing("processPresetsFiles: " + fs::path(folder).filename().string(), true);

    std::vector<PendingRow> changed;
    std::vector<PendingRow> added;
    NameSets names;
    PackFolders packFolders(getDatabaseFolder());
    boost::system::error_code error;
    for (fs::directory_iterator d1(folder, error), end; !error && d1 != end; d1.increment(error)) {
        if (!IsDirectory(d1->path()))
            continue;
        boost::system::error_code error2;
        for (fs::directory_iterator d2(d1->path(), error2); !error2 && d2 != end; d2.increment(error2)) {
            if (!IsDirectory(d2->path()))
                continue;
            // The pack folder is made canonical once; only a file that is itself a link is resolved
            // on its own.
            const std::string packFolder = normalizedPresetPath(d2->path().string());
            if (!packFolders.IsInside(packFolder))
                continue; // a pack folder that is a link leading out of the presets folders
            boost::system::error_code error3;
            for (fs::directory_iterator file(d2->path(), error3); !error3 && file != end; file.increment(error3)) {
                boost::system::error_code status;
                const fs::file_status linkStatus = file->symlink_status(status);
                if (status || !(fs::is_regular_file(linkStatus) ||
                                (fs::is_symlink(linkStatus) && fs::is_regular_file(file->path(), status) && !status)))
                    continue;
                const std::string name = file->path().filename().string();
                if (name.size() >= 2 && name[0] == '.')
                    continue;
                const std::time_t written = fs::last_write_time(file->path(), status);
                if (status)
                    continue; // vanished while walking
                const auto time = static_cast<std::uint64_t>(written);
                const std::string path = fs::is_symlink(linkStatus) ? normalizedPresetPath(file->path().string())
                                                                    : packFolder + "/" + name;
                if (fs::is_symlink(linkStatus) && !packFolders.IsInside(fs::path(path).parent_path().string()))
                    continue; // a link leading out of the presets folders
                const auto row = existing.find(path);
                PendingRow pending;
                pending.time = time;
                if (row != existing.end()) {
                    std::uint64_t stored = 0;
                    if (!ParseUnsigned64(row->second.first, stored) || stored == time)
                        continue;
                    if (!PresetData::ReadPresetDataId(file->path().string(), pending.id))
                        continue;
                    pending.text = row->second.second;
                    names.Add(pending.id);
                    changed.push_back(std::move(pending));
                } else {
                    if (!PresetData::ReadPresetDataId(file->path().string(), pending.id))
                        continue;
                    if (pending.id.mSoundDesigner.empty())
                        pending.id.mSoundDesigner = name;
                    pending.text = path;
                    names.Add(pending.id);
                    added.push_back(std::move(pending));
                }
            }
        }
    }

    {
        DatabaseTransaction transaction(mModel.mDatabase);
        insertInstruments(names.instruments);
        insertTypes(names.types);
        insertSoundDesigners(names.designers);
        insertPacks(names.packs);
        insertCharacteristics({names.characteristics.begin(), names.characteristics.end()});
        transaction.commit();
    }

    auto transaction = std::make_unique<DatabaseTransaction>(mModel.mDatabase);
    std::int32_t counter = 0;
    const auto afterRow = [&] {
        if (counter == kRowsPerCommit) {
            transaction->commit();
            transaction = std::make_unique<DatabaseTransaction>(mModel.mDatabase);
            counter = 0;
        } else {
            ++counter;
        }
    };
    for (const PendingRow& row : changed) {
        updatePresetRow(row.id, row.text, row.time, false);
        afterRow();
    }
    // The pass normalised these paths itself (from the canonical pack folder).
    for (const PendingRow& row : added) {
        insertPreset(row.id, row.text, row.time, false, true);
        afterRow();
    }
    transaction->commit();
    transaction.reset();

    if (!changed.empty() || !added.empty()) {
        incrementUpdateCounter();
        mDbChanged.store(true);
    }
}

} // namespace Velmora::JuceVelmoraLib
