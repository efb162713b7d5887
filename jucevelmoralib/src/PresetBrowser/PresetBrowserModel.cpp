/*
 * Opens the preset browser's SQLite file and makes it usable before any query runs. The
 * constructor compares the stored schema version, then creates missing tables, adds indexes and
 * registers the instruments, in that order, because each step relies on the one before. Creation
 * runs in one transaction, and its result code decides whether the file is kept read-only or built
 * anew. The status functions keep named values with a timestamp in the same database, and the
 * exchange combines reading and writing in one transaction.
 */
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserModel.h"

#include <algorithm>
#include <iostream>

#include "jucevelmoralib/src/Preset/Instruments.h"
#include "log/Log.h"

namespace Velmora::JuceVelmoraLib {

namespace {

constexpr const char* kCategory = "database";

// Carries the caller's two output variables through the callback's untyped pointer. It owns
// nothing, so both must outlive the query.
struct StatusRow
{
    std::string* value;
    std::uint64_t* timestamp;
};

int ReadStatusRow(void* user, int count, char** values, char**)
{
    // Rows of another shape are passed over and the outputs keep what they held before.
    if (user == nullptr || count != 2)
        return 0;
    auto* row = static_cast<StatusRow*>(user);
    *row->value = values[0] != nullptr ? values[0] : "";
    *row->timestamp = std::stoull(values[1] != nullptr ? values[1] : "");
    return 0;
}

} // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. Preset_Characteristics names Preset_Id before that table exists; SQLite accepts
// such a forward reference in CREATE TABLE. In Packs the unique pair lets one name occur both with
// factory 0 and with factory 1.
const std::vector<PresetTableDefinition>& GetPresetTableDefinitions()
{
    static const std::vector<PresetTableDefinition> tables = {
        {"Status", "CREATE TABLE IF NOT EXISTS `Status` (`name` TEXT NOT NULL, `value` TEXT NOT NULL, `timestamp` "
                   "TEXT NOT NULL, PRIMARY KEY(name)); "},
        {"Characteristics", "CREATE TABLE IF NOT EXISTS `Characteristics` (`key_id` INTEGER, `name` TEXT UNIQUE NOT "
                            "NULL, PRIMARY KEY(key_id));"},
        {"Instruments", "CREATE TABLE IF NOT EXISTS `Instruments` (`key_id` INTEGER, `name` TEXT NOT NULL, `version` "
                        "TEXT NOT NULL, PRIMARY KEY(key_id));"},
        {"Packs", "CREATE TABLE IF NOT EXISTS `Packs` ( `key_id` INTEGER, `name` TEXT NOT NULL, `factory` INTEGER "
                  "DEFAULT 0, PRIMARY KEY(key_id),CONSTRAINT uc_Pack UNIQUE (name,factory));"},
        {"Preset_Characteristics",
         "CREATE TABLE IF NOT EXISTS `Preset_Characteristics` ( `key_id` INTEGER NOT NULL, `preset_key` INTEGER, "
         "`characteristic_key` INTEGER, PRIMARY KEY(key_id), FOREIGN KEY(`preset_key`) REFERENCES "
         "Preset_Id(key_id), FOREIGN KEY(`characteristic_key`) REFERENCES Characteristics(key_id), CONSTRAINT "
         "uc_Preset_Char UNIQUE (preset_key,characteristic_key)); "},
        {"Preset_Id",
         "CREATE TABLE IF NOT EXISTS `Preset_Id` ( `key_id` INTEGER, `name`\tTEXT NOT NULL, `type`\tINTEGER NOT "
         "NULL, `instrument_key` INTEGER NOT NULL, `sound_designer` INTEGER NOT NULL, `rating` REAL NOT NULL DEFAULT "
         "0.0, `pack`\tINTEGER NOT NULL, `comment` TEXT NOT NULL DEFAULT '', `file_path` TEXT UNIQUE NOT NULL, "
         "`time_last_save` TEXT NOT NULL, `favorite`\tINTEGER DEFAULT 0, `mode`\tINTEGER DEFAULT 0, PRIMARY "
         "KEY(key_id), FOREIGN KEY(`instrument_key`) REFERENCES Instruments ( key_id ) ); "},
        {"Sound_Designers", "CREATE TABLE IF NOT EXISTS `Sound_Designers` ( `key_id` INTEGER, `name` TEXT UNIQUE NOT "
                            "NULL, PRIMARY KEY(key_id)); "},
        {"Types", "CREATE TABLE IF NOT EXISTS `Types` (`key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, PRIMARY "
                  "KEY(key_id)); "},
        {"Preset_Playlists",
         "CREATE TABLE IF NOT EXISTS `Preset_Playlists` ( `key_id` INTEGER NOT NULL, `preset_key` INTEGER DEFAULT "
         "-1, `playlist_key` INTEGER, `idx` INTEGER DEFAULT 0, PRIMARY KEY(key_id), FOREIGN KEY(`preset_key`) "
         "REFERENCES Preset_Id(key_id), FOREIGN KEY(`playlist_key`) REFERENCES Playlists(key_id) ); "},
        {"Playlists", "CREATE TABLE IF NOT EXISTS `Playlists` (`key_id` INTEGER, `name` TEXT NOT NULL DEFAULT '', "
                      "`idx` INTEGER DEFAULT 0, `instrument_id` INTEGER DEFAULT 0, `factory` INTEGER DEFAULT 0,  "
                      "PRIMARY KEY(key_id));"}};
    return tables;
}

// Only hands out the words: createTables() leaves the Characteristics table without rows.
const std::vector<std::string>& GetSeedCharacteristics()
{
    static const std::vector<std::string> names = {"Acid",  "Aggressive", "Ambient", "Bizarre", "Bright", "Complex",
                                                   "Dark",  "Digital",    "Ensemble", "Funky",  "Hard",   "Long",
                                                   "Noise", "Quiet",      "Short",   "Simple",  "Soft",   "Soundtrack"};
    return names;
}

PresetBrowserModel::PresetBrowserModel(const std::string& path, const std::vector<std::string>& instrumentNames,
                                       const std::string& multiInstrument)
    : mDatabase(path, kPresetDatabaseBusyTimeoutMs), mDatabasePath(path)
{
    const std::int32_t version = mDatabase.getUserVersion();
    // A stored version of 5 leads to a rebuild, 8 is used as it is, and 9 is left alone as well,
    // since only lower numbers enter this branch.
    if (version < kPresetDatabaseVersion) {
        // Version 0 is SQLite's default for a file that was never stamped, so there is no older
        // schema to discard and the file is only stamped.
        if (version != 0) {
            mDatabase.ReCreateDatabase();
            mDatabase.setBusyTimeout(kPresetDatabaseBusyTimeoutMs);
        }
        mDatabase.setUserVersion(kPresetDatabaseVersion);
    }
    createTablesIfMissing();
    createIndexesIfMissing();
    addInstruments(instrumentNames, multiInstrument);
}

void PresetBrowserModel::createIndexesIfMissing()
{
    // Type and pack selections reach the filter as comparisons with keys of these columns.
    struct Index
    {
        const char* table;
        const char* statement;
    };
    static const Index kIndexes[] = {
        {"Preset_Id", "CREATE INDEX IF NOT EXISTS `Preset_Id_type` ON `Preset_Id` (`type`)"},
        {"Preset_Id", "CREATE INDEX IF NOT EXISTS `Preset_Id_pack` ON `Preset_Id` (`pack`)"}};
    std::vector<std::string> tables;
    // Asks for the tables actually present, because creation may have been given up and indexing
    // an absent table would be an error.
    mDatabase.execute("SELECT name FROM sqlite_master WHERE type = 'table'", {}, CollectColumnTexts, &tables);
    for (const Index& index : kIndexes)
        if (std::find(tables.begin(), tables.end(), index.table) != tables.end())
            mDatabase.execute(index.statement);
}

void PresetBrowserModel::createTablesIfMissing()
{
    std::uint64_t count = 0;
    const std::int32_t counted =
        mDatabase.execute("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'", {}, CollectCount, &count);
    // A single table is enough to skip creation; whether all ten are there is not checked here. A
    // database that is not loaded is skipped too.
    if (counted == kDatabaseNotLoaded || (counted == 0 && count != 0))
        return;
    if (counted != 0 && !Database::ProvesDamage(counted)) {
        // Not knowing what the file holds is no reason to build it anew.
        mDatabase.keepReadOnly("its tables could not be counted", counted);
        return;
    }
    // A count that failed because of damage skips the creation attempt and takes its code straight
    // to the decision below, which rebuilds the file.
    const std::int32_t created = counted == 0 ? createTables() : counted;
    if (created == 0)
        return;
    // A full disk, an I/O error, a busy file or no memory: the file stays as it is. Otherwise
    // nothing of a failed creation is kept: start from an empty file once more.
    if (created != SQLITE_ERROR && !Database::ProvesDamage(created)) {
        mDatabase.keepReadOnly("its tables could not be created", created);
        return;
    }
    CLog::Instance()->Log(kCategory, CLog::kLevelError, "Creating the tables failed: re-creating the database");
    mDatabase.ReCreateDatabase();
    // The re-created file is a new one, so it is stamped again; otherwise the next start would
    // read version 0.
    mDatabase.setUserVersion(kPresetDatabaseVersion);
    if (createTables() != 0)
        CLog::Instance()->Log(kCategory, CLog::kLevelError, "Creating the tables failed again: the database is empty");
}

std::int32_t PresetBrowserModel::createTables()
{
    DatabaseTransaction transaction(mDatabase);
    // A database that is not loaded passes through here, through each statement and through the
    // commit, and ends as 0, so the caller does not start a rebuild for it.
    if (transaction.GetBeginResult() != 0 && transaction.GetBeginResult() != kDatabaseNotLoaded)
        return transaction.GetBeginResult();
    for (const PresetTableDefinition& table : GetPresetTableDefinitions()) {
        std::cout << "Creating table " << table.name << " : ";
        const std::int32_t result = mDatabase.execute(table.statement);
        // Also a statement that did nothing fails: an object of that name that is no table.
        std::string kind;
        // If a view already has the name, CREATE TABLE IF NOT EXISTS reports success and creates
        // nothing. Reading the object's type back exposes this: kind is then "view", and the
        // function returns SQLITE_ERROR.
        mDatabase.execute("SELECT type FROM sqlite_master WHERE name = ?", {table.name}, CollectFirstColumn, &kind);
        if (result != kDatabaseNotLoaded && (result != 0 || kind != "table")) {
            std::cout << "fail" << std::endl;
            transaction.rollback();
            return result != 0 ? result : SQLITE_ERROR;
        }
        std::cout << "success" << std::endl;
    }
    const std::int32_t result = transaction.commit();
    return result == kDatabaseNotLoaded ? 0 : result;
}

void PresetBrowserModel::addInstruments(const std::vector<std::string>& names, const std::string& multiInstrument)
{
    // Cleared before the early return, so an empty name list leaves no keys from a previous call.
    mInstrumentKeys.clear();
    mMultiInstrument = multiInstrument;
    if (names.empty())
        return;
    std::cout << "Adding Instruments : ";
    for (const std::string& name : names) {
        const std::uint32_t id = GetInstrumentIdFromName(name);
        const std::uint32_t major = GetInstrumentMajorVersion(id);
        if (name.empty() || major == 0)
            continue;
        // The id derived from the name is the primary key, so a repeated start inserts nothing
        // new. OR IGNORE also keeps an existing row's version text, even when the major version
        // now differs.
        mDatabase.execute("INSERT OR IGNORE INTO Instruments (key_id, name, version) VALUES (" + std::to_string(id) +
                              ", ?, ?)",
                          {name, std::to_string(major)});
    }
    std::cout << "success" << std::endl;
    // One placeholder is needed for each bound name, including names skipped above: three names
    // need three. Without ORDER BY, the keys need not follow the order of the names.
    mDatabase.execute("SELECT key_id FROM Instruments WHERE name IN (" + SqlPlaceholders(names.size()) + ")", names,
                      CollectColumnTexts, &mInstrumentKeys);
}

std::int32_t PresetBrowserModel::readStatus(const std::string& name, std::string& value, std::uint64_t& timestamp)
{
    // With the outputs reset first, a name that has no row yields 0 with an empty value and
    // timestamp 0, so the return code alone does not tell whether the entry exists.
    value.clear();
    timestamp = 0;
    StatusRow row{&value, &timestamp};
    return mDatabase.execute("SELECT value, timestamp FROM Status WHERE name = ?", {name}, ReadStatusRow, &row);
}

std::int32_t PresetBrowserModel::writeStatus(const std::string& name, const std::string& value)
{
    // The name is the primary key, so REPLACE keeps one row per name. The time is stored as
    // decimal text, which ReadStatusRow parses back into a number.
    return mDatabase.execute("INSERT OR REPLACE INTO Status (name, value, timestamp) VALUES (?, ?, ?)",
                             {name, value, std::to_string(GetCurrentTimeInSeconds())});
}

// `value` goes in as the new text and comes out as the old one. With "a" stored and "b" passed,
// the row becomes "b", `value` becomes "a", and the timestamp is the one written with "a".
std::int32_t PresetBrowserModel::exchangeStatus(const std::string& name, std::string& value, std::uint64_t& timestamp,
                                                bool full)
{
    mDatabase.checkpoint(full);
    DatabaseTransaction transaction(mDatabase);
    std::string previous;
    const std::int32_t read = readStatus(name, previous, timestamp);
    // Nothing has been written yet, so the commit merely ends the transaction, and `value` still
    // holds the caller's text.
    if (read != 0) {
        transaction.commit();
        return read;
    }
    const std::int32_t written = writeStatus(name, value);
    value = previous;
    transaction.commit();
    // Runs after the commit so that the new row is part of what gets checkpointed.
    mDatabase.checkpoint(full);
    return written;
}

} // namespace Velmora::JuceVelmoraLib
