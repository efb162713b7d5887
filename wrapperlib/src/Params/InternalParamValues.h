#pragma once
// InternalParamValues: the audio processor's store of the current internal parameter values of
// one instrument slot, one value per internal descriptor of the slot's set. It starts from the
// descriptors' defaults and then takes the values that internal-parameter messages bring.
// Each value keeps its type and byte size for the store's whole life.
//
// Identifiers are internal identifiers without slot offset: bit 31 set, the internal index in
// the low 31 bits. No lock; reads and writes never allocate (only the failure reports do).

#include <cstdint>
#include <vector>

#include "wrapperlib/src/Params/ParamValue.h"

namespace Velmora::WrapperLib {

class InstrumentParamDesc;

class InternalParamValues
{
public:
    /** Empty and not initialised. */
    InternalParamValues() = default;

    /** One value per internal descriptor of `descriptors`, each a copy of its default value;
        the store is then initialised. Always true. */
    bool InitFromDescriptors(const InstrumentParamDesc& descriptors);

    bool IsInitialized() const { return mIsInitialized; }

    /** Drops every value (the capacity stays) and clears the initialised flag. */
    void Clear();

    /** The value of an internal identifier; null when bit 31 is clear (reported, category
        "parameters") or the index is beyond the store (silent). */
    const ParamValue* GetValue(std::uint32_t inParamId) const;

    /** Writes `inDataByteSize` bytes into the value of an internal identifier, by the value's own
        type: a float value takes exactly 4 bytes, a data value at most its buffer size (the rest
        of the buffer becomes zero). A clear bit 31, a size above the value's and a null source
        are reported (category "parameters"); the write goes on and fails for a bad size or a
        null source. std::out_of_range for an index beyond the store. */
    bool SetValue(std::uint32_t inParamId, std::int32_t inDataByteSize, const void* inData);

private:
    std::vector<ParamValue> mValues; ///< in internal index order
    bool mIsInitialized = false;
};

} // namespace Velmora::WrapperLib
