/*
 * Gives preset identities and records their comparison rules, log text and file location, plus
 * small helpers for names and time. Record equality starts with identity equality, then compares
 * numeric values within a tolerance and the remaining members exactly. Identity ordering is a
 * separate field-by-field chain whose text steps share one byte comparison, so the order does not
 * depend on the locale.
 */
#include "jucevelmoralib/src/Preset/PresetData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "jucevelmoralib/src/Preset/Instruments.h"
#include "log/Log.h"
#include "platform/Platform.h"

namespace Velmora::JuceVelmoraLib {

const char* PresetModeText(EPresetMode mode)
{
    return mode == kMode_Single ? "Single" : "Multi";
}

// memcmp compares bytes as unsigned, so "Z" sorts before "a" and non-ASCII UTF-8 text after ASCII.
// When one text is a prefix of the other, length decides: "Pad" precedes "Pad 2" because 3 is less
// than 5.
bool ByteLess(const std::string& a, const std::string& b)
{
    const int order = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    return order != 0 ? order < 0 : a.size() < b.size();
}

// ---------------------------------------------------------------------------------------------
// PresetDataId

bool PresetDataId::operator==(const PresetDataId& other) const
{
    return mName == other.mName && mPack == other.mPack && mInstrumentId == other.mInstrumentId &&
           mSoundDesigner == other.mSoundDesigner && mType == other.mType &&
           mCharacteristics == other.mCharacteristics && mFactory == other.mFactory &&
           mFavorite == other.mFavorite && mComment == other.mComment &&
           mTimeLastSave == other.mTimeLastSave && mInstrumentVersion == other.mInstrumentVersion &&
           mReserved0 == other.mReserved0 && mReserved1 == other.mReserved1 &&
           mReserved2 == other.mReserved2 && mMode == other.mMode;
}

// A step returns only when its field differs, so later fields decide only among identities equal
// so far. mMode and the reserved fields take no part: identities differing only there are
// equivalent here, though operator== tells them apart.
bool PresetDataId::operator<(const PresetDataId& other) const
{
    // User presets come before factory ones.
    if (mFactory != other.mFactory)
        return !mFactory;
    const auto instrument = static_cast<std::uint32_t>(mInstrumentId);
    const auto otherInstrument = static_cast<std::uint32_t>(other.mInstrumentId);
    if (instrument != otherInstrument)
        return instrument < otherInstrument;
    // Comparing the pack first keeps an instrument's presets of one pack together.
    for (const auto member : {&PresetDataId::mPack, &PresetDataId::mSoundDesigner, &PresetDataId::mType,
                              &PresetDataId::mName}) {
        if (this->*member != other.*member)
            return ByteLess(this->*member, other.*member);
    }
    if (mFavorite != other.mFavorite)
        return !mFavorite;
    if (mCharacteristics != other.mCharacteristics)
        return std::lexicographical_compare(mCharacteristics.begin(), mCharacteristics.end(),
                                            other.mCharacteristics.begin(), other.mCharacteristics.end(),
                                            ByteLess);
    if (mComment != other.mComment)
        return ByteLess(mComment, other.mComment);
    if (mTimeLastSave != other.mTimeLastSave)
        return mTimeLastSave < other.mTimeLastSave;
    return ByteLess(mInstrumentVersion, other.mInstrumentVersion);
}

std::string PresetDataId::ToString() const
{
    std::string characteristics;
    for (const std::string& name : mCharacteristics)
        characteristics += (characteristics.empty() ? "" : ", ") + name;
    return "p : " + mName + " sd : " + mSoundDesigner + " pk : " + mPack +
           " i : " + GetInstrumentName(static_cast<std::uint32_t>(mInstrumentId)) + " t : " + mType +
           " m : " + PresetModeText(mMode) + " c : [" + characteristics + "] (" +
           (mFactory ? "Factory" : "User") + ")";
}

std::string PresetDataId::GetPresetFilePath(const std::string& folder) const
{
    std::string path = folder + "/" + (mFactory ? "Factory" : "User") + "/" + mPack + "/" + mName;
    // Runs over the whole path, folder included: folder "C:\Presets" with user preset "Lead" of
    // pack "Bank" gives "C:/Presets/User/Bank/Lead".
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// ---------------------------------------------------------------------------------------------
// PresetData

bool PresetData::operator==(const PresetData& other) const
{
    if (mId != other.mId || mValues.size() != other.mValues.size())
        return false;
    // The size check above lets b advance in step with a without passing its end. 0.5 and 0.500001
    // count as equal, 0.5 and 0.501 do not; the first mismatch is logged and ends the comparison.
    for (auto a = mValues.begin(), b = other.mValues.begin(); a != mValues.end(); ++a, ++b) {
        const float difference = std::fabs(a->second - b->second);
        const bool apart = static_cast<double>(difference) >= 1e-5; // NaN is not apart
        if (a->first != b->first || apart) {
            CLog::Instance()->Log("preset", CLog::kLevelInfo, "Preset are different ", a->first, " : ",
                                  a->second, " =/= ", b->first, " : ", b->second);
            return false;
        }
    }
    return mStringValues == other.mStringValues && mChildren == other.mChildren &&
           mChildrenPerSlot == other.mChildrenPerSlot;
}

std::string RemoveNumberSuffix(const std::string& name)
{
    // Only the last underscore counts: "Pad_1_2" becomes "Pad_1". For "Pad_Soft", or a number too
    // large for int, stoi throws and the name is returned unchanged.
    const auto underscore = name.rfind('_');
    if (underscore == std::string::npos)
        return name;
    try {
        (void)std::stoi(name.substr(underscore + 1));
        return name.substr(0, underscore);
    } catch (const std::exception&) {
        return name;
    }
}

std::int64_t GetCurrentTimeInSeconds()
{
    // The clock value is in 100 ns steps, ten million to a second; the division drops the
    // fraction, so 25,000,000 gives 2.
    return Platform::SystemTime100ns() / 10000000;
}

} // namespace Velmora::JuceVelmoraLib
