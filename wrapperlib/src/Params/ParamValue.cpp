/*
 * Holds a parameter value as either a float or an owned byte block and can switch between the two
 * at run time. SetFloat and SetData set type, buffer, float and size together, and copying goes
 * through them, so the four fields stay in step. CopyData writes into storage that already exists,
 * so a value must be sized by SetData or by assignment before it accepts bytes. GetData lends out
 * internal storage, which a later change can free.
 */
#include "wrapperlib/src/Params/ParamValue.h"

#include <cstring>

#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::WrapperLib {

namespace {
constexpr const char* kCategory = "internal";
}

// The member initialisers run first, so the assignment starts from a valid float 0.0 and finds no
// old buffer to free.
ParamValue::ParamValue(const ParamValue& other)
{
    *this = other;
}

ParamValue& ParamValue::operator=(const ParamValue& other)
{
    if (this == &other)
        return *this; // SetData would read the buffer it has just freed
    if (other.mType == kType_Float) {
        SetFloat(other.mFloatValue);
    } else if (other.mType == kType_Data) {
        SetData(other.mBuffer.get(), static_cast<std::int32_t>(other.mDataByteSize));
    } else {
        CLog::Instance()->Assert(false, "false", __LINE__, __FILE__, kCategory);
    }
    return *this;
}

float ParamValue::GetFloat() const
{
    if (mType == kType_Float)
        return mFloatValue;
    HARVEN_LOG_FAILED_CHECK(kCategory, "false", "type is wrong");
    return 0.0f;
}

void ParamValue::SetFloat(float value)
{
    mType = kType_Float;
    mBuffer.reset();
    mFloatValue = value;
    mDataByteSize = kFloatByteSize;
}

void ParamValue::SetData(const void* source, std::int32_t byteSize)
{
    const std::int32_t size = byteSize < 0 ? 0 : byteSize;
    mType = kType_Data;
    // A size of 0 still yields a non-null pointer, so an empty data value passes the buffer test
    // in CopyData. The old buffer is freed here, before the copy, so `source` must not point into
    // it.
    mBuffer = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(size)); // zero-filled
    if (source != nullptr && size > 0)
        std::memcpy(mBuffer.get(), source, static_cast<std::size_t>(size));
    mDataByteSize = size;
    mFloatValue = 0.0f;
}

void ParamValue::GetData(const void*& outData, std::int32_t& outByteSize) const
{
    if (mType == kType_Data) {
        outData = mBuffer.get();
        outByteSize = static_cast<std::int32_t>(mDataByteSize);
    } else if (mType == kType_Float) {
        outData = &mFloatValue;
        outByteSize = static_cast<std::int32_t>(kFloatByteSize);
    } else {
        HARVEN_LOG_FAILED_CHECK(kCategory, "false", "type is wrong");
    }
}

bool ParamValue::CopyData(const void* source, std::int32_t type, std::uint64_t byteSize)
{
    if (source == nullptr)
        return false;

    if (type == kType_Float) {
        if (byteSize != static_cast<std::uint64_t>(kFloatByteSize)) {
            CLog::Instance()->Log(kCategory, CLog::kLevelError, "datasize should be 4");
            return false;
        }
        std::memcpy(&mFloatValue, source, sizeof(mFloatValue));
        mBuffer.reset();
        mDataByteSize = kFloatByteSize;
        mType = kType_Float;
        return true;
    }

    // A float value has no buffer, so it cannot become a data value here; SetData has to come
    // first.
    if (type == kType_Data) {
        if (!mBuffer) {
            CLog::Instance()->Log(kCategory, CLog::kLevelError,
                                  "param value : data copied but buffer not initialized ");
            return false;
        }
        const std::uint64_t inDataSize = byteSize;
        if (inDataSize > static_cast<std::uint64_t>(mDataByteSize)) {
            CLog::Instance()->Log(kCategory, CLog::kLevelError,
                                  "param value : data copied is bigger than the buffer size ",
                                  HARVEN_LOG_VALUE(mDataByteSize), HARVEN_LOG_VALUE(inDataSize));
            return false;
        }
        // Runs only after the size check, so a refused copy leaves the old bytes intact. Copying 3
        // bytes into an 8-byte buffer sets bytes 0 to 2, leaves 3 to 7 zero and keeps the size at
        // 8.
        std::memset(mBuffer.get(), 0, static_cast<std::size_t>(mDataByteSize));
        std::memcpy(mBuffer.get(), source, static_cast<std::size_t>(inDataSize));
        mType = kType_Data;
        return true;
    }

    CLog::Instance()->Log(kCategory, CLog::kLevelError, HARVEN_LOG_VALUE(mType));
    return false;
}

bool ParamValue::operator==(const ParamValue& other) const
{
    if (mType != other.mType)
        return false;
    // Plain float comparison: a NaN is unequal even to itself, while 0.0 and -0.0 are equal.
    if (mType == kType_Float)
        return mFloatValue == other.mFloatValue;
    // Comparing sizes first keeps memcmp within both buffers.
    if (mType == kType_Data)
        return mDataByteSize == other.mDataByteSize &&
               (mDataByteSize == 0 ||
                std::memcmp(mBuffer.get(), other.mBuffer.get(), static_cast<std::size_t>(mDataByteSize)) == 0);
    CLog::Instance()->Assert(false, "false", __LINE__, __FILE__, kCategory);
    return false;
}

bool ParamValue::operator==(float value) const
{
    if (mType != kType_Float)
        HARVEN_LOG_FAILED_CHECK(kCategory, "mType==::Velmora::Processor::ParamInfo::kType_Float");
    // Still evaluated after the report; a data value keeps its float at 0.0, so it compares equal
    // to 0.0f.
    return mFloatValue == value;
}

} // namespace Velmora::WrapperLib
