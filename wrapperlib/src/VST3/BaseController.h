#pragma once
// BaseController: the plug-in's VST3 edit controller, created by the host beside the audio
// processor. Through the SDK's EditControllerEx1 it presents slot 0's host-visible parameters,
// one root unit and an empty program list; it holds the internal parameters and the parameters
// of the other instrument slots, maps the host's MIDI controllers onto the MIDI CC helper
// parameters (IMidiMapping) and learns MIDI assignments, exchanges internal values with the
// processor over the VST3 connection, saves and restores its state as one preset record, keeps
// the preferences, runs the macro and mapping pages and mirrors values on hardware controllers.
//
// Every change of a parameter ends in SetParamFromX on the message thread; changes arising on
// any other thread go through PostParamChange, which posts them to the controller's message
// listener. The host calls construction, initialize, terminate, connect, disconnect and
// destruction on its main thread, which is JUCE's message thread. Every VST3-facing method
// catches every exception, logs it and answers kResultFalse.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmidilearn.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include "jucevelmoralib/src/Midi/IMidiAssignmentManager.h"
#include "platform/vst3/JuceMessageThread.h"
#include "platform/vst3/JuceWakeEvent.h"
#include "jucevelmoralib/src/Preset/PresetData.h"
#include "jucevelmoralib/src/PresetBrowser/PlaylistFile.h"
#include "jucevelmoralib/src/StandaloneHostNotifier.h"
#include "wrapperlib/src/Midi/MidiCCHelper.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/IParametersModifier.h"
#include "wrapperlib/src/Params/InternalParam.h"
#include "wrapperlib/src/Params/InternalParamIds.h"
#include "wrapperlib/src/Params/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/Params/PostedChanges.h"
#include "wrapperlib/src/Params/Preferences.h"
#include "wrapperlib/src/Params/VstParam.h"

namespace Velmora {
class NKSHostNotifier;
}

namespace Velmora::WrapperLib {

class BaseController;
class JucedUIBuilder;
class JucedViewComp;
class PresetManager;

/** The controller's message listener: applies parameter changes on the message thread. */
class BaseControllerMessageListener : public juce::MessageListener
{
public:
    /** One deferred parameter change. */
    class PostParamMessage : public juce::Message
    {
    public:
        enum Kind : std::int32_t {
            kSetValue = 0,          ///< give the value to the parameter object
            kSetParamFromX = 1,     ///< apply the change through SetParamFromX
            kApplyPendingPreset = 2 ///< apply the preset manager's pending record
        };
        PostParamMessage(std::int32_t kind, std::int32_t changeType, std::int32_t paramId, const ParamValue& value)
            : mKind(kind), mChangeType(changeType), mParamId(paramId), mValue(value)
        {
        }
        std::int32_t mKind;
        std::int32_t mChangeType;
        std::int32_t mParamId;
        ParamValue mValue; ///< an owned copy
    };

    explicit BaseControllerMessageListener(BaseController* controller) : mController(controller) {}

    void handleMessage(const juce::Message& message) override;

private:
    BaseController* mController;
};

class BaseController : public Steinberg::Vst::EditControllerEx1,
                       public Steinberg::Vst::IMidiMapping,
                       public Steinberg::Vst::IMidiLearn,
                       public IParamManager,
                       public JuceVelmoraLib::IMidiAssignmentManager,
                       public IParamListener,
                       public IParametersModifier,
                       public JuceVelmoraLib::StandaloneHostNotifier,
                       public JuceVelmoraLib::IStandaloneHostListener
{
public:
    static constexpr std::uint32_t kNbSlots = 3;
    static constexpr std::uint32_t kAllParams = 0xFFFFFFFFu;

    BaseController();
    ~BaseController() override;

    /** The create function the plug-in factory registers for the controller class: a new
        controller's IEditController, or null (logged) when construction throws. */
    static Steinberg::FUnknown* createInstance(void* context);

    /** The most changes posted off the message thread that waited for it at once, since the last
        call (for measurements); 0 before initialize. */
    std::size_t TakeDeepestPostedChanges() { return mPostedChanges != nullptr ? mPostedChanges->TakeDeepest() : 0; }

    // ---------------------------------------------------------------------------------------------
    // IPluginBase, IConnectionPoint

    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;
    Steinberg::tresult PLUGIN_API connect(Steinberg::Vst::IConnectionPoint* other) override;
    Steinberg::tresult PLUGIN_API disconnect(Steinberg::Vst::IConnectionPoint* other) override;
    Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) override;

    // ---------------------------------------------------------------------------------------------
    // IEditController, IEditController2

    Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;
    Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID tag) override;
    Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID tag,
                                                     Steinberg::Vst::ParamValue value) override;
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;
    Steinberg::tresult PLUGIN_API openAboutBox(Steinberg::TBool onlyCheck) override;
    // The SDK's own answers, as host calls: the module's thread delivers into the same parameters
    // (titles included) and uses the component handler. Value texts are asked for from any thread.
    Steinberg::tresult PLUGIN_API setComponentHandler(Steinberg::Vst::IComponentHandler* handler) override;
    Steinberg::tresult PLUGIN_API getParameterInfo(Steinberg::int32 paramIndex,
                                                   Steinberg::Vst::ParameterInfo& info) override;
    Steinberg::tresult PLUGIN_API getParamStringByValue(Steinberg::Vst::ParamID tag,
                                                        Steinberg::Vst::ParamValue valueNormalized,
                                                        Steinberg::Vst::String128 string) override;
    Steinberg::tresult PLUGIN_API getParamValueByString(Steinberg::Vst::ParamID tag, Steinberg::Vst::TChar* string,
                                                        Steinberg::Vst::ParamValue& valueNormalized) override;

    void editorAttached(Steinberg::Vst::EditorView* view) override;
    void editorRemoved(Steinberg::Vst::EditorView* view) override;
    void editorDestroyed(Steinberg::Vst::EditorView* view) override;

    // ---------------------------------------------------------------------------------------------
    // Editor: the GUI outlives the views the host opens and closes

    /** Builds the main GUI description into a new root component with a new main builder;
        false when the description did not build (the root then holds what was built). */
    bool BuildGui();
    /** Builds the GUI part of instrument slot 1 or 2 into its placeholder of the main GUI: the
        slot's bounds file of the current resolution applied, its top and bottom toolbar pieces
        moved into the main toolbars, its message manager into the main bottom toolbar. */
    bool BuildSlotGui(std::uint32_t slot, const std::string& instrumentName);
    /** Removes slot `slot`'s GUI part: the toolbar pieces back, the root's signal connections to
        the part's components and actions ended, the part and its builder deleted. */
    void UnloadSlotGui(std::uint32_t slot);
    /** Brings slot `slot`'s GUI part in line with its instrument (a rebuild when it changed). */
    void RefreshSlotGui(std::uint32_t slot);
    /** The main GUI's bounds file of a resolution: saved (the whole tree), applied, or reset to
        the root's entry alone. Each answers whether the file existed (the reset: or the main
        description was found); a missing file is created, in the user's data folder, by the
        reset. */
    bool SaveGuiBounds(const std::string& resolution);
    bool LoadGuiBounds(const std::string& resolution);
    bool ResetGuiBounds(const std::string& resolution);
    /** Gives the slots' GUI parts the resolution the main GUI switched to. */
    void SetGuiResolution(const std::string& resolution);
    /** Deletes the GUI (root component, builders); the view, if any, goes first. */
    void DestroyGui();
    JucedViewComp* GetRootComponent() const { return mRootComponent; }
    JucedUIBuilder* GetUIBuilder(std::uint32_t slot) const { return slot < kNbSlots ? mUIBuilders[slot] : nullptr; }
    Steinberg::IPlugView* GetPlugView() const { return mPlugView; }

    // ---------------------------------------------------------------------------------------------
    // IUnitInfo

    Steinberg::tresult PLUGIN_API getUnitByBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                               Steinberg::int32 busIndex, Steinberg::int32 channel,
                                               Steinberg::Vst::UnitID& unitId) override;

    // ---------------------------------------------------------------------------------------------
    // IMidiMapping

    Steinberg::tresult PLUGIN_API getMidiControllerAssignment(Steinberg::int32 busIndex, Steinberg::int16 channel,
                                                              Steinberg::Vst::CtrlNumber midiControllerNumber,
                                                              Steinberg::Vst::ParamID& id) override;

    // ---------------------------------------------------------------------------------------------
    // IMidiLearn

    /** A controller moved at the host's live MIDI input, on any thread (hosts call it from their
        audio thread): only noted here. While a parameter waits to learn, the message thread takes
        the last controller noted and learns it, as a moved MIDI CC helper would have it; hosts
        that hand a controller to the processor only, and never its helper parameter to the
        controller, learn this way. */
    Steinberg::tresult PLUGIN_API onLiveMIDIControllerInput(Steinberg::int32 busIndex, Steinberg::int16 channel,
                                                            Steinberg::Vst::CtrlNumber midiCC) override;

    // ---------------------------------------------------------------------------------------------
    // Own virtual operations

    virtual void* GetMappingManager() { return &mMappingMgr; }
    virtual std::int32_t GetParamIdAssignedToController(std::int32_t controller, std::int32_t channel);
    virtual bool IsControllerLearnable(std::int32_t /*controller*/, std::int32_t /*channel*/) { return true; }
    virtual void LearnMidiController(std::int32_t controller, std::int32_t channel);
    virtual void RemoveAllUnits();
    virtual void NoOperation() {}
    virtual Steinberg::Vst::ParameterContainer& GetParameterContainer() { return parameters; }
    virtual void OpenMidiAssignDialog(std::int32_t paramId, void* component);
    virtual void CloseMidiAssignDialog();

    // ---------------------------------------------------------------------------------------------
    // IParamManager

    JuceVelmoraLib::IMidiAssignmentManager* GetMidiAssignmentManager() override { return this; }
    void SetLastSelectedParameterId(std::int32_t paramId, bool unassign, void* context) override;
    Steinberg::tresult BeginEdit(std::int32_t paramId) override { return beginEdit(static_cast<Steinberg::Vst::ParamID>(paramId)); }
    Steinberg::tresult EndEdit(std::int32_t paramId) override { return endEdit(static_cast<Steinberg::Vst::ParamID>(paramId)); }
    bool SetParamFromX(std::int32_t changeType, std::int32_t paramId, const ParamValue& value) override;
    void OnGuiValueChange(std::int32_t paramId, void* context) override;
    void OnGuiBeginEdit(std::int32_t paramId, void* context) override;
    void OnGuiEndEdit(std::int32_t paramId, void* context) override;
    void SetParamTitle(std::int32_t paramId, const std::string& title) override;
    std::uint32_t AddParamListener(std::int32_t paramId, IParamListener* listener, void* context) override;
    void RemoveParamListener(std::int32_t paramId, IParamListener* listener) override;
    ParamInterface* GetParamInterface(std::int32_t paramId) override;
    ParamInterface* GetReservedParamInterface(std::uint32_t kind) override;

    // ---------------------------------------------------------------------------------------------
    // IParametersModifier

    float GetVstParameterValue(std::int32_t id) override;
    void SetVstValue(std::int32_t id, float value, std::int32_t changeType) override;
    void GetInternalValue(std::int32_t id, std::int32_t& outSize, const void*& outData) override;
    bool SetInternalValue(std::int32_t id, std::uint32_t size, const void* data, std::int32_t changeType) override;

    // ---------------------------------------------------------------------------------------------
    // IMidiAssignmentManager

    bool IsAftertouch(int controller) override { return controller == MidiCCHelper::kAftertouchController; }
    bool IsPitchBend(int controller) override { return controller == MidiCCHelper::kPitchBendController; }
    bool CheckMidiDimensions(int nbChannels, int nbControllers) override
    {
        return nbChannels == MidiCCHelper::kChannels && nbControllers == MidiCCHelper::kControllersPerChannel;
    }
    bool IsMidiAssignOn() override;
    std::string SaveUserMidiConfigs() override;
    std::int32_t GetMidiAssignParamId() override { return static_cast<std::int32_t>(kParamIdMidiAssign); }
    std::int32_t GetMidiAssignmentChangedParamId() override
    {
        return static_cast<std::int32_t>(kParamIdMidiAssignmentChanged);
    }
    std::string GetParamName(int paramId) override;
    void SetMIDICCRelative(bool relative, int controller, int channel) override;

    // ---------------------------------------------------------------------------------------------
    // IParamListener: the reserved parameters and "MIDI Assign"

    void OnParamChanged(std::uint32_t paramId, const ParamValue& value, std::int32_t changeType) override;

    // ---------------------------------------------------------------------------------------------
    // Parameters and slots

    void CreateAndAddAllParameters(std::uint32_t slot, std::int32_t instrument);
    void CreateProgramList();
    void SetSlotInstrument(std::uint32_t slot, std::int32_t instrument);
    /** The parameter object of an id; throws Velmora::CException "Param Null" when there is none. */
    BaseParameter* GetParameterObject(std::int32_t paramId);
    /** The same, null when there is none. */
    BaseParameter* FindParameterObject(std::int32_t paramId);
    VstParam* GetVstParam(std::int32_t paramId);
    void RefreshSlotParams(std::uint32_t slot);
    void MirrorParamToSlots(std::int32_t changeType, std::int32_t paramId, const ParamValue& value);

    // ---------------------------------------------------------------------------------------------
    // Processor link and message-thread delivery

    bool SendInternalValueToProcessor(const void* data, std::uint32_t size, std::int32_t paramId);
    bool ApplyParameterFromProcessor(const void* data, std::int32_t size, std::int32_t paramId);
    /** Runs the change at once on the message thread, posts it from any other (a float value
        without a lock or an allocation, coalesced with the parameter's earlier changes that still
        wait: mPostedChanges); dropped before the message listener exists. */
    void PostParamChange(std::int32_t kind, std::int32_t changeType, std::int32_t paramId, const ParamValue& value);
    /** Applies one change on the message thread. */
    void ApplyPostedChange(std::int32_t kind, std::int32_t changeType, std::int32_t paramId, const ParamValue& value);
    /** Makes the queue of posted changes for slot 0's host-visible parameters, whose changes
        coalesce except those whose order matters (the program change, the bank selects, the
        reserved and the mappable parameters; all but the bank selects also keep the coalesced
        changes before them before them and those after them after them), and the wake-up that has
        the message thread take them. */
    void MakePostedChanges();
    /** Message thread: applies the posted changes that wait. */
    void TakePostedChanges();

    // ---------------------------------------------------------------------------------------------
    // MIDI learn

    /** The id of the parameter selected for learning; -1 when none is (any value that names no
        parameter id reads as none). */
    std::int32_t MIDICCAssignmentParamChanged();
    /** Starts a learn session afresh: nothing selected, no live controller waiting. */
    void ClearLearnSelection();
    bool AssignMidiCC(std::int32_t paramId, std::int32_t controller, std::int32_t channel);
    /** Delivers one assignment record as "ParamIdMidiAssignmentChanged" (to its listeners and the
        processor). */
    void BroadcastMidiAssignment(std::int32_t paramId, std::int32_t controller, std::int32_t channel, bool relative);

    // ---------------------------------------------------------------------------------------------
    // Reserved parameters

    void SetNKSHostNotifier(NKSHostNotifier* notifier) { mNKSHostNotifier = notifier; }
    void SetHardwareDisplayText(const std::string& text);

    // ---------------------------------------------------------------------------------------------
    // Standalone host

    /** Stores the host and tells it the hardware controller in use, when there is one. */
    void SetListener(JuceVelmoraLib::IStandaloneHost* host) override;
    /** Kind 0: the host opened the MIDI input `text`; the controller of that port becomes current. */
    void OnHostEvent(std::int32_t kind, const std::string& text) override;

    // ---------------------------------------------------------------------------------------------
    // Host state

    Steinberg::tresult setStateFromPresetData(const JuceVelmoraLib::PresetData& preset, bool clearLoadingFlag);
    /** The state codec of PresetStateStream.h, for the controller's callers. */
    static void WritePresetDataToIBStream(Steinberg::IBStream* stream, const JuceVelmoraLib::PresetData& preset);
    static void ReadPresetDataFromIBStream(JuceVelmoraLib::PresetData& preset, Steinberg::IBStream* stream);

    // ---------------------------------------------------------------------------------------------
    // Preferences

    bool LoadPreferences();
    bool SavePreferences(std::uint32_t paramId);
    bool GetPreferenceValue(const std::string& name, float& outValue) const
    {
        return mPreferences.GetGuiValue(name, outValue);
    }
    void SetPreferenceValue(const std::string& name, float value) { mPreferences.SetGuiValue(name, value); }
    const Preferences& GetPreferences() const { return mPreferences; }

    // ---------------------------------------------------------------------------------------------
    // Life cycle helpers

    static void InitJuceGui(BaseController* controller);
    static void ShutdownJuceGui(BaseController* controller);
    /** Creates the preset database and its browser controller in the presets root and hands it
        to the preset manager. A database that cannot be opened is logged and leaves the plug-in
        without a browser: false. */
    bool InitPresetDatabase();
    /** Applies the playlist's start preset (its first entry) on the controller side. */
    void ApplyStartPreset();
    /** Names the programs of the program list after the first playlist's presets. */
    void NameProgramsFromPlaylist();
    /** Programs of the program list: one per playlist slot. */
    static constexpr int kProgramCount = 128;

    // ---------------------------------------------------------------------------------------------
    // Program change and bank select (message thread; nothing without a preset database)

    /** Selects entry `program` of the current bank (playlist) and loads it. */
    void SelectProgram(std::int32_t program);
    /** Makes playlist `bank` the current bank. */
    void SelectBank(std::int32_t bank);
    /** Loads the browser controller's current preset into the parameters. */
    void LoadBrowserCurrentPreset();
    /** Gives "MIDI Controller" the first described hardware controller that is connected. */
    void SelectConnectedHardwareController();
    /** The module's base name: its file name without a leading "lib" and without the extension. */
    static std::string ModuleBaseName(const std::string& modulePath);

    const std::string& GetParamXmlPath() const { return mParamXML; }
    const std::string& GetGuiXmlPath() const { return mGUIXML; }
    PresetManager* GetPresetManager() const { return mPresetManager; }
    bool IsLoadingState() const { return mIsLoadingState; }
    std::int32_t GetStateSynchroStatus() const { return mStateSynchroStatus; }
    const std::map<std::uint32_t, std::string>& GetSlotInstruments() const { return mSlotInstruments; }
    ParamMappingMgr& GetParamMappingMgr() { return mMappingMgr; }
    OutputMidiManager& GetOutputMidiManager() { return mOutputMidiManager; }

    static constexpr std::uint32_t kParamIdMidiAssign = 0x80000001u;
    static constexpr std::uint32_t kParamIdCurrentSelectedForMidiAssign = 0x80000002u;
    static constexpr std::uint32_t kParamIdMidiChannel = 0x80000003u;
    static constexpr std::uint32_t kParamIdMidiAssignmentChanged = 0x80000004u;

    // ---------------------------------------------------------------------------------------------
    // FUnknown

    OBJ_METHODS(BaseController, EditControllerEx1)
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return EditControllerEx1::addRef(); }
    /** A host call: the last release destroys the controller while the module's own message
        thread dispatches nothing. */
    Steinberg::uint32 PLUGIN_API release() override;

protected:
    /** Moves the slot's piece `piece` from its toolbar background `background` into the main
        GUI's "Slot n" + `mainSuffix`, which takes the piece's width + `widthChange`, then closes
        the slot's toolbar `toolbar`; false (nothing done) unless all three exist. */
    bool MoveSlotToolbarPiece(std::uint32_t slot, const std::string& toolbar, const std::string& background,
                              const std::string& piece, const char* mainSuffix, int widthChange);
    /** Applies the slot's bounds file of `resolution` (instrument + "_" + resolution +
        "_bounds.xml") when the resource folders have it. */
    void LoadSlotGuiBounds(std::uint32_t slot, const std::string& instrumentName, const std::string& resolution);
    /** Tells the editor's root, when there is one, whether instrument slot `slot` holds an
        instrument ("SlotActivated" with 1 or 0 and slot - 1). */
    void SignalSlotActivation(std::uint32_t slot);
    /** The program-change parameter of slot 0: the index before the first MIDI CC helper. */
    std::int32_t ProgramChangeParamId() const;
    /** True for the bank-select helper (controller 0) of any channel. */
    bool IsBankSelectHelper(std::int32_t paramId) const;
    /** The first MIDI CC helper of slot 0; -1 when there are none. */
    std::int32_t FirstMidiHelperId() const;
    /** The reserved id of a kind in slot 0, or -1. */
    std::int32_t ReservedId(std::uint32_t kind) const;
    /** Runs `action` on every reserved id of slot 0 (the runs of kinds 0-3 included). */
    template <class Action>
    void ForEachReservedParamId(Action action);
    void UpdateKeyLights(std::uint32_t paramId);
    /** The preset and filter browsing of a hardware controller's reserved parameters; true when
        `id` is one of them. Nothing happens without a preset database. */
    bool BrowseFromHardware(std::int32_t id, float v, std::int32_t changeType);
    /** Sets a reserved encoder back to its centre, on the controller side. */
    void CentreEncoder(std::int32_t id);
    /** Deletes the internal and host-visible parameter objects of the three slots' own lists. */
    void DeleteParameterObjects();
    /** Learns the controller the host's live input noted last, while a parameter waits for one;
        the watch ends once nothing waits. Message thread. */
    void LearnLiveController();

    /** Message-thread ticks while a parameter waits to learn a live controller. */
    class LiveLearnTimer : public juce::Timer
    {
    public:
        explicit LiveLearnTimer(BaseController& owner) : mOwner(owner) {}
        void timerCallback() override { mOwner.LearnLiveController(); }

    private:
        BaseController& mOwner;
    };
    static constexpr int kLiveLearnPeriodMs = 20;
    static constexpr std::int32_t kNoLiveController = -1;

    /** Keeps JUCE's GUI initialised for the controller's life (JUCE counts its holders); first
        member, so it goes last. JUCE 7 makes the class final, hence a member, not a base. */
    juce::ScopedJuceInitialiser_GUI mJuceInitialiser;
    /** From initialize to terminate the controller's posted changes need JUCE's messages served,
        also while no host loop drives JUCE. */
    Platform::JuceMessageThread::User mMessageThreadUser;
    std::string mParamXML;             ///< full path of the content XML; empty when not found
    std::string mGUIXML;               ///< full path of the GUI description; empty when not found
    std::string mStartPresetPath;      ///< the playlist's first entry, relative to the presets root
    JuceVelmoraLib::PlaylistFile mPlaylistFile; ///< the browser controller's playlist file
    bool mIsLoadingState = false;      ///< true while a host state is being applied
    std::int32_t mHostStateCount = 0;  ///< readable host setState calls seen
    std::int32_t mStateSynchroStatus = 0;
    Steinberg::IPlugView* mPlugView = nullptr; ///< the open editor view; not owned
    std::uint32_t mNextChangeToken = 8;
    std::vector<InternalParam*> mInternalParams[kNbSlots]; ///< owned, per slot in index order
    std::vector<VstParam*> mVstParams[kNbSlots];           ///< owned, slots 1 and 2 (slot 0: the container)
    std::map<std::uint32_t, std::string> mSlotInstruments;
    std::map<std::uint32_t, std::string> mSlotGuiParts;
    PresetManager* mPresetManager = nullptr; ///< owned; from initialize to terminate
    Steinberg::IPtr<Steinberg::Vst::HostAttributeList> mMessageAttributes; ///< scratch list for messages
    BaseControllerMessageListener* mMessageListener = nullptr;        ///< owned
    /** The changes posted off the message thread, on their way to it; from initialize on (a change
        posted before, or one the queue refuses, goes through the message listener). */
    std::unique_ptr<PostedChanges<ParamValue>> mPostedChanges;
    std::unique_ptr<Platform::JuceWakeEvent> mPostedWake; ///< declared after the queue: goes first
    /** The live controller noted last: channel x 130 + controller, or kNoLiveController. */
    std::atomic<std::int32_t> mLiveController{kNoLiveController};
    std::unique_ptr<LiveLearnTimer> mLiveLearnTimer = std::make_unique<LiveLearnTimer>(*this);
    bool mLearnModeOn = false; ///< "MIDI Assign" as last seen, to tell its switches from repeats
    Preferences mPreferences;
    ParamMappingMgr mMappingMgr;
    OutputMidiManager mOutputMidiManager;
    NKSHostNotifier* mNKSHostNotifier = nullptr; ///< set by the VST2 entry; not owned
    JucedViewComp* mRootComponent = nullptr;          ///< owned; the main GUI's root
    JucedUIBuilder* mUIBuilders[kNbSlots] = {};       ///< owned; the main builder, then slots 1 and 2
};

} // namespace Velmora::WrapperLib
