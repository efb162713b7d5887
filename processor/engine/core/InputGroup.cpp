/*
 * Keeps source ports and their route ids in paired slots, with a count that lets Sum skip the scan
 * when nothing is connected. Slots are never compacted, so freeing one leaves the others in place.
 */
#include "processor/engine/core/InputGroup.h"

namespace Velmora {
namespace Processor {

InputGroup::InputGroup()
{
    Clear();
}

int32_t InputGroup::Connect(SignalPort* port, int32_t routeId)
{
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        if (mRouteIds[slot] == -1 && mPorts[slot] == nullptr) {
            mPorts[slot] = port;
            mRouteIds[slot] = routeId;
            ++mCount;
            return 0;
        }
    }
    return 1;
}

void InputGroup::Disconnect(int32_t routeId)
{
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        // A free slot also holds -1, so disconnecting route -1 must look for a port too, or free
        // slots would lower the count.
        if (mRouteIds[slot] == routeId && (mPorts[slot] != nullptr || routeId != -1)) {
            mPorts[slot] = nullptr;
            mRouteIds[slot] = -1;
            if (mCount > 0)
                --mCount;
        }
    }
}

void InputGroup::Clear()
{
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        mPorts[slot] = nullptr;
        mRouteIds[slot] = -1;
    }
    mCount = 0;
}

float InputGroup::SumConnected() const
{
    float sum = 0.0f;
    for (const SignalPort* port : mPorts) {
        if (port != nullptr && port->mData != nullptr)
            sum += port->mData[0];
    }
    return sum;
}

} // namespace Processor
} // namespace Velmora
