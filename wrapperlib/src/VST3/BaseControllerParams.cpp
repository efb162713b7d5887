// The controller's parameter objects, program list and the parameter service: every value change
// ends in SetParamFromX.
#include "wrapperlib/src/VST3/BaseController.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "basictools/NumberText.h"
#include "basictools/CException.h"
#include "basictools/MultiThreadLoader.h"
#include "basictools/Resources.h"
#include "basictools/SharedNames.h"
#include "jucevelmoralib/src/Preset/Instruments.h"
#include "log/LogLocation.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/MidiControllerParamNames.h"
#include "wrapperlib/src/Params/PlainValueText.h"
#include "wrapperlib/src/Params/ReservedParamNames.h"
#include "wrapperlib/src/Params/TextConversions.h"
#include "wrapperlib/src/VST3/BaseControllerSupport.h"
#include "wrapperlib/src/VST3/PresetManager.h"
#include "wrapperlib/src/VelmoraProcessor/ContentLoader.h"

namespace Velmora::WrapperLib {

using namespace Steinberg;

namespace {

/** Host sends made with change type 4, shared by all controllers; message thread only. */
std::int32_t sPresetLoadSendCount = 0;

bool IsInternal(std::int32_t id)
{
    return InternalParamIds::IsInternalParam(static_cast<std::uint32_t>(id));
}

// Decides whether a write really changes a parameter. Different types are never equal, floats are
// compared as exact numbers, and other types go to the ParamValue comparison. A NaN equals
// nothing, itself included, so writing one counts as a change.
bool SameValue(const ParamValue& a, const ParamValue& b)
{
    if (a.GetType() != b.GetType())
        return false;
    if (a.GetType() == ParamValue::kType_Float)
        return a.GetFloat() == b.GetFloat();
    return a == b;
}

} // namespace

// -------------------------------------------------------------------------------------------------
// Parameter objects

void BaseController::CreateAndAddAllParameters(std::uint32_t slot, std::int32_t instrument)
{
    // The slot indexes plain containers below, so a bad number has to stop here, before anything
    // is reset.
    if (slot >= kNbSlots)
    {
        CLog::Instance()->Log("internal", CLog::kLevelError, HARVEN_LOG_LOCATION, "Bad slot id ", slot);
        return;
    }
    // The slot's mappings are dropped before its parameter objects are destroyed and loaded again
    // as the last step, when the new objects exist. Keep the two calls at the two ends of this
    // method.
    mMappingMgr.ResetSlot(slot);
    InstrumentParamDescProxy& proxy = GetDescProxy();
    const auto slotId = static_cast<std::int32_t>(slot);
    // The proxy has to know the slot's instrument before it is asked for counts, ids and
    // descriptors below. Slot 0 has no instrument set here. Both 0 and -1 end up as -1, which
    // SetSlotInstrument relies on for a slot without a parameter file.
    if (slot != 0)
        proxy.SetInstrumentIndexForSlot(slotId, instrument == 0 ? -1 : instrument);

    // The vector holds owning raw pointers: each object is deleted here, and the clear that
    // follows keeps the dead pointers from being found.
    for (InternalParam* param : mInternalParams[slot])
        delete param;
    mInternalParams[slot].clear();
    const std::uint32_t nbInternal = proxy.GetNbInternalParams(slotId);
    mInternalParams[slot].reserve(nbInternal);
    // Objects are appended in index order because FindParameterObject uses the index taken from an
    // id as the position in this vector. Skipping one entry would shift every later parameter by
    // one.
    for (std::uint32_t i = 0; i < nbInternal; ++i)
    {
        std::uint32_t id = 0;
        proxy.MakeParamId(slotId, i, false, id);
        const ParamDescriptor& d = proxy.GetDescriptor(id);
        // An unnamed descriptor is only logged. The object is still made, so the positions of
        // those after it stay right.
        if (d.mName.empty())
            CLog::Instance()->Log("internal", CLog::kLevelError, "descriptor is not initialized");
        auto* param = new InternalParam(id, d.mName, d.mIsDiscrete, d.mItemTexts, d.mUnitText);
        param->SetValue(d.mData, ChangeTypeOf(ChangeOrigin::kController));
        mInternalParams[slot].push_back(param);
    }

    // The plug-in's own VST parameters, those of slot 0, live in the SDK container that the base
    // class shows to the host. Those of the other slots are kept in mVstParams, out of the host's
    // sight.
    if (slot == 0)
        parameters.removeAll();
    // VstParam is reference counted, so it is released and not deleted. The reference given up is
    // the one each object was created with below. For slot 0 the list is empty, since its objects
    // went to the container.
    for (VstParam* param : mVstParams[slot])
        param->release();
    mVstParams[slot].clear();
    const std::uint32_t nbVst = proxy.GetNbVstParams(slotId);
    if (slot == 0)
        parameters.init(static_cast<Steinberg::int32>(nbVst)); // room for all of them, when first made
    else
        mVstParams[slot].reserve(nbVst);
    for (std::uint32_t i = 0; i < nbVst; ++i)
    {
        std::uint32_t id = 0;
        proxy.MakeParamId(slotId, i, true, id);
        const ParamDescriptor& d = proxy.GetDescriptor(id);
        if (d.mName.empty())
            CLog::Instance()->Log("internal", CLog::kLevelError, "descriptor is not initialized");
        auto* param = new VstParam(id, d.mIsDiscrete, d.mDisplayName, d.mUnitText, d.mData.GetFloat(), d.mVstFlags,
                                   d.mItemTexts, d.mVstUnitId, d.mMapping);
        // The SDK container takes over the reference of a new parameter and drops it in removeAll,
        // so no release belongs here. For other slots the list keeps that reference until the next
        // rebuild.
        if (slot == 0)
            parameters.addParameter(param);
        else
            mVstParams[slot].push_back(param);
    }

    InitReservedParamIds(slot);
    const std::string& instrumentName = mSlotInstruments[slot]; // an absent slot counts as the empty name
    mMappingMgr.LoadSlot(slot, static_cast<std::int32_t>(JuceVelmoraLib::GetInstrumentIdFromDisplayName(instrumentName)));
}

void BaseController::SetSlotInstrument(std::uint32_t slot, std::int32_t instrument)
{
    // Slot 0 cannot be given an instrument this way; a number outside 1 to 3 is ignored without a
    // log entry.
    if (slot < 1 || slot > 3)
        return;
    const std::string name = JuceVelmoraLib::GetInstrumentDisplayName(static_cast<std::uint32_t>(instrument));
    // The comparison goes by display name. Choosing the instrument the slot already has rebuilds
    // nothing, yet the slot choice is still posted and the activation still signalled below.
    if (mSlotInstruments[slot] != name)
    {
        // The preset manager lets go of the slot while the old parameter objects still exist;
        // CreateAndAddAllParameters destroys them further down.
        if (mPresetManager != nullptr)
            mPresetManager->RemoveSlot(static_cast<std::int32_t>(slot));
        // The slot's GUI part goes before the parameter objects it is bound to.
        UnloadSlotGui(slot);
        // The name is stored before the parameters are made because CreateAndAddAllParameters
        // reads it back to load the slot's mappings.
        mSlotInstruments[slot] = name;
        std::string folder;
        // Stays -1 when no parameter file is found. The slot is then still rebuilt, with
        // instrument index -1, so nothing of the previous instrument is left in it.
        std::int32_t made = -1;
        if (Resources::Instance()->FindFile(name + ".xml", folder, false))
        {
            ContentLoader loader(static_cast<std::uint32_t>(instrument));
            if (loader.Load(folder + name + ".xml") == MultiThreadLoader::kParseFailed)
            {
                CLog::Instance()->Log("param", CLog::kLevelError, "The parameter file '", folder + name + ".xml",
                                      "' has not been parsed correctly");
                return;
            }
            InstrumentParamDescArray::Instance()->At(static_cast<std::size_t>(instrument)).ClearMidiAssignable();
            made = instrument;
        }
        CreateAndAddAllParameters(slot, made);
    }
    const std::int32_t slotChoice = ReservedId(kReservedSlotChoice);
    // The slots' choices have consecutive ids: slot 1 uses slotChoice itself, slot 2 the next id,
    // slot 3 the one after. The factor is 1/19, so the instrument number becomes a value from 0 to
    // 1: instrument 5 gives about 0.263 and instrument 19 gives 1. The test for -1 comes first,
    // because adding the slot to -1 would give the id of some other parameter.
    if (slotChoice != -1)
    {
        CLog::Instance()->Log("audio_engine", CLog::kLevelNotice, "[Controller] set param SlotChoice to ", name,
                              " on slot ", slot);
        PostParamChange(BaseControllerMessageListener::PostParamMessage::kSetParamFromX,
                        ChangeTypeOf(ChangeOrigin::kPresetLoad),
                        slotChoice + static_cast<std::int32_t>(slot) - 1,
                        ParamValue(static_cast<float>(instrument) * 0.05263158f));
    }
    SignalSlotActivation(slot);
}

BaseParameter* BaseController::GetParameterObject(std::int32_t paramId)
{
    // The strict lookup: an id without an object throws, so callers may use the result without a
    // null test. Where an unknown id is an ordinary answer, as in calls from the host,
    // FindParameterObject is used instead.
    if (BaseParameter* param = FindParameterObject(paramId))
        return param;
    HARVEN_THROW("Param Null");
}

BaseParameter* BaseController::FindParameterObject(std::int32_t paramId)
{
    // The id alone tells which of three stores to look in: internal parameters per slot, the SDK
    // container for slot 0, or the VST list of another slot. Unknown ids give null.
    const auto id = static_cast<std::uint32_t>(paramId);
    std::uint32_t index = 0;
    std::int32_t slot = -1;
    if (IsInternal(paramId))
    {
        // Slot and index are decoded from the id, so both are checked before use. This also covers
        // an id kept from an earlier instrument that had more parameters than the slot's present
        // one.
        if (GetDescProxy().SplitParamId(id, index, slot) && slot >= 0 && slot < static_cast<std::int32_t>(kNbSlots) &&
            index < mInternalParams[slot].size())
            return mInternalParams[slot][index];
    }
    else if (InternalParamIds::GetSlot(id) == 0)
    {
        // The container finds parameters by id, not by position, and returns null for an unknown
        // id; the cast passes that null on.
        if (auto* param = dynamic_cast<VstParam*>(parameters.getParameter(id)))
            return param;
    }
    else
    {
        const std::uint32_t vstSlot = InternalParamIds::GetSlot(id);
        index = InternalParamIds::GetSlotParamIndex(id);
        if (vstSlot < kNbSlots && index < mVstParams[vstSlot].size())
            return mVstParams[vstSlot][index];
    }
    return nullptr;
}

VstParam* BaseController::GetVstParam(std::int32_t paramId)
{
    // Null is returned only for an internal id or an object of another type. An unknown VST id
    // throws in GetParameterObject, so a null test at the caller does not cover that case.
    if (IsInternal(paramId))
    {
        CLog::Instance()->Assert(false, "false", __LINE__, "BaseControllerParams.cpp", "internal",
                                 "This id is Not a vst ParamId");
        return nullptr;
    }
    return dynamic_cast<VstParam*>(GetParameterObject(paramId));
}

std::int32_t BaseController::ReservedId(std::uint32_t kind) const
{
    std::int32_t id = -1;
    // The -1 stands for a reserved parameter this plug-in does not have. Callers must test for it
    // before they compute with the id or compare ranges.
    return GetReservedParamId(kind, id, 0) ? id : -1;
}

std::int32_t BaseController::FirstMidiHelperId() const
{
    return GetDescProxy().GetNbVstParams(0) > 0 ? GetDescProxy().GetFirstMIDICCHelperVstIndex(0) : -1;
}

std::int32_t BaseController::ProgramChangeParamId() const
{
    // The program change parameter sits directly before the first MIDI helper: with the helpers
    // starting at 120 it is 119. The test for more than 0 covers both "no helpers" (-1) and a
    // first helper at 0, which has nothing before it.
    const std::int32_t first = FirstMidiHelperId();
    return first > 0 ? first - 1 : -1;
}

// -------------------------------------------------------------------------------------------------
// The one path of every change

bool BaseController::SetParamFromX(std::int32_t changeType, std::int32_t paramId, const ParamValue& value)
{
    // The manager is only looked up, never created, by this check; without one the thread is not
    // tested. A call from another thread is logged and still carried out.
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager != nullptr && !manager->isThisTheMessageThread())
        CLog::Instance()->Log("message", CLog::kLevelError,
                              "AIE AIE AIE : BaseController::SetParamFromX should always be called from gui thread");

    // A value of the wrong type or longer than the descriptor's data is refused before anything
    // has changed. Shorter data passes, which SetHardwareDisplayText needs for its texts.
    const ParamDescriptor& d = GetDescriptor(paramId);
    if (value.GetType() != d.mData.GetType() || value.GetDataSize() > d.mData.GetDataSize())
        return false;

    BaseParameter* param = GetParameterObject(paramId);
    // The change type decides, through this policy, which of the steps below apply: marking the
    // preset, storing, saving preferences and sending to host or processor.
    const ChangePolicy policy = PolicyOf(changeType);

    // This must run before SetValue, as it compares the new value with the one still stored.
    // Afterwards the two would be equal and no edit would ever mark the preset. Only parameters
    // that are saved somewhere count, and not while a preset is loading.
    if (policy.marksPresetModified && mPresetManager != nullptr)
    {
        constexpr std::uint8_t kSaved =
            ParamDescriptor::kSavedInState | ParamDescriptor::kSavedInPreset | ParamDescriptor::kSavedInPrefFile;
        if ((d.mFlags & kSaved) != 0 && (d.mFlags & ParamDescriptor::kNotSetModified) == 0 &&
            !mPresetManager->IsPresetLoading() && !SameValue(value, param->GetValue()))
            mPresetManager->SetPresetModified(static_cast<std::uint32_t>(paramId), d.mSingleId);
    }

    // A preview shows listeners the new value but leaves the stored one alone, so GetValue still
    // gives the old value afterwards.
    if (policy.previewOnly)
        param->NotifyListenersWithValue(value, changeType);
    else
        param->SetValue(value, changeType);

    // Mirroring calls this method again for the other slots. The recursion ends there, because
    // MirrorParamToSlots ignores a change that is not in slot 0.
    if (mSlotInstruments.size() > 1)
        MirrorParamToSlots(changeType, paramId, value);

    if (d.mMappable)
        mMappingMgr.OnMappedParamChanged(paramId, value, changeType);

    // The normalised value is turned back into a MIDI number: 0.5 times 127 is 63.5 and is rounded
    // to program 64. A program change then goes on through the steps below like any other
    // parameter.
    if (paramId == ProgramChangeParamId())
    {
        const std::int32_t program = RoundHalfAway(value.GetFloat() * 127.0f);
        CLog::Instance()->Log("midi", CLog::kLevelNotice, " Program Change message catch to select a preset ", program);
        SelectProgram(program);
    }
    else if (IsBankSelectHelper(paramId))
    {
        // Bank select ends here, after listeners and mirrors have been served: it is neither saved
        // to the preferences nor sent to the host or processor.
        SelectBank(RoundHalfAway(value.GetFloat() * 127.0f));
        return true;
    }

    if (policy.previewOnly)
        return false;

    // Values set before initialisation is finished are not written, so starting up does not
    // rewrite the preferences.
    if ((d.mFlags & ParamDescriptor::kSavedInPrefFile) != 0 && IsInitialized() && policy.savesPreferences)
        SavePreferences(static_cast<std::uint32_t>(paramId));

    if (!IsInitialized() || (!policy.relaysToHost && !policy.relaysToProcessor))
        return true;

    std::int32_t slot = -1;
    // Only VST parameters of slot 0 are reported to the host. VST parameters of other slots and
    // all internal ones go on to the processor branch. The slot is filled in by the call inside
    // this condition, so the order of its parts matters.
    if (policy.relaysToHost && !IsInternal(paramId) &&
        GetDescProxy().GetSlotIdFromParamId(static_cast<std::uint32_t>(paramId), slot) && slot == 0)
    {
        const float v = value.GetFloat();
        CLog::Instance()->Log("parameters", CLog::kLevelInfo, "send vst ", paramId, " (", d.mName, ") to host ", v);
        // No message to the processor follows this edit: the host itself hands the new value to
        // the processor. If the host refuses, false is returned although the controller already
        // holds the new value.
        if (performEdit(static_cast<Vst::ParamID>(paramId), static_cast<double>(v)) != kResultOk)
        {
            CLog::Instance()->Log("message", CLog::kLevelWarning, "could not send vst param perform edit : id ",
                                  paramId, " name ", d.mName);
            return false;
        }
        if (policy.pacesHostSends)
        {
            // A preset load sends one edit per parameter; every 52nd send pauses so hosts keep up.
            if (sPresetLoadSendCount++ > 50)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                sPresetLoadSendCount = 0;
            }
        }
        return true;
    }

    // Not being meant for the processor is no failure: the value is stored, and the answer is
    // true.
    if (!policy.relaysToProcessor || (d.mFlags & ParamDescriptor::kTransmittedToProcessor) == 0)
        return true;
    // While a state is loading, single values are held back. Parameters of other slots are not
    // sent at all. In slot 0 only the synchronisation parameter goes through, or every transmitted
    // one if the plug-in has no such parameter.
    if (mIsLoadingState)
    {
        GetDescProxy().GetSlotIdFromParamId(static_cast<std::uint32_t>(paramId), slot);
        const std::int32_t synchro = ReservedId(kReservedStateSynchronisation);
        if (slot != 0 || (synchro != -1 && paramId != synchro))
            return true;
    }
    // This text is for the log only. Data of exactly four bytes is shown as a float, other data
    // just as the word Data. The bytes are copied out because they need not be aligned for a
    // float.
    std::string text = "Data";
    if (value.GetType() == ParamValue::kType_Float)
        text = NumberText::Fixed(static_cast<double>(value.GetFloat()));
    else if (value.GetDataSize() == 4)
    {
        const void* bytes = nullptr;
        std::int32_t size = 0;
        value.GetData(bytes, size);
        float f = 0.0f;
        std::memcpy(&f, bytes, 4);
        text = NumberText::Fixed(static_cast<double>(f));
    }
    CLog::Instance()->Log("parameters", CLog::kLevelInfo, "send internal ", paramId, " to processor - val = ", text);
    const void* bytes = nullptr;
    std::int32_t size = 0;
    value.GetData(bytes, size);
    return SendInternalValueToProcessor(bytes, static_cast<std::uint32_t>(size), paramId);
}

void BaseController::MirrorParamToSlots(std::int32_t changeType, std::int32_t paramId, const ParamValue& value)
{
    (void)changeType;
    // Only a change in slot 0 is passed on. This is also what stops the recursion with
    // SetParamFromX, whose calls from here are for slots 1 and 2.
    std::int32_t slot = -1;
    if (!GetDescProxy().GetSlotIdFromParamId(static_cast<std::uint32_t>(paramId), slot) || slot != 0)
        return;
    const std::string& name = GetDescriptor(paramId).mName;
    bool isController = false;
    // The parameters of different slots are matched by name. Only the listed MIDI controllers and
    // the panic parameter are passed on.
    for (const MidiControllerParamName& entry : kMidiControllerParamNames)
        isController = isController || name == entry.mName;
    if (!isController && name != SharedNames::kPanic)
        return;
    // Slots 1 and 2 are the targets; slot 3 receives nothing from here.
    for (std::int32_t target = 1; target <= 2; ++target)
    {
        if (!GetDescProxy().IsSlotUsed(target))
            continue;
        if (isController)
        {
            // Each controller can have a switch in slot 0, named with the prefix, the slot number,
            // an underscore and the controller's name. For slot 2 the name thus ends in "2_" and
            // the controller's name. Only a switch found at exactly 0 blocks the transfer; a
            // missing one counts as on. Panic skips this test and reaches every used target.
            std::uint32_t switchId = 0;
            const std::string switchName = std::string(SharedNames::kSlotTransfer) + std::to_string(target) + "_" + name;
            if (GetDescProxy().FindParamIdByName(0, switchName, switchId) &&
                GetParameterObject(static_cast<std::int32_t>(switchId))->GetValue() == 0.0f)
                continue;
        }
        std::uint32_t targetId = 0;
        // The copy is made with the controller's own change type, whatever caused the original, so
        // its policy decides whether the copy is saved or sent on.
        if (GetDescProxy().FindParamIdByName(target, name, targetId))
            SetParamFromX(ChangeTypeOf(ChangeOrigin::kController), static_cast<std::int32_t>(targetId), value);
    }
}

void BaseController::RefreshSlotParams(std::uint32_t slot)
{
    // Sends the stored values to the listeners once more without changing any, for a slot whose
    // display must catch up.
    if (slot >= kNbSlots)
        return;
    const auto slotId = static_cast<std::int32_t>(slot);
    const std::uint32_t nbVst = GetDescProxy().GetNbVstParams(slotId);
    for (std::uint32_t i = 0; i < nbVst; ++i)
    {
        std::uint32_t id = 0;
        if (!GetDescProxy().MakeParamId(slotId, i, true, id))
            continue;
        // Parameters to be ignored on load are left out among the VST ones; the internal ones
        // below are not filtered by this flag.
        if ((GetDescriptor(static_cast<std::int32_t>(id)).mFlags & ParamDescriptor::kIgnoreOnLoad) != 0)
            continue;
        if (VstParam* param = GetVstParam(static_cast<std::int32_t>(id)))
            param->NotifyListeners(ChangeTypeOf(ChangeOrigin::kController));
    }
    for (InternalParam* param : mInternalParams[slot])
    {
        if (!InternalParamIds::IsInternalParam(param->GetParamId()))
        {
            CLog::Instance()->Log("internal", CLog::kLevelError, "This id is Not a Internal ParamId");
            continue;
        }
        param->NotifyListeners(ChangeTypeOf(ChangeOrigin::kController));
    }
}

// -------------------------------------------------------------------------------------------------
// Parameter service

std::uint32_t BaseController::AddParamListener(std::int32_t paramId, IParamListener* listener, void* /*context*/)
{
    // An unknown id throws before a token is used up. The token differs from those handed out
    // before, but removal goes by the listener's pointer and not by the token.
    GetParameterObject(paramId)->RegisterListener(listener);
    const std::uint32_t token = mNextChangeToken;
    mNextChangeToken += 2;
    return token;
}

void BaseController::RemoveParamListener(std::int32_t paramId, IParamListener* listener)
{
    // Throws if the parameter has no object any more, so a listener has to be removed before the
    // slot is rebuilt. SetSlotInstrument therefore unloads the slot's GUI first.
    GetParameterObject(paramId)->UnregisterListener(listener);
}

ParamInterface* BaseController::GetParamInterface(std::int32_t paramId)
{
    return GetParameterObject(paramId);
}

ParamInterface* BaseController::GetReservedParamInterface(std::uint32_t kind)
{
    const std::int32_t id = ReservedId(kind);
    // Unlike GetParamInterface, this gives null when the plug-in lacks the reserved parameter, so
    // callers have to test the result.
    return id == -1 ? nullptr : GetParamInterface(id);
}

void BaseController::SetParamTitle(std::int32_t paramId, const std::string& title)
{
    VstParam* param = GetVstParam(paramId);
    // An unchanged title ends here, which spares the host from reading all titles again.
    if (param == nullptr || param->GetName() == title)
        return;
    param->SetName(title);
    // The host rereads its titles on this flag. Before initialisation, or without a handler, only
    // the object is renamed.
    if (IsInitialized() && componentHandler != nullptr)
        componentHandler->restartComponent(Vst::kParamTitlesChanged);
}

tresult PLUGIN_API BaseController::setComponentHandler(Vst::IComponentHandler* handler)
{
    // The guard object lives until the method returns, so the base class call runs entirely within
    // it. The other host calls below follow the same pattern.
    const Platform::JuceMessageThread::HostCall hostCall;
    return EditControllerEx1::setComponentHandler(handler);
}

tresult PLUGIN_API BaseController::getParameterInfo(int32 paramIndex, Vst::ParameterInfo& info)
{
    const Platform::JuceMessageThread::HostCall hostCall;
    return EditControllerEx1::getParameterInfo(paramIndex, info);
}

tresult PLUGIN_API BaseController::getParamStringByValue(Vst::ParamID tag, Vst::ParamValue valueNormalized,
                                                         Vst::String128 string)
{
    // Hosts may ask for value texts from a thread other than the message thread, which the guard
    // is told here.
    const Platform::JuceMessageThread::HostCall hostCall(Platform::JuceMessageThread::Caller::kAnyThread);
    return EditControllerEx1::getParamStringByValue(tag, valueNormalized, string);
}

tresult PLUGIN_API BaseController::getParamValueByString(Vst::ParamID tag, Vst::TChar* string,
                                                         Vst::ParamValue& valueNormalized)
{
    const Platform::JuceMessageThread::HostCall hostCall(Platform::JuceMessageThread::Caller::kAnyThread);
    // The text is read whole, as the editor's and the host's own texts of a value are written:
    // a word, a note name, or one number with the parameter's unit; anything else is refused.
    if (string == nullptr || getParameterObject(tag) == nullptr)
        return kResultFalse;
    std::string text;
    if (!HostValueTextToUtf8(reinterpret_cast<const char16_t*>(string), text))
        return kResultFalse;
    double value = 0.0;
    if (!ReadValueText(GetDescriptor(static_cast<std::int32_t>(tag)), text, value))
        return kResultFalse;
    // The output is written only after the whole text was understood; on every refusal above it
    // keeps what the caller had in it.
    valueNormalized = value;
    return kResultOk;
}

Vst::ParamValue PLUGIN_API BaseController::getParamNormalized(Vst::ParamID tag)
{
    const Platform::JuceMessageThread::HostCall hostCall(Platform::JuceMessageThread::Caller::kAnyThread);
    // Internal ids and unknown tags read as 0 here. The lookup that returns null is used so that
    // no exception is thrown into the host.
    if (IsInternal(static_cast<std::int32_t>(tag)))
        return 0.0;
    BaseParameter* param = FindParameterObject(static_cast<std::int32_t>(tag));
    return param == nullptr ? 0.0 : static_cast<double>(param->GetValue().GetFloat());
}

// -------------------------------------------------------------------------------------------------
// IParametersModifier

float BaseController::GetVstParameterValue(std::int32_t id)
{
    BaseParameter* param = FindParameterObject(id);
    // An unknown id gives -1, which lies outside the normalised range of 0 to 1 and so cannot be
    // mistaken for a value.
    return param == nullptr ? -1.0f : param->GetValue().GetFloat();
}

void BaseController::SetVstValue(std::int32_t id, float value, std::int32_t changeType)
{
    // Called only for its exception: an unknown id fails here, at the caller, and not later when
    // the posted change is carried out.
    GetParameterObject(id);
    if (GetDescriptor(id).mName.empty())
    {
        CLog::Instance()->Log("internal", CLog::kLevelError, HARVEN_LOG_LOCATION, "descriptor is not initialized");
        return;
    }
    PostParamChange(BaseControllerMessageListener::PostParamMessage::kSetParamFromX, changeType, id, ParamValue(value));
}

void BaseController::GetInternalValue(std::int32_t id, std::int32_t& outSize, const void*& outData)
{
    BaseParameter* param = FindParameterObject(id);
    if (param == nullptr)
    {
        // For an unknown id the caller gets size 0 and a null pointer, not an exception.
        outSize = 0;
        outData = nullptr;
        return;
    }
    const ParamValue& value = param->GetValue();
    if (value.GetType() != ParamValue::kType_Float && value.GetType() != ParamValue::kType_Data)
    {
        CLog::Instance()->Log("internal", CLog::kLevelError, "type is wrong");
        return;
    }
    value.GetData(outData, outSize);
}

bool BaseController::SetInternalValue(std::int32_t id, std::uint32_t size, const void* data, std::int32_t changeType)
{
    const ParamDescriptor& d = GetDescriptor(id);
    if (d.mName.empty())
    {
        CLog::Instance()->Log("internal", CLog::kLevelError, HARVEN_LOG_LOCATION, "descriptor is not initialized");
        return false;
    }
    // SetParamFromX refuses oversized data too, but only once the posted change is carried out.
    // Checking here lets the caller get false at once. The size is widened to 64 bits so that a
    // very large unsigned number cannot turn negative in the comparison.
    if (d.mData.GetDataSize() < static_cast<std::int64_t>(size))
    {
        const std::int64_t descSize = d.mData.GetDataSize();
        CLog::Instance()->Log("state", CLog::kLevelError, HARVEN_LOG_LOCATION,
                              " desc size shorter than param size received ", HARVEN_LOG_NAMED_VALUE("inByteSize", size),
                              HARVEN_LOG_NAMED_VALUE("desc.mData.GetDataSize()", descSize),
                              HARVEN_LOG_NAMED_VALUE("inParamId", id));
        return false;
    }
    ParamValue value;
    if (d.mData.GetType() == ParamValue::kType_Float)
    {
        // With no data or fewer than four bytes, a float parameter is set to 0. The copy avoids
        // reading a float through a pointer that may be unaligned.
        float f = 0.0f;
        if (data != nullptr && size >= 4)
            std::memcpy(&f, data, 4);
        value.SetFloat(f);
    }
    else
        value.SetData(data, static_cast<std::int32_t>(size));
    PostParamChange(BaseControllerMessageListener::PostParamMessage::kSetParamFromX, changeType, id, value);
    // True means that the change was accepted and posted, not that it has been applied.
    return true;
}

} // namespace Velmora::WrapperLib
