// Every host-visible parameter reaches the sound: a parameter can be described, named, shown and
// stored in presets and still play nothing when no step carries it down to the engine's voices.
// Each global and patch-1 parameter of the content file is set to two values on a preset that
// uses it and the two renderings must differ; those that cannot be heard that way are named below
// with the reason. (Patches 2 to 8 run the same application as patch 1 on other cards.)

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "tools/preset-pack/PresetDesigns.h"
#include "tools/preset-pack/PresetRender.h"

namespace {

using namespace Velmora;
using JuceVelmoraLib::PresetData;

const std::string kResources = std::string(HARVEN_SOURCE_DIR) + "/resources";

/** Parameters the two renderings of a phrase cannot tell apart, and why. */
const std::map<std::string, std::string> kNotHeardByARendering = {
    {"CURRENT_EDITED_PATCH", "editor only: which patch the patch page shows"},
    {"PATCH_PROGRAMMER_HIGH", "a one-shot command of the patch page that rewrites a line of the edited patch"},
    {"PATCH_PROGRAMMER_LOW", "a one-shot command of the patch page that rewrites a line of the edited patch"},
};

/** Settings that bring a parameter into play where the presets leave it idle, on top of Init. */
const std::map<std::string, Tools::Settings> kContexts = {
};

/** The phrase each rendering plays: a chord with a low note, then a high note after it (for what
    acts on a later note); the parameter changes at kChangeTime, while the chord sounds. */
const std::vector<Tools::PhraseNote> kPhrase = {{36, 0.0, 0.25, 100}, {60, 0.0, 0.25, 100}, {64, 0.0, 0.25, 100},
                                                {67, 0.0, 0.25, 100}, {74, 0.3, 0.2, 100}};
constexpr double kChangeTime = 0.1;
constexpr double kTail = 0.35;

/** Content name and engine name of every global and patch-1 parameter hosts see, in host order. */
std::vector<std::pair<std::string, std::string>> HostVisibleParameters()
{
    std::ifstream file(kResources + "/harven_vst3.xml", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t begin = text.find("<vst>");
    const std::size_t end = text.find("</vst>");
    std::vector<std::pair<std::string, std::string>> found;
    if (begin == std::string::npos || end == std::string::npos)
        return found;
    const auto attribute = [&](std::size_t from, const std::string& key) {
        const std::size_t at = text.find(" " + key + "=\"", from) + key.size() + 3;
        return text.substr(at, text.find('"', at) - at);
    };
    for (std::size_t at = text.find("<param ", begin); at < end; at = text.find("<param ", at + 1)) {
        const std::string engineName = attribute(at, "processor_paramname");
        if (engineName.rfind("Patch", 0) != 0 || engineName.rfind("Patch1_", 0) == 0)
            found.emplace_back(attribute(at, "name"), engineName);
    }
    return found;
}

struct Preset
{
    std::string mName;
    PresetData mData;
};

/** The factory presets, Init first. */
std::vector<Preset> FactoryPresets()
{
    std::vector<Preset> presets;
    for (const Tools::PresetDesign& design : Tools::FactoryDesigns()) {
        Preset preset{design.mName, {}};
        EXPECT_TRUE(PresetData::ReadPresetFile(
            kResources + "/preset/Harven 3/Factory/" + design.mPack + "/" + design.mName, preset.mData, true))
            << design.mName;
        presets.push_back(std::move(preset));
    }
    return presets;
}

/** The phrase on a fresh engine with `preset`, then `extra`, with `name` set to `value` while the
    chord sounds. */
Tools::Rendering Render(const PresetData& preset, const Tools::Settings& extra, const std::string& name, float value)
{
    Tools::StderrProcessorHandler handler;
    Tools::EngineHost engine;
    Tools::Rendering rendering;
    EXPECT_TRUE(engine.Load(HARVEN_DEFAULT_ENGINE_PATH, &handler)) << engine.Error();
    Tools::ApplyPresetToEngine(engine, preset);
    const std::map<std::string, std::uint32_t> ids = engine.ParameterIds();
    for (const auto& [setting, settingValue] : extra)
        engine.Engine().SetParameter(ids.at(setting), settingValue);
    EXPECT_TRUE(Tools::RenderNotes(engine, kPhrase, kTail, rendering, {{kChangeTime, name, value}}));
    return rendering;
}

/** Whether two renderings differ by more than a rounding (the difference at least 80 dB under
    the louder one). */
bool Differ(const Tools::Rendering& a, const Tools::Rendering& b)
{
    double difference = 0.0;
    double energy = 0.0;
    for (std::size_t i = 0; i < a.mLeft.size() && i < b.mLeft.size(); ++i) {
        for (const auto& [x, y] : {std::pair{a.mLeft[i], b.mLeft[i]}, std::pair{a.mRight[i], b.mRight[i]}}) {
            difference += (static_cast<double>(x) - y) * (static_cast<double>(x) - y);
            energy += std::max(static_cast<double>(x) * x, static_cast<double>(y) * y);
        }
    }
    return energy > 0.0 && difference > 1e-8 * energy;
}

} // namespace

TEST(ParametersHeard, EveryHostVisibleGlobalAndPatchOneParameterChangesTheSound)
{
    const std::vector<Preset> presets = FactoryPresets();
    ASSERT_FALSE(presets.empty());
    ASSERT_EQ(presets.front().mName, "Init");
    const std::vector<std::pair<std::string, std::string>> parameters = HostVisibleParameters();
    ASSERT_GT(parameters.size(), 200u);

    std::vector<std::string> unheard;
    for (const auto& [hostName, engineName] : parameters) {
        if (kNotHeardByARendering.count(hostName) != 0)
            continue;
        // Init first (with the parameter's helping settings), then each preset that stores a value
        // of its own for it, until one tells the two values apart.
        std::vector<std::pair<const Preset*, Tools::Settings>> tries;
        const auto context = kContexts.find(hostName);
        tries.emplace_back(&presets.front(), context != kContexts.end() ? context->second : Tools::Settings{});
        const auto initValue = presets.front().mData.mValues.find(engineName);
        for (std::size_t p = 1; p < presets.size(); ++p) {
            const auto value = presets[p].mData.mValues.find(engineName);
            if (value != presets[p].mData.mValues.end() &&
                (initValue == presets.front().mData.mValues.end() || value->second != initValue->second))
                tries.emplace_back(&presets[p], Tools::Settings{});
        }
        bool heard = false;
        for (std::size_t t = 0; t < tries.size() && t < 4 && !heard; ++t) {
            const auto& [preset, extra] = tries[t];
            heard = Differ(Render(preset->mData, extra, engineName, 0.0f), Render(preset->mData, extra, engineName, 1.0f));
        }
        if (!heard)
            unheard.push_back(hostName);
    }
    std::ostringstream names;
    for (const std::string& name : unheard)
        names << " " << name;
    EXPECT_TRUE(unheard.empty()) << "set to 0 and to 1, these play the same on Init and on the presets that use them "
                                    "(give a reason in kNotHeardByARendering, or settings in kContexts):"
                                 << names.str();
}
