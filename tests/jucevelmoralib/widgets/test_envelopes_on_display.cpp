// The envelope and curve widgets in a real window under Xvfb, dragged through XTest as a
// person drags them: each handle drag is one edit gesture on its parameters, the drawing
// follows changes made outside (by the host), and curve strokes stay in bounds. Skipped without a display.

#include "jucevelmoralib/widgets/DisplayTestSupport.h"
#include "jucevelmoralib/widgets/CurveTestSupport.h"
#include "jucevelmoralib/widgets/EnvelopeTestSupport.h"
#include "jucevelmoralib/widgets/OnDisplaySteps.h"

using vj::ADSREnvelope;
using vj::EnvelopeEditor;

class EnvelopesOnDisplay : public DisplayWidgetTest
{
protected:
    void ShowBuilt(const std::string& components)
    {
        mRoot->SetBackgroundColor(juce::Colour(0xFF101418u));
        ASSERT_TRUE(Build(components)) << BuildError();
        DisplayWidgetTest::Show();
        // The first press after the window appears only brings it to the front.
        OnDisplay::SettleWindow(*mRoot, {395, 5});
    }

    static int Gestures(const FakeParam& param) { return param.begins == param.ends ? param.begins : -1; }
};

TEST_F(EnvelopesOnDisplay, DraggingADSRHandlesWritesItsParametersAndTheDrawingFollowsTheHost)
{
    const std::vector<std::string> titles{"amp_attack", "amp_peak", "amp_decay", "amp_sustain", "amp_release"};
    for (std::size_t i = 0; i < titles.size(); ++i)
        mParams[static_cast<std::uint32_t>(i + 1)] = MakeParam(titles[i], std::vector<float>{0.5f, 1.0f, 0.25f, 0.5f, 0.5f}[i]);
    ShowBuilt(R"(<adsrenvelope title="env" x="0" y="50" w="400" h="200" index="1" fg-color="FFFFA000"
                  bg-color="FF101010">)" + MultipleParams(1, titles) + "</adsrenvelope>");
    ADSREnvelope* env = Get<ADSREnvelope>("env");
    ASSERT_NE(env, nullptr);
    CallSlot<void(int, int)>(*env, "adsrenvelope_status", 0, 3);
    OnDisplay::Settle();

    // The decay end (94, 116) dragged 25 right and 42 down: decay 0.5, sustain 0.25.
    DragOn(*env, {94, 116}, {119, 158});
    EXPECT_NEAR(mParams[3].value, 0.5f, 0.02f);
    EXPECT_NEAR(mParams[4].value, 0.25f, 0.02f);
    EXPECT_EQ(Gestures(mParams[3]), 1) << "one gesture per drag";
    EXPECT_EQ(Gestures(mParams[4]), 1);
    EXPECT_GT(mParams[3].writes.size(), 1u) << "values written while dragging";
    // The release end (144 + 25, 200): 50 pixels right double the release.
    const int releaseX = env->GetPoint(4).GetCentreX();
    DragOn(*env, {releaseX, 198}, {releaseX + 50, 198});
    EXPECT_NEAR(mParams[5].value, 1.0f, 0.02f);
    EXPECT_EQ(Gestures(mParams[5]), 1);
    // The attack peak dragged to the top-left corner: no attack, full level.
    DragOn(*env, {env->GetPoint(2).GetCentreX(), 33}, {-60, -40});
    EXPECT_NEAR(mParams[1].value, 0.0f, 0.01f);
    EXPECT_NEAR(mParams[2].value, 1.0f, 0.01f);
    Screenshot(*mRoot, "adsr_dragged_on_display");

    // The host sets the sustain: the decay end moves and the line with it.
    const juce::Colour bg(0xFF101010u);
    mParams[4].value = 1.0f;
    env->UpdateViewFromModel(4);
    PumpUntil([&] { return env->GetPoint(3).GetCentre().y == 32; });
    EXPECT_EQ(env->GetPoint(3).GetCentre().y, 32);
    const juce::Image shown = Screenshot(*mRoot, "adsr_host_change_on_display");
    const juce::Point<int> decayMiddle = (env->GetPoint(2).GetCentre() + env->GetPoint(3).GetCentre()) / 2;
    EXPECT_FALSE(Near(shown.getPixelAt(decayMiddle.x, decayMiddle.y + 50), bg, 20)) << "the line on the new plateau";
}

TEST_F(EnvelopesOnDisplay, DraggingEnvelopeEditorHandlesIsOneGestureAndTheHostMovesThem)
{
    const std::vector<std::string> names{"y0", "t1", "y1", "t2", "y2", "t3", "y3", "t4", "y5", "t4b", "mode"};
    const std::vector<float> values{0.0f, 0.5f, 1.0f, 0.5f, 0.6f, 0.5f, 0.5f, 0.5f, 0.0f, 1.0f, 0.0f};
    for (std::size_t i = 0; i < names.size(); ++i)
        mParams[static_cast<std::uint32_t>(i + 1)] = MakeParam(names[i], values[i]);
    ShowBuilt(R"(<envelopeeditor title="ed" x="0" y="50" w="400" h="200" line-color="FF30E0FF">)" +
              EnvelopeEditorParams() + "</envelopeeditor>");
    EnvelopeEditor* ed = Get<EnvelopeEditor>("ed");
    ASSERT_NE(ed, nullptr);
    auto handle = [&](int h) {
        const juce::Point<float> p = ed->HandlePoint(h);
        return ed->ToPixel(p.x, p.y);
    };

    // The decay breakpoint: 40 pixels right (0.429 stage) and 38 down (0.2 level).
    const juce::Point<int> p2 = handle(EnvelopeEditor::kHandleP2);
    const juce::Point<int> p3Before = handle(EnvelopeEditor::kHandleP3);
    DragOn(*ed, p2, p2 + juce::Point<int>(40, 38));
    EXPECT_NEAR(mParams[4].value, 0.5f + 40.0f / 400.0f * 4.29f, 0.01f);
    EXPECT_NEAR(mParams[5].value, 0.6f - 38.0f / 200.0f * 1.06f, 0.01f);
    EXPECT_EQ(Gestures(mParams[4]), 1);
    EXPECT_EQ(Gestures(mParams[5]), 1);
    EXPECT_EQ(mParams[1].begins, 0) << "other handles' parameters are left alone";
    EXPECT_EQ(handle(EnvelopeEditor::kHandleP3).x, p3Before.x + 40) << "the later breakpoints move with it";

    // Dragged far out of the window, the release end stays in range.
    const juce::Point<int> p5 = handle(EnvelopeEditor::kHandleP5);
    DragOn(*ed, p5, {700, -300});
    EXPECT_FLOAT_EQ(mParams[8].value, 1.0f);
    EXPECT_FLOAT_EQ(mParams[9].value, 1.0f);
    Screenshot(*mRoot, "envelope_editor_dragged_on_display");

    // The host changes the attack time: the first breakpoint is drawn where it says.
    mParams[2].value = 0.0f;
    ed->UpdateViewFromModel(2);
    OnDisplay::Settle();
    const juce::Image shown = Screenshot(*mRoot, "envelope_editor_host_change_on_display");
    const juce::Point<int> p1 = handle(EnvelopeEditor::kHandleP1);
    EXPECT_EQ(p1.x, ed->ToPixel(0.0f, 1.0f).x);
    EXPECT_GT(shown.getPixelAt(p1.x, p1.y + 50 + 1).getBlue(), 0x80) << "the handle at the new place";
}

TEST_F(EnvelopesOnDisplay, ThePatchEnvelopesEditTheEngineParametersByName)
{
    AddProductParams(mParams, 0.5f); // handles apart from one another
    ShowBuilt(PatchEnvelopesDescription());
    ADSREnvelope* amp = Get<ADSREnvelope>("Patch1_AmpEnvelope");
    ADSREnvelope* filter = Get<ADSREnvelope>("Patch1_FilterEnvelope");
    ASSERT_NE(amp, nullptr);
    ASSERT_NE(filter, nullptr);
    auto param = [&](ADSREnvelope& env, int role) -> FakeParam& {
        return mParams[static_cast<std::uint32_t>(env.GetRoleId(role))];
    };

    // The amplifier's sustain handle dragged to the top: full sustain, one gesture.
    const juce::Point<int> sustain = amp->GetPoint(3).GetCentre();
    DragOn(*amp, sustain, {sustain.x, -20});
    EXPECT_EQ(param(*amp, ADSREnvelope::kSustain).name, "Patch1_SUSTAIN_LEVEL_VCA1");
    EXPECT_FLOAT_EQ(param(*amp, ADSREnvelope::kSustain).value, 1.0f);
    EXPECT_EQ(Gestures(param(*amp, ADSREnvelope::kSustain)), 1);
    // The filter's initial level handle, at the start, dragged up by 40 of its 88 pixels.
    const juce::Point<int> initial = filter->GetPoint(1).GetCentre();
    DragOn(*filter, initial, {initial.x, initial.y - 40});
    EXPECT_EQ(param(*filter, ADSREnvelope::kInitialPeak).name, "Patch1_INIT_LEVEL_VCF1");
    EXPECT_GT(param(*filter, ADSREnvelope::kInitialPeak).value, 0.75f);
    EXPECT_EQ(Gestures(param(*filter, ADSREnvelope::kInitialPeak)), 1);
    Screenshot(*mRoot, "patch_envelopes_on_display");
}

TEST_F(EnvelopesOnDisplay, AShippedEnvelopeOfLongStagesDrawsItsCurveAcrossItsBoxOverATimeRuler)
{
    // A pad's amplifier: 440 ms attack, 1 s decay to 0.6, 1 s release, through the parameters'
    // own mappings, in the patch page's own envelope box.
    AddProductParams(mParams, 0.0f);
    const std::map<std::string, float> plain{{"Patch1_ATTACK_TEMPS_VCA1", 440.0f},
                                             {"Patch1_DECAY_TEMPS_VCA1", 1000.0f},
                                             {"Patch1_RELEASE_TEMPS_VCA1", 1000.0f}};
    for (auto& [id, param] : mParams.params) {
        if (param.name.rfind("Patch1_", 0) != 0 || param.name.find("_VCA1") == std::string::npos)
            continue;
        param.mapping = ProductMapping(param.name);
        if (const auto time = plain.find(param.name); time != plain.end())
            param.value = param.mapping.ToNormalized(time->second);
        else if (param.name == "Patch1_SUSTAIN_LEVEL_VCA1")
            param.value = 0.6f;
        else if (param.name == "Patch1_VOLUME_VCA1")
            param.value = 1.0f;
    }
    const std::string element = ShippedElement("Line1 AmpEnvelope", 0, 50);
    ASSERT_FALSE(element.empty());
    ShowBuilt(element);
    ADSREnvelope* env = Get<ADSREnvelope>("Patch1 Line1 AmpEnvelope");
    ASSERT_NE(env, nullptr);
    const juce::Image shown = Screenshot(*env, "adsr_long_stages_on_display");

    // Columns holding the curve's own colour outside every handle's drawn square.
    const juce::Colour curve = env->GetForegroundColour();
    std::vector<juce::Rectangle<int>> handles;
    for (int i = 0; i < ADSREnvelope::kPointCount; ++i)
        handles.push_back(env->GetPoint(i).getBounds().reduced(env->GetPoint(i).getWidth() / 4));
    int first = shown.getWidth(), last = -1, columns = 0;
    for (int x = 0; x < shown.getWidth(); ++x) {
        bool onCurve = false;
        for (int y = 0; y < shown.getHeight() && !onCurve; ++y) {
            const bool inHandle = std::any_of(handles.begin(), handles.end(),
                                              [&](const juce::Rectangle<int>& h) { return h.contains(x, y); });
            onCurve = !inHandle && Near(shown.getPixelAt(x, y), curve, 40);
        }
        if (onCurve) {
            first = std::min(first, x);
            last = std::max(last, x);
            ++columns;
        }
    }
    EXPECT_GT(last - first, shown.getWidth() * 3 / 4) << "from " << first << " to " << last;
    EXPECT_GT(columns, shown.getWidth() * 2 / 3);
    // The stages in order along the box, the release ending near its right edge.
    EXPECT_LT(env->GetPoint(2).GetCentreX(), env->GetPoint(3).GetCentreX());
    EXPECT_LT(env->GetPoint(3).GetCentreX() + 10, env->GetPoint(4).GetCentreX());
    EXPECT_GT(env->GetPoint(4).GetCentreX(), env->getWidth() * 2 / 3);
    EXPECT_GE(env->GetTimeSpanMs(), 2440.0f);

    // The release end dragged back by half its stage: the release halves and the scale refits.
    const juce::Point<int> release = env->GetPoint(4).GetCentre();
    const int releaseStart = env->ReleaseStartX();
    DragOn(*env, release, {(releaseStart + release.x) / 2, release.y});
    const FakeParam& releaseParam = mParams[static_cast<std::uint32_t>(env->GetRoleId(ADSREnvelope::kRelease))];
    EXPECT_NEAR(releaseParam.mapping.FromNormalized(releaseParam.value), 500.0f, 60.0f);
    EXPECT_EQ(Gestures(releaseParam), 1);
    EXPECT_LT(env->GetTimeSpanMs(), 2440.0f) << "refitted to the shorter stages";
    EXPECT_GT(env->GetPoint(4).GetCentreX(), env->getWidth() * 2 / 3) << "the release fills the box again";
}

// ---- The curve editor -------------------------------------------------------------------------

TEST_F(EnvelopesOnDisplay, CurveEditorStrokesStayWithinTheCurveAndItsPointsNeverCross)
{
    mParams[1] = CurveParam(48);
    ShowBuilt(CurveDescription("curve-editor", {"Curve"}));
    auto* editor = Get<vj::CurveEditor>("curve");
    ASSERT_NE(editor, nullptr);
    editor->UpdateViewFromModel(1);
    const auto curve = [&] { return CurveValues(mParams[1].data); };

    // A line drawn right to left, far out of the window at both ends: every point stays in
    // [-1, 1] and the line rises from left to right (the ends are taken in x order).
    editor->SetTool(vj::CurveEditor::kLine);
    DragOn(*editor, {300, 150}, {-200, 400});
    DragOn(*editor, {384 - 1, 20}, {200, 140}, 3);
    std::vector<float> values = curve();
    ASSERT_EQ(values.size(), 48u);
    for (float v : values) {
        EXPECT_GE(v, -1.0f);
        EXPECT_LE(v, 1.0f);
    }
    for (std::size_t i = 2; i < 37; ++i)
        EXPECT_LE(values[i - 1], values[i] + 1e-5f) << i;
    EXPECT_NEAR(values[1], -1.0f + 1.0f / 23.5f * 1.4f, 0.1f);

    // The pencil, dragged above the window: the drawn points sit on the top edge.
    editor->SetTool(vj::CurveEditor::kPencil);
    DragOn(*editor, {40, 100}, {140, -300}, 8);
    values = curve();
    for (float v : values)
        EXPECT_LE(v, 1.0f);
    EXPECT_FLOAT_EQ(values[14], 1.0f);
    Screenshot(*mRoot, "curve_editor_on_display");

    // Undo puts the line back; the drawing follows.
    CallSlot<void()>(*editor, "Undo");
    PumpUntil([&] { return curve()[14] < 1.0f; });
    EXPECT_LT(curve()[14], 1.0f);
}

TEST_F(EnvelopesOnDisplay, ModulationCurveMiddleHandleStaysBetweenTheEnds)
{
    const std::vector<float> values{0.2f, 0.5f, 0.5f, 0.8f}; // start, middle x and y, end
    for (std::uint32_t i = 0; i < 4; ++i)
        mParams[i + 1] = MakeParam("mod" + std::to_string(i), values[i]);
    ShowBuilt(R"(<modulation-curve title="mod" x="50" y="20" w="221" h="241" line-color="FFFFFFFF"
                  arrow-color="FF808080" background-color="FF000000">)" +
              MultipleParams(1, {"", "", "", ""}) + "</modulation-curve>");
    auto* curve = Get<vj::ModulationCurve>("mod");
    ASSERT_NE(curve, nullptr);
    // The middle handle dragged far past the start stops on the left edge...
    DragOn(*curve, curve->ToPixel(0.5f, 0.5f), {-150, curve->ToPixel(0.5f, 0.5f).y});
    EXPECT_FLOAT_EQ(mParams[2].value, 0.0f);
    EXPECT_NEAR(mParams[3].value, 0.5f, 0.01f);
    EXPECT_EQ(Gestures(mParams[2]), 1);
    // ...and dragged far past the end, on the right edge; the ends stay where they were.
    DragOn(*curve, curve->ToPixel(0.0f, 0.5f), {600, curve->ToPixel(0.0f, 0.5f).y});
    EXPECT_FLOAT_EQ(mParams[2].value, 1.0f);
    EXPECT_EQ(Gestures(mParams[2]), 2);
    EXPECT_FLOAT_EQ(mParams[1].value, 0.2f);
    EXPECT_FLOAT_EQ(mParams[4].value, 0.8f);
    EXPECT_EQ(mParams[1].begins + mParams[4].begins, 0);
    const juce::Image shown = Screenshot(*mRoot, "modulation_curve_on_display");
    const juce::Point<int> handle = curve->ToPixel(1.0f, 0.5f) + curve->getPosition();
    EXPECT_EQ(shown.getPixelAt(handle.x, handle.y), juce::Colours::white) << "drawn at its new place";
}

TEST_F(EnvelopesOnDisplay, MultiPointBreakpointsNeverCrossTheirNeighbours)
{
    ShowBuilt(MultiPointDescription(mParams));
    auto* editor = ReportMultiPointParams(Get<vj::MultiPointEnvelopEditor>("mp"));
    ASSERT_NE(editor, nullptr);
    OnDisplay::Settle();
    // Breakpoint 1 (100, 50) dragged far right and above the window: it stops on breakpoint 2's x
    // and on the top edge; breakpoint 2 dragged far left then stops on breakpoint 1's, now there.
    DragOn(*editor, {100, 50}, {380, -80});
    EXPECT_EQ(editor->GetPoint(1).GetCentre(), juce::Point<int>(200, 0));
    EXPECT_EQ(Gestures(mParams[3]), 1);
    DragOn(*editor, {200, 150}, {-100, 150});
    EXPECT_EQ(editor->GetPoint(2).GetCentreX(), 200) << "it may reach, not pass, its left neighbour's x";
    EXPECT_EQ(editor->GetPoint(2).GetCentre().y, 150);
    EXPECT_EQ(editor->GetPoint(1).GetCentreX(), 200);
    for (std::size_t i = 1; i < editor->GetPointCount(); ++i)
        EXPECT_LE(editor->GetPoint(i - 1).GetCentreX(), editor->GetPoint(i).GetCentreX()) << i;
    EXPECT_FLOAT_EQ(CurveValues(mParams[3].data)[1], 1.0f);
    Screenshot(*mRoot, "multi_point_on_display");
}
