/*
 * Holds one instrument's parameter descriptors and the lookups that lead to them by id, name,
 * engine index and MIDI controller number. VST and internal parameters sit in separate lists, and
 * an id is the position in its list, with a flag bit added for internal ones. Ids therefore depend
 * on the order of the Add calls. Bindings are made afterwards, since they look up descriptors that
 * must already exist.
 */
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include "wrapperlib/src/Params/InternalParamIds.h"
#include "wrapperlib/src/Params/MidiControllerParamNames.h"
#include "log/Log.h"
#include "log/LogLocation.h"

#include <charconv>
#include <utility>

namespace Velmora::WrapperLib {

// The id is local to the instrument, without a slot offset. An id out of range is logged and
// answered with the default descriptor, so callers always get a usable reference. Adding
// descriptors can move the lists and invalidate references obtained earlier.
const ParamDescriptor& InstrumentParamDesc::GetDescriptor(std::uint32_t inId) const
{
    if (InternalParamIds::IsInternalParam(inId)) {
        const std::uint32_t index = InternalParamIds::GetParamIndex(inId);
        if (index < mInternalParamDescriptors.size())
            return mInternalParamDescriptors[index];
        CLog::Instance()->Log("internal", CLog::kLevelError, HARVEN_LOG_LOCATION,
                              "out of range internal param idx ", HARVEN_LOG_NAMED_VALUE("param_idx", index),
                              HARVEN_LOG_VALUE(mInternalParamDescriptors.size()));
        return mDefaultDescriptor;
    }
    if (inId < mVstParamDescriptors.size())
        return mVstParamDescriptors[inId];
    CLog::Instance()->Log("internal", CLog::kLevelError, HARVEN_LOG_LOCATION, "out of range vst param id ",
                          HARVEN_LOG_VALUE(inId), HARVEN_LOG_VALUE(mVstParamDescriptors.size()));
    return mDefaultDescriptor;
}

void InstrumentParamDesc::AddVstDescriptor(ParamDescriptor descriptor, bool isMidiCCHelper)
{
    // Taken before the append, so the count equals the position the descriptor is about to get.
    const std::uint32_t paramId = GetNbVstParams();
    if (isMidiCCHelper && mFirstMIDIHelper == kNoMidiHelper)
        mFirstMIDIHelper = paramId;
    // The name must be registered before the descriptor is moved from. For a duplicate name the
    // later id replaces the earlier one in the lookup, while both descriptors stay in the list.
    mNameToParamId[descriptor.mName] = paramId;
    mVstParamDescriptors.push_back(std::move(descriptor));
}

void InstrumentParamDesc::AddInternalDescriptor(ParamDescriptor descriptor)
{
    // VST and internal names share one map; the flag in the stored id tells which list the
    // position belongs to.
    mNameToParamId[descriptor.mName] = GetNbInternalParams() | InternalParamIds::kInternalParamFlag;
    mInternalParamDescriptors.push_back(std::move(descriptor));
}

bool InstrumentParamDesc::FindParamIndexByName(const std::string& name, std::uint32_t& outParamId) const
{
    const auto found = mNameToParamId.find(name);
    if (found == mNameToParamId.end())
        return false;
    outParamId = found->second;
    return true;
}

// Records the binding in both directions: the engine index in the descriptor, and the parameter id
// under the engine index. If two parameters are bound to the same index, the reverse lookup gives
// the one bound last. An unknown id changes nothing and returns false.
bool InstrumentParamDesc::SetDescriptorPlugInsBinding(std::uint32_t inParamId, std::int32_t engineIndex)
{
    ParamDescriptor* descriptor = nullptr;
    if (InternalParamIds::IsInternalParam(inParamId)) {
        const std::uint32_t index = InternalParamIds::GetParamIndex(inParamId);
        if (index >= mInternalParamDescriptors.size()) {
            CLog::Instance()->Log("parameters", CLog::kLevelError, HARVEN_LOG_LOCATION,
                                  "out of range internal param index ",
                                  HARVEN_LOG_NAMED_VALUE("param_index", index));
            return false;
        }
        descriptor = &mInternalParamDescriptors[index];
    } else {
        if (inParamId >= mVstParamDescriptors.size()) {
            CLog::Instance()->Log("parameters", CLog::kLevelError, HARVEN_LOG_LOCATION,
                                  "out of range vst param index ", HARVEN_LOG_VALUE(inParamId));
            return false;
        }
        descriptor = &mVstParamDescriptors[inParamId];
    }
    descriptor->mPlugInsBinding = engineIndex;
    // Small non-negative indexes use a plain vector for direct access; negative and large ones go
    // to the map. GetParamIdFromEngineIndex must split at the same limit, or it would search the
    // wrong container.
    if (engineIndex >= 0 && engineIndex < kDenseEngineIndexes) {
        const auto index = static_cast<std::size_t>(engineIndex);
        // The vector grows only as far as needed. With size 3 and index 5 it becomes 6 long:
        // entries 3 and 4 are filled with kNoParamId and read as unbound, and entry 5 gets the id.
        if (index >= mParamIdByEngineIndex.size())
            mParamIdByEngineIndex.resize(index + 1, kNoParamId);
        mParamIdByEngineIndex[index] = inParamId;
    } else {
        mEngineIndexToParamId[engineIndex] = inParamId;
    }
    return true;
}

bool InstrumentParamDesc::GetParamIdFromEngineIndex(std::int32_t engineIndex, std::uint32_t& outParamId) const
{
    if (engineIndex >= 0 && engineIndex < kDenseEngineIndexes) {
        const auto index = static_cast<std::size_t>(engineIndex);
        // Two cases mean unbound: an index beyond the grown part, and a gap entry filled by a
        // resize.
        if (index >= mParamIdByEngineIndex.size() || mParamIdByEngineIndex[index] == kNoParamId)
            return false;
        outParamId = mParamIdByEngineIndex[index];
        return true;
    }
    const auto found = mEngineIndexToParamId.find(engineIndex);
    if (found == mEngineIndexToParamId.end())
        return false;
    outParamId = found->second;
    return true;
}

// An instrument need not declare every controller parameter, so an unknown name is skipped
// silently.
void InstrumentParamDesc::BindMidiControllerParam(const std::string& name, std::int32_t controllerNumber)
{
    std::uint32_t paramId = 0;
    if (!FindParamIndexByName(name, paramId))
        return;
    mMidiControllerToParam[controllerNumber] = paramId;
    // A VST parameter that serves a MIDI controller loses all its VST flags and can no longer be
    // assigned to a CC. An internal one only gets its map entry.
    if (!InternalParamIds::IsInternalParam(paramId) && paramId < mVstParamDescriptors.size()) {
        ParamDescriptor& descriptor = mVstParamDescriptors[paramId];
        descriptor.mVstFlags = ParamDescriptor::kVstNoFlags;
        descriptor.mMidiAssignable = false;
    }
}

// Call this after the descriptors have been added: names not yet registered are skipped and stay
// unbound.
void InstrumentParamDesc::BindMidiControllerParams()
{
    for (const MidiControllerParamName& controller : kMidiControllerParamNames)
        BindMidiControllerParam(controller.mName, controller.mControllerNumber);
}

std::int32_t InstrumentParamDesc::GetMidiControllerParamId(std::int32_t controllerNumber,
                                                          std::uint32_t& outParamId) const
{
    // A missing assignment is logged at info level, and outParamId is then left as it was. The
    // answer is a result code, not a bool.
    const auto found = mMidiControllerToParam.find(controllerNumber);
    if (found == mMidiControllerToParam.end()) {
        CLog::Instance()->Log(
            "midi", CLog::kLevelInfo,
            "BaseController::getMidiControllerAssignment : VST reserved not defined in parameter for steinberg id",
            controllerNumber);
        return kResultFalse;
    }
    outParamId = found->second;
    return kResultOk;
}

// Appends the program change parameter and then one helper per channel and controller. With N VST
// parameters before the call, program change gets id N and the first helper N + 1. Channels form
// the outer loop, so controller k of channel c lies (c - 1) * kNbMidiControllers + k places after
// the first helper.
void InstrumentParamDesc::AddMidiHelperParams()
{
    // Room for the program change and all helpers at once, so the list is not reallocated while
    // they are added.
    ReserveVstDescriptors(mVstParamDescriptors.size() + 1 + kNbMidiCCHelpers);

    ParamDescriptor programChange;
    programChange.mName = kProgramChangeParamName;
    programChange.mDisplayName = kProgramChangeParamName;
    // The host's program choice, not automation: hosts keep it out of the plug-in's state (a
    // restored state brings the preset's values back, not the program that chose them).
    programChange.mVstFlags = ParamDescriptor::kVstIsProgramChange | ParamDescriptor::kVstIsList;
    programChange.mFlags = ParamDescriptor::kIgnoreOnLoad;
    programChange.mIsDiscrete = true;
    programChange.mItemTexts.reserve(128);
    for (int program = 0; program < 128; ++program)
        programChange.mItemTexts.push_back(std::to_string(program));
    programChange.mData.SetFloat(0.0f);
    AddVstDescriptor(programChange, false);

    ParamDescriptor helper;
    helper.mVstFlags = ParamDescriptor::kVstMidiCCHelper;
    helper.mFlags = 0;
    helper.mData.SetFloat(-1.0f);
    helper.mResetValue = -1.0f;
    // Each helper moves into the set: only its two names, set anew for every helper, own
    // storage; every other field is a plain value or empty, and stays as it is after the move.
    for (std::uint32_t channel = 1; channel <= kNbMidiChannels; ++channel) {
        for (std::uint32_t controller = 0; controller < kNbMidiControllers; ++controller) {
            // Two numbers of at most 10 digits and three separators need 23 characters. to_chars
            // writes no terminating zero, which is why the length is passed along below.
            // Controller 7 on channel 1 gives "7 [1]".
            char numbers[32];
            char* end = std::to_chars(numbers, numbers + 10, controller).ptr;
            *end++ = ' ';
            *end++ = '[';
            end = std::to_chars(end, end + 10, channel).ptr;
            *end++ = ']';
            const auto length = static_cast<std::size_t>(end - numbers);
            helper.mName.reserve(sizeof(kMidiCCHelperParamName) - 1 + length);
            helper.mName.assign(kMidiCCHelperParamName).append(numbers, length);
            // Must be copied before the move below, which takes the storage of both names.
            helper.mDisplayName = helper.mName;
            AddVstDescriptor(std::move(helper), true);
        }
    }
}

std::int32_t InstrumentParamDesc::GetFirstMIDICCHelperVstIndex() const
{
    // Still unset as long as no descriptor was added with isMidiCCHelper true. This method reports
    // that through the log, while GetMIDICCHelperVstIndex answers -1 silently.
    if (mFirstMIDIHelper == kNoMidiHelper) {
        CLog::Instance()->Assert(false, "mFirstMIDIHelper != static_cast<uint32_t>(~0)", __LINE__, __FILE__,
                                 "internal", "First midi helper index is not initialized ", HARVEN_LOG_LOCATION);
        return -1;
    }
    return static_cast<std::int32_t>(mFirstMIDIHelper);
}

std::int32_t InstrumentParamDesc::GetMIDICCHelperVstIndex(std::int32_t n) const
{
    if (mFirstMIDIHelper == kNoMidiHelper)
        return -1;
    // n counts from 1: with the first helper at 200, n = 1 gives 200 and n = 130 gives 329. The
    // range of n is not checked here.
    return static_cast<std::int32_t>(mFirstMIDIHelper) + n - 1;
}

// Affects the VST list only; the flags of internal descriptors stay as they are.
void InstrumentParamDesc::ClearMidiAssignable()
{
    for (ParamDescriptor& descriptor : mVstParamDescriptors)
        descriptor.mMidiAssignable = false;
}

void InstrumentParamDesc::SetVersion(std::uint8_t major, std::uint8_t minor, std::uint8_t patch)
{
    mVersionMajor = major;
    mVersionMinor = minor;
    mVersionPatch = patch;
}

std::uint32_t InstrumentParamDesc::GetVersion() const
{
    return MakeVersionNumber(mVersionMajor, mVersionMinor, mVersionPatch);
}

void InstrumentParamDesc::GetVersion(std::uint8_t& outMajor, std::uint8_t& outMinor, std::uint8_t& outPatch) const
{
    outMajor = mVersionMajor;
    outMinor = mVersionMinor;
    outPatch = mVersionPatch;
}

} // namespace Velmora::WrapperLib
