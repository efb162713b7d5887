// The matrix, the hoverable knob, the time ruler, the waveform viewer and the component flasher in
// a real window under Xvfb, used through XTest as a person would. Skipped without a display.

#include "jucevelmoralib/src/widgets/ComponentFlasher.h"
#include "jucevelmoralib/src/widgets/HoverableSlider.h"
#include "jucevelmoralib/src/widgets/MatrixLine.h"
#include "jucevelmoralib/src/widgets/TimeRuler.h"
#include "jucevelmoralib/src/widgets/WaveformViewer.h"
#include "jucevelmoralib/widgets/DisplayInputTest.h"
#include "jucevelmoralib/widgets/ScreenTestSupport.h"

using namespace OnDisplay;
using vj::HoverableSlider;
using vj::MatrixHighlight;
using vj::MatrixLine;
using vj::TimeRuler;
using vj::WaveformViewer;

// Drives five widgets in a real window with a synthetic pointer and checks the result in parameter
// values, emitted signals, widget state and screenshot pixels. Each test builds its components
// from XML, looks them up by title and aims clicks through At, which takes coordinates local to a
// component. The widget types are registered in the constructor, so the XML can name them as soon
// as a test body starts.
class ScreensOnDisplay : public DisplayInputTest
{
protected:
    ScreensOnDisplay() { vj::RegisterAdvancedWidgets(); }
    // Also serves for names that are not complete files, such as the "cell" image prefix and the
    // "sounds" folder.
    std::string File(const std::string& name) const { return mFiles.Path() + "/" + name; }
    /** Builds `components` with `actions` and shows the root in its window. */
    void ShowWithActions(const std::string& components, const std::string& actions)
    {
        mRoot->SetBackgroundColor(juce::Colour(0xFF202428u));
        // A failed ASSERT returns only from this helper and the test body carries on, so callers
        // still check their components for null.
        ASSERT_TRUE(Build(components, {}, actions)) << BuildError();
        DisplayWidgetTest::Show();
        SettleWindow(*mRoot, {390, 290});
    }
    // The two clicks follow each other at one point with nothing in between, because JUCE counts a
    // double-click by the time and distance between presses.
    static void DoubleClick(juce::Point<int> p)
    {
        Click(p);
        Click(p);
    }
};

TEST_F(ScreensOnDisplay, ClickingCellsTogglesTheirBitsAndTheGridFollowsThePointer)
{
    WritePng(File("cellOn.png"), Filled(20, 20, juce::Colour(0xFF30E060u)));
    WritePng(File("cellOff.png"), Filled(20, 20, juce::Colour(0xFF404040u)));
    mParams[1] = MakeParam("slot1", 0.0f);
    mParams[2] = MakeParam("slot2", 2.0f);
    // Shared tail of both row elements. The image path is a prefix: "cell" stands for the
    // cellOn.png and cellOff.png written above.
    const std::string row = R"( x="0" w="300" h="20" nb-column="8" mask="0xFF" img-path=")" + File("cell") + "\"/>";
    Show(R"(<matrixhighlight title="grid" x="20" y="20" w="300" h="200" columns="8" color="FF606060" hl-color="FFFFFFFF">)"
         R"(<matrixline title="row1" y="0" param="1")" + row + R"(<matrixline title="row2" y="40" param="2")" + row +
         "</matrixhighlight>");
    MatrixLine* row1 = Get<MatrixLine>("row1");
    MatrixLine* row2 = Get<MatrixLine>("row2");
    MatrixHighlight* grid = Get<MatrixHighlight>("grid");
    ASSERT_NE(row2, nullptr);

    // Cell 3 of the first row, then cell 1 of the second (on: cleared).
    Click(At(*row1, row1->CellX(3) + 10, 10));
    // Cell n is bit n of the value, which is held as a float: cell 3 gives 1 << 3 = 8, and cell 6
    // below gives 64. Row 2 starts at 2, which is bit 1 alone, so clicking its cell 1 leaves 0.
    EXPECT_FLOAT_EQ(mParams[1].value, 8.0f);
    Click(At(*row2, row2->CellX(1) + 10, 10));
    EXPECT_FLOAT_EQ(mParams[2].value, 0.0f);
    Click(At(*row1, row1->CellX(3) + 10, 10));
    EXPECT_FLOAT_EQ(mParams[1].value, 0.0f);
    Click(At(*row1, row1->CellX(6) + 10, 10));
    EXPECT_FLOAT_EQ(mParams[1].value, 64.0f);

    // The pointer over the second row's column 5: that row and column are emphasised.
    Move(At(*row2, row2->CellX(5) + 10, 10));
    // One pixel further on, still inside the same 20-pixel cell, so the expected column and row
    // don't change.
    Move(At(*row2, row2->CellX(5) + 11, 11));
    EXPECT_TRUE(grid->IsHovered());
    EXPECT_EQ(grid->GetHoveredColumn(), 5);
    EXPECT_EQ(grid->GetHoveredRowTop(), 40);
    const juce::Image shot = Screenshot(*grid, "matrix_on_display");
    const int cx = grid->GetColumnCentres()[5];
    // Row 1 covers y 0 to 20 and row 2 starts at 40, so at y 30 only the grid's own drawing shows,
    // here in hl-color.
    EXPECT_EQ(shot.getPixelAt(cx, 30), juce::Colours::white) << "the hovered column between the rows";
    // Row 1 sits at 0,0 in the grid, so its cell positions can be used directly on the grid's
    // screenshot.
    EXPECT_EQ(shot.getPixelAt(row1->CellX(6) + 10, 10), juce::Colour(0xFF30E060u)) << "cell 6 of the first row on";
    Move(At(*mRoot, 390, 290));
    EXPECT_FALSE(grid->IsHovered());
}

TEST_F(ScreensOnDisplay, TheKnobGrowsUnderThePointerAndIgnoresPressesOutsideItsCircle)
{
    WritePng(File("knob.png"), DiscStrip(40, 2, juce::Colours::white));
    WritePng(File("knobHover.png"), DiscStrip(80, 2, juce::Colours::orange));
    mParams[1] = MakeParam("cutoff", 0.5f);
    Show(R"(<hoverable_knob title="knob" x="40" y="40" w="80" h="80" param="1" image=")" + File("knob.png") +
         R"(" image-nb="2" hover-image=")" + File("knobHover.png") + R"("/>)");
    auto* knob = Get<HoverableSlider>("knob");
    ASSERT_NE(knob, nullptr);
    // The 40-pixel frame is centred in the 80-pixel widget: (80 - 40) / 2 = 20 on each side.
    EXPECT_EQ(knob->FrameBounds(), juce::Rectangle<int>(20, 20, 40, 40));

    Move(At(*knob, 40, 40));
    EXPECT_EQ(knob->GetImageKey(), "hover-image");
    knob->repaint();
    Settle();
    // This pixel is 30 from the centre: outside the small disc of radius 20 but inside the hover
    // disc of radius 40, so orange proves the larger image was drawn.
    EXPECT_EQ(Screenshot(*knob, "hoverable_knob_on_display").getPixelAt(10, 40), juce::Colours::orange);

    // A press in a corner of the square is outside the circle: no gesture.
    mParams.TakeCalls();
    // The corner is about 52 pixels from the centre, beyond the radius of 40. The call record is
    // emptied just before, so anything found afterwards comes from this click.
    Click(At(*knob, 3, 3));
    EXPECT_TRUE(mParams.TakeCalls().empty());
    // A drag upwards from the centre turns it up.
    Drag(At(*knob, 40, 40), At(*knob, 40, 10));
    EXPECT_GT(mParams[1].value, 0.5f);
    // The whole drag is a single gesture, however many moves it is made of.
    EXPECT_EQ(mParams[1].begins, 1);
    Move(At(*mRoot, 390, 290));
    EXPECT_EQ(knob->GetImageKey(), "image");
}

TEST_F(ScreensOnDisplay, DraggingDownInTheRulerBandZoomsAndADoubleClickResets)
{
    Show(R"(<smartcomponent title="view" x="0" y="0" w="400" h="60" bg-color="FF000000">)"
         R"(<timeruler title="ruler" x="0" y="0" w="400" h="60" max_time="600" ruler_height="30" zoom_reset="1" bg-color="FF303030" fg-color="FFFFFFFF"/>)"
         "</smartcomponent>");
    auto* ruler = Get<TimeRuler>("ruler");
    ASSERT_NE(ruler, nullptr);
    Screenshot(*ruler, "time_ruler_on_display");
    // The press at y 10 is inside the 30-pixel band. The drag may end at the ruler's bottom edge
    // because JUCE keeps sending drags to the component that was pressed.
    Drag(At(*ruler, 200, 10), At(*ruler, 200, 60));
    EXPECT_GT(ruler->GetZoom(), 1.4f);
    // Zoom widens the component itself: 400 * 1.4 = 560. The enclosing view stays 400 wide, so the
    // ruler must start left of 0 and still reach 400.
    EXPECT_GT(ruler->getWidth(), 560);
    EXPECT_LT(ruler->getX(), 0);
    EXPECT_GE(ruler->getRight(), 400) << "no empty space on the right";
    Screenshot(*Get("view"), "time_ruler_zoomed_on_display");

    // A drag below the band does nothing; a double-click in the band resets.
    const float zoom = ruler->GetZoom();
    // Aimed through the view, since the zoomed ruler has moved and its local x no longer matches
    // the same place on screen.
    Drag(At(*Get("view"), 200, 45), At(*Get("view"), 200, 58));
    EXPECT_FLOAT_EQ(ruler->GetZoom(), zoom);
    DoubleClick(At(*Get("view"), 100, 10));
    EXPECT_FLOAT_EQ(ruler->GetZoom(), 1.0f);
    EXPECT_EQ(ruler->getBounds(), juce::Rectangle<int>(0, 0, 400, 60));
}

TEST_F(ScreensOnDisplay, DoubleClickingAFileOfTheViewerSelectsIt)
{
    const std::string folder = File("sounds");
    juce::File(folder).createDirectory();
    WriteWav(folder + "/one.wav", 1.0);
    WriteWav(folder + "/two.wav", 1.0);
    Show(R"(<waveform_viewer title="viewer" x="0" y="0" w="400" h="100"/>)");
    auto* viewer = Get<WaveformViewer>("viewer");
    ASSERT_NE(viewer, nullptr);
    SignalRecorder recorder;
    // Listening starts before the folder is loaded, so a selection signalled by loading itself
    // would also be recorded and fail the exact comparison below.
    recorder.Listen(viewer, WaveformViewer::kSelectWaveform);
    viewer->FileChanged(folder);
    ASSERT_EQ(viewer->GetWaveformCount(), 2u);
    // Loading completes while messages are pumped; both waveforms must be ready before the click
    // and the pixel check.
    PumpUntil([&] { return viewer->GetWaveform(0)->IsFullyLoaded() && viewer->GetWaveform(1)->IsFullyLoaded(); });
    Settle();

    vj::Waveform* second = viewer->GetWaveform(1);
    DoubleClick(At(*second, 50, 50));
    // Exactly one signal for the two clicks, carrying the zero-based index.
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"SelectWaveform 1"}));
    EXPECT_EQ(viewer->GetSelectedIndex(), 1);
    const juce::Image shot = Screenshot(*viewer, "waveform_viewer_on_display");
    EXPECT_EQ(shot.getPixelAt(second->getX() + 100, 50), juce::Colour::fromRGB(0, 120, 205)) << "its overview";
}

TEST_F(ScreensOnDisplay, ClickingTheTriggerFlashesTheListedComponents)
{
    // The target inside the flasher element refers by title to the component built above, and the
    // connect element ties the trigger's mouse-down to the flash.
    ShowWithActions(
        R"(<label title="trigger" x="20" y="20" w="80" h="30" text="Flash" bg-color="FF404040" text-color="FFFFFFFF"/>)"
        R"(<smartcomponent title="target" x="120" y="20" w="80" h="30" bg-color="FF000000"/>)",
        R"(<component-flasher title="flasher" fade-out="300" flash-color="FFFFFF00">)"
        R"(<smartcomponent title="target" flash-type="bg-color"/></component-flasher>)"
        R"(<connect title="c" src="trigger" signal="MouseDownVoid" dest="flasher" slot="FlashComponents"/>)");
    ui::SmartComponent* target = Get("target");
    ASSERT_NE(target, nullptr);
    Move(At(*Get("trigger"), 40, 15));
    Press();
    // Checked while the button is still held, because the signal is sent on the press and the fade
    // has yet to run.
    EXPECT_EQ(target->GetBackgroundColour(), juce::Colour(0xFFFFFF00u)) << "the flash colour at once";
    Release();
    // Blue is 0 in the yellow flash, in the black background and in every blend of them, so the
    // check holds at any moment of the fade. The root's own colour has blue 0x28, so the target
    // must have been painted there.
    EXPECT_EQ(Screenshot(*mRoot, "component_flasher_on_display").getPixelAt(160, 35).getBlue(), 0);
    PumpUntil([&] { return target->GetBackgroundColour() == juce::Colour(0xFF000000u); });
    EXPECT_EQ(target->GetBackgroundColour(), juce::Colour(0xFF000000u)) << "faded back after 300 ms";
}
