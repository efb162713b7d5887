/*
 * Builds the process-wide descriptors of a two-slot instrument, and gives a test hand-filled host
 * inputs plus a processor that records what the exchange sends out. Constructing FakeProcessor
 * fills the descriptor array, maps slot 1 and sets up the reserved ids, so it has to exist before
 * the id constants refer to real descriptors. Input goes in through EventList and
 * ParameterChanges; output is read back from mSent and mPolled. The id constants repeat the order
 * in which BuildInstruments adds descriptors, so the two must change together.
 */
#pragma once
// A small instrument and a fake audio processor for the exchange tests: slot 0 and slot 1 hold
// an engine each; the fake engine host turns a value v into the engine value 2v. Values never
// set read as -1 (TableModifier).

#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "jucevelmoralib/src/Midi/MidiConfigManager.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "wrapperlib/Params/ParamsTestSupport.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InternalParamIds.h"
#include "wrapperlib/src/VelmoraProcessor/IProcessDataOwner.h"

namespace ExchangeTest {

using namespace Velmora::WrapperLib;

// VST ids of slot 0.
constexpr std::uint32_t kCutoff = 0;    ///< bound to engine parameter 10 of engine 0
constexpr std::uint32_t kOtherEngine = 1; ///< belongs to engine 1
constexpr std::uint32_t kUnbound = 2;   ///< meant for the engine, not bound
constexpr std::uint32_t kLowNote = 3;   ///< "Slot1_LowNote" .. "Slot1_TransposeOctave": 3..7
constexpr std::uint32_t kFirstNote = 8; ///< "KeyboardNote1" .. 128 notes
// 8 + 128 + 1 = 137: the notes take 8 to 135 and the program change 136.
constexpr std::uint32_t kFirstHelper = kFirstNote + 128 + 1; ///< after "VST_ProgramChange"
constexpr std::uint32_t kProgramChange = kFirstHelper - 1;
// Internal ids of slot 0.
constexpr std::uint32_t kMidiChannel = InternalParamIds::kInternalParamFlag | 3u;
// The internal list counts from 0 on its own; StateSynchronisation is the seventh name added,
// hence 6, and Blob and Meter follow.
constexpr std::uint32_t kSynchronisation = InternalParamIds::kInternalParamFlag | 6u;
constexpr std::uint32_t kBlob = InternalParamIds::kInternalParamFlag | 7u;  ///< 8-byte data, engine 20
constexpr std::uint32_t kMeter = InternalParamIds::kInternalParamFlag | 8u; ///< float, engine 21
// Slot 1.
constexpr std::uint32_t kSlot1Cutoff = 60000;
// The second set holds Cutoff at index 0 and KeyboardNote1 at index 1, so the note is 60000 + 1.
constexpr std::uint32_t kSlot1FirstNote = 60001;

// Makes a descriptor for the engine at index `engine`, or for none with -1. With `items` above 0
// it is discrete with the texts "0" to items - 1, so 17 gives "0" to "16". The engine binding is
// not set here; it is made on the set afterwards.
inline ParamDescriptor Param(const std::string& name, std::int32_t engine, bool toEngine, std::size_t items = 0)
{
    ParamDescriptor descriptor = ParamsTest::Named(name);
    descriptor.mProcessorIndex = engine;
    descriptor.mTransmittedToEngine = toEngine;
    for (std::size_t i = 0; i < items; ++i)
        descriptor.mItemTexts.push_back(std::to_string(i));
    descriptor.mIsDiscrete = items > 0;
    return descriptor;
}

/** Fills sets 0 and 1 of the process-wide descriptor array. */
inline void BuildInstruments()
{
    InstrumentParamDescArray* array = InstrumentParamDescArray::Instance();
    array->Resize(2);
    InstrumentParamDesc& main = array->At(0);
    // The order of the additions is the numbering: a descriptor inserted here shifts the later ids
    // and breaks the constants above.
    main.AddVstDescriptor(Param("Cutoff", 0, true), false);
    main.AddVstDescriptor(Param("OtherEngine", 1, true), false);
    main.AddVstDescriptor(Param("Unbound", 0, true), false);
    // Five entries in this order give ids 3 to 7; the count is the number of items of the discrete
    // parameter.
    const struct { const char* mSuffix; std::size_t mItems; } zone[] = {
        {"_LowNote", 128}, {"_HighNote", 128}, {"_MidiChannel", 17}, {"_Transpose", 49}, {"_TransposeOctave", 11}};
    for (const auto& z : zone)
        main.AddVstDescriptor(Param(std::string("Slot1") + z.mSuffix, -1, false, z.mItems), false);
    for (int key = 1; key <= 128; ++key)
        main.AddVstDescriptor(Param("KeyboardNote" + std::to_string(key), -1, false), false);
    // Appends after the last note, which puts the program change at 136 as kProgramChange expects.
    main.AddMidiHelperParams();
    for (const char* name : {"PluginEnabled", "MIDI Assign", "CurrentParamIdSelectedForMidiCCAssignment",
                             "MIDI Channel", "ParamIdMidiAssignmentChanged", "CPU", "StateSynchronisation"})
        main.AddInternalDescriptor(Param(name, -1, false));
    ParamDescriptor blob = Param("Blob", 0, true);
    blob.mData.SetData(nullptr, 8);
    main.AddInternalDescriptor(blob);
    main.AddInternalDescriptor(Param("Meter", 0, true));
    // Bindings address descriptors by id, so they come after the additions. Unbound is left out on
    // purpose of the list below.
    main.SetDescriptorPlugInsBinding(kCutoff, 10);
    main.SetDescriptorPlugInsBinding(kOtherEngine, 11);
    main.SetDescriptorPlugInsBinding(kBlob, 20);
    main.SetDescriptorPlugInsBinding(kMeter, 21);

    InstrumentParamDesc& second = array->At(1);
    second.AddVstDescriptor(Param("Cutoff", 1, true), false);
    for (int key = 1; key <= 128; ++key)
        second.AddVstDescriptor(Param("KeyboardNote" + std::to_string(key), -1, false), false);
    // Binding 10 again, as for slot 0, but on engine 1, so a test can check that equal engine ids
    // in two slots are kept apart.
    second.SetDescriptorPlugInsBinding(0, 10);
}

/** The audio processor as the exchange sees it. */
class FakeProcessor : public ParamsTest::TableModifier, public IProcessDataOwner
{
public:
    FakeProcessor()
    {
        // Comes first because slot 1 is then mapped to instrument 1, which this call creates.
        BuildInstruments();
        GetDescProxy().SetInstrumentIndexForSlot(1, 1);
        InitReservedParamIds(0);
        InitReservedParamIds(1);
    }

    // Accepts the unsigned id constants. The internal flag is the top bit, so kMeter turns
    // negative in the signed base version while its bits stay the same. The base is named
    // explicitly because an unqualified call would find this overload again and never end.
    void SetInternalFloat(std::uint32_t id, float value) { TableModifier::SetInternalFloat(static_cast<std::int32_t>(id), value); }

    // IProcessDataOwner
    IParametersModifier& GetParametersModifier() override { return *this; }
    Velmora::JuceVelmoraLib::MidiAssignmentAudioView& GetMidiAssignmentAudioView() override
    {
        return mMidi.GetAudioView();
    }
    // Three slots but two engines: slot 2 answers -1 as its processor index, so loops over the
    // slots meet an empty one.
    std::uint32_t GetSlotCount() override { return 3; }
    std::int32_t GetSlotProcessorIndex(std::uint32_t slot) override { return slot < 2 ? static_cast<std::int32_t>(slot) : -1; }
    bool CreateParameterPacket(std::uint32_t slot, const ParamDescriptor& descriptor, float value,
                               Velmora::Processor::ParameterPacket& outPacket) override
    {
        // A negative binding means there is no engine parameter. Otherwise the value is doubled,
        // so 0.25 leaves as 0.5 and a skipped or repeated scaling shows.
        if (slot >= 2 || descriptor.mPlugInsBinding < 0)
            return false;
        outPacket = {static_cast<std::uint32_t>(descriptor.mPlugInsBinding), 0, 2.0f * value};
        return true;
    }
    bool ScaleEngineValueToParam(std::uint32_t slot, const ParamDescriptor&, float engineValue, float& outValue) override
    {
        // The inverse of CreateParameterPacket: 0.5 comes back as 0.25. The output is written for
        // slot 2 as well, but the result is then false.
        outValue = engineValue / 2.0f;
        return slot < 2;
    }
    bool IsConnectedToController() override { return mConnected; }
    std::int32_t GetSynchronisationStep() override { return mStep; }
    bool IsLoadingState() override { return mLoadingState; }
    bool SendMessageToController(const void* bytes, std::uint32_t size, std::uint32_t paramId) override
    {
        const auto* data = static_cast<const std::uint8_t*>(bytes);
        // Copies the bytes, since the caller's buffer may be gone when the test looks. mConnected
        // is not consulted: a message is recorded and reported as sent even while it is false.
        mSent.push_back({paramId, std::vector<std::uint8_t>(data, data + size)});
        return true;
    }
    void SendEngineValueToController(std::uint32_t slot, std::uint32_t paramId) override
    {
        mPolled.push_back({slot, paramId});
    }

    struct Sent
    {
        std::uint32_t mId;
        std::vector<std::uint8_t> mBytes;
        // Other sizes than 4 bytes give 0, so a test that expects the value 0 should check the
        // size too.
        float Float() const
        {
            float value = 0.0f;
            if (mBytes.size() == 4)
                std::memcpy(&value, mBytes.data(), 4);
            return value;
        }
    };

    Velmora::JuceVelmoraLib::MidiConfigManager mMidi;
    bool mConnected = true;
    std::int32_t mStep = 0;
    bool mLoadingState = false;
    std::vector<Sent> mSent;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> mPolled;
};

/** A host event list over a vector. */
class EventList : public Steinberg::Vst::IEventList
{
public:
    Steinberg::int32 PLUGIN_API getEventCount() override { return static_cast<Steinberg::int32>(mEvents.size()); }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Steinberg::Vst::Event& e) override
    {
        if (index < 0 || index >= getEventCount())
            return Steinberg::kResultFalse;
        e = mEvents[static_cast<std::size_t>(index)];
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& e) override
    {
        // Copies the event, but of a data event only the pointer to its bytes.
        mEvents.push_back(e);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void**) override { return Steinberg::kNoInterface; }
    // No references are counted: the test owns the object and release never deletes it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    std::vector<Steinberg::Vst::Event> mEvents;
};

/** Host parameter changes: one queue of points per parameter. */
class ParameterChanges : public Steinberg::Vst::IParameterChanges
{
public:
    class Queue : public Steinberg::Vst::IParamValueQueue
    {
    public:
        Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return mId; }
        Steinberg::int32 PLUGIN_API getPointCount() override { return static_cast<Steinberg::int32>(mPoints.size()); }
        Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& offset,
                                               Steinberg::Vst::ParamValue& value) override
        {
            // The range is tested first, so the default mUnreadable of -1 matches no valid index.
            // Set to 1, it makes the second point fail while getPointCount still counts it.
            if (index < 0 || index >= getPointCount() || index == mUnreadable)
                return Steinberg::kResultFalse;
            offset = mPoints[static_cast<std::size_t>(index)].first;
            value = mPoints[static_cast<std::size_t>(index)].second;
            return Steinberg::kResultOk;
        }
        Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 offset, Steinberg::Vst::ParamValue value,
                                               Steinberg::int32& index) override
        {
            // The count before the push is the new point's index. Points stay in call order and
            // are not sorted by offset.
            index = getPointCount();
            mPoints.push_back({offset, value});
            return Steinberg::kResultOk;
        }
        Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void**) override { return Steinberg::kNoInterface; }
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

        Steinberg::Vst::ParamID mId = 0;
        std::vector<std::pair<Steinberg::int32, double>> mPoints;
        Steinberg::int32 mUnreadable = -1; ///< the index of a point the queue fails to give
    };

    // Does not look for a queue with the same id, so two calls with one id give two queues.
    void Add(std::uint32_t id, std::vector<std::pair<Steinberg::int32, double>> points)
    {
        Queue queue;
        queue.mId = id;
        queue.mPoints = std::move(points);
        mQueues.push_back(std::move(queue));
    }

    Steinberg::int32 PLUGIN_API getParameterCount() override { return static_cast<Steinberg::int32>(mQueues.size()); }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? &mQueues[static_cast<std::size_t>(index)] : nullptr;
    }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                  Steinberg::int32& index) override
    {
        // An existing queue is handed back with its points; if an id was added twice, the first
        // queue is found.
        for (std::size_t i = 0; i < mQueues.size(); ++i)
            if (mQueues[i].mId == id)
            {
                index = static_cast<Steinberg::int32>(i);
                return &mQueues[i];
            }
        Add(id, {});
        index = getParameterCount() - 1;
        return &mQueues.back();
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void**) override { return Steinberg::kNoInterface; }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    std::deque<Queue> mQueues; ///< stable addresses: the code under test keeps the queues it adds
};

// Channel, pitch and velocity go in unchecked, here and in NoteOff, so a test can also build
// values outside the usual range.
inline Steinberg::Vst::Event NoteOn(std::int16_t channel, std::int16_t pitch, float velocity, std::int32_t offset = 0)
{
    Steinberg::Vst::Event e{};
    e.type = Steinberg::Vst::Event::kNoteOnEvent;
    e.sampleOffset = offset;
    e.noteOn.channel = channel;
    e.noteOn.pitch = pitch;
    e.noteOn.velocity = velocity;
    return e;
}

inline Steinberg::Vst::Event NoteOff(std::int16_t channel, std::int16_t pitch, float velocity, std::int32_t offset = 0)
{
    Steinberg::Vst::Event e{};
    e.type = Steinberg::Vst::Event::kNoteOffEvent;
    e.sampleOffset = offset;
    e.noteOff.channel = channel;
    e.noteOff.pitch = pitch;
    e.noteOff.velocity = velocity;
    return e;
}

/** A data event over bytes the caller keeps alive. */
inline Steinberg::Vst::Event Data(const std::uint8_t* bytes, std::uint32_t size, std::uint32_t type = 1,
                                  std::int32_t offset = 0)
{
    Steinberg::Vst::Event e{};
    e.type = Steinberg::Vst::Event::kDataEvent;
    e.sampleOffset = offset;
    e.data.bytes = bytes;
    e.data.size = size;
    e.data.type = type;
    return e;
}

} // namespace ExchangeTest
