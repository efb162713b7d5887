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
// NULL before numbers before texts).
//
// The catalogue is read again whenever the database's change stamp moved (a change by another
// connection, a new schema, a reopened file, a statement of this connection nobody told it of),
// and read under the connection's lock like every statement. A change this connection's own
// writers make is told to it instead (OwnChange): the presets and name tables the change touched
// are read again alone, their ranks mended in place, so the next list costs no whole reading.

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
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

    /** A value as ORDER BY compares it: NULL first, then numbers by value, then texts by their bytes. */
    struct SortValue
    {
        int kind = 0; ///< 0 NULL, 1 number, 2 text or blob
        double number = 0.0;
        std::string text;
        bool operator<(const SortValue& other) const
        {
            if (kind != other.kind)
                return kind < other.kind;
            return kind == 1 ? number < other.number : kind == 2 && text < other.text;
        }
    };

    struct Preset
    {
        PresetResult result;
        std::string searchName;   ///< the name with its ASCII letters in lower case, as LIKE compares
        std::string sortName;     ///< LOWER(pi.name), as SQLite lowers it
        SortValue favoriteValue;  ///< pi.favorite as ORDER BY compares it
        std::int32_t type = -1;   ///< index into types()
        std::int32_t pack = -1;   ///< index into packs()
        std::int32_t instrument = -1; ///< index into instruments()
        std::int32_t designer = -1; ///< index into the sound designers
        std::int64_t typeKey = 0;
        std::int64_t packKey = 0;
        std::int64_t designerKey = 0;
        std::int64_t instrumentKey = 0;
        bool favorite = false;    ///< the favourites clause holds
        std::vector<std::int32_t> characteristics; ///< indexes into characteristics()
        /** Rank under sort columns 1..6: the presets in its order are in the order SQLite's ORDER
            BY gives the column's expression, ties sharing a rank. */
        std::array<std::int32_t, kSortColumns> ranks{};
    };

    /** A change this connection makes to the tables the catalogue holds. Made before the
        change's first statement, it holds the connection's lock until it ends; what it was told
        the change touched is read again at the next Refresh, so that no whole reading follows,
        provided nothing else changed the database meanwhile (checked by the change stamps, so a
        change of another connection, or one of this connection nobody told of, still makes the
        catalogue read everything). Changes nest: the outermost records what all of them touched.
        A change made inside a transaction opened outside it is not recorded (the stamp cannot be
        taken there), nor one that changed nothing, nor one while the catalogue is not up to date
        (it reads everything at its next Refresh anyway). */
    class OwnChange
    {
    public:
        OwnChange(PresetCatalogue& catalogue, Database& database);
        ~OwnChange();
        OwnChange(const OwnChange&) = delete;
        OwnChange& operator=(const OwnChange&) = delete;

        /** The change may alter, add or delete this preset's row or its characteristic links. */
        void TouchPreset(std::int64_t key);
        /** The change may alter the name tables (packs, types, instruments, characteristics,
            sound designers). */
        void TouchNames();
        /** Whether the change can be recorded (see above): what it touches is worth finding out. */
        bool IsRecorded() const;

    private:
        PresetCatalogue& mCatalogue;
        Database& mDatabase;
        std::unique_lock<std::recursive_mutex> mLock;
        bool mOutermost = false;
        DatabaseChangeStamp mBefore;   ///< outermost only
        std::int64_t mChangesAtStart = 0;
        std::vector<std::int64_t> mPresets;
        bool mNames = false;
    };

    /** Reads the catalogue again when the database changed since it was last read (only what
        the recorded own changes touched, when they are all that changed); false when it cannot
        be read (the caller then asks the database itself). */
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

    /** How many presets the recorded own changes may touch before a whole reading is the cheaper. */
    static constexpr std::size_t kMaxTouchedPresets = 64;
    /** How many own changes are kept for the next Refresh; more make it read everything. */
    static constexpr std::size_t kMaxRecordedChanges = 64;

private:
    /** What own changes touched. */
    struct Touched
    {
        std::vector<std::int64_t> presets;
        bool names = false;
    };
    struct Recorded
    {
        DatabaseChangeStamp before;
        DatabaseChangeStamp after;
        Touched touched;
    };

    /** Each name table's row index by key. */
    struct NameIndexes
    {
        std::map<std::int64_t, std::int32_t> types, packs, instruments, designers, characteristics;
    };

    bool Load(Database& database);
    /** Reads the five name tables and ranks their rows. */
    bool LoadNames(Database& database);
    /** Takes in the recorded own changes when they lead from the catalogue's stamp to `current`. */
    bool TakeOwnChanges(Database& database, const DatabaseChangeStamp& current);
    /** Reads the name tables again and points every preset at its rows' new places and ranks;
        the presets of `reread` (in key order), read again next, may miss theirs. */
    bool ReloadNames(Database& database, const std::vector<std::int64_t>& reread);
    /** Reads one preset's row and links again: replaced, added or removed, its ranks mended. */
    bool ReloadPreset(Database& database, std::int64_t key);
    NameIndexes IndexNames() const;
    /** Points a preset at its name rows and takes their ranks; false when one is missing. */
    bool Link(Preset& preset, const NameIndexes& indexes) const;
    void EndOwnChange(const DatabaseChangeStamp& before, const DatabaseChangeStamp& after);

    DatabaseChangeStamp mStamp;
    bool mLoaded = false;
    // Guarded by the connection's lock: own changes may end on the background update's thread.
    int mChangeDepth = 0;
    bool mRecording = false; ///< the outermost own change can be recorded
    Touched mPending;
    std::vector<Recorded> mRecorded;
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
