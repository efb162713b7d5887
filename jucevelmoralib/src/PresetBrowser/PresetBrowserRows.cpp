// The row layer (name tables, Preset_Id rows, characteristic links, orphan clean-up) and the
// browser's edits of presets (information, favourites, deletion).

#include <boost/filesystem.hpp>

#include "basictools/Resources.h"
#include "jucevelmoralib/src/Preset/Instruments.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserNames.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace fs = boost::filesystem;

namespace Velmora::JuceVelmoraLib {

namespace {

// Text that stands in an edit field when the selected presets differ in it. updatePreset compares
// fields with it and leaves a matching field of the file and its row unchanged.
constexpr const char* kMultipleSelection = PresetBrowserNames::kMultipleSelection;
/** Value rows per insert statement, well inside SQLite's limit on bound values. */
constexpr std::size_t kRowsPerInsert = 400;

/** One insert-or-ignore statement per `kRowsPerInsert` values of a one-column name table. */
template <class Names>
void InsertNames(Database& database, const char* table, const Names& names)
{
    // The values wait here until 400 are gathered. With 900 names the loop sends two full
    // statements and the last flush sends the remaining 100. The table name cannot be a bound
    // value, so it is spliced into the text and has to come from a literal in the code; the names
    // themselves are bound.
    std::vector<std::string> batch;
    const auto flush = [&] {
        // Without this check, an empty set, or a count that is an exact multiple of 400, would end
        // in a statement with nothing after VALUES, which is a syntax error.
        if (batch.empty())
            return;
        std::string rows;
        for (std::size_t i = 0; i < batch.size(); ++i)
            rows += i == 0 ? "(?)" : ", (?)";
        database.execute(std::string("INSERT OR IGNORE INTO ") + table + " (name) VALUES " + rows, batch);
        batch.clear();
    };
    for (const std::string& name : names) {
        batch.push_back(name);
        if (batch.size() == kRowsPerInsert)
            flush();
    }
    flush();
}

// Modification time of the file in seconds. The error_code overload does not throw, so a missing
// or unreadable file gives the current time instead of ending the caller's work.
std::uint64_t FileTimeOrNow(const std::string& path)
{
    boost::system::error_code error;
    const std::time_t written = fs::last_write_time(path, error);
    return error ? static_cast<std::uint64_t>(GetCurrentTimeInSeconds()) : static_cast<std::uint64_t>(written);
}

// The location is a parameter so that the log entry points to the place that found the problem,
// not to this helper.
void LogPresetError(const CLogLocation& location, const std::string& text, const std::string& value)
{
    CLog::Instance()->Log("preset", CLog::kLevelError, location, text, value);
}

} // namespace

// --- name tables -------------------------------------------------------------------------------

void PresetBrowserController::insertCharacteristics(const std::vector<std::string>& names)
{
    // The change object opens before the insert and lives to the end of the method, so the write
    // happens while it exists. Names already in the table are ignored and keep their keys, which
    // preset rows refer to.
    auto change = CatalogueChange();
    change.TouchNames();
    InsertNames(mModel.mDatabase, "Characteristics", names);
}

void PresetBrowserController::insertTypes(const std::set<std::string>& names)
{
    auto change = CatalogueChange();
    change.TouchNames();
    InsertNames(mModel.mDatabase, "Types", names);
}

void PresetBrowserController::insertSoundDesigners(const std::set<std::string>& names)
{
    auto change = CatalogueChange();
    change.TouchNames();
    InsertNames(mModel.mDatabase, "Sound_Designers", names);
}

void PresetBrowserController::insertPacks(const std::set<std::pair<std::string, bool>>& packs)
{
    // A statement with no rows after VALUES would not parse, so an empty set ends here, before a
    // change is opened.
    if (packs.empty())
        return;
    auto change = CatalogueChange();
    change.TouchNames();
    std::string rows;
    std::vector<std::string> values;
    // A pack is identified by its name together with the factory flag, so the same name can appear
    // once for each flag. The flag is written as a literal 0 or 1 and the name is bound: the packs
    // ("A", false) and ("B", true) give "(?, 0), (?, 1)" with two values.
    for (const auto& [name, factory] : packs) {
        rows += std::string(rows.empty() ? "" : ", ") + "(?, " + (factory ? "1" : "0") + ")";
        values.push_back(name);
    }
    mModel.mDatabase.execute("INSERT OR IGNORE INTO Packs (name, factory) VALUES " + rows, values);
}

// Names and versions are looked up from the ids, so the caller supplies ids alone. An id that
// already has a row keeps the name and version stored there, because the insert ignores conflicts.
void PresetBrowserController::insertInstruments(const std::set<std::int32_t>& ids)
{
    if (ids.empty())
        return;
    auto change = CatalogueChange();
    change.TouchNames();
    std::string rows;
    std::vector<std::string> values;
    // The id goes into the text as a number and the other two columns are bound, in the order
    // name, version. The ids 3 and 7 give "(3, ?, ?), (7, ?, ?)" with four values; pushing them in
    // another order would swap the columns.
    for (const std::int32_t id : ids) {
        rows += std::string(rows.empty() ? "" : ", ") + "(" + std::to_string(id) + ", ?, ?)";
        values.push_back(GetInstrumentName(static_cast<std::uint32_t>(id)));
        values.push_back(std::to_string(GetInstrumentMajorVersion(static_cast<std::uint32_t>(id))));
    }
    mModel.mDatabase.execute("INSERT OR IGNORE INTO Instruments (key_id, name, version) VALUES " + rows, values);
}

void PresetBrowserController::addInstrument(std::int32_t id, const std::string& name, const std::string& version)
{
    // An unnamed instrument or id 0 gets no row. AddOrUpdatePreset relies on this and calls
    // without checking the id first.
    if (name.empty() || id == 0)
        return;
    auto change = CatalogueChange();
    change.TouchNames();
    mModel.mDatabase.execute("INSERT OR IGNORE INTO Instruments (key_id, name, version) VALUES (" +
                                 std::to_string(id) + ", ?, ?)",
                             {name, version.empty() ? "1" : version});
}

// Returns the key of the pack, adding its row when needed. An empty name gives 0 and adds nothing,
// so 0 in a preset's pack column means that it has no pack.
std::int32_t PresetBrowserController::getOrCreatePackKey(const std::string& name, bool factory)
{
    if (name.empty())
        return 0;
    auto change = CatalogueChange();
    change.TouchNames();
    const std::string flag = factory ? "1" : "0";
    mModel.mDatabase.execute("INSERT OR IGNORE INTO Packs (name, factory) VALUES (?, " + flag + ")", {name});
    // The key is read back by query, not taken from the insert, because an ignored insert adds no
    // row and so yields no new key. The query must test the flag as well, or it could find the
    // other pack of that name.
    return queryInt("SELECT key_id FROM Packs WHERE name = ? AND factory = " + flag, {name});
}

// Same insert-then-select pattern as for packs, with the name alone as identity. An empty name
// gives key 0 without touching the table.
std::int32_t PresetBrowserController::getOrCreateSoundDesignerKey(const std::string& name)
{
    if (name.empty())
        return 0;
    auto change = CatalogueChange();
    change.TouchNames();
    mModel.mDatabase.execute("INSERT OR IGNORE INTO Sound_Designers (name) VALUES (?)", {name});
    return queryInt("SELECT key_id FROM Sound_Designers WHERE name = ?", {name});
}

std::int32_t PresetBrowserController::getOrCreateTypeKey(const std::string& name)
{
    if (name.empty())
        return 0;
    auto change = CatalogueChange();
    change.TouchNames();
    mModel.mDatabase.execute("INSERT OR IGNORE INTO Types (name) VALUES (?)", {name});
    return queryInt("SELECT key_id FROM Types WHERE name = ?", {name});
}

// --- Preset_Id rows ----------------------------------------------------------------------------

std::int32_t PresetBrowserController::insertPresetRow(const PresetDataId& id, std::int32_t typeKey,
                                                      std::int32_t instrumentId, std::int32_t designerKey,
                                                      std::int32_t packKey, const std::string& path,
                                                      const std::string& comment, std::uint64_t time,
                                                      const std::string& mode, bool favorite,
                                                      bool pathNormalised)
{
    // The replacement check, the insert and the final key query must use the same spelling of the
    // path, otherwise the row just written would not be found again. A caller that passes
    // pathNormalised as true vouches that the path is already in normalised form.
    const std::string stored = pathNormalised ? path : normalizedPresetPath(path);
    auto change = CatalogueChange();
    // A row of the same path is replaced: it goes, and the new row may get another key.
    if (change.IsRecorded())
        if (const std::int32_t replaced = queryInt("SELECT key_id FROM Preset_Id WHERE file_path = ?", {stored}))
            change.TouchPreset(replaced);
    // A mode that is not a whole number is stored as 0, so the column always gets a number from
    // here.
    std::string modeText = KeyText(mode);
    if (modeText.empty())
        modeText = "0";
    // Keys are bound too (the columns' integer affinity stores them as integers), so the one
    // statement text is prepared once for every row of an index update.
    mModel.mDatabase.execute(
        "INSERT OR REPLACE INTO Preset_Id (name, type, instrument_key, sound_designer, pack, file_path, "
        "time_last_save, comment, mode, favorite) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {id.mName, std::to_string(typeKey), std::to_string(instrumentId), std::to_string(designerKey),
         std::to_string(packKey), stored, std::to_string(time), comment, modeText, favorite ? "1" : "0"});
    // Read back by path because a replaced row may have come back under a new key. The old key was
    // reported before the insert, while it could still be queried, and the new one is reported
    // now.
    const std::int32_t key = queryInt("SELECT key_id FROM Preset_Id WHERE file_path = ?", {stored});
    change.TouchPreset(key);
    return key;
}

// Updates one row, changing just the columns the caller supplies. For the key columns, the mode,
// the name and the path, an empty text means "leave as it is". An empty comment is a legitimate
// value, so the comment has its own flag, as has the favourite mark, since a bool has no empty
// state. The save time is written on every update.
void PresetBrowserController::updatePresetColumns(const std::string& key, const std::string& designerKey,
                                                  bool favorite, const std::string& comment, std::uint64_t time,
                                                  const std::string& mode, const std::string& typeKey,
                                                  const std::string& packKey, const std::string& name,
                                                  const std::string& path, bool setComment, bool setFavorite)
{
    // The key must be a whole number that fits 64 bits, as it names the row in the WHERE clause
    // and is reported to the change object.
    const std::string row = KeyText(key);
    std::int64_t rowKey = 0;
    if (row.empty() || !ParseInt64(row, rowKey)) {
        CLog::Instance()->Log("database", CLog::kLevelError, "Refused preset key ", key);
        return;
    }
    auto change = CatalogueChange();
    change.TouchPreset(rowKey);
    // The save time comes first because it is unconditional: every later column can then start
    // with a comma. The values must be pushed in the order of their question marks. With designer
    // key "5", the favourite set, pack key "2" and everything else left out, the text is
    // "time_last_save = ?, sound_designer = ?, favorite = 1, pack = ?" and the values are the
    // time, 5, 2 and finally the row key.
    std::string set = "time_last_save = ?";
    std::vector<std::string> values{std::to_string(time)};
    // Key columns take only whole integers; a text that is not one leaves its column as it is.
    const auto addKey = [&set, &values](const char* column, const std::string& text) {
        if (text.empty())
            return;
        const std::string value = KeyText(text);
        if (value.empty()) {
            CLog::Instance()->Log("database", CLog::kLevelError, "Refused value for ", column, ": ", text);
            return;
        }
        set += std::string(", ") + column + " = ?";
        values.push_back(value);
    };
    addKey("sound_designer", designerKey);
    // Written as a literal, so it adds no entry to the values and does not shift the order of the
    // bound ones.
    if (setFavorite)
        set += std::string(", favorite = ") + (favorite ? "1" : "0");
    if (setComment) {
        set += ", comment = ?";
        values.push_back(comment);
    }
    addKey("type", typeKey);
    addKey("pack", packKey);
    if (!name.empty()) {
        set += ", name = ?";
        values.push_back(name);
    }
    if (!path.empty()) {
        set += ", file_path = ?";
        values.push_back(path);
    }
    addKey("mode", mode);
    // The row key belongs to the last question mark, in the WHERE clause, so it has to be pushed
    // after every column value.
    values.push_back(row);
    mModel.mDatabase.execute("UPDATE Preset_Id SET " + set + " WHERE key_id = ?", values);
}

// Looks keys up without creating rows. A caller that needs the names to exist must have inserted
// them beforehand, or use the getOrCreate methods as AddOrUpdatePreset does.
void PresetBrowserController::LookUpKeys(const PresetDataId& id, std::int32_t& packKey, std::int32_t& designerKey,
                                         std::int32_t& typeKey)
{
    packKey = queryInt(std::string("SELECT key_id FROM Packs WHERE name = ? AND factory = ") + (id.mFactory ? "1" : "0"),
                       {id.mPack});
    designerKey = queryInt("SELECT key_id FROM Sound_Designers WHERE name = ?", {id.mSoundDesigner});
    typeKey = queryInt("SELECT key_id FROM Types WHERE name = ?", {id.mType});
}

// Entry point for paths that may not be normalised yet; insertPresetRow then normalises them.
// Pack, designer, type and characteristics must already be in their tables, since this route does
// not add them.
std::int32_t PresetBrowserController::InsertPreset(const PresetDataId& id, const std::string& path,
                                                   std::uint64_t time, bool ownTransaction)
{
    return insertPreset(id, path, time, ownTransaction, false);
}

std::int32_t PresetBrowserController::insertPreset(const PresetDataId& id, const std::string& path,
                                                   std::uint64_t time, bool ownTransaction, bool pathNormalised)
{
    // Declared before the transaction and therefore destroyed after it, so the transaction has
    // been committed or rolled back by the time the change ends. The other methods that use both
    // keep this order.
    auto change = CatalogueChange();
    auto transaction = OwnTransaction(ownTransaction);
    // A time of 0 stands for "not known" and is replaced by the file's own modification time.
    if (time == 0)
        time = FileTimeOrNow(path);
    std::int32_t packKey = 0, designerKey = 0, typeKey = 0;
    LookUpKeys(id, packKey, designerKey, typeKey);
    const std::int32_t key = insertPresetRow(id, typeKey, id.mInstrumentId, designerKey, packKey, path, id.mComment,
                                             time, std::to_string(id.mMode), id.mFavorite, pathNormalised);
    // The row has to exist first, as the links need its key. The last argument is false because
    // the transaction opened above, or the caller's, already covers this step.
    linkPresetToCharacteristics(id.mCharacteristics, std::to_string(key), false);
    if (transaction)
        transaction->commit();
    return key;
}

// Unlike InsertPreset, this adds missing instrument, pack, designer, type and characteristic rows
// itself, so it can be called for a single preset without preparing the name tables. Returns the
// key of the row.
std::int32_t PresetBrowserController::AddOrUpdatePreset(const PresetDataId& id, const std::string& path,
                                                        std::uint64_t time, bool ownTransaction)
{
    auto change = CatalogueChange();
    auto transaction = OwnTransaction(ownTransaction);
    if (time == 0)
        time = FileTimeOrNow(path);
    const auto instrument = static_cast<std::uint32_t>(id.mInstrumentId);
    addInstrument(id.mInstrumentId, GetInstrumentName(instrument), std::to_string(GetInstrumentMajorVersion(instrument)));
    const std::int32_t packKey = getOrCreatePackKey(id.mPack, id.mFactory);
    const std::int32_t designerKey = getOrCreateSoundDesignerKey(id.mSoundDesigner);
    const std::int32_t typeKey = getOrCreateTypeKey(id.mType);
    std::string found;
    // An empty result means that no row has this path, which decides between update and insert
    // below.
    mModel.mDatabase.execute("SELECT key_id FROM Preset_Id WHERE file_path = ?", {path}, CollectFirstColumn, &found);
    std::int32_t key = 0;
    if (!found.empty()) {
        key = static_cast<std::int32_t>(LeadingInteger(found.c_str()));
        // A known path is updated in place and not replaced, because a replacement could give the
        // row another key, while playlists and characteristic links refer to presets by key.
        updatePresetColumns(found, std::to_string(designerKey), id.mFavorite, id.mComment, time,
                            std::to_string(id.mMode), std::to_string(typeKey), std::to_string(packKey), id.mName, path,
                            true, true);
    } else {
        key = insertPresetRow(id, typeKey, id.mInstrumentId, designerKey, packKey, path, id.mComment, time,
                              std::to_string(id.mMode), id.mFavorite, false);
    }
    // Must come before the linking, which changes no links unless it finds a row for every name.
    insertCharacteristics(id.mCharacteristics);
    linkPresetToCharacteristics(id.mCharacteristics, std::to_string(key), false);
    if (transaction)
        transaction->commit();
    return key;
}

// Refreshes a row whose key is already known. Name and path are passed as empty texts and so stay
// as they are; comment, favourite mark, keys, mode, time and characteristics are taken from the
// identity. The names must already be in their tables, as they are just looked up.
void PresetBrowserController::updatePresetRow(const PresetDataId& id, const std::string& key, std::uint64_t time,
                                              bool ownTransaction)
{
    auto change = CatalogueChange();
    auto transaction = OwnTransaction(ownTransaction);
    std::int32_t packKey = 0, designerKey = 0, typeKey = 0;
    LookUpKeys(id, packKey, designerKey, typeKey);
    updatePresetColumns(key, std::to_string(designerKey), id.mFavorite, id.mComment, time, std::to_string(id.mMode),
                        std::to_string(typeKey), std::to_string(packKey), "", "", true, true);
    linkPresetToCharacteristics(id.mCharacteristics, key, false);
    if (transaction)
        transaction->commit();
}

void PresetBrowserController::linkPresetToCharacteristics(const PresetDataId& id, std::int32_t key,
                                                          bool ownTransaction)
{
    linkPresetToCharacteristics(id.mCharacteristics, std::to_string(key), ownTransaction);
}

// Makes the stored links of a preset equal to the given names: surplus links go, missing ones are
// added and the rest stay. If preset 12 is linked to characteristics 4 and 6 and the names resolve
// to 4 and 9, the delete removes 6, the insert ignores the pair (12, 4) and adds (12, 9).
void PresetBrowserController::linkPresetToCharacteristics(const std::vector<std::string>& names,
                                                          const std::string& presetKey, bool ownTransaction)
{
    const std::string preset = KeyText(presetKey);
    std::int64_t linked = 0;
    if (preset.empty() || !ParseInt64(preset, linked)) {
        CLog::Instance()->Log("database", CLog::kLevelError, "Refused preset key ", presetKey);
        return;
    }
    auto change = CatalogueChange();
    change.TouchPreset(linked);
    auto transaction = OwnTransaction(ownTransaction);
    // No names means no links. This case needs its own statement because the insert further down
    // would have no rows after VALUES.
    if (names.empty()) {
        mModel.mDatabase.execute("DELETE FROM Preset_Characteristics WHERE preset_key = ?", {preset});
        if (transaction)
            transaction->commit();
        return;
    }
    std::vector<std::string> keys;
    mModel.mDatabase.execute("SELECT key_id FROM Characteristics WHERE name IN (" + SqlPlaceholders(names.size()) + ")",
                             names, CollectColumnTexts, &keys);
    // Fewer keys than names means that a name has no row; a name given twice has the same effect,
    // since IN returns its row once. The method then stops before the delete, so the existing
    // links are untouched.
    if (keys.size() != names.size()) {
        HARVEN_LOG_FAILED_CHECK("database", "keys.size() == names.size()",
                                "Some characteristics are missing in the database");
        return; // an own transaction rolls back
    }
    // The keys are bound, so these statement texts depend only on the number of characteristics
    // and are prepared once for a whole index update.
    std::vector<std::string> kept{preset};
    // Two parallel layouts for the two statements below: "kept" holds the preset key once,
    // followed by the characteristic keys, while "pairs" repeats the preset key before each of
    // them. For preset 12 with keys 4 and 9 these are 12, 4, 9 and 12, 4, 12, 9.
    std::vector<std::string> pairs;
    std::string pairRows;
    for (const std::string& text : keys) {
        const std::string key = KeyText(text);
        if (key.empty())
            return;
        kept.push_back(key);
        pairs.push_back(preset);
        pairs.push_back(key);
        pairRows += pairRows.empty() ? "(?, ?)" : ", (?, ?)";
    }
    mModel.mDatabase.execute("DELETE FROM Preset_Characteristics WHERE preset_key = ? AND characteristic_key NOT IN (" +
                                 SqlPlaceholders(keys.size()) + ")",
                             kept);
    mModel.mDatabase.execute("INSERT OR IGNORE INTO Preset_Characteristics (preset_key, characteristic_key) VALUES " +
                                 pairRows,
                             pairs);
    if (transaction)
        transaction->commit();
}

// Removes names that no preset refers to any more. The pack named "User" stays even when it is
// empty. NOT IN matches nothing once its subquery yields a NULL, so the clean-up depends on the
// key columns of Preset_Id holding numbers; insertPresetRow writes 0 there for a missing name.
void PresetBrowserController::cleanOrphanRows(bool ownTransaction)
{
    auto change = CatalogueChange();
    change.TouchNames();
    auto transaction = OwnTransaction(ownTransaction);
    static const char* const kStatements[] = {
        "DELETE FROM Packs WHERE key_id NOT IN (SELECT DISTINCT pack FROM Preset_Id) AND name != 'User'",
        "DELETE FROM Types WHERE key_id NOT IN (SELECT DISTINCT type FROM Preset_Id)",
        "DELETE FROM Sound_designers WHERE key_id NOT IN (SELECT DISTINCT sound_designer FROM Preset_Id)",
        ("DELETE FROM Characteristics WHERE key_id NOT IN (SELECT DISTINCT characteristic_key FROM "
         "Preset_Characteristics)")};
    for (const char* statement : kStatements)
        mModel.mDatabase.execute(statement);
    if (transaction)
        transaction->commit();
}

// --- edits -------------------------------------------------------------------------------------

bool PresetBrowserController::updatePreset(PresetEditInfo& info, const std::string& keyText, bool setComment,
                                           bool setCharacteristics, PresetDataId* editedCurrentId)
{
    // The key is spliced into the queries below, so it must be reduced to a whole number first. A
    // refused key skips the query, leaves the row empty and ends in the same error as an unknown
    // key.
    const std::string key = KeyText(keyText);
    std::vector<std::string> row;
    if (!key.empty())
        mModel.mDatabase.execute("SELECT file_path, sound_designer FROM Preset_Id WHERE key_id = " + key, {},
                                 CollectColumnTexts, &row);
    // The two selected columns arrive as two texts, so any other count means that the row was not
    // found.
    if (row.size() != 2) {
        LogPresetError(HARVEN_LOG_LOCATION, "Preset not found in DB. key_id=", keyText);
        return false;
    }
    std::string folder;
    if (!Resources::Instance()->FindFile(row[0], folder, true)) {
        LogPresetError(HARVEN_LOG_LOCATION, "Preset path not exiting. key_id=", keyText);
        return false;
    }
    std::string path = folder + row[0];
    // For a mixed selection the designer key already in the row is passed on, so the column keeps
    // its value. Otherwise the typed name gets a row if it has none yet.
    const std::string designerKey = info.soundDesigner == kMultipleSelection
                                        ? row[1]
                                        : std::to_string(getOrCreateSoundDesignerKey(info.soundDesigner));
    // These come from the database links, not from the form. For an edit of the characteristics to
    // reach the file, the links must be written before this method is called.
    std::vector<std::string> characteristics;
    mModel.mDatabase.execute("SELECT c.name FROM Characteristics c INNER JOIN Preset_Characteristics pc ON "
                             "pc.characteristic_key = c.key_id WHERE pc.preset_key = " +
                                 key,
                             {}, CollectColumnTexts, &characteristics);
    PresetData preset;
    if (!PresetData::ReadPresetFile(path, preset, true))
        return false;

    // Both paths are made canonical so that different spellings of one file compare equal. This
    // has to happen before the rename below, because canonical fails for a path that no longer
    // exists; any such error counts as "not current".
    boost::system::error_code error;
    const fs::path currentCanonical = fs::canonical(mModel.mCurrentPresetPath, error);
    const bool current = !error && currentCanonical == fs::canonical(path, error) && !error;

    // The preset name is used as the complete file name, so a new name renames the file within its
    // folder. The rename comes before the rewrite, and from here on the path means the renamed
    // file.
    if (info.name != kMultipleSelection && fs::path(path).filename().string() != info.name) {
        const fs::path renamed = fs::path(path).parent_path() / info.name;
        fs::rename(path, renamed, error);
        if (error) {
            LogPresetError(HARVEN_LOG_LOCATION, "Could not rename the preset: ", error.message());
            return false;
        }
        path = renamed.string();
    }
    info.filePath = path;

    PresetDataId& id = preset.mId;
    bool packChanged = false;
    if (info.name != kMultipleSelection)
        id.mName = info.name;
    if (info.soundDesigner != kMultipleSelection)
        id.mSoundDesigner = info.soundDesigner;
    if (info.type != kMultipleSelection)
        id.mType = info.type;
    if (info.pack != kMultipleSelection) {
        // Compared before the assignment in the next line; afterwards both would be equal and the
        // move to the new pack folder would be missed.
        packChanged = id.mPack != info.pack;
        id.mPack = info.pack;
    }
    if (setCharacteristics)
        id.mCharacteristics = characteristics;
    const auto saveTime = static_cast<std::uint64_t>(GetCurrentTimeInSeconds());
    id.mTimeLastSave = saveTime;
    id.mFavorite = info.favorite == "1";
    if (setComment)
        id.mComment = info.comment;

    std::string target = path;
    if (packChanged) {
        // A preset lives in <database folder>/<instrument>/<Factory or User>/<pack>, so a new pack
        // name means a new folder. The instrument and the factory flag come from the file's
        // identity, which the form does not change.
        const fs::path packFolder = fs::path(getDatabaseFolder()) /
                                    GetInstrumentDisplayName(static_cast<std::uint32_t>(id.mInstrumentId)) /
                                    (id.mFactory ? "Factory" : "User") / id.mPack;
        if (!fs::exists(packFolder, error))
            fs::create_directories(packFolder, error);
        if (error)
            LogPresetError(HARVEN_LOG_LOCATION, "Could not create the pack folder: ", error.message());
        target = (packFolder / id.mName).string();
    }
    if (!PresetData::WritePresetFile(target, preset)) {
        LogPresetError(HARVEN_LOG_LOCATION, "Could not write the edited preset ", target);
        return false;
    }
    // The old file goes after the new one has been written and is seen to exist, so a failed write
    // leaves the preset at its old place.
    if (packChanged && fs::exists(target, error)) {
        fs::remove(path, error);
        if (error)
            LogPresetError(HARVEN_LOG_LOCATION, "Could not remove the old preset file: ", error.message());
    }
    if (current) {
        if (id.mInstrumentId != 0 && !target.empty()) {
            mModel.mCurrentPreset = id;
            mModel.mCurrentPresetPath = target;
            mModel.mCurrentIndex = -1;
        }
        // Optional output, filled in just when the edited preset is the loaded one; otherwise the
        // caller's value is left alone.
        if (editedCurrentId != nullptr)
            *editedCurrentId = id;
    }
    // Read after the write so that the row holds the time the file system reports for the file;
    // the save time set above is the fallback.
    const std::time_t written = fs::last_write_time(target, error);
    const std::uint64_t time = error ? saveTime : static_cast<std::uint64_t>(written);
    // Turns the mixed-selection text into an empty one, which updatePresetColumns takes as "leave
    // this column". Without it the marker would be stored as the preset's name.
    const auto unlessMultiple = [](const std::string& field) {
        return field == kMultipleSelection ? std::string() : field;
    };
    updatePresetColumns(key, designerKey, info.favorite == "1", info.comment, time, std::to_string(id.mMode),
                        unlessMultiple(info.typeKey), unlessMultiple(info.packKey), unlessMultiple(info.name),
                        normalizedPresetPath(target), setComment, true);
    return current;
}

// Handles the keys one after another without a common transaction. A refused key or path is
// skipped and the loop goes on, while a file that cannot be read or written ends it; presets done
// before that point keep their new mark.
void PresetBrowserController::SetFavorite(const std::vector<std::string>& keys, bool favorite)
{
    // The preset file is the truth: each row follows only once its file holds the new mark.
    for (const std::string& keyText : keys) {
        const std::string key = KeyText(keyText);
        if (key.empty()) {
            CLog::Instance()->Log("database", CLog::kLevelError, "Refused preset key ", keyText);
            continue;
        }
        std::string path;
        mModel.mDatabase.execute("SELECT file_path FROM Preset_Id WHERE key_id = " + key, {}, CollectFirstColumn, &path);
        if (!isInsidePresetsFolders(path)) {
            LogPresetError(HARVEN_LOG_LOCATION, "Refused a favourite for a file outside the presets folders: ", path);
            continue;
        }
        PresetData preset;
        if (!PresetData::ReadPresetFile(path, preset, true)) {
            LogPresetError(HARVEN_LOG_LOCATION, "Cannot read preset ", path);
            return;
        }
        preset.mId.mFavorite = favorite;
        // A factory preset gets its mark through the info file alone and the preset file is not
        // rewritten; a user preset is written out in full.
        const bool written = preset.mId.mFactory ? PresetData::WriteInfoFile(path, preset.mId)
                                                 : PresetData::WritePresetFile(path, preset);
        if (!written) {
            LogPresetError(HARVEN_LOG_LOCATION, "Cannot write preset ", path);
            return;
        }
        auto change = CatalogueChange();
        change.TouchPreset(LeadingInteger(key.c_str()));
        mModel.mDatabase.execute(std::string("UPDATE Preset_Id SET favorite = ") + (favorite ? "1" : "0") +
                                 " WHERE key_id IN (" + key + ")");
    }
}

// Looks up the path and leaves the rest to the overload below. A refused key is passed on
// unchanged so that the overload logs it in one place.
void PresetBrowserController::DeletePreset(const std::string& keyText)
{
    const std::string key = KeyText(keyText);
    std::string path;
    if (!key.empty())
        mModel.mDatabase.execute("SELECT file_path FROM Preset_Id WHERE key_id = " + key, {}, CollectFirstColumn, &path);
    DeletePreset(keyText, path);
}

// Deletes the rows and the file together. The rows go first, inside a transaction, and the file
// last, because a removed file cannot be brought back by a rollback while the rows can.
void PresetBrowserController::DeletePreset(const std::string& keyText, const std::string& path)
{
    const std::string key = KeyText(keyText);
    if (key.empty()) {
        CLog::Instance()->Log("database", CLog::kLevelError, "Refused preset key ", keyText);
        return;
    }
    // The path may come straight from a caller, so it is checked before anything is changed.
    if (!isInsidePresetsFolders(path)) {
        LogPresetError(HARVEN_LOG_LOCATION, "Refused to delete a file outside the presets folders: ", path);
        return;
    }
    auto change = CatalogueChange();
    change.TouchPreset(LeadingInteger(key.c_str()));
    auto transaction = OwnTransaction(true);
    // Playlist slots are emptied with -1 and not deleted, so the other entries keep their
    // positions: slots holding 7, 12, 9 become 7, -1, 9 when preset 12 goes.
    mModel.mDatabase.execute("UPDATE Preset_Playlists SET preset_key = -1 WHERE preset_key = " + key);
    mModel.mDatabase.execute("DELETE FROM Preset_Characteristics WHERE preset_key =" + key);
    mModel.mDatabase.execute("DELETE FROM Preset_Id WHERE key_id =" + key);
    boost::system::error_code error;
    // A file that is already gone is not an error for remove, so its rows are still deleted. An
    // error such as a denied access keeps them.
    fs::remove(path, error);
    if (error) {
        CLog::Instance()->Log("preset", CLog::kLevelError, "Failed to remove preset ", key,
                              " with error : ", error.message());
        return; // the rows stay: the transaction rolls back
    }
    if (transaction)
        transaction->commit();
}

} // namespace Velmora::JuceVelmoraLib
