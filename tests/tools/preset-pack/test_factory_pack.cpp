// The factory preset pack as committed under resources/: every design saved and up to date, the
// factory playlist starting on Init, and every preset heard through the engine.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

#include <boost/filesystem.hpp>
#include <rapidxml/rapidxml.hpp>

#include "basictools/SharedNames.h"
#include "jucevelmoralib/src/Preset/Instruments.h"
#include "tools/preset-pack/PresetDesigns.h"
#include "tools/preset-pack/PresetRender.h"

namespace {

using namespace Velmora;
using JuceVelmoraLib::PresetData;

// The root is fixed at compile time by a macro. kPresetsRoot is built from kResources during
// initialisation, so the two must stay in this order.
const std::string kResources = std::string(HARVEN_SOURCE_DIR) + "/resources";
const std::string kPresetsRoot = kResources + "/preset";

// Preset files carry no extension. Pack "Basics" and name "Init" give "/Harven
// 3/Factory/Basics/Init" below the presets root, the same form as the playlist's item paths.
std::string PresetPath(const Tools::PresetDesign& design)
{
    return kPresetsRoot + "/Harven 3/Factory/" + design.mPack + "/" + design.mName;
}

PresetData ReadPackPreset(const Tools::PresetDesign& design)
{
    PresetData preset;
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void. After a failed read the caller still gets a preset and carries on with it.
    EXPECT_TRUE(PresetData::ReadPresetFile(PresetPath(design), preset, true)) << PresetPath(design);
    return preset;
}

// Full scale is a peak of 1.0: 0.5 gives about -6 dB and 0.1 gives -20. Silence gives minus
// infinity, which fails every lower bound below.
double Dbfs(float peak)
{
    return 20.0 * std::log10(static_cast<double>(peak));
}

TEST(FactoryPack, HoldsEveryDesignAsMadeToday)
{
    const auto& designs = Tools::FactoryDesigns();
    // Without a minimum, an empty design list and an empty folder would pass every check here.
    ASSERT_GE(designs.size(), 16u);
    std::size_t files = 0;
    // Counts regular files at any depth. With one readable file per design, an equal count leaves
    // no room for a leftover from a renamed or removed design.
    for (boost::filesystem::recursive_directory_iterator it(kPresetsRoot), end; it != end; ++it)
        files += boost::filesystem::is_regular_file(it->path()) ? 1 : 0;
    EXPECT_EQ(files, designs.size());
    for (const Tools::PresetDesign& design : designs) {
        SCOPED_TRACE(design.mName);
        PresetData made;
        std::string error;
        ASSERT_TRUE(Tools::MakeDesignPreset(design, made, error)) << error;
        const PresetData stored = ReadPackPreset(design);
        EXPECT_EQ(stored, made) << "run harven-make-presets --out resources/preset again";
        EXPECT_TRUE(stored.mId.mFactory);
        EXPECT_EQ(stored.mId.mInstrumentId, 4);
    }
}

TEST(FactoryPack, DescriptionsReadWholeInTheBrowser)
{
    // The browser's comment field keeps at most 250 characters of the shared name characters and
    // drops any other ("1, 2: 3" would read "1 2 3").
    const std::string kept = Velmora::SharedNames::kFileNameCharacters;
    for (const Tools::PresetDesign& design : Tools::FactoryDesigns()) {
        SCOPED_TRACE(design.mName);
        EXPECT_LE(design.mComment.size(), 250u);
        // npos means every character is kept. Otherwise this is the index of the first one
        // dropped, and the message quotes only that one.
        const std::size_t dropped = design.mComment.find_first_not_of(kept);
        EXPECT_EQ(dropped, std::string::npos) << "\"" << design.mComment.substr(dropped == std::string::npos ? 0 : dropped, 1)
                                              << "\" is left out of " << design.mComment;
    }
}

TEST(FactoryPack, ValuesNameParametersOfTheContentFile)
{
    std::ifstream file(kResources + "/harven_vst3.xml", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    rapidxml::xml_document<> document;
    // rapidxml parses in place: it writes terminators into text, and its nodes point into that
    // buffer. text must therefore outlive document and stay unmodified while nodes are in use.
    document.parse<0>(text.data());
    std::set<std::string> names;
    const rapidxml::xml_node<>* vst = document.first_node("rootnode")->first_node("vst");
    ASSERT_NE(vst, nullptr);
    for (const rapidxml::xml_node<>* param = vst->first_node("param"); param != nullptr;
         param = param->next_sibling("param"))
        names.insert(param->first_attribute("name")->value());
    // The loop's range binds to a member of the temporary preset, which keeps the whole preset
    // alive until the loop ends. The check runs one way: a parameter that no preset sets is not
    // reported.
    for (const Tools::PresetDesign& design : Tools::FactoryDesigns())
        for (const auto& [name, value] : ReadPackPreset(design).mValues)
            EXPECT_EQ(names.count(name), 1u) << design.mName << ": " << name;
}

TEST(FactoryPack, PlaylistStartsOnInitAndNamesPresetsOfThePack)
{
    std::ifstream file(kResources + "/plugin.playlist.xml", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    rapidxml::xml_document<> document;
    document.parse<0>(text.data());
    const rapidxml::xml_node<>* root = document.first_node("rootnode");
    ASSERT_NE(root, nullptr);
    const rapidxml::xml_node<>* playlist = root->first_node("playlist");
    ASSERT_NE(playlist, nullptr);
    // The index counts from zero, so "0" together with the first item's path below pins the start
    // to Init.
    EXPECT_STREQ(playlist->first_attribute("idx")->value(), "0");
    const rapidxml::xml_node<>* first = playlist->first_node("item");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->first_attribute("path")->value(), "/Harven 3/Factory/Basics/Init");
    // Serves as both the expected idx of the current item and, after the loop, the total, so the
    // idx values must run 0, 1, 2 without gaps.
    std::size_t items = 0;
    for (const rapidxml::xml_node<>* item = first; item != nullptr; item = item->next_sibling("item"), ++items) {
        // The start-preset reading joins the presets root, "/" and this path.
        JuceVelmoraLib::PresetDataId id;
        EXPECT_TRUE(PresetData::ReadPresetDataId(kPresetsRoot + "/" + item->first_attribute("path")->value(), id))
            << item->first_attribute("path")->value();
        EXPECT_EQ(std::stoul(item->first_attribute("idx")->value()), items);
    }
    EXPECT_EQ(items, Tools::FactoryDesigns().size());
}

TEST(FactoryPack, EveryPresetSoundsAtItsLevelAndUnlikeTheOthers)
{
    // Declared outside the loop because each engine is handed its address and must not outlive it.
    Tools::StderrProcessorHandler handler;
    std::vector<Tools::Rendering> renderings;
    for (const Tools::PresetDesign& design : Tools::FactoryDesigns()) {
        SCOPED_TRACE(design.mName);
        // A fresh engine for each design, so no settings or sounding voices carry over from the
        // preset before.
        Tools::EngineHost engine;
        ASSERT_TRUE(engine.Load(HARVEN_DEFAULT_ENGINE_PATH, &handler)) << engine.Error();
        EXPECT_TRUE(Tools::ApplyPresetToEngine(engine, ReadPackPreset(design)).empty());
        Tools::Rendering rendering;
        ASSERT_TRUE(Tools::RenderNotes(engine, Tools::TestPhrase(), 0.5, rendering));
        ASSERT_TRUE(rendering.Finite());
        EXPECT_GE(Dbfs(rendering.Peak()), -20.0);
        EXPECT_LE(Dbfs(rendering.Peak()), -1.0);
        // One rendering per design, in design order. The fatal assertions above end the test
        // instead of skipping an entry, so an index here also finds the name in FactoryDesigns().
        renderings.push_back(std::move(rendering));
    }
    // Two renderings are alike when their difference is small beside the louder one.
    for (std::size_t a = 0; a < renderings.size(); ++a) {
        for (std::size_t b = a + 1; b < renderings.size(); ++b) {
            double difference = 0.0;
            double energy = 0.0;
            // The first rendering's length bounds both, which relies on all of them coming from
            // the same phrase and tail at one sample rate.
            for (std::size_t i = 0; i < renderings[a].mLeft.size(); ++i) {
                const double x = renderings[a].mLeft[i] + renderings[a].mRight[i];
                const double y = renderings[b].mLeft[i] + renderings[b].mRight[i];
                difference += (x - y) * (x - y);
                // Taking the louder square at each sample makes the ratio independent of the
                // pair's order. A copy at half level gives 0.25 / 1 and counts as different; one
                // at 0.8 gives 0.04 and counts as alike. Two silent renderings also fail, as 0 is
                // not greater than 0.
                energy += std::max(x * x, y * y);
            }
            EXPECT_GT(difference, 0.05 * energy)
                << Tools::FactoryDesigns()[a].mName << " / " << Tools::FactoryDesigns()[b].mName;
        }
    }
}

TEST(FactoryPack, InitIsInTunePolyphonicAndPlainAtItsLevel)
{
    const Tools::PresetDesign& init = Tools::FactoryDesigns().front();
    ASSERT_EQ(init.mName, "Init");
    const PresetData preset = ReadPackPreset(init);
    EXPECT_EQ(preset.mValues.at("NBR_POLY_CARTE"), 1.0f); // four voices on every card
    EXPECT_EQ(preset.mValues.at("TRAPPE_MULTI"), 0.0f);   // each card on its own settings

    Tools::StderrProcessorHandler handler;
    Tools::EngineHost engine;
    ASSERT_TRUE(engine.Load(HARVEN_DEFAULT_ENGINE_PATH, &handler)) << engine.Error();
    Tools::ApplyPresetToEngine(engine, preset);
    Tools::Rendering note;
    // MIDI note 69 is the A at 440 Hz, the reference for the tuning check below.
    ASSERT_TRUE(Tools::RenderNotes(engine, {{69, 0.0, 2.5, 100}}, 0.5, note));
    // Level with the pack, whose loudest chords keep 4 dB of headroom.
    EXPECT_GE(Dbfs(note.Peak()), -24.0);
    // The two bounds allow a peak between about 0.063 and 0.2 of full scale.
    EXPECT_LE(Dbfs(note.Peak()), -14.0);

    // The fundamental, in successive quarter seconds: in tune at A440 and not moving (no vibrato).
    const auto quarter = static_cast<std::size_t>(note.mSampleRate / 4);
    // Starts at 1 to leave out the note's onset. The eight windows cover 0.25 to 2.25 seconds; at
    // 48000 Hz the first is samples 12000 to 24000.
    for (std::size_t window = 1; window < 9; ++window) {
        const double frequency = Tools::StrongestFrequency(note.mLeft, note.mSampleRate, window * quarter,
                                                           (window + 1) * quarter, 400.0, 480.0);
        // In cents, 100 to a semitone: 0.5 is about 0.13 Hz at 440. Each window is held to 440
        // itself, not to its neighbour, so a slow drift fails as well as a vibrato.
        EXPECT_LT(std::fabs(1200.0 * std::log2(frequency / 440.0)), 0.5) << window << ": " << frequency << " Hz";
    }
}

} // namespace
