/*
 * In these containers the count, not the vector's size, marks what is live: entries below mCount
 * are valid, and later ones are spare or left from an earlier block. A producer asks the change
 * list for a parameter's queue and adds points to it, and a consumer walks both by index. Clearing
 * resets only the count, so a queue is reset when it is handed out again.
 */
#include "platform/vst3/HostProcessing.h"

namespace Steinberg {
namespace Vst {

// A capacity of zero or less becomes 1.
HostEventList::HostEventList(int32 capacity) : mEvents(static_cast<size_t>(capacity > 0 ? capacity : 1)) {}

tresult PLUGIN_API HostEventList::getEvent(int32 index, Event& e)
{
    if (index < 0 || index >= mCount)
        return kInvalidArgument;
    e = mEvents[static_cast<size_t>(index)];
    return kResultOk;
}

tresult PLUGIN_API HostEventList::addEvent(Event& e)
{
    if (mCount >= static_cast<int32>(mEvents.size()))
        return kResultFalse;
    mEvents[static_cast<size_t>(mCount++)] = e;
    return kResultOk;
}

tresult PLUGIN_API HostEventList::queryInterface(const TUID iid, void** obj)
{
    // The macro returns from the function on a match, after addRef; reaching the end means no
    // interface matched, and the caller gets null.
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IEventList)
    QUERY_INTERFACE(iid, obj, IEventList::iid, IEventList)
    *obj = nullptr;
    return kNoInterface;
}

HostParamValueQueue::HostParamValueQueue(int32 capacity)
    : mPoints(static_cast<size_t>(capacity > 0 ? capacity : 1))
{
}

tresult PLUGIN_API HostParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value)
{
    if (index < 0 || index >= mCount)
        return kInvalidArgument;
    sampleOffset = mPoints[static_cast<size_t>(index)].mOffset;
    value = mPoints[static_cast<size_t>(index)].mValue;
    return kResultOk;
}

tresult PLUGIN_API HostParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index)
{
    // Searches from the end, so points arriving in sample order need no shifting. With offsets 0,
    // 32, 64 and a new 48, `at` goes from 3 to 2, 64 moves to slot 3 and the new point takes index
    // 2.
    int32 at = mCount;
    while (at > 0 && mPoints[static_cast<size_t>(at - 1)].mOffset > sampleOffset)
        --at;
    if (at > 0 && mPoints[static_cast<size_t>(at - 1)].mOffset == sampleOffset) {
        mPoints[static_cast<size_t>(at - 1)].mValue = value;
        index = at - 1;
        return kResultOk;
    }
    // Tested only after the replacement above, so a full queue still takes a new value for an
    // offset it holds.
    if (mCount >= static_cast<int32>(mPoints.size()))
        return kResultFalse;
    // Runs from the back so that no point is overwritten before it is copied.
    for (int32 i = mCount; i > at; --i)
        mPoints[static_cast<size_t>(i)] = mPoints[static_cast<size_t>(i - 1)];
    mPoints[static_cast<size_t>(at)] = Point{sampleOffset, value};
    ++mCount;
    index = at;
    return kResultOk;
}

tresult PLUGIN_API HostParamValueQueue::queryInterface(const TUID iid, void** obj)
{
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IParamValueQueue)
    QUERY_INTERFACE(iid, obj, IParamValueQueue::iid, IParamValueQueue)
    *obj = nullptr;
    return kNoInterface;
}

HostParameterChanges::HostParameterChanges(int32 maxParameters, int32 pointsPerParameter)
    : mQueues(static_cast<size_t>(maxParameters > 0 ? maxParameters : 1),
              HostParamValueQueue(pointsPerParameter))
{
}

IParamValueQueue* PLUGIN_API HostParameterChanges::getParameterData(int32 index)
{
    if (index < 0 || index >= mCount)
        return nullptr;
    // The vector is never resized after construction, so this pointer stays valid as further
    // parameters are added.
    return &mQueues[static_cast<size_t>(index)];
}

IParamValueQueue* PLUGIN_API HostParameterChanges::addParameterData(const ParamID& id, int32& index)
{
    for (int32 i = 0; i < mCount; ++i) {
        if (mQueues[static_cast<size_t>(i)].getParameterId() == id) {
            index = i;
            return &mQueues[static_cast<size_t>(i)];
        }
    }
    if (mCount >= static_cast<int32>(mQueues.size()))
        return nullptr;
    index = mCount;
    HostParamValueQueue& queue = mQueues[static_cast<size_t>(mCount++)];
    // The slot may still carry the parameter and points it had before clear().
    queue.reset(id);
    return &queue;
}

tresult PLUGIN_API HostParameterChanges::queryInterface(const TUID iid, void** obj)
{
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IParameterChanges)
    QUERY_INTERFACE(iid, obj, IParameterChanges::iid, IParameterChanges)
    *obj = nullptr;
    return kNoInterface;
}

} // namespace Vst
} // namespace Steinberg
