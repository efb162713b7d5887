#pragma once
// BaseController: the plug-in's VST3 edit controller, created by the host beside the audio
// processor. Through the SDK's EditControllerEx1 it presents slot 0's host-visible parameters,
// one root unit and an empty program list; it maps the host's MIDI controllers onto the MIDI CC
// helper parameters (IMidiMapping), keeps the preferences, and exchanges internal values with the
// processor over the VST3 connection.
//
// Threads: the host calls construction, initialize, terminate, connect, disconnect and
// destruction on its main thread, which is JUCE's message thread. Parameter changes arriving on
// any other thread are posted to the controller's message listener and applied there.
// Every VST3-facing method catches every exception, logs it and answers kResultFalse.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/Params/Preferences.h"

namespace Velmora {
class NKSHostNotifier;
}

namespace Velmora::WrapperLib {

class BaseController;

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
                       public Steinberg::Vst::IMidiMapping
{
public:
    BaseController();
    ~BaseController() override;

    /** The create function the plug-in factory registers for the controller class: a new
        controller's IEditController, or null (logged) when construction throws. */
    static Steinberg::FUnknown* createInstance(void* context);

    // ---------------------------------------------------------------------------------------------
    // IPluginBase, IConnectionPoint

    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;
    Steinberg::tresult PLUGIN_API connect(Steinberg::Vst::IConnectionPoint* other) override;
    Steinberg::tresult PLUGIN_API disconnect(Steinberg::Vst::IConnectionPoint* other) override;

    // ---------------------------------------------------------------------------------------------
    // IEditController, IEditController2

    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;
    Steinberg::tresult PLUGIN_API openAboutBox(Steinberg::TBool onlyCheck) override;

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
    // Own virtual operations

    virtual void RemoveAllUnits();
    virtual void NoOperation() {}
    virtual Steinberg::Vst::ParameterContainer& GetParameterContainer() { return parameters; }

    // ---------------------------------------------------------------------------------------------
    // Life cycle helpers

    /** Stores the VST2 entry's NKS notifier (not owned). */
    void SetNKSHostNotifier(NKSHostNotifier* notifier) { mNKSHostNotifier = notifier; }

    /** Declares the root unit and the empty program list. */
    void CreateProgramList();

    /** Process-wide start and stop of the GUI services. */
    static void InitJuceGui(BaseController* controller);
    static void ShutdownJuceGui(BaseController* controller);

    /** The module's base name: its file name without a leading "lib" and without the extension. */
    static std::string ModuleBaseName(const std::string& modulePath);

    const std::string& GetParamXmlPath() const { return mParamXML; }
    const std::string& GetGuiXmlPath() const { return mGUIXML; }

    // ---------------------------------------------------------------------------------------------
    // Message-thread delivery

    /** Runs the change at once on the message thread, posts it from any other; dropped before the
        message listener exists. */
    void PostParamChange(std::int32_t kind, std::int32_t changeType, std::int32_t paramId, const ParamValue& value);

    /** Applies one change on the message thread (the message listener's work). */
    void ApplyPostedChange(const BaseControllerMessageListener::PostParamMessage& message);

    // ---------------------------------------------------------------------------------------------
    // Preferences

    bool GetPreferenceValue(const std::string& name, float& outValue) const
    {
        return mPreferences.GetGuiValue(name, outValue);
    }
    void SetPreferenceValue(const std::string& name, float value) { mPreferences.SetGuiValue(name, value); }
    Preferences& GetPreferences() { return mPreferences; }

    // ---------------------------------------------------------------------------------------------
    // FUnknown

    OBJ_METHODS(BaseController, EditControllerEx1)
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    REFCOUNT_METHODS(EditControllerEx1)

protected:
    /** Keeps JUCE's GUI initialised for the controller's life (JUCE counts its holders); first
        member, so it goes last. JUCE 7 makes the class final, hence a member, not a base. */
    juce::ScopedJuceInitialiser_GUI mJuceInitialiser;
    std::string mParamXML;             ///< full path of the content XML; empty when not found
    std::string mGUIXML;               ///< full path of the GUI description; empty when not found
    bool mIsLoadingState = false;      ///< true while a host state is being applied
    std::int32_t mHostStateCount = 0;  ///< readable host setState calls seen
    std::int32_t mStateSynchroStatus = 0;
    Steinberg::IPlugView* mPlugView = nullptr; ///< the open editor view; not owned
    std::uint32_t mNextChangeToken = 8;
    Steinberg::IPtr<Steinberg::Vst::HostAttributeList> mMessageAttributes; ///< scratch list for messages
    BaseControllerMessageListener* mMessageListener = nullptr;        ///< owned
    Preferences mPreferences;
    NKSHostNotifier* mNKSHostNotifier = nullptr; ///< set by the VST2 entry; not owned
};

} // namespace Velmora::WrapperLib
