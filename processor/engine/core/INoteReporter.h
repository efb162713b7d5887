#pragma once
// The engine's note-report interface: how the engine tells the processor which keys sound and how
// the keyboard is coloured by the zones. The processor implements it (forwarding to its outgoing
// lists) and hands it to the engine with HarvenEngine::SetNoteReporter; the engine calls it only
// while it is set.

#include <cstdint>

namespace Velmora {
namespace Processor {

class INoteReporter
{
public:
    virtual ~INoteReporter() = default;

    /** Key colour: key 0..127, colour byte (0, 2, 4, 6 = zone 0..3; 16 = no map; 17 = no zone). */
    virtual bool NotifyValue(uint8_t index, uint8_t value) = 0;

    /** Note start (flag true) or end (false) of a key; the key arrives as a byte (-1 becomes 255). */
    virtual bool NotifyFlag(uint8_t index, bool flag) = 0;
};

} // namespace Processor
} // namespace Velmora
