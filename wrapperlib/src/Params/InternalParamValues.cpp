/*
 * Keeps one slot's values in a vector whose positions are the identifiers without bit 31.
 * InitFromDescriptors has to run first because it sizes the vector; until then GetValue finds
 * nothing and SetValue throws. Later writes replace bytes only.
 */
#include "wrapperlib/src/Params/InternalParamValues.h"

#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InternalParamIds.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::WrapperLib {

bool InternalParamValues::InitFromDescriptors(const InstrumentParamDesc& descriptors)
{
    const std::uint32_t count = descriptors.GetNbInternalParams();
    mValues.resize(count);
    // The descriptor set is asked with the flagged identifier: position 2 is filled from the
    // descriptor of 0x80000002.
    for (std::uint32_t index = 0; index < count; ++index)
        mValues[index] = descriptors.GetDescriptor(index | InternalParamIds::kInternalParamFlag).mData;
    mIsInitialized = true;
    return true;
}

void InternalParamValues::Clear()
{
    mIsInitialized = false;
    mValues.clear();
}

const ParamValue* InternalParamValues::GetValue(std::uint32_t inParamId) const
{
    if (!InternalParamIds::IsInternalParam(inParamId)) {
        HARVEN_LOG_FAILED_CHECK("parameters", "InternalParamIds::IsInternalParam(inParamId)",
                                "not internal param id");
        return nullptr;
    }
    const std::uint32_t index = InternalParamIds::GetParamIndex(inParamId);
    // The pointer leads into the vector, so it must not be kept across InitFromDescriptors or
    // Clear.
    return index < mValues.size() ? &mValues[index] : nullptr;
}

bool InternalParamValues::SetValue(std::uint32_t inParamId, std::int32_t inDataByteSize, const void* inData)
{
    if (!InternalParamIds::IsInternalParam(inParamId))
        HARVEN_LOG_FAILED_CHECK("parameters", "InternalParamIds::IsInternalParam(inParamId)",
                                "not internal param id");
    // at() does the range check; an index beyond the store throws before anything is written.
    ParamValue& value = mValues.at(InternalParamIds::GetParamIndex(inParamId));
    if (static_cast<int>(value.GetDataSize()) < inDataByteSize)
        HARVEN_LOG_FAILED_CHECK("parameters", "static_cast<int>(value.GetDataSize()) >= inDataByteSize",
                                "nbad size");
    if (inData == nullptr)
        HARVEN_LOG_FAILED_CHECK("parameters", "inData != nullptr", "nbad size");
    // A negative size becomes huge here and is refused by the value.
    return value.CopyData(inData, value.GetType(), static_cast<std::uint64_t>(static_cast<std::int64_t>(inDataByteSize)));
}

} // namespace Velmora::WrapperLib
