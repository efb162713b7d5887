/*
 * Loads the engine libraries named by the processor descriptors and places their processors into
 * instrument slots. Init sizes the slots and checks the descriptors, LoadPlugins then loads each
 * library with its factory and puts the main processor into slot 0, and SetProcessorInSlot changes
 * a slot later. Filling a slot creates and initialises a handler, gives it the remembered sample
 * rate, then binds each matching parameter to its engine id and sends its current value.
 * Processors depend on factories and factories on libraries, so teardown runs in that order.
 */
#include "wrapperlib/src/VelmoraProcessor/PlugInsManager.h"

#include <cstring>
#include <string>

#include "basictools/PathTools.h"
#include "basictools/Resources.h"
#include "log/Log.h"
#include "log/LogLocation.h"
#include "wrapperlib/src/Params/IParametersModifier.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/InternalParamIds.h"
#include "wrapperlib/src/Params/ReservedParamNames.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"

namespace Velmora::WrapperLib {

namespace {

// A VST2 install keeps the engine among its resources with this extension in place of the
// library's own: VST2 hosts take every "*.so" below their plug-in folders for a plug-in and would
// list the engine as a broken one.
constexpr const char* kVst2EngineExtension = ".engine";

} // namespace

PlugInsManager::PlugInsManager() = default;

PlugInsManager::~PlugInsManager()
{
    // Engines and factories are code of their libraries: both go before the libraries are freed.
    DeleteHandlers();
    mPlugInFactories.clear();
    mLibraries.clear();
}

// Empties the slots but keeps their number. Destroying a handler also terminates its engine if it
// is initialised, so this has to happen while factories and libraries still exist.
void PlugInsManager::DeleteHandlers()
{
    for (std::unique_ptr<PlugInHandler>& handler : mPluginSlots)
        handler.reset();
}

bool PlugInsManager::Init(IParametersModifier* modifier)
{
    mParamsModifier = modifier;
    mPluginsLoaded = false;
    const ProcessorDescriptors& descriptors = *ProcessorDescriptors::Instance();
    const std::size_t count = descriptors.Size();
    DeleteHandlers();
    // A lone processor needs one slot; any other count gets the full kMaxSlots. The slot vector
    // and the id cache are sized alike, and -1 in the cache marks a slot without a processor.
    const std::size_t slots = count == 1 ? 1 : kMaxSlots;
    mPluginSlots.resize(slots);
    mSlotIdToProcessorIdCache.assign(slots, -1);

    for (std::size_t i = 0; i < count; ++i) {
        const ProcessorDescriptor& desc = descriptors.GetDescriptor(static_cast<std::int32_t>(i));
        // Each id must equal its position in the list, because LoadPlugins passes the position as
        // the id and mLibraries is indexed by it.
        if (desc.mProcessorInstanceName.empty() || desc.mProcessorId != static_cast<std::int32_t>(i)) {
            CLog::Instance()->Log("description", CLog::kLevelError, "one of the processor is bad");
            return false;
        }
        if (mPlugInFactories.count(desc.mProcessorId) != 0) {
            CLog::Instance()->Log("description", CLog::kLevelError, "twice the same ",
                                  HARVEN_LOG_VALUE(desc.mProcessorId), HARVEN_LOG_VALUE(desc.mProcessorInstanceName),
                                  " ProcessorDescriptor state:\n ", descriptors.Dump());
            return false;
        }
    }
    return true;
}

bool PlugInsManager::LoadPlugins()
{
    if (mPluginsLoaded) {
        CLog::Instance()->Log("internal", CLog::kLevelError, "Plugins already loaded, no need to reload");
        return true;
    }
    const ProcessorDescriptors& descriptors = *ProcessorDescriptors::Instance();
    // Must come before the loop, since LoadPlugin rejects an id that lies beyond mLibraries.
    mLibraries.resize(descriptors.Size());
    for (std::size_t i = 0; i < descriptors.Size(); ++i) {
        const auto processorId = static_cast<std::int32_t>(i);
        const ProcessorDescriptor& desc = descriptors.GetDescriptor(processorId);
        const std::string processor_name = desc.mProcessorInstanceName;
        const bool isMain = desc.mIsMain;
        const std::string libPath; // the path is found and reported by LoadPlugin
        // Engines other than the main one are just loaded here; they get a handler when
        // SetProcessorInSlot is called for them. A library that fails to load is logged and the
        // loop goes on with the next.
        if (LoadPlugin(processorId)) {
            if (isMain)
                SetProcessorInSlot(processorId, 0);
        } else {
            CLog::Instance()->Log("internal", CLog::kLevelError, "could not load the engine ",
                                  HARVEN_LOG_VALUE(processor_name.c_str()), HARVEN_LOG_VALUE(libPath.c_str()));
        }
    }
    // Set even when some engine failed, so a further call does nothing until Init clears the flag.
    mPluginsLoaded = true;
    return true;
}

bool PlugInsManager::LoadPlugin(std::int32_t processorId)
{
    const ProcessorDescriptors& descriptors = *ProcessorDescriptors::Instance();
    if (processorId < 0 || static_cast<std::size_t>(processorId) >= descriptors.Size() ||
        static_cast<std::size_t>(processorId) >= mLibraries.size()) {
        CLog::Instance()->Log("process", CLog::kLevelError, "invalid processor id");
        return false;
    }
    const std::string name = descriptors.GetDescriptor(processorId).mProcessorFullName;
    if (name.empty())
        return false;
    // The name the content file gives (beside the module in the VST3 bundle), else the VST2
    // install's name for the same library.
    std::string folder;
    std::string file = name;
    if (!Resources::Instance()->FindFile(file, folder, false)) {
        // For example, "synth.so" is looked for as "synth.engine" when the first search finds
        // nothing.
        file = PathTools::RemoveExtension(name) + kVst2EngineExtension;
        if (!Resources::Instance()->FindFile(file, folder, true)) {
            CLog::Instance()->Log("process", CLog::kLevelError, "unable to find lib: ", name, " nor ", file);
            return false;
        }
    }
    try {
        // The parts are joined without a separator, so this relies on FindFile returning the
        // folder with its trailing one.
        const std::string path = folder + file;
        CLog::Instance()->Log("process", CLog::kLevelNotice, "Loading PlugIn ", path, "...");
        std::unique_ptr<SharedLibraryLoader>& loader = mLibraries[static_cast<std::size_t>(processorId)];
        // A factory of the library that is about to be replaced must go before it.
        mPlugInFactories.erase(processorId);
        loader = std::make_unique<SharedLibraryLoader>();
        // The map gets an entry even when loading failed, then holding null. SetProcessorInSlot
        // therefore tests for a missing entry and for a null one.
        mPlugInFactories[processorId] = PlugInHandler::LoadFactory(*loader, path);
        return mPlugInFactories[processorId] != nullptr;
    } catch (...) {
        CLog::Instance()->Log("process", CLog::kLevelError, "ERROR : exception caught");
        return false;
    }
}

bool PlugInsManager::SetProcessorInSlot(std::int32_t processorId, std::uint32_t slot)
{
    if (slot >= kMaxSlots) {
        CLog::Instance()->Log("process", CLog::kLevelError, "invalid processor slot id:", slot);
        return false;
    }
    // There is no modifier until Init has supplied one, and the parameter values to send come from
    // it.
    if (mParamsModifier == nullptr)
        return false;
    // A slot below kMaxSlots can still be out of range, because Init makes a single slot when
    // there is one processor.
    if (slot >= mSlotIdToProcessorIdCache.size()) {
        CLog::Instance()->Log("process", CLog::kLevelError, "invalid processor slot id:", slot,
                              " (mSlotIdToProcessorIdCache Size:", mSlotIdToProcessorIdCache.size(), ")");
        return false;
    }
    if (slot >= mPluginSlots.size()) {
        CLog::Instance()->Log("process", CLog::kLevelError, "invalid processor slot id:", slot,
                              " (mPluginSlots Size:", mPluginSlots.size(), ")");
        return false;
    }
    // Recorded before the parameters are bound, because InitBindingParamId compares each
    // descriptor's processor index with this entry.
    mSlotIdToProcessorIdCache[slot] = processorId;

    std::unique_ptr<PlugInHandler>& handler = mPluginSlots[slot];
    // -1 means no processor: the engine is terminated and the slot left empty, which counts as
    // success even if it was empty before.
    if (processorId == -1) {
        if (handler) {
            handler->Terminate();
            handler.reset();
        }
        return true;
    }
    const auto factory = mPlugInFactories.find(processorId);
    if (factory == mPlugInFactories.end() || !factory->second) {
        CLog::Instance()->Log("process", CLog::kLevelError, "invalid processorid ", processorId,
                              " for mPlugInFactories");
        return false;
    }
    const std::string name =
        Processor::IProcessorFactory::TextAt(*factory->second, Processor::IProcessorFactory::kNameOffset);
    handler.reset(); // the old engine goes before the new one is created
    // The handler uses the factory just during construction; ownership stays with
    // mPlugInFactories.
    handler = std::make_unique<PlugInHandler>(name, factory->second.get());
    // On failure the handler stays in the slot uninitialised, and its parameter forwarders then
    // return false.
    if (!handler->Initialize()) {
        CLog::Instance()->Log("internal", CLog::kLevelError, "could not init the engine ", name);
        return false;
    }
    // mSampleRate holds the rate last given to SetUpProcessing, so an engine created later starts
    // with it. A failure here does not stop the binding but shows in the result.
    bool result = handler->SetUpProcessing(&mSampleRate);

    InstrumentParamDescProxy& proxy = mParamsModifier->GetDescProxy();
    const auto proxySlot = static_cast<std::int32_t>(slot);
    if (!proxy.IsSlotUsed(proxySlot)) {
        // No descriptions for the slot: nothing to bind (asking for them would throw).
        CLog::Instance()->Log("parameters", CLog::kLevelError, "slot ", slot,
                              " has no parameter descriptions, no parameter bound");
    } else {
        InstrumentParamDesc& descriptors = proxy.GetInstrumentParamDesc(proxySlot);

        // An extra slot's engine is told that a preset is loading while it receives its first values.
        std::uint32_t loadingEngineId = 0;
        bool loadingFlagSet = false;
        std::int32_t loadingParamId = -1;
        // The conditions run in order: the parameter id must be known before its descriptor can be
        // read, and that descriptor names the engine parameter to look up. If either lookup fails,
        // the binding goes ahead without the signal.
        if (slot > 0 && mParamsModifier->GetReservedParamId(kReservedPresetLoading, loadingParamId, slot) &&
            handler->FindProcessorParamId(mParamsModifier->GetDescriptor(loadingParamId).mProcessorParamName,
                                          loadingEngineId)) {
            handler->SetParameter(loadingEngineId, 1.0f);
            loadingFlagSet = true;
        }

        for (std::uint32_t i = 0; i < descriptors.GetNbVstParams(); ++i) {
            std::uint32_t paramId = 0;
            proxy.MakeParamId(proxySlot, i, true, paramId);
            // The call stands left of && so that it runs even after an earlier failure; the other
            // way round, the first failure would leave the remaining parameters unbound.
            result = InitBindingParamId(paramId, slot, i, descriptors) && result;
        }
        for (std::uint32_t i = 0; i < descriptors.GetNbInternalParams(); ++i) {
            std::uint32_t paramId = 0;
            proxy.MakeParamId(proxySlot, i, false, paramId);
            // The flag marks the index as one of an internal parameter. Both groups count from 0,
            // so without it internal index 3 would name the same descriptor as VST index 3.
            result = InitBindingParamId(paramId, slot, i | InternalParamIds::kInternalParamFlag, descriptors) &&
                     result;
        }
        // Withdrawn after both groups have been sent, whether or not every binding succeeded.
        if (loadingFlagSet)
            handler->SetParameter(loadingEngineId, 0.0f);
    }
    CLog::Instance()->Log("parameters", CLog::kLevelNotice,
                          result ? "[XML] Binding between vst3 and engine parameters OK"
                                 : "[XML] Binding between vst3 and engine parameters FAILED");
    return result;
}

bool PlugInsManager::InitBindingParamId(std::uint32_t paramId, std::uint32_t slot, std::uint32_t descriptorIndex,
                                        InstrumentParamDesc& descriptors)
{
    if (slot >= mPluginSlots.size()) {
        CLog::Instance()->Log("parameters", CLog::kLevelError, "InitBindingParamId: slot id out of range: ", slot);
        return false;
    }
    PlugInHandler* handler = mPluginSlots[slot].get();
    // An empty slot has nothing to bind, which is no failure.
    if (handler == nullptr)
        return true;
    const ParamDescriptor& d = descriptors.GetDescriptor(descriptorIndex);
    // Parameters of another processor, or not meant for the engine, are passed over and count as
    // success, so they do not spoil the combined result.
    if (d.mProcessorIndex != mSlotIdToProcessorIdCache[slot] || !d.mTransmittedToEngine ||
        (d.mFlags & ParamDescriptor::kTransmittedToProcessor) == 0)
        return true;
    if (d.mProcessorParamName.empty()) {
        CLog::Instance()->Log("parameters", CLog::kLevelError, "the parameter ", d.mName,
                              " did not provide processor_paramname informations and can't be connected");
        return true;
    }
    std::uint32_t engineId = 0;
    if (!handler->FindProcessorParamId(d.mProcessorParamName, engineId)) {
        CLog::Instance()->Log("parameters", CLog::kLevelError, "param ", d.mProcessorParamName,
                              " not found in the engine ", handler->GetName(), ". Meaning VST not recognized");
        return false;
    }
    // Has to precede the sending below, because CreateParameterPacket takes the engine id from the
    // descriptor's binding.
    if (!descriptors.SetDescriptorPlugInsBinding(descriptorIndex, static_cast<std::int32_t>(engineId))) {
        CLog::Instance()->Log("internal", CLog::kLevelError, "could not set bindinginfo of the descriptor ");
        return false;
    }
    // Such a parameter is bound, so later changes can reach the engine, but its current value is
    // not sent now.
    if ((d.mFlags & ParamDescriptor::kIgnoreOnLoad) != 0)
        return true;

    const auto id = static_cast<std::int32_t>(paramId);
    const bool internal = InternalParamIds::IsInternalParam(paramId);
    bool sent = false;
    if (d.mData.GetType() == ParamValue::kType_Float) {
        float value = 0.0f;
        if (internal) {
            std::int32_t size = 0;
            const void* data = nullptr;
            mParamsModifier->GetInternalValue(id, size, data);
            // Internal values arrive as raw bytes. They are copied only when present and exactly
            // the size of a float; otherwise the value sent is 0. memcpy makes no demand on the
            // alignment of the source.
            if (data != nullptr && size == static_cast<std::int32_t>(sizeof value))
                std::memcpy(&value, data, sizeof value);
        } else {
            value = mParamsModifier->GetVstParameterValue(id);
        }
        Processor::ParameterPacket packet;
        packet.mId = 0xFFFFFFFFu;
        // The packet serves here just to carry the converted value. If the conversion fails, &&
        // keeps SetParameter from being called with an unset value.
        sent = handler->CreateParameterPacket(d, value, packet) && handler->SetParameter(engineId, packet.mValue);
    } else {
        // Other types go to the engine as raw bytes without conversion. The size the engine may
        // write back lands in this local and is dropped.
        std::int32_t size = 0;
        const void* data = nullptr;
        mParamsModifier->GetInternalValue(id, size, data);
        sent = handler->SetParameterData(engineId, data, &size);
    }
    if (!sent) {
        CLog::Instance()->Log("parameters", CLog::kLevelWarning, "set parameter failed for param ", d.mName,
                              " param id ", paramId);
        return false;
    }
    // Reached only after the engine has accepted the value, so a parameter whose sending failed
    // gets no listener.
    if (d.mEngineListener)
        descriptors.AddEngineListener(descriptorIndex);
    return true;
}

bool PlugInsManager::SetUpProcessing(const float* sampleRate)
{
    if (sampleRate == nullptr)
        return false;
    // Remembered even when no slot holds an engine yet, since SetProcessorInSlot passes it to
    // engines created afterwards.
    mSampleRate = *sampleRate;
    bool result = true;
    for (const std::unique_ptr<PlugInHandler>& handler : mPluginSlots) {
        if (!handler)
            continue;
        if (!result || !handler->SetUpProcessing(sampleRate)) {
            CLog::Instance()->Log("init", CLog::kLevelError, "error when setting processor::setup on plug in handler ",
                                  handler->GetName(), HARVEN_LOG_LOCATION);
            result = false;
        }
    }
    return result;
}

PlugInHandler* PlugInsManager::GetPlugInHandler(std::uint32_t slot) const
{
    if (slot >= mPluginSlots.size()) {
        CLog::Instance()->Log("process", CLog::kLevelError, "invalid processor slot id");
        return nullptr;
    }
    // Null for an empty slot too, there without a message. The slot keeps ownership, so the
    // pointer ends when the slot is refilled, emptied or reset by Init.
    return mPluginSlots[slot].get();
}

std::int32_t PlugInsManager::GetProcessorIdOfSlot(std::uint32_t slot) const
{
    if (slot >= mSlotIdToProcessorIdCache.size()) {
        CLog::Instance()->Log("process", CLog::kLevelError, "invalid processor slot id");
        return -1;
    }
    // A slot without a processor also gives -1, the same result as an invalid slot but without the
    // message.
    return mSlotIdToProcessorIdCache[slot];
}

bool PlugInsManager::CreateParameterPacket(std::uint32_t slot, const ParamDescriptor& descriptor, float value,
                                           Processor::ParameterPacket& outPacket) const
{
    // The range is tested first, since the second test reads the slot. The handler then does the
    // conversion and logs its own failures.
    if (slot >= mPluginSlots.size() || !mPluginSlots[slot]) {
        CLog::Instance()->Log("process", CLog::kLevelError, "no engine in slot ", slot, " for parameter ",
                              descriptor.mName);
        return false;
    }
    return mPluginSlots[slot]->CreateParameterPacket(descriptor, value, outPacket);
}

} // namespace Velmora::WrapperLib
