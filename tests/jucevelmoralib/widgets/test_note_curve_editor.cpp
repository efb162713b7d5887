// The note curve editor headless: the default curve, adding, dragging and removing breakpoints,
// bending a segment, the two data values every edit writes, stored curves read back (corrupted
// ones refused) and the note flashes.

#include <cstring>

#include <gmock/gmock.h>

#include "jucevelmoralib/src/widgets/NoteCurveEditor.h"
#include "jucevelmoralib/widgets/EnvelopeTestSupport.h"

namespace {

using ::testing::HasSubstr;
using vj::NoteCurveEditor;

// Parameters 1 to 128 stand for notes 0 to 127, so a note's id is its number plus one. The curve
// and the table follow them as two data parameters.
constexpr std::uint32_t kCurveParam = 129;
constexpr std::uint32_t kTableParam = 130;

class NoteCurveTest : public BenchTest
{
protected:
    /** An editor "notes" of 381 x 200 (three pixels per note) over parameters 1..130. */
    NoteCurveEditor* BuildEditor(int params = 130)
    {
        // All 130 parameters exist whatever is asked for. The argument only changes how many of
        // them the markup binds to the editor.
        for (std::uint32_t id = 1; id <= 130; ++id)
            mParams[id] = MakeParam("note_" + std::to_string(id));
        mParams[kCurveParam].isData = true;
        mParams[kTableParam].isData = true;
        // A width of 381 is 127 steps of 3 pixels, so note n sits on column 3n: note 40 on 120,
        // note 60 on 180 and note 127 on the right edge. The columns used in the tests rest on
        // this.
        EXPECT_TRUE(Build(R"(<notecurveeditor title="notes" x="0" y="0" w="381" h="200" bg-color="FFFF6040"
                               fg-color="FF808080">)" +
                          MultipleParams(1, std::vector<std::string>(static_cast<std::size_t>(params))) +
                          "</notecurveeditor>"))
            << BuildError();
        return Get<NoteCurveEditor>("notes");
    }
    // Reads the table parameter's bytes back as floats, one for each note: 512 bytes give 128
    // values. Copying the bytes avoids reading floats through a char pointer, whose alignment is
    // not guaranteed.
    std::vector<float> Table() const
    {
        const std::string& bytes = mParams.params.at(kTableParam).data;
        std::vector<float> table(bytes.size() / sizeof(float));
        std::memcpy(table.data(), bytes.data(), table.size() * sizeof(float));
        return table;
    }
    // Copies no more bytes than were stored, so a shorter block leaves the rest of the record as
    // it was constructed.
    NoteCurveEditor::CurveRecord Record() const
    {
        NoteCurveEditor::CurveRecord record;
        const std::string& bytes = mParams.params.at(kCurveParam).data;
        std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
        return record;
    }
};

TEST_F(NoteCurveTest, AFreshEditorShowsAFlatLineAndAClickSplitsIt)
{
    NoteCurveEditor* editor = BuildEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->GetNbPoints(), 2u);
    ASSERT_EQ(editor->GetNbSegments(), 1u);
    EXPECT_EQ(editor->PointCentre(0), juce::Point<int>(0, 100));
    EXPECT_EQ(editor->PointCentre(1), juce::Point<int>(381, 100));
    EXPECT_EQ(editor->GetSegment(0).getBounds().getCentreX(), 190);
    EXPECT_TRUE(mParams[kCurveParam].writes.empty()) << "the default curve writes nothing";

    // Set directly on the segment, because a flat one cannot be bent by dragging.
    editor->GetSegment(0).mBend = 2.0f; // the left part keeps its bend
    editor->mouseDown(MouseEventOn(*editor, 120, 50, juce::ModifierKeys::leftButtonModifier));
    ASSERT_EQ(editor->GetNbPoints(), 3u);
    ASSERT_EQ(editor->GetNbSegments(), 2u);
    EXPECT_EQ(editor->PointCentre(1), juce::Point<int>(120, 50));
    EXPECT_FLOAT_EQ(editor->GetSegment(0).mBend, 2.0f);
    EXPECT_FLOAT_EQ(editor->GetSegment(1).mBend, 0.0f);
    EXPECT_EQ(mParams[kCurveParam].data.size(), 384u);
    EXPECT_EQ(mParams[kTableParam].data.size(), 512u);
    const NoteCurveEditor::CurveRecord record = Record();
    EXPECT_EQ(record.count, 3u);
    // The record keeps positions as fractions of the editor, with y counted from the top: 120 /
    // 381 across and 50 / 200 = 0.25 down. The table counts from the bottom, so the same point
    // reads 1 - 0.25 = 0.75 there.
    EXPECT_FLOAT_EQ(record.x[1], 120.0f / 381.0f);
    EXPECT_FLOAT_EQ(record.y[1], 0.25f);
    EXPECT_FLOAT_EQ(record.bend[0], 2.0f);
    const std::vector<float> table = Table();
    EXPECT_FLOAT_EQ(table[40], 0.75f) << "note 40 sits on the new point's column";
    EXPECT_FLOAT_EQ(table[127], 0.5f);
    SaveScreenshot(PaintOn(*editor), "note_curve_split");
}

TEST_F(NoteCurveTest, PointsStayInOrderTheEndsOnTheEdgesAndOnlyInnerOnesGo)
{
    NoteCurveEditor* editor = BuildEditor();
    editor->AddPoint(0.5f, 0.5f, true, 0.0f);
    const int half = editor->GetPointSize() / 2;
    // MovePoint takes the top left corner of the point's component, not its centre. The target is
    // far outside on both axes: x stops at the right neighbour and y stops where the centre
    // reaches 0, which puts the corner at -half.
    editor->MovePoint(1, 1000, -500);
    EXPECT_EQ(editor->GetPoint(1).getX(), editor->GetPoint(2).getX()) << "not past the right neighbour";
    EXPECT_EQ(editor->GetPoint(1).getY(), -half) << "the centre stays on the editor";
    // The 200 is ignored, as an end point keeps its edge, while y is followed: corner 150, centre
    // 150 + half.
    editor->MovePoint(0, 200, 150);
    EXPECT_EQ(editor->PointCentre(0), juce::Point<int>(0, 150 + half)) << "the first point moves only vertically";
    // Removing either end is ignored, so the count is still 3 afterwards. Only then is the inner
    // point removed, and its two segments become one.
    editor->RemovePoint(0);
    editor->RemovePoint(2);
    EXPECT_EQ(editor->GetNbPoints(), 3u);
    editor->RemovePoint(1);
    EXPECT_EQ(editor->GetNbPoints(), 2u);
    EXPECT_EQ(editor->GetNbSegments(), 1u);
}

TEST_F(NoteCurveTest, DraggingASegmentHandleBendsItWithinItsPoints)
{
    NoteCurveEditor* editor = BuildEditor();
    const int flatTop = editor->GetSegment(0).getY();
    // Both ends are at the same height, so no bend could bring the handle to another one.
    editor->MoveSegment(0, 0);
    EXPECT_EQ(editor->GetSegment(0).getY(), flatTop) << "a flat segment cannot be bent";
    // Puts the right point's centre half a point size above the bottom edge, at 170 of 200, so
    // that the segment has a slope to bend.
    editor->MovePoint(1, 0, 200 - editor->GetPointSize() / 2 - editor->GetPointSize() / 2);
    editor->MoveSegment(0, -400);
    // The handle is dragged far above the left point and the bend stops at its limit. Halfway
    // along, a curve with bend b has covered 1 / (exp(b / 2) + 1) of the height; for b = 2 ln 99
    // that is 1 / 100, so the handle rests 1% short of the left point's height.
    EXPECT_NEAR(editor->GetSegment(0).mBend, 2.0f * std::log(99.0f), 0.01f) << "at a point's height";
    EXPECT_NEAR(NoteCurveEditor::CurveY(50.0f, 0.0f, 100.0f, 100.0f, 200.0f, 4.0f), 100.0f + 100.0f * std::expm1(2.0f) / std::expm1(4.0f), 1e-3);
    const std::vector<float> table = Table();
    EXPECT_FLOAT_EQ(table[0], 0.5f);
    // With that bend, note 64 on column 192 has covered about 1% of the drop from 0.5 to 0.15 and
    // reads about 0.496. Note 120 on column 360 has covered about 60% and reads about 0.289.
    EXPECT_GT(table[64], 0.45f) << "held near the left point's height most of the way";
    EXPECT_LT(table[120], 0.3f) << "... and falling to the right one near its end";
    EXPECT_NEAR(table[127], 0.15f, 1e-5) << "the right point's centre at 170 of 200";
}

TEST_F(NoteCurveTest, StoredCurvesAreReadBackAndCorruptedOnesRefused)
{
    NoteCurveEditor* editor = BuildEditor();
    NoteCurveEditor::CurveRecord record;
    record.count = 3;
    record.x[0] = 0.0f; record.y[0] = 1.0f;
    record.x[1] = 0.5f; record.y[1] = 0.2f;
    record.x[2] = 1.0f; record.y[2] = 0.6f;
    record.bend[1] = -3.0f;
    // Stores the record as raw bytes, the form in which the editor writes it, and then tells the
    // editor that the parameter changed.
    mParams[kCurveParam].data.assign(reinterpret_cast<const char*>(&record), sizeof record);
    editor->UpdateViewFromModel(kCurveParam);
    ASSERT_EQ(editor->GetNbPoints(), 3u);
    // 0.5 of 381 is 190.5, cut to 190, and 0.2 of 200 is 40 from the top.
    EXPECT_EQ(editor->PointCentre(1), juce::Point<int>(190, 40));
    EXPECT_FLOAT_EQ(editor->GetSegment(1).mBend, -3.0f);

    struct Case { std::uint32_t count; int points; };
    // Two of the records declare fewer than two points. The third declares two, at x 0.1 and 0.5,
    // so its ends do not lie on the edges. Each refusal must also replace the current curve by the
    // flat default at half height, which the three-point curve loaded above makes visible.
    for (const Case& c : {Case{1, 1}, Case{0, 0}, Case{2, 3}}) {
        NoteCurveEditor::CurveRecord bad;
        bad.count = c.count;
        for (int i = 0; i < c.points; ++i) {
            bad.x[i] = 0.1f + 0.4f * static_cast<float>(i);
            bad.y[i] = 0.3f;
        }
        EXPECT_FALSE(editor->ConsumeGuiData(bad)) << c.count;
        EXPECT_EQ(editor->GetNbPoints(), 2u) << "the default curve";
        EXPECT_EQ(editor->PointCentre(0).y, 100);
    }
    EXPECT_TRUE(mLog.Contains("Note curve editor : corrupted preset data"));
}

TEST_F(NoteCurveTest, NotesFlashAndTheFlashFades)
{
    NoteCurveEditor* editor = BuildEditor();
    // A value of zero starts no flash; only the non-zero value for the same note does.
    Change(61, 0.0f, *editor);
    EXPECT_FALSE(editor->IsFlashing());
    Change(61, 1.0f, *editor); // note 60
    EXPECT_EQ(editor->GetFlashCounter(60), NoteCurveEditor::kFlashTicks);
    const juce::Image image = SaveScreenshot(PaintOn(*editor), "note_curve_flash");
    // Column 180 is 3 x 60. Row 180 lies well below the flat curve at 100, so the flash has to
    // cover the column beyond the curve itself.
    EXPECT_GT(image.getPixelAt(180, 180).getRed(), 0xE0) << "a full-height flash over C3's column";
    for (int tick = 0; tick < NoteCurveEditor::kFlashTicks; ++tick)
        editor->Tick();
    EXPECT_FALSE(editor->IsFlashing());
    // The failing build gets a new builder. It binds 129 parameters, one fewer than the 130 the
    // editor was given before.
    NewBuilder();
    EXPECT_FALSE(Build(R"(<notecurveeditor title="bad" x="0" y="0" w="100" h="100" bg-color="FFFF6040" fg-color="FF808080">)" +
                       MultipleParams(1, std::vector<std::string>(129)) + "</notecurveeditor>"));
    EXPECT_THAT(BuildError(), HasSubstr("Note curve editor - Wrong number of parameters"));
}

} // namespace
