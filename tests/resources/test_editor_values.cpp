// The editor's value labels and lists in the engine's terms: chosen labels of every page of the
// shipped GUI description, read as the editor reads them from the shipped content file, against
// the engine's own text of the same value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>

#include "tests/resources/DescriptionArrays.h"
#include "tools/enginehost/EngineHost.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/PlainValueText.h"
#include "wrapperlib/src/VelmoraProcessor/ContentLoader.h"

using namespace Velmora::WrapperLib;

namespace {

const std::string kResources = std::string(HARVEN_SOURCE_DIR) + "/resources/";

/** The bound parameter of the GUI description's element of this title (arrays written out); empty
    when none. */
std::string ParamOfElement(const std::string& title)
{
    static const std::string description = [] {
        std::ifstream file(kResources + "harven_vst3_gui.xml", std::ios::binary);
        return DescriptionArrays::Unrolled(
            std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
    }();
    const std::regex element("<\\w+ title=\"" + title + "\"[^>]* param=\"([^\"]+)\"");
    std::smatch match;
    return std::regex_search(description, match, element) ? match[1].str() : std::string();
}

/** What the element shows: a list its item, a value label the plain value's text. */
std::string Shown(const ParamDescriptor& d, float value)
{
    if (d.mIsDiscrete) {
        const auto n = static_cast<std::int32_t>(d.mItemTexts.size());
        const std::int32_t index = std::min(static_cast<std::int32_t>(static_cast<float>(n) * value), n - 1);
        return d.mItemTexts[static_cast<std::size_t>(index)];
    }
    return PlainValueText(d, value);
}

/** The shipped content file's parameters (read once per process, as the plug-in reads it). */
const InstrumentParamDesc& ShippedContent()
{
    static const std::int32_t result = ContentLoader(0).Load(kResources + "harven_vst3.xml");
    EXPECT_EQ(result, ContentLoader::kParseOk);
    return InstrumentParamDescArray::Instance()->At(0);
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

/** The unit word of an engine text or a label, the editor's short forms read as the engine's. */
std::string UnitWord(const std::string& word)
{
    static const std::map<std::string, std::string> same = {
        {"st", "semitone"}, {"semitones", "semitone"}, {"ct", "cent"}, {"cents", "cent"}};
    const auto found = same.find(word);
    return found != same.end() ? found->second : word;
}

} // namespace

TEST(EditorValues, ChosenLabelsOfEveryPageReadAsTheEngine)
{
    const InstrumentParamDesc& set = ShippedContent();
    Velmora::Tools::StderrProcessorHandler handler;
    Velmora::Tools::EngineHost engine;
    ASSERT_TRUE(engine.Load(HARVEN_DEFAULT_ENGINE_PATH, &handler)) << engine.Error();
    const std::map<std::string, std::uint32_t> engineIds = engine.ParameterIds();

    struct Case
    {
        const char* mElement; ///< title in the GUI description
        float mValue;         ///< normalised
    };
    const Case cases[] = {
        // The patch page: a frequency, times, levels, a list.
        {"Patch1 Filters Line 1 Low cut Value", 0.5f},
        {"Patch1 Filters Line 1 High cut Value", 0.95f},
        {"Patch1 AmpEnvelope Line 1 Attack Value", 0.5f},
        {"Patch1 FilterEnvelope Line 2 Release Value", 0.3f},
        {"Patch1 AmpEnvelope Line 1 Volume Value", 0.5f},
        {"Patch1 Oscillator Line 1 Noise Value", 0.5f},
        {"Patch1 Oscillator Line 2 Tune Value", 0.0f},
        {"Patch1 Lfo Line 1 Speed Value", 0.5f},
        {"Patch1 Lfo Line 1 Wave", 0.9f},
        {"Patch1 Oscillator Line 1 Range", 0.2f},
        {"Patch1 Filters Line 1 Type", 0.5f},
        {"Patch1 Mix Detune Value", 0.25f},
        // The cards page: levels, steps, lists.
        {"Cards Volume Card 1 Value", 1.0f},
        {"Cards Volume Card 2 Value", 0.5f},
        {"Cards Transpose Card 3 Value", 0.0f},
        {"Cards Fine Card 1 Value", 0.5f},
        {"Cards Detune Card 2 Value", 0.0f},
        {"Cards Detune Card 4 Value", 0.75f},
        {"Arpeggiator Mode", 0.5f},
        {"Arpeggiator Octave", 0.25f},
        {"Arpeggiator Speed Value", 0.5f},
        // The global page.
        {"Master Volume Value", 1.0f},
        {"Ring Speed Value", 0.5f},
        {"Ring Attack Value", 0.2f},
        {"Vibrato Rate Value", 0.5f},
        {"Vibrato Wave", 0.5f},
        {"Effects Delay Speed Value", 0.5f},
        {"Play Porta Value", 0.5f},
    };
    const std::regex number("^([-+]?[0-9]+(\\.[0-9]+)?)\\s*(.*)$");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mElement);
        const std::string name = ParamOfElement(c.mElement);
        ASSERT_FALSE(name.empty()) << "no such element bound to a parameter";
        std::uint32_t id = 0;
        ASSERT_TRUE(set.FindParamIndexByName(name, id)) << name;
        const ParamDescriptor& d = set.GetDescriptor(id);
        const std::string shown = Shown(d, c.mValue);
        const std::string expected = Trimmed(engine.ValueText(engineIds.at(d.mProcessorParamName), c.mValue));
        ASSERT_FALSE(expected.empty()) << name << " has no engine text";
        SCOPED_TRACE("shown \"" + shown + "\", the engine's \"" + expected + "\"");
        std::smatch e;
        std::smatch s;
        if (!std::regex_match(expected, e, number)) {
            EXPECT_EQ(shown, expected) << "an item by the engine's name";
            continue;
        }
        ASSERT_TRUE(std::regex_match(shown, s, number)) << "a number";
        const double engineValue = std::stod(e[1].str());
        const double shownValue = std::stod(s[1].str());
        EXPECT_NEAR(shownValue, engineValue, std::max(0.011, std::fabs(engineValue) * 0.0005));
        EXPECT_EQ(UnitWord(s[3].str()), UnitWord(e[3].str()));
        if (e[3].str().empty()) {
            EXPECT_EQ(s[1].str(), e[1].str()) << "a plain number as the engine writes it";
        }
        if (std::fabs(engineValue - c.mValue) > 1e-3) {
            EXPECT_GT(std::fabs(shownValue - c.mValue), 1e-3) << "a raw normalised value";
        }
    }
}

TEST(EditorValues, ModulationSlotsAndCardsShowNamesByTheValueTheEnginePlays)
{
    const InstrumentParamDesc& set = ShippedContent();
    // These have no engine text: the engine reads them as trunc(count x value) over their
    // count + 1 values; the list shows that value's name for every stored selector value.
    struct Case
    {
        const char* mElement;
        float mValue;
        const char* mShown;
    };
    const Case cases[] = {
        {"Patch1 Modulation1 Slot 1 Source", 0.0f, "LFO 1"},
        {"Patch1 Modulation6 Slot 10 Source", 12.0f / 13.0f, "Key"},
        {"Patch1 Modulation1 Slot 2 Destination", 6.0f / 38.0f, "Line 1 high cut"},
        {"Patch1 Modulation6 Slot 7 Destination", 1.0f, "None"},
        {"Cards Patch Card 3", 2.0f / 7.0f, "3"},
        {"Cards Assign Card 2", 1.0f, "None"},
        {"Zones Zone 2 Input", 1.0f, "Any"},
        {"Modes Voices", 1.0f / 3.0f, "2"},
        // A zone's mode by the engine's rule for its stored value 6 x value: random card at
        // exactly 0, modes 1..5 at exactly 1..5, the unison of the last key at any other value.
        {"Zones Zone 1 Mode", 0.0f, "Random"},
        {"Zones Zone 2 Mode", 1.0f / 6.0f, "Rotate"},
        {"Zones Zone 3 Mode", 5.0f / 6.0f, "Uni high"},
        {"Zones Zone 4 Mode", 1.0f / 12.0f, "Uni last"},
        {"Zones Zone 1 Mode", 0.3f, "Uni last"},
        {"Zones Zone 1 Mode", 1e-7f, "Uni last"},
        {"Zones Zone 1 Mode", 1.0f, "Uni last"},
        // A card's two gains in hundredths; the bend range in steps, "Linear" below one.
        {"Cards Pan Card 1 Value", 0.5f, "50L 50R"},
        {"Cards Pan Card 8 Value", 0.25f, "75L 25R"},
        {"Cards Pan Card 2 Value", 1.0f, "0L 100R"},
        {"Play Bend Value", 0.0f, "Linear"},
        {"Play Bend Value", 0.04f, "Linear"},
        {"Play Bend Value", 2.0f / 24.0f, "2 st"},
        {"Play Bend Value", 1.0f, "24 st"},
        // The edited patch: the engine rounds 7 x value; the editor stores k / 7.
        {"Modes Edited", 0.0f, "1"},
        {"Modes Edited", 3.0f / 7.0f, "4"},
        {"Modes Edited", 1.0f, "8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mElement);
        const std::string name = ParamOfElement(c.mElement);
        ASSERT_FALSE(name.empty());
        std::uint32_t id = 0;
        ASSERT_TRUE(set.FindParamIndexByName(name, id)) << name;
        EXPECT_EQ(Shown(set.GetDescriptor(id), c.mValue), c.mShown);
    }
}

TEST(EditorValues, WordsReadAsTheEngineAcrossTheRange)
{
    const InstrumentParamDesc& set = ShippedContent();
    Velmora::Tools::StderrProcessorHandler handler;
    Velmora::Tools::EngineHost engine;
    ASSERT_TRUE(engine.Load(HARVEN_DEFAULT_ENGINE_PATH, &handler)) << engine.Error();
    const std::map<std::string, std::uint32_t> engineIds = engine.ParameterIds();
    auto descriptor = [&set](const char* element) -> const ParamDescriptor& {
        std::uint32_t id = 0;
        EXPECT_TRUE(set.FindParamIndexByName(ParamOfElement(element), id)) << element;
        return set.GetDescriptor(id);
    };

    // Pan and bend range: the engine's text of every value tried, said as the cell says it. On a
    // stretch boundary itself the engine's own step may lie a rounding to either side.
    const std::regex pan("([0-9]+\\.[0-9]{2}) L ([0-9]+\\.[0-9]{2}) R");
    const std::regex steps("([0-9]+) semitone");
    auto cellForm = [&](const std::string& text) {
        std::smatch m;
        if (std::regex_match(text, m, pan))
            return std::to_string(std::lround(std::stod(m[1].str()) * 100)) + "L " +
                   std::to_string(std::lround(std::stod(m[2].str()) * 100)) + "R";
        if (std::regex_match(text, m, steps))
            return std::to_string(std::stoi(m[1].str())) + " st";
        return text == "HV Linear Mode" ? std::string("Linear") : "unexpected engine text " + text;
    };
    for (const char* element : {"Cards Pan Card 3 Value", "Play Bend Value"}) {
        SCOPED_TRACE(element);
        const ParamDescriptor& d = descriptor(element);
        const std::uint32_t engineId = engineIds.at(d.mProcessorParamName);
        int disagreements = 0;
        for (int j = 0; j <= 1000; ++j) {
            const float value = static_cast<float>(j) / 1000.0f;
            const float position = value * static_cast<float>(d.mValueTexts.size());
            if (j > 0 && j < 1000 && std::fabs(position - std::round(position)) < 1e-4f)
                continue;
            const std::string expected = cellForm(Trimmed(engine.ValueText(engineId, value)));
            const std::string shown = PlainValueText(d, value);
            if (shown != expected && disagreements++ < 3)
                ADD_FAILURE() << "at " << value << " shown \"" << shown << "\", the engine's \"" << expected << "\"";
        }
    }

    // A zone's mode: the word of the mode the engine plays for the stored value (max - min) x + min.
    const char* const modes[] = {"Random", "Rotate", "Key mem", "First", "Uni low", "Uni high", "Uni last"};
    const ParamDescriptor& zone = descriptor("Zones Zone 3 Mode");
    std::vector<float> values = {0.0f, 1e-7f, 1.0f / 12.0f, 0.3f, 1.0f};
    for (int mode = 1; mode <= 6; ++mode) {
        const float exact = static_cast<float>(mode) / 6.0f;
        values.insert(values.end(), {exact, std::nextafter(exact, 0.0f), std::nextafter(exact, 1.0f)});
    }
    for (const float value : values) {
        const float stored = 6.0f * value;
        const int mode = stored == 0.0f ? 0 : (stored == std::trunc(stored) && stored <= 5.0f ? static_cast<int>(stored) : 6);
        EXPECT_EQ(PlainValueText(zone, value), modes[mode]) << "at " << value;
    }
}
