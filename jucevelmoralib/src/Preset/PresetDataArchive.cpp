// The archive form of preset records: which members each class version stores, in which order,
// and how records of older versions map onto today's members.

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include <boost/serialization/map.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>

#include "jucevelmoralib/src/Preset/PresetArchive.h"

#include "basictools/NumberText.h"
#include "jucevelmoralib/src/Preset/PresetData.h"

namespace Velmora::JuceVelmoraLib {

namespace {

constexpr unsigned int kCurrentVersion = 3;

void CheckVersion(const char* classWord, unsigned int version)
{
    if (version > kCurrentVersion)
        throw std::runtime_error(std::string(classWord) + std::to_string(version) +
                                 " is too high. Can't read preset.");
}

/** What presets of record version 0 stored ahead of their identity. */
struct LegacyPrefix
{
    std::uint8_t mA = 0;
    std::uint8_t mB = 0;
    std::uint8_t mC = 0;
    std::int32_t mMode = 0;
    bool mUnused = false;

    template <class Archive>
    void Load(Archive& archive)
    {
        archive >> mA >> mB >> mC >> mMode >> mUnused;
    }

    void ApplyTo(PresetDataId& id) const
    {
        id.mReserved1 = mA;
        id.mReserved0 = mB;
        id.mReserved2 = mC;
        id.mMode = mMode < 2 ? static_cast<EPresetMode>(mMode) : kMode_Multi;
    }
};

/** The head of a record up to and including its identity: the version check, the legacy prefix
    of version 0 and its mapping onto the identity. */
template <class Archive>
void LoadRecordHead(Archive& archive, unsigned int version, PresetDataId& id)
{
    CheckVersion("PresetData version ", version);
    LegacyPrefix prefix;
    if (version == 0)
        prefix.Load(archive);
    archive >> id;
    if (version == 0)
        prefix.ApplyTo(id);
}

/** Text to float as strtof reads it under the C locale: at least one character taken and no
    range error. */
bool ConvertsToFloat(const std::string& text, float& value)
{
    const char* end = nullptr;
    bool outOfRange = false;
    value = NumberText::ReadLeadingFloat(text.c_str(), &end, &outOfRange);
    return end != text.c_str() && !outOfRange;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// PresetDataId

template <class Archive>
void PresetDataId::save(Archive& archive, unsigned int) const
{
    const std::int32_t mode = mMode;
    archive << mName << mPack << mInstrumentId << mSoundDesigner << mType << mCharacteristics
            << mFactory << mFavorite << mComment << mTimeLastSave << mInstrumentVersion << mReserved0
            << mReserved1 << mReserved2 << mode;
}

template <class Archive>
void PresetDataId::load(Archive& archive, unsigned int version)
{
    CheckVersion("PresetDataId version ", version);
    if (version == 0) {
        archive >> mName >> mSoundDesigner >> mType >> mFactory;
        mPack = mFactory ? "Factory" : "User";
        return;
    }
    archive >> mName >> mPack >> mInstrumentId >> mSoundDesigner >> mType >> mCharacteristics >>
        mFactory >> mFavorite >> mComment >> mTimeLastSave >> mInstrumentVersion;
    if (version >= 2) {
        std::int32_t mode = 0;
        archive >> mReserved0 >> mReserved1 >> mReserved2 >> mode;
        mMode = static_cast<EPresetMode>(mode);
    }
}

template <class Archive>
void PresetDataId::serialize(Archive& archive, unsigned int version)
{
    boost::serialization::split_member(archive, *this, version);
}

// ---------------------------------------------------------------------------------------------
// PresetData

template <class Archive>
void PresetData::save(Archive& archive, unsigned int) const
{
    archive << mId << mChildren << mChildrenPerSlot << mValues << mStringValues;
}

template <class Archive>
void PresetData::load(Archive& archive, unsigned int version)
{
    LoadRecordHead(archive, version, mId);
    archive >> mChildren;
    if (version >= 3)
        archive >> mChildrenPerSlot;
    archive >> mValues >> mStringValues;

    if (version == 0) {
        // Old records kept every value as text: the numbers move to the value map.
        for (auto entry = mStringValues.begin(); entry != mStringValues.end();) {
            float value = 0.0f;
            if (ConvertsToFloat(entry->second, value)) {
                mValues[entry->first] = value;
                entry = mStringValues.erase(entry);
            } else {
                ++entry;
            }
        }
    }
}

template <class Archive>
void PresetData::serialize(Archive& archive, unsigned int version)
{
    boost::serialization::split_member(archive, *this, version);
}

// ---------------------------------------------------------------------------------------------
// Identity-only view and the favourite side file

template <class Archive>
void PresetDataParseHelper::serialize(Archive& archive, unsigned int version)
{
    LoadRecordHead(archive, version, mId);
}

template <class Archive>
void PresetDataFactoryModified::serialize(Archive& archive, unsigned int)
{
    archive & mFavorite;
}

template void PresetDataId::serialize(PresetIArchive&, unsigned int);
template void PresetDataId::serialize(PresetOArchive&, unsigned int);
template void PresetData::serialize(PresetIArchive&, unsigned int);
template void PresetData::serialize(PresetOArchive&, unsigned int);
template void PresetDataParseHelper::serialize(PresetIArchive&, unsigned int);
template void PresetDataFactoryModified::serialize(PresetIArchive&, unsigned int);
template void PresetDataFactoryModified::serialize(PresetOArchive&, unsigned int);

// ---------------------------------------------------------------------------------------------
// Streams

std::ostream& SavePresetDataToStream(std::ostream& stream, const PresetData& preset)
{
    {
        PresetOArchive archive(stream);
        archive << preset;
    } // the archive writes its closing line feed when it ends
    stream.flush();
    return stream;
}

PresetData& LoadPresetDataFromStream(PresetData& preset, std::istream& stream)
{
    PresetIArchive archive(stream);
    archive >> preset;
    return preset;
}

PresetDataId LoadPresetDataIdFromStream(std::istream& stream)
{
    PresetIArchive archive(stream);
    PresetDataParseHelper helper;
    archive >> helper;
    return helper.mId;
}

} // namespace Velmora::JuceVelmoraLib
