// The step sequencer headless: its bars and number cells as the parameters say, and the draw,
// line, centre and whole-row tools as a press and a drag apply them.

#include <gmock/gmock.h>

#include "jucevelmoralib/widgets/StepSequencerTestSupport.h"

namespace {

using ::testing::HasSubstr;
using vj::StepSequencer;

// Drives a sequencer of eight steps through mouse events and parameter changes and reads the
// outcome from the fake parameters. Step n has its value in parameter n + 1, so ids 1 to 8 are
// steps 0 to 7. The accent and wide switches follow the same order from their own first ids.
class StepSequencerTest : public BenchTest
{
protected:
    StepSequencer* BuildSequencer(float value = 0.5f)
    {
        // The parameters have to be registered before the build that binds them. All step values
        // start at `value`, so a test can pick a start that its tool will visibly change.
        AddSequencerParams(mParams, value);
        EXPECT_TRUE(Build(SequencerDescription())) << BuildError();
        return Get<StepSequencer>("seq");
    }
    // Coordinates are relative to the sequencer. Step n begins at x = 16 + 48 * n after the label
    // column, and the value area runs from y = 28 (1.0) to y = 200 (0.0), 172 pixels in all. A y
    // of 28 + 43 therefore means 1 - 43 / 172 = 0.75.
    static void Press(StepSequencer& seq, int x, int y) { seq.mouseDown(MouseEventOn(seq, x, y)); }
    static void DragTo(StepSequencer& seq, int x, int y) { seq.mouseDrag(MouseEventOn(seq, x, y)); }
    static void Release(StepSequencer& seq, int x, int y) { seq.mouseUp(MouseEventOn(seq, x, y)); }
    std::vector<float> Steps() const
    {
        std::vector<float> values;
        // The result is indexed by step, not by parameter id. at() is needed because the method is
        // const and the map's operator[] is not.
        for (std::uint32_t id = 1; id <= 8; ++id)
            values.push_back(mParams.params.at(id).value);
        return values;
    }
};

TEST_F(StepSequencerTest, BarsGrowFromTheCentreLineAsTheParametersSay)
{
    StepSequencer* seq = BuildSequencer();
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(seq->LabelWidth(), 16);
    // 16 + 2 * 48 + 1: the first pixel of a column is left free as a gap, which is why a cell is
    // 47 wide and not 48.
    EXPECT_EQ(seq->ColumnX(2), 113);
    EXPECT_EQ(seq->CellWidth(2), 47);
    Change(2, 1.0f, *seq);     // step 1 up to the top
    Change(3, 0.0f, *seq);     // step 2 down to the bottom
    Change(kFirstAccentParam + 2, 1.0f, *seq);
    Change(kFirstWideParam + 1, 1.0f, *seq);
    // The value is scaled by the number of steps and cut: 0.9 * 8 = 7.2 gives step 7, and 0.7 * 8
    // = 5.6 gives step 5 as the last active one.
    Change(kCurrentStepParam, 0.9f, *seq); // step 7
    Change(kLastActiveParam, 0.7f, *seq);  // steps 0 to 5 active
    const juce::Image image = SaveScreenshot(PaintOn(*seq), "step_sequencer");
    EXPECT_TRUE(Near(image.getPixelAt(40, 60), kStepBackground)) << "0.5 draws no bar";
    EXPECT_TRUE(Near(image.getPixelAt(90, 29), kOffColour)) << "1.0 from the top of the value area";
    EXPECT_TRUE(Near(image.getPixelAt(90, 112), kOffColour)) << "... down to the centre line";
    EXPECT_TRUE(Near(image.getPixelAt(90, 150), kStepBackground));
    // x = 112 is the gap between step 1, which ends at 111, and step 2, which starts at 113. It is
    // filled just because step 1 is wide.
    EXPECT_TRUE(Near(image.getPixelAt(112, 60), kOffColour)) << "a wide step touches the next";
    EXPECT_TRUE(Near(image.getPixelAt(140, 198), kAccentColour)) << "0.0 down to the bottom, in the accent colour";
    EXPECT_TRUE(Near(image.getPixelAt(140, 60), kStepBackground));
    EXPECT_TRUE(Near(image.getPixelAt(50, 114), kCurrentColour)) << "the centre line";
    // x = 330 falls in step 6, the first inactive one, and x = 300 in step 5, the last active one,
    // so the two samples sit on both sides of the limit.
    EXPECT_TRUE(Near(image.getPixelAt(330, 10), juce::Colour(0xFF2050FFu))) << "an inactive step's number cell";
    EXPECT_TRUE(Near(image.getPixelAt(300, 5), juce::Colour(0xFF804000u))) << "an active one's";
    const juce::Colour current = image.getPixelAt(370, 10);
    EXPECT_GT(current.getRed(), 0xC0) << "the playing step's cell";
    EXPECT_GT(current.getGreen(), 0xA0);
    EXPECT_TRUE(Near(image.getPixelAt(370, 150), kStepBackground, 3)) << "an inactive step shows only its background";
}

TEST_F(StepSequencerTest, TheDrawToolSetsTheStepUnderThePressAndEachDragStep)
{
    StepSequencer* seq = BuildSequencer();
    mParams.TakeCalls();
    Press(*seq, 16 + 48 * 3 + 10, 28);
    EXPECT_FLOAT_EQ(mParams[4].value, 1.0f);
    DragTo(*seq, 16 + 48 * 4 + 10, 28 + 172);
    EXPECT_FLOAT_EQ(mParams[5].value, 0.0f);
    DragTo(*seq, 900, 28 + 43);
    EXPECT_FLOAT_EQ(mParams[8].value, 0.75f) << "right of the last step edits the last step";
    DragTo(*seq, 16 + 48 * 4, 600);
    EXPECT_FLOAT_EQ(mParams[5].value, 0.0f) << "below the component";
    const std::vector<float> before = Steps();
    DragTo(*seq, 10, 60);
    DragTo(*seq, 100, 5);
    EXPECT_EQ(Steps(), before) << "left of the labels or above the value area";
    Release(*seq, 100, 5);
    // The press begins an edit on all eight parameters, not just on the step it hits, because a
    // drag may reach any of them. The drags add no further begins, and one release ends the lot.
    for (std::uint32_t id = 1; id <= 8; ++id) {
        EXPECT_EQ(mParams[id].begins, 1) << id;
        EXPECT_EQ(mParams[id].ends, 1) << id;
    }
    // A press above the value area is ignored entirely; the release still ends the edits.
    Press(*seq, 100, 10);
    EXPECT_EQ(mParams[1].begins, 1);
    Release(*seq, 100, 10);
    EXPECT_EQ(mParams[1].ends, 2);
}

TEST_F(StepSequencerTest, TheLineToolRunsFromThePressStepAndBack)
{
    StepSequencer* seq = BuildSequencer();
    CallSlot<void(int)>(*seq, "selectCurrentTool", static_cast<int>(StepSequencer::kLine));
    Press(*seq, 16 + 48 * 2 + 20, 28);
    DragTo(*seq, 16 + 48 * 6 + 20, 400);
    // The press fixes step 2 at 1.0. The drag ends below the component, which is limited to 0.0 at
    // step 6, so the steps between fall by a quarter each. Steps outside the line keep 0.5.
    EXPECT_THAT(Steps(), ::testing::ElementsAre(0.5f, 0.5f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.5f));
    // The press step stays the anchor when the drag crosses to its left: the line now runs from
    // 0.0 at step 0 to 1.0 at step 2, with step 1 half way.
    DragTo(*seq, 16 + 20, 28 + 172);
    EXPECT_FLOAT_EQ(mParams[1].value, 0.0f) << "back left of the press step";
    EXPECT_FLOAT_EQ(mParams[2].value, 0.5f);
    EXPECT_FLOAT_EQ(mParams[3].value, 1.0f);
    Release(*seq, 0, 0);
}

TEST_F(StepSequencerTest, TheWholeRowToolsActOnceAndThenTheMouseEditsNothing)
{
    StepSequencer* seq = BuildSequencer(0.9f);
    // Selecting a whole-row tool is itself the action; no mouse event is needed. The start value
    // 0.9 makes the change to 0.5 visible.
    CallSlot<void(int)>(*seq, "selectCurrentTool", static_cast<int>(StepSequencer::kCentreAll));
    EXPECT_EQ(Steps(), std::vector<float>(8, 0.5f));
    CallSlot<void(int)>(*seq, "selectCurrentTool", static_cast<int>(StepSequencer::kRandomiseAll));
    for (float v : Steps()) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
    }
    const std::vector<float> randomised = Steps();
    // The randomise tool is still selected here, so this press and drag must leave the row as it
    // is.
    Press(*seq, 100, 100);
    DragTo(*seq, 300, 30);
    Release(*seq, 300, 30);
    EXPECT_EQ(Steps(), randomised);
    CallSlot<void(int)>(*seq, "selectCurrentTool", static_cast<int>(StepSequencer::kCentre));
    // The centre tool ignores the height of the press: at y = 150 the draw tool would have set
    // about 0.29.
    Press(*seq, 16 + 5, 150);
    Release(*seq, 16 + 5, 150);
    EXPECT_FLOAT_EQ(mParams[1].value, 0.5f);
}

TEST_F(StepSequencerTest, StepAndParameterCountsAreChecked)
{
    struct Case { int steps, params; const char* message; };
    // Eight steps take 26 parameters: a value, an accent and a wide switch per step, 3 * 8 = 24,
    // plus the current step and the last active one. With 25 the last of them is missing.
    for (const Case& c : {Case{1, 26, "Invalid number of steps, must be at least 2"},
                          Case{0, 26, "Invalid number of steps, must be at least 2"},
                          Case{8, 25, "Invalid number of parameters, missing lenght param"}}) {
        NewBuilder();
        AddSequencerParams(mParams);
        EXPECT_FALSE(Build(SequencerDescription(c.steps, c.params)));
        EXPECT_THAT(BuildError(), HasSubstr(c.message)) << c.steps << " " << c.params;
    }
    NewBuilder();
    AddSequencerParams(mParams);
    // 1.0 * 8 would be step 8, one past the end, so the result has to be limited to 7.
    mParams[kCurrentStepParam].value = 1.0f;
    ASSERT_TRUE(Build(SequencerDescription()));
    EXPECT_EQ(Get<StepSequencer>("seq")->GetCurrentStep(), 7) << "1.0 is the last step";
}

} // namespace
