/*
 * Gives the audio processor and the edit controller shared access to values, descriptors and
 * reserved ids. Float reads branch on the kind of id and end in the owner's virtual getters, while
 * descriptor calls go to the proxy. InitReservedParamIds must run after a slot's instrument
 * changes, because GetReservedParamId reads only the stored table and does no lookup.
 */
#include "wrapperlib/src/Params/IParametersModifier.h"

#include <cstring>

#include "wrapperlib/src/Params/InternalParamIds.h"

namespace Velmora::WrapperLib {

namespace {
constexpr std::int32_t kNoParamId = -1;
}

IParametersModifier::IParametersModifier(std::uint32_t slotCount)
    : mSlotCount(slotCount), mReservedParamIds(slotCount), mDescProxy(static_cast<std::int32_t>(slotCount))
{
    // Every entry needs an explicit -1, because 0 is a real id: slot 0, index 0.
    for (ReservedIdRow& row : mReservedParamIds)
        for (std::atomic<std::int32_t>& id : row)
            id.store(kNoParamId, std::memory_order_relaxed);
}

IParametersModifier::~IParametersModifier() = default;

float IParametersModifier::GetFloatValue(std::int32_t id)
{
    if (!InternalParamIds::IsInternalParam(static_cast<std::uint32_t>(id)))
        return GetVstParameterValue(id);
    std::int32_t size = 0;
    const void* data = nullptr;
    GetInternalValue(id, size, data);
    if (data == nullptr || size != static_cast<std::int32_t>(sizeof(float)))
        return -1.0f;
    float value = 0.0f;
    // Copying the bytes makes no assumption about the alignment or the real type of the block
    // behind the pointer.
    std::memcpy(&value, data, sizeof value);
    return value;
}

const ParamDescriptor& IParametersModifier::GetDescriptor(std::int32_t id) const
{
    return mDescProxy.GetDescriptor(static_cast<std::uint32_t>(id));
}

const InstrumentParamDesc& IParametersModifier::GetInstrumentParamDesc(std::uint32_t slot) const
{
    return mDescProxy.GetInstrumentParamDesc(static_cast<std::int32_t>(slot));
}

InstrumentParamDesc& IParametersModifier::GetInstrumentParamDesc(std::uint32_t slot)
{
    return mDescProxy.GetInstrumentParamDesc(static_cast<std::int32_t>(slot));
}

void IParametersModifier::InitReservedParamIds(std::uint32_t slot)
{
    if (slot >= mSlotCount)
        return;
    ReservedIdRow& row = mReservedParamIds[slot];
    const auto proxySlot = static_cast<std::int32_t>(slot);
    if (!mDescProxy.IsSlotUsed(proxySlot)) {
        // Clearing the row keeps ids of an instrument that has left the slot from being handed
        // out.
        for (std::atomic<std::int32_t>& id : row)
            id.store(kNoParamId, std::memory_order_relaxed);
        return;
    }
    for (std::uint32_t kind = 0; kind < kNbReservedParams; ++kind) {
        std::uint32_t paramId = 0;
        std::int32_t paramSlot = -1;
        // A name match is not enough: the id must also lie in this slot. For slot 2, id 120005 is
        // 2 x 60000 + 5 and is accepted.
        const bool found = mDescProxy.FindParamIdByName(proxySlot, kReservedParamNames[kind], paramId) &&
                           mDescProxy.GetSlotIdFromParamId(paramId, paramSlot) && paramSlot == proxySlot;
        row[kind].store(found ? static_cast<std::int32_t>(paramId) : kNoParamId, std::memory_order_relaxed);
    }
}

bool IParametersModifier::GetReservedParamId(std::uint32_t kind, std::int32_t& outId, std::uint32_t slot) const
{
    if (slot >= mSlotCount || kind >= kNbReservedParams)
        return false;
    outId = mReservedParamIds[slot][kind].load(std::memory_order_relaxed);
    // Compares with -1 and not with "below zero", because an internal id has bit 31 set and is
    // negative as well.
    return outId != kNoParamId;
}

} // namespace Velmora::WrapperLib
