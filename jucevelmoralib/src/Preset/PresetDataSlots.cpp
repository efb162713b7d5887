// Single and multi presets: a single placed into a slot of a multi-host preset (its values under
// the slot's name prefix), taken out again, a slot emptied, and one parameter group's values
// moved onto another group.

#include <functional>

#include "jucevelmoralib/src/Preset/Instruments.h"
#include "jucevelmoralib/src/Preset/PresetData.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

namespace {

constexpr const char* kCategory = "preset";
// Slot count given to a preset when it is turned into a multi-host one. Extraction and removal go
// by the size of mChildren instead, so they follow whatever a loaded preset holds.
constexpr std::uint32_t kHostSlots = 2;

template <class... Values>
void Log(int level, const Values&... values)
{
    CLog::Instance()->Log(kCategory, level, values...);
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // compare clamps the length to the text, so a text shorter than the prefix simply does not
    // match. An empty prefix matches every name.
    return text.compare(0, prefix.size(), prefix) == 0;
}

/** Rebuilds both value maps from their entries: `rename` gives an entry's new name, or false to
    drop the entry. */
void RebuildValues(PresetData& preset, const std::function<bool(const std::string&, std::string&)>& rename)
{
    // Map keys are const, so renaming means moving the entries out and inserting them again. The
    // callback must set the new name whenever it returns true, because one string is reused for
    // all entries. If two entries end up with the same name, emplace keeps the first in key order.
    auto rebuild = [&](auto& map) {
        auto old = std::move(map);
        map.clear();
        std::string name;
        for (auto& entry : old)
            if (rename(entry.first, name))
                map.emplace(name, std::move(entry.second));
    };
    rebuild(preset.mValues);
    rebuild(preset.mStringValues);
}

} // namespace

std::uint32_t PresetData::GetInstrumentIdOnSlot(std::uint32_t slot) const
{
    // Slot 0 is the preset itself. Handling it first also keeps slot - 1 below from wrapping
    // around.
    if (slot == 0)
        return static_cast<std::uint32_t>(mId.mInstrumentId);
    if (slot - 1 < mChildren.size())
        return static_cast<std::uint32_t>(mChildren[slot - 1].mInstrumentId);
    Log(CLog::kLevelInfo, "Cannot get instrument on slot ", slot, " - only ", mChildren.size(),
        " slots availables");
    // The same 0 comes back for a slot that exists but is empty, as a default identity has
    // instrument 0.
    return 0;
}

std::uint32_t PresetData::GetSingleInstrumentId() const
{
    // A preset of any other instrument is its own single; a host preset answers with its first
    // slot.
    if (static_cast<std::uint32_t>(mId.mInstrumentId) != kInstrumentCanterel)
        return static_cast<std::uint32_t>(mId.mInstrumentId);
    if (!mChildren.empty())
        return static_cast<std::uint32_t>(mChildren[0].mInstrumentId);
    Log(CLog::kLevelError, HARVEN_LOG_LOCATION,
        "This preset is a Single of Canterel, it should have children - ", ToString());
    return 0;
}

bool PresetData::ConvertPresetToCanterelSlot(std::uint32_t slot, EPresetMode mode)
{
    if (slot == 0) {
        Log(CLog::kLevelInfo, "Cannot load a preset on slot 0 ", ToString());
        return false;
    }
    if (slot > kHostSlots) {
        Log(CLog::kLevelError, HARVEN_LOG_LOCATION, "Cannot convert on slot bigger than 2 (canterel slots nb)",
            ToString());
        return false;
    }
    // Both copies are needed because the preset is rebuilt in place: the lines below overwrite
    // mChildren and parts of mId.
    const PresetDataId single = mId;
    const std::vector<PresetDataId> singleChildren = mChildren;
    // Both slots start out empty. With slot 2, mChildren[0] stays a default identity and
    // mChildren[1] receives the single.
    mChildren.assign(kHostSlots, PresetDataId());
    mChildrenPerSlot.assign(kHostSlots, {});
    mChildren[slot - 1] = single;
    mChildrenPerSlot[slot - 1] = singleChildren;
    // Only instrument and mode change; name, pack and the other identity members remain those of
    // the single.
    mId.mInstrumentId = static_cast<std::int32_t>(kInstrumentCanterel);
    mId.mMode = mode;

    const std::string prefix = GetSlotPrefix(slot);
    RebuildValues(*this, [&](const std::string& name, std::string& out) {
        out = prefix + name;
        return true;
    });
    return true;
}

bool PresetData::ConvertCanterelSlotToPluginSingle(std::uint32_t slot)
{
    if (slot == 0) {
        Log(CLog::kLevelInfo, "Cannot convert slot 0 (Not supported) - ", ToString());
        return false;
    }
    if (static_cast<std::uint32_t>(mId.mInstrumentId) != kInstrumentCanterel) {
        Log(CLog::kLevelError, HARVEN_LOG_LOCATION, "Can convert ONLY canterel - ", ToString());
        return false;
    }
    // In single mode only slot 1 can be taken out.
    if (mId.mMode == kMode_Single && slot != 1) {
        Log(CLog::kLevelError, HARVEN_LOG_LOCATION, "Cannot convert slot ", slot,
            " as the current slot is a Single - ", ToString());
        return false;
    }
    if (mChildren.size() < slot) {
        Log(CLog::kLevelError, HARVEN_LOG_LOCATION, "Trying to extract slot ", slot,
            " to single when preset only has ", mChildren.size(), " children - ", ToString());
        return false;
    }
    // The slot's identity replaces the host's, including instrument and mode. It has to be copied
    // before mChildren is overwritten on the next line.
    mId = mChildren[slot - 1];
    mChildren = mChildrenPerSlot.at(slot - 1);
    mChildrenPerSlot.resize(mChildren.size());

    const std::string prefix = GetSlotPrefix(slot);
    // Keeps only this slot's values and strips the prefix, undoing the renaming of
    // ConvertPresetToCanterelSlot. Values of other slots and of the host itself are dropped.
    RebuildValues(*this, [&](const std::string& name, std::string& out) {
        if (!StartsWith(name, prefix))
            return false;
        out = name.substr(prefix.size());
        return true;
    });
    return true;
}

bool PresetData::RemoveSlot(std::uint32_t slot)
{
    if (slot == 0) {
        Log(CLog::kLevelError, HARVEN_LOG_LOCATION, "This preset is a Single - cannot remove slot - ", ToString());
        return false;
    }
    if (static_cast<std::uint32_t>(mId.mInstrumentId) != kInstrumentCanterel) {
        Log(CLog::kLevelError, HARVEN_LOG_LOCATION, "Can remove slot ONLY on canterel - ", ToString());
        return false;
    }
    if (mChildren.size() < slot) {
        Log(CLog::kLevelError, HARVEN_LOG_LOCATION, "Trying to remove slot ", slot, " when preset only has ",
            mChildren.size(), " children - ", ToString());
        return false;
    }
    // The slot is blanked rather than erased, so later slots keep their numbers and their value
    // prefixes still fit.
    mChildren[slot - 1] = PresetDataId();
    mChildrenPerSlot.at(slot - 1).clear();

    const std::string prefix = GetSlotPrefix(slot);
    // The reverse filter of the extraction: names stay as they are, and entries with the slot's
    // prefix go.
    RebuildValues(*this, [&](const std::string& name, std::string& out) {
        out = name;
        return !StartsWith(name, prefix);
    });
    return true;
}

bool PresetData::ConvertPresetChildXToChildY(std::uint32_t source, std::uint32_t destination)
{
    if (source == destination) {
        Log(CLog::kLevelInfo, "Do not convert when src and dest are identical");
        return false;
    }
    const auto instrument = static_cast<std::uint32_t>(mId.mInstrumentId);
    // An empty prefix for index 0 is taken to mean that the instrument has no groups to convert.
    if (GetGroupPrefix(0, instrument).empty()) {
        Log(CLog::kLevelError, HARVEN_LOG_LOCATION, "Cannot convert slot when no instrument specified - ",
            ToString());
        return false;
    }
    // Source and destination count from 0, the prefix index from 1 here: moving 0 to 1 renames
    // from prefix 1 to prefix 2.
    const std::string from = GetGroupPrefix(source + 1, instrument);
    const std::string to = GetGroupPrefix(destination + 1, instrument);
    // Everything outside the source group is dropped, including values the destination had before.
    // The result holds one group only, which MergeValues can lay over another preset.
    RebuildValues(*this, [&](const std::string& name, std::string& out) {
        if (!StartsWith(name, from))
            return false;
        out = to + name.substr(from.size());
        return true;
    });
    return true;
}

bool PresetData::MergeValues(const PresetData& other)
{
    // The other preset wins where a name is in both; names found only here keep their values.
    // Identity and children are left alone.
    for (const auto& [name, value] : other.mValues)
        mValues[name] = value;
    for (const auto& [name, text] : other.mStringValues)
        mStringValues[name] = text;
    return true;
}

std::string PresetData::ToStringWithChildren() const
{
    std::string text = ToString();
    // Empty slots are listed too, with the text of a default identity.
    for (const PresetDataId& child : mChildren)
        text += "\n Single - " + child.ToString();
    return text;
}

} // namespace Velmora::JuceVelmoraLib
