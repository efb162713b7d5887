#pragma once
// Host-side VST3 block helpers the installed SDK subset leaves out: an event list, parameter value
// queues and a parameter change list, each with a fixed capacity chosen at construction, so that
// filling and reading them per block allocates nothing. Used wherever our own code plays the
// host: the VST2 wrapper, tests and benchmarks.
//
// The objects are owned by their creator (stack or member); reference counting is a no-op.

#include <vector>

#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

namespace Steinberg {
namespace Vst {

class HostEventList : public IEventList
{
public:
    explicit HostEventList(int32 capacity = 1024);
    virtual ~HostEventList() = default;

    /** Forgets every event; keeps the capacity. */
    void clear() { mCount = 0; }

    int32 PLUGIN_API getEventCount() SMTG_OVERRIDE { return mCount; }
    tresult PLUGIN_API getEvent(int32 index, Event& e) SMTG_OVERRIDE;
    /** kResultFalse when the list is full. */
    tresult PLUGIN_API addEvent(Event& e) SMTG_OVERRIDE;

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) SMTG_OVERRIDE;
    uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return 1; }
    uint32 PLUGIN_API release() SMTG_OVERRIDE { return 1; }

private:
    std::vector<Event> mEvents;
    int32 mCount = 0;
};

class HostParamValueQueue : public IParamValueQueue
{
public:
    explicit HostParamValueQueue(int32 capacity = 64);
    virtual ~HostParamValueQueue() = default;

    /** Starts the queue over for another parameter. */
    void reset(ParamID id)
    {
        mId = id;
        mCount = 0;
    }

    ParamID PLUGIN_API getParameterId() SMTG_OVERRIDE { return mId; }
    int32 PLUGIN_API getPointCount() SMTG_OVERRIDE { return mCount; }
    tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) SMTG_OVERRIDE;
    /** Keeps the points in sample order; a point at an offset already present replaces it.
        kResultFalse when the queue is full. */
    tresult PLUGIN_API addPoint(int32 sampleOffset, ParamValue value, int32& index) SMTG_OVERRIDE;

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) SMTG_OVERRIDE;
    uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return 1; }
    uint32 PLUGIN_API release() SMTG_OVERRIDE { return 1; }

private:
    struct Point
    {
        int32 mOffset;
        ParamValue mValue;
    };
    ParamID mId = kNoParamId;
    std::vector<Point> mPoints;
    int32 mCount = 0;
};

class HostParameterChanges : public IParameterChanges
{
public:
    explicit HostParameterChanges(int32 maxParameters = 256, int32 pointsPerParameter = 64);
    virtual ~HostParameterChanges() = default;

    /** Forgets every queue; keeps the capacity. */
    void clear() { mCount = 0; }

    int32 PLUGIN_API getParameterCount() SMTG_OVERRIDE { return mCount; }
    IParamValueQueue* PLUGIN_API getParameterData(int32 index) SMTG_OVERRIDE;
    /** The queue of that parameter, made on first use; null when every queue is taken. */
    IParamValueQueue* PLUGIN_API addParameterData(const ParamID& id, int32& index) SMTG_OVERRIDE;

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) SMTG_OVERRIDE;
    uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return 1; }
    uint32 PLUGIN_API release() SMTG_OVERRIDE { return 1; }

private:
    std::vector<HostParamValueQueue> mQueues;
    int32 mCount = 0;
};

} // namespace Vst
} // namespace Steinberg
