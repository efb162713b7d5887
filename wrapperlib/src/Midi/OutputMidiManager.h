#pragma once
// OutputMidiManager: mirrors parameter values on Velmora's hardware controllers. It holds the
// controller descriptions of "controllers.prefmidi.xml", knows the current controller, owns the
// open MIDI output port of that controller, listens to every parameter an action is bound to and
// turns each change into system-exclusive messages sent at once. Everything runs on the edit
// controller's message thread; nothing is locked.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "wrapperlib/src/Midi/ControllerDescription.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParamValue.h"

namespace Velmora
{
namespace WrapperLib
{

class InstrumentParamDesc;

/** An open MIDI output port. */
class IMidiOutputPort
{
public:
    virtual ~IMidiOutputPort() = default;
    /** Sends the message synchronously. */
    virtual void SendMessageNow(const juce::MidiMessage& message) = 0;
};

/** The MIDI output ports of the system: their names now, and opening one by its position. */
struct MidiOutputPorts
{
    std::function<juce::StringArray()> mNames;
    std::function<std::unique_ptr<IMidiOutputPort>(int index)> mOpen;

    /** The ports JUCE's MIDI output lists. */
    static MidiOutputPorts System();
};

class OutputMidiManager : public IParamListener
{
public:
    explicit OutputMidiManager(MidiOutputPorts ports = MidiOutputPorts::System());
    ~OutputMidiManager() override;

    /** Reads the description file and appends its controllers; false when the file cannot be
        opened or has no "rootnode". Format errors throw Velmora::CException; the list then stays
        as it was. */
    bool LoadMIDIControllers(const std::string& path, const InstrumentParamDesc& descriptors);

    /** Adds this manager as listener of every parameter an action is bound to (each once).
        `manager` answers GetParamInterface(id), as the edit controller's parameter service does. */
    template <class ParamManager>
    void RegisterParamListeners(ParamManager& manager)
    {
        for (std::int32_t paramId : BoundParamIds())
            manager.GetParamInterface(paramId)->AddListener(this);
    }

    template <class ParamManager>
    void UnregisterParamListeners(ParamManager& manager)
    {
        for (std::int32_t paramId : BoundParamIds())
            manager.GetParamInterface(paramId)->RemoveListener(this);
    }

    /** The first controller whose output port is present now; "" when none. */
    std::string GetDefaultControllerName() const;

    /** Makes the controller current, opens its port and runs its init actions. */
    void SelectController(const ControllerDescription& controller);
    void SelectControllerByName(const std::string& name);
    /** Selects the controller of that input port; false when none or when it is already current. */
    bool SelectControllerByInputName(const std::string& portName);

    std::string GetCurrentControllerName() const;
    std::string GetStoredControllerName() const { return mCurrentController; }

    void OnParamChanged(std::uint32_t paramId, const ParamValue& value, std::int32_t changeType) override;

    /** Logs the message's bytes (category "midi", debug) and sends it. */
    static void SendMidiMessage(IMidiOutputPort& output, const juce::MidiMessage& message);

    const std::vector<ControllerDescription>& GetControllers() const { return mControllers; }

private:
    std::set<std::int32_t> BoundParamIds() const;
    const ControllerDescription& CurrentController() const;
    void ExecuteAction(const ControllerAction& action, const ParamValue& value);

    MidiOutputPorts mPorts;
    std::string mCurrentController;
    std::vector<ControllerDescription> mControllers;
    ControllerDescription mNoController;
    std::unique_ptr<IMidiOutputPort> mMidiOutput;
};

} // namespace WrapperLib
} // namespace Velmora
