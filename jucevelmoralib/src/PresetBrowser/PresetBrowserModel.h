#pragma once
// PresetBrowserModel: the browser controller's state (current preset, result list, the keys of
// the browser's instruments) and its database, brought into the current schema when it is built.

#include <cstdint>
#include <string>
#include <vector>

#include "jucevelmoralib/src/Preset/PresetData.h"
#include "jucevelmoralib/src/PresetBrowser/Database.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserTypes.h"

namespace Velmora::JuceVelmoraLib {

/** Schema version stamped into the file; an older file is rebuilt from the preset files. */
constexpr std::int32_t kPresetDatabaseVersion = 8;
/** Busy timeout of the browser's connection. */
constexpr std::int32_t kPresetDatabaseBusyTimeoutMs = 1000;

/** The ten tables in creation order, with their statements. */
struct PresetTableDefinition
{
    const char* name;
    const char* statement;
};
const std::vector<PresetTableDefinition>& GetPresetTableDefinitions();

/** The characteristic words every database holds. */
const std::vector<std::string>& GetSeedCharacteristics();

class PresetBrowserModel
{
public:
    /** Opens the database at `path` and prepares its schema; throws DatabaseError when the file
        cannot be opened. */
    PresetBrowserModel(const std::string& path, const std::vector<std::string>& instrumentNames,
                       const std::string& multiInstrument);

    /** Creates the tables when the file has none; a file whose tables cannot be counted or
        created for a full disk, an I/O error, a busy file or no memory is left as it is and only
        read, never re-created. */
    void createTablesIfMissing();
    /** Creates the ten tables in one transaction: 0, or (rolled back, logged) the result of the
        statement that failed, SQLITE_ERROR for a name another kind of object holds. */
    std::int32_t createTables();
    /** Adds the look-up indexes the filter queries use to every file whose tables they cover,
        also to files written before they existed; the file's format is unchanged otherwise. */
    void createIndexesIfMissing();
    void addInstruments(const std::vector<std::string>& names, const std::string& multiInstrument);

    std::int32_t readStatus(const std::string& name, std::string& value, std::uint64_t& timestamp);
    std::int32_t writeStatus(const std::string& name, const std::string& value);
    /** Writes `value` and hands back the previous value and its timestamp. */
    std::int32_t exchangeStatus(const std::string& name, std::string& value, std::uint64_t& timestamp, bool full);

    PresetDataId mCurrentPreset;
    std::int32_t mCurrentIndex = -1;
    std::int32_t mBrowsePosition = -1;
    std::vector<PresetResult> mResults;
    std::vector<std::string> mInstrumentKeys;
    std::string mMultiInstrument;
    std::string mCurrentPresetPath;
    Database mDatabase;
    std::string mDatabasePath;
};

} // namespace Velmora::JuceVelmoraLib
