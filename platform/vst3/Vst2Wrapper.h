#pragma once
// Steinberg::Vst::Vst2Wrapper: presents a VST3 processor and its edit controller to a VST2 host,
// over the free VST2 interface header. One wrapper per VST2 instance owns the component, the
// controller and the NKS host notifier; the host reaches it through the AEffect record it answers.
//
// Block path: processReplacing turns the MIDI events the host delivered (effProcessEvents) and the
// parameter changes it made (setParameter, and the controller's own edits) into the VST3 block
// record and calls the processor; everything it uses is sized when the wrapper is made.

#include <atomic>
#include <memory>
#include <cstdint>
#include <vector>

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "platform/vst3/HostProcessing.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "wrapperlib/src/VST3/NKSHostNotifier.h"

#ifndef FST2VST
#define FST2VST 1
#endif
#include <pluginterfaces/fst/fst.h>

namespace Steinberg {
namespace Vst {

class Vst2Wrapper : public HostOwned<IComponentHandler>
{
public:
    /** Makes the processor of class `vst3ComponentID` and its controller through `factory`, and
        answers the initialised wrapper, or null when a part cannot be made. */
    /** What a VST2 host's editor idle call runs: a VST2 host offers no run loop, so the editor's
        toolkit dispatches its pending events there. Set once by the editor's library. */
    using EditorIdle = void (*)();
    static void SetEditorIdle(EditorIdle idle) { sEditorIdle = idle; }

    static ::AEffect* create(IPluginFactory* factory, const TUID vst3ComponentID, VstInt32 vst2ID,
                             audioMasterCallback audioMaster);

    virtual ~Vst2Wrapper();

    Vst2Wrapper(const Vst2Wrapper&) = delete;
    Vst2Wrapper& operator=(const Vst2Wrapper&) = delete;

    ::AEffect* getAEffect() { return &mEffect; }

    //---the VST2 calls, as the AEffect record routes them
    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames);
    void setParameter(VstInt32 index, float value);
    float getParameter(VstInt32 index);

    /** The capability answers: the SDK's texts (compared without case) answer 1, anything else the
        NKS notifier's answer. */
    VstIntPtr canDo(const char* text);
    /** 'stCA'/'stCa' with 'FUID' fills 16 bytes with the processor class id; with 'Whee' passes the
        float to the open editor's wheel handler; every other call goes to the NKS dispatcher. */
    VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt);

    Velmora::NKSHostNotifier& nksNotifier() { return mNotifier; }

    //---IComponentHandler: the controller's edits become host automation and processor input
    tresult PLUGIN_API beginEdit(ParamID id) SMTG_OVERRIDE;
    tresult PLUGIN_API performEdit(ParamID id, ParamValue valueNormalized) SMTG_OVERRIDE;
    tresult PLUGIN_API endEdit(ParamID id) SMTG_OVERRIDE;
    tresult PLUGIN_API restartComponent(int32 flags) SMTG_OVERRIDE;

    /** The most parameter changes queued between two blocks; more are dropped. */
    static constexpr int32 kMaxQueuedChanges = 4096;

private:
    Vst2Wrapper(audioMasterCallback audioMaster, VstInt32 vst2ID);
    bool init(IPluginFactory* factory, const TUID vst3ComponentID);

    void setupProcessing();
    void resume();
    void suspend();
    int32 indexOfParameter(ParamID id) const;
    void queueParameterChange(ParamID id, ParamValue value);
    void addMidiEvent(const VstMidiEvent& midi);
    VstIntPtr getChunk(void** data);
    VstIntPtr setChunk(const void* data, VstIntPtr size);
    VstIntPtr openEditor(void* window);
    void closeEditor();

    static inline EditorIdle sEditorIdle = nullptr;

    // The SDK's own members
    ::AEffect mEffect{};
    audioMasterCallback mAudioMaster = nullptr;
    /** The host context the parts are initialised with; the SDK's host application counts no
        references, so the wrapper owns it. */
    std::unique_ptr<HostApplication> mHostContext;
    IComponent* mComponent = nullptr;
    IAudioProcessor* mProcessor = nullptr;
    IEditController* mController = nullptr;
    IMidiMapping* mMidiMapping = nullptr;
    IConnectionPoint* mComponentConnection = nullptr;
    IConnectionPoint* mControllerConnection = nullptr;
    IPlugView* mEditor = nullptr;
    TUID mComponentId{};
    bool mHasComponentId = false;
    bool mControllerIsComponent = false;
    std::vector<ParamID> mParameterIds;
    std::vector<char> mChunk;

    double mSampleRate = 44100.0;
    int32 mBlockSize = 1024;
    bool mActive = false;

    HostEventList mEvents{2048};
    HostParameterChanges mInputChanges{1024, 64};
    ProcessContext mContext{};
    AudioBusBuffers mOutputBus{};
    AudioBusBuffers mInputBus{};
    ProcessData mData{};

    struct QueuedChange
    {
        ParamID mId;
        ParamValue mValue;
    };
    std::vector<QueuedChange> mQueue;       ///< single writer (setParameter, edits), single reader (block)
    std::atomic<uint32> mQueueWrite{0};
    std::atomic<uint32> mQueueRead{0};

    // The NKS host integration, after the SDK's members
    Velmora::NKSHostNotifier mNotifier;
};

} // namespace Vst
} // namespace Steinberg

/** Hands the wrapper's NKS notifier to the edit controller when the controller takes one; the
    plug-in module defines it. */
void HandNKSNotifierToController(Steinberg::Vst::IEditController* controller,
                                 Velmora::NKSHostNotifier* notifier);
