#pragma once
// PlugInsManager: the audio processor's engine host. It owns the instrument slots (one when the
// content describes exactly one engine processor, else three), loads each described engine
// library once and keeps its factory, places an engine into a slot by creating, initialising and
// setting up a PlugInHandler from that factory, and binds the slot's VST and internal parameters
// to the engine's parameters by name, sending each its first value.
//
// Threads: Init, LoadPlugins, SetProcessorInSlot and destruction run on the host's main thread;
// GetPlugInHandler, GetProcessorIdOfSlot, GetNbSlots and CreateParameterPacket also on the audio
// thread. No lock: the caller keeps blocks from running while it changes a slot. The slot tables
// keep their size from Init to destruction.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/SharedLibraryLoader.h"
#include "processor/shell/ProcessorInterfaces.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInHandler.h"

namespace Velmora::WrapperLib {

class IParametersModifier;

class PlugInsManager
{
public:
    static constexpr float kDefaultSampleRate = 44100.0f;
    static constexpr std::uint32_t kMaxSlots = 3;

    /** No modifier, no slots, sample rate 44100. */
    PlugInsManager();
    /** Deletes the slots' handlers (terminating their engines), then the factories, and only then
        frees the libraries. */
    ~PlugInsManager();

    PlugInsManager(const PlugInsManager&) = delete;
    PlugInsManager& operator=(const PlugInsManager&) = delete;

    /** Keeps the modifier (not owned), sizes the slots from the processor descriptors and empties
        them, and checks the descriptors; false, logged, for a bad or repeated descriptor. */
    bool Init(IParametersModifier* modifier);

    /** Loads every described library once and places each main processor that loaded in slot 0.
        Always true; a library that fails is logged and skipped. */
    bool LoadPlugins();

    /** Loads one processor's library (found over the resource folders) and keeps its factory. */
    bool LoadPlugin(std::int32_t processorId);

    /** -1 empties the slot; another id creates, initialises, sets up and binds that processor's
        engine in the slot. The id is recorded for the slot before any further check. */
    bool SetProcessorInSlot(std::int32_t processorId, std::uint32_t slot);

    /** Binds one parameter (full id `paramId`, index `descriptorIndex` in `descriptors` with
        bit 31 for internal parameters) to the slot's engine by name and sends its first value. */
    bool InitBindingParamId(std::uint32_t paramId, std::uint32_t slot, std::uint32_t descriptorIndex,
                            InstrumentParamDesc& descriptors);

    /** Stores the sample rate and hands it to every slot's engine, stopping at the first failure. */
    bool SetUpProcessing(const float* sampleRate);

    /** The slot's handler; null for an empty slot or, logged, one out of range. */
    PlugInHandler* GetPlugInHandler(std::uint32_t slot) const;

    /** The processor id recorded for the slot; -1 for an empty slot or, logged, one out of range. */
    std::int32_t GetProcessorIdOfSlot(std::uint32_t slot) const;

    std::uint32_t GetNbSlots() const { return static_cast<std::uint32_t>(mPluginSlots.size()); }

    /** A change for the slot's engine (PlugInHandler::CreateParameterPacket); false, logged, for
        a slot out of range or without engine. */
    bool CreateParameterPacket(std::uint32_t slot, const ParamDescriptor& descriptor, float value,
                               Processor::ParameterPacket& outPacket) const;

private:
    /** Deletes every slot's handler (terminating its engine) and leaves the slots empty. */
    void DeleteHandlers();

    IParametersModifier* mParamsModifier = nullptr;
    float mSampleRate = kDefaultSampleRate;
    std::vector<std::int32_t> mSlotIdToProcessorIdCache; ///< per slot: processor id or -1
    bool mPluginsLoaded = false;
    std::map<std::int32_t, std::unique_ptr<Processor::IProcessorFactory>> mPlugInFactories; ///< null: failed
    std::vector<std::unique_ptr<SharedLibraryLoader>> mLibraries;  ///< by processor id
    std::vector<std::unique_ptr<PlugInHandler>> mPluginSlots;      ///< null: empty slot
};

} // namespace Velmora::WrapperLib
