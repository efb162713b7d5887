#pragma once
// ParamValue: one parameter value, either a 32-bit float (host-visible parameters and most
// internal ones) or an owned block of bytes (data parameters, whose content the engine and the
// GUI interpret). Values are always deep copies: no two values share a buffer.
//
// Type numbers are those of the engine interface (ParamInfo::mType): 1 float, 0 data; any other
// number is invalid. Byte sizes cross this interface as int32, so a data value holds less than
// 2 GiB. A value has no lock: one thread at a time; values cross threads as copies.

#include <cstdint>
#include <memory>

#include "processor/shell/ProcessorInterfaces.h"

namespace Velmora::WrapperLib {

class ParamValue
{
public:
    static constexpr std::int32_t kType_Float = ::Velmora::Processor::kType_Float; ///< 1
    static constexpr std::int32_t kType_Data = ::Velmora::Processor::kType_Data;   ///< 0
    static constexpr std::int64_t kFloatByteSize = 4;

    /** The float 0.0. */
    ParamValue() = default;
    /** The float `value`. */
    explicit ParamValue(float value) : mFloatValue(value) {}
    /** Deep copy of `other` (through the assignment). */
    ParamValue(const ParamValue& other);
    /** Float: copies the float and drops any buffer. Data: copies the bytes into a new buffer.
        Invalid type: a failed assertion in category "internal" (throws std::logic_error unless
        the category is configured at "assert"); when it returns, this value is unchanged. */
    ParamValue& operator=(const ParamValue& other);
    virtual ~ParamValue() = default;

    /** The float of a float value; 0.0 and an assertion text ("type is wrong", category
        "internal", no throw) for any other type. */
    float GetFloat() const;

    /** Becomes the float `value` (any buffer is freed, byte size 4). */
    void SetFloat(float value);

    /** Becomes a data value of `byteSize` bytes (a negative size counts as 0): a new zero-filled
        buffer, then `byteSize` bytes copied from `source` unless it is null. */
    void SetData(const void* source, std::int32_t byteSize);

    /** Data value: the buffer and its byte size. Float value: the address of the float and 4.
        Invalid type: "type is wrong" is logged (category "internal") and the outputs stay as
        they were. The pointer is valid until the value changes or dies. */
    void GetData(const void*& outData, std::int32_t& outByteSize) const;

    /** 4 for a float value; the buffer length in bytes for a data value. */
    std::int64_t GetDataSize() const { return mDataByteSize; }

    /** kType_Float, kType_Data, or an invalid number. */
    std::int32_t GetType() const { return mType; }

    /** Writes new content into the existing storage, never reallocating:
        - kType_Float: exactly 4 bytes become the float (the value becomes a float value);
        - kType_Data: at most the buffer's size; the buffer is zeroed, then the bytes are copied
          to its start;
        false (with a report in category "internal", except for a null source) when the source
        is null, the size does not fit or the type is invalid; the value is then unchanged. */
    bool CopyData(const void* source, std::int32_t type, std::uint64_t byteSize);

    /** Same type and equal content (the floats, or the sizes and all bytes). Values of the same
        invalid type: a failed assertion in category "internal", then false. */
    bool operator==(const ParamValue& other) const;

    /** Whether the float equals `value`; a value that is not float-typed is also reported
        (assertion text, category "internal", no throw). */
    bool operator==(float value) const;

private:
    float mFloatValue = 0.0f;               ///< the float; 0.0 in a data value
    std::unique_ptr<std::uint8_t[]> mBuffer; ///< the bytes of a data value; null in a float value
    std::int64_t mDataByteSize = kFloatByteSize; ///< 4 for a float, the buffer length for data
    std::int32_t mType = kType_Float;        ///< kType_Float, kType_Data; others are invalid
};

} // namespace Velmora::WrapperLib
