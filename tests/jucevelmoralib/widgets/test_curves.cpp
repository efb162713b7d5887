// The curve view and the curve editor over fake data parameters, painted headless: the curve's
// points and overlays read from the bytes, the drawing tools, undo and redo.

#include "jucevelmoralib/widgets/CurveTestSupport.h"
#include "jucevelmoralib/widgets/EnvelopeTestSupport.h"

using vj::CurveEditor;
using vj::CurveSmallView;

// Builds curve widgets from a text description over fake parameters and checks what they draw,
// keep and send back. A test fills `mParams` first, builds the widget, then lets it take the data
// with `UpdateViewFromModel(1)`; later parameter changes go through `Change`. Strokes on the
// editor travel the other way: mouse events change the curve, the editor writes it to parameter 1,
// and `Curve()` decodes those bytes. The second fixture does the same for the modulation curve,
// whose shape is four plain parameter values, and also checks the recorded begin and end calls.
class CurveTest : public BenchTest
{
protected:
    // The titles go to parameters 1, 2 and so on in their order, so {"Curve", "Tracking"} makes
    // parameter 1 the curve and parameter 2 the tracking value. The result is null when the build
    // fails, which the tests check before using it.
    template <class T>
    T* BuildCurve(const std::string& element, const std::vector<std::string>& titles, const std::string& attributes = {})
    {
        // A test may build more than once under the one title "curve", so each call starts from a
        // new builder and the caller goes on with the pointer returned last.
        NewBuilder();
        if (!Build(CurveDescription(element, titles, attributes)))
            return nullptr;
        // The lookup is by the title that the description carries, with the type the test asked
        // for.
        return Get<T>("curve");
    }
    // Both axes run from -1 to 1 with y upwards, while pixels run downwards, hence the reversed y.
    // In a view 200 pixels high, y = 0.5 gives (1 - 0.5) * 0.5 * 200 = row 50. The cast drops the
    // fraction, and x = 1 gives the width itself, one pixel past the last column.
    juce::MouseEvent At(juce::Component& c, float nx, float ny)
    {
        // The pixel of a normalised point.
        return MouseEventOn(c, static_cast<int>((nx + 1.0f) * 0.5f * static_cast<float>(c.getWidth())),
                            static_cast<int>((1.0f - ny) * 0.5f * static_cast<float>(c.getHeight())),
                            juce::ModifierKeys::leftButtonModifier);
    }
    /** Press at `from`, one drag event and release at `to`, normalised. */
    void Stroke(CurveEditor& editor, juce::Point<float> from, juce::Point<float> to)
    {
        // Nothing is drawn by the test between the two ends: the editor has to fill in the points
        // that a single long drag jumps over.
        editor.mouseDown(At(editor, from.x, from.y));
        editor.mouseDrag(At(editor, to.x, to.y));
        editor.mouseUp(At(editor, to.x, to.y));
    }
    // Reads the parameter, not the editor, so a test sees only what the editor really handed to
    // the controller.
    std::vector<float> Curve() { return CurveValues(mParams[1].data); }
};

TEST_F(CurveTest, TheViewReadsItsPointsFromTheBytesAndDrawsThemClampedToItsEdges)
{
    // Ten bytes hold two floats of four bytes and half of a third. The count must be rounded down,
    // or the view would read past the end of the data.
    mParams[1] = MakeParam("curve");
    mParams[1].data = CurveBytes({1.5f, 0.0f}) + std::string(2, '\0'); // 10 bytes: 2 points
    CurveSmallView* view = BuildCurve<CurveSmallView>("curve-small-view", {"Curve"});
    ASSERT_NE(view, nullptr) << BuildError();
    view->UpdateViewFromModel(1);
    EXPECT_EQ(view->GetPointCount(), 2);

    // The four points lie a third of the width apart: the first two at 1.5, above the range, the
    // last two at -3, below it. Column 40 is between the first pair and column 250 beside the
    // second, so the two columns test one edge each.
    mParams[1].data = CurveBytes({1.5f, 1.5f, -3.0f, -3.0f});
    view = BuildCurve<CurveSmallView>("curve-small-view", {"Curve"});
    ASSERT_NE(view, nullptr) << BuildError();
    view->UpdateViewFromModel(1);
    const juce::Image image = SaveScreenshot(PaintOn(*view), "curve_small_view");
    EXPECT_NE(image.getPixelAt(40, 0), juce::Colours::black) << "above the top: drawn on the top edge";
    EXPECT_NE(image.getPixelAt(250, 199), juce::Colours::black) << "below the bottom: on the bottom edge";
    // The middle row of the same column is background, so the line is at the edge only and the
    // area under it is not filled.
    EXPECT_EQ(image.getPixelAt(40, 100), juce::Colours::black);

    // A title outside the role table binds nothing; no curve data draws nothing.
    mParams[1].data.clear();
    // The unknown title does not fail the build; the parameter is just left unbound.
    view = BuildCurve<CurveSmallView>("curve-small-view", {"Curve", "Other"});
    ASSERT_NE(view, nullptr) << BuildError();
    view->UpdateViewFromModel(1);
    EXPECT_EQ(PixelsOtherThan(PaintOn(*view), view->getLocalBounds(), juce::Colours::black), 0);
}

TEST_F(CurveTest, QuantisationShowsEachRunOfPointsAtItsFirstValue)
{
    // The ramp climbs by 1/24 a point, from -1 at point 0 to about 0.96 at point 47. At point 2 it
    // is already -0.917, about eight rows above the bottom, which is what tells the plain drawing
    // from the stepped one below.
    std::vector<float> ramp(48);
    for (int i = 0; i < 48; ++i)
        ramp[static_cast<std::size_t>(i)] = -1.0f + static_cast<float>(i) / 24.0f;
    mParams[1] = MakeParam("curve");
    mParams[1].data = CurveBytes(ramp);
    // The choices share 0 to 1 equally, so 1.5 / 8 is the middle of the second share and picks
    // "16" well away from a rounding edge.
    mParams[2] = MakeParam("quantise", 1.5f / 8.0f, {"off", "16", "12", "8", "6", "4", "3", "2"});
    CurveSmallView* view = BuildCurve<CurveSmallView>("curve-small-view", {"Curve", "Quantization"});
    ASSERT_NE(view, nullptr) << BuildError();
    view->UpdateViewFromModel(1);
    // 48 points in 16 steps make runs of 3, so points 0, 1 and 2 form the first run.
    EXPECT_EQ(view->GetStepCount(), 16);
    const juce::Image stepped = PaintOn(*view);
    // Points 0 to 2 (x 0 to 23) all show point 0's value, -1: the bottom row.
    EXPECT_NE(stepped.getPixelAt(16, 199), juce::Colours::black);
    // Value 0 picks "off", and the step count 0 stands for no quantisation.
    Change(2, 0.0f, *view);
    EXPECT_EQ(view->GetStepCount(), 0);
    EXPECT_EQ(PaintOn(*view).getPixelAt(16, 199), juce::Colours::black) << "the plain ramp is above it there";
}

TEST_F(CurveTest, TrackingResetsTheAgesOfThePassedPointsAcrossAWrap)
{
    // 48 points put 47 gaps between -1 and 1, so index 40 is at 40 * 2 / 47 - 1, about 0.702.
    mParams[1] = CurveParam(48);
    mParams[2] = MakeParam("tracking");
    CurveSmallView* view = BuildCurve<CurveSmallView>("curve-small-view", {"Curve", "Tracking"});
    ASSERT_NE(view, nullptr) << BuildError();
    const auto positionOf = [](int index) { return static_cast<float>(index) * 2.0f / 47.0f - 1.0f; };
    // Forwards to point 40, then let everything age, then forwards over the end to point 2.
    Change(2, 100.0f + positionOf(40), *view);
    // The one value holds both direction and position: with 100 added it reads as direction 1,
    // while the plain 0.3 further down reads as direction 0.
    EXPECT_EQ(view->GetTrackingDirection(), 1);
    // More rounds than the highest age: the ages must stop at 100 and not run on to 120.
    for (int i = 0; i < 120; ++i)
        view->UpdateTrackingAges();
    EXPECT_EQ(view->GetPointAges()[20], 100) << "faded and kept there";
    Change(2, 100.0f + positionOf(2), *view);
    const std::vector<int>& ages = view->GetPointAges();
    // From 40 to 2 the cursor passes 40 to 47 and then 0 and 1, ten points in all. The starting
    // point counts as passed and the point arrived at does not; points 2 to 39 keep their age.
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ(ages[static_cast<std::size_t>(i)] == 0, i >= 40 || i < 2) << i;
    // Direction 0 resets every point.
    Change(2, 0.3f, *view);
    EXPECT_EQ(std::count(view->GetPointAges().begin(), view->GetPointAges().end(), 0), 48);
}

TEST_F(CurveTest, RemanenceTakesItsHistoryLengthFromTheBytes)
{
    mParams[1] = CurveParam(48, 0.5f);
    mParams[2] = MakeParam("remanence");
    // The bytes are set before the build, because the length is read straight after it, with no
    // update call in between.
    mParams[2].data = std::string(1000, '\0');
    CurveSmallView* view = BuildCurve<CurveSmallView>("curve-small-view", {"Curve", "Remanence"});
    ASSERT_NE(view, nullptr) << BuildError();
    EXPECT_EQ(view->GetHistoryLength(), 7);
}

TEST_F(CurveTest, TheLineToolDrawsBetweenPressAndReleaseKeepingTheFirstPoint)
{
    // The flat 0.25 differs from the -1 at which the line starts, so a first point that was
    // overwritten would show.
    mParams[1] = CurveParam(48, 0.25f);
    CurveEditor* editor = BuildCurve<CurveEditor>("curve-editor", {"Curve"});
    ASSERT_NE(editor, nullptr) << BuildError();
    editor->UpdateViewFromModel(1);
    // The tool is chosen by slot name here, the way a description's connection reaches it; the
    // other tests call `SetTool` directly.
    CallSlot<void(int)>(*editor, "SetActive", CurveEditor::kLine);
    Stroke(*editor, {-1.0f, -1.0f}, {1.0f, 1.0f});
    const std::vector<float> curve = Curve();
    ASSERT_EQ(curve.size(), 48u);
    EXPECT_FLOAT_EQ(curve[0], 0.25f) << "the segment's first point keeps its value";
    // Point i lies on the line at -1 + 2i / 47: point 1 at about -0.957, point 47 at 1.
    for (int i = 1; i < 48; ++i)
        EXPECT_NEAR(curve[static_cast<std::size_t>(i)], -1.0f + 2.0f * static_cast<float>(i) / 47.0f, 1e-4f) << i;

    // A press and release at one x changes nothing.
    const std::string before = mParams[1].data;
    // The two heights differ but the segment has no width, so there is no slope to compute. The
    // bytes are compared whole, which rules out even a rounding change.
    Stroke(*editor, {0.2f, 0.9f}, {0.2f, -0.9f});
    EXPECT_EQ(mParams[1].data, before);
}

TEST_F(CurveTest, SquareAndSineToolsShapeTheSegment)
{
    mParams[1] = CurveParam(48);
    CurveEditor* editor = BuildCurve<CurveEditor>("curve-editor", {"Curve"});
    ASSERT_NE(editor, nullptr) << BuildError();
    editor->UpdateViewFromModel(1);
    // Points 10 to 20 are x = 10 / 23.5 - 1 and 20 / 23.5 - 1.
    const auto x = [](int index) { return static_cast<float>(index) / 23.5f - 1.0f; };
    // The segment's first point, 10, keeps its value. The first half then takes the release height
    // negated, -0.5, and from point 15 on the second half takes 0.5.
    editor->SetTool(CurveEditor::kSquare);
    editor->mouseDown(At(*editor, x(10), 0.0f));
    // Points are about 0.043 apart. The extra 0.01 keeps the release on point 20 when `At` drops
    // the fraction of a pixel, and is too small to reach point 21.
    editor->mouseDrag(At(*editor, x(20) + 0.01f, 0.5f));
    editor->mouseUp(At(*editor, x(20) + 0.01f, 0.5f));
    std::vector<float> curve = Curve();
    EXPECT_FLOAT_EQ(curve[10], 0.0f);
    for (int i = 11; i <= 14; ++i)
        EXPECT_NEAR(curve[static_cast<std::size_t>(i)], -0.5f, 0.01f) << i;
    for (int i = 15; i <= 20; ++i)
        EXPECT_NEAR(curve[static_cast<std::size_t>(i)], 0.5f, 0.01f) << i;
    EXPECT_FLOAT_EQ(curve[21], 0.0f);

    editor->SetTool(CurveEditor::kSine);
    // One full period over points 0 to 8 with the release height as amplitude: a quarter in, at
    // point 2, it is 0.8, at point 4 it crosses zero, and at point 6 it is -0.8. The sine starts
    // upwards where the square started downwards.
    Stroke(*editor, {-1.0f, 0.0f}, {x(8) + 0.01f, 0.8f});
    curve = Curve();
    EXPECT_NEAR(curve[2], 0.8f, 0.02f);
    EXPECT_NEAR(curve[4], 0.0f, 0.02f);
    EXPECT_NEAR(curve[6], -0.8f, 0.02f);
}

TEST_F(CurveTest, UndoAndRedoStepThroughTheStrokes)
{
    mParams[1] = CurveParam(48, 0.0f);
    CurveEditor* editor = BuildCurve<CurveEditor>("curve-editor", {"Curve"});
    ASSERT_NE(editor, nullptr) << BuildError();
    editor->UpdateViewFromModel(1);
    const std::string original = mParams[1].data;
    // The loaded curve is itself the first history entry, and an undo must stop there and not
    // empty the curve.
    CallSlot<void()>(*editor, "Undo");
    EXPECT_EQ(mParams[1].data, original) << "one entry: nothing to undo";
    editor->SetTool(CurveEditor::kLine);
    Stroke(*editor, {-1.0f, 0.5f}, {1.0f, 0.5f});
    const std::string stroked = mParams[1].data;
    // Without this check, a stroke that changed nothing would let the undo and redo comparisons
    // pass.
    ASSERT_NE(stroked, original);
    // A single undo takes back press, drag and release together, so a stroke is one history entry
    // and not one for each event.
    CallSlot<void()>(*editor, "Undo");
    EXPECT_EQ(mParams[1].data, original);
    CallSlot<void()>(*editor, "Redo");
    EXPECT_EQ(mParams[1].data, stroked);
}

TEST_F(CurveTest, TheEditorGlowsAndFillsToTheMiddleAndFadesWhenDisabled)
{
    // In 200 rows the value 0.5 is row 50 and the middle is row 100. Row 80 is thus inside the
    // fill and row 160 well outside it.
    mParams[1] = CurveParam(48, 0.5f);
    CurveEditor* editor = BuildCurve<CurveEditor>("curve-editor", {"Curve"});
    ASSERT_NE(editor, nullptr) << BuildError();
    editor->UpdateViewFromModel(1);
    const juce::Image image = SaveScreenshot(PaintOn(*editor), "curve_editor");
    EXPECT_TRUE(Near(image.getPixelAt(100, 50), juce::Colour(0xFF40FF80u), 8)) << "the line at 0.5";
    const juce::Colour fill = image.getPixelAt(100, 80);
    EXPECT_GT(fill.getGreen(), 0x30) << "the fill between the curve and the middle";
    EXPECT_LT(fill.getGreen(), 0xC0);
    EXPECT_LT(image.getPixelAt(100, 160).getGreen(), 0x20) << "nothing far below the middle";
    editor->setEnabled(false);
    EXPECT_LT(PaintOn(*editor).getPixelAt(100, 50).getGreen(), 0x30) << "faint when disabled";
}

// ---- The modulation curve -------------------------------------------------------------------

class ModulationCurveTest : public BenchTest
{
protected:
    // The arguments become parameters 1 to 4 in this order: the start's height, the middle
    // handle's x and y, and the end's height. The start and end have no x parameter, as they stay
    // on the sides of the square.
    vj::ModulationCurve* BuildCurve(float y0, float x1, float y1, float y2)
    {
        const std::vector<float> values{y0, x1, y1, y2};
        for (std::uint32_t i = 0; i < 4; ++i)
            mParams[i + 1] = MakeParam("mod" + std::to_string(i), values[i]);
        if (!Build(R"(<modulation-curve title="mod" x="0" y="0" w="221" h="241" line-color="FFFFFFFF"
                      arrow-color="FF808080" background-color="FF000000">)" +
                   MultipleParams(1, {"", "", "", ""}) + "</modulation-curve>"))
            return nullptr;
        return Get<vj::ModulationCurve>("mod");
    }
    /** The pixel of view point (x, y) as the mouse sees it. */
    static juce::MouseEvent AtView(vj::ModulationCurve& curve, float x, float y)
    {
        // The view shows x from -0.055 to 1.045 and y from 1.1 down to -0.1, a margin round the
        // unit square. So x = 0 is pixel 0.055 / 1.1 * 221, about 11, and y = 1 is row 0.1 / 1.2 *
        // 241, about 20. The sizes 221 and 241 must match the description in `BuildCurve`.
        return MouseEventOn(curve, static_cast<int>(std::round((x + 0.055f) / 1.1f * 221.0f)),
                            static_cast<int>(std::round((1.1f - y) / 1.2f * 241.0f)), juce::ModifierKeys::leftButtonModifier);
    }
};

TEST_F(ModulationCurveTest, APressPicksTheNearestHandleAndADragIsOneGestureWithinTheSquare)
{
    vj::ModulationCurve* curve = BuildCurve(0.5f, 0.5f, 0.9f, 0.1f);
    ASSERT_NE(curve, nullptr) << BuildError();
    // Drops any calls made during the build, so the check for an empty list concerns the press
    // alone.
    mParams.TakeCalls();
    // Far from every handle: nothing.
    curve->mouseDown(AtView(*curve, 0.5f, 0.3f));
    // The point (0.5, 0.3) is about 0.54 from the start and end handles and 0.6 from the middle
    // one, too far to pick any.
    curve->mouseUp(AtView(*curve, 0.5f, 0.3f));
    EXPECT_TRUE(mParams.TakeCalls().empty());

    // Near the start: only its height changes, at once on the press.
    EXPECT_TRUE(curve->HitTest(0.05f, 0.5f));
    // `HitTest` does the selecting itself, so no mouse press is needed before asking for the
    // handle.
    EXPECT_EQ(curve->GetSelectedHandle(), vj::ModulationCurve::kStart);
    // The release ends what `HitTest` began, and the calls are then dropped, so the next list
    // starts with the middle handle's own gesture.
    curve->mouseUp(AtView(*curve, 0, 0));
    mParams.TakeCalls();

    // The middle handle dragged far right and up stops on the square's edges.
    curve->mouseDown(AtView(*curve, 0.5f, 0.9f));
    EXPECT_EQ(curve->GetSelectedHandle(), vj::ModulationCurve::kMiddle);
    curve->mouseDrag(AtView(*curve, 3.0f, 2.0f));
    curve->mouseUp(AtView(*curve, 3.0f, 2.0f));
    EXPECT_FLOAT_EQ(mParams[2].value, 1.0f);
    EXPECT_FLOAT_EQ(mParams[3].value, 1.0f);
    EXPECT_FLOAT_EQ(mParams[1].value, 0.5f) << "the start is left alone";
    const std::vector<std::string> calls = mParams.TakeCalls();
    // At the least, one begin and one end for each of the middle handle's two parameters.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls.front(), "begin 2");
    EXPECT_EQ(calls.back(), "end 3");
    // Press and drag both move the handle, yet each parameter is begun once: the whole movement is
    // one gesture to the host.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("begin", 0) == 0; }), 2);
}

TEST_F(ModulationCurveTest, PaintsArrowsHandlesAndTheCurve)
{
    vj::ModulationCurve* curve = BuildCurve(0.0f, 0.5f, 1.0f, 0.0f);
    ASSERT_NE(curve, nullptr) << BuildError();
    const juce::Image image = SaveScreenshot(PaintOn(*curve), "modulation_curve");
    const juce::Point<int> middle = curve->ToPixel(0.5f, 1.0f);
    EXPECT_EQ(image.getPixelAt(middle.x, middle.y), juce::Colours::white) << "the middle handle";
    // For a quadratic curve with end heights 0 and control height 1, the halfway height is 0.25 *
    // 0 + 0.5 * 1 + 0.25 * 0 = 0.5.
    const juce::Point<int> top = curve->ToPixel(0.5f, 0.5f); // the curve's apex, halfway to its control point
    EXPECT_GT(image.getPixelAt(top.x, top.y).getRed(), 0x80) << "the curve";
    // A quarter of the way up the axis is clear of the start handle, which sits at (0, 0) here.
    const juce::Point<int> axis = curve->ToPixel(0.0f, 0.25f);
    EXPECT_TRUE(Near(image.getPixelAt(axis.x, axis.y), juce::Colour(0xFF808080u), 40)) << "the vertical arrow";
}
