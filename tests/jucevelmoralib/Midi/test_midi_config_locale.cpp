// The MIDI assignment configuration under a decimal-comma locale, as a host may set it: the file
// is written and read in C form, and a file written with decimal commas reads back whole.

#include <gtest/gtest.h>

#include <string>

#include "CommaLocale.h"
#include "jucevelmoralib/src/Midi/MidiConfigManager.h"
#include "log/LogTestSupport.h"

using namespace Velmora::JuceVelmoraLib;

namespace {

// Wraps one assignment, controller 8 on channel 0 to parameter 42, in a configuration that is also
// the default. The attributes go in verbatim, so a caller can pass good or malformed bounds.
std::string FileWith(const std::string& attributes)
{
    return R"(<rootnode><defaultmidiconfig name="A"/><midiconfig name="A">)"
           R"(<assignment controller="8" channel="0" paramid="42" )" +
           attributes + "/></midiconfig></rootnode>";
}

struct Range
{
    bool mRead = false;
    float mMin = -1.0f, mMax = -1.0f;
};

// Loads the file into a manager of its own, so nothing carries over from an earlier read.
Range ReadRange(const std::string& path)
{
    MidiConfigManager manager;
    Range range;
    range.mRead = manager.LoadMIDIConfigs(path);
    std::int32_t paramId = -1;
    bool relative = false;
    std::int32_t takeover = 0;
    manager.GetAssignment(8, 0, paramId, range.mMin, range.mMax, relative, takeover, true);
    // A load that succeeds but loses the assignment counts as unread too; otherwise the bounds
    // compared later would not be those of parameter 42.
    if (paramId != 42)
        range.mRead = false;
    return range;
}

} // namespace

TEST(MidiConfigLocale, ASaveUnderACommaLocaleWritesCFormAndReadsBackTheSameEverywhere)
{
    TempFolder folder;
    const std::string source = folder.Path() + "/source.xml";
    const std::string saved = folder.Path() + "/saved.xml";
    WriteTextFile(source, FileWith(R"(min="0.25" max="0.75")"));
    const Range inC = ReadRange(source);
    ASSERT_TRUE(inC.mRead);
    {
        ASSERT_COMMA_LOCALE(locale);
        MidiConfigManager manager;
        ASSERT_TRUE(manager.LoadMIDIConfigs(source));
        ASSERT_TRUE(manager.SaveMIDIConfigs(saved, "")) << manager.GetLastSaveProblem();
        const std::string text = ReadTextFile(saved);
        // The bounds are saved on a grid of 127 steps: 0.25 * 127 = 31.75 goes to 32, and 32 / 127
        // = 0.251969; 0.75 * 127 = 95.25 goes to 95, and 95 / 127 = 0.748031.
        EXPECT_NE(text.find(R"(min="0.251969" max="0.748031")"), std::string::npos) << text;
        EXPECT_EQ(text.find(','), std::string::npos) << text;
        const Range underComma = ReadRange(saved);
        ASSERT_TRUE(underComma.mRead);
        // Exact equality holds although the two files differ in text, 0.25 against 0.251969,
        // because loading brings both to the same step.
        EXPECT_EQ(underComma.mMin, inC.mMin);
        EXPECT_EQ(underComma.mMax, inC.mMax);
    }
    const Range backInC = ReadRange(saved);
    ASSERT_TRUE(backInC.mRead);
    EXPECT_EQ(backInC.mMin, inC.mMin);
    EXPECT_EQ(backInC.mMax, inC.mMax);
}

// A file the earlier version wrote under a decimal-comma locale ("0,000000") reads whole, in C and
// under the comma locale alike; a number that is not one stays refused.
TEST(MidiConfigLocale, BoundsWrittenWithADecimalCommaReadWhole)
{
    TempFolder folder;
    const std::string pointed = folder.Path() + "/pointed.xml";
    const std::string comma = folder.Path() + "/comma.xml";
    WriteTextFile(pointed, FileWith(R"(min="0.000000" max="0.751969")"));
    WriteTextFile(comma, FileWith(R"(min="0,000000" max="0,751969")"));
    const Range expected = ReadRange(pointed);
    ASSERT_TRUE(expected.mRead);
    // Guards the comparisons below: a parser that stopped at the decimal sign would read 0 from
    // both files, and they would agree.
    ASSERT_GT(expected.mMax, 0.7f);

    const auto check = [&](const char* where) {
        const Range read = ReadRange(comma);
        EXPECT_TRUE(read.mRead) << where;
        EXPECT_EQ(read.mMin, expected.mMin) << where;
        EXPECT_EQ(read.mMax, expected.mMax) << where;
        // In turn: a second comma, a comma mixed with a point, no digit at all, and an exponent
        // without digits.
        for (const char* bad : {R"(min="0,5,1")", R"(min="0,5.1")", R"(min=",")", R"(min="1,2e")"}) {
            const std::string path = folder.Path() + "/bad.xml";
            WriteTextFile(path, FileWith(bad));
            MidiConfigManager manager;
            EXPECT_FALSE(manager.LoadMIDIConfigs(path)) << where << " " << bad;
        }
    };
    check("in C");
    {
        ASSERT_COMMA_LOCALE(locale);
        check("under the comma locale");
    }
}
