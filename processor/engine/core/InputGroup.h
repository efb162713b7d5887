#pragma once
// InputGroup: one modulation input of a module for one voice: up to six connected source ports,
// each remembered with the route id that connected it. The group's value for a block is the sum
// of data[0] of every connected source.

#include <cstdint>

#include "processor/engine/core/SignalPort.h"

namespace Velmora {
namespace Processor {

class InputGroup
{
public:
    static constexpr int32_t kSlotCount = 6;

    InputGroup();

    /** Puts the port into the first free slot; 0 = done, 1 = all six slots taken. */
    int32_t Connect(SignalPort* port, int32_t routeId);

    /** Empties every slot that holds the route id (the count drops per slot, not below 0). */
    void Disconnect(int32_t routeId);

    /** Empties every slot. */
    void Clear();

    /** Sum of data[0] over the connected ports (0 when none; inline, since most groups are). */
    float Sum() const { return mCount > 0 ? SumConnected() : 0.0f; }

    int32_t GetCount() const { return mCount; }
    const SignalPort* GetPort(int32_t slot) const { return mPorts[slot]; }
    int32_t GetRouteId(int32_t slot) const { return mRouteIds[slot]; }

private:
    float SumConnected() const;

    SignalPort* mPorts[kSlotCount];   ///< connected source ports, null = free
    int32_t mRouteIds[kSlotCount];    ///< route id per slot, -1 = free
    int32_t mCount = 0;               ///< connected slots
};

} // namespace Processor
} // namespace Velmora
