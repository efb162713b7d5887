#pragma once
// The plug-in module's identity towards hosts: the class identifiers of the audio processor and
// the edit controller, the VST2 unique id, and the create functions the class factory registers.

#include <cstdint>

#include "pluginterfaces/base/funknown.h"

namespace Velmora::WrapperLib {

/** A 32-bit word of four characters, the first in the most significant byte. */
constexpr std::uint32_t FourCharWord(const char (&text)[5])
{
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}

/** The class identifier of four words, laid out in the COM-compatible byte order hosts on every
    platform know these classes by (the first word and the two halves of the second little-endian,
    the last two words big-endian). */
Steinberg::FUID MakeComCompatibleFUID(std::uint32_t l1, std::uint32_t l2, std::uint32_t l3, std::uint32_t l4);

/** The audio processor's class: 'Velm' 'VIZI' 'HRV3' 'Proc'. */
const Steinberg::FUID& ProcessorClassId();
/** The edit controller's class: 'Velm' 'VIZI' 'HRV3' 'Ctrl'. */
const Steinberg::FUID& ControllerClassId();

/** The VST2 unique plug-in id 'HRV3'. */
constexpr std::int32_t kVst2UniqueId = static_cast<std::int32_t>(FourCharWord("HRV3"));

/** Constructs the audio processor and answers its IAudioProcessor with the first reference; null
    (logged) when construction throws. */
Steinberg::FUnknown* CreateProcessorInstance(void* context);

} // namespace Velmora::WrapperLib
