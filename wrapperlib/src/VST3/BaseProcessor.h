#pragma once
// BaseProcessor: the plug-in's VST3 audio processor. It reads the content file, hosts the sound
// engine per instrument slot (PlugInsManager), runs the slots once per host block (PlugInsMixer),
// exchanges values with the message thread through the ProcessDataManager's rings, and holds the
// current value of every parameter of every slot, which it saves and restores as one preset record.
//
// Threads: the host's set-up thread (under VST3 the main thread, JUCE's message thread) runs
// construction, initialize, setupProcessing, the state calls, notify and terminate; the audio thread
// runs process and everything below it. The two share the readiness flag, the flags below and the
// rings; the flags are atomics, read relaxed on the audio thread, and the message thread waits for a
// running block only by polling the processing flag.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucevelmoralib/src/Midi/IMidiAssignmentManager.h"
#include "platform/vst3/AudioEffect.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "wrapperlib/src/Params/IParametersModifier.h"
#include "wrapperlib/src/Params/InternalParamValues.h"
#include "wrapperlib/src/VelmoraProcessor/IProcessDataOwner.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessDataManager.h"

namespace Velmora::JuceVelmoraLib {
class PresetData;
}

namespace Velmora::WrapperLib {

class PlugInsManager;
class PlugInsMixer;

class BaseProcessor : public Steinberg::Vst::AudioEffect,
                      public IParametersModifier,
                      private ScopedJuceSession, // JUCE's message machinery for the processor's life
                      public JuceVelmoraLib::IMidiAssignmentManager,
                      public IProcessDataOwner
{
public:
    /** The instrument slots the common base is made for. */
    static constexpr std::uint32_t kNbSlots = 3;
    /** The assignment-changed internal parameter, "ParamIdMidiAssignmentChanged". */
    static constexpr std::int32_t kParamIdMidiAssignmentChanged = static_cast<std::int32_t>(0x80000004u);
    /** The host whose first state is not applied under state synchronisation. */
    static constexpr const char* kAaxWrapperHostName = "Velmora AAX Wrapper";

    BaseProcessor();
    ~BaseProcessor() override;

    BaseProcessor(const BaseProcessor&) = delete;
    BaseProcessor& operator=(const BaseProcessor&) = delete;

    // ---------------------------------------------------------------------------------------------
    // Block processing

    /** One host block through the engines, and the silencing of the outputs whenever nothing may
        be heard. */
    virtual void ProcessAudio(Steinberg::Vst::ProcessData& data);
    /** Marks each output channel whose sampled values stay below about -77.6 dBFS as silent. */
    virtual void UpdateSilenceFlags(Steinberg::Vst::ProcessData& data);

    // ---------------------------------------------------------------------------------------------
    // IPluginBase, IConnectionPoint, IComponent

    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;
    Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) override;
    /** The processor's link to the controller, which the exchange's timer uses (woken for it: a
        connected controller may have engine-listener parameters to poll). */
    Steinberg::tresult PLUGIN_API connect(Steinberg::Vst::IConnectionPoint* other) override
    {
        const Platform::JuceMessageThread::HostCall hostCall;
        const ScopedDeliveryRequest delivery(mProcessDataManager.get());
        return AudioEffect::connect(other);
    }
    Steinberg::tresult PLUGIN_API disconnect(Steinberg::Vst::IConnectionPoint* other) override
    {
        const Platform::JuceMessageThread::HostCall hostCall;
        return AudioEffect::disconnect(other);
    }
    Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;

    // ---------------------------------------------------------------------------------------------
    // IAudioProcessor

    Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs,
                                                     Steinberg::int32 numIns,
                                                     Steinberg::Vst::SpeakerArrangement* outputs,
                                                     Steinberg::int32 numOuts) override;
    Steinberg::uint32 PLUGIN_API getLatencySamples() override { return 0; }
    Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
    Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool /*state*/) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;
    Steinberg::uint32 PLUGIN_API getTailSamples() override { return 0; }

    // ---------------------------------------------------------------------------------------------
    // IParametersModifier

    float GetVstParameterValue(std::int32_t id) override;
    void SetVstValue(std::int32_t id, float value, std::int32_t changeType) override;
    void GetInternalValue(std::int32_t id, std::int32_t& outSize, const void*& outData) override;
    bool SetInternalValue(std::int32_t id, std::uint32_t size, const void* data, std::int32_t changeType) override;

    // ---------------------------------------------------------------------------------------------
    // IMidiAssignmentManager: the processor's own tables answer with constants

    bool IsAftertouch(int /*controller*/) override { return true; }
    bool IsPitchBend(int /*controller*/) override { return true; }
    bool CheckMidiDimensions(int /*nbChannels*/, int /*nbControllers*/) override { return true; }
    bool IsMidiAssignOn() override { return true; }
    std::int32_t GetMidiAssignParamId() override { return 0; }
    std::int32_t GetMidiAssignmentChangedParamId() override { return kParamIdMidiAssignmentChanged; }
    std::string GetParamName(int /*paramId*/) override { return std::string(); }

    // ---------------------------------------------------------------------------------------------
    // Values, engines and state

    /** Prepares a slot's value stores from its instrument's descriptors. */
    bool InitSlotParamValues(std::uint32_t slot);
    /** Sends the engine's current value of an engine-listener parameter to the controller when it
        changed; `index` carries bit 31 for an internal parameter. */
    void SendEngineValueToController(std::uint32_t slot, std::uint32_t index) override;
    /** One internal-parameter message to the connected controller. */
    bool SendMessageToController(const void* data, std::uint32_t size, std::uint32_t id) override;
    /** Applies a preset record: the extra slots' instruments, then every value. */
    Steinberg::tresult setStateFromPresetData(const JuceVelmoraLib::PresetData& preset, bool clearLoadingFlag);
    /** Puts an instrument (0: none) into slot 1 or 2 with its parameter file, values and engine. */
    bool LoadParamsAndEngineOnSlot(std::int32_t instrument, std::uint32_t slot);

    // ---------------------------------------------------------------------------------------------
    // What the exchange and the tests read

    bool IsProcessing() const { return mIsProcessing.load(std::memory_order_relaxed); }
    bool IsPresetLoading() const { return mIsPresetLoading.load(std::memory_order_relaxed); }
    std::uint32_t GetNbEnginesToLoad() const { return mNbEnginesToLoad.load(std::memory_order_relaxed); }
    std::uint32_t GetNbStatesReceived() const { return mNbStatesReceived; }
    std::uint32_t GetSyncStage() const { return mSyncStage; }

    // ---------------------------------------------------------------------------------------------
    // IProcessDataOwner: what the audio-thread exchange reads of the processor

    IParametersModifier& GetParametersModifier() override { return *this; }
    JuceVelmoraLib::MidiAssignmentAudioView& GetMidiAssignmentAudioView() override { return GetAudioView(); }
    std::uint32_t GetSlotCount() override;
    std::int32_t GetSlotProcessorIndex(std::uint32_t slot) override;
    bool CreateParameterPacket(std::uint32_t slot, const ParamDescriptor& descriptor, float value,
                               Processor::ParameterPacket& outPacket) override;
    bool ScaleEngineValueToParam(std::uint32_t slot, const ParamDescriptor& descriptor, float engineValue,
                                 float& outValue) override;
    /** True while a controller is connected to the processor. */
    bool IsConnectedToController() override { return peerConnection != nullptr; }
    std::int32_t GetSynchronisationStep() override { return static_cast<std::int32_t>(mSyncStage); }
    bool IsLoadingState() override { return mIsLoadingState.load(std::memory_order_relaxed); }

    PlugInsManager* GetPlugInsManager() const { return mPlugInsManager.get(); }
    PlugInsMixer* GetPlugInsMixer() const { return mPlugInsMixer.get(); }
    ProcessDataManager* GetProcessDataManager() const { return mProcessDataManager.get(); }
    const std::string& GetParamXmlPath() const { return mParamXML; }
    const std::string& GetGuiXmlPath() const { return mGUIXML; }
    std::uint32_t GetNbValueSlots() const { return static_cast<std::uint32_t>(mInternalParamValues.size()); }

    OBJ_METHODS(BaseProcessor, AudioEffect)
    Steinberg::uint32 PLUGIN_API addRef() override { return AudioEffect::addRef(); }
    /** A host call: the last release destroys the processor while the module's own message
        thread dispatches nothing. */
    Steinberg::uint32 PLUGIN_API release() override
    {
        const Platform::JuceMessageThread::HostCall hostCall;
        return AudioEffect::release();
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        return AudioEffect::queryInterface(iid, obj);
    }

private:
    /** The content file name from the module's file name: without folders, a leading "lib" and
        the extension, followed by `suffix`. */
    static std::string ContentFileName(const std::string& modulePath, const char* suffix);
    /** Polls the processing flag every 10 ms, at most 20 times; false when a block still runs. */
    bool WaitForBlockEnd() const;
    /** Runs the initialisation itself; `initialize` guards it. */
    Steinberg::tresult InitializeSteps(Steinberg::FUnknown* context);

    std::vector<std::unique_ptr<float[]>> mVstParamValues;  ///< per slot, by VST index
    std::vector<InternalParamValues> mInternalParamValues;  ///< per slot
    std::vector<std::uint32_t> mVstParamCounts;             ///< per slot: entries of mVstParamValues
    std::atomic<bool> mIsProcessing{false};
    std::atomic<bool> mIsLoadingState{false};
    std::atomic<bool> mIsPresetLoading{false};
    std::atomic<std::uint32_t> mNbEnginesToLoad{0};
    std::uint32_t mNbStatesReceived = 0;
    std::uint32_t mSyncStage = 0;
    std::unique_ptr<PlugInsMixer> mPlugInsMixer;
    std::unique_ptr<PlugInsManager> mPlugInsManager;
    std::unique_ptr<ProcessDataManager> mProcessDataManager;
    std::string mParamXML;
    std::string mGUIXML;
    Steinberg::IPtr<Steinberg::Vst::HostAttributeList> mMessageAttributes;
};

} // namespace Velmora::WrapperLib
