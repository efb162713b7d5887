// The time-slice, keyboard, partial and wave-display widgets built from descriptions in a real
// window under Xvfb and used through XTest as a person uses them; the three-dimensional display
// rendered through the OpenGL context of its window. Skipped without a display.

#include <juce_opengl/juce_opengl.h>

#include "jucevelmoralib/src/widgets/quenlar/AdditiveWaveformDisplay.h"
#include "jucevelmoralib/src/widgets/quenlar/KeyboardRangeSelector.h"
#include "jucevelmoralib/src/widgets/quenlar/KeyboardRuler.h"
#include "jucevelmoralib/src/widgets/quenlar/PartialSelector.h"
#include "jucevelmoralib/src/widgets/quenlar/ThreeDWaveDisplay.h"
#include "jucevelmoralib/src/widgets/quenlar/TimeSliceLine.h"
#include "jucevelmoralib/src/widgets/quenlar/TimeSliceSelector.h"
#include "jucevelmoralib/widgets/DisplayTestSupport.h"
#include "jucevelmoralib/widgets/quenlar/SpecialisedTestSupport.h"
#include "vst3host/ScreenGrab.h"

using T = TimeSliceTable;

class SpecialisedWidgetsOnDisplay : public DisplayWidgetTest
{
protected:
    void ShowBuilt(const std::string& components, const std::string& actions = {})
    {
        ASSERT_TRUE(Build(components, {}, actions)) << BuildError();
        DisplayWidgetTest::Show();
        // The first press after the window appears only brings it to the front.
        OnDisplay::SettleWindow(*mRoot, {395, 295});
    }
    static void ClickOn(juce::Component& widget, int x, int y) { OnDisplay::Click(OnScreen(widget, x, y)); }
};

TEST_F(SpecialisedWidgetsOnDisplay, TimeSliceLineInsertsOnAClickAndMovesSlicesByDragging)
{
    T::Fill(mParams, 1, {{0, 0}, {0, 250}, {0, 250}});
    ShowBuilt(R"(<timesliceline title="tsl" x="0" y="40" w="400" h="60" max_time="2000" bg-color="FF101418">)" +
              ParamList(T::Bases()) + "</timesliceline>");
    auto* line = Get<vj::TimeSliceLine>("tsl");
    ASSERT_NE(line, nullptr);

    // A click on the line right of the last slice (at 100) appends a slice there.
    ClickOn(*line, 300, 30);
    ASSERT_EQ(line->GetNbSlicePoints(), 4);
    EXPECT_TRUE(T::Active(mParams, 3));
    EXPECT_FLOAT_EQ(T::Time(mParams, 3), 1000.0f);
    EXPECT_EQ(line->GetSelectedSlice(), 3);
    // Slice 1's handle dragged 20 right: its time grows by 100 and the later slices follow.
    DragOn(*line, {50, 30}, {70, 30});
    EXPECT_FLOAT_EQ(T::Time(mParams, 1), 350.0f);
    EXPECT_EQ(line->GetSelectedSlice(), 1) << "pressing a handle selects its slice";
    EXPECT_EQ(line->GetSlicePoint(2)->GetCentreX(), 120);
    const juce::Image shown = Screenshot(*mRoot, "time_slice_line_on_display");
    EXPECT_TRUE(Near(shown.getPixelAt(70, 70), juce::Colour(0xFF46FFEDu), 40)) << "the selected handle, filled";
}

TEST_F(SpecialisedWidgetsOnDisplay, TimeSliceSelectorDraggedLandsOnAnExistingSlice)
{
    mParams[1] = MakeParam("selected slice", 0.0f, Items(51));
    for (int s = 0; s < 51; ++s)
        mParams[static_cast<std::uint32_t>(100 + s)] = MakeParam("active" + std::to_string(s), s < 3 ? 1.0f : 0.0f, Items(2));
    ShowBuilt(R"(<timesliceselector title="sel" x="20" y="40" w="60" h="24" fontsize="14" text-color="FFFFFFFF">)" +
              ParamList({1, 100}) + "</timesliceselector>");
    auto* selector = Get<vj::TimeSliceSelector>("sel");
    ASSERT_NE(selector, nullptr);
    // Dragged far up: the largest slice, moved down to the last that exists.
    DragOn(*selector, {30, 12}, {30, -150}, 10);
    EXPECT_NEAR(mParams[1].value, 2.0f / 50.0f, 1e-6f);
    Screenshot(*mRoot, "time_slice_selector_on_display");
}

TEST_F(SpecialisedWidgetsOnDisplay, KeyRangeDragsReachTheParametersAndTheRulerMarksTheEditedKey)
{
    FillKeyRange(mParams, 32, 48, 79, 95);
    std::vector<int> steps;
    for (int j = 0; j < 128; ++j) {
        mParams[static_cast<std::uint32_t>(1000 + j)] = MakeParam("step" + std::to_string(j), j == 60 ? 1.0f : 0.0f);
        steps.push_back(1000 + j);
    }
    steps.insert(steps.end(), {11, 12, 13, 14});
    // The ruler lies over the range selector and lets its presses through.
    ShowBuilt(R"(<kbdrangeselector title="range" x="0" y="40" w="384" h="60" fg-color="FF40C0FF" bg-color="FF101418">)" +
                  ParamList({11, 12, 13, 14}) + "</kbdrangeselector>" +
                  R"(<kbdruler title="ruler" x="0" y="40" w="384" h="80" fg-color="FFFF8000">)" + ParamList(steps) +
                  "</kbdruler>",
              R"(<connect title="c1" src="range" signal="kbdrange_beginedit" dest="ruler" slot="kbdruler_beginEdit"/>)"
              R"(<connect title="c2" src="range" signal="kbdrange_endedit" dest="ruler" slot="kbdruler_endEdit"/>)");
    auto* range = Get<vj::KeyboardRangeSelector>("range");
    auto* ruler = Get<vj::KeyboardRuler>("ruler");
    ASSERT_NE(range, nullptr);
    ASSERT_NE(ruler, nullptr);

    // 3 pixels a key: the lower outer corner at (96, 60) dragged 30 right, ten keys.
    int heldKey = -2;
    DragOn(*range, {96, 58}, {126, 58}, 6, [&] {
        // The editor's bridge tells every widget bound to a parameter of its change; the fake
        // table only the one that wrote it.
        ruler->UpdateViewFromModel(11);
        heldKey = ruler->GetHighlightedKey();
        Screenshot(*mRoot, "key_range_dragged_on_display");
    });
    EXPECT_EQ(KeyOf(mParams, 0), 42);
    EXPECT_EQ(KeyOf(mParams, 1), 58) << "the inner key moved with it";
    EXPECT_EQ(heldKey, 42) << "the ruler marks the edited key while the drag lasts";
    EXPECT_EQ(ruler->GetHighlightedKey(), -1);
    // The upper outer corner dragged far left stops at the lower outer key.
    DragOn(*range, {288, 58}, {10, 58}, 8);
    EXPECT_EQ(KeyOf(mParams, 3), 42);
    EXPECT_EQ(KeyOf(mParams, 2), 42);
    const juce::Image shown = Screenshot(*mRoot, "key_range_on_display");
    EXPECT_EQ(shown.getPixelAt(1, 115), juce::Colour(0xFFFFFFFFu)) << "the ruler's keys";
}

TEST_F(SpecialisedWidgetsOnDisplay, PartialSelectorClicksMakeAPartialActive)
{
    const std::vector<int> ids = FillPartials(mParams, 1);
    const std::string items = PartialItems(true);
    ShowBuilt(R"(<partialselector title="parts" x="10" y="40" w="360" h="30" partial-default-color="FF303030" )"
              R"(partial-hover-color="FF606060" partial-selected-color="FF0060FF" partial-active-color="FFFF6000">)" +
                  ParamList(ids) + items + "</partialselector>",
              R"(<connect title="c1" src="parts" signal="SCList_LastActive" dest="parts" slot="PartialSelect_LastActive"/>)");
    auto* parts = Get<vj::PartialSelector>("parts");
    ASSERT_NE(parts, nullptr);
    ClickOn(*parts, 4 * 30 + 14, 14);
    EXPECT_FLOAT_EQ(mParams[1000].value, 5.0f / 12.0f) << "partial 4 (item 5) is the active one";
    EXPECT_FLOAT_EQ(mParams[1005].value, 1.0f);
    EXPECT_EQ(parts->GetItem(4)->GetBackgroundColour(), juce::Colour(0xFFFF6000u));
    // Hovering another item shows the hover look.
    OnDisplay::Move(OnScreen(*parts, 7 * 30 + 14, 14));
    PumpUntil([&] { return parts->GetItem(7)->GetBackgroundColour() == juce::Colour(0xFF606060u); });
    EXPECT_EQ(parts->GetItem(7)->GetBackgroundColour(), juce::Colour(0xFF606060u));
    const juce::Image shown = Screenshot(*mRoot, "partial_selector_on_display");
    EXPECT_TRUE(Near(shown.getPixelAt(10 + 4 * 30 + 3, 43), juce::Colour(0xFFFF6000u), 4));
}

TEST_F(SpecialisedWidgetsOnDisplay, AdditiveWaveformGrowsWhenAnimatedAndFollowsTheHost)
{
    std::vector<int> ids;
    for (int k = 0; k < 48; ++k) {
        mParams[static_cast<std::uint32_t>(500 + k)] = MakeParam("h" + std::to_string(k), k == 0 ? 1.0f : 0.0f);
        ids.push_back(500 + k);
    }
    ShowBuilt(R"(<AdditiveWaveformDisplay title="wave" x="0" y="40" w="400" h="200" fg-color="FF00FF80" bg-color="FF101418">)" +
              ParamList(ids) + "</AdditiveWaveformDisplay>");
    auto* wave = Get<vj::AdditiveWaveformDisplay>("wave");
    ASSERT_NE(wave, nullptr);
    CallSlot<void()>(*wave, "Animate");
    PumpUntil([&] { return !wave->isTimerRunning() && wave->GetAnimationProgress() == 1.0f; });
    EXPECT_FALSE(wave->isTimerRunning());
    EXPECT_FLOAT_EQ(wave->GetAnimationProgress(), 1.0f);
    // The host adds the third harmonic.
    mParams[502].value = 1.0f;
    wave->UpdateViewFromModel(502);
    OnDisplay::Settle();
    const juce::Image shown = Screenshot(*mRoot, "additive_waveform_on_display");
    EXPECT_FALSE(Near(shown.getPixelAt(5, 140), juce::Colour(0xFF101418u), 4)) << "the curve leaves the centre";
}

namespace {

/** The editor's root in miniature: an OpenGL context on the window whose renderer walks the
    component tree while the message thread is held, as the editor's root view does. */
class GlRoot : public juce::OpenGLRenderer
{
public:
    explicit GlRoot(ui::SmartComponent& root) : mRoot(root)
    {
        mRecord.root = &root;
        mRecord.context = &mContext;
        mContext.setRenderer(this);
        mContext.setComponentPaintingEnabled(true);
        mContext.setContinuousRepainting(false);
    }
    ~GlRoot() override { mContext.detach(); }
    void Attach(ui::SmartComponent& display)
    {
        mRoot.mOpenGLContext = &mRecord;
        display.mOpenGLContext = &mRecord;
        mContext.attachTo(mRoot);
    }
    void newOpenGLContextCreated() override {}
    void renderOpenGL() override
    {
        if (juce::MessageManager::existsAndIsLockedByCurrentThread()) {
            mRoot.RenderOpenGL();
            ++mFrames;
        }
    }
    void openGLContextClosing() override {}
    std::atomic<int> mFrames{0};
    juce::OpenGLContext mContext;

private:
    ui::SmartComponent& mRoot;
    ui::SmartComponent::OpenGLRecord mRecord;
};

} // namespace

TEST_F(SpecialisedWidgetsOnDisplay, ThreeDWaveDisplayRendersThroughOpenGL)
{
    std::vector<int> ids;
    const float view[] = {0.2f, 0.7f, 0.85f, 0.75f, 0.5f, 0.25f}; // eye (-0.6, 0.4, 0.7), target (0.5, 0, -0.5)
    for (int i = 0; i < 6; ++i) {
        mParams[static_cast<std::uint32_t>(100 + i)] = MakeParam("view" + std::to_string(i), view[i]);
        ids.push_back(100 + i);
    }
    mParams[106] = MakeParam("partial", 1.0f / 12.0f, Items(13));
    mParams[107].isData = true;
    mParams[107].data.assign(288, '\0');
    ids.insert(ids.end(), {106, 107, 200});
    for (int p = 0; p < 12; ++p)
        for (int s = 0; s < 51; ++s) {
            std::vector<float> shown;
            for (int k = 0; k < 24; ++k)
                shown.push_back(0.3f + 0.2f * std::sin(0.5f * static_cast<float>(k) + 0.4f * static_cast<float>(s)));
            FakeParam& slice = mParams[static_cast<std::uint32_t>(200 + 51 * p + s)];
            slice.isData = true;
            slice.data = SliceBlock(s < 12, 0.0f, shown);
        }
    ASSERT_TRUE(Build(R"(<3dwavedisplay title="wave3d" x="50" y="50" w="300" h="200">)" + ParamList(ids) + "</3dwavedisplay>"))
        << BuildError();
    auto* display = Get<vj::ThreeDWaveDisplay>("wave3d");
    ASSERT_NE(display, nullptr);
    ASSERT_EQ(display->GetLastSlice(), 11);
    DisplayWidgetTest::Show();
    GlRoot gl(*mRoot);
    gl.Attach(*display);
    // A few frames, so that one rendered after the window was on the screen is shown.
    PumpUntil([&] {
        mRoot->repaint();
        return gl.mFrames.load() >= 3;
    }, 5000);
    ASSERT_GE(gl.mFrames.load(), 1) << "no frame rendered";
    OnDisplay::Settle();

    const juce::Point<int> origin = mRoot->getScreenPosition();
    const ScreenGrab::Pixels pixels = ScreenGrab::Grab(origin.x, origin.y, 400, 300);
    ASSERT_EQ(pixels.width, 400);
    juce::Image image(juce::Image::RGB, 400, 300, false);
    int green = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const std::uint32_t rgb = pixels.At(x, y);
            image.setPixelAt(x, y, juce::Colour(static_cast<juce::uint32>(0xFF000000u | rgb)));
            const bool inside = x >= 50 && x < 350 && y >= 50 && y < 250;
            if (inside && ((rgb >> 8) & 0xFFu) > 60u && ((rgb >> 16) & 0xFFu) < ((rgb >> 8) & 0xFFu))
                ++green;
        }
    SaveScreenshot(image, "three_d_wave_display_on_display");
    EXPECT_GT(green, 2000) << "the lit surface covers part of the display";
    EXPECT_EQ(pixels.At(60, 55) & 0xFFFFFFu, 0u) << "cleared to black around the surface";
}
