// The note curve editor, the histogram and the equaliser view in a real window under Xvfb, used
// through XTest: breakpoints added, dragged and removed with the mouse, bars painted in one drag,
// and an equaliser handle dragged as one gesture on its band. Skipped without a display.

#include <cstring>

#include "jucevelmoralib/src/widgets/Histogram.h"
#include "jucevelmoralib/src/widgets/NoteCurveEditor.h"
#include "jucevelmoralib/src/widgets/ParamEQ.h"
#include "jucevelmoralib/widgets/DisplayInputTest.h"
#include "jucevelmoralib/widgets/EnvelopeTestSupport.h"

namespace {

using namespace OnDisplay;
using vj::Histogram;
using vj::NoteCurveEditor;
using vj::ParamEQ;

} // namespace

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class NoteCurveOnDisplay : public DisplayInputTest
{
};

// Takes one breakpoint through its whole life with real mouse input: a left click creates it, a
// drag moves it and a right click removes it. Every position is given in the editor's own
// coordinates and converted by At, so the editor's offset in the window does not appear in the
// numbers.
TEST_F(NoteCurveOnDisplay, ClicksAddBreakpointsDragsMoveThemAndTheRightButtonRemovesThem)
{
    for (std::uint32_t id = 1; id <= 130; ++id)
        mParams[id] = MakeParam("note_" + std::to_string(id));
    mParams[129].isData = true;
    mParams[130].isData = true;
    Show(R"(<notecurveeditor title="notes" x="10" y="50" w="381" h="200" bg-color="FFFF6040" fg-color="FF808080">)" +
         MultipleParams(1, std::vector<std::string>(130)) + "</notecurveeditor>");
    auto* editor = Get<NoteCurveEditor>("notes");
    ASSERT_NE(editor, nullptr);
    Click(At(*editor, 120, 150));
    ASSERT_EQ(editor->GetNbPoints(), 3u);
    EXPECT_EQ(editor->PointCentre(1), juce::Point<int>(120, 150));
    // The new point dragged up by 100: the note table follows.
    Drag(At(*editor, 120, 150), At(*editor, 120, 50));
    EXPECT_EQ(editor->PointCentre(1).y, 50);
    std::vector<float> table(128);
    // The size must be asserted before the copy, which reads 512 bytes without looking at the
    // length. They fill the 128 floats exactly.
    ASSERT_EQ(mParams[130].data.size(), 512u);
    std::memcpy(table.data(), mParams[130].data.data(), 512);
    // Note 40 is on column 3 x 40 = 120, the point's own, and the height is 1 - 50 / 200 = 0.75.
    EXPECT_FLOAT_EQ(table[40], 0.75f);
    Screenshot(*mRoot, "note_curve_on_display");
    // The right button on it removes it with the segment to its right.
    Click(At(*editor, 120, 50), 3);
    // The click arrives through the message loop, so the test waits for its effect. The check
    // after it is still needed, as it reports the count if the wait ran out.
    PumpUntil([&] { return editor->GetNbPoints() == 2u; });
    EXPECT_EQ(editor->GetNbPoints(), 2u);
    EXPECT_EQ(editor->GetNbSegments(), 1u);
}

class HistogramOnDisplay : public DisplayInputTest
{
};

TEST_F(HistogramOnDisplay, OneDragPaintsTheBarsUnderThePointer)
{
    for (std::uint32_t id = 1; id <= 8; ++id)
        mParams[id] = MakeParam("harmonic_" + std::to_string(id));
    Show(R"(<histogram title="h" x="20" y="50" w="320" h="200" bars-count="8" fg-color="FF00FF00">)" +
         MultipleParams(1, std::vector<std::string>(8)) + "</histogram>");
    auto* h = Get<Histogram>("h");
    ASSERT_NE(h, nullptr);
    // Eight bars over 320 pixels are 40 wide each, so the drag runs from the middle of the first
    // bar to the middle of the last one. At 50 of 200 from the top, each bar it crosses is set to
    // 1 - 50 / 200 = 0.75.
    Drag(At(*h, 20, 50), At(*h, 300, 50));
    for (std::uint32_t id : {1u, 4u, 8u})
        EXPECT_NEAR(mParams[id].value, 0.75f, 0.01f) << id;
    const juce::Image shown = Screenshot(*mRoot, "histogram_on_display");
    // The point is 130, 150 inside the histogram, shifted by its position in the root. 130 / 40
    // gives bar 3 counted from 0, and row 150 is below the bar's top at 50, so it shows the fill
    // colour.
    EXPECT_TRUE(Near(shown.getPixelAt(20 + 130, 50 + 150), juce::Colour(0xFF00FF00u), 3)) << "bar 3 drawn";
}

class ParamEQOnDisplay : public DisplayInputTest
{
};

TEST_F(ParamEQOnDisplay, DraggingAHandleEditsItsBandInOneGesture)
{
    const std::vector<float> values{0.1f, 0.5f, 1.0f, 0.4f, 0.5f, 0.5f, 1.0f, 0.7f, 0.5f, 0.5f, 1.0f, 0.95f, 0.5f, 1.0f};
    for (std::size_t i = 0; i < values.size(); ++i)
        mParams[static_cast<std::uint32_t>(i + 1)] = MakeParam("eq_" + std::to_string(i + 1), values[i]);
    Show(R"(<param-eq title="eq" x="0" y="50" w="400" h="200" color="FF30FF90" fg-color="FF30FF90">)" +
         MultipleParams(1, std::vector<std::string>(14)) + "</param-eq>");
    auto* eq = Get<ParamEQ>("eq");
    ASSERT_NE(eq, nullptr);
    // Handle 2 belongs to parameters 4, 5 and 6: moving it right raises the fourth, and its height
    // sets the fifth.
    const juce::Point<int> handle = eq->HandleCentre(2);
    // The target height is measured from the top of the plot, which need not be the top of the
    // widget. A quarter of the way down stands for 1 - 1 / 4 = 0.75.
    Drag(At(*eq, handle.x, handle.y), At(*eq, handle.x + 30, eq->PlotTop() + eq->PlotHeight() / 4));
    EXPECT_GT(mParams[4].value, 0.4f);
    EXPECT_NEAR(mParams[5].value, 0.75f, 0.01f);
    // One begin and one end for each parameter mean that the whole drag counts as a single edit,
    // however many mouse moves it took. The band's third parameter is part of the gesture too.
    for (std::uint32_t id : {4u, 5u, 6u}) {
        EXPECT_EQ(mParams[id].begins, 1) << id;
        EXPECT_EQ(mParams[id].ends, 1) << id;
    }
    EXPECT_EQ(mParams[8].begins, 0) << "the other bands are left alone";
    const juce::Image shown = Screenshot(*mRoot, "param_eq_on_display");
    const juce::Point<int> moved = eq->HandleCentre(2);
    // The screenshot is of the root, so the widget's y of 50 is added; its x is 0 and needs no
    // shift.
    EXPECT_GT(shown.getPixelAt(moved.x, 50 + moved.y).getGreen(), 0xE0) << "the handle where it was dropped";
}
