#pragma once
// PresetCatalogue: the browser's presets held in memory, so that the filtered result list, the
// filter lists' available names and the sort are computed without a query per run. It holds
// every preset the filter's joins reach (one with a type, an instrument, a pack and a sound
// designer), each with its result row as the result query reads it, the keys of its type, pack,
// instrument and characteristics, and its rank under each sort column; and the name tables the
// lists select from.
//
// Every value that depends on SQL's rules comes from the database when the catalogue is read:
// the lower-cased names the sort compares (SQLite's LOWER), the favourites and pack-kind tests
// (SQLite's comparisons); the sort ranks order them as SQLite's ORDER BY does (binary texts,
// NULL before numbers before texts). The catalogue is read again whenever the
// database's change stamp moved (a change by this connection or any other, a new schema, a
// reopened file), and read under the connection's lock like every statement.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "jucevelmoralib/src/PresetBrowser/Database.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserTypes.h"

namespace Velmora::JuceVelmoraLib {

class PresetCatalogue
{
public:
    /** Sort columns 1 to 6 of the browser's sort order. */
    static constexpr std::size_t kSortColumns = 6;

    /** One row of a name table. */
    struct Name
    {
        std::int64_t key = 0;
        std::string name;
        std::int32_t rank = 0; ///< dense rank of LOWER(name) among the table's rows
        bool factory = false; ///< Packs only: factory = 1
        bool user = false;    ///< Packs only: factory = 0
    };

    struct Preset
    {
        PresetResult result;
        std::string searchName;   ///< the name with its ASCII letters in lower case, as LIKE compares
        std::int32_t type = -1;   ///< index into types()
        std::int32_t pack = -1;   ///< index into packs()
        std::int32_t instrument = -1; ///< index into instruments()
        std::int32_t designer = -1; ///< index into the sound designers
        std::int64_t instrumentKey = 0;
        bool favorite = false;    ///< the favourites clause holds
        std::vector<std::int32_t> characteristics; ///< indexes into characteristics()
        std::array<std::int32_t, kSortColumns> ranks{}; ///< dense rank under sort columns 1..6
    };

    /** Reads the catalogue again when the database changed since it was last read; false when
        it cannot be read (the caller then asks the database itself). */
    bool Refresh(Database& database);

    /** The presets in key order. */
    const std::vector<Preset>& presets() const { return mPresets; }
    const std::vector<Name>& packs() const { return mPacks; }
    const std::vector<Name>& types() const { return mTypes; }
    const std::vector<Name>& instruments() const { return mInstruments; }
    const std::vector<Name>& characteristics() const { return mCharacteristics; }

    /** The expression a sort column sorts by; empty for a number without one. */
    static std::string SortExpression(std::int32_t column);
    /** `text` with its ASCII letters in lower case: the form in which LIKE compares names. */
    static std::string AsciiLower(std::string text);
    /** Reads a fifteen-column result row (see the result query) into `result`. */
    static void ReadResult(char** values, PresetResult& result);

private:
    bool Load(Database& database);

    DatabaseChangeStamp mStamp;
    bool mLoaded = false;
    std::vector<Preset> mPresets;
    std::vector<Name> mPacks;
    std::vector<Name> mTypes;
    std::vector<Name> mInstruments;
    std::vector<Name> mCharacteristics;
    std::vector<Name> mDesigners;
};

/** The joins every filter query and names query starts from. */
extern const char* const kPresetFilterJoins;
/** The result row's fifteen columns after the leading preset key. */
extern const char* const kPresetResultColumns;

} // namespace Velmora::JuceVelmoraLib
