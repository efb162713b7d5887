// The texts of a value over the instrument's own content: what the host and the editor are shown
// reads back whole through getParamValueByString, the same under a decimal-comma locale as under C.
#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "CommaLocale.h"
#include "ControllerTestSupport.h"
#include "wrapperlib/src/Params/PlainValueText.h"
#include "wrapperlib/src/Params/TextConversions.h"

namespace {

using namespace Steinberg;
using namespace ControllerTest;
using Velmora::WrapperLib::BaseController;
using Velmora::WrapperLib::ParamDescriptor;

std::string Utf8(const Vst::TChar* text)
{
    return Velmora::WrapperLib::Utf16ToUtf8String(reinterpret_cast<const char16_t*>(text));
}

/** `text` as the host's buffer of a text. */
void ToHostText(const std::u16string& text, Vst::String128 out)
{
    std::fill(out, out + 128, Vst::TChar(0));
    std::copy(text.begin(), text.end(), out);
}

/** `value` in the C form, every digit kept (std::to_string follows the locale). */
std::string Exact(double value)
{
    char text[64];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

class ValueTexts : public ParamsTest::FreshSingletons
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mContentRead);
        ASSERT_EQ(mHosted.Initialize(), kResultOk) << mLog.Text();
        BaseController& controller = *mHosted.controller;
        for (int32 index = 0; index < controller.getParameterCount(); ++index) {
            Vst::ParameterInfo info{};
            ASSERT_EQ(controller.getParameterInfo(index, info), kResultOk);
            mIds[Utf8(info.title)] = info.id;
            mAll.push_back(info.id);
        }
    }

    Vst::ParamID Id(const std::string& title) const
    {
        const auto found = mIds.find(title);
        EXPECT_NE(found, mIds.end()) << title;
        return found == mIds.end() ? 0 : found->second;
    }

    /** The value the host's text `text` reads as; -1 when refused (and the output untouched). */
    double Read(Vst::ParamID id, const std::u16string& text)
    {
        Vst::String128 host{};
        ToHostText(text, host);
        Vst::ParamValue value = 0.125;
        if (mHosted.controller->getParamValueByString(id, host, value) != kResultOk) {
            EXPECT_EQ(value, 0.125) << "a refusal leaves the host's value";
            return -1.0;
        }
        return value;
    }

    std::string HostText(Vst::ParamID id, double normalised)
    {
        Vst::String128 text{};
        EXPECT_EQ(mHosted.controller->getParamStringByValue(id, normalised, text), kResultOk);
        return Utf8(text);
    }

    const ParamDescriptor& Descriptor(Vst::ParamID id)
    {
        return mHosted.controller->GetDescriptor(static_cast<std::int32_t>(id));
    }

    /** What the editor shows for the value (continuous parameters; a choice shows its item). */
    std::string EditorText(Vst::ParamID id, double normalised)
    {
        const ParamDescriptor& d = Descriptor(id);
        if (d.mIsDiscrete)
            return HostText(id, normalised);
        return Velmora::WrapperLib::PlainValueText(d, static_cast<float>(normalised),
                                                   Velmora::WrapperLib::ShownDecimalPoint());
    }

    /** Every host-visible parameter over a sweep of values: each text the host and the editor show,
        typed back, must read as a value that shows the same text. The lines record every read. */
    std::vector<std::string> RoundTrips(int& failures)
    {
        std::vector<std::string> lines;
        failures = 0;
        std::vector<double> sweep;
        for (int step = 0; step <= 20; ++step)
            sweep.push_back(step / 20.0);
        for (double odd : {0.0123, 0.3333333, 0.6180339, 0.9876})
            sweep.push_back(odd);
        for (Vst::ParamID id : mAll) {
            const ParamDescriptor& d = Descriptor(id);
            for (double v : sweep) {
                const std::string host = HostText(id, v);
                const double fromHost = Read(id, Velmora::WrapperLib::Utf8ToUtf16String(host));
                const std::string hostAgain = fromHost < 0.0 ? "refused" : HostText(id, fromHost);
                const std::string shown = EditorText(id, v);
                const double fromEditor = Read(id, Velmora::WrapperLib::Utf8ToUtf16String(shown));
                const std::string shownAgain = fromEditor < 0.0 ? "refused" : EditorText(id, fromEditor);
                if (hostAgain != host || shownAgain != shown) {
                    if (++failures <= 20)
                        ADD_FAILURE() << d.mDisplayName << " at " << v << ": host \"" << host << "\" reads back as \""
                                      << hostAgain << "\", editor \"" << shown << "\" as \"" << shownAgain << "\"";
                }
                lines.push_back(std::to_string(id) + " " + host + " -> " + Exact(fromHost) + " | " + Exact(fromEditor));
            }
        }
        return lines;
    }

    /** The instrument's content as the product folder's, there before the controller is made. */
    static bool WriteRealContent(const ProductFolder& product)
    {
        std::ifstream file(std::string(HARVEN_SOURCE_DIR) + "/resources/harven_vst3.xml", std::ios::binary);
        product.WriteResource(ProductFolder::ContentFileName(),
                              std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
        return file.good() || file.eof();
    }

    ProductFolder mProduct{ContentOptions{}, false};
    bool mContentRead = WriteRealContent(mProduct);
    ParamsTest::LogCapture mLog;
    HostedController mHosted;
    std::map<std::string, Vst::ParamID> mIds;
    std::vector<Vst::ParamID> mAll;
};

// A text is one of the parameter's own texts of a value, or one number making up the whole text
// (spaces aside) with the unit the parameter shows; a minus or dash sign reads as a minus. A
// choice takes an item's text or an index in range in digits alone.
TEST_F(ValueTexts, AHostTextIsReadWholeOrRefused)
{
    const Vst::ParamID speed = Id("Patch 1 Line 1 LFO speed"); // Hz, 0.01 .. 50
    const Vst::ParamID tune = Id("Patch 1 Line 1 Osc tune");   // semitones -12 .. 12, shown truncated
    const Vst::ParamID noise = Id("Patch 1 Line 1 Osc noise"); // dB from silence to 7
    const Vst::ParamID key = Id("Zone 1 Low key");             // keys 24 .. 120, shown by name
    const Vst::ParamID range = Id("Patch 1 Line 1 Osc range"); // 6 items
    const Vst::ParamID mode = Id("Zone 1 Mode");               // words of exact values 0 .. 6
    const Vst::ParamID pan = Id("Card 1 Pan");                 // words of stretches
    const auto plainOf = [this](Vst::ParamID id, double normalised) {
        return static_cast<double>(Descriptor(id).mMapping.FromNormalized(static_cast<float>(normalised)));
    };
    const auto normalisedOf = [this](Vst::ParamID id, double plain) {
        return static_cast<double>(Descriptor(id).mMapping.ToNormalized(static_cast<float>(plain)));
    };
    const double kRefused = -1.0;
    const struct
    {
        Vst::ParamID id;
        std::u16string text;
        double value; ///< normalised; kRefused
    } cases[] = {
        // Continuous: one number, with or without the unit, a point or a comma.
        {speed, u"1", normalisedOf(speed, 1.0)},
        {speed, u"  1.0000 ", normalisedOf(speed, 1.0)},
        {speed, u"0,07", normalisedOf(speed, 0.07)},
        {speed, u"0.07 Hz", normalisedOf(speed, 0.07)},
        {speed, u"0,07Hz", normalisedOf(speed, 0.07)},
        {speed, u"+2.5", normalisedOf(speed, 2.5)},
        {speed, u"25e-1", normalisedOf(speed, 2.5)},
        {speed, u".5", normalisedOf(speed, 0.5)},
        {speed, u"1e9", 1.0},
        {speed, u"\u221212", 0.0},  // U+2212 minus: below the range
        {speed, u"-12", 0.0},
        {speed, u"\u2013" u"5", 0.0}, // en dash
        {speed, u"\u2014" u"5", 0.0}, // em dash
        {speed, u"1 ms", kRefused},
        {speed, u"1 dB", kRefused},
        {speed, u"e5", kRefused},
        {speed, u"\uFF15" u"0", kRefused}, // fullwidth 5
        {speed, u"5\uFF10", kRefused},
        {speed, u"1.2.3", kRefused},
        {speed, u"1 2", kRefused},
        {speed, u"12abc", kRefused},
        {speed, u"LFO 12", kRefused},
        {speed, u"0x10", kRefused},
        {speed, u"1e999", kRefused},
        {speed, u"1e-400", kRefused},
        {speed, u"nan", kRefused},
        {speed, u"-", kRefused},
        {speed, u"", kRefused},
        {speed, u"   ", kRefused},
        {speed, u"1,000.5", kRefused},
        // Semitones: "st" or the unit's name; a whole number gives a value that shows it.
        {tune, u"-5 st", normalisedOf(tune, -5.0)},
        {tune, u"\u2212" u"5 st", normalisedOf(tune, -5.0)},
        {tune, u"\u2013" u"5", normalisedOf(tune, -5.0)},
        {tune, u"7 semitones", normalisedOf(tune, 7.0)},
        {tune, u"7 ct", kRefused},
        // A level: its unit, and its own "-inf dB" of silence.
        {noise, u"-inf dB", 0.0},
        {noise, u"\u2212inf dB", 0.0},
        {noise, u"3,5 dB", normalisedOf(noise, 3.5)},
        {noise, u"-inf", kRefused},
        {noise, u"inf dB", kRefused},
        // A key: by its name as the editor shows it, or by its number.
        {key, u"C4", normalisedOf(key, 60.0)},
        {key, u"c4", normalisedOf(key, 60.0)},
        {key, u"C#4", normalisedOf(key, 61.0)},
        {key, u"Db4", normalisedOf(key, 61.0)},
        {key, u"C1", normalisedOf(key, 24.0)},
        {key, u"60", normalisedOf(key, 60.0)},
        {key, u"60.0000", normalisedOf(key, 60.0)},
        {key, u"C 4", kRefused},
        {key, u"H4", kRefused},
        {key, u"C4 Hz", kRefused},
        // A choice: an item's text or a whole index in range.
        {range, u"+1 oct", 2.0 / 5.0},
        {range, u" -1 oct ", 1.0},
        {range, u"0", 0.0},
        {range, u"5", 1.0},
        {range, u"03", 3.0 / 5.0},
        {range, u"6", kRefused},
        {range, u"1e8", kRefused},
        {range, u"1e-400", kRefused},
        {range, u"1.0", kRefused},
        {range, u"-0", kRefused},
        {range, u"+1", kRefused},
        {range, u"2 oct", kRefused},
        {range, u"\uFF11", kRefused},
        // Words of a continuous value.
        {mode, u"Key mem", normalisedOf(mode, 2.0)},
        {mode, u"Uni last", normalisedOf(mode, 6.0)},
        {mode, u"Key", kRefused},
        {pan, u"100L 0R", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Descriptor(c.id).mDisplayName + ": \"" + Utf8(reinterpret_cast<const Vst::TChar*>(c.text.c_str())) +
                     "\"");
        const double read = Read(c.id, c.text);
        if (c.value == kRefused)
            EXPECT_EQ(read, kRefused);
        else
            EXPECT_NEAR(read, c.value, 1e-6);
    }
    // The words of a synced speed name values, and a whole key or step shows as itself.
    EXPECT_GE(Read(speed, u"Tempo/4"), 0.0);
    EXPECT_EQ(EditorText(key, Read(key, u"C4")), "C4");
    EXPECT_EQ(EditorText(key, Read(key, u"B3")), "B3");
    EXPECT_EQ(EditorText(tune, Read(tune, u"-5 st")), "-5 st");
    EXPECT_EQ(plainOf(speed, Read(speed, u"0,07 Hz")), plainOf(speed, Read(speed, u"0.07")));
}

// The round trip of every host-visible parameter's texts gives the same values under a
// decimal-comma locale as under C, and no text fails to read back as itself under either.
TEST_F(ValueTexts, EveryTextReadsBackTheSameUnderCAndUnderADecimalComma)
{
    int failuresUnderC = 0;
    const std::vector<std::string> underC = RoundTrips(failuresUnderC);
    EXPECT_EQ(failuresUnderC, 0);
    ASSERT_GT(mAll.size(), 3000u);
    std::vector<std::string> underComma;
    int failuresUnderComma = 0;
    {
        ASSERT_COMMA_LOCALE(comma);
        underComma = RoundTrips(failuresUnderComma);
        // What the editor shows follows the user's locale: a decimal comma.
        EXPECT_EQ(EditorText(Id("Patch 1 Line 1 LFO speed"), 0.5).find(','), 1u)
            << EditorText(Id("Patch 1 Line 1 LFO speed"), 0.5);
    }
    EXPECT_EQ(failuresUnderComma, 0);
    ASSERT_EQ(underComma.size(), underC.size());
    int differences = 0;
    for (std::size_t i = 0; i < underC.size(); ++i)
        if (underC[i] != underComma[i] && ++differences <= 10)
            ADD_FAILURE() << underC[i] << " under C, " << underComma[i] << " under " << HarvenTests::kCommaLocaleName;
    EXPECT_EQ(differences, 0);
}

} // namespace
