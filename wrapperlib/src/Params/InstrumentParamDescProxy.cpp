/*
 * Turns parameter identifiers into a slot, an index and a descriptor, and back again. Look-ups go
 * from the slot through mSlotToDescriptorsIndex to a set in the InstrumentParamDescArray
 * singleton, so proxies share the sets but each keeps its own slot map. GetInstrumentParamDesc is
 * the strict entry: it reports and throws, and the conversions built on it catch std::out_of_range
 * and answer false, 0, -1 or a default descriptor. Sets know nothing of slots, so the slot offset
 * is removed before a set is asked and added again to a full identifier on the way out.
 */
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"

#include <charconv>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "jucevelmoralib/src/Preset/SlotParamPrefix.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InternalParamIds.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::WrapperLib {

namespace {

/** The identifier offset of a slot (slots are small and non-negative where this is used). */
std::uint32_t SlotOffset(std::int32_t slot)
{
    // With the stride of 60000, slot 2 gives 120000 and slot 0 gives 0, so in slot 0 a set's own
    // identifiers are already full ones.
    return static_cast<std::uint32_t>(slot) * InternalParamIds::kSlotIdStride;
}

} // namespace

// A zero or negative count gives an empty slot map, in which every slot is out of range.
InstrumentParamDescProxy::InstrumentParamDescProxy(std::int32_t slotCount)
    : mSlotToDescriptorsIndex(static_cast<std::size_t>(slotCount > 0 ? slotCount : 0), -1)
{
    if (!mSlotToDescriptorsIndex.empty())
        mSlotToDescriptorsIndex[0] = 0;
    InstrumentParamDescArray* array = InstrumentParamDescArray::Instance();
    // Sets outlive a proxy, so a later proxy finds set 0 already there and shares it, with its
    // content, instead of adding another.
    if (array->GetCount() == 0)
        array->Resize(1);
}

// -------------------------------------------------------------------------------------------------
// Slots and descriptor sets

const InstrumentParamDesc& InstrumentParamDescProxy::GetInstrumentParamDesc(std::int32_t inSlotId) const
{
    // The sign is tested before the cast, since -1 as a size_t would be a huge number.
    if (inSlotId < 0 || static_cast<std::size_t>(inSlotId) >= mSlotToDescriptorsIndex.size()) {
        CLog::Instance()->Log("parameters", CLog::kLevelError, HARVEN_LOG_LOCATION, "out of range slot id ",
                              HARVEN_LOG_VALUE(inSlotId), HARVEN_LOG_VALUE(mSlotToDescriptorsIndex.size()));
        CLog::Instance()->StopFlushThread();
        throw std::out_of_range("out of range slot id");
    }
    const std::int32_t instrumentIndex = mSlotToDescriptorsIndex[static_cast<std::size_t>(inSlotId)];
    if (instrumentIndex < 0) {
        CLog::Instance()->Log("parameters", CLog::kLevelError, HARVEN_LOG_LOCATION, "slot ", inSlotId,
                              " is not mapped to an InstrumentParamDesc");
        CLog::Instance()->StopFlushThread();
        throw std::out_of_range("empty slot");
    }
    // At throws std::out_of_range too when the stored index is beyond the array, so one catch in a
    // caller covers a bad slot, an empty slot and a missing set.
    return InstrumentParamDescArray::Instance()->At(static_cast<std::size_t>(instrumentIndex));
}

InstrumentParamDesc& InstrumentParamDescProxy::GetInstrumentParamDesc(std::int32_t inSlotId)
{
    // The sets belong to the array, not to the proxy.
    return const_cast<InstrumentParamDesc&>(std::as_const(*this).GetInstrumentParamDesc(inSlotId));
}

bool InstrumentParamDescProxy::SetInstrumentIndexForSlot(std::int32_t inSlotId, std::int32_t instrumentIndex)
{
    if (inSlotId < 0 || static_cast<std::size_t>(inSlotId) >= mSlotToDescriptorsIndex.size()) {
        CLog::Instance()->Log("internal", CLog::kLevelError, HARVEN_LOG_LOCATION, "out of range slot id ",
                              HARVEN_LOG_VALUE(inSlotId), HARVEN_LOG_VALUE(mSlotToDescriptorsIndex.size()));
        return false;
    }
    // The set index is stored as given, without a check against the array; one beyond the end
    // shows only when the slot is next looked up.
    mSlotToDescriptorsIndex[static_cast<std::size_t>(inSlotId)] = instrumentIndex;
    return true;
}

std::int32_t InstrumentParamDescProxy::GetInstrumentIndexForSlot(std::int32_t slot) const
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= mSlotToDescriptorsIndex.size())
        return -1;
    return mSlotToDescriptorsIndex[static_cast<std::size_t>(slot)];
}

bool InstrumentParamDescProxy::IsSlotUsed(std::int32_t slot) const
{
    // A slot outside the list and an unmapped slot both read as -1, so this one comparison covers
    // both without a report.
    return GetInstrumentIndexForSlot(slot) >= 0;
}

std::uint32_t InstrumentParamDescProxy::GetNbVstParams(std::int32_t slot) const
{
    try {
        return GetInstrumentParamDesc(slot).GetNbVstParams();
    } catch (const std::out_of_range&) {
        // A count of 0 leaves no valid index, so a loop over the parameters of an empty slot
        // simply does nothing.
        return 0;
    }
}

std::uint32_t InstrumentParamDescProxy::GetNbInternalParams(std::int32_t slot) const
{
    try {
        return GetInstrumentParamDesc(slot).GetNbInternalParams();
    } catch (const std::out_of_range&) {
        return 0;
    }
}

std::int32_t InstrumentParamDescProxy::GetFirstMIDICCHelperVstIndex(std::int32_t slot) const
{
    const InstrumentParamDesc* set = nullptr;
    try {
        set = &GetInstrumentParamDesc(slot);
    } catch (const std::out_of_range&) {
        return -1;
    }
    return set->GetFirstMIDICCHelperVstIndex(); // its assertion is not ours to catch
}

const InstrumentParamDesc* InstrumentParamDescProxy::GetInstrumentParamDescByIndex(std::int32_t instrumentIndex) const
{
    const InstrumentParamDescArray* array = InstrumentParamDescArray::Instance();
    // Testing for <= 0 also turns away the -1 of an empty slot, so a result of
    // GetInstrumentIndexForSlot can be passed in unchecked.
    if (instrumentIndex <= 0 || static_cast<std::size_t>(instrumentIndex) >= array->GetCount())
        return nullptr;
    return &array->At(static_cast<std::size_t>(instrumentIndex));
}

InstrumentParamDesc* InstrumentParamDescProxy::GetInstrumentParamDescByIndex(std::int32_t instrumentIndex)
{
    return const_cast<InstrumentParamDesc*>(std::as_const(*this).GetInstrumentParamDescByIndex(instrumentIndex));
}

// -------------------------------------------------------------------------------------------------
// Identifiers

bool InstrumentParamDescProxy::GetSlotIdFromParamId(std::uint32_t paramId, std::int32_t& outSlotId) const
{
    // Written before the check, so the caller sees the decoded slot even when the answer is false.
    // True means only that the slot is in the list; it may still be unmapped.
    outSlotId = static_cast<std::int32_t>(InternalParamIds::GetSlot(paramId));
    if (static_cast<std::size_t>(outSlotId) < mSlotToDescriptorsIndex.size())
        return true;
    CLog::Instance()->Log("internal", CLog::kLevelError, HARVEN_LOG_LOCATION, "out of range slot id ",
                          HARVEN_LOG_VALUE(outSlotId), HARVEN_LOG_VALUE(mSlotToDescriptorsIndex.size()));
    return false;
}

bool InstrumentParamDescProxy::IsOutOfRange(std::int32_t inSlotId, std::uint32_t inSlotParamIdx, bool isVst) const
{
    const InstrumentParamDesc* set = nullptr;
    try {
        set = &GetInstrumentParamDesc(inSlotId);
    } catch (const std::out_of_range&) {
        // GetInstrumentParamDesc has already reported a bad or empty slot, so no second report is
        // made here.
        return true;
    }
    if (isVst) {
        // Indices count from 0: in a set with 10 VST parameters, 9 is accepted and 10 is reported.
        if (inSlotParamIdx < set->GetNbVstParams())
            return false;
        CLog::Instance()->Log("parameters", CLog::kLevelError,
                              "InstrumentParamDescProxy: out of range vst param index ",
                              HARVEN_LOG_VALUE(inSlotParamIdx), HARVEN_LOG_VALUE(inSlotId));
        return true;
    }
    if (inSlotParamIdx < set->GetNbInternalParams())
        return false;
    CLog::Instance()->Log("parameters", CLog::kLevelError,
                          "InstrumentParamDescProxy: out of range internal param index ",
                          HARVEN_LOG_VALUE(inSlotParamIdx), HARVEN_LOG_VALUE(inSlotId));
    return true;
}

bool InstrumentParamDescProxy::MakeParamId(std::int32_t slot, std::uint32_t index, bool isVst,
                                           std::uint32_t& outParamId) const
{
    if (IsOutOfRange(slot, index, isVst))
        return false;
    // Slot 2 with index 5 gives 120005 for a VST parameter and 0x8001D4C5, the same number with
    // bit 31 set, for an internal one.
    outParamId = InternalParamIds::MakeParamId(static_cast<std::uint32_t>(slot), index, !isVst);
    return true;
}

bool InstrumentParamDescProxy::SplitParamId(std::uint32_t paramId, std::uint32_t& outIndex,
                                            std::int32_t& outSlot) const
{
    // Both outputs are written before the range check, so on false they hold the decoded values
    // and must not be used as a valid position.
    outIndex = InternalParamIds::GetSlotParamIndex(paramId);
    outSlot = static_cast<std::int32_t>(InternalParamIds::GetSlot(paramId));
    return !IsOutOfRange(outSlot, outIndex, !InternalParamIds::IsInternalParam(paramId));
}

const ParamDescriptor& InstrumentParamDescProxy::GetDescriptor(std::uint32_t paramId) const
{
    // SplitParamId's check and the look-up on one fetch of the set: the audio thread asks this
    // for every parameter the engine reports.
    const std::uint32_t index = InternalParamIds::GetSlotParamIndex(paramId);
    const auto slot = static_cast<std::int32_t>(InternalParamIds::GetSlot(paramId));
    const bool internal = InternalParamIds::IsInternalParam(paramId);
    const InstrumentParamDesc* set = nullptr;
    try {
        set = &GetInstrumentParamDesc(slot);
    } catch (const std::out_of_range&) {
        return mDefaultDescriptor;
    }
    if (index >= (internal ? set->GetNbInternalParams() : set->GetNbVstParams())) {
        IsOutOfRange(slot, index, !internal); // reports it
        return mDefaultDescriptor;
    }
    // The set expects its own index with bit 31 kept and the slot removed: 0x8001D4C5 (slot 2,
    // internal index 5) is asked for as 0x80000005.
    return set->GetDescriptor(index | (paramId & InternalParamIds::kInternalParamFlag));
}

const ParamDescriptor* InstrumentParamDescProxy::FindDescriptor(std::uint32_t paramId) const
{
    const auto slot = static_cast<std::int32_t>(InternalParamIds::GetSlot(paramId));
    // Tested through IsSlotUsed because GetInstrumentParamDesc would log, stop the flush thread
    // and throw for an empty slot.
    if (!IsSlotUsed(slot))
        return nullptr;
    const InstrumentParamDesc& set =
        InstrumentParamDescArray::Instance()->At(static_cast<std::size_t>(GetInstrumentIndexForSlot(slot)));
    const std::uint32_t index = InternalParamIds::GetSlotParamIndex(paramId);
    const bool internal = InternalParamIds::IsInternalParam(paramId);
    if (index >= (internal ? set.GetNbInternalParams() : set.GetNbVstParams()))
        return nullptr;
    return &set.GetDescriptor(index | (paramId & InternalParamIds::kInternalParamFlag));
}

const ParamDescriptor& InstrumentParamDescProxy::GetDescriptor(std::int32_t slot, std::uint32_t indexWithFlag) const
{
    try {
        // The set checks the index itself and answers its own default descriptor. That is a
        // different object from mDefaultDescriptor, so comparing addresses does not reveal a
        // failed look-up.
        return GetInstrumentParamDesc(slot).GetDescriptor(indexWithFlag);
    } catch (const std::out_of_range&) {
        return mDefaultDescriptor;
    }
}

// -------------------------------------------------------------------------------------------------
// Names and engine bindings

bool InstrumentParamDescProxy::FindParamIndexByName(std::int32_t slot, const std::string& name,
                                                    std::uint32_t& outParamId) const
{
    try {
        return GetInstrumentParamDesc(slot).FindParamIndexByName(name, outParamId);
    } catch (const std::out_of_range&) {
        return false;
    }
}

bool InstrumentParamDescProxy::FindParamIdByName(std::int32_t slot, const std::string& name,
                                                 std::uint32_t& outParamId) const
{
    // A local receives the set's identifier, so outParamId keeps its old value when the name is
    // unknown.
    std::uint32_t paramId = 0;
    if (!FindParamIndexByName(slot, name, paramId))
        return false;
    // The offset is added below bit 31, so the internal flag survives: internal index 7 in slot 1
    // goes from 0x80000007 to 0x8000EA67.
    outParamId = paramId + SlotOffset(slot);
    return true;
}

// "_Slot2_Gain" looks up "Gain" in slot 2. "_Slot2Gain", "_Slot_Gain" or a number too large for 32
// bits does not match the pattern and is looked up whole in slot 0.
bool InstrumentParamDescProxy::FindParamIdBySlotPrefixedName(const std::string& name, std::uint32_t& outParamId) const
{
    constexpr std::string_view kSlotPrefix = "_Slot";
    std::int32_t slot = 0;
    std::string_view paramName = name;
    if (paramName.substr(0, kSlotPrefix.size()) == kSlotPrefix) {
        const char* const end = name.data() + name.size();
        std::int32_t number = 0;
        const auto [next, error] = std::from_chars(name.data() + kSlotPrefix.size(), end, number);
        // The end test must come before the dereference: in "_Slot1" the digits run to the end and
        // no character is left to read.
        if (error == std::errc() && next != end && *next == '_') {
            // A negative number parses as well; "_Slot-1_Gain" then fails in
            // GetInstrumentParamDesc as an out of range slot, and the answer is false.
            slot = number;
            paramName = std::string_view(next + 1, static_cast<std::size_t>(end - next - 1));
        }
    }
    return FindParamIdByName(slot, std::string(paramName), outParamId);
}

bool InstrumentParamDescProxy::GetParamIdFromEngineIndex(std::int32_t slot, std::int32_t engineIndex,
                                                         std::uint32_t& outParamId) const
{
    std::uint32_t paramId = 0;
    const InstrumentParamDesc* set = nullptr;
    try {
        set = &GetInstrumentParamDesc(slot);
        if (!set->GetParamIdFromEngineIndex(engineIndex, paramId))
            return false;
    } catch (const std::out_of_range&) {
        return false;
    }
    const bool internal = InternalParamIds::IsInternalParam(paramId);
    const std::uint32_t index = InternalParamIds::GetParamIndex(paramId);
    // The set at hand answers the range check; IsOutOfRange only reports an index outside it.
    if (index >= (internal ? set->GetNbInternalParams() : set->GetNbVstParams()) &&
        IsOutOfRange(slot, index, !internal))
        return false;
    // The set's identifier has no slot part, so it is rebuilt here with the caller's slot;
    // outParamId is written only on this path.
    outParamId = InternalParamIds::MakeParamId(static_cast<std::uint32_t>(slot), index, internal);
    return true;
}

std::int32_t InstrumentParamDescProxy::GetMidiControllerParamId(std::int32_t slot, std::int32_t controllerNumber,
                                                               std::uint32_t& outParamId) const
{
    try {
        // The identifier is passed on as the set stores it. For slot 1 it lacks the 60000 that
        // FindParamIdByName would have added.
        return GetInstrumentParamDesc(slot).GetMidiControllerParamId(controllerNumber, outParamId);
    } catch (const std::out_of_range&) {
        return InstrumentParamDesc::kResultFalse; // nothing written: never report a binding then
    }
}

bool InstrumentParamDescProxy::SetDescriptorPlugInsBinding(std::uint32_t paramId, std::int32_t engineIndex)
{
    std::uint32_t index = 0;
    std::int32_t slot = 0;
    if (!SplitParamId(paramId, index, slot))
        return false;
    try {
        // The binding is stored in the set, not per slot, so every slot and every proxy showing
        // that set sees it.
        return GetInstrumentParamDesc(slot).SetDescriptorPlugInsBinding(
            index | (paramId & InternalParamIds::kInternalParamFlag), engineIndex);
    } catch (const std::out_of_range&) {
        return false;
    }
}

// The counterpart of FindParamIdBySlotPrefixedName: "Gain" in slot 2 becomes "_Slot2_Gain", which
// that method splits again, so both must keep the same format.
std::string MakeSlotParamName(std::int32_t slot, const std::string& name)
{
    return JuceVelmoraLib::GetSlotParamPrefix(slot) + name;
}

} // namespace Velmora::WrapperLib
