#pragma once
// What the engine's fuzz targets share: one processor kept for the whole run (building one per
// input would take most of the time) and the check every rendered call must pass.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "processor/shell/HarvenProcessor.h"

namespace Velmora::Processor::Fuzz {

/** A runaway, 100 dB above full scale, for the programs the packet target plays. A restored
    program inside its ranges can go far beyond it: fuzz_engine_state derives its own bound. */
constexpr float kOutputBound = 1e5f;

/** The processor of the run, initialised, its default program as a state chunk in `defaults`. */
inline HarvenProcessor& SharedProcessor(std::vector<std::uint8_t>* defaults = nullptr)
{
    static std::vector<std::uint8_t> chunk;
    static HarvenProcessor* const processor = [] {
        auto* made = new HarvenProcessor();
        made->Initialize(nullptr);
        std::uint64_t size = 0;
        made->GetState(nullptr, size);
        chunk.resize(size);
        made->GetState(chunk.data(), size);
        return made;
    }();
    if (defaults != nullptr)
        *defaults = chunk;
    return *processor;
}

/** Stops the run with a report when a sample of the call is not finite or beyond `bound`. */
inline void CheckOutput(float* const* outputs, std::int32_t frames, float bound = kOutputBound)
{
    for (std::int32_t c = 0; c < 2; ++c) {
        for (std::int32_t i = 0; i < frames; ++i) {
            const float sample = outputs[c][i];
            if (!std::isfinite(sample) || std::fabs(sample) > bound) {
                std::fprintf(stderr, "channel %d sample %d of %d is %g\n", c, i, frames, static_cast<double>(sample));
                std::abort();
            }
        }
    }
}

} // namespace Velmora::Processor::Fuzz
