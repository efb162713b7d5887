// The matrix line and highlight, the time ruler, the graduation and the hoverable knob, built from
// descriptions over fake parameters and painted headless.

#include "jucevelmoralib/src/widgets/GraduationComponent.h"
#include "jucevelmoralib/src/widgets/HoverableSlider.h"
#include "jucevelmoralib/src/widgets/MatrixLine.h"
#include "jucevelmoralib/src/widgets/ParamLabel.h"
#include "jucevelmoralib/src/widgets/TimeRuler.h"
#include "jucevelmoralib/widgets/EnvelopeTestSupport.h"
#include "jucevelmoralib/widgets/ScreenTestSupport.h"

using vj::GraduationComponent;
using vj::HoverableSlider;
using vj::MatrixHighlight;
using vj::MatrixLine;
using vj::TimeRuler;

namespace {

const juce::Colour kOn(0xFF00FF00u);
const juce::Colour kOff(0xFFFF0000u);
const juce::Colour kBack(0xFF000000u);

} // namespace

class MatrixTest : public ScreenTest
{
protected:
    // The images must be on disk before a build, because a matrix line whose image is missing is
    // refused. The value 5 is binary 101, one bit per cell with cell 0 in the lowest bit.
    MatrixTest()
    {
        WritePng(File("cellOn.png"), Filled(10, 10, kOn));
        WritePng(File("cellOff.png"), Filled(10, 10, kOff));
        mParams[1] = MakeParam("row1", 5.0f); // cells 0 and 2 on
        mParams[2] = MakeParam("row2", 0.0f);
    }
    /** Two rows of 20 pixels, 4 columns over 240 pixels, in a highlight 300 high (grid lines 1.5
        pixels thick) of `columns`. */
    bool BuildGrid(const std::string& rowAttributes = R"(nb-column="4" mask="15")", const std::string& columns = "4")
    {
        // Starts afresh so that one test can build several grids. Pointers fetched from an earlier
        // grid must not be used after this, which is why the tests call Get again.
        Rebuild();
        // The image path is a prefix, from which the row finds the cellOn.png and cellOff.png
        // files. The caller's attributes come after it, so a test can add an img-on that competes
        // with the prefix.
        const std::string row = R"( x="0" w="240" h="20" img-path=")" + File("cell") + "\" " + rowAttributes;
        return Build(R"(<matrixhighlight title="grid" x="0" y="0" w="240" h="300" columns=")" + columns +
                     R"(" color="FF0000FF" hl-color="FFFFFFFF">)" + R"(<matrixline title="row1" y="0" param="1")" +
                     row + "/>" + R"(<matrixline title="row2" y="20" param="2")" + row + "/>" + "</matrixhighlight>");
    }
};

TEST_F(MatrixTest, AttributesGiveTheImagesTheMaskAndTheColumns)
{
    // The "on" image is deliberately set to the "off" file: if img-path won, the row would report
    // cellOn.png instead.
    ASSERT_TRUE(BuildGrid(R"(nb-column="8" mask="0x0F" img-on=")" + File("cellOff.png") + "\"")) << BuildError();
    MatrixLine* row = Get<MatrixLine>("row1");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetImagePath("img-off"), File("cellOff.png"));
    EXPECT_EQ(row->GetAttribute().mask, 0x0F);
    EXPECT_EQ(row->GetAttribute().onImage, File("cellOff.png")) << "img-on wins over img-path";

    // The mask is read as decimal, octal with a leading 0 or hexadecimal with 0x, then cut to the
    // number of columns: 255 with 4 columns leaves 15. With 24 columns 24 bits remain, while 25
    // columns give an empty mask. Text that is no number also gives 0, and is logged.
    const struct
    {
        const char* mask;
        int columns;
        std::int32_t expected;
    } cases[] = {{"255", 4, 15}, {"017", 8, 15}, {"0xFFFFFFFF", 24, 0xFFFFFF}, {"7", 25, 0}, {"abc", 4, 0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(BuildGrid("nb-column=\"" + std::to_string(c.columns) + "\" mask=\"" + c.mask + "\"")) << BuildError();
        EXPECT_EQ(Get<MatrixLine>("row1")->GetAttribute().mask, c.expected) << c.mask << " / " << c.columns;
    }
    EXPECT_NE(mLog.Text().find("unknown mask :abc"), std::string::npos);

    // The value must be one the attribute knows: "yes" makes the whole build fail, while "0" is
    // accepted in a later test.
    EXPECT_FALSE(BuildGrid(R"(nb-column="4" mask="15" mouse-to-parent="yes")"));
    Rebuild();
    EXPECT_FALSE(Build(R"(<matrixline title="m" x="0" y="0" w="100" h="10" param="1" img-on="missing.png"/>)"));
    EXPECT_NE(BuildError().find("Can't find image missing.png for matrixline m"), std::string::npos) << BuildError();
}

TEST_F(MatrixTest, CellsShowTheirBitsAndAClickTogglesOnlyItsOwn)
{
    // Mask 7 allows cells 0 to 2, and the value 5 turns on 0 and 2. The cells start at 0, 73, 146
    // and 220, so the pixels read at 10, 83, 156 and 230 are their centres.
    ASSERT_TRUE(BuildGrid(R"(nb-column="4" mask="7")")) << BuildError();
    MatrixLine* row = Get<MatrixLine>("row1");
    ASSERT_NE(row, nullptr);
    // Cells 20 pixels square at x = trunc(i * (240 - 20) / 3).
    EXPECT_EQ(row->CellX(1), 73);
    EXPECT_EQ(row->CellX(3), 220);
    const juce::Image image = SaveScreenshot(PaintOn(*row, kBack), "matrix_line");
    EXPECT_EQ(image.getPixelAt(10, 10), kOn);
    EXPECT_EQ(image.getPixelAt(83, 10), kOff);
    EXPECT_EQ(image.getPixelAt(156, 10), kOn);
    EXPECT_EQ(image.getPixelAt(230, 10), kBack) << "cell 3 is outside the mask";

    // A click flips one bit of the value and keeps the others. x 80 lies in cell 1, so 5 becomes
    // 7; x 2 lies in cell 0, so 7 becomes 6. The later clicks, on masked cell 3 and on a disabled
    // row, leave 6.
    row->mouseDown(MouseEventOn(*row, 80, 10));
    EXPECT_FLOAT_EQ(mParams[1].value, 7.0f);
    row->mouseDown(MouseEventOn(*row, 2, 10));
    EXPECT_FLOAT_EQ(mParams[1].value, 6.0f);
    row->mouseDown(MouseEventOn(*row, 225, 10));
    EXPECT_FLOAT_EQ(mParams[1].value, 6.0f) << "outside the mask";
    row->setEnabled(false);
    row->mouseDown(MouseEventOn(*row, 2, 10));
    EXPECT_FLOAT_EQ(mParams[1].value, 6.0f) << "disabled";
}

TEST_F(MatrixTest, StateKeepsTheBitsAndRefusesAValueThatIsNoNumber)
{
    ASSERT_TRUE(BuildGrid()) << BuildError();
    MatrixLine* row = Get<MatrixLine>("row1");
    std::map<std::string, std::string> state = row->GetStateProperties();
    EXPECT_EQ(state[MatrixLine::kValueProperty], "5");
    // Restoring a state writes through to the parameter, not just to the picture: binary 1001
    // turns on cells 0 and 3.
    state[MatrixLine::kValueProperty] = "9";
    EXPECT_TRUE(row->SetStateProperties(state));
    EXPECT_FLOAT_EQ(mParams[1].value, 9.0f);
    // Neither text, an empty string nor a number too large for a float is taken. The parameter
    // still holds 9 after each refusal, so the text is checked before anything is written. A state
    // without the property is refused too.
    for (const char* bad : {"nine", "", "1e99"}) {
        state[MatrixLine::kValueProperty] = bad;
        EXPECT_FALSE(row->SetStateProperties(state)) << bad;
        EXPECT_FLOAT_EQ(mParams[1].value, 9.0f) << bad;
    }
    state.erase(MatrixLine::kValueProperty);
    EXPECT_FALSE(row->SetStateProperties(state));
}

TEST_F(MatrixTest, TheHighlightDrawsTheGridAndEmphasisesTheReportedCell)
{
    ASSERT_TRUE(BuildGrid()) << BuildError();
    MatrixHighlight* grid = Get<MatrixHighlight>("grid");
    MatrixLine* row2 = Get<MatrixLine>("row2");
    ASSERT_NE(grid, nullptr);
    // A centre is the truncated start of a cell plus half its 20 pixels: 73 + 10 = 83 and 146 + 10
    // = 156. These are the places where the rows draw their cells, so the grid lines run through
    // the middle of them.
    EXPECT_EQ(grid->GetColumnCentres(), (std::vector<int>{10, 83, 156, 230}));
    EXPECT_EQ(grid->GetRowTops(), (std::vector<int>{0, 20}));
    EXPECT_EQ(grid->ColumnAt(120), 1) << "|120 - 83| is 37, within half of 73.3";
    // The last centre is 230, and 40 pixels is more than half the column spacing, so x 270 belongs
    // to no column.
    EXPECT_EQ(grid->ColumnAt(270), -1);

    // Rows report to their parent: a move over row 2 at its column 2.
    EXPECT_EQ(row2->GetListeners().count(grid), 1u);
    // The move gives the highlight its column and row top but does not switch the emphasis on.
    // That takes the mouseEnter further down, so the picture painted in between still shows plain
    // lines.
    row2->mouseMove(MouseEventOn(*row2, 160, 10));
    EXPECT_EQ(grid->GetHoveredColumn(), 2);
    EXPECT_EQ(grid->GetHoveredRowTop(), 20);
    // Calls the highlight's own paint method, so the cells of the rows do not cover the lines that
    // are checked.
    auto paintGrid = [&] {
        return Painted(240, 300, kBack, [&](juce::Graphics& g) { grid->PaintSmartComponent(g); });
    };
    const auto isLineColour = [](juce::Colour c) { return c.getBlue() > 150 && c.getRed() == 0; };
    juce::Image quiet = paintGrid();
    EXPECT_TRUE(isLineColour(quiet.getPixelAt(156, 5))) << "the column line in the line colour";
    EXPECT_EQ(quiet.getPixelAt(156, 40), kBack) << "columns end half a row below the last row's top";
    row2->mouseEnter(MouseEventOn(*row2, 160, 10));
    EXPECT_TRUE(grid->IsHovered());
    const juce::Image hovered = SaveScreenshot(paintGrid(), "matrix_highlight");
    // x 156 is the centre of the hovered column 2. The row's line runs through its middle, at 20 +
    // 10 = 30, which is the y read next. Column 1 must keep the plain colour.
    EXPECT_EQ(hovered.getPixelAt(156, 5), juce::Colours::white);
    EXPECT_EQ(hovered.getPixelAt(40, 30), juce::Colours::white) << "the hovered row's line";
    EXPECT_TRUE(isLineColour(hovered.getPixelAt(83, 5)));
    row2->mouseExit(MouseEventOn(*row2, 160, 10));
    EXPECT_FALSE(grid->IsHovered());
}

TEST_F(MatrixTest, ARowWithoutMouseToParentNeitherRegistersNorPassesEnterOn)
{
    // The row is still a child of the highlight, but it does not register it as a listener.
    // Entering the row therefore does not reach the highlight.
    ASSERT_TRUE(BuildGrid(R"(nb-column="4" mask="15" mouse-to-parent="0")")) << BuildError();
    MatrixHighlight* grid = Get<MatrixHighlight>("grid");
    MatrixLine* row = Get<MatrixLine>("row1");
    EXPECT_TRUE(row->GetListeners().empty());
    row->mouseEnter(MouseEventOn(*row, 10, 10));
    EXPECT_FALSE(grid->IsHovered());
    EXPECT_EQ(grid->GetHoveredColumn(), 0) << "nothing reported yet: column 0";

    // A highlight without columns draws nothing.
    ASSERT_TRUE(BuildGrid(R"(nb-column="4" mask="15")", "0")) << BuildError();
    grid = Get<MatrixHighlight>("grid");
    const juce::Image none = Painted(240, 300, kBack, [&](juce::Graphics& g) { grid->PaintSmartComponent(g); });
    EXPECT_EQ(PixelsOtherThan(none, {0, 0, 240, 300}, kBack), 0);
}

TEST_F(MatrixTest, OneColumnHasOneCellAndNoSpacing)
{
    ASSERT_TRUE(BuildGrid(R"(nb-column="1" mask="1")", "1")) << BuildError();
    MatrixLine* row = Get<MatrixLine>("row1");
    MatrixHighlight* grid = Get<MatrixHighlight>("grid");
    // The spacing normally divides by the number of columns less one, which would be zero here, so
    // a single column has a spacing of 0.
    EXPECT_FLOAT_EQ(row->GetColumnSpacing(), 0.0f);
    // The click is far to the right of the cell's 20 pixels and still counts for it, turning 5
    // into 4. The highlight is stricter: x 15 is 5 pixels from the centre and gives column 0, x
    // 100 gives none.
    row->mouseDown(MouseEventOn(*row, 100, 10));
    EXPECT_FLOAT_EQ(mParams[1].value, 4.0f) << "the only cell, bit 0, cleared";
    EXPECT_EQ(grid->GetColumnCentres(), (std::vector<int>{10}));
    EXPECT_EQ(grid->ColumnAt(15), 0);
    EXPECT_EQ(grid->ColumnAt(100), -1);
    EXPECT_EQ(PaintOn(*row, kBack).getPixelAt(10, 10), kOff);
}

// ---- Time ruler ---------------------------------------------------------------------------------

class RulerTest : public ScreenTest
{
protected:
    /** A ruler 400 x 40 with a 20-pixel band inside a 400-pixel-wide view. */
    TimeRuler* BuildRuler(const std::string& attributes = {})
    {
        // The parent view is as wide as the ruler at zoom 1. A zoomed ruler grows beyond it and
        // scrolls by taking a negative x. A refused description gives null, with the reason left
        // in BuildError.
        Rebuild();
        if (!Build(R"(<smartcomponent title="view" x="0" y="0" w="400" h="40"><timeruler title="ruler" x="0" y="0" w="400" h="40" max_time="10" ruler_height="20" )" +
                   attributes + "/></smartcomponent>"))
            return nullptr;
        return Get<TimeRuler>("ruler");
    }
};

TEST_F(RulerTest, StepsAndLabelsFollowTheLabelWidth)
{
    float tick = 0, label = 0;
    // The two steps come back through the last two arguments, which each call overwrites. A label
    // stands at every second tick in the first two cases and at every tick in the next. When the
    // first argument exceeds the second, both steps come out as 1.
    TimeRuler::Steps(60.0f, 1000.0f, tick, label);
    EXPECT_EQ(tick, 10.0f);
    EXPECT_EQ(label, 20.0f);
    TimeRuler::Steps(1.0f, 1000.0f, tick, label);
    EXPECT_EQ(tick, 0.125f);
    EXPECT_EQ(label, 0.25f);
    TimeRuler::Steps(990.0f, 1000.0f, tick, label);
    EXPECT_EQ(tick, 100.0f);
    EXPECT_EQ(label, 100.0f);
    TimeRuler::Steps(2000.0f, 1000.0f, tick, label);
    EXPECT_EQ(tick, 1.0f);
    EXPECT_EQ(label, 1.0f);
    // The number of decimals follows the value: none for a whole number, two for 2.5 and three for
    // 0.125.
    EXPECT_EQ(TimeRuler::Label(2.5f), "2.50");
    EXPECT_EQ(TimeRuler::Label(0.125f), "0.125");
    EXPECT_EQ(TimeRuler::Label(3.0f), "3");
}

TEST_F(RulerTest, DraggingInTheBandZoomsAroundThePressAndNeverShowsEmptySpace)
{
    TimeRuler* ruler = BuildRuler(R"(max-zoom-factor="4" bg-color="FF202020" fg-color="FFFFFFFF")");
    ASSERT_NE(ruler, nullptr) << BuildError();
    EXPECT_EQ(ruler->GetReferenceWidth(), 400);
    const juce::Image painted = SaveScreenshot(PaintOn(*ruler), "time_ruler");
    EXPECT_NE(PixelsOtherThan(painted, {0, 0, 400, 5}, juce::Colour(0xFF202020u)), 0) << "ticks";
    EXPECT_EQ(painted.getPixelAt(200, 30), juce::Colours::black) << "below the band";

    // Below the band nothing happens.
    ruler->mouseDown(MouseEventOn(*ruler, 200, 30));
    ruler->mouseDrag(MouseEventOn(*ruler, 200, 130));
    EXPECT_FLOAT_EQ(ruler->GetZoom(), 1.0f);

    // 100 pixels down at the middle: zoom 2 about x 200.
    ruler->mouseDown(MouseEventOn(*ruler, 200, 5));
    // The point under the press stays where it is. x 200 becomes 400 on the ruler now 800 wide, so
    // the ruler must start at 200 - 400 = -200.
    ruler->mouseDrag(MouseEventOn(*ruler, 200, 105));
    EXPECT_FLOAT_EQ(ruler->GetZoom(), 2.0f);
    EXPECT_EQ(ruler->getWidth(), 800);
    EXPECT_EQ(ruler->getX(), -200);
    // 200 to the left scrolls to the end; a zoom step beyond the max zoom is ignored.
    ruler->mouseDrag(MouseEventOn(*ruler, 200, 305));
    EXPECT_EQ(ruler->getX(), -400);
    EXPECT_FLOAT_EQ(ruler->GetZoom(), 2.0f);
    // Far to the right: the left edge stays at 0.
    ruler->mouseDrag(MouseEventOn(*ruler, 200, 305).withNewPosition(juce::Point<float>(5000.0f, 305.0f)));
    EXPECT_EQ(ruler->getX(), 0);
    ruler->mouseUp(MouseEventOn(*ruler, 0, 0));
    // The factor multiplies the current zoom: 2 * 0.1 would be 0.2, which is held at 1. From there
    // a factor of 3 gives 3, within the limit of 4.
    ruler->ZoomBy(0.1f);
    EXPECT_FLOAT_EQ(ruler->GetZoom(), 1.0f) << "never below 1";

    ruler->ZoomBy(3.0f);
    ruler->mouseDoubleClick(MouseEventOn(*ruler, 0, 5));
    EXPECT_FLOAT_EQ(ruler->GetZoom(), 3.0f) << "no zoom_reset";
    // The same double-click that was ignored above now resets the zoom. At zoom 1 the ruler is
    // exactly as wide as the view, so it has to be back at x 0.
    ruler->SetZoomReset(true);
    ruler->mouseDoubleClick(MouseEventOn(*ruler, 0, 5));
    EXPECT_FLOAT_EQ(ruler->GetZoom(), 1.0f);
    EXPECT_EQ(ruler->getX(), 0);
}

TEST_F(RulerTest, ReportsMissingAttributes)
{
    // Each element has a single mistake, so the error can only come from it: no max_time, no
    // ruler_height, then a zoom_reset value that is not accepted.
    const struct
    {
        const char* element;
        const char* error;
    } cases[] = {{R"(<timeruler title="r" x="0" y="0" w="100" h="20" ruler_height="10"/>)", "Time Ruler - undefined max time value"},
                 {R"(<timeruler title="r" x="0" y="0" w="100" h="20" max_time="4"/>)", "Time Ruler - undefined ruler height"},
                 {R"(<timeruler title="r" x="0" y="0" w="100" h="20" max_time="4" ruler_height="10" zoom_reset="2"/>)",
                  "Invalid argument for attribute zoom_reset"}};
    for (const auto& c : cases) {
        Rebuild();
        EXPECT_FALSE(Build(c.element)) << c.element;
        EXPECT_NE(BuildError().find(c.error), std::string::npos) << BuildError();
    }
}

// ---- Graduation ---------------------------------------------------------------------------------

class GraduationTest : public ScreenTest
{
protected:
    // Gives null when the description is refused, which the error checks rely on. The text of the
    // reason is then in BuildError.
    GraduationComponent* BuildScale(const std::string& attributes, int w = 40, int h = 200)
    {
        Rebuild();
        if (!Build(R"(<graduation title="scale" x="0" y="0" w=")" + std::to_string(w) + "\" h=\"" + std::to_string(h) +
                   "\" " + attributes + "/>"))
            return nullptr;
        return Get<GraduationComponent>("scale");
    }
    // Keeps the order of the marks, from the first value of the range to the last. In the default
    // style that runs from the bottom up, so the positions fall.
    static std::vector<int> Positions(const GraduationComponent& scale)
    {
        std::vector<int> positions;
        for (const auto& mark : scale.GetMarks())
            positions.push_back(mark.position);
        return positions;
    }
};

TEST_F(GraduationTest, MarksKeepTheirMinimumDistance)
{
    GraduationComponent* scale = BuildScale(R"(text-color="FFFFFFFF")");
    ASSERT_NE(scale, nullptr) << BuildError();
    // Without a mapping the scale runs from 0 to 1 in steps of 0.1, which is 20 pixels on a height
    // of 200. The value 0 is at the bottom.
    EXPECT_EQ(Positions(*scale), (std::vector<int>{200, 180, 160, 140, 120, 100, 80, 60, 40, 20, 0}));
    EXPECT_FLOAT_EQ(scale->GetMarks().front().value, 0.0f);
    EXPECT_FLOAT_EQ(scale->GetMarks().back().value, 1.0f);
    const juce::Image painted = SaveScreenshot(PaintOn(*scale), "graduation");
    EXPECT_EQ(painted.getPixelAt(36, 100), juce::Colours::white) << "a tick at the right edge";

    scale = BuildScale(R"(min-distance="25")");
    ASSERT_NE(scale, nullptr) << BuildError();
    EXPECT_EQ(Positions(*scale), (std::vector<int>{200, 160, 120, 80, 40, 0})) << "every other inner mark";
    // On 120 pixels a step is 12, so 25 pixels need three steps: 120, 84, 48, 12. The mark at 12
    // is too close to the end mark at 0. The inner mark is the one dropped, as both ends of the
    // range stay.
    scale = BuildScale(R"(min-distance="25")", 40, 120);
    ASSERT_NE(scale, nullptr) << BuildError();
    EXPECT_EQ(Positions(*scale), (std::vector<int>{120, 84, 48, 0})) << "the last inner mark, 12 from the top, goes";
}

TEST_F(GraduationTest, DescendingRangesStepDownAndErrorsAreReported)
{
    GraduationComponent* scale = BuildScale(R"(mapping-min="1" mapping-max="0" graduation-step="0.25" style="top-to-bottom")");
    ASSERT_NE(scale, nullptr) << BuildError();
    std::vector<float> values;
    for (const auto& mark : scale->GetMarks())
        values.push_back(mark.value);
    // The steps stop while a further step would reach the low end.
    EXPECT_EQ(values, (std::vector<float>{1.0f, 0.75f, 0.5f, 0.0f}));
    // This style puts the first value at 0, so the positions grow while the values fall: 0.75 is
    // at 50 and the low end at 200.
    EXPECT_EQ(Positions(*scale), (std::vector<int>{0, 50, 100, 200}));

    mParams[7] = MakeParam("cutoff");
    // With a parameter the range comes from its mapping, here 20 to 100. The factor multiplies the
    // values of the marks, so the scale shows 40 to 200.
    mParams[7].mapping = Range(20.0f, 100.0f);
    scale = BuildScale(R"(param="cutoff" graduation-step="20" style="left-to-right" factor="2")", 200, 20);
    ASSERT_NE(scale, nullptr) << BuildError();
    EXPECT_FLOAT_EQ(scale->GetMarks().front().value, 40.0f);
    EXPECT_FLOAT_EQ(scale->GetMarks().back().value, 200.0f);

    // The parameter already gives the range, so even one mapping attribute beside it is refused.
    EXPECT_EQ(BuildScale(R"(param="cutoff" mapping-min="0")"), nullptr);
    EXPECT_NE(BuildError().find("Graduation component scale: can't define mapping-type, mapping-min or mapping-max if param is defined."),
              std::string::npos)
        << BuildError();
    EXPECT_EQ(BuildScale(R"(style="sideways")"), nullptr);
    EXPECT_NE(BuildError().find("Graduation component scale: unknown style 'sideways'."), std::string::npos) << BuildError();
}

// ---- Hoverable knob -----------------------------------------------------------------------------

class HoverKnobTest : public ScreenTest
{
protected:
    HoverableSlider* BuildKnob(const std::string& attributes)
    {
        // Both strips hold two frames, to match image-nb. The hover frames are 100 pixels, the
        // size of the knob, and the normal ones 50, so the size drawn tells which strip is in use.
        WritePng(File("knob.png"), DiscStrip(50, 2, juce::Colours::white));
        WritePng(File("knobHover.png"), DiscStrip(100, 2, juce::Colours::orange));
        mParams[1] = MakeParam("cutoff", 0.0f);
        Rebuild();
        if (!Build(R"(<hoverable_knob title="knob" x="0" y="0" w="100" h="100" param="1" image=")" + File("knob.png") +
                   R"(" image-nb="2" )" + attributes + "/>"))
            return nullptr;
        return Get<HoverableSlider>("knob");
    }
};

TEST_F(HoverKnobTest, GrowsWhenHoveredAndTakesPressesOnlyInsideItsCircle)
{
    HoverableSlider* knob = BuildKnob("hover-image=\"" + File("knobHover.png") + "\"");
    ASSERT_NE(knob, nullptr) << BuildError();
    // The 50-pixel frame is centred in the 100-pixel knob, (100 - 50) / 2 = 25 from each edge. The
    // pixel at x 15 is therefore background now, and is covered once the hover frame fills the
    // knob.
    EXPECT_EQ(knob->FrameBounds(), juce::Rectangle<int>(25, 25, 50, 50));
    juce::Image normal = SaveScreenshot(PaintOn(*knob), "hoverable_knob");
    EXPECT_EQ(normal.getPixelAt(50, 50), juce::Colours::white);
    EXPECT_EQ(normal.getPixelAt(15, 50), juce::Colours::black);

    knob->mouseEnter(MouseEventOn(*knob, 50, 50));
    EXPECT_EQ(knob->FrameBounds(), juce::Rectangle<int>(0, 0, 100, 100));
    const juce::Image hovered = SaveScreenshot(PaintOn(*knob), "hoverable_knob_hovered");
    EXPECT_EQ(hovered.getPixelAt(15, 50), juce::Colours::orange);
    knob->mouseExit(MouseEventOn(*knob, 50, 50));
    EXPECT_EQ(knob->GetImageKey(), "image");

    EXPECT_TRUE(knob->hitTest(50, 50));
    // The point is about 64 pixels from the centre at (50, 50), so it is outside even a circle
    // that fills the knob.
    EXPECT_FALSE(knob->hitTest(5, 5)) << "a corner, outside the circle";
}

TEST_F(HoverKnobTest, HitRadiusAndTheRequiredHoverImage)
{
    HoverableSlider* knob = BuildKnob("hover-image=\"" + File("knobHover.png") + R"(" hit-radius="1.44")");
    ASSERT_NE(knob, nullptr) << BuildError();
    EXPECT_FLOAT_EQ(knob->GetHitRadiusFactor(), 1.44f);
    // Zero, a negative number and text do not fail the build: the factor falls back to 1. A
    // missing hover-image, in contrast, refuses the knob.
    for (const char* bad : {"0", "-1", "wide"}) {
        knob = BuildKnob("hover-image=\"" + File("knobHover.png") + "\" hit-radius=\"" + bad + "\"");
        ASSERT_NE(knob, nullptr) << BuildError();
        EXPECT_FLOAT_EQ(knob->GetHitRadiusFactor(), 1.0f) << bad;
    }
    EXPECT_EQ(BuildKnob(""), nullptr);
    EXPECT_NE(BuildError().find("Attribute (hover-image) required not defined"), std::string::npos) << BuildError();
}

// ---- The product's modulation matrix ------------------------------------------------------------


namespace {

/** One patch's modulation matrix: a highlight over ten rows, one per modulation slot, each bound
    to its slot's source selector (14 cells: sources 0 to 12 and "none"), with the slot's amount
    shown beside it. */
std::string ModulationMatrixDescription(const std::string& patch, const std::string& cellImages)
{
    std::string rows;
    for (int slot = 1; slot <= 10; ++slot) {
        // The parameter names use two digits and the titles do not: slot 1 binds
        // Patch3_MODULATION01_INPUT but is called "Mod Slot 1 Sources". The test builds its names
        // the same way, so both must change together.
        const std::string n = (slot < 10 ? "0" : "") + std::to_string(slot);
        const std::string y = std::to_string((slot - 1) * 16);
        // Rows of 16 pixels fill the highlight's 160. The mask 0x3FFF has its 14 lowest bits set,
        // one for each of the 14 columns.
        rows += R"(<matrixline title="Mod Slot )" + std::to_string(slot) + R"( Sources" x="0" y=")" + y +
                R"(" w="280" h="16" nb-column="14" mask="0x3FFF" img-path=")" + cellImages + R"(" param=")" + patch +
                "_MODULATION" + n + R"(_INPUT"/>)";
    }
    std::string amounts;
    // The labels are gathered apart from the rows because they go after the highlight's closing
    // tag. They are its siblings, placed at x 290, to the right of its 280 pixels.
    for (int slot = 1; slot <= 10; ++slot) {
        const std::string n = (slot < 10 ? "0" : "") + std::to_string(slot);
        amounts += R"(<param-label title="Mod Slot )" + std::to_string(slot) + R"( Amount" x="290" y=")" +
                   std::to_string((slot - 1) * 16) + R"(" w="60" h="16" min-val="-100" max-val="100" unit="%" param=")" +
                   patch + "_MODULATION" + n + R"(_AMOUNT"/>)";
    }
    return R"(<matrixhighlight title="Mod Matrix" x="0" y="0" w="280" h="160" columns="14" color="FF505A64" hl-color="FFE0E8F0">)" +
           rows + "</matrixhighlight>" + amounts;
}

} // namespace

TEST_F(MatrixTest, TheModulationMatrixBindsEachSlotOfTheProductsContent)
{
    // The parameters must exist before the build, because the description binds rows and labels to
    // them by name.
    AddProductParams(mParams, 0.0f);
    ASSERT_TRUE(Build(ModulationMatrixDescription("Patch3", File("cell")))) << BuildError();
    auto* matrix = Get<MatrixHighlight>("Mod Matrix");
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(matrix->GetRowTops().size(), 10u);
    for (int slot = 1; slot <= 10; ++slot) {
        const std::string n = (slot < 10 ? "0" : "") + std::to_string(slot);
        auto* row = Get<MatrixLine>("Mod Slot " + std::to_string(slot) + " Sources");
        ASSERT_NE(row, nullptr) << slot;
        EXPECT_EQ(row->GetAttribute().mask, 0x3FFF);
        // The rows say nothing about mouse-to-parent, so this also shows that reporting to the
        // parent is the default.
        EXPECT_EQ(row->GetListeners().count(matrix), 1u);
        EXPECT_EQ(row->GetParameterController(0)->GetName(), "Patch3_MODULATION" + n + "_INPUT");
        auto* amount = Get<vj::ParamLabel>("Mod Slot " + std::to_string(slot) + " Amount");
        ASSERT_NE(amount, nullptr) << slot;
        EXPECT_EQ(amount->GetParameterController(0)->GetName(), "Patch3_MODULATION" + n + "_AMOUNT");
        // The parameters were added with the value 0, which the label shows as the low end of its
        // -100 to 100 range, followed by the unit.
        EXPECT_EQ(amount->GetText(), "-100 %");
    }
}
