// The waveform displays, the galaxy and effect screens, the instrument viewer, the voice
// modulator, the spinner, the parameter label and the component flasher, built from descriptions
// over fake parameters and painted headless.

#include "jucevelmoralib/src/widgets/ComponentFlasher.h"
#include "jucevelmoralib/src/widgets/DistortionScreen.h"
#include "jucevelmoralib/src/widgets/GalaxyScreen.h"
#include "jucevelmoralib/src/widgets/InstrumentViewer.h"
#include "jucevelmoralib/src/widgets/ParamLabel.h"
#include "jucevelmoralib/src/widgets/ReverbScreen.h"
#include "jucevelmoralib/src/widgets/Spinner.h"
#include "jucevelmoralib/src/widgets/VoiceModulator.h"
#include "jucevelmoralib/src/widgets/WaveformDisplay.h"
#include "jucevelmoralib/src/widgets/WaveformViewer.h"
#include "jucevelmoralib/widgets/ScreenTestSupport.h"

using vj::ComponentFlasher;
using vj::DistortionScreen;
using vj::GalaxyScreen;
using vj::InstrumentViewer;
using vj::ParamLabel;
using vj::ReverbScreen;
using vj::Spinner;
using vj::VoiceModulator;
using vj::WaveformDisplay;
using vj::WaveformViewer;

namespace {

// Painted behind the widgets as an opaque ground, so a pixel still equal to it shows that nothing
// was drawn there.
const juce::Colour kBack(0xFF000000u);

} // namespace

class ScreensTest : public ScreenTest
{
protected:
    template <class T>
    T* BuildAlone(const std::string& element, const std::string& title = "w")
    {
        // Starts from a fresh build each time but keeps the values already put in mParams, so a
        // test sets its parameters first. After a failed build the result is nullptr and
        // BuildError() tells why.
        Rebuild();
        if (!Build(element))
            return nullptr;
        return Get<T>(title);
    }
};

// ---- Waveform display ---------------------------------------------------------------------------

TEST_F(ScreensTest, TheWaveDisplayFollowsItsShapeAndPhaseParameters)
{
    mParams[1] = MakeParam("shape", 0.0f);
    mParams[2] = MakeParam("phase", 0.0f);
    auto* display = BuildAlone<WaveformDisplay>(
        R"(<waveformdisplay title="w" x="0" y="0" w="200" h="100" wave-color="FFFF4000" axis-color="FF808080">)"
        R"(<multiple_params param="1" title="WaveForm"/><multiple_params param="2" title="Phase"/></waveformdisplay>)");
    ASSERT_NE(display, nullptr) << BuildError();
    // Values at the borders between shapes: 0.25 already belongs to the triangle while 0.24 is
    // still the sine, and 1.0 has to stay on the last shape instead of running past it.
    const struct
    {
        float value;
        int shape;
    } shapes[] = {{0.24f, WaveformDisplay::kSine}, {0.25f, WaveformDisplay::kTriangle}, {1.0f, WaveformDisplay::kSquare}};
    for (const auto& c : shapes) {
        Change(1, c.value, *display);
        EXPECT_EQ(display->GetShape(), c.shape) << c.value;
    }
    Change(2, 0.25f, *display);
    EXPECT_FLOAT_EQ(display->GetPhase(), 0.25f);
    display->UpdateViewFromModel(99); // not one of its parameters: ignored

    // Rising saw, centred, no phase: the jump from +1 to -1 at the middle column.
    EXPECT_EQ(WaveformDisplay::Samples(WaveformDisplay::kRisingSaw, 0.0f, true, 8),
              (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, -1.0f, -0.75f, -0.5f, -0.25f}));
    // An unknown shape number gives no samples at all, rather than a flat line.
    EXPECT_TRUE(WaveformDisplay::Samples(7, 0.0f, true, 8).empty());

    // Back to a sine without phase, which the pixel positions below depend on.
    Change(1, 0.0f, *display);
    Change(2, 0.0f, *display);
    const juce::Image image = SaveScreenshot(PaintOn(*display, kBack), "waveform_display");
    // Column 100 is the middle of the 200 pixels. Equal red and blue are enough to tell the axis
    // from the orange wave, even where it is blended with the ground.
    const juce::Colour axis = image.getPixelAt(100, 20);
    EXPECT_TRUE(axis != kBack && axis.getRed() == axis.getBlue()) << "the vertical axis, grey";
    // Positive values are drawn towards the bottom: a quarter period in, the sine's peak.
    EXPECT_TRUE(Near(image.getPixelAt(50, 94), juce::Colour(0xFFFF4000u), 40)) << image.getPixelAt(50, 94).toString();
    EXPECT_NE(image.getPixelAt(50, 97), kBack) << "the filled area below the curve";
    EXPECT_EQ(image.getPixelAt(50, 40), kBack) << "above the peak's glow";
}

TEST_F(ScreensTest, TheWaveDisplayRefusesUnequalListsAndPaintsBeforeItsFirstLayout)
{
    // The parameter has an id but no title, so the two lists differ in length and the build is
    // refused.
    mParams[1] = MakeParam("shape", 0.0f);
    EXPECT_EQ(BuildAlone<WaveformDisplay>(
                  R"(<waveformdisplay title="w" x="0" y="0" w="200" h="100"><multiple_params param="1"/></waveformdisplay>)"),
              nullptr);
    EXPECT_NE(BuildError().find("The lists of param id and param name must have the same size"), std::string::npos)
        << BuildError();

    // Constructed directly, no reference height yet, then 0 pixels high.
    WaveformDisplay display("d", *mBuilder, {1}, {"WaveForm"});
    display.setSize(100, 60);
    EXPECT_NE(PixelsOtherThan(PaintOn(display, kBack), {0, 0, 100, 60}, kBack), 0);
    display.setSize(100, 0);
    // The image keeps one row, as an image can't be empty. No expectation follows: the paint call
    // returning with a height of 0 is what is tested.
    juce::Image empty(juce::Image::ARGB, 100, 1, true);
    juce::Graphics g(empty);
    display.PaintSmartComponent(g);
}

// ---- Waveform viewer ----------------------------------------------------------------------------

TEST_F(ScreensTest, TheViewerShowsAFolderSideBySideAndSelectsByDoubleClick)
{
    const std::string folder = File("sounds");
    juce::File(folder + "/inner").createDirectory();
    WriteWav(folder + "/a.wav", 1.0);
    WriteWav(folder + "/b.wav", 3.0);
    WriteWav(folder + "/inner/c.wav", 1.0);
    WriteTextFile(folder + "/notes.txt", "not a sound");
    auto* viewer = BuildAlone<WaveformViewer>(R"(<waveform_viewer title="w" x="0" y="0" w="400" h="100"/>)");
    ASSERT_NE(viewer, nullptr) << BuildError();
    // Connected before the first folder is shown, so a selection sent too early would also turn up
    // in Take().
    SignalRecorder recorder;
    recorder.Listen(viewer, WaveformViewer::kSelectWaveform);

    CallSlot<void(const std::string&)>(*viewer, WaveformViewer::kFileChanged, folder);
    ASSERT_EQ(viewer->GetWaveformCount(), 2u) << "the sub-folder and the text file are skipped";
    std::vector<int> widths;
    for (std::size_t i = 0; i < 2; ++i)
        widths.push_back(viewer->GetWaveform(i)->getWidth());
    // Sorted because the order in which a folder lists its files is not fixed. The 400 pixels are
    // shared by length: 1 of 4 gives 100 and 3 of 4 gives 300.
    std::sort(widths.begin(), widths.end());
    EXPECT_EQ(widths, (std::vector<int>{100, 300}));

    // The overviews load in the background; what is there is painted.
    ASSERT_TRUE(PumpUntil([&] { return viewer->GetWaveform(0)->IsFullyLoaded() && viewer->GetWaveform(1)->IsFullyLoaded(); }));
    // Gives the messages that follow the loading time to arrive before the widget is painted.
    Pump(100);
    vj::Waveform* second = viewer->GetWaveform(1);
    second->mouseDoubleClick(MouseEventOn(*second, 10, 10));
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"SelectWaveform 1"}));
    EXPECT_EQ(viewer->GetSelectedIndex(), 1);
    const juce::Image image = SaveScreenshot(PaintOn(*viewer, kBack), "waveform_viewer");
    // Counts the pixels of the exact wave colour in one column, 50 pixels into the second
    // waveform, so the check does not depend on where the wave's edge lies.
    int blue = 0;
    for (int y = 0; y < 100; ++y)
        blue += image.getPixelAt(second->getX() + 50, y) == juce::Colour::fromRGB(0, 120, 205) ? 1 : 0;
    EXPECT_GT(blue, 20) << "the second file's overview";
    // Both samples sit two pixels in from the corner of their waveform, so they compare the ground
    // behind the waves.
    const juce::Colour firstColumn = image.getPixelAt(viewer->GetWaveform(0)->getX() + 2, 2);
    const juce::Colour secondColumn = image.getPixelAt(second->getX() + 2, 2);
    EXPECT_GT(secondColumn.getBrightness(), firstColumn.getBrightness()) << "the selected column is tinted";

    // The same path again changes nothing; an empty one clears; the selection stays.
    vj::Waveform* kept = viewer->GetWaveform(0);
    viewer->FileChanged(folder);
    EXPECT_EQ(viewer->GetWaveform(0), kept);
    viewer->FileChanged("");
    EXPECT_EQ(viewer->GetWaveformCount(), 0u);
    EXPECT_EQ(viewer->getNumChildComponents(), 0);
    // The index outlives the waveforms it pointed to, so check it against GetWaveformCount()
    // before using it.
    EXPECT_EQ(viewer->GetSelectedIndex(), 1);
    // A path to a single file works as well, and that file takes the whole width.
    viewer->FileChanged(folder + "/b.wav");
    ASSERT_EQ(viewer->GetWaveformCount(), 1u);
    EXPECT_EQ(viewer->GetWaveform(0)->getWidth(), 400);
}

// ---- Galaxy screen ------------------------------------------------------------------------------

class GalaxyTest : public ScreensTest
{
protected:
    GalaxyScreen* BuildGalaxy(const std::string& colours)
    {
        // The order of the ids matters: the two coordinates first, then the cosine and the sine of
        // the axis. Here the dot is in the centre and the axis is not turned.
        mParams[1] = MakeParam("x", 0.5f);
        mParams[2] = MakeParam("y", 0.5f);
        mParams[3] = MakeParam("cos", 1.0f);
        mParams[4] = MakeParam("sin", 0.0f);
        return BuildAlone<GalaxyScreen>(R"(<galaxy-screen title="w" x="0" y="0" w="300" h="200" )" + colours +
                                        R"(><multiple_params param="1"/><multiple_params param="2"/><multiple_params param="3"/>)"
                                        R"(<multiple_params param="4"/></galaxy-screen>)");
    }
};

TEST_F(GalaxyTest, TheDotMovesOnlyWhenBothCoordinatesChangeAndTheTrailContracts)
{
    GalaxyScreen* galaxy = BuildGalaxy(R"(background-color="FF102030" axis-color="FFFFFFFF")");
    ASSERT_NE(galaxy, nullptr) << BuildError();
    // The field is a square taken from the shorter side: 200 - 2 * 8 = 184. The width left over is
    // 300 - 184 = 116, so the square starts at x 58, and its centre is 58 + 92 = 150 and 8 + 92 =
    // 100.
    EXPECT_FLOAT_EQ(galaxy->GetDotSize(), 2.0f);
    EXPECT_FLOAT_EQ(galaxy->GetMargin(), 8.0f);
    EXPECT_FLOAT_EQ(galaxy->GetInnerSize(), 184.0f);
    EXPECT_FLOAT_EQ(galaxy->GetLeftover() * 0.5f, 58.0f);
    EXPECT_EQ(galaxy->TrailPoint(0), juce::Point<float>(150.0f, 100.0f)) << "the trail starts in the dot";

    const juce::Point<float> before = galaxy->NewestPoint();
    // A change of one coordinate already starts the countdown, but the point waits for the other
    // one. This way a move reported as two parameter changes does not leave a corner in the trail.
    Change(1, 1.0f, *galaxy);
    EXPECT_EQ(galaxy->NewestPoint(), before) << "y unchanged: no point";
    EXPECT_TRUE(galaxy->isTimerRunning());
    EXPECT_EQ(galaxy->GetCountdown(), 50);
    // Both coordinates have now changed. y grows upwards, so 1.0 lands on the top margin at 8.
    Change(2, 1.0f, *galaxy);
    EXPECT_EQ(galaxy->NewestPoint(), juce::Point<float>(184.0f + 58.0f, 8.0f)) << "right edge, top";

    const juce::Image image = SaveScreenshot(PaintOn(*galaxy, kBack), "galaxy_screen");
    EXPECT_EQ(image.getPixelAt(10, 10), juce::Colour(0xFF102030u));
    EXPECT_EQ(image.getPixelAt(150, 10), juce::Colours::white) << "the vertical axis";
    EXPECT_EQ(image.getPixelAt(149, 190).getRed(), 255) << "the axis runs over the open cross";
    EXPECT_NE(image.getPixelAt(242, 8), juce::Colour(0xFF102030u)) << "the dot";

    // 51 ticks: the trail contracts into the dot, then the timer stops.
    for (int i = 0; i < 50; ++i)
        galaxy->timerCallback();
    EXPECT_EQ(galaxy->TrailPoint(0), galaxy->NewestPoint());
    EXPECT_TRUE(galaxy->isTimerRunning());
    galaxy->timerCallback();
    EXPECT_FALSE(galaxy->isTimerRunning());
}

TEST_F(GalaxyTest, ColoursDefaultToTransparentAndOutOfRangeAxesAreClamped)
{
    GalaxyScreen* galaxy = BuildGalaxy("");
    ASSERT_NE(galaxy, nullptr) << BuildError();
    // Without colour attributes the widget paints nothing visible and the ground stays as it was.
    EXPECT_EQ(PixelsOtherThan(PaintOn(*galaxy, kBack), {0, 0, 300, 200}, kBack), 0);
    EXPECT_FLOAT_EQ(GalaxyScreen::AxisAngle(1.0f, 0.0f), 0.0f);
    // The cosine is limited to -1 to 1 first, so 3 counts as 1 (angle 0) and -2 as -1 (pi). With a
    // positive sine the angle is taken from the other half of the turn: 2 pi - pi / 2 = 1.5 pi.
    EXPECT_FLOAT_EQ(GalaxyScreen::AxisAngle(3.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(GalaxyScreen::AxisAngle(-2.0f, 0.0f), juce::MathConstants<float>::pi);
    EXPECT_NEAR(GalaxyScreen::AxisAngle(0.0f, 1.0f), 1.5f * juce::MathConstants<float>::pi, 1e-5f);

    // One parameter instead of four: the build fails with a message and leaves no half-bound
    // screen.
    mParams[1] = MakeParam("x", 0.5f);
    EXPECT_EQ(BuildAlone<GalaxyScreen>(R"(<galaxy-screen title="w" x="0" y="0" w="300" h="200" param="1"/>)"), nullptr);
    EXPECT_NE(BuildError().find("four parameters"), std::string::npos) << BuildError();
}

// ---- Effect screens -----------------------------------------------------------------------------

TEST_F(ScreensTest, TheDistortionScreenDrawsItsCurveForTheDrive)
{
    // The drive runs from 1 to 6, but not along a straight line, which would give 1 + 0.35 * 5 =
    // 2.75 here. Values outside 0 to 1 end at the limits.
    EXPECT_FLOAT_EQ(DistortionScreen::Drive(0.35f), 1.95f);
    EXPECT_FLOAT_EQ(DistortionScreen::Drive(1.0f), 6.0f);
    EXPECT_FLOAT_EQ(DistortionScreen::Drive(7.0f), 6.0f);
    EXPECT_FLOAT_EQ(DistortionScreen::Drive(-0.5f), 1.0f);

    mParams[1] = MakeParam("drive", 1.0f);
    auto* screen = BuildAlone<DistortionScreen>(
        R"(<distortion-screen title="w" x="0" y="0" w="200" h="100" param="1" background-color="FF203040" curve-color="FFFFFF00"/>)");
    ASSERT_NE(screen, nullptr) << BuildError();
    const juce::Image image = SaveScreenshot(PaintOn(*screen, kBack), "distortion_screen");
    // The background is painted as separate panes; the strips between them stay open, which is why
    // the middle column above the curve shows the ground.
    EXPECT_EQ(image.getPixelAt(50, 30), juce::Colour(0xFF203040u)) << "the top left pane";
    EXPECT_EQ(image.getPixelAt(100, 20), kBack) << "the open cross";
    // Strong drive: flat at the bottom on the left, flat at the top on the right.
    EXPECT_GT(DistortionScreen::CurveY(10, 200, 100, 6.0f), 95);
    EXPECT_NE(image.getPixelAt(100, 50), kBack) << "the curve crosses the centre";
    // CurveY counts rows from the top, so a result below 2 is the upper edge and one above 95 the
    // lower edge of the 100 rows.
    EXPECT_LT(DistortionScreen::CurveY(190, 200, 100, 6.0f), 2);

    // Without colours nothing is visible.
    screen = BuildAlone<DistortionScreen>(R"(<distortion-screen title="w" x="0" y="0" w="200" h="100" param="1"/>)");
    ASSERT_NE(screen, nullptr) << BuildError();
    EXPECT_EQ(PixelsOtherThan(PaintOn(*screen, kBack), {0, 0, 200, 100}, kBack), 0);
}

TEST_F(ScreensTest, TheReverbScreenSizesItsBoxAndNeedsTwoParameters)
{
    mParams[1] = MakeParam("size", 0.0f);
    mParams[2] = MakeParam("fill", 0.0f);
    auto* screen = BuildAlone<ReverbScreen>(
        R"(<reverb-screen title="w" x="0" y="0" w="200" h="100" color="FFFFFFFF"><multiple_params param="1"/><multiple_params param="2"/></reverb-screen>)");
    ASSERT_NE(screen, nullptr) << BuildError();
    // At size 0 the box still takes half of each side, centred: 100 x 50 at (50, 25). At size 1 it
    // fills the widget. The bounds are rounded because the path has float coordinates.
    EXPECT_EQ(screen->BoxPath().getBounds().toNearestInt(), juce::Rectangle<int>(50, 25, 100, 50));
    const juce::Image outline = SaveScreenshot(PaintOn(*screen, kBack), "reverb_screen");
    EXPECT_EQ(outline.getPixelAt(100, 60), kBack) << "no fill at 0";
    Change(1, 1.0f, *screen);
    Change(2, 1.0f, *screen);
    EXPECT_EQ(screen->BoxPath().getBounds().toNearestInt(), juce::Rectangle<int>(0, 0, 200, 100));
    const juce::Image filled = PaintOn(*screen, kBack);
    // Full fill is still half transparent: white over black gives about 128 in each channel.
    EXPECT_TRUE(Near(filled.getPixelAt(100, 60), juce::Colour(0xFF808080u), 3)) << filled.getPixelAt(100, 60).toString();

    mParams[3] = MakeParam("other", 0.0f);
    // A single parameter is refused, since the size and the fill are both needed.
    EXPECT_EQ(BuildAlone<ReverbScreen>(R"(<reverb-screen title="w" x="0" y="0" w="200" h="100" param="1"/>)"), nullptr);
    EXPECT_NE(BuildError().find("Reverb screen w: a size and a fill parameter are required."), std::string::npos)
        << BuildError();
}

// ---- Instrument viewer --------------------------------------------------------------------------

TEST_F(ScreensTest, TheViewerShowsItsPanelInAViewportFittedToTheVisibleChildren)
{
    auto* viewer = BuildAlone<InstrumentViewer>(
        R"(<instrument-viewer title="w" x="0" y="0" w="200" h="100" attached_comp="panel">)"
        R"(<smartcomponent title="panel" x="0" y="0" w="200" h="100">)"
        R"(<smartcomponent title="a" x="0" y="0" w="150" h="80" is-resizing="0"/>)"
        R"(<smartcomponent title="b" x="0" y="0" w="190" h="50" is-resizing="0"/>)"
        R"(</smartcomponent></instrument-viewer>)");
    ASSERT_NE(viewer, nullptr) << BuildError();
    ui::SmartComponent* panel = Get("panel");
    ASSERT_EQ(viewer->GetAttached(), panel);
    EXPECT_EQ(viewer->GetViewport().getViewedComponent(), panel);
    EXPECT_EQ(viewer->GetViewport().getBounds(), viewer->getLocalBounds());
    EXPECT_EQ(viewer->getIndexOfChildComponent(&viewer->GetViewport()), 0) << "behind the viewer's other children";

    // The panel grows to the furthest edges of its visible children: the height comes from a (400)
    // and the width from b (190).
    Get("a")->setSize(150, 400);
    EXPECT_EQ(panel->getHeight(), 400);
    EXPECT_EQ(panel->getWidth(), 190);
    // While b is being hidden it is still part of the sum, so the width stays at 190. The next
    // resize of a measures again without b and arrives at 150.
    Get("b")->setVisible(false);
    EXPECT_EQ(panel->getWidth(), 190) << "a child being hidden still counts";
    Get("a")->setSize(150, 300);
    EXPECT_EQ(panel->getWidth(), 150);
    EXPECT_EQ(panel->getHeight(), 300);

    // A grandchild is not attached; "fit-instrument" 0 keeps the panel's size; a bad flag.
    viewer = BuildAlone<InstrumentViewer>(
        R"(<instrument-viewer title="w" x="0" y="0" w="200" h="100" attached_comp="deep">)"
        R"(<smartcomponent title="panel" x="0" y="0" w="200" h="100"><smartcomponent title="deep" x="0" y="0" w="10" h="10"/></smartcomponent></instrument-viewer>)");
    ASSERT_NE(viewer, nullptr) << BuildError();
    // The name exists, but deeper than the viewer's direct children. The build still succeeds, so
    // GetAttached() can be nullptr in a finished viewer.
    EXPECT_EQ(viewer->GetAttached(), nullptr);
    viewer = BuildAlone<InstrumentViewer>(
        R"(<instrument-viewer title="w" x="0" y="0" w="200" h="100" attached_comp="panel" fit-instrument="0">)"
        R"(<smartcomponent title="panel" x="0" y="0" w="200" h="100"><smartcomponent title="a" x="0" y="0" w="10" h="10"/></smartcomponent></instrument-viewer>)");
    ASSERT_NE(viewer, nullptr) << BuildError();
    // With fitting on, the panel would shrink to this child's 20 pixels.
    Get("a")->setSize(20, 20);
    EXPECT_EQ(Get("panel")->getWidth(), 200);
    EXPECT_EQ(BuildAlone<InstrumentViewer>(R"(<instrument-viewer title="w" x="0" y="0" w="200" h="100" fit-instrument="yes"/>)"),
              nullptr);
    EXPECT_NE(BuildError().find("Invalid argument for attribute fit-instrument in node w: required 0 or 1"), std::string::npos)
        << BuildError();
}

// ---- Voice modulator, spinner, parameter label --------------------------------------------------

TEST_F(ScreensTest, TheVoiceModulatorLightsTheChildOfTheParameterThatReachesOne)
{
    // The place of an id in the list chooses the child: 102 is the third parameter and lights
    // index 2, v2.
    for (std::uint32_t id = 100; id < 104; ++id)
        mParams[id] = MakeParam("voice" + std::to_string(id), 0.0f);
    std::string children;
    for (int i = 0; i < 4; ++i)
        children += R"(<smartcomponent title="v)" + std::to_string(i) + R"(" x=")" + std::to_string(i * 20) +
                    R"(" y="0" w="20" h="20" fg-color="FF404040"/>)";
    auto* modulator = BuildAlone<VoiceModulator>(
        R"(<voicemodulator title="w" x="0" y="0" w="80" h="20" active-color="FF00FF00"><multiple_params param="100"/><multiple_params param="101"/><multiple_params param="102"/><multiple_params param="103"/>)" +
        children + "</voicemodulator>");
    ASSERT_NE(modulator, nullptr) << BuildError();
    // Not showing: ignored.
    Change(102, 1.0f, *modulator);
    EXPECT_EQ(modulator->GetLitIndex(), -1);

    // Called directly because the change above is dropped while the widget is not showing.
    modulator->LightChild(102);
    EXPECT_EQ(modulator->GetLitIndex(), 2);
    EXPECT_EQ(Get("v2")->GetForegroundColour(), juce::Colour(0xFF00FF00u));
    EXPECT_TRUE(modulator->isTimerRunning());
    // One tick ends the light: the colour saved when v2 was lit is put back and the timer stops.
    modulator->timerCallback();
    EXPECT_EQ(Get("v2")->GetForegroundColour(), juce::Colour(0xFF404040u));
    EXPECT_FALSE(modulator->isTimerRunning());
    // Below 1.0 nothing is lit. For v2 the saved colour is written again, and v1, which was never
    // lit, keeps its own.
    mParams[102].value = 0.5f;
    modulator->LightChild(102);
    EXPECT_EQ(Get("v2")->GetForegroundColour(), juce::Colour(0xFF404040u)) << "the saved colour written back";
    mParams[101].value = 0.5f;
    modulator->LightChild(101);
    EXPECT_EQ(Get("v1")->GetForegroundColour(), juce::Colour(0xFF404040u));

    // Single mode: the value picks the child; only 1.0 lights (the last one). No children: nothing.
    mParams[5] = MakeParam("voices", 1.0f);
    modulator = BuildAlone<VoiceModulator>(R"(<voicemodulator title="w" x="0" y="0" w="80" h="20" param="5">)" +
                                           children + "</voicemodulator>");
    ASSERT_NE(modulator, nullptr) << BuildError();
    // With one parameter at 1.0 and four children, the last index is 3.
    modulator->LightChild(3);
    EXPECT_EQ(modulator->GetLitIndex(), 3);
    modulator = BuildAlone<VoiceModulator>(R"(<voicemodulator title="w" x="0" y="0" w="80" h="20" param="5"/>)");
    ASSERT_NE(modulator, nullptr) << BuildError();
    // With no child to choose, the lit index stays at -1.
    modulator->LightChild(0);
    EXPECT_EQ(modulator->GetLitIndex(), -1);
}

TEST_F(ScreensTest, TheSpinnerTurnsItsTextWhileOnAndVisible)
{
    auto* spinner = BuildAlone<Spinner>(R"(<spinner title="w" x="0" y="0" w="20" h="20" period="2" text="*"/>)");
    ASSERT_NE(spinner, nullptr) << BuildError();
    // A turn in 2 seconds at 0.0628 a step takes 2 pi / 0.0628 = 100 ticks, so 25 ticks make a
    // quarter turn and the 75 after them complete it.
    EXPECT_NEAR(spinner->GetStepAngle(), 0.0628f, 1e-4f);
    EXPECT_TRUE(spinner->isTimerRunning());
    for (int i = 0; i < 25; ++i)
        spinner->timerCallback();
    EXPECT_NEAR(spinner->GetAngle(), juce::MathConstants<float>::halfPi, 1e-3f);
    for (int i = 0; i < 75; ++i)
        spinner->timerCallback();
    // After a full turn the sum may lie just below 2 pi or just past it. Adding 0.01 before the
    // fmod brings both cases close to 0.01.
    EXPECT_NEAR(std::fmod(spinner->GetAngle() + 0.01f, juce::MathConstants<float>::twoPi), 0.01f, 2e-3f) << "one turn";

    // Switching off also sets the angle back to 0, so the next start begins upright.
    CallSlot<void(int)>(*spinner, "SetSpinning", 0);
    EXPECT_FALSE(spinner->isTimerRunning());
    EXPECT_FLOAT_EQ(spinner->GetAngle(), 0.0f);
    spinner->setVisible(false);
    CallSlot<void(int)>(*spinner, "SetSpinning", 1);
    EXPECT_FALSE(spinner->isTimerRunning()) << "hidden: only the wish is kept";
    // Becoming visible starts the timer with the wish set while hidden; no second SetSpinning is
    // needed.
    spinner->setVisible(true);
    EXPECT_TRUE(spinner->isTimerRunning());

    const struct
    {
        const char* element;
        const char* error;
    } errors[] = {{R"(<spinner title="w" x="0" y="0" w="20" h="20"/>)", "Attribute (period) required not defined"},
                  {R"(<spinner title="w" x="0" y="0" w="20" h="20" period="1" spinning="on"/>)",
                   "Invalid argument for attribute spinning in node"}};
    for (const auto& c : errors) {
        EXPECT_EQ(BuildAlone<Spinner>(c.element), nullptr);
        EXPECT_NE(BuildError().find(c.error), std::string::npos) << BuildError();
    }
}

TEST_F(ScreensTest, TheParameterLabelMapsItsValueOntoItsRange)
{
    // The text is min + value * (max - min) without its fraction: 20 + 0.5 * 19980 = 10010, and
    // 0.25 * -10 = -2.5 is shown as -2. Text that is not a number counts as 0, and the space
    // before the unit stays even when there is none.
    const struct
    {
        const char* range;
        float value;
        const char* text;
    } cases[] = {{R"(min-val="20" max-val="20000" unit="Hz")", 0.5f, "10010 Hz"},
                 {R"(min-val="20" max-val="20000" unit="Hz")", 0.0f, "20 Hz"},
                 {R"(min-val="20" max-val="20000" unit="Hz")", 1.0f, "20000 Hz"},
                 {R"(min-val="0" max-val="-10" unit="dB")", 0.25f, "-2 dB"},
                 {R"(min-val=" +5x" max-val="abc")", 1.0f, "0 "}};
    for (const auto& c : cases) {
        mParams[1] = MakeParam("level", c.value);
        auto* label = BuildAlone<ParamLabel>(std::string(R"(<param-label title="w" x="0" y="0" w="80" h="20" param="1" )") +
                                             c.range + "/>");
        ASSERT_NE(label, nullptr) << BuildError();
        EXPECT_EQ(label->GetText(), c.text) << c.range;
    }
    auto* label = BuildAlone<ParamLabel>(R"(<param-label title="w" x="0" y="0" w="80" h="20" param="1" min-val="1" max-val="3" text-color="FFFFFFFF"/>)");
    ASSERT_NE(label, nullptr) << BuildError();
    // The label follows later changes too: 1 + 0.5 * (3 - 1) = 2.
    Change(1, 0.5f, *label);
    EXPECT_EQ(label->GetText(), "2 ");
    EXPECT_NE(PixelsOtherThan(PaintOn(*label, kBack), {0, 0, 80, 20}, kBack), 0) << "the text is painted";

    EXPECT_EQ(BuildAlone<ParamLabel>(R"(<param-label title="w" x="0" y="0" w="80" h="20" param="1"/>)"), nullptr);
    EXPECT_NE(BuildError().find("Attribute (min-val) required not defined"), std::string::npos) << BuildError();
    // The minimum is looked up first, so the missing maximum is reported once the minimum is
    // there.
    EXPECT_EQ(BuildAlone<ParamLabel>(R"(<param-label title="w" x="0" y="0" w="80" h="20" param="1" min-val="0"/>)"), nullptr);
    EXPECT_NE(BuildError().find("Attribute (max-val) required not defined"), std::string::npos) << BuildError();
}

// ---- Component flasher --------------------------------------------------------------------------

class FlasherTest : public ScreensTest
{
protected:
    ComponentFlasher* BuildFlasher(const std::string& attributes, const std::string& children)
    {
        Rebuild();
        const std::string components =
            R"(<smartcomponent title="a" x="0" y="0" w="40" h="20" bg-color="FF000000" text-color="FF0000FF"/>)"
            R"(<smartcomponent title="b" x="40" y="0" w="40" h="20" bg-color="FF000000" fg-color="FF000000"/>)";
        // The flasher is passed apart from the components because it is a listener and not a
        // widget. It is therefore looked up with GetComponentListener, and its children name
        // components that must already be in the window.
        if (!Build(components, {}, R"(<component-flasher title="flash" )" + attributes + ">" + children + "</component-flasher>"))
            return nullptr;
        return dynamic_cast<ComponentFlasher*>(mBuilder->GetComponentListener("flash"));
    }
    static juce::Colour Background(ui::SmartComponent* c) { return c->GetBackgroundColour(); }
};

TEST_F(FlasherTest, AFlashFadesOutFromTheFlashColourOverTheDefaultSecond)
{
    ComponentFlasher* flasher = BuildFlasher(R"(flash-color="FFFFFFFF")", R"(<smartcomponent title="a" flash-type="bg-color"/>)");
    ASSERT_NE(flasher, nullptr) << BuildError();
    EXPECT_EQ(flasher->mFadeInSteps, 0u);
    // One second at 50 ms a tick gives 20 steps.
    EXPECT_EQ(flasher->mFadeOutSteps, 20u);
    ui::SmartComponent* a = Get("a");
    CallSlot<void()>(*flasher, "FlashComponents");
    // Without a fade-in the flash begins at its full colour, before the first tick.
    EXPECT_EQ(Background(a), juce::Colours::white);
    EXPECT_EQ(flasher->getTimerInterval(), 50);
    flasher->timerCallback();
    EXPECT_EQ(Background(a), juce::Colours::black.interpolatedWith(juce::Colours::white, 19.0f / 20.0f));
    // Together with the tick above these make 20, which brings the base colour back. The record is
    // then inactive, but the timer needs one further tick to notice that nothing is left to do.
    for (int i = 0; i < 19; ++i)
        flasher->timerCallback();
    EXPECT_EQ(Background(a), juce::Colours::black);
    EXPECT_FALSE(flasher->GetFlashedComponents().at(a).mActive);
    EXPECT_TRUE(flasher->isTimerRunning());
    flasher->timerCallback();
    EXPECT_FALSE(flasher->isTimerRunning()) << "the 21st tick stops";
}

TEST_F(FlasherTest, FadeInHalfAlphaRepeatsAndOutsideChanges)
{
    ComponentFlasher* flasher = BuildFlasher(
        R"(fade-in="100" fade-out="0" flash-color="80FF0000")",
        R"(<smartcomponent title="a" flash-type="text-color" flash-color="00FFFFFF"/>)"
        R"(<smartcomponent title="b" flash-type="bg-color"/><smartcomponent title="b" flash-type="fg-color" flash-color="FF00FF00"/>)");
    ASSERT_NE(flasher, nullptr) << BuildError();
    // 100 ms at 50 ms a tick is 2 steps; a fade-out of 0 still gets one, the tick that restores
    // the base colour.
    EXPECT_EQ(flasher->mFadeInSteps, 2u);
    EXPECT_EQ(flasher->mFadeOutSteps, 1u) << "never below one tick";
    EXPECT_EQ(flasher->GetFlashedComponents().size(), 2u) << "b listed twice keeps one record";
    ui::SmartComponent* a = Get("a");
    ui::SmartComponent* b = Get("b");
    const auto& recordA = flasher->GetFlashedComponents().at(a);
    EXPECT_EQ(recordA.mFlashColour, juce::Colour(0xFFFF0000u)) << "transparent white takes the flasher's colour";
    // The alpha of 80FF0000 is kept apart from the colour, as the strength of the flash: 0x80 /
    // 255 is about one half.
    EXPECT_NEAR(recordA.mFlashAlpha, 128.0f / 255.0f, 1e-6f);
    // Of the two entries for b the later one counts, so its foreground flashes green and its
    // background is left alone.
    EXPECT_EQ(flasher->GetFlashedComponents().at(b).mType, ComponentFlasher::kForeground);

    flasher->Flash();
    EXPECT_EQ(a->GetTextColour(), juce::Colour(0xFF0000FFu)) << "a fade-in starts at the base colour";
    flasher->timerCallback();
    flasher->timerCallback();
    // The two fade-in steps end here. a goes 128/255 of the way from blue to red, while b, with an
    // opaque flash colour, reaches green completely.
    const juce::Colour peak = juce::Colour(0xFF0000FFu).interpolatedWith(juce::Colour(0xFFFF0000u), 128.0f / 255.0f);
    EXPECT_EQ(a->GetTextColour(), peak) << "about half way to red";
    EXPECT_EQ(b->GetForegroundColour(), juce::Colour(0xFF00FF00u));

    // Someone else sets b's colour: b drops out and keeps it; a repeat restores a first.
    b->SetForegroundColour(juce::Colours::orange);
    flasher->timerCallback();
    EXPECT_EQ(b->GetForegroundColour(), juce::Colours::orange);
    EXPECT_EQ(a->GetTextColour(), juce::Colour(0xFF0000FFu)) << "the fade-out's last tick";
    // The repeat arrives in the middle of a fade. Putting the base colour back before reading it
    // keeps the half-faded colour from becoming the new base.
    flasher->Flash();
    flasher->timerCallback();
    flasher->Flash();
    EXPECT_EQ(a->GetTextColour(), juce::Colour(0xFF0000FFu)) << "restored, re-read, started over";

    // A component destroyed during a flash leaves the table; the others carry on.
    flasher->timerCallback();
    // RemoveSmartChild hands the component to the caller, who deletes it. After this, b serves
    // just as a key to look up and must not be dereferenced.
    delete mRoot->RemoveSmartChild("b");
    EXPECT_EQ(flasher->GetFlashedComponents().count(b), 0u);
    // The second tick since the repeated Flash, so a stands at its peak again although b is gone.
    flasher->timerCallback();
    EXPECT_EQ(a->GetTextColour(), peak);
}

TEST_F(FlasherTest, DescriptionErrors)
{
    // Each entry breaks one rule of the children: a title, a component that exists, a flash-type,
    // and a known one. All of them fail the whole build.
    const struct
    {
        const char* children;
        const char* error;
    } cases[] = {{R"(<smartcomponent flash-type="bg-color"/>)", "Attribute (title) required not defined"},
                 {R"(<smartcomponent title="nobody" flash-type="bg-color"/>)", "[ComponentFlasher] Unknown component nobody"},
                 {R"(<smartcomponent title="a"/>)", "Attribute (flash-type) required not defined"},
                 {R"(<smartcomponent title="a" flash-type="border-color"/>)",
                  "Unknown flash-type in component-flasher flash: border-color"}};
    for (const auto& c : cases) {
        EXPECT_EQ(BuildFlasher("", c.children), nullptr) << c.children;
        EXPECT_NE(BuildError().find(c.error), std::string::npos) << BuildError();
    }
    // Children of other names are skipped.
    ComponentFlasher* flasher = BuildFlasher("", R"(<other title="nobody"/>)");
    ASSERT_NE(flasher, nullptr) << BuildError();
    // A flasher with nothing to flash is valid, so its table can be empty.
    EXPECT_TRUE(flasher->GetFlashedComponents().empty());
}
