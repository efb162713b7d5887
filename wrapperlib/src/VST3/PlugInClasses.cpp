// The two classes' identifiers and the processor's create function, which the class factory
// registers.
#include <exception>

#include "log/Log.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "wrapperlib/src/VST3/BaseProcessor.h"
#include "wrapperlib/src/VST3/PlugInEntry.h"

namespace Velmora::WrapperLib {

Steinberg::FUID MakeComCompatibleFUID(std::uint32_t l1, std::uint32_t l2, std::uint32_t l3, std::uint32_t l4)
{
    // "Velm" is 0x56656C6D and is stored as 6D 6C 65 56; "VIZI" becomes 49 56 49 5A; the last two
    // words keep their reading order. Hosts find the classes by these bytes, so another order
    // would make them different plug-ins to a host.
    const Steinberg::TUID bytes = {
        static_cast<Steinberg::int8>(l1 & 0xFF),         static_cast<Steinberg::int8>((l1 >> 8) & 0xFF),
        static_cast<Steinberg::int8>((l1 >> 16) & 0xFF), static_cast<Steinberg::int8>((l1 >> 24) & 0xFF),
        static_cast<Steinberg::int8>((l2 >> 16) & 0xFF), static_cast<Steinberg::int8>((l2 >> 24) & 0xFF),
        static_cast<Steinberg::int8>(l2 & 0xFF),         static_cast<Steinberg::int8>((l2 >> 8) & 0xFF),
        static_cast<Steinberg::int8>((l3 >> 24) & 0xFF), static_cast<Steinberg::int8>((l3 >> 16) & 0xFF),
        static_cast<Steinberg::int8>((l3 >> 8) & 0xFF),  static_cast<Steinberg::int8>(l3 & 0xFF),
        static_cast<Steinberg::int8>((l4 >> 24) & 0xFF), static_cast<Steinberg::int8>((l4 >> 16) & 0xFF),
        static_cast<Steinberg::int8>((l4 >> 8) & 0xFF),  static_cast<Steinberg::int8>(l4 & 0xFF)};
    return Steinberg::FUID::fromTUID(bytes);
}

const Steinberg::FUID& ProcessorClassId()
{
    // Built on the first call, so it does not depend on static initialisation order, and the
    // returned reference stays valid afterwards.
    static const Steinberg::FUID id =
        MakeComCompatibleFUID(FourCharWord("Velm"), FourCharWord("VIZI"), FourCharWord("HRV3"), FourCharWord("Proc"));
    return id;
}

const Steinberg::FUID& ControllerClassId()
{
    // Differs from the processor's identifier in the last word only, which is what keeps the two
    // classes apart in the factory.
    static const Steinberg::FUID id =
        MakeComCompatibleFUID(FourCharWord("Velm"), FourCharWord("VIZI"), FourCharWord("HRV3"), FourCharWord("Ctrl"));
    return id;
}

Steinberg::FUnknown* CreateProcessorInstance(void* /*context*/)
{
    try {
        // The cast selects which base's FUnknown the caller receives.
        return static_cast<Steinberg::Vst::IAudioProcessor*>(new BaseProcessor());
    } catch (...) {
        // The exception ends here, because the caller is a host's factory call that expects a null
        // pointer on failure.
        CLog::Instance()->Log("parameters", 4, "could not create instance of processor\n");
        return nullptr;
    }
}

} // namespace Velmora::WrapperLib
