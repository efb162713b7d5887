#pragma once
// What the step sequencer tests share: an eight-step sequencer "seq" of 400 x 200 bound to
// parameters 1..26 (values 1-8, current step 9, wide flags 10-17, accent flags 18-25, last active
// step 26), with distinct colours. Its layout: label column 16, steps 48 wide (column i from
// 17 + 48 i, 47 wide), value area from y 28, 172 high, centre line at 114.

#include <string>

#include "jucevelmoralib/src/widgets/StepSequencer.h"
#include "jucevelmoralib/widgets/EnvelopeTestSupport.h"

constexpr std::uint32_t kCurrentStepParam = 9;
constexpr std::uint32_t kFirstWideParam = 10;
constexpr std::uint32_t kFirstAccentParam = 18;
constexpr std::uint32_t kLastActiveParam = 26;

const juce::Colour kOffColour(0xFF2050FFu);
const juce::Colour kAccentColour(0xFF20FF40u);
const juce::Colour kCurrentColour(0xFFFFE000u);
const juce::Colour kStepBackground(0xFF303030u);

inline std::string SequencerDescription(int steps = 8, int params = 26)
{
    return "<step-sequencer title=\"seq\" x=\"0\" y=\"50\" w=\"400\" h=\"200\" max-step=\"" + std::to_string(steps) +
           "\" off-color=\"FF2050FF\" accent-color=\"FF20FF40\" current-color=\"FFFFE000\" step-bg-color=\"FF303030\" "
           "length-over-color=\"FF804000\" current-text-color=\"FF000000\" text-color=\"FFFFFFFF\">" +
           MultipleParams(1, std::vector<std::string>(static_cast<std::size_t>(params))) + "</step-sequencer>";
}

/** The sequencer's parameters: every step at `value`, steps 0 to 7 active, the current step 0. */
inline void AddSequencerParams(FakeParameters& params, float value = 0.5f)
{
    for (std::uint32_t id = 1; id <= 26; ++id)
        params[id] = MakeParam("seq_" + std::to_string(id), id <= 8 ? value : 0.0f);
    params[kLastActiveParam].value = 1.0f;
}
