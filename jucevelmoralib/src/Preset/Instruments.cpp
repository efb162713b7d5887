/*
 * Keeps instrument names and versions in one constant table in which a row's position is its
 * identifier. Lookups by identifier go through a single bounds-checked accessor, while lookups by
 * text scan the table upwards and fall back to kInstrumentNone. The display name is built from a
 * row on demand and the reverse lookup compares against that built text, so both directions agree.
 * Prefixes and slot counts depend on the identifier alone and do not consult the table.
 */
#include "jucevelmoralib/src/Preset/Instruments.h"

#include <array>

#include "jucevelmoralib/src/Preset/SlotParamPrefix.h"

namespace Velmora::JuceVelmoraLib {

namespace {

struct InstrumentRow
{
    const char* mCodeName;
    const char* mName;
    std::uint32_t mMajorVersion;
};

// Rows other than "no instrument", the multi host and this product name Velmora's other
// instruments; only their identifiers matter here (folders, groups and listing).
constexpr std::array<InstrumentRow, kInstrumentCount> kInstruments{{
    {"", "", 0},
    {"canterel", "Canterel", 1},
    {"instrument2", "Instrument 2", 1},
    {"instrument3", "Instrument 3", 1},
    {"harven", "Harven", 3},
    {"instrument5", "Instrument 5", 1},
    {"instrument6", "Instrument 6", 1},
    {"instrument7", "Instrument 7", 1},
    {"instrument8", "Instrument 8", 1},
    {"instrument9", "Instrument 9", 1},
    {"instrument10", "Instrument 10", 1},
    {"instrument11", "Instrument 11", 1},
    {"instrument12", "Instrument 12", 1},
    {"instrument13", "Instrument 13", 1},
    {"instrument14", "Instrument 14", 1},
    {"instrument15", "Instrument 15", 1},
    {"instrument16", "Instrument 16", 1},
    {"instrument17", "Instrument 17", 1},
    {"instrument18", "Instrument 18", 1},
    {"instrument19", "Instrument 19", 1},
}};

constexpr InstrumentRow kNoRow{"", "", 0};

// Both possible results have static storage, so the returned reference stays valid; an identifier
// of 20 or more gets the empty row instead of an out-of-range read.
const InstrumentRow& Row(std::uint32_t id)
{
    return id < kInstrumentCount ? kInstruments[id] : kNoRow;
}

} // namespace

std::string GetInstrumentCodeName(std::uint32_t id) { return Row(id).mCodeName; }
std::string GetInstrumentName(std::uint32_t id) { return Row(id).mName; }
std::uint32_t GetInstrumentMajorVersion(std::uint32_t id) { return Row(id).mMajorVersion; }

std::string GetInstrumentDisplayName(std::uint32_t id)
{
    if (id == kInstrumentNone)
        return {};
    const InstrumentRow& row = Row(id);
    std::string name = row.mName;
    // Major version 1 is left out: row 4 gives "Harven 3", row 1 just "Canterel".
    if (row.mMajorVersion >= 2)
        name += " " + std::to_string(row.mMajorVersion);
    return name;
}

std::uint32_t GetInstrumentIdFromName(const std::string& text)
{
    for (std::uint32_t id = 0; id < kInstrumentCount; ++id)
        if (text == kInstruments[id].mName)
            return id;
    return kInstrumentNone;
}

std::uint32_t GetInstrumentIdFromDisplayName(const std::string& text)
{
    for (std::uint32_t id = 0; id < kInstrumentCount; ++id)
        if (text == GetInstrumentDisplayName(id))
            return id;
    return kInstrumentNone;
}

std::uint32_t GetCurrentInstrumentId()
{
    // Resolved once, on the first call. Row 4 builds this text from its name and major version 3,
    // so changing either there without this literal would make the result 0.
    static const std::uint32_t current = GetInstrumentIdFromDisplayName("Harven 3");
    return current;
}

bool IsListedInstrument(std::uint32_t id)
{
    // There is no range check, so identifiers past the table also give true.
    return id != 0 && id != 1 && id != 10 && id != 19;
}

std::string GetSlotPrefix(std::uint32_t slot)
{
    return GetSlotParamPrefix(static_cast<std::int32_t>(slot));
}

std::string GetGroupPrefix(std::uint32_t group, std::uint32_t instrumentId)
{
    const char* word = "";
    switch (instrumentId) {
    case 13: word = "Voice"; break;
    case kInstrumentHarven: word = "Patch"; break;
    case 7: word = "PROG"; break;
    case kInstrumentCanterel: word = "_Slot"; break;
    default: return {};
    }
    // Group 2 of kInstrumentHarven gives "Patch2_".
    return word + std::to_string(group) + "_";
}

std::uint32_t GetChildSlotCount(std::uint32_t instrumentId)
{
    if (instrumentId == 13)
        return 12;
    if (instrumentId == kInstrumentCanterel)
        return 2;
    return 0;
}

} // namespace Velmora::JuceVelmoraLib
