#pragma once
// The internal-parameter message: how the audio processor and the edit controller hand one
// parameter value to each other, in both directions. A VST3 message with the id
// "velmorawrapperlibmsg" and one binary attribute "setInternalParam" of N + 8 bytes, integers in
// the platform's (little-endian) byte order:
//
//   offset 0  uint32  parameter id (slot x 60000 + index, bit 31 for internal parameters)
//   offset 4  uint32  N, the number of value bytes that follow
//   offset 8  N bytes the value: a float as its 4 IEEE-754 bytes, or a data block (N may be 0)
//
// Nothing says whether the value is a float: the receiver decides by the id and N. Neither
// function takes a lock; messages are written and read on the host's main thread.

#include <cstdint>

#include "pluginterfaces/vst/ivstattributes.h"
#include "pluginterfaces/vst/ivstmessage.h"

namespace Velmora::WrapperLib {

inline constexpr char kInternalParamMessageId[] = "velmorawrapperlibmsg";
inline constexpr char kInternalParamAttributeId[] = "setInternalParam";
inline constexpr std::uint32_t kInternalParamHeaderSize = 8;

/** Fills a fresh `message` with the value: its id, then the attribute built from `id`, the low
    32 bits of `size` and a copy of the `size` bytes at `data`. The attribute passes through the
    sender's `staging` list first, which keeps a copy of the last one written. False, logged, when
    the message has no attribute list or refuses the attribute. */
bool WriteInternalParamMessage(std::uint32_t id, const void* data, std::uint64_t size,
                               Steinberg::Vst::IMessage* message, Steinberg::Vst::IAttributeList* staging);

/** Checks and decodes a received message. On true `outData` points into the message's own
    attribute storage (valid while the message lives) at the `outSize` value bytes. False, logged,
    for another message id, a missing attribute, an attribute shorter than its header and a size
    field that differs from the bytes that follow. */
bool ReadInternalParamMessage(Steinberg::Vst::IMessage* message, std::uint32_t& outId, const void*& outData,
                              std::uint64_t& outSize);

} // namespace Velmora::WrapperLib
