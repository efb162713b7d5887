#pragma once
// ParameterTexts: the display text of a parameter's stored value ("350.00 Hz", "-12dB",
// "Tempo/4", "+ 1 octave"), shown by the plug-in as a tooltip. Each text goes through the same
// value curve that parameter application uses, so it names what the engine plays.
//
// The texts are fixed-format prints (always a '.' decimal point, whatever the process locale),
// written into a caller-owned 256-byte buffer; nothing is allocated.
//
// Use by the processor, when TOOLTIP_UPDATE (2122) is applied with the raw value x:
//   id = RequestedId(x);
//   companion id c = GetCompanionId(id);
//   Format(id, stored value of id, c == kNoCompanion ? 0 : stored value of c, value text buffer);
// Every parameter that has a text has the range [0, 1], so its stored value equals the value the
// processor reads back for it. An empty text means the parameter has none.

#include <cstddef>
#include <cstdint>

namespace Velmora {
namespace Processor {

class ParameterTexts
{
public:
    static constexpr std::size_t kTextSize = 256;              ///< bytes of a text buffer, NUL included
    static constexpr std::uint32_t kNoCompanion = 0xFFFFFFFFu;

    /** The id whose stored value the text of `id` also depends on: the same half's LFO1_SYNC or
        LFO2_SYNC for LFO1_SPEED / LFO2_SPEED of a patch, TYPE_CHORUS for SPEED_CHORUS,
        SYNC_DELAI for SPEED_DELAI, ARP_SYNC for ARP_SPEED; kNoCompanion for every other id. */
    static std::uint32_t GetCompanionId(std::uint32_t id);

    /** Writes the text of parameter `id` for its stored value `stored` (normally 0..1) and the
        stored value `companion` of GetCompanionId(id) (ignored when there is none). The buffer is
        zero-filled first; a parameter without a text (unassigned and per-note ids, ids of 2252 and
        above among them) leaves it empty and gives false. Reentrant. */
    static bool Format(std::uint32_t id, float stored, float companion, char (&text)[kTextSize]);

    /** The parameter id that a TOOLTIP_UPDATE value asks about: the value truncated toward zero.
        A value that truncates to no unsigned 32-bit number (-1 or below, NaN, 2^32 or above)
        gives 2252, an id without a text. */
    static std::uint32_t RequestedId(float value);
};

} // namespace Processor
} // namespace Velmora
