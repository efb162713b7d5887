// The editor's value labels and lists in the engine's terms: chosen labels of every page of the
// shipped GUI description, built by the editor's UI builder over the edit controller of the
// shipped content file, their text read off the built components against the engine's own text
// of the same value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "gui/GuiTestSupport.h"
#include "tests/resources/ShippedResources.h"
#include "tools/enginehost/EngineHost.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"

using namespace Velmora::WrapperLib;

namespace {

/** The shipped GUI description's predefined styles, which its elements wear. */
std::string PredefinedStyles()
{
    const std::string& description = ShippedDescription();
    const std::size_t begin = description.find("<predefined-styles>");
    const std::size_t end = description.find("</predefined-styles>");
    return begin == std::string::npos || end == std::string::npos
               ? std::string()
               : description.substr(begin, end + std::string("</predefined-styles>").size() - begin);
}

/** The shipped GUI description's element of this title; empty when none. */
std::string ElementOf(const std::string& title)
{
    const std::string& description = ShippedDescription();
    static std::map<std::string, std::string> found;
    if (const auto known = found.find(title); known != found.end())
        return known->second;
    const std::regex element("<\\w+ title=\"" + title + "\"[^>]*/>");
    std::smatch match;
    return found[title] = std::regex_search(description, match, element) ? match[0].str() : std::string();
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

/** The edit controller over the shipped content file, with the labels of chosen elements of the
    shipped description built, and the engine beside it for its texts. */
class EditorValues : public GuiTest::EditorTest
{
protected:
    EditorValues()
    {
        mProduct.WriteResource(ControllerTest::ProductFolder::ContentFileName(), FileText(kResources + "harven_vst3.xml"));
    }

    void SetUp() override
    {
        GuiTest::EditorTest::SetUp();
        ASSERT_TRUE(mEngine.Load(HARVEN_DEFAULT_ENGINE_PATH, &mHandler)) << mEngine.Error();
        mEngineIds = mEngine.ParameterIds();
    }

    /** Builds the elements of these titles as the shipped description writes them. */
    void BuildElements(const std::vector<std::string>& titles)
    {
        std::string components;
        std::set<std::string> built;
        for (const std::string& title : titles) {
            if (!built.insert(title).second)
                continue; // an element is built once
            const std::string element = ElementOf(title);
            ASSERT_FALSE(element.empty()) << "no element " << title;
            components += element;
        }
        ASSERT_TRUE(Build(components, "", PredefinedStyles())) << mLog.Text();
    }

    /** The descriptor of the parameter the element of this title is bound to, and its id. */
    const ParamDescriptor& DescriptorOf(const std::string& title, std::int32_t& id)
    {
        std::smatch match;
        const std::string element = ElementOf(title);
        EXPECT_TRUE(std::regex_search(element, match, std::regex(" param=\"([^\"]+)\""))) << title;
        const InstrumentParamDesc& set = InstrumentParamDescArray::Instance()->At(0);
        std::uint32_t found = 0;
        EXPECT_TRUE(set.FindParamIndexByName(match[1].str(), found)) << match[1].str();
        id = static_cast<std::int32_t>(found);
        return set.GetDescriptor(found);
    }

    /** The built element's text once its parameter holds `value`, set as a host sets it. */
    std::string Label(const std::string& title, float value)
    {
        std::int32_t id = 0;
        DescriptorOf(title, id);
        Set(id, value, ChangeTypeOf(ChangeOrigin::kHost));
        GuiTest::ui::SmartComponent* shown = mBuilder->GetSmartComponent(title);
        EXPECT_NE(shown, nullptr) << title;
        return shown != nullptr ? shown->GetText() : std::string();
    }

    /** The engine's text of the element's parameter at `value`. */
    std::string EngineText(const std::string& title, float value)
    {
        std::int32_t id = 0;
        return Trimmed(mEngine.ValueText(mEngineIds.at(DescriptorOf(title, id).mProcessorParamName), value));
    }

    Velmora::Tools::StderrProcessorHandler mHandler;
    Velmora::Tools::EngineHost mEngine;
    std::map<std::string, std::uint32_t> mEngineIds;
};

} // namespace

TEST_F(EditorValues, ChosenLabelsOfEveryPageReadAsTheEngine)
{
    struct Case
    {
        const char* mElement; ///< title in the GUI description
        float mValue;         ///< normalised
    };
    const Case cases[] = {
        // The patch page: a frequency, times, levels, a list.
        {"Patch1 Filters Line 1 Low-pass Value", 0.5f},
        {"Patch1 Filters Line 1 High-pass Value", 0.95f},
        {"Patch1 AmpEnvelope Line 1 Attack Value", 0.5f},
        {"Patch1 FilterEnvelope Line 2 Release Value", 0.3f},
        {"Patch1 AmpEnvelope Line 1 Volume Value", 0.5f},
        {"Patch1 Oscillator Line 1 Noise Value", 0.5f},
        {"Patch1 Oscillator Line 2 Tune Value", 0.0f},
        {"Patch1 Lfo Line 1 Speed Value", 0.5f},
        {"Patch1 Lfo Line 1 Wave", 0.9f},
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
    std::vector<std::string> titles;
    for (const Case& c : cases)
        titles.push_back(c.mElement);
    BuildElements(titles);
    const std::regex number("^([-+]?[0-9]+(\\.[0-9]+)?)\\s*(.*)$");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mElement);
        const std::string shown = Label(c.mElement, c.mValue);
        const std::string expected = EngineText(c.mElement, c.mValue);
        ASSERT_FALSE(expected.empty()) << "no engine text";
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

TEST_F(EditorValues, ModulationSlotsAndCardsShowNamesByTheValueTheEnginePlays)
{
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
        {"Patch1 Modulation1 Slot 2 Destination", 6.0f / 38.0f, "Line 1 high-pass"},
        {"Patch1 Modulation1 Slot 3 Destination", 12.0f / 38.0f, "Line 2 low-pass"},
        // The oscillator's range in the form that fits its list.
        {"Patch1 Oscillator Line 1 Range", 0.2f, "+1 oct +5th"},
        {"Patch1 Oscillator Line 2 Range", 0.9f, "-1 oct"},
        // A level at the engine's floor is silence; the zones' keys by note name, middle C (60) C4.
        {"Patch1 Oscillator Line 1 Sine Value", 0.0f, "-inf dB"},
        {"Patch1 AmpEnvelope Line 2 Volume Value", 0.0f, "-inf dB"},
        {"Zones Zone 1 Low key Value", 0.0f, "C1"},
        {"Zones Zone 2 Low key Value", 36.0f / 96.0f, "C4"},
        {"Zones Zone 3 Low key Value", 37.0f / 96.0f, "C#4"},
        {"Zones Zone 2 High key Value", 0.875f, "C8"},
        {"Zones Zone 4 High key Value", 1.0f, "C9"},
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
    std::vector<std::string> titles;
    for (const Case& c : cases)
        titles.push_back(c.mElement);
    BuildElements(titles);
    for (const Case& c : cases)
        EXPECT_EQ(Label(c.mElement, c.mValue), c.mShown) << c.mElement << " at " << c.mValue;
}

TEST_F(EditorValues, WordsReadAsTheEngineAcrossTheRange)
{
    const char* const pan = "Cards Pan Card 3 Value";
    const char* const bend = "Play Bend Value";
    const char* const zone = "Zones Zone 3 Mode";
    BuildElements({pan, bend, zone});

    // Pan and bend range: the engine's text of every value tried, said as the cell says it. On a
    // stretch boundary itself the engine's own step may lie a rounding to either side.
    const std::regex gains("([0-9]+\\.[0-9]{2}) L ([0-9]+\\.[0-9]{2}) R");
    const std::regex steps("([0-9]+) semitone");
    auto cellForm = [&](const std::string& text) {
        std::smatch m;
        if (std::regex_match(text, m, gains))
            return std::to_string(std::lround(std::stod(m[1].str()) * 100)) + "L " +
                   std::to_string(std::lround(std::stod(m[2].str()) * 100)) + "R";
        if (std::regex_match(text, m, steps))
            return std::to_string(std::stoi(m[1].str())) + " st";
        return text == "HV Linear Mode" ? std::string("Linear") : "unexpected engine text " + text;
    };
    for (const char* element : {pan, bend}) {
        SCOPED_TRACE(element);
        std::int32_t id = 0;
        const std::size_t stretches = DescriptorOf(element, id).mValueTexts.size();
        ASSERT_GT(stretches, 1u);
        int disagreements = 0;
        for (int j = 0; j <= 1000; ++j) {
            const float value = static_cast<float>(j) / 1000.0f;
            const float position = value * static_cast<float>(stretches);
            if (j > 0 && j < 1000 && std::fabs(position - std::round(position)) < 1e-4f)
                continue;
            const std::string expected = cellForm(EngineText(element, value));
            const std::string shown = Label(element, value);
            if (shown != expected && disagreements++ < 3)
                ADD_FAILURE() << "at " << value << " shown \"" << shown << "\", the engine's \"" << expected << "\"";
        }
    }

    // A zone's mode: the word of the mode the engine plays for the stored value 6 x value.
    const char* const modes[] = {"Random", "Rotate", "Key mem", "First", "Uni low", "Uni high", "Uni last"};
    std::vector<float> values = {0.0f, 1e-7f, 1.0f / 12.0f, 0.3f, 1.0f};
    for (int mode = 1; mode <= 6; ++mode) {
        const float exact = static_cast<float>(mode) / 6.0f;
        values.insert(values.end(), {exact, std::nextafter(exact, 0.0f), std::nextafter(exact, 1.0f)});
    }
    for (const float value : values) {
        const float stored = 6.0f * value;
        const int mode = stored == 0.0f ? 0 : (stored == std::trunc(stored) && stored <= 5.0f ? static_cast<int>(stored) : 6);
        EXPECT_EQ(Label(zone, value), modes[mode]) << "at " << value;
    }
}

TEST_F(EditorValues, SpeedsReadAsTheEngineWithTheirSyncOnAndOff)
{
    // Each speed's label against the engine's text with its switch off and on; the label follows
    // a change of the switch alone.
    struct Case
    {
        const char* mSpeed;  ///< the speed's label
        const char* mSwitch; ///< the switch's element
        float mValue;
    };
    const Case cases[] = {
        {"Patch1 Lfo Line 1 Speed Value", "Patch1 Lfo Line 1 Sync", 0.5f},
        {"Patch1 Lfo Line 2 Speed Value", "Patch1 Lfo Line 2 Sync", 0.1f},
        {"Effects Delay Speed Value", "Effects Delay Type/Sync", 0.3f},
        {"Arpeggiator Speed Value", "Arpeggiator Sync", 0.8f},
        {"Effects Chorus Speed Value", "Effects Chorus Type/Sync", 0.7f},
    };
    std::vector<std::string> titles;
    for (const Case& c : cases)
        titles.insert(titles.end(), {c.mSpeed, c.mSwitch});
    BuildElements(titles);
    const std::regex number("^([-+]?[0-9]+(\\.[0-9]+)?)\\s*(.*)$");
    for (const Case& c : cases) {
        for (const float on : {0.0f, 1.0f, 0.0f}) {
            SCOPED_TRACE(std::string(c.mSpeed) + (on > 0.5f ? " with its switch on" : " with its switch off"));
            Label(c.mSpeed, c.mValue);
            std::int32_t switchId = 0;
            DescriptorOf(c.mSwitch, switchId);
            Set(switchId, on, ChangeTypeOf(ChangeOrigin::kHost));
            mEngine.Engine().SetParameter(mEngineIds.at(DescriptorOf(c.mSwitch, switchId).mProcessorParamName), on);
            GuiTest::ui::SmartComponent* label = mBuilder->GetSmartComponent(c.mSpeed);
            ASSERT_NE(label, nullptr);
            const std::string shown = label->GetText(); // refreshed by the switch alone
            const std::string expected = EngineText(c.mSpeed, c.mValue);
            std::smatch e;
            std::smatch s;
            if (std::regex_match(expected, e, number) && std::regex_match(shown, s, number)) {
                EXPECT_NEAR(std::stod(s[1].str()), std::stod(e[1].str()), std::max(0.011, std::stod(e[1].str()) * 0.0005))
                    << "shown \"" << shown << "\", the engine's \"" << expected << "\"";
                EXPECT_EQ(UnitWord(s[3].str()), UnitWord(e[3].str()));
            } else {
                EXPECT_EQ(shown, expected);
            }
        }
    }
}
