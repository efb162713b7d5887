// Every host-visible parameter reaches the sound: a parameter can be described, named, shown and
// stored in presets and still play nothing when no step carries it down to the engine's voices.
// Each global and patch-1 parameter of the content file is set to two values on a preset that
// uses it and the two renderings must differ; those that cannot be heard that way are named below
// with the reason. (Patches 2 to 8 run the same application as patch 1 on other cards.)

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/preset-pack/PresetDesigns.h"
#include "tools/preset-pack/PresetRender.h"

namespace {

using namespace Velmora;
using JuceVelmoraLib::PresetData;

const std::string kResources = std::string(HARVEN_SOURCE_DIR) + "/resources";

/** Parameters the two renderings of the phrase cannot tell apart, and why. */
/** Parameters the two renderings of the phrase cannot tell apart, and why (none today). */
const std::map<std::string, std::string> kNotHeardByARendering = {};

/** How a parameter is heard on Init: the settings that bring it into play, the settings made
    while the first chord sounds (after the parameter's change), and the two values compared. */
struct Context
{
    Tools::Settings mBefore;
    Tools::Settings mDuring;
    float mLow = 0.0f;
    float mHigh = 1.0f;
    bool mHeldChord = false; ///< the held chord instead of the phrase (arpeggios take their time)
};

bool StartsWith(const std::string& name, const std::string& start)
{
    return name.compare(0, start.size(), start) == 0;
}

bool EndsWith(const std::string& name, const std::string& end)
{
    return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
}

Tools::Settings EveryCard(const std::string& name, float value)
{
    Tools::Settings settings;
    for (int card = 1; card <= 8; ++card)
        settings.push_back({name + std::to_string(card), value});
    return settings;
}

Tools::Settings Join(std::initializer_list<Tools::Settings> parts)
{
    Tools::Settings all;
    for (const Tools::Settings& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

/** The context that makes parameter `name` heard; Init as it is for most. */
Context ContextOf(const std::string& name)
{
    Context context;
    const Tools::Settings lineTwo = {{"Patch1_VOLUME_VCA2", 1.0f}, {"Patch1_OSC2_SQR", 1.0f}};
    if (StartsWith(name, "Patch1_") && (EndsWith(name, "2") || StartsWith(name, "Patch1_OSC2_") ||
                                        StartsWith(name, "Patch1_LFO2_") || name == "Patch1_FILTRE2_TYPE"))
        context.mBefore = lineTwo;
    if (StartsWith(name, "Patch1_LFO")) {
        const std::string lfo = name.substr(10, 1);
        // A running wave (the default one holds still) into a pulse's width.
        context.mBefore.insert(context.mBefore.end(), {{"Patch1_OSC" + lfo + "_SQR", 1.0f},
                                                       {"Patch1_LFO" + lfo + "_DEPTH_PWM", 0.6f},
                                                       {"Patch1_LFO" + lfo + "_WAVE", 0.5f},
                                                       {"Patch1_LFO" + lfo + "_SPEED", 0.5f}});
    }
    if (StartsWith(name, "Patch1_AFTER_"))
        context.mDuring = {{"AFTERTOUCH_CONTROL", 1.0f}};
    if (StartsWith(name, "Patch1_MODULATION") || name == "TRAPPE_MODUL") {
        const std::string slot = name == "TRAPPE_MODUL" ? "01" : name.substr(17, 2);
        const std::string p = "Patch1_MODULATION" + slot;
        context.mBefore = {{"TRAPPE_MODUL", 1.0f}, {p + "_OUTPUT", 0.0f}, {p + "_INPUT", 0.0f}, {p + "_AMOUNT", 1.0f},
                           {"Patch1_LFO1_SPEED", 0.5f}};
    }
    if (StartsWith(name, "VIB_") || StartsWith(name, "TOUCH_AMOUNT_") || name == "TOUCH_SPEED" || name == "MODUL_TO_VIB")
        context.mBefore = {{"MODULATION_WHEEL_CONTROL", 1.0f}, {"MODUL_TO_VIB", 1.0f}, {"VIB_AMOUNT_VCO", 0.5f},
                           {"VIB_AMOUNT_VCF", 0.5f}, {"TOUCH_AMOUNT_VCO", 0.5f}, {"TOUCH_AMOUNT_VCF", 0.5f}};
    if (StartsWith(name, "RING_") || name == "ON_RINGMOD")
        // A quick attack, so that the envelope decays within the phrase.
        context.mBefore = Join({{{"ON_RINGMOD", 1.0f}, {"RING_MODULATION", 0.0f}, {"RING_DEPTH", 0.5f},
                                 {"RING_ATTACK", 1.0f}},
                                EveryCard("RING_MOD_VOIE", 1.0f)});
    if (StartsWith(name, "PORTAMENTO") || name == "GLISSENDO" || name == "PEDALE_PORTAMENTO_ON")
        context.mBefore = Join({{{"NBR_POLY_CARTE", 0.0f}, {"PEDALE_PORTAMENTO_ON", 1.0f}, {"HOLD_CONTROL", 1.0f},
                                 {"PORTAMENTO", 0.5f}},
                                EveryCard("PORTAMENTO_VOIE", 1.0f)});
    if (name == "FOOT_WHEEL_CONTROL")
        context.mBefore = {{"PEDALE_EXPRESSION", 1.0f}};
    if (StartsWith(name, "EFFETS_VOIE") || name == "TYPE_CHORUS")
        context.mBefore = Join({{{"ON_CHORUS", 1.0f}, {"DEPTH_CHORUS", 0.5f}, {"SPEED_CHORUS", 1.0f}},
                                name == "TYPE_CHORUS" ? EveryCard("EFFETS_VOIE", 1.0f) : Tools::Settings{}});
    if (name == "SYNC_DELAI")
        context.mBefore = Join({{{"ON_DELAI", 1.0f}, {"DEPTH_DELAI", 0.5f}, {"DRY_WET_DELAI", 0.5f}, {"SPEED_DELAI", 0.1f}},
                                EveryCard("EFFETS_VOIE", 1.0f)});
    if (StartsWith(name, "SUSTAIN_"))
        context.mBefore = {{"PEDALE_SUSTAIN_ON", 1.0f}, {"HOLD_CONTROL", 1.0f}};
    if (StartsWith(name, "ZONE3_") || StartsWith(name, "ZONE4_")) {
        const std::string zone = name.substr(4, 1);
        context.mBefore = Join({EveryCard("AFFECTE_VOIE", zone == "3" ? 0.625f : 0.875f),
                                {{"ZONE" + zone + "_INPUT", 1.0f}, {"ZONE" + zone + "_INF", 0.0f},
                                 {"ZONE" + zone + "_SUP", 1.0f}}});
    }
    if (StartsWith(name, "ZONE") && EndsWith(name, "_INPUT"))
        context.mLow = 0.5f; // channel 8 against every channel; the phrase plays on channel 1
    if (StartsWith(name, "ARP_")) {
        context.mBefore = {{"ARP_PLAY", 1.0f}, {"ZONE1_ARP", 1.0f}, {"ARP_SPEED", 0.9f}};
        context.mHeldChord = true;
    }
    // A chord struck from its lowest key up plays alike "as played" (0) and "up" (1): down against up.
    if (name == "ARP_MODE")
        context.mLow = 0.7f;
    // The repeats count passes of the pattern before it climbs an octave: over four octaves.
    if (name == "ARP_REPEAT")
        context.mBefore.push_back({"ARP_OCTAVE", 1.0f});
    if (StartsWith(name, "PITCH_BEND_"))
        context.mBefore = {{"PITCH_WHEEL_CONTROL", 1.0f}};
    if (name == "CURRENT_EDITED_PATCH") // single-patch mode with card 8 on a patch 8 of its own
        context.mBefore = {{"TRAPPE_MULTI", 1.0f}, {"NUM_PATCH_VOIE8", 1.0f}, {"Patch8_OSC1_SQR", 1.0f}};
    return context;
}

/** The phrase each rendering plays: a chord of eight keys over the whole keyboard (a voice on
    every card), then eight other keys (for what acts on a later note or glides to it); the
    parameter changes at kChangeTime, while the first chord sounds, and the context's own
    settings follow at kDuringTime. */
const std::vector<Tools::PhraseNote> kPhrase = {
    {36, 0.0, 0.25, 100}, {48, 0.0, 0.25, 100}, {55, 0.0, 0.25, 100}, {60, 0.0, 0.25, 100},
    {64, 0.0, 0.25, 100}, {67, 0.0, 0.25, 100}, {72, 0.0, 0.25, 100}, {76, 0.0, 0.25, 100},
    {38, 0.3, 0.2, 100},  {50, 0.3, 0.2, 100},  {57, 0.3, 0.2, 100},  {62, 0.3, 0.2, 100},
    {65, 0.3, 0.2, 100},  {69, 0.3, 0.2, 100},  {74, 0.3, 0.2, 100},  {77, 0.3, 0.2, 100}};
/** Three keys held long enough for an arpeggio to run through them several times. */
const std::vector<Tools::PhraseNote> kHeldChord = {{60, 0.0, 1.5, 100}, {64, 0.0, 1.5, 100}, {67, 0.0, 1.5, 100}};
constexpr double kChangeTime = 0.1;
// The whole table renders some 600 phrases, about 25 s in a release build and three minutes under
// AddressSanitizer; the sanitizer build takes every third parameter in host order (a third of each
// patch-1 block and of both global blocks) and leaves the whole table to the release build.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kParameterStep = 3;
#else
constexpr std::size_t kParameterStep = 1;
#endif
constexpr double kDuringTime = 0.15;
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

/** The phrase on a fresh engine with `preset` and the context's settings, with `name` set to
    `value` while the first chord sounds. */
Tools::Rendering Render(const PresetData& preset, const Context& context, const std::string& name, float value)
{
    Tools::StderrProcessorHandler handler;
    Tools::EngineHost engine;
    Tools::Rendering rendering;
    EXPECT_TRUE(engine.Load(HARVEN_DEFAULT_ENGINE_PATH, &handler)) << engine.Error();
    Tools::ApplyPresetToEngine(engine, preset);
    const std::map<std::string, std::uint32_t> ids = engine.ParameterIds();
    for (const auto& [setting, settingValue] : context.mBefore)
        engine.Engine().SetParameter(ids.at(setting), settingValue);
    std::vector<Tools::TimedSetting> settings = {{kChangeTime, name, value}};
    for (const auto& [setting, settingValue] : context.mDuring)
        settings.push_back({kDuringTime, setting, settingValue});
    EXPECT_TRUE(Tools::RenderNotes(engine, context.mHeldChord ? kHeldChord : kPhrase, kTail, rendering, settings));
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
    for (std::size_t index = 0; index < parameters.size(); index += kParameterStep) {
        const auto& [hostName, engineName] = parameters[index];
        if (kNotHeardByARendering.count(hostName) != 0)
            continue;
        // Init with the settings that bring the parameter into play, then the first presets that
        // store a value of their own for it, until one tells the two values apart.
        const Context context = ContextOf(engineName);
        std::vector<std::pair<const Preset*, Context>> tries = {{&presets.front(), context}};
        const auto initValue = presets.front().mData.mValues.find(engineName);
        for (std::size_t p = 1; p < presets.size() && tries.size() < 3; ++p) {
            const auto value = presets[p].mData.mValues.find(engineName);
            if (value != presets[p].mData.mValues.end() &&
                (initValue == presets.front().mData.mValues.end() || value->second != initValue->second))
                tries.emplace_back(&presets[p], Context{{}, {}, context.mLow, context.mHigh, context.mHeldChord});
        }
        bool heard = false;
        for (std::size_t t = 0; t < tries.size() && !heard; ++t) {
            const auto& [preset, where] = tries[t];
            heard = Differ(Render(preset->mData, where, engineName, where.mLow),
                           Render(preset->mData, where, engineName, where.mHigh));
        }
        if (!heard)
            unheard.push_back(hostName);
    }
    std::ostringstream names;
    for (const std::string& name : unheard)
        names << " " << name;
    EXPECT_TRUE(unheard.empty()) << "set to 0 and to 1, these play the same on Init and on the presets that use them "
                                    "(give settings in ContextOf that bring it into play, or a reason in kNotHeardByARendering):"
                                 << names.str();
}
