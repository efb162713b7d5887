/*
 * Turns parameter changes into system-exclusive messages and sends them to the selected hardware
 * controller. Selecting a controller stores its name, closes the previous port, opens the one
 * whose name matches and runs the init actions. After that, OnParamChanged filters each change by
 * origin, finds the action bound to the parameter and passes it to ExecuteAction, which picks a
 * function from a table by action type and protocol version. That function computes the data bytes
 * from the value, and its messages leave through SendMidiMessage. While no port is open, nothing
 * is sent.
 */
#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include <juce_audio_devices/juce_audio_devices.h>

#include "jucevelmoralib/src/DeclarativeUI/JuceText.h"
#include "log/Log.h"
#include "wrapperlib/src/Midi/KervMidiMessage.h"
#include "wrapperlib/src/Params/ChangeOrigin.h"

namespace Velmora
{
namespace WrapperLib
{
namespace
{

using Builder = juce::MidiMessage (*)(int, int);

/** JUCE's MIDI output port. */
class JuceOutputPort : public IMidiOutputPort
{
public:
    // Takes ownership of the open device. The pointer must not be null, because SendMessageNow
    // uses it without a test; System() checks before it builds one.
    explicit JuceOutputPort(std::unique_ptr<juce::MidiOutput> output) : mOutput(std::move(output)) {}
    void SendMessageNow(const juce::MidiMessage& message) override { mOutput->sendMessageNow(message); }

private:
    std::unique_ptr<juce::MidiOutput> mOutput;
};

int OnValue(const ControllerAction& action)
{
    // A negative mOnValue means no on value was set, and 127, the largest seven-bit value, stands
    // in. An mOnValue of 0 counts as set and is sent as 0.
    return action.mOnValue >= 0 ? action.mOnValue : 127;
}

/** min(trunc(n x v), n - 1): the last item for v = 1.0. */
std::size_t ListIndex(std::size_t count, float value)
{
    // Negative values are raised to 0 first, since converting a negative float to an unsigned type
    // is undefined. With 4 items, 0.5 gives index 2, while 1.0 gives 4 and is cut to 3 below. The
    // count must not be 0, or count - 1 would wrap around; WriteOneOfList returns early on an
    // empty list.
    const float scaled = static_cast<float>(count) * std::max(value, 0.0f);
    return std::min(static_cast<std::size_t>(scaled), count - 1);
}

std::string Joined(const std::vector<std::uint32_t>& items)
{
    // The comma goes in front of each item except the first, so 3 and 7 become "3,7".
    std::string text;
    for (std::uint32_t item : items)
        text += (text.empty() ? "" : ",") + std::to_string(item);
    return text;
}

/** Every item of the action's list to 0, then the item the value picks to the on value; `what`
    names the written thing in the log ("value", "LED"). */
void WriteOneOfList(IMidiOutputPort& output, const ControllerAction& action, float v, Builder makeWrite,
                    const char* function, const char* what)
{
    if (action.mItemIds.empty())
        return;
    CLog::Instance()->Log("midi", CLog::kLevelDebug, function, ": set itemids [", Joined(action.mItemIds), "] ", what,
                          "s to 0.");
    // The zeros have to go out before the on value: the chosen item is in this list too, so the
    // reverse order would switch it off again. A list of n items costs n + 1 messages.
    for (std::uint32_t item : action.mItemIds)
        OutputMidiManager::SendMidiMessage(output, makeWrite(static_cast<int>(item), 0));
    const std::uint32_t chosen = action.mItemIds[ListIndex(action.mItemIds.size(), v)];
    CLog::Instance()->Log("midi", CLog::kLevelDebug, function, ": set itemid ", chosen, " ", what, " to ",
                          OnValue(action));
    OutputMidiManager::SendMidiMessage(output, makeWrite(static_cast<int>(chosen), OnValue(action)));
}

// The builder is a template argument, so one body serves both protocol versions and each instance
// still fits the plain function pointer type of kActions.
template <Builder MakeWrite>
void SetValue(IMidiOutputPort& output, const ControllerAction& action, const ParamValue& value)
{
    const float v = value.GetFloat();
    // Item id 0 means the action has no single item; the list form below then applies.
    if (action.mItemId != 0)
    {
        // An on value that is set goes out whatever the parameter's value is. Otherwise 0..1 is
        // spread over 128 steps: 0.5 gives 64, and 1.0 gives 128, which is cut to 127 to stay
        // within seven bits.
        const int sent = action.mOnValue >= 0 ? action.mOnValue : std::min(static_cast<int>(v * 128.0f), 127);
        CLog::Instance()->Log("midi", CLog::kLevelDebug, "SetValue: itemid ", action.mItemId, ", value ", sent,
                              " (float val: ", v, ")");
        OutputMidiManager::SendMidiMessage(output, MakeWrite(static_cast<int>(action.mItemId), sent));
        return;
    }
    WriteOneOfList(output, action, v, MakeWrite, "SetValue", "value");
}

template <Builder MakeWrite>
void SetLed(IMidiOutputPort& output, const ControllerAction& action, const ParamValue& value)
{
    const float v = value.GetFloat();
    if (action.mItemId != 0)
    {
        // The threshold is strict: exactly 0.5 still sends 0, and only a larger value lights the
        // LED.
        const int sent = v > 0.5f ? OnValue(action) : 0;
        CLog::Instance()->Log("midi", CLog::kLevelDebug, "SetLed: itemid ", action.mItemId, ", LED value ", sent,
                              " (float val: ", v, ")");
        OutputMidiManager::SendMidiMessage(output, MakeWrite(static_cast<int>(action.mItemId), sent));
        return;
    }
    // No threshold for a list: exactly one of its LEDs is lit, chosen by the value.
    WriteOneOfList(output, action, v, MakeWrite, "SetLed", "LED");
}

// Unlike the two templates above, this has no builder argument, because only protocol version 2
// has a colour message.
void SetLedColor(IMidiOutputPort& output, const ControllerAction& action, const ParamValue& value)
{
    const float v = value.GetFloat();
    if (action.mItemId != 0)
    {
        const int colour = v > 0.5f ? OnValue(action) : 0;
        CLog::Instance()->Log("midi", CLog::kLevelDebug, "SetLedColor: itemid ", action.mItemId, ", LED color",
                              colour, " (float val: ", v, ")");
        OutputMidiManager::SendMidiMessage(
            output, KervMidiMessageV2::MakeLedColorWrite(static_cast<int>(action.mItemId), colour));
        return;
    }
    if (action.mItemIds.empty())
        return;
    CLog::Instance()->Log("midi", CLog::kLevelDebug, "SetLed: set itemids [", Joined(action.mItemIds),
                          "] LEDs color to ", OnValue(action));
    // The value plays no part in the list form: every item gets the on value as its colour, with
    // no zeros sent first and no single item chosen.
    for (std::uint32_t item : action.mItemIds)
        OutputMidiManager::SendMidiMessage(output,
                                           KervMidiMessageV2::MakeLedColorWrite(static_cast<int>(item), OnValue(action)));
}

/** Up to one display line of `text` from `begin`: the bytes before the next line feed, at most
    16; `outNext` is where the following line starts (past the line feed that ended this one). */
std::string DisplayLine(const std::string& text, std::size_t begin, std::size_t& outNext)
{
    // "AB\nCD" read from 0 gives "AB" with outNext 3, and read from 3 gives "CD". A text of 20
    // characters without a line feed wraps after 16, leaving 4 for the second line.
    std::size_t end = begin;
    while (end < text.size() && end - begin < KervMidiMessageV2::kDisplayLineLength && text[end] != '\n')
        ++end;
    // A line feed right after 16 full characters is skipped as well, so it does not produce an
    // empty second line.
    outNext = end < text.size() && text[end] == '\n' ? end + 1 : end;
    return text.substr(begin, end - begin);
}

void DisplayString(IMidiOutputPort& output, const ControllerAction& action, const ParamValue& value)
{
    std::string text;
    if (value.GetType() == ParamValue::kType_Data)
    {
        const void* data = nullptr;
        std::int32_t size = 0;
        value.GetData(data, size);
        // The length comes from size, not from a terminator, so the bytes need not end in a zero.
        if (data != nullptr && size > 0)
            text.assign(static_cast<const char*>(data), static_cast<std::size_t>(size));
    }
    CLog::Instance()->Log("midi", CLog::kLevelDebug, "DisplayString: itemid ", action.mItemId, ", value ", text);
    if (value.GetType() != ParamValue::kType_Data || text.empty())
        return;
    std::size_t next = 0;
    const std::string line1 = DisplayLine(text, 0, next);
    // `next` can be both the start and the output here, because the start is passed by value.
    std::string line2 = DisplayLine(text, next, next);
    // The second line is padded with spaces to its full 16 characters, so a one-line text still
    // sends a second line, made of blanks.
    line2.resize(KervMidiMessageV2::kDisplayLineLength, ' ');
    // After the padding, line2 can start with a zero byte only if the text itself has one there. A
    // one-line text therefore passes this test.
    if (line1.c_str()[0] == '\0' && line2.c_str()[0] == '\0')
        return;
    OutputMidiManager::SendMidiMessage(output, KervMidiMessageV2::MakeDisplayText(line1.c_str(), line2.c_str()));
}

using ActionFunction = void (*)(IMidiOutputPort&, const ControllerAction&, const ParamValue&);

/** Action type by protocol version 1 and 2; empty where the version has no such message. */
constexpr std::array<std::array<ActionFunction, 2>, 4> kActions = {{
    {{&SetValue<&KervMidiMessageV1::MakeValueWrite>, &SetValue<&KervMidiMessageV2::MakeValueWrite>}},
    {{&SetLed<&KervMidiMessageV1::MakeLedWrite>, &SetLed<&KervMidiMessageV2::MakeLedWrite>}},
    {{nullptr, &SetLedColor}},
    {{nullptr, &DisplayString}},
}};

} // namespace

MidiOutputPorts MidiOutputPorts::System()
{
    MidiOutputPorts ports;
    ports.mNames = []
    {
        juce::StringArray names;
        for (const juce::MidiDeviceInfo& device : juce::MidiOutput::getAvailableDevices())
            names.add(device.name);
        return names;
    };
    ports.mOpen = [](int index) -> std::unique_ptr<IMidiOutputPort>
    {
        // The device list is read again on each call, so the index is checked against the present
        // list, not the one the name came from. Both a bad index and a failed open give null,
        // which callers take as no port.
        const juce::Array<juce::MidiDeviceInfo> devices = juce::MidiOutput::getAvailableDevices();
        if (index < 0 || index >= devices.size())
            return nullptr;
        std::unique_ptr<juce::MidiOutput> output = juce::MidiOutput::openDevice(devices[index].identifier);
        if (output == nullptr)
            return nullptr;
        return std::make_unique<JuceOutputPort>(std::move(output));
    };
    return ports;
}

OutputMidiManager::OutputMidiManager(MidiOutputPorts ports) : mPorts(std::move(ports)) {}

OutputMidiManager::~OutputMidiManager() = default;

std::set<std::int32_t> OutputMidiManager::BoundParamIds() const
{
    // The set drops duplicates, so a parameter bound in several controllers gets this listener
    // once. It covers all loaded controllers, not just the current one, so a change of selection
    // needs no new registration.
    std::set<std::int32_t> ids;
    for (const ControllerDescription& controller : mControllers)
        for (const ControllerAction& action : controller.mParamActions)
            ids.insert(action.mParamId);
    return ids;
}

std::string OutputMidiManager::GetDefaultControllerName() const
{
    const juce::StringArray ports = mPorts.mNames();
    // The order of the loaded descriptions decides when several ports are present. The result is
    // the controller's own name, not its port name.
    for (const ControllerDescription& controller : mControllers)
        if (!controller.mMidiName.empty() && ports.contains(JuceVelmoraLib::DeclarativeUI::ToJuceString(controller.mMidiName)))
            return controller.mName;
    return std::string();
}

void OutputMidiManager::SelectController(const ControllerDescription& controller)
{
    // The name is stored before the port is looked up, so the controller becomes current even when
    // its port is absent or fails to open.
    mCurrentController = controller.mName;
    // The old port is closed first, so no message can reach the previous device, even on the early
    // returns below.
    mMidiOutput.reset();
    if (controller.mMidiName.empty())
        return;
    const int index = mPorts.mNames().indexOf(JuceVelmoraLib::DeclarativeUI::ToJuceString(controller.mMidiName));
    if (index < 0)
        return;
    mMidiOutput = mPorts.mOpen(index);
    // Init actions have no parameter behind them and run with 1.0: an LED action switches on, and
    // a value action without an on value sends 127. If opening failed, ExecuteAction returns at
    // once for each.
    for (const ControllerAction& action : controller.mInitActions)
        ExecuteAction(action, ParamValue(1.0f));
}

void OutputMidiManager::SelectControllerByName(const std::string& name)
{
    for (const ControllerDescription& controller : mControllers)
        if (controller.mName == name)
            return SelectController(controller);
    // An unknown name still closes the open port, since SelectController resets it in every case.
    SelectController(mNoController);
}

bool OutputMidiManager::SelectControllerByInputName(const std::string& portName)
{
    for (const ControllerDescription& controller : mControllers)
        if (controller.mInputName == portName)
        {
            // Selecting the current controller again would reopen its port and repeat the init
            // actions, so this leaves everything as it is.
            if (controller.mName == mCurrentController)
                return false;
            SelectController(controller);
            return true;
        }
    return false;
}

const ControllerDescription& OutputMidiManager::CurrentController() const
{
    // The controller is looked up by name on each call instead of being kept as a pointer, which
    // would dangle once mControllers grows and moves its elements. The returned reference has the
    // same limit.
    for (const ControllerDescription& controller : mControllers)
        if (controller.mName == mCurrentController)
            return controller;
    return mNoController;
}

std::string OutputMidiManager::GetCurrentControllerName() const
{
    return CurrentController().mName;
}

void OutputMidiManager::OnParamChanged(std::uint32_t paramId, const ParamValue& value, std::int32_t changeType)
{
    const ChangeOrigin origin = OriginOf(changeType);
    // Changes from the host and previews are not mirrored to the hardware.
    if (origin == ChangeOrigin::kHost || origin == ChangeOrigin::kPreview || mMidiOutput == nullptr)
        return;
    const ControllerDescription& controller = CurrentController();
    // Only the first action bound to the parameter in the current controller runs.
    const auto action = std::find_if(controller.mParamActions.begin(), controller.mParamActions.end(),
                                     [paramId](const ControllerAction& candidate)
                                     { return static_cast<std::uint32_t>(candidate.mParamId) == paramId; });
    if (action == controller.mParamActions.end())
        return;
    // A change that came from a MIDI controller goes back out only if the action asks for it with
    // mTransmitFromCC.
    if (origin == ChangeOrigin::kMidiController && !action->mTransmitFromCC)
        return;
    ExecuteAction(*action, value);
}

void OutputMidiManager::ExecuteAction(const ControllerAction& action, const ParamValue& value)
{
    if (mMidiOutput == nullptr)
        return;
    if (action.mProtocolVersion != 1 && action.mProtocolVersion != 2)
    {
        CLog::Instance()->Log("midi", CLog::kLevelError, "OutputMidiManager: Unknown protocol version '",
                              action.mProtocolVersion, "'");
        return;
    }
    if (action.mActionType >= kActions.size())
    {
        CLog::Instance()->Log("midi", CLog::kLevelError, "OutputMidiManager: Unknown action");
        return;
    }
    // The two range checks above must come first: versions 1 and 2 map to columns 0 and 1, and any
    // other version or type would read outside the table.
    const ActionFunction function = kActions[action.mActionType][action.mProtocolVersion - 1];
    if (function == nullptr)
    {
        CLog::Instance()->Log("midi", CLog::kLevelError, "OutputMidiManager: No action ",
                              kControllerActionNames[action.mActionType], " for protocol version ",
                              action.mProtocolVersion);
        return;
    }
    function(*mMidiOutput, action, value);
}

void OutputMidiManager::SendMidiMessage(IMidiOutputPort& output, const juce::MidiMessage& message)
{
    std::string bytes;
    // Two hex digits, a space and the terminating zero fill the four characters exactly; byte F0
    // becomes "f0 ".
    char hex[4];
    for (int index = 0; index < message.getRawDataSize(); ++index)
    {
        std::snprintf(hex, sizeof(hex), "%02x ", message.getRawData()[index]);
        bytes += hex;
    }
    CLog::Instance()->Log("midi", CLog::kLevelDebug, bytes);
    output.SendMessageNow(message);
}

} // namespace WrapperLib
} // namespace Velmora
