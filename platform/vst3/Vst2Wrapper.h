#pragma once
// Steinberg::Vst::Vst2Wrapper: presents a VST3 processor and its edit controller to a VST2 host,
// over the free VST2 interface header. One wrapper per VST2 instance owns the component, the
// controller and the NKS host notifier; the host reaches it through the AEffect record it answers.
//
// Block path: processReplacing turns the MIDI events the host delivered (effProcessEvents) and the
// parameter changes it made (setParameter, and the controller's own edits) into the VST3 block
// record and calls the processor; everything it uses is sized when the wrapper is made.
//
// Parameters: a VST2 host gets MIDI as events, so it is shown the controller's parameters before
// the program-change one (the instrument's own); that parameter and the MIDI CC helpers after it
// keep their indexes inside the wrapper, where controllers reach them, and are never offered to
// the host. No index the host sees moves, so its saved automation and values stay where they were.
//
// Threads: hosts call setParameter from their audio thread too (automation), so it only records
// the value; the edit controller learns it on the thread that made the wrapper, at that thread's
// next call, or at the next idle call of the open editor. MIDI controllers take the same way to
// the controller, as the parameter the controller maps them to, so that both sides see them as
// under a VST3 host.

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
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
#include "platform/vst3/Vst2Interface.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "wrapperlib/src/VST3/NKSHostNotifier.h"

namespace Steinberg {
namespace Vst {

/** The latest value of each parameter, set from any thread and taken by one reader; a value set
    again before it was taken replaces the earlier one. Lock-free, sized once. */
class ParameterChangeSet
{
public:
    explicit ParameterChangeSet(size_t count) : mValues(count), mPending((count + 63) / 64) {}

    size_t size() const { return mValues.size(); }

    void set(size_t index, float value)
    {
        if (index >= mValues.size())
            return;
        mValues[index].store(value, std::memory_order_relaxed);
        mPending[index / 64].fetch_or(uint64{1} << (index % 64), std::memory_order_release);
    }

    /** Calls take(index, value) for each parameter set since the last call; one that take
        answers false for stays pending. */
    template <class Take>
    void drain(Take&& take)
    {
        for (size_t word = 0; word < mPending.size(); ++word) {
            uint64 bits = mPending[word].exchange(0, std::memory_order_acquire);
            uint64 kept = 0;
            while (bits != 0) {
                const int bit = __builtin_ctzll(bits);
                bits &= bits - 1;
                const size_t index = word * 64 + static_cast<size_t>(bit);
                if (!take(index, mValues[index].load(std::memory_order_relaxed)))
                    kept |= uint64{1} << bit;
            }
            if (kept != 0)
                mPending[word].fetch_or(kept, std::memory_order_relaxed);
        }
    }

private:
    std::vector<std::atomic<float>> mValues;
    std::vector<std::atomic<uint64>> mPending;
};

/** The version a VST2 host reads (effGetVendorVersion, AEffect::version), in VST2's decimal
    form, from a VST3 class version "major.minor.sub[.build]": major * 1000 + minor * 100 +
    sub * 10 (3.0.4 is 3040; the build is left out, minor and sub above 9 count as 9); 0 for a text
    that does not start with a number. */
VstInt32 Vst2VersionOf(const char* classVersion);

class Vst2Wrapper : public HostOwned<IComponentHandler>
{
public:
    /** What a VST2 host's editor calls run before they touch the editor (effEditOpen, effEditIdle,
        effEditClose): a VST2 host offers no run loop, so the editor's toolkit takes the calling
        thread as its own and dispatches its pending events there. Set once by the editor's
        library. */
    using EditorIdle = void (*)();
    static void SetEditorIdle(EditorIdle idle) { sEditorIdle = idle; }

    /** Makes the processor of class `vst3ComponentID` and its controller through `factory`, and
        answers the initialised wrapper, or null when a part cannot be made. */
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

private:
    /** The editor's frame as the view sees it: a size the view asks for goes to the host's window
        (audioMasterSizeWindow); no run loop is offered, the host's idle calls drive the editor. */
    class EditorFrame : public IPlugFrame
    {
    public:
        explicit EditorFrame(Vst2Wrapper& owner) : mOwner(owner) {}
        tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) SMTG_OVERRIDE;
        tresult PLUGIN_API queryInterface(const TUID iid, void** obj) SMTG_OVERRIDE;
        // Part of the wrapper: never freed through its count.
        uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return 1; }
        uint32 PLUGIN_API release() SMTG_OVERRIDE { return 1; }

    private:
        Vst2Wrapper& mOwner;
    };

    Vst2Wrapper(audioMasterCallback audioMaster, VstInt32 vst2ID);
    bool init(IPluginFactory* factory, const TUID vst3ComponentID);

    void setupProcessing();
    void resume();
    void suspend();
    int32 indexOfParameter(ParamID id) const;
    /** True for an index the host is shown: a parameter before the program-change one. */
    bool isHostParameter(VstInt32 index) const;
    /** On the thread that made the wrapper, or on the thread that drives the open editor
        (`editorThread`: hosts give a VST2 editor a thread of its own): hands the values the host
        set elsewhere to the controller. Elsewhere (the audio thread): nothing. */
    void updateController(bool editorThread = false);
    void addMidiEvent(const VstMidiEvent& midi);
    /** Fills `properties` with the parameter's full and short name; false for an unknown index. */
    bool getParameterProperties(VstInt32 index, Vst2ParameterProperties* properties);
    VstIntPtr getChunk(void** data);
    VstIntPtr setChunk(const void* data, VstIntPtr size);
    VstIntPtr openEditor(void* window);
    void closeEditor();
    /** Points `rect` at the open editor's size; 0 without an editor. */
    VstIntPtr getEditorRect(ERect** rect);

    /** The host callback the NKS notifier is given. Its notifications come from the module's own
        threads too (a key the engine reports lit), and a VST2 host's callback is made for its own
        threads: the host's answer to the NKS capability, asked once on the host's thread, answers
        the notifier's question, and a host without the capability is never called through it. */
    static std::intptr_t NksHostGate(Velmora::Vst2::AEffect* effect, std::int32_t opcode, std::int32_t index,
                                     std::intptr_t value, void* pointer, float option);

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
    EditorFrame mEditorFrame{*this};
    ERect mEditorRect{}; ///< what effEditGetRect answers points here
    TUID mComponentId{};
    bool mHasComponentId = false;
    bool mControllerIsComponent = false;
    std::vector<ParamID> mParameterIds; ///< every controller parameter, by VST index
    size_t mHostParamCount = 0;         ///< the first ones, which the host is shown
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

    std::thread::id mMainThread = std::this_thread::get_id(); ///< the host's thread that made the wrapper
    std::unique_ptr<ParameterChangeSet> mProcessorChanges;     ///< by index; taken at each block
    std::unique_ptr<ParameterChangeSet> mControllerChanges;    ///< host values for the controller
    /** MIDI controller values for the controller, by channel x kControllerSlots + controller
        (kAfterTouch and kPitchBend included). */
    std::unique_ptr<ParameterChangeSet> mMidiControllerChanges;
    static constexpr int32 kControllerSlots = kPitchBend + 1;
    static constexpr int32 kMidiChannels = 16;

    // The NKS host integration, after the SDK's members
    bool mHostTakesNks = false; ///< the host's answer to the NKS capability, asked at creation
    Velmora::NKSHostNotifier mNotifier;
};

} // namespace Vst
} // namespace Steinberg

/** Hands the wrapper's NKS notifier to the edit controller when the controller takes one; the
    plug-in module defines it. */
void HandNKSNotifierToController(Steinberg::Vst::IEditController* controller,
                                 Velmora::NKSHostNotifier* notifier);
