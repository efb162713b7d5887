// The processor link: internal-parameter messages both ways and the state synchronisation
// handshake; and the message-thread delivery of changes that arise on other threads.
#include "wrapperlib/src/VST3/BaseController.h"

#include <cstring>

#include "log/LogLocation.h"
#include "wrapperlib/src/Params/InternalParamMessage.h"
#include "wrapperlib/src/Params/PlugInSupport.h"
#include "wrapperlib/src/Params/ReservedParamNames.h"
#include "wrapperlib/src/VST3/BaseControllerSupport.h"
#include "wrapperlib/src/VST3/PresetManager.h"
#include "wrapperlib/src/VST3/PresetParamWrapper.h"

namespace Velmora::WrapperLib {

using namespace Steinberg;

// Checks run in order and the first that fails logs and returns false, so nothing reaches the host
// link until the descriptor, the data, the flag and the conversion have all passed. A true result
// means that sendMessage accepted the message, not that the processor has applied it.
bool BaseController::SendInternalValueToProcessor(const void* data, std::uint32_t size, std::int32_t paramId)
{
    const std::uint32_t index = InternalParamIds::GetParamIndex(static_cast<std::uint32_t>(paramId));
    const ParamDescriptor& d = GetDescriptor(paramId);
    CLog* log = CLog::Instance();
    if (d.mName.empty())
    {
        log->Log("description", CLog::kLevelError, "BC::paramid descriptor not found - idx = ", index, " name : ",
                 d.mName);
        return false;
    }
    // The descriptor's own data size is the upper limit, not an exact match: a 4-byte float passes
    // for a parameter that holds 4 bytes or more, while 8 bytes for a 4-byte parameter are
    // refused.
    if (d.mData.GetDataSize() < static_cast<std::int64_t>(size) || data == nullptr)
    {
        log->Log("description", CLog::kLevelError, "BC::incoherent datasizeof no data - idx = ", index, " name : ",
                 d.mName);
        return false;
    }
    // Parameters without this flag stay on the controller side; asking to send one is logged as an
    // error rather than ignored silently.
    if ((d.mFlags & ParamDescriptor::kTransmittedToProcessor) == 0)
    {
        log->Log("message", CLog::kLevelError, "BC::this message should not be send to the processor - idx = ", index,
                 " name : ", d.mName);
        return false;
    }
    IPtr<Vst::HostMessage> message = owned(new Vst::HostMessage());
    if (!WriteInternalParamMessage(static_cast<std::uint32_t>(paramId), data, size, message, mMessageAttributes))
    {
        log->Log("message", CLog::kLevelError, "BC::could not convert data to steinberg msg - idx = ", index,
                 " name : ", d.mName);
        return false;
    }
    if (sendMessage(message) != kResultOk)
    {
        log->Log("message", CLog::kLevelError, "BC::could not send steinberg msg - idx = ", index, " name : ", d.mName);
        return false;
    }
    return true;
}

tresult PLUGIN_API BaseController::notify(Vst::IMessage* message)
{
    // The processor's messages come on the host's thread or, from the exchange's timer, on the
    // module's own message thread: either way one at a time with the host's other calls.
    const Platform::JuceMessageThread::HostCall hostCall;
    // An exception must not cross into the host through this interface call, so whatever is thrown
    // while decoding or applying ends here as kResultFalse.
    try
    {
        if (message == nullptr)
        {
            CLog::Instance()->Log("message", CLog::kLevelError, "input message ptr is null");
            return kResultFalse;
        }
        std::uint32_t id = 0;
        const void* data = nullptr;
        std::uint64_t size = 0;
        const bool decoded = ReadInternalParamMessage(message, id, data, size);
        if (decoded)
            ApplyParameterFromProcessor(data, static_cast<std::int32_t>(size), static_cast<std::int32_t>(id));
        // The base class sees every message, even one decoded above. The call fails only when
        // neither side recognised it, and the result of ApplyParameterFromProcessor does not
        // change the answer.
        const tresult baseResult = EditControllerEx1::notify(message);
        if (!decoded && baseResult != kResultOk)
        {
            CLog::Instance()->Log("message", CLog::kLevelError, "could not convert message");
            return kResultFalse;
        }
        return kResultOk;
    }
    catch (...)
    {
        CLog::Instance()->Log("message", CLog::kLevelError, "exception when sending message");
    }
    return kResultFalse;
}

// Filters a value from the processor through the controller's state before posting it. True also
// covers values dropped on purpose (not initialised, loading, wrong slot during a preload); false
// is kept for null data or a parameter without a slot.
bool BaseController::ApplyParameterFromProcessor(const void* data, std::int32_t size, std::int32_t paramId)
{
    CLog* log = CLog::Instance();
    if (data == nullptr)
    {
        log->Log("internal", CLog::kLevelError, "feedback data parameter of applyprocessing feedback is null");
        return false;
    }
    if (!IsInitialized())
    {
        log->Log("internal", CLog::kLevelError, "[P->C] do not process as Controller not yet initialized [Id:",
                 paramId, "]");
        return true;
    }
    const std::int32_t synchro = ReservedId(kReservedStateSynchronisation);
    // Last step of the state handshake. It counts only while the status is 2 and the message
    // carries the value of step 4: the status then becomes 5, loading ends, and the value of step
    // 2 goes back as the answer. A repeated message finds status 5 and is not answered again.
    if (synchro != -1 && paramId == synchro && mStateSynchroStatus == 2 && size >= 4)
    {
        float stage = 0.0f;
        std::memcpy(&stage, data, 4);
        if (stage == LoadingStepValue(4))
        {
            log->Log("state", CLog::kLevelNotice, "[SYNCHRO] C<-P : Processor done");
            mStateSynchroStatus = 5;
            mIsLoadingState = false;
            const float done = LoadingStepValue(2);
            SendInternalValueToProcessor(&done, sizeof(done), synchro);
        }
    }
    // Tested after the handshake, since that message is what clears the flag. Tested earlier, it
    // would be dropped here and loading would not end this way. The handshake message itself then
    // carries on below like any other parameter.
    if (mIsLoadingState)
    {
        log->Log("internal", CLog::kLevelNotice, "[P->C] do not process as Controller is loading its state [Id:",
                 paramId, "][State Status ", mStateSynchroStatus, "]");
        return true;
    }
    // While a preload is pending, only parameters of slot 0 get through. A parameter whose slot
    // cannot be found is an error, one in another slot is just skipped.
    if (mPresetManager != nullptr && mPresetManager->IsPreloadPending())
    {
        std::int32_t slot = -1;
        if (!GetDescProxy().GetSlotIdFromParamId(static_cast<std::uint32_t>(paramId), slot))
        {
            log->Log("internal", CLog::kLevelError, "[P->C] cannot find slot id associated to parameter [Id:", paramId,
                     "]");
            return false;
        }
        if (slot != 0)
        {
            log->Log("internal", CLog::kLevelNotice,
                     "[P->C] do not process other parameter than slot 0 during engine loading [Id:", paramId,
                     "][SlotId:", slot, "]");
            return true;
        }
    }
    GetParameterObject(paramId);
    const ParamDescriptor& d = GetDescriptor(paramId);
    log->Log("parameters", CLog::kLevelDebug, "BaseController::Apply internal parameter (Proc->Cont) ", paramId,
             " name:", d.mName);
    ParamValue value;
    // The parameter's declared type decides how the bytes are read, not the message. A float is
    // copied out with memcpy because the pointer need not be aligned for it; fewer than 4 bytes
    // give 0.0.
    if (d.mData.GetType() == ParamValue::kType_Float)
    {
        float f = 0.0f;
        if (size >= 4)
            std::memcpy(&f, data, 4);
        value.SetFloat(f);
    }
    else
        value.SetData(data, size);
    PostParamChange(BaseControllerMessageListener::PostParamMessage::kSetValue,
                    ChangeTypeOf(ChangeOrigin::kController), paramId, value);
    // A program change is posted twice: kSetValue stores the value in the parameter object, then
    // kSetParamFromX sends the same number through SetParamFromX. Other parameters get the first
    // step only.
    if (paramId == ProgramChangeParamId())
        PostParamChange(BaseControllerMessageListener::PostParamMessage::kSetParamFromX,
                        ChangeTypeOf(ChangeOrigin::kController), paramId,
                        ParamValue(value.GetFloat()));
    return true;
}

// -------------------------------------------------------------------------------------------------
// Message-thread delivery

namespace {

/** Runs a posted change's application: nothing may escape into the message loop, so a change
    that fails is logged and dropped. */
template <class Apply>
void ApplyLoggingFailure(Apply&& apply)
{
    try
    {
        apply();
    }
    catch (const std::exception& error)
    {
        LogCaughtException("internal", __LINE__, &error);
    }
    catch (...)
    {
        LogCaughtException("internal", __LINE__, nullptr);
    }
}

} // namespace

// Receives what PostParamChange handed to postMessage. Messages of another type, or ones arriving
// when no controller is set, are ignored.
void BaseControllerMessageListener::handleMessage(const juce::Message& message)
{
    const auto* change = dynamic_cast<const PostParamMessage*>(&message);
    if (change == nullptr || mController == nullptr)
        return;
    ApplyLoggingFailure([&] {
        mController->ApplyPostedChange(change->mKind, change->mChangeType, change->mParamId, change->mValue);
    });
}

// Takes one of three ways to ApplyPostedChange: directly on the message thread, through the
// mPostedChanges queue from another thread, or as a JUCE message when there is no queue or it is
// full. Without a listener the change is dropped. Exceptions reach the caller only on the direct
// way; the other two log them.
void BaseController::PostParamChange(std::int32_t kind, std::int32_t changeType, std::int32_t paramId,
                                     const ParamValue& value)
{
    if (mMessageListener == nullptr)
        return;
    // Asked without a lock: a host's audio thread may be the caller.
    if (Platform::JuceMessageThread::IsMessageThread())
    {
        // At once, so the caller sees the change done and any error of it.
        ApplyPostedChange(kind, changeType, paramId, value);
        return;
    }
    if (mPostedChanges != nullptr)
    {
        using Posted = PostedChanges<ParamValue>::Posted;
        Posted posted = Posted::kFull;
        if (value.GetType() == ParamValue::kType_Float)
        {
            posted = mPostedChanges->Post(kind, changeType, paramId, value.GetFloat());
        }
        else
        {
            // Not from an audio thread: only the host's float values come from there.
            auto payload = std::make_unique<ParamValue>(value);
            posted = mPostedChanges->PostOrdered(kind, changeType, paramId, 0.0f, payload);
        }
        // Only kWake asks for a signal. Any other result but kFull means the change is queued and
        // needs no further wake-up from here.
        if (posted == Posted::kWake)
            mPostedWake->Signal();
        if (posted != Posted::kFull)
            return;
    }
    // The message loop takes ownership of the message and deletes it after delivery. The change is
    // built from the caller's value again, so a payload offered to a full queue is not needed
    // here.
    mMessageListener->postMessage(new BaseControllerMessageListener::PostParamMessage(kind, changeType, paramId, value));
}

// Empties the queue on the message thread. Each change is guarded separately, so one that throws
// is logged and the ones behind it are still applied. A change with a payload uses that; otherwise
// its plain float is wrapped.
void BaseController::TakePostedChanges()
{
    if (mPostedChanges == nullptr)
        return;
    const bool more = mPostedChanges->Take([this](PostedChanges<ParamValue>::Change& change) {
        ApplyLoggingFailure([&] {
            if (change.payload != nullptr)
                ApplyPostedChange(change.kind, change.changeType, change.paramId, *change.payload);
            else
                ApplyPostedChange(change.kind, change.changeType, change.paramId, ParamValue(change.value));
        });
    });
    // Changes posted as fast as they were taken: the rest after what else waits.
    if (more)
        mPostedWake->Signal();
}

// The common end of every delivery route. kSetParamFromX goes through SetParamFromX, kSetValue
// writes straight to the parameter object, and an unknown kind does nothing.
void BaseController::ApplyPostedChange(std::int32_t kind, std::int32_t changeType, std::int32_t paramId,
                                       const ParamValue& value)
{
    using Kind = BaseControllerMessageListener::PostParamMessage::Kind;
    switch (kind)
    {
    case Kind::kSetParamFromX:
        SetParamFromX(changeType, paramId, value);
        break;
    case Kind::kSetValue:
        GetParameterObject(paramId)->SetValue(value, changeType);
        break;
    case Kind::kApplyPendingPreset:
        // For this kind paramId and changeType are unused, and value serves as a switch: exactly
        // 1.0 also makes the pending preset the current one, provided it has both a name and a
        // pack. With 0.0 its parameters are applied but the current preset stays.
        if (mPresetManager != nullptr)
        {
            PresetManager& manager = *mPresetManager;
            manager.GetParamWrapper().PrepareStateTransfer();
            manager.SetPresetLoading(true, 0);
            // Held by value, so the name and pack tested below belong to the same preset whose
            // parameters were just applied, whatever happens to the pending one meanwhile.
            const JuceVelmoraLib::PresetData pending = manager.GetPendingPreset();
            JuceVelmoraLib::ApplyPresetDataToParameters(manager.GetParamWrapper(), pending, 0);
            if (value.GetType() == ParamValue::kType_Float && value.GetFloat() == 1.0f &&
                !pending.mId.mName.empty() && !pending.mId.mPack.empty())
                manager.TakePendingAsCurrent();
            manager.SetPresetLoading(false, 0);
        }
        break;
    default:
        break;
    }
}

} // namespace Velmora::WrapperLib
