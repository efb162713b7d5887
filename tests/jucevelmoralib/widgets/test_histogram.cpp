// The harmonics histogram headless: the tools over locked and free bars, the restriction series,
// the preset slots, the growing animation and the signed drawing.

#include <gmock/gmock.h>

#include "jucevelmoralib/src/widgets/Histogram.h"
#include "jucevelmoralib/widgets/EnvelopeTestSupport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using vj::Histogram;

// Builds histograms from markup over fake parameters and drives them with synthetic mouse events,
// named slots and manual animation ticks. Results are read back as bar values, parameter writes,
// emitted signals or pixels of a painted image. Bar i is bound to parameter i + 1, an offset to
// keep in mind wherever a test mixes the two. A test that builds a second histogram calls
// NewBuilder first.
class HistogramTest : public BenchTest
{
protected:
    /** A histogram `title` of `bars` bars, 10 pixels each, 100 high, over parameters 1... */
    Histogram* BuildHistogram(int bars, const std::string& attributes = {}, const std::string& title = "h")
    {
        // The parameters must exist before the build binds the bars to them. Entries are
        // overwritten, so a second histogram starts with fresh values and no recorded writes.
        for (int i = 1; i <= bars; ++i)
            mParams[static_cast<std::uint32_t>(i)] = MakeParam("harmonic_" + std::to_string(i));
        EXPECT_TRUE(Build("<histogram title=\"" + title + "\" x=\"0\" y=\"0\" w=\"" + std::to_string(10 * bars) +
                          "\" h=\"100\" bars-count=\"" + std::to_string(bars) + "\" fg-color=\"FF00FF00\" " + attributes +
                          ">" + MultipleParams(1, std::vector<std::string>(static_cast<std::size_t>(bars))) +
                          "</histogram>"))
            << BuildError();
        return Get<Histogram>(title);
    }
    std::vector<float> Bars(const Histogram& h) const
    {
        std::vector<float> values;
        // Rounding to two decimals removes the float error of interpolated values, so the tests
        // can compare with exact literals.
        for (int i = 0; i < h.GetBarCount(); ++i)
            values.push_back(std::round(h.GetBarValue(i) * 100.0f) / 100.0f);
        return values;
    }
};

TEST_F(HistogramTest, ShiftDrawsALineOverTheFreeBarsOnly)
{
    Histogram* h = BuildHistogram(8);
    // With this tool the modifiers of each mouse event decide the action: shift draws a line, the
    // right button erases.
    CallSlot<void(int)>(*h, "SwitchTool", static_cast<int>(Histogram::kByModifier));
    CallSlot<void(int)>(*h, "SwitchRestriction", 1); // odd harmonics: bars 0, 2, 4, 6 free
    const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);
    // x 25 is bar 2 and y 80 of 100 is value 0.2; the drag ends on bar 6 at 0.6. The line gives
    // bar 4 the value 0.4, while bars 3 and 5 are locked and keep 0.
    h->mouseDown(MouseEventOn(*h, 25, 80, shift));
    h->mouseDrag(MouseEventOn(*h, 65, 40, shift));
    h->mouseUp(MouseEventOn(*h, 65, 40, shift));
    EXPECT_THAT(Bars(*h), ElementsAre(0.0f, 0.0f, 0.2f, 0.0f, 0.4f, 0.0f, 0.6f, 0.0f));
    EXPECT_FLOAT_EQ(mParams[5].value, 0.4f);
    EXPECT_EQ(mParams[4].writes.size(), 0u) << "locked bars are not written";
    // The right button erases a range back to the start value.
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    // The drag runs leftwards from the right edge, taken as bar 7, to bar 2. Its y of 0 would mean
    // value 1 to a drawing tool, so the zeros can only come from erasing.
    h->mouseDown(MouseEventOn(*h, 80, 0, right));
    h->mouseDrag(MouseEventOn(*h, 20, 0, right));
    EXPECT_THAT(Bars(*h), ElementsAre(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f));
}

TEST_F(HistogramTest, PointsMapToBarsAndValuesAtTheEdges)
{
    Histogram* h = BuildHistogram(8);
    // Points outside are clamped on both axes: x 80 is one pixel past the last bar of an 80-pixel
    // widget, and y 300 lies far below the bottom.
    EXPECT_EQ(h->PointToBar(80, -5), std::make_pair(7, 1.0f)) << "the right edge and above the top";
    EXPECT_EQ(h->PointToBar(-3, 300), std::make_pair(0, 0.0f));
    h->SetRestriction(4);
    NewBuilder();
    Histogram* sixteen = BuildHistogram(16, {}, "h16");
    sixteen->SetRestriction(4);
    std::vector<int> free;
    // The free harmonics are 3 doubled again and again; the next one, 24, lies beyond 16 bars.
    // Indices are one less than the harmonic numbers.
    for (int i = 0; i < 16; ++i)
        if (!sixteen->IsLocked(i))
            free.push_back(i);
    EXPECT_THAT(free, ElementsAre(2, 5, 11)) << "harmonics 3, 6 and 12";
}

TEST_F(HistogramTest, PresetSlotsWriteEveryBarAndAnimationGrowsThemBack)
{
    Histogram* h = BuildHistogram(8);
    SignalRecorder signals;
    signals.Listen(h, "AnimationTriggered");
    CallSlot<void()>(*h, "TrianglePhases");
    // Bars 2 and 6 are harmonics 3 and 7; the others are written as 0.
    EXPECT_THAT(Bars(*h), ElementsAre(0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f));
    CallSlot<void()>(*h, "SawtoothHarmonics");
    // Parameter 4 is the fourth harmonic, and a sawtooth gives harmonic n the height 1 / n.
    EXPECT_FLOAT_EQ(mParams[4].value, 0.25f);
    CallSlot<void()>(*h, "Animate");
    EXPECT_EQ(signals.Take(), std::vector<std::string>{"AnimationTriggered"});
    EXPECT_FLOAT_EQ(h->GetBarValue(0), 0.0f) << "the bars start again from the bottom";
    CallSlot<void()>(*h, "Animate");
    EXPECT_TRUE(signals.Take().empty()) << "ignored while running";
    int ticks = 0;
    // The cap of 20 keeps an animation that never finishes from hanging the test; reaching it
    // fails the limit of 11 below.
    while (h->IsAnimating() && ticks < 20) {
        h->Tick();
        ++ticks;
    }
    EXPECT_LE(ticks, 11);
    // Bar 1 is back at 1 / 2, the sawtooth value it had before the animation.
    EXPECT_FLOAT_EQ(h->GetBarValue(1), 0.5f);
}

TEST_F(HistogramTest, SignedBarsGrowFromTheMiddleAndShiftOffsetsTheStoredValues)
{
    Histogram* h = BuildHistogram(4, "signed=\"1\"");
    // The pixel columns 4, 14 and 24 checked below lie in bars 0, 1 and 2, of which bar 2 is left
    // unchanged.
    Change(1, 1.0f, *h);
    Change(2, 0.0f, *h);
    const juce::Image image = SaveScreenshot(PaintOn(*h), "histogram_signed");
    const juce::Colour green(0xFF00FF00u);
    EXPECT_TRUE(Near(image.getPixelAt(4, 1), green)) << "1 draws from row 1 ...";
    EXPECT_TRUE(Near(image.getPixelAt(4, 49), green)) << "... to row 50";
    EXPECT_FALSE(Near(image.getPixelAt(14, 49), green));
    EXPECT_TRUE(Near(image.getPixelAt(14, 99), green)) << "0 from the middle to the bottom";
    EXPECT_FALSE(Near(image.getPixelAt(24, 30), green)) << "0.5 draws no bar";
    EXPECT_TRUE(Near(image.getPixelAt(24, 50), green)) << "the base line in the middle";

    NewBuilder();
    Histogram* shifted = BuildHistogram(4, "shift=\"0.5\"", "shifted");
    // The shift is added on writing and taken off on reading: 0.2 is stored as 0.7 and read back
    // as 0.2.
    shifted->SetBarValue(0, 0.2f, true);
    EXPECT_FLOAT_EQ(mParams[1].value, 0.7f);
    EXPECT_FLOAT_EQ(shifted->GetBarValue(0), 0.2f);
    NewBuilder();
    for (int i = 1; i <= 4; ++i)
        mParams[static_cast<std::uint32_t>(i)] = MakeParam("p");
    // Built by hand because BuildHistogram expects success and makes as many parameters as bars;
    // here 5 bars meet 4 parameters.
    EXPECT_FALSE(Build("<histogram title=\"bad\" x=\"0\" y=\"0\" w=\"40\" h=\"10\" bars-count=\"5\">" +
                       MultipleParams(1, std::vector<std::string>(4)) + "</histogram>"));
    EXPECT_THAT(BuildError(), HasSubstr("Histogram: The number of bars is different from the number of parameters"));
}

} // namespace
