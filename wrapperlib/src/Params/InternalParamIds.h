#pragma once
// Parameter identifiers (unsigned 32-bit).
//
//   bit 31      set for internal parameters, clear for host-visible ("VST") parameters
//   bits 0-30   slot x 60000 + index, the index being the position in the slot's VST or
//               internal descriptor list (slots 0-2, so the low bits stay below 180000)
//
// The host-visible parameters of slot 0 are plain indices from 0; internal parameter k of slot 0
// is 0x80000000 + k. Inside one instrument's descriptor set identifiers carry no slot offset.

#include <cstdint>

namespace Velmora::WrapperLib::InternalParamIds {

inline constexpr std::uint32_t kInternalParamFlag = 0x80000000u; ///< bit 31
inline constexpr std::uint32_t kParamIndexMask = 0x7FFFFFFFu;    ///< bits 0-30
inline constexpr std::uint32_t kSlotIdStride = 60000;            ///< identifiers per slot

/** True when bit 31 marks an internal parameter. */
constexpr bool IsInternalParam(std::uint32_t paramId)
{
    return (paramId & kInternalParamFlag) != 0;
}

/** The identifier without bit 31: slot x 60000 + index. */
constexpr std::uint32_t GetParamIndex(std::uint32_t paramId)
{
    return paramId & kParamIndexMask;
}

/** The slot of an identifier (0 .. 35791). */
constexpr std::uint32_t GetSlot(std::uint32_t paramId)
{
    return GetParamIndex(paramId) / kSlotIdStride;
}

/** The index within the slot's VST or internal list (0 .. 59999), without bit 31. */
constexpr std::uint32_t GetSlotParamIndex(std::uint32_t paramId)
{
    return GetParamIndex(paramId) % kSlotIdStride;
}

/** slot x 60000 + index, with bit 31 set for an internal parameter. The index must lie below
    60000 and the slot below 35792 for the identifier to decode back to them. */
constexpr std::uint32_t MakeParamId(std::uint32_t slot, std::uint32_t index, bool internal)
{
    const std::uint32_t id = slot * kSlotIdStride + index;
    return internal ? (id | kInternalParamFlag) : id;
}

} // namespace Velmora::WrapperLib::InternalParamIds
