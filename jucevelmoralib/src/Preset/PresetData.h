#pragma once
// The preset record: a preset's identity (PresetDataId) and its values by parameter name
// (PresetData), with the slots of a multi. Plain value classes, copied freely; a record belongs
// to one thread at a time.
//
// Every stored form of a preset holds this record as a versioned text archive (preset files,
// the host state, export archives); the archive functions and the file operations are declared
// here too, the slot operations and the instrument table in Instruments.h.

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

namespace boost::serialization {
class access;
}

namespace Velmora::JuceVelmoraLib {

/** What a preset stands for. Stored as a signed 32-bit number; other values read from old files
    pass through unchanged. */
enum EPresetMode : std::int32_t {
    kMode_Single = 0,
    kMode_Multi = 1,
    kMode_Group = 2 ///< a slot of a multi-host preset filled from one group of another preset
};

/** "Single" for 0, "Multi" for any other value. */
const char* PresetModeText(EPresetMode mode);

/** Byte-wise order of strings on unsigned bytes, a prefix before the longer string. */
bool ByteLess(const std::string& a, const std::string& b);

/** The identity of a preset: what lists and the database pass around to name one. */
class PresetDataId
{
public:
    std::string mName;
    std::string mPack;
    std::int32_t mInstrumentId = 0; ///< index into the instrument table; 1 the multi host, 0 none
    std::string mSoundDesigner;
    std::string mType = "Unknown";
    std::vector<std::string> mCharacteristics;
    bool mFactory = false;
    bool mFavorite = false;
    std::string mComment;
    std::uint64_t mTimeLastSave = 0; ///< seconds since 1970-01-01 UTC
    std::string mInstrumentVersion;  ///< version text of the instrument that saved it
    std::uint8_t mReserved0 = 0;     ///< carried, compared and stored; nothing else reads them
    std::uint8_t mReserved1 = 0;
    std::uint8_t mReserved2 = 0;
    EPresetMode mMode = kMode_Single;

    /** All fifteen members equal (strings byte for byte). */
    bool operator==(const PresetDataId& other) const;
    bool operator!=(const PresetDataId& other) const { return !(*this == other); }

    /** User before factory, then instrument (unsigned), pack, designer, type, name, favourite,
        characteristics, comment, save time and instrument version. The reserved bytes and the
        mode take no part. */
    bool operator<(const PresetDataId& other) const;

    /** One line for log messages: "p : " name " sd : " designer " pk : " pack " i : " instrument
        name " t : " type " m : " mode " c : [" characteristics "] (" Factory|User ")". */
    std::string ToString() const;

    /** folder / "Factory"|"User" / pack / name, every backslash turned into '/'. */
    std::string GetPresetFilePath(const std::string& folder) const;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void save(Archive& archive, unsigned int version) const;
    template <class Archive>
    void load(Archive& archive, unsigned int version);
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

/** One preset: values by parameter name, its identity and, for a multi, the identities in its
    slots (slot n is mChildren[n - 1]) with the child list each carried when it was placed. */
class PresetData
{
public:
    std::map<std::string, float> mValues;
    std::map<std::string, std::string> mStringValues;
    PresetDataId mId;
    std::vector<PresetDataId> mChildren;
    std::vector<std::vector<PresetDataId>> mChildrenPerSlot;

    /** Identity, values (apart by less than 0.00001; the first differing entry is logged),
        string values, children and per-slot lists, in that order. */
    bool operator==(const PresetData& other) const;
    bool operator!=(const PresetData& other) const { return !(*this == other); }
    /** Orders by mId alone. */
    bool operator<(const PresetData& other) const { return mId < other.mId; }

    /** The identity's one-line text. */
    std::string ToString() const { return mId.ToString(); }

    // --- files (preset archive in a file of its own) -----------------------------------------

    /** Reads a whole preset; with `check`, the file's own name and folder win over the stored
        name and pack (the file itself is left as it is). A factory preset takes its favourite
        mark from its side file when there is one. False, logged, on any failure. */
    static bool ReadPresetFile(const std::string& path, PresetData& preset, bool check);
    /** Reads only the identity (the values are not parsed), reconciled with the path. False,
        silently, on any failure. */
    static bool ReadPresetDataId(const std::string& path, PresetDataId& id);
    /** Writes the preset next to `path` and renames it into place once it reads back equal; a
        failed write leaves an existing file as it was. */
    static bool WritePresetFile(const std::string& path, const PresetData& preset);
    enum class NewFileResult { Written, NameTaken, Failed };
    /** WritePresetFile for a name that must be new: the file takes the name only when nothing is
        there, in one step, so two writers never both take it. NameTaken leaves the file at
        `path` as it was. */
    static NewFileResult WriteNewPresetFile(const std::string& path, const PresetData& preset);
    /** Writes this preset at its place below `folder`; false for an empty name or pack. */
    bool SaveToFile(const std::string& folder) const;
    /** SaveToFile through WriteNewPresetFile; Failed for an empty name or pack. */
    NewFileResult SaveToNewFile(const std::string& folder) const;
    /** Removes this preset's file below `folder` (its side file and folders stay). */
    bool DeleteFileW(const std::string& folder) const;
    /** Sets the identity's name and pack to the file name and the name of its folder. */
    static void CheckPresetDataAgainstFileSystem(const std::string& path, PresetDataId& id);
    /** Takes the favourite mark of a factory preset from its side file. */
    static bool ReadInfoFile(const std::string& path, PresetDataId& id);
    /** Stores the identity's favourite mark in the side file of the preset at `path`. */
    static bool WriteInfoFile(const std::string& path, const PresetDataId& id);

    // --- slots of a multi and groups (PresetDataSlots.cpp) -----------------------------------

    std::uint32_t GetInstrumentIdOnSlot(std::uint32_t slot) const;
    std::uint32_t GetSingleInstrumentId() const;
    bool ConvertPresetToCanterelSlot(std::uint32_t slot, EPresetMode mode);
    bool ConvertCanterelSlotToPluginSingle(std::uint32_t slot);
    bool RemoveSlot(std::uint32_t slot);
    bool ConvertPresetChildXToChildY(std::uint32_t source, std::uint32_t destination);
    bool MergeValues(const PresetData& other);
    std::string ToStringWithChildren() const;
    static std::string GetMultiTypeName() { return "MULTI"; }

private:
    friend class boost::serialization::access;
    template <class Archive>
    void save(Archive& archive, unsigned int version) const;
    template <class Archive>
    void load(Archive& archive, unsigned int version);
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

/** Load-only view of a preset archive that stops after the identity: the database scan reads
    identities this way without parsing the values. */
class PresetDataParseHelper
{
public:
    PresetDataId mId;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

/** The favourite mark of a factory preset, kept in a side file so that the preset file stays
    as shipped. */
class PresetDataFactoryModified
{
public:
    bool mFavorite = false;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

/** Writes one complete archive of `preset` (header, record, closing line feed) and flushes. */
std::ostream& SavePresetDataToStream(std::ostream& stream, const PresetData& preset);

/** Reads one archive from the stream's position into `preset`. Throws the archive's exception
    (boost::archive::archive_exception) for a damaged or foreign archive and std::runtime_error
    for a class version that is too high; `preset` then holds what was read so far. */
PresetData& LoadPresetDataFromStream(PresetData& preset, std::istream& stream);

/** Reads only the identity of the archive at the stream's position; throws as
    LoadPresetDataFromStream does. */
PresetDataId LoadPresetDataIdFromStream(std::istream& stream);

/** The presets root: the user's data folder + "/Velmora/Presets" when it exists, else the
    folder above the resources folder + "/preset"; created when missing (a failure is logged,
    and the path returned all the same). Computed anew on every call. */
std::string GetPresetsFolder();

/** The name without a trailing "_" + number ("Brass_2" gives "Brass"). */
std::string RemoveNumberSuffix(const std::string& name);

/** Seconds since 1970-01-01 UTC by the system clock. */
std::int64_t GetCurrentTimeInSeconds();

} // namespace Velmora::JuceVelmoraLib

BOOST_CLASS_VERSION(Velmora::JuceVelmoraLib::PresetDataId, 3)
BOOST_CLASS_TRACKING(Velmora::JuceVelmoraLib::PresetDataId, boost::serialization::track_never)
BOOST_CLASS_VERSION(Velmora::JuceVelmoraLib::PresetData, 3)
BOOST_CLASS_TRACKING(Velmora::JuceVelmoraLib::PresetData, boost::serialization::track_never)
BOOST_CLASS_VERSION(Velmora::JuceVelmoraLib::PresetDataParseHelper, 3)
BOOST_CLASS_TRACKING(Velmora::JuceVelmoraLib::PresetDataParseHelper, boost::serialization::track_never)
BOOST_CLASS_VERSION(Velmora::JuceVelmoraLib::PresetDataFactoryModified, 3)
BOOST_CLASS_TRACKING(Velmora::JuceVelmoraLib::PresetDataFactoryModified, boost::serialization::track_never)
