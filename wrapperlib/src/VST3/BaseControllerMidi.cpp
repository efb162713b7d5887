// Host parameter input and the MIDI mapping for the host; MIDI learn.
#include "wrapperlib/src/VST3/BaseController.h"

#include <algorithm>
#include <cstring>

#include "jucevelmoralib/src/Midi/MidiAssignmentConfig.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"
#include "log/LogLocation.h"
#include "wrapperlib/src/Midi/MidiCCHelper.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/PlugInSupport.h"
#include "wrapperlib/src/Params/ReservedParamNames.h"
#include "wrapperlib/src/VST3/BaseControllerSupport.h"
#include "wrapperlib/src/VST3/PresetManager.h"

namespace Velmora::WrapperLib {

using namespace Steinberg;

// -------------------------------------------------------------------------------------------------
// Host parameter input

tresult PLUGIN_API BaseController::setParamNormalized(Vst::ParamID tag, Vst::ParamValue value)
{
    // Hosts also set parameters from their audio threads (automation, mapped MIDI controllers).
    return GuardHostCallFrom(Platform::JuceMessageThread::Caller::kAnyThread, "internal", __LINE__, true,
                             [&]() -> tresult {
        CLog* log = CLog::Instance();
        // Host values are refused, not queued, while a preload is pending; the host gets
        // kResultFalse and the value is lost.
        if (mPresetManager != nullptr && mPresetManager->IsPreloadPending())
        {
            log->Log("parameters", CLog::kLevelWarning, "Engine is loading : do not process host event. [State status:",
                     mStateSynchroStatus, "]");
            return kResultFalse;
        }
        const auto id = static_cast<std::int32_t>(tag);
        log->Log("parameters", CLog::kLevelInfo, "Velmora::WrapperLib::BaseController::setParamNormalized", "[",
                 __LINE__, "] receive id : ", id, " - value : ", value);
        // Exactly -1.0 is accepted and does nothing, as -1 stands for "no value" among the helper
        // parameters (see the post of -1 below). Other values outside the range, such as 1.2 or
        // -0.5, are refused.
        if (value < 0.0 || value > 1.0)
            return value == -1.0 ? kResultOk : kResultFalse;

        using Kind = BaseControllerMessageListener::PostParamMessage::Kind;
        const std::int32_t first = FirstMidiHelperId();
        // A helper tag stands for one controller on one channel, not for a parameter of the
        // instrument. The value is therefore redirected to whatever parameter the controller is
        // assigned to, and the base class is not called for it.
        if (MidiCCHelper::IsHelper(first, tag))
        {
            const auto [channel, controller] = MidiCCHelper::Decode(first, tag);
            const auto v = static_cast<float>(value);
            log->Log("midi", CLog::kLevelInfo, "Velmora::WrapperLib::BaseController::setParamNormalized", "[", __LINE__,
                     "] MidiAssignment Parameter: midi cc ", controller, " chan ", channel, " val ", v);
            // Posted under the helper's own id, which IsBankSelectHelper recognises again. Both
            // bank select controllers return before LearnMidiController, so neither can be learned
            // or drive a parameter.
            if (controller == MidiCCHelper::kBankSelectController)
            {
                log->Log("midi", CLog::kLevelNotice, " Midi message catch to select a bank ", controller, " chan ",
                         channel, " val ", v);
                // The host may call from any thread: the bank is chosen on the message thread.
                PostParamChange(Kind::kSetParamFromX, ChangeTypeOf(ChangeOrigin::kHost), id, ParamValue(v));
                return kResultOk;
            }
            if (controller == MidiCCHelper::kBankSelectLsbController)
                return kResultOk;

            // Learning comes before the lookup, so that the movement which creates an assignment
            // can already move the newly assigned parameter.
            LearnMidiController(controller, channel);
            std::int32_t assigned = -1;
            float minimum = 0.0f;
            float maximum = 1.0f;
            bool relative = false;
            std::int32_t takeover = 0;
            GetAssignment(controller, channel, assigned, minimum, maximum, relative, takeover, true);
            if (assigned == -1)
            {
                log->Log("midi", CLog::kLevelInfo, " Param midi ", id, " not assigned");
                return kResultOk;
            }
            // The position is first scaled into the assignment's range. For kStepCode the scaled
            // value goes into ComputeValueFromCC and its result replaces it, which is why target
            // is passed twice.
            const MidiCCHelper::TakeoverRule rule = MidiCCHelper::RuleOf(takeover);
            float target = MidiCCHelper::ScaledValue(v, minimum, maximum);
            if (rule == MidiCCHelper::TakeoverRule::kStepCode)
                ComputeValueFromCC(controller, channel, takeover, target, target);
            // Goes to the assigned parameter rather than to the helper, and through
            // PostParamChange because this may be an audio thread.
            auto deliver = [this, assigned](std::int32_t changeType, float x) {
                PostParamChange(Kind::kSetParamFromX, changeType, assigned, ParamValue(x));
            };
            // Relative and following modes need the present value as a number; a parameter holding
            // anything but a float makes them give up with kResultFalse.
            auto current = [this, assigned](float& out) {
                const ParamValue& present = GetParamInterface(assigned)->GetValue();
                if (present.GetType() != ParamValue::kType_Float)
                    return false;
                out = present.GetFloat();
                return true;
            };
            // Relative mode wins over the takeover rule of kFollowCurrent. It starts from the
            // present value and takes the raw controller value v, not the scaled target, with
            // minimum and maximum passed along.
            if (relative)
            {
                float c = 0.0f;
                if (!current(c))
                    return kResultFalse;
                deliver(ChangeTypeOf(ChangeOrigin::kMidiController),
                        MidiCCHelper::RelativeValue(c, v, minimum, maximum));
            }
            else if (rule == MidiCCHelper::TakeoverRule::kFollowCurrent)
            {
                float c = 0.0f;
                if (!current(c))
                    return kResultFalse;
                // The controller's position is shown as a preview every time, but the parameter
                // itself changes only when the call returns true. With the parameter at 0.8 and
                // the controller at 0.2, the preview is 0.2 and the parameter stays at 0.8 unless
                // it follows. What is then delivered is c, which the call may have adjusted, not
                // target.
                const bool follows = ComputeValueFromCC(controller, channel, takeover, target, c);
                deliver(ChangeTypeOf(ChangeOrigin::kPreview), target);
                if (follows)
                    deliver(ChangeTypeOf(ChangeOrigin::kMidiController), c);
            }
            else
                deliver(ChangeTypeOf(ChangeOrigin::kMidiController), target);
            return kResultOk;
        }

        int controller = -1;
        int channel = -1;
        // Id -1 (kNoParamId) names no parameter: asked for it, the manager would answer the
        // first free controller.
        if (id != -1)
            GetMIDICCAssignedToParam(id, controller, channel);
        // The host has set a parameter that also has a controller, so that controller's helper
        // parameter is set to -1, a value outside the normal range of 0 to 1. Without helper
        // parameters (first below 0) there is no id to post to.
        if (controller != -1 && first >= 0)
        {
            log->Log("midi", CLog::kLevelInfo, "Velmora::WrapperLib::BaseController::setParamNormalized", "[", __LINE__,
                     "] Unassigned param id ", id, " cc ", controller, " chan ", channel);
            PostParamChange(Kind::kSetValue, ChangeTypeOf(ChangeOrigin::kController),
                            MidiCCHelper::IdOf(first, channel, controller), ParamValue(-1.0f));
        }
        // The base class goes first: if it refuses the value, nothing is posted and the host
        // learns of the failure. After that the change is posted with the host as its origin,
        // narrowed to float.
        if (EditControllerEx1::setParamNormalized(tag, value) != kResultOk)
            return kResultFalse;
        PostParamChange(Kind::kSetParamFromX, ChangeTypeOf(ChangeOrigin::kHost), id,
                        ParamValue(static_cast<float>(value)));
        return kResultOk;
    });
}

tresult PLUGIN_API BaseController::getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                               Vst::CtrlNumber midiControllerNumber, Vst::ParamID& id)
{
    // Hosts map their MIDI input on their audio threads too.
    return GuardHostCallFrom(Platform::JuceMessageThread::Caller::kAnyThread, "internal", __LINE__, true,
                             [&]() -> tresult {
        CLog* log = CLog::Instance();
        log->Log("midi", CLog::kLevelInfo, "BaseController::getMidiControllerAssignment : Move a midi controller");
        // Applies the MIDI channel setting before any mapping, so a controller on a channel that
        // is switched off gets no parameter at all.
        if (!mInternalParams[0].empty())
        {
            const ParamDescriptor& d = GetDescriptor(static_cast<std::int32_t>(kParamIdMidiChannel));
            const auto n = static_cast<std::int32_t>(d.mItemTexts.size());
            if (n > 0)
            {
                const float v = GetParamInterface(static_cast<std::int32_t>(kParamIdMidiChannel))->GetValue().GetFloat();
                // Turns the normalised value into an index into the item texts. With 17 texts, 0.5
                // gives 8.5 and so 8; 1.0 would give 17 and is held at 16 by the min.
                const std::int32_t k = std::min(n - 1, static_cast<std::int32_t>(static_cast<float>(n) * v));
                // Index 0 lets every channel through. Any other index is one above the host's
                // channel number, which counts from 0: index 8 lets only channel 7 pass.
                if (k != 0 && k - 1 != channel)
                {
                    log->Log("midi", CLog::kLevelWarning,
                             "Velmora::WrapperLib::BaseController::getMidiControllerAssignment", "[", __LINE__,
                             "] MidiChannel not enabled : received = ", channel, " midichannel activated : ", k);
                    return kResultFalse;
                }
            }
        }
        // A parameter that the description ties to this controller takes precedence over the
        // helper, but only on bus 0.
        if (busIndex == 0)
        {
            std::uint32_t dedicated = 0;
            if (GetDescProxy().GetMidiControllerParamId(0, midiControllerNumber, dedicated) ==
                InstrumentParamDesc::kResultOk)
            {
                id = dedicated;
                return kResultOk;
            }
        }
        // The casts to unsigned let one upper bound cover negative numbers too: -1 becomes 65535
        // and is refused together with numbers that are too large.
        const auto controller = static_cast<std::uint16_t>(midiControllerNumber);
        const auto channelNumber = static_cast<std::uint16_t>(channel);
        const std::int32_t first = FirstMidiHelperId();
        if (controller >= MidiCCHelper::kControllersPerChannel || channelNumber >= MidiCCHelper::kChannels || first < 0)
            return kResultFalse;
        id = static_cast<Vst::ParamID>(MidiCCHelper::IdOf(first, channelNumber, controller));
        return kResultOk;
    });
}

// -------------------------------------------------------------------------------------------------
// Program change and bank select

bool BaseController::IsBankSelectHelper(std::int32_t paramId) const
{
    const std::int32_t first = FirstMidiHelperId();
    const auto id = static_cast<std::uint32_t>(paramId);
    // Decode is reached only for an id that is a helper; the order of the two tests must stay.
    return MidiCCHelper::IsHelper(first, id) &&
           MidiCCHelper::Decode(first, id).controller == MidiCCHelper::kBankSelectController;
}

// Moves the browser to the program's entry, then loads it if there is something to load. Without a
// browser the request is logged and dropped.
void BaseController::SelectProgram(std::int32_t program)
{
    JuceVelmoraLib::PresetBrowserController* browser =
        mPresetManager != nullptr ? mPresetManager->FindPresetBrowserController() : nullptr;
    if (browser == nullptr)
    {
        CLog::Instance()->Log("midi", CLog::kLevelWarning, "No preset database: program change ", program, " ignored");
        return;
    }
    browser->selectPresetByProgramChange(program);
    // Only an entry that holds a preset is loaded; an empty slot leaves the sound as it is.
    const std::vector<JuceVelmoraLib::PresetResult>& entries = browser->GetResults();
    // The range is tested before the entry is read: program 5 in a list of 3 stops at the size
    // test. The last test makes sure the browser really moved there, since
    // LoadBrowserCurrentPreset loads whatever is current in the browser and not the number given
    // here.
    if (program >= 0 && static_cast<std::size_t>(program) < entries.size() &&
        !entries[static_cast<std::size_t>(program)].path.empty() && browser->GetModel().mCurrentIndex == program)
        LoadBrowserCurrentPreset();
}

// Changes only the playlist in which later program changes are looked up; no preset is loaded
// here.
void BaseController::SelectBank(std::int32_t bank)
{
    JuceVelmoraLib::PresetBrowserController* browser =
        mPresetManager != nullptr ? mPresetManager->FindPresetBrowserController() : nullptr;
    if (browser == nullptr)
    {
        CLog::Instance()->Log("midi", CLog::kLevelWarning, "No preset database: bank select ", bank, " ignored");
        return;
    }
    browser->selectPlaylistByBank(bank);
}

void BaseController::LoadBrowserCurrentPreset()
{
    JuceVelmoraLib::PresetBrowserController* browser =
        mPresetManager != nullptr ? mPresetManager->FindPresetBrowserController() : nullptr;
    if (browser == nullptr)
        return;
    const JuceVelmoraLib::PresetBrowserModel& model = browser->GetModel();
    JuceVelmoraLib::PresetData preset;
    // With no current path, or a file that cannot be read, the method returns before Load and the
    // present sound stays.
    if (model.mCurrentPresetPath.empty() ||
        !JuceVelmoraLib::PresetData::ReadPresetFile(model.mCurrentPresetPath, preset, true))
        return;
    mPresetManager->Load(preset, 0);
}

// -------------------------------------------------------------------------------------------------
// MIDI learn

bool BaseController::IsMidiAssignOn()
{
    // The switch is a float parameter: 0 is off, anything above it is on.
    return GetParamInterface(static_cast<std::int32_t>(kParamIdMidiAssign))->GetValue().GetFloat() > 0.0f;
}

std::string BaseController::GetParamName(int paramId)
{
    const ParamDescriptor& descriptor = GetDescriptor(paramId);
    return descriptor.mDisplayName.empty() ? descriptor.mName : descriptor.mDisplayName;
}

// Handles a touched control in two stages. First it serves the map and macro assign modes, then it
// prepares MIDI learn, which needs the MIDI assign switch on. The first stage does not end the
// call, so a touch can act on both.
void BaseController::SetLastSelectedParameterId(std::int32_t paramId, bool unassign, void* context)
{
    const std::int32_t mapMode = ReservedId(kReservedMapAssignModeOn);
    const bool assigning = mMappingMgr.IsMapAssignModeOn() || mMappingMgr.IsMacroAssignModeOn();
    // While assigning, a touch of the mode's own switch is not an assignment.
    if (assigning && (mapMode == -1 || paramId != mapMode))
    {
        const ParamDescriptor& touched = GetDescriptor(paramId);
        // A mappable control touched in map mode becomes the mapping target, and its id is posted
        // as the current selection unless the answer is -1. Otherwise the touched parameter is
        // handed over for assignment, but only if it is not internal and the host can automate it.
        if (touched.mMappable && !mMappingMgr.IsMacroAssignModeOn())
        {
            const std::int32_t target = mMappingMgr.SetMappingTarget(paramId, true);
            if (target != -1)
                PostParamChange(BaseControllerMessageListener::PostParamMessage::kSetValue,
                                ChangeTypeOf(ChangeOrigin::kController),
                                static_cast<std::int32_t>(kParamIdCurrentSelectedForMidiAssign),
                                ParamValue(static_cast<float>(target)));
        }
        else if (!InternalParamIds::IsInternalParam(static_cast<std::uint32_t>(paramId)) &&
                 (touched.mVstFlags & ParamDescriptor::kVstCanAutomate) != 0)
            mMappingMgr.AssignSelectedParameter(paramId);
    }
    // A mappable control is replaced by the parameter it drives. Unless it has a single
    // destination there is nothing definite to give a controller to, and the call ends. The
    // descriptor is fetched again below because paramId may have changed.
    if (GetDescriptor(paramId).mMappable)
    {
        std::int32_t destination = -1;
        if (!mMappingMgr.GetSingleDestination(paramId, destination))
            return;
        paramId = destination;
    }
    const ParamDescriptor& d = GetDescriptor(paramId);
    if (!d.mMidiAssignable)
        return;
    if (InternalParamIds::IsInternalParam(static_cast<std::uint32_t>(paramId)))
    {
        CLog::Instance()->Log("midi", CLog::kLevelError,
                              "SetLastSelectedParameterId::Framework does not allow to perform MIDI assignement on a "
                              "internal parameter ",
                              d.mName);
        return;
    }
    if (!IsMidiAssignOn())
        return;
    // The pair -1, -1 clears the assignment. Nothing is selected for learning in this case and no
    // dialog opens.
    if (unassign)
    {
        AssignMidiCC(paramId, -1, -1);
        return;
    }
    // This parameter holds the selection for learning. LearnMidiController reads it back through
    // MIDICCAssignmentParamChanged, so the choice lasts until another is made or -1 is posted.
    PostParamChange(BaseControllerMessageListener::PostParamMessage::kSetValue, ChangeTypeOf(ChangeOrigin::kController),
                    static_cast<std::int32_t>(kParamIdCurrentSelectedForMidiAssign),
                    ParamValue(static_cast<float>(paramId)));
    // Only a controller moved from now on is learned.
    mLiveController.store(kNoLiveController, std::memory_order_relaxed);
    mLiveLearnTimer->startTimer(kLiveLearnPeriodMs);
    // The dialog needs an open editor; without one, learning still runs with the timer.
    if (mPlugView != nullptr)
        OpenMidiAssignDialog(paramId, context);
}

// Only notes the controller, with a single atomic store, and leaves the learning to
// LearnLiveController. There is one slot, so the latest movement replaces an earlier one not yet
// taken. Other buses and numbers out of range are refused, which keeps the packed number
// decodable.
tresult PLUGIN_API BaseController::onLiveMIDIControllerInput(int32 busIndex, int16 channel, Vst::CtrlNumber midiCC)
{
    if (busIndex != 0 || channel < 0 || channel >= MidiCCHelper::kChannels || midiCC < 0 ||
        midiCC >= MidiCCHelper::kControllersPerChannel)
        return kResultFalse;
    // Channel and controller are packed into one number so that they are read together. With K
    // controllers per channel, channel 2 and controller 7 give 2*K + 7; the remainder by K is 7
    // again and the quotient 2. Relaxed order is enough because the number carries everything and
    // guards no other data.
    mLiveController.store(channel * MidiCCHelper::kControllersPerChannel + midiCC, std::memory_order_relaxed);
    return kResultOk;
}

void BaseController::LearnLiveController()
{
    // The timer stops itself once nothing is selected or the assign switch is off, so whoever ends
    // learning that way need not stop it.
    if (MIDICCAssignmentParamChanged() == -1 || !IsMidiAssignOn())
    {
        mLiveLearnTimer->stopTimer();
        return;
    }
    // Takes the note and empties the slot in one step, so a movement is learned once and one
    // arriving in between is not lost.
    const std::int32_t noted = mLiveController.exchange(kNoLiveController, std::memory_order_relaxed);
    if (noted == kNoLiveController)
        return;
    const std::int32_t controller = noted % MidiCCHelper::kControllersPerChannel;
    // Bank select is never learned, as from the helper parameters.
    if (controller == MidiCCHelper::kBankSelectController || controller == MidiCCHelper::kBankSelectLsbController)
        return;
    LearnMidiController(controller, noted / MidiCCHelper::kControllersPerChannel);
}

// Reads the id of the parameter waiting for a controller, or -1 for none. Despite its name it
// changes nothing and reports no event.
std::int32_t BaseController::MIDICCAssignmentParamChanged()
{
    // A host parameter id as a float: a whole number from 0 on. Anything else (-1, a fraction
    // below 0 that would truncate to 0, a value past the int range) is no selection.
    auto idOf = [](float f) -> std::int32_t {
        // The range is tested before the cast, as converting a float beyond the int range is
        // undefined. 12.0 gives 12, -0.5 gives -1, and a NaN fails the comparison and gives -1
        // too.
        return f >= 0.0f && f < 2147483648.0f ? static_cast<std::int32_t>(f) : -1;
    };
    const ParamValue& value = GetParamInterface(static_cast<std::int32_t>(kParamIdCurrentSelectedForMidiAssign))->GetValue();
    if (value.GetType() == ParamValue::kType_Float)
        return idOf(value.GetFloat());
    // The selection may also be stored as raw bytes. Exactly 4 of them are read as a float and
    // pass the same range test; any other size falls through to the log entry and -1.
    if (value.GetType() == ParamValue::kType_Data)
    {
        if (value.GetDataSize() == 4)
        {
            const void* bytes = nullptr;
            std::int32_t size = 0;
            value.GetData(bytes, size);
            float f = 0.0f;
            std::memcpy(&f, bytes, 4);
            return idOf(f);
        }
    }
    else
        CLog::Instance()->Log("internal", CLog::kLevelError, "type is wrong");
    CLog::Instance()->Log("midi", CLog::kLevelDebug,
                          "MIDICCAssignmentParamChanged - current id selected has a size which is different of 4");
    return -1;
}

// Ends learning: the timer stops, a movement already noted is forgotten so that it cannot reach
// the next selection, and the selection is set to -1. If nothing was selected, no change is
// posted.
void BaseController::ClearLearnSelection()
{
    mLiveLearnTimer->stopTimer();
    mLiveController.store(kNoLiveController, std::memory_order_relaxed);
    if (MIDICCAssignmentParamChanged() != -1)
        PostParamChange(BaseControllerMessageListener::PostParamMessage::kSetValue,
                        ChangeTypeOf(ChangeOrigin::kController),
                        static_cast<std::int32_t>(kParamIdCurrentSelectedForMidiAssign), ParamValue(-1.0f));
}

// Shared by the helper parameters and the live controller input. It does nothing unless a
// parameter is selected, the assign switch is on and the controller may be learned.
void BaseController::LearnMidiController(std::int32_t controller, std::int32_t channel)
{
    const std::int32_t selected = MIDICCAssignmentParamChanged();
    if (selected == -1 || !IsMidiAssignOn() || !IsControllerLearnable(controller, channel))
        return;
    int c0 = -1;
    int h0 = -1;
    GetMIDICCAssignedToParam(selected, c0, h0);
    // A controller being turned arrives here many times. Stopping when the pair is already
    // assigned keeps each step from assigning again and calling on the host through
    // restartComponent.
    if (c0 == controller && h0 == channel)
        return;
    // The controller is first taken from the parameter that had it, then the selected parameter
    // gives up its old controller. If controller 7 on channel 0 was assigned and 74 on channel 0
    // is moved, 7 is cleared before 74 is set.
    const std::int32_t other = GetParamIdAssignedToController(controller, channel);
    if (other != -1 && other != selected)
        AssignMidiCC(other, -1, -1);
    if ((c0 != -1 && c0 != controller) || h0 != channel)
        AssignMidiCC(selected, -1, -1);
    AssignMidiCC(selected, controller, channel);
}

// Returns an empty string on success and otherwise the reason as text, so a caller tests for empty
// rather than for true.
std::string BaseController::SaveUserMidiConfigs()
{
    // Before a complete initialize the file would be written from defaults (see terminate).
    if (!IsInitialized())
        return "the plug-in has not started";
    return SaveMIDIConfigs(UserMidiConfigFile(), "") ? std::string() : GetLastSaveProblem();
}

// Stores the assignment, announces it inside the plug-in, then asks the host to query the
// controller mapping again. If storing fails, nobody is told. A controller of -1 removes the
// assignment.
bool BaseController::AssignMidiCC(std::int32_t paramId, std::int32_t controller, std::int32_t channel)
{
    if (!SetMIDICCAssigned(paramId, controller, channel))
        return false;
    // A removed assignment has no controller to ask about, so it counts as not relative.
    const bool relative = controller != -1 && IsMIDICCRelative(controller, channel);
    BroadcastMidiAssignment(paramId, controller, channel, relative);
    if (componentHandler != nullptr)
        componentHandler->restartComponent(Vst::kMidiCCAssignmentChanged);
    return true;
}

void BaseController::SetMIDICCRelative(bool relative, int controller, int channel)
{
    // The base class must be named: an unqualified call would come back to this method. It stores
    // the setting, and the broadcast then passes it on.
    IMidiAssignmentManager::SetMIDICCRelative(relative, controller, channel);
    // The setting belongs to the controller and channel, while the record names a parameter, so
    // the parameter is looked up first.
    const std::int32_t paramId = GetParamIdAssignedToController(controller, channel);
    BroadcastMidiAssignment(paramId, controller, channel, relative);
}

// Sends the assignment as the raw bytes of one record through the parameter
// kParamIdMidiAssignmentChanged. Whoever reads that parameter must use the same record layout.
// Being data and not a float, off the message thread it is queued with a payload.
void BaseController::BroadcastMidiAssignment(std::int32_t paramId, std::int32_t controller, std::int32_t channel,
                                             bool relative)
{
    const JuceVelmoraLib::MidiAssignment record =
        JuceVelmoraLib::MidiAssignment::Make(paramId, controller, channel, relative);
    ParamValue value;
    value.SetData(&record, sizeof(record));
    PostParamChange(BaseControllerMessageListener::PostParamMessage::kSetParamFromX,
                    ChangeTypeOf(ChangeOrigin::kController),
                    static_cast<std::int32_t>(kParamIdMidiAssignmentChanged), value);
}

std::int32_t BaseController::GetParamIdAssignedToController(std::int32_t controller, std::int32_t channel)
{
    return GetCurrentMidiConfig().GetAssignedParamId(controller, channel);
}

} // namespace Velmora::WrapperLib
