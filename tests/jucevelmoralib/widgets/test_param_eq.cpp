// The parametric equaliser view headless: the frequency and gain mappings, the drawn response
// and handles, and the handle gestures (frequency and gain, or a peak's width with the right
// button), each one edit on the band's parameters.

#include <cmath>

#include <gmock/gmock.h>

#include "jucevelmoralib/src/widgets/ParamEQ.h"
#include "jucevelmoralib/widgets/EnvelopeTestSupport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using vj::ParamEQ;

// Checks a 400 x 200 parametric equaliser view by its mappings, its curve and handles, and the
// parameter writes that mouse gestures cause. The builder fills fake parameters 1 to 14 and builds
// the view from a description. Tests then change single ids or send mouse events, and compare the
// view's answers with the values and gesture counts kept in those parameters. The ids in the tests
// depend on the order of the role list: band 1 has 1 to 3, band 2 has 4 to 7, band 3 has 8 to 11
// and band 4 has 12 to 14.
class ParamEQTest : public BenchTest
{
protected:
    /** An equaliser "eq" of 400 x 200 over parameters 1..14: bands at `frequency` and `gain`,
        widths 0.5, switches on. */
    ParamEQ* BuildEQ(const std::string& attributes = {}, float frequency = 0.5f, float gain = 0.5f,
                     const std::string& title = "eq")
    {
        // Only bands 2 and 3 have a width, so the first and last bands take three ids and the
        // middle ones four.
        const std::vector<std::string> roles{"f1", "g1", "s1", "f2", "g2", "w2", "s2",
                                             "f3", "g3", "w3", "s3", "f4", "g4", "s4"};
        for (std::size_t i = 0; i < roles.size(); ++i) {
            const char kind = roles[i][0];
            // Ids are one above the index: "w2" at index 5 becomes parameter 6.
            mParams[static_cast<std::uint32_t>(i + 1)] =
                MakeParam("eq_" + roles[i], kind == 'f' ? frequency : kind == 'g' ? gain : kind == 'w' ? 0.5f : 1.0f);
        }
        // ASSERT_TRUE needs a void function, so a failed build is only recorded here and the
        // lookup still runs.
        EXPECT_TRUE(Build("<param-eq title=\"" + title + R"(" x="0" y="0" w="400" h="200" color="FF30FF90" fg-color="FF30FF90" )" +
                          attributes + ">" + MultipleParams(1, roles) + "</param-eq>"))
            << BuildError();
        return Get<ParamEQ>(title);
    }
    // Returns the count only when begins and ends match, so comparing it with 1 also catches a
    // gesture left open.
    static int Gestures(const FakeParam& p) { return p.begins == p.ends ? p.begins : -1; }
};

TEST_F(ParamEQTest, ValuesMapToFrequenciesGainsAndGridTexts)
{
    ParamEQ* eq = BuildEQ();
    ASSERT_NE(eq, nullptr);
    EXPECT_FLOAT_EQ(eq->ValueToFrequency(0.0f), 20.0f);
    EXPECT_FLOAT_EQ(eq->ValueToFrequency(1.0f), 20000.0f);
    // 0.05 lies halfway between the first two frequency points, which gives about 75.05 Hz.
    EXPECT_FLOAT_EQ(eq->ValueToFrequency(0.05f), 0.5f * 20.0f + 0.5f * 130.105f);
    EXPECT_GT(eq->FrequencyToX(20000.0f), 0.0f);
    EXPECT_EQ(static_cast<int>(eq->FrequencyToX(20000.0f)), eq->PlotLeft() + eq->PlotWidth())
        << "the 1666 ratio puts 20 kHz a fraction beyond the plot, floored";
    EXPECT_FLOAT_EQ(ParamEQ::GainDb(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(ParamEQ::GainDb(0.0f), -20.0f);
    EXPECT_FLOAT_EQ(ParamEQ::GainDb(1.0f), 20.0f);
    // The gain is not linear in dB: a straight line from 0 to 20 dB would give 10 here.
    EXPECT_NEAR(ParamEQ::GainDb(0.75f), 14.81f, 0.01f);
    std::vector<std::string> texts;
    // One decimal is kept and rounded downwards, which shows on the negative value: -13.33 becomes
    // -13.4, while 13.33 becomes 13.3.
    for (float f : {12.0f, 130.105f, 1204.197f, 20000.0f, -40.0f / 3.0f, 40.0f / 3.0f})
        texts.push_back(ParamEQ::FormatGridValue(f));
    EXPECT_THAT(texts, ElementsAre("12", "130.1", "1.2K", "20K", "-13.4", "13.3"));
    NewBuilder();
    ParamEQ* narrow = BuildEQ(R"(min-freq="20" max-freq="20000" min2="200" max2="2000")", 0.5f, 0.5f, "narrow");
    ASSERT_NE(narrow, nullptr);
    EXPECT_FLOAT_EQ(narrow->ValueToFrequency(0.0f), 130.105f) << "20 Hz is then the last point at or below the minimum";
    for (float v : {0.0f, 0.3f, 1.0f}) {
        // Band 2 stays within min2 and max2 over its whole value range, and value to x and back
        // must agree within 0.03.
        const float f = narrow->BandFrequency(v, 2);
        EXPECT_GE(f, 200.0f);
        EXPECT_LE(f, 2000.0f);
        EXPECT_NEAR(narrow->XToBandValue(narrow->BandValueToX(v, 2), 2), v, 0.03f) << v;
    }
}

TEST_F(ParamEQTest, APeakRaisesTheCurveAndItsHandleSitsOnTheLinearGain)
{
    ParamEQ* eq = BuildEQ();
    Change(5, 0.75f, *eq); // band 2 at +14.81 dB
    const juce::Point<int> handle = eq->HandleCentre(2);
    const float middle = static_cast<float>(eq->PlotTop()) + static_cast<float>(eq->PlotHeight()) / 2.0f;
    // The handle follows the raw value, not the dB: 0.75 is 0.25 above the centre value, so it
    // sits a quarter of the plot height above the middle.
    EXPECT_NEAR(static_cast<float>(handle.y), middle - 0.25f * static_cast<float>(eq->PlotHeight()), 1.0f);
    // The response is inverted, hence the minus sign: a boost of 14.81 dB is a response of about
    // 0.18.
    const float level = static_cast<float>(-20.0 * std::log10(eq->GetResponse(eq->BandFrequency(0.5f, 2))));
    EXPECT_NEAR(level, 14.81f, 0.05f);
    // The plot height spans 80 dB, so 14.81 / 80 gives 0.185 and the curve peaks below its handle.
    EXPECT_NEAR((middle - eq->LevelToY(level)) / static_cast<float>(eq->PlotHeight()), 0.185f, 0.005f);
    const juce::Image image = SaveScreenshot(PaintOn(*eq), "param_eq_peak");
    EXPECT_GT(image.getPixelAt(handle.x, handle.y).getGreen(), 0xE0) << "the band's handle";
    // y grows downwards, so the top of the bounds is the highest level of the curve.
    const juce::Rectangle<float> curve = eq->GetCurvePath().getBounds();
    EXPECT_NEAR(curve.getY(), eq->LevelToY(level), 2.0f) << "the curve's peak";
}

TEST_F(ParamEQTest, DraggingAHandleIsOneGestureOnItsBand)
{
    // Bands built alike have coinciding handles; spreading their frequencies lets the press find
    // band 3 alone.
    ParamEQ* eq = BuildEQ({}, 0.3f);
    Change(4, 0.5f, *eq); // the bands apart from one another
    Change(8, 0.8f, *eq);
    Change(12, 0.95f, *eq);
    const juce::Point<int> h3 = eq->HandleCentre(3);
    eq->mouseDown(MouseEventOn(*eq, h3.x, h3.y, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(eq->GetSelectedBand(), 3);
    // A quarter of the plot height below the top means a gain of 1 - 0.25 = 0.75.
    eq->mouseDrag(MouseEventOn(*eq, h3.x + 40, eq->PlotTop() + eq->PlotHeight() / 4, juce::ModifierKeys::leftButtonModifier));
    // The release is at y 0, yet the gain must stay at 0.75: letting go writes no new position.
    eq->mouseUp(MouseEventOn(*eq, h3.x + 40, 0));
    EXPECT_GT(mParams[8].value, 0.3f) << "frequency to the right";
    EXPECT_NEAR(mParams[9].value, 0.75f, 0.01f);
    // The width is bracketed along with frequency and gain, although a left drag does not aim at
    // it.
    for (std::uint32_t id : {8u, 9u, 10u})
        EXPECT_EQ(Gestures(mParams[id]), 1) << id;
    EXPECT_EQ(mParams[4].begins, 0) << "other bands untouched";

    // The right button moves only a peak's width, a full unit per plot height.
    const juce::Point<int> h2 = eq->HandleCentre(2);
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    const float frequency = mParams[4].value;
    eq->mouseDown(MouseEventOn(*eq, h2.x, h2.y, right));
    // A quarter of the plot height upwards adds 0.25 to the width of 0.5; the 30 pixels sideways
    // must leave the frequency alone.
    eq->mouseDrag(MouseEventOn(*eq, h2.x + 30, h2.y - eq->PlotHeight() / 4, right));
    eq->mouseUp(MouseEventOn(*eq, h2.x, h2.y, right));
    EXPECT_NEAR(mParams[6].value, 0.75f, 0.01f);
    EXPECT_FLOAT_EQ(mParams[4].value, frequency);
    EXPECT_EQ(Gestures(mParams[4]), 1) << "its frequency and gain bracketed too";
    // A press away from every handle selects nothing and opens no edit.
    eq->mouseDown(MouseEventOn(*eq, 2, 2));
    EXPECT_EQ(eq->GetSelectedBand(), -1);
}

TEST_F(ParamEQTest, AllBandsOffGiveAFlatLineAndNoHandle)
{
    ParamEQ* eq = BuildEQ("draw-grid=\"0\"");
    // These ids are the four on/off switches.
    for (std::uint32_t id : {3u, 7u, 11u, 14u})
        Change(id, 0.0f, *eq);
    // Without the grid the plot starts at the left edge, with no margin.
    EXPECT_EQ(eq->PlotLeft(), 0);
    EXPECT_FLOAT_EQ(eq->GetCurvePath().getBounds().getHeight(), 0.0f);
    // A switched-off band still reports a handle centre, but a hit there finds nothing.
    EXPECT_FALSE(eq->HitTestBands(eq->HandleCentre(1).x, eq->HandleCentre(1).y));
    SaveScreenshot(PaintOn(*eq), "param_eq_flat");
}

TEST_F(ParamEQTest, IncompleteOrUnusableDescriptionsAreRefused)
{
    struct Case { std::string attributes; std::string message; };
    // The cases are a lower bound without its upper one, a minimum of 0 Hz and a dB line count of
    // zero.
    for (const Case& c : {Case{"min-freq=\"20\"", "One of the attributes (freq-min or freq-max) is not defined"},
                          Case{"min-freq=\"0\" max-freq=\"100\"", "min-freq"},
                          Case{"dB-lines=\"0\"", "dB-lines"}}) {
        NewBuilder();
        // All 14 parameters exist in each case, so the refusal comes from the attribute; the
        // message check confirms which one.
        for (std::uint32_t id = 1; id <= 14; ++id)
            mParams[id] = MakeParam("p" + std::to_string(id));
        EXPECT_FALSE(Build("<param-eq title=\"bad\" x=\"0\" y=\"0\" w=\"100\" h=\"100\" " + c.attributes + ">" +
                           MultipleParams(1, std::vector<std::string>(14)) + "</param-eq>"));
        EXPECT_THAT(BuildError(), HasSubstr(c.message)) << c.attributes;
    }
}

} // namespace
