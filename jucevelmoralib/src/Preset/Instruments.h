#pragma once
// The instrument table (identifiers 0 to 19 with code name, display text and major version) and
// the name prefixes of instrument slots and parameter groups.

#include <cstdint>
#include <string>

namespace Velmora::JuceVelmoraLib {

constexpr std::uint32_t kInstrumentNone = 0;
constexpr std::uint32_t kInstrumentCanterel = 1; ///< the multi-instrument host: presets of slots
constexpr std::uint32_t kInstrumentHarven = 4;   ///< this product
constexpr std::uint32_t kInstrumentCount = 20;

/** The full version text of this product. */
constexpr const char* kCurrentInstrumentVersion = "3.0.4.1095";

/** Code name, display text and major version of a row; "", "" and 0 beyond 19. */
std::string GetInstrumentCodeName(std::uint32_t id);
std::string GetInstrumentName(std::uint32_t id);
std::uint32_t GetInstrumentMajorVersion(std::uint32_t id);

/** "" for 0; otherwise the display text, followed by " " and the major version when that is 2
    or more ("Harven 3"). Names the instrument's preset folder. */
std::string GetInstrumentDisplayName(std::uint32_t id);

/** The first identifier 0..19 whose display text (or display name) equals `text`; 0 when none. */
std::uint32_t GetInstrumentIdFromName(const std::string& text);
std::uint32_t GetInstrumentIdFromDisplayName(const std::string& text);

/** The identifier of the running product: the one displayed "Harven 3". */
std::uint32_t GetCurrentInstrumentId();

/** False for 0, 1, 10 and 19; true for every other identifier. */
bool IsListedInstrument(std::uint32_t id);

/** "" for slot 0, "_Slot" + n + "_" for slot n. */
std::string GetSlotPrefix(std::uint32_t slot);

/** Name prefix of group `group` (from 1) of an instrument: "Patch" + n + "_" for this product,
    "Voice"/"PROG"/"_Slot" for instruments 13, 7 and 1; "" for instruments without groups. */
std::string GetGroupPrefix(std::uint32_t group, std::uint32_t instrumentId);

/** Slots of a multi: 12 for instrument 13, 2 for the multi host, 0 otherwise. */
std::uint32_t GetChildSlotCount(std::uint32_t instrumentId);

} // namespace Velmora::JuceVelmoraLib
