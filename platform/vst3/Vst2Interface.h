#pragma once
// The VST2 interface as both sides of it see it: Debian's free VST2 header (fst-dev) in its VST2
// spelling, and the parameter-properties request that header leaves out. Free of the VST3 SDK, so
// a test host can include it.

#include <cstddef>
#include <cstdint>

#ifndef FST2VST
#define FST2VST 1
#endif
// It marks its open questions with #warning: its users build with -Wno-cpp.
#include <pluginterfaces/fst/fst.h>

namespace Steinberg {
namespace Vst {

/** The VST2 parameter-properties request, which the free header leaves out: a host passes a
    zeroed record and reads the full label (the name effGetParamName must cut to 8 bytes). */
constexpr VstInt32 kEffGetParameterProperties = 56;

struct Vst2ParameterProperties
{
    enum Flags : std::int32_t { kIsSwitch = 1 << 0 };
    static constexpr std::size_t kLabelSize = 64;
    static constexpr std::size_t kShortLabelSize = 8;

    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[kLabelSize];
    std::int32_t flags;
    std::int32_t minInteger;
    std::int32_t maxInteger;
    std::int32_t stepInteger;
    std::int32_t largeStepInteger;
    char shortLabel[kShortLabelSize];
    std::int16_t displayIndex;
    std::int16_t category;
    std::int16_t numParametersInCategory;
    std::int16_t reserved;
    char categoryLabel[24];
    char future[16];
};
static_assert(sizeof(Vst2ParameterProperties) == 152, "the host's record layout");

} // namespace Vst
} // namespace Steinberg
