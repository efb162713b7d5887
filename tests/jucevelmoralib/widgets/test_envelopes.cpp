// The draggable handle and the two envelope widgets, built from descriptions over the fake
// parameters and painted headless: where the handles sit for given values, what a drag writes
// (one edit gesture per drag), and what each display state draws.

#include "jucevelmoralib/widgets/CurveTestSupport.h"
#include "jucevelmoralib/widgets/EnvelopeTestSupport.h"

using vj::ADSREnvelope;
using vj::DraggablePoint;
using vj::EnvelopeEditor;

namespace {

/** An owner that records what its point reports. */
class PointOwner : public ui::SmartComponent, public DraggablePoint::Owner
{
public:
    PointOwner() : SmartComponent("owner") {}
    // Point::toString gives "x, y", so a drag of point 7 to (100, 80) is recorded as "drag 7 100,
    // 80". The owner only records and does not move the point, which lets a test look at the
    // reported centre alone.
    void OnPointDragged(DraggablePoint*, int id, juce::Point<int> centre) override
    {
        calls.push_back("drag " + std::to_string(id) + " " + centre.toString().toStdString());
    }
    void OnPointPressed(DraggablePoint*, int id, juce::Point<int> centre, const juce::MouseEvent&) override
    {
        calls.push_back("press " + std::to_string(id) + " " + centre.toString().toStdString());
    }
    // Reports in the order they arrive. Nothing here clears the list, so a comparison covers
    // everything since the owner was built, presses and drags together.
    std::vector<std::string> calls;
};

/** A drag event on `component` now at `to`, pressed at `from`. */
juce::MouseEvent DragEvent(juce::Component& component, juce::Point<int> from, juce::Point<int> to,
                           juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // Both positions are relative to `component`. JUCE takes the drag offset as the current
    // position less the press position, so from (10, 10) to (40, 40) reads as a move of (+30,
    // +30). The closing `true` marks the mouse as having moved since the press.
    return juce::MouseEvent(source, to.toFloat(), mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                            juce::Time::getCurrentTime(), from.toFloat(), juce::Time::getCurrentTime(), 1, true);
}

} // namespace

TEST_F(EnvelopeTest, DraggablePointReportsItsCentreClampedToTheOwner)
{
    PointOwner owner;
    owner.setSize(100, 80);
    // The point takes its centre and its size, not a top-left: centre (90, 70) with size 20 gives
    // the top-left (80, 60) checked below.
    DraggablePoint point("p", &owner, 7, 90, 70, 20);
    owner.addAndMakeVisible(point);
    EXPECT_EQ(point.getBounds(), juce::Rectangle<int>(80, 60, 20, 20));
    point.mouseDown(MouseEventOn(point, 10, 10));
    // A drag of (+30, +30) from the centre (90, 70) ends at the owner's corner.
    point.mouseDrag(DragEvent(point, {10, 10}, {40, 40}));
    // The second drag still counts from the press: the offset (-210, 0) takes the centre from 90
    // to -120, clamped to 0, and y stays at 70. Counting from the clamped corner of the first drag
    // would have given y 80.
    point.mouseDrag(DragEvent(point, {10, 10}, {-200, 10}));
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"press 7 90, 70", "drag 7 100, 80", "drag 7 0, 70"}));

    // The remembered fractions follow a resize of the owner.
    owner.setSize(200, 160);
    // The centre (90, 70) in an owner of 100 x 80 is remembered as 0.9 and 0.875, which gives
    // (180, 140) at 200 x 160. The two drags above were only reported, so they left these
    // fractions as they were.
    point.RestoreRelativePosition();
    EXPECT_EQ(point.GetCentre(), juce::Point<int>(180, 140));

    // Without a size, the owner's fractions are kept.
    PointOwner empty;
    // This owner never gets a size, so there is no width or height to divide by when a fraction is
    // worked out. The centre set by hand still holds at 50 until the position is restored from the
    // fractions.
    DraggablePoint lone("q", &empty, 0, 5, 5, 10);
    lone.SetCentreX(50);
    EXPECT_EQ(lone.GetCentreX(), 50);
    lone.RestoreRelativePosition();
    EXPECT_EQ(lone.GetCentre(), juce::Point<int>(0, 0)) << "relative position stays 1.0 of a zero size";
}

TEST_F(EnvelopeTest, DraggablePointDrawsTranslucentOpaqueWhenHighlightedAndNothingUntilHovered)
{
    PointOwner owner;
    owner.setSize(100, 100);
    DraggablePoint point("p", &owner, 0, 50, 50, 40);
    point.mColour = juce::Colour(0xFFFF0000u);
    const juce::Colour black = juce::Colours::black;
    const juce::Image translucent = PaintOn(point, black);
    // The point's red at three tenths opacity over black leaves 0.3 x 255, about 0x4C, in the red
    // channel. The tolerance of 3 absorbs rounding in the blend.
    EXPECT_TRUE(Near(translucent.getPixelAt(20, 20), juce::Colour(0xFF4C0000u), 3));
    EXPECT_EQ(translucent.getPixelAt(5, 20), black) << "the margin stays empty";
    // The states pile up from here on: highlight and selection stay set through the remaining
    // checks, so each later image is of a point that would otherwise be fully drawn.
    point.SetHighlighted(true);
    EXPECT_TRUE(Near(PaintOn(point, black).getPixelAt(20, 20), juce::Colour(0xFFFF0000u), 3));
    point.SetSelected(true);
    EXPECT_NE(PaintOn(point, black).getPixelAt(3, 20), black) << "the selection ring, 3 pixels inside";
    // The point is still highlighted and selected, so an empty image shows that the selection ring
    // goes along with the square when the shape is not a known one.
    point.mShape = 2;
    EXPECT_EQ(PixelsOtherThan(PaintOn(point, black), point.getLocalBounds(), black), 0) << "an unknown shape";
    point.mShape = DraggablePoint::kSquare;
    // The shape is put back to a valid one first, so only the hover flag can be what empties the
    // image.
    point.mVisibleOnlyOnHover = true;
    EXPECT_EQ(PixelsOtherThan(PaintOn(point, black), point.getLocalBounds(), black), 0) << "not hovered";
}

// Builds one envelope whose parameter values give round pixel positions, so that the tests can
// state handle centres as whole numbers. Parameter ids follow the order of the titles, starting
// from 1.
class ADSREnvelopeTest : public EnvelopeTest
{
protected:
    /** An envelope of 400 x 200 at index 2 bound to attack (1), peak (2), decay (3), sustain (4),
        release (5) and `extra` titles from parameter 6 on. */
    ADSREnvelope* BuildEnvelope(const std::vector<std::string>& extra = {}, const std::string& attributes = "")
    {
        std::vector<std::string> titles{"Env_attack", "Env_peak", "Env_decay", "Env_sustain", "Env_release"};
        titles.insert(titles.end(), extra.begin(), extra.end());
        std::vector<float> values{0.5f, 1.0f, 0.25f, 0.5f, 0.5f};
        // The five values belong to the first five titles by position, and each extra title gets
        // 0. The two vectors must end up the same length, because AddParams receives them as a
        // pair.
        values.resize(titles.size(), 0.0f);
        AddParams(1, titles, values);
        // The attributes are pasted inside the opening tag, so `attributes` has to be complete
        // name="value" text. When the build fails the method returns null and the tests print
        // BuildError() as the reason.
        if (!Build(R"(<adsrenvelope title="env" x="0" y="50" w="400" h="200" index="2" fg-color="FFFFA000"
                      bg-color="FF101010" )" + attributes + ">" +
                   MultipleParams(1, titles) + "</adsrenvelope>"))
            return nullptr;
        return Get<ADSREnvelope>("env");
    }
};

TEST_F(ADSREnvelopeTest, HandlesSitWhereTheParametersPutThemAndFollowOutsideChanges)
{
    // A time at its maximum spans 400 / 4 = 100 pixels and a full level 200 - 32 = 168. Attack 0.5
    // ends at 19 + 50 = 69, decay 0.25 at 69 + 25 = 94 and release 0.5 at 94 + 50 = 144. The peak
    // 1.0 sits at y 200 - 168 = 32 and the sustain 0.5 at 200 - 84 = 116.
    ADSREnvelope* env = BuildEnvelope();
    ASSERT_NE(env, nullptr) << BuildError();
    // Points are 64 wide; the start sits at x 19 (its first top-left, -13, kept); each time at its
    // maximum spans a quarter of the width; levels span the height less half a point.
    EXPECT_EQ(env->GetPoint(0).GetCentre(), juce::Point<int>(19, 200));
    EXPECT_EQ(env->GetPoint(2).GetCentre(), juce::Point<int>(69, 32));
    EXPECT_EQ(env->GetPoint(3).GetCentre(), juce::Point<int>(94, 116));
    EXPECT_EQ(env->GetPoint(4).GetCentre(), juce::Point<int>(144, 200));
    EXPECT_FALSE(env->GetPoint(1).isVisible()) << "neither delay nor initial peak bound";

    // A longer attack moves every later point.
    Change(1, 1.0f, *env);
    // Attack goes from 0.5 to 1.0, which adds 50 pixels. The decay and release ends shift by the
    // same 50 because each time is laid out from the end of the stage before it.
    EXPECT_EQ(env->GetPoint(2).GetCentreX(), 119);
    EXPECT_EQ(env->GetPoint(3).GetCentreX(), 144);
    EXPECT_EQ(env->GetPoint(4).GetCentreX(), 194);
}

TEST_F(ADSREnvelopeTest, ABottomInsetRaisesTheZeroLevelSoHandlesThereShowWhole)
{
    // The zero level 14 pixels above the bottom edge: the start and release handles sit there,
    // levels span the height less the inset and half a point, and drags read from it.
    ADSREnvelope* env = BuildEnvelope({}, R"(inset-bottom="14")");
    ASSERT_NE(env, nullptr) << BuildError();
    EXPECT_EQ(env->GetPoint(0).GetCentre(), juce::Point<int>(19, 186));
    EXPECT_EQ(env->GetPoint(4).GetCentre(), juce::Point<int>(144, 186));
    EXPECT_EQ(env->GetPoint(2).GetCentre(), juce::Point<int>(69, 32)) << "full level at the same top";
    // The zero level is at 200 - 14 = 186 and full level stays at 32, which leaves a span of 154.
    // Sustain 0.5 is therefore 77 pixels above zero, at y 109.
    EXPECT_EQ(env->GetPoint(3).GetCentre().getY(), 186 - 77) << "half of 186 - 32";
    // The drawn square of a point is its middle 0.4: at level 0 it ends inside the component.
    const juce::Rectangle<int> start = env->GetPoint(0).getBounds();
    // For a point 64 high the sum is 0.2 x 64 + 1.5 = 14.3, cut to 14, and 186 + 14 = 200 just
    // fits the height. With a smaller inset than 14 this check would fail.
    EXPECT_LE(start.getCentreY() + static_cast<int>(0.2f * static_cast<float>(start.getHeight()) + 1.5f), env->getHeight());

    env->SetStatus(3);
    DraggablePoint& decayEnd = env->GetPoint(3);
    // Reading a level back from a drag has to use the same zero line as the drawing: y 186 gives
    // 0, and y 109 gives 77 / 154 = 0.5. Measured from the component's bottom edge, the first
    // would come out above 0.
    env->OnPointDragged(&decayEnd, 3, {89, 186});
    EXPECT_FLOAT_EQ(mParams[4].value, 0.0f) << "at the zero level";
    env->OnPointDragged(&decayEnd, 3, {89, 186 - 77});
    EXPECT_NEAR(mParams[4].value, 0.5f, 0.01f);

    // Resized to half its height, the inset halves with the points.
    env->setSize(400, 100);
    // At half the height the inset of 14 becomes 7, so the zero level lies at 100 - 7 = 93.
    EXPECT_EQ(env->GetPoint(4).GetCentre().getY(), 93);
}

TEST_F(ADSREnvelopeTest, TheStatusSlotSelectsByIndexAndOnlyTheEditableOneTakesClicks)
{
    ADSREnvelope* env = BuildEnvelope();
    ASSERT_NE(env, nullptr) << BuildError();
    // The position is the centre of the decay end's handle, so the refusal comes from the status 0
    // and not from a missed point. The same position is accepted once the status is 3.
    EXPECT_FALSE(env->hitTest(94, 116));
    CallSlot<void(int, int)>(*env, "adsrenvelope_status", 0, 3);
    EXPECT_EQ(env->GetStatus(), 0) << "another envelope's number";
    // The slot's first argument counts from 0 while the index attribute counts from 1: the
    // envelope built with index 2 answers to 1 and ignores 0. The second argument is the new
    // status.
    CallSlot<void(int, int)>(*env, "adsrenvelope_status", 1, 3);
    EXPECT_EQ(env->GetStatus(), 3);
    EXPECT_TRUE(env->hitTest(94, 116));
    EXPECT_FALSE(env->hitTest(300, 20)) << "away from every point";
    // In the editable status the handle shows without being hovered and takes the fg-color from
    // the description.
    EXPECT_FALSE(env->GetPoint(3).mVisibleOnlyOnHover);
    EXPECT_EQ(env->GetPoint(3).mColour, juce::Colour(0xFFFFA000u));
}

TEST_F(ADSREnvelopeTest, DraggingAPointWritesItsTimeAndLevelInOneGesture)
{
    ADSREnvelope* env = BuildEnvelope();
    ASSERT_NE(env, nullptr) << BuildError();
    env->SetStatus(3);
    // Drops the calls recorded while building and changing the status, so that the comparison
    // below starts at the press.
    mParams.TakeCalls();
    DraggablePoint& decayEnd = env->GetPoint(3);
    // The press opens the gesture on both parameters the decay end stands for, time 3 and level 4,
    // before any value is written. The release closes them in the same order, and a host sees the
    // whole drag as a single edit.
    env->OnPointPressed(&decayEnd, 3, decayEnd.GetCentre(), MouseEventOn(decayEnd, 32, 32));
    // 50 pixels right of the attack peak is a fifth of the quarter width; 84 pixels up half the level.
    env->OnPointDragged(&decayEnd, 3, {69 + 20, 200 - 84});
    env->OnPointReleased(&decayEnd, 3, decayEnd.GetCentre());
    // The time is (89 - 69) / 100 = 0.20, measured from the end of the attack, and the level is 84
    // / 168 = 0.50. The expected list is exact, so an extra write or a second begin would fail
    // here too.
    EXPECT_EQ(mParams.TakeCalls(), (std::vector<std::string>{"begin 3", "begin 4", "set 3 0.20", "set 4 0.50", "end 3",
                                                            "end 4"}));
    EXPECT_EQ(decayEnd.GetCentreX(), 89) << "the point follows the written value";

    // Far right and above the top: the release's maximum; left of the decay end: 0; below: 0.
    DraggablePoint& releaseEnd = env->GetPoint(4);
    // The decay end now sits at x 89, so x 400 would be a release of (400 - 89) / 100 = 3.11,
    // clamped to 1. The x of 0 in the next drag lies left of it and would be negative, clamped to
    // 0.
    env->OnPointDragged(&releaseEnd, 4, {400, 0});
    EXPECT_FLOAT_EQ(mParams[5].value, 1.0f);
    env->OnPointDragged(&releaseEnd, 4, {0, 200});
    EXPECT_FLOAT_EQ(mParams[5].value, 0.0f);
    env->OnPointDragged(&env->GetPoint(2), 2, {69, -50});
    EXPECT_FLOAT_EQ(mParams[2].value, 1.0f);
}

TEST_F(ADSREnvelopeTest, NamesChooseRolesAndTheMandatoryOnesAreChecked)
{
    // Extra titles take the ids from 6 up, which makes the delay 6, the initial peak 7, the phase
    // 8 and Env_other 9. A title that matches no role does not stop the build.
    ADSREnvelope* env = BuildEnvelope({"Env_delay", "Env_initial_peak", "Env_feedback_current_phase", "Env_other"});
    ASSERT_NE(env, nullptr) << BuildError();
    EXPECT_EQ(env->GetRoleId(ADSREnvelope::kDelay), 6);
    // "Env_initial_peak" also contains "peak". Were the shorter word tried first, this title could
    // be taken for the peak, so both roles are checked: 7 for the initial peak and 2 for the peak.
    EXPECT_EQ(env->GetRoleId(ADSREnvelope::kInitialPeak), 7) << "the longer word is looked for first";
    EXPECT_EQ(env->GetRoleId(ADSREnvelope::kPeak), 2);
    EXPECT_EQ(env->GetRoleId(ADSREnvelope::kPhase), 8);
    EXPECT_TRUE(env->GetPoint(1).isVisible());

    // The failing description needs a builder of its own. It binds only an attack, which leaves
    // the other mandatory roles without a parameter.
    NewBuilder();
    mParams[20] = MakeParam("x_attack");
    EXPECT_FALSE(Build(R"(<adsrenvelope title="bad" x="0" y="0" w="40" h="20">)" + MultipleParams(20, {"attack"}) +
                       "</adsrenvelope>"));
    EXPECT_NE(BuildError().find("ADSR Envelope : unable to find mandatory parameter(s)"), std::string::npos) << BuildError();
}

TEST_F(ADSREnvelopeTest, EachStatusDrawsItsOwnLineAndTheEditableOneItsPhaseMarker)
{
    ADSREnvelope* env = BuildEnvelope({"Env_feedback_current_phase", "Env_feedback_phase_position"});
    ASSERT_NE(env, nullptr) << BuildError();
    // The phase is read as one of six items, so the number of items decides what a normalised
    // value means. It has to be set before the change below.
    mParams[6].items = {"0", "1", "2", "3", "4", "5"};
    // 4/6 + 0.01 is about 0.677, and times six that is 4.06: item 4, with the small addition
    // keeping the value off the edge between two items.
    Change(6, 4.0f / 6.0f + 0.01f, *env); // the sustain phase
    const juce::Colour bg(0xFF101010u);
    // On the middle of the decay segment, between (69, 32) and (94, 116).
    const juce::Point<int> onDecay(81, 74);
    const juce::Image faint = SaveScreenshot(PaintOn(*env), "adsr_status0");
    // The tests on this pixel differ by status: status 0 only has to differ from the background,
    // status 2 has to be clearly blue, and status 3 has to show the strong red and green of the
    // fg-color.
    EXPECT_FALSE(Near(faint.getPixelAt(onDecay.x, onDecay.y), bg, 3)) << "the faint line of status 0";
    env->SetStatus(2);
    const juce::Image blue = PaintOn(*env);
    EXPECT_GT(blue.getPixelAt(onDecay.x, onDecay.y).getBlue(), 0x80);
    // At x 60 the attack line runs at about y 62, so y 190 is far below it and can differ from the
    // background only through the shading.
    EXPECT_FALSE(Near(blue.getPixelAt(60, 190), bg, 1)) << "the area under the line is shaded";
    env->SetStatus(3);
    const juce::Image editable = SaveScreenshot(PaintOn(*env), "adsr_status3");
    const juce::Colour line = editable.getPixelAt(onDecay.x, onDecay.y);
    EXPECT_GT(line.getRed(), 0xC0);
    EXPECT_GT(line.getGreen(), 0x70);
    EXPECT_FALSE(Near(editable.getPixelAt(onDecay.x + 8, onDecay.y), bg, 2)) << "the glow beside the line";
    // The phase marker sits on the sustain point (94, 116) whatever the position (seen beside the
    // point's own square).
    EXPECT_TRUE(Near(editable.getPixelAt(94, 130), juce::Colour(0xFF6551D0u), 8)) << editable.getPixelAt(94, 130).toString();
}

// Tests the editor over eleven parameters whose ids are the position in the list plus one: y0 is
// 1, t1 is 2, y1 is 3, and the mode is 11. The helpers turn handles into pixels and send mouse
// events straight to the editor.
class EnvelopeEditorTest : public EnvelopeTest
{
protected:
    EnvelopeEditor* BuildEditor(const std::string& attributes = {})
    {
        // y0, t1, y1, t2, y2, t3, y3, t4, y5, t4 (mode 1), mode
        AddParams(1, {"y0", "t1", "y1", "t2", "y2", "t3", "y3", "t4", "y5", "t4b", "mode"},
                  {0.0f, 0.5f, 1.0f, 0.5f, 0.6f, 0.5f, 0.5f, 0.5f, 0.0f, 1.0f, 0.0f});
        if (!Build(R"(<envelopeeditor title="ed" x="0" y="0" w="400" h="200" line-color="FF30E0FF" )" + attributes +
                   ">" + EnvelopeEditorParams() + "</envelopeeditor>"))
            return nullptr;
        return Get<EnvelopeEditor>("ed");
    }
    // Asks the editor itself where a handle is, in stage and level units, and converts that to
    // pixels. A press made at this position hits the handle whatever the current values are.
    juce::Point<int> Handle(EnvelopeEditor& ed, int handle)
    {
        const juce::Point<float> p = ed.HandlePoint(handle);
        return ed.ToPixel(p.x, p.y);
    }
    void Press(EnvelopeEditor& ed, juce::Point<int> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        ed.mouseDown(MouseEventOn(ed, at.x, at.y, mods));
    }
    // `from` must be the position of the press, since the event carries it as the start of the
    // drag and the editor is not given it in any other way here.
    void DragTo(EnvelopeEditor& ed, juce::Point<int> from, juce::Point<int> to,
                juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        ed.mouseDrag(DragEvent(ed, from, to, mods));
    }
};

TEST_F(EnvelopeEditorTest, ADragIsOneGestureOfSilentWritesAndLaterBreakpointsFollow)
{
    EnvelopeEditor* ed = BuildEditor();
    ASSERT_NE(ed, nullptr) << BuildError();
    mParams.TakeCalls();
    const juce::Point<int> p1 = Handle(*ed, EnvelopeEditor::kHandleP1);
    // Taken before the drag, because P2 is expected to move although its own parameters are never
    // written.
    const juce::Point<float> p2Before = ed->HandlePoint(EnvelopeEditor::kHandleP2);
    Press(*ed, p1);
    EXPECT_EQ(ed->GetSelectedHandle(), EnvelopeEditor::kHandleP1);
    // 20 pixels right is 0.2145 stage; 40 down is 0.212 of the level.
    DragTo(*ed, p1, p1 + juce::Point<int>(20, 40));
    ed->mouseUp(MouseEventOn(*ed, p1.x + 20, p1.y + 40));
    // P1 stands for t1 and y1, ids 2 and 3. The time becomes 0.5 + 20 / 400 x 4.29 = 0.7145 and
    // the level 1.0 - 0.212 = 0.788. Both begins come before the first write and both ends after
    // the last.
    EXPECT_EQ(mParams.TakeCalls(), (std::vector<std::string>{"begin 2", "begin 3", "set 2 0.71 silent", "set 3 0.79 silent",
                                                            "end 2", "end 3"}));
    EXPECT_EQ(ed->GetSelectedHandle(), EnvelopeEditor::kNoHandle);
    // Times are lengths counted from the previous breakpoint, so the 0.2145 added to t1 shifts P2
    // by the same amount while t2 keeps its value.
    EXPECT_NEAR(ed->HandlePoint(EnvelopeEditor::kHandleP2).x, p2Before.x + 20.0f / 400.0f * 4.29f, 1e-4f);

    // Levels and times stay in [0, 1] whatever the drag; the start handle keeps its time 0.
    const juce::Point<int> p0 = Handle(*ed, EnvelopeEditor::kHandleP0);
    Press(*ed, p0);
    EXPECT_EQ(ed->GetSelectedHandle(), EnvelopeEditor::kHandleP0);
    // 500 pixels up is more than the whole height, so the level y0 stops at 1. The 300 pixels to
    // the right have no effect, as the first breakpoint has no time parameter.
    DragTo(*ed, p0, p0 + juce::Point<int>(300, -500));
    EXPECT_FLOAT_EQ(mParams[1].value, 1.0f);
    EXPECT_FLOAT_EQ(ed->HandlePoint(EnvelopeEditor::kHandleP0).x, 0.0f);
    ed->mouseUp(MouseEventOn(*ed, 0, 0));
}

TEST_F(EnvelopeEditorTest, APressAwayFromTheHandlesChangesNothingAndCtrlDragsFinely)
{
    EnvelopeEditor* ed = BuildEditor();
    ASSERT_NE(ed, nullptr) << BuildError();
    mParams.TakeCalls();
    // x 420 lies outside the editor's width of 400, so the press selects no handle. The drag that
    // follows does pass over the editor, but without a selected handle it neither opens a gesture
    // nor writes.
    Press(*ed, {420, 10});
    DragTo(*ed, {420, 10}, {300, 100});
    ed->mouseUp(MouseEventOn(*ed, 300, 100));
    EXPECT_TRUE(mParams.TakeCalls().empty());

    const juce::Point<int> p3 = Handle(*ed, EnvelopeEditor::kHandleP3);
    const auto ctrl = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    // Fine dragging is decided at the press: the drag event below no longer carries Ctrl and the
    // movement is still divided by five. The time t3 goes from 0.5 to 0.5 + 0.536 / 5, about
    // 0.607, where a full movement would have been clamped at 1.
    Press(*ed, p3, ctrl);
    DragTo(*ed, p3, p3 + juce::Point<int>(50, 0), juce::ModifierKeys::leftButtonModifier); // Ctrl let go
    ed->mouseUp(MouseEventOn(*ed, p3.x + 50, p3.y));
    EXPECT_NEAR(mParams[6].value, 0.5f + 50.0f / 400.0f * 4.29f / 5.0f, 1e-4f) << "a fifth of the movement";
}

TEST_F(EnvelopeEditorTest, TheReleaseHandleWritesItsFirstTimeAndHonoursTheLock)
{
    EnvelopeEditor* ed = BuildEditor(R"(y5-locked="1")");
    ASSERT_NE(ed, nullptr) << BuildError();
    Change(11, 1.0f, *ed); // mode 1: drawn at the second release time
    // The three stage times of 0.5 add up to 1.5, then come the fixed 0.2 and the second release
    // time of 1.0, which gives 2.7. The first release time of 0.5 would have put the handle at
    // 2.2.
    EXPECT_NEAR(ed->HandlePoint(EnvelopeEditor::kHandleP5).x, 1.5f + 0.2f + 1.0f, 1e-4f);
    const juce::Point<int> p5 = Handle(*ed, EnvelopeEditor::kHandleP5);
    Press(*ed, p5);
    DragTo(*ed, p5, p5 + juce::Point<int>(-40, -80));
    ed->mouseUp(MouseEventOn(*ed, p5.x - 40, p5.y - 80));
    EXPECT_LT(mParams[8].value, 1.0f) << "position 7 is written";
    // The handle is drawn from this second release time in mode 1, yet a drag leaves it alone; the
    // write goes to the first one, id 8.
    EXPECT_FLOAT_EQ(mParams[10].value, 1.0f);
    // The drag also goes 80 pixels up, which would raise an unlocked level above 0.
    EXPECT_FLOAT_EQ(mParams[9].value, 0.0f) << "the locked release level";

    NewBuilder();
    // The lock takes "1" as above, but "yes" is refused and fails the whole build instead of being
    // read as off.
    EXPECT_FALSE(Build(R"(<envelopeeditor title="bad" x="0" y="0" w="40" h="20" y5-locked="yes">)" +
                       EnvelopeEditorParams() + "</envelopeeditor>"));
    EXPECT_NE(BuildError().find("Invalid argument for attribute "), std::string::npos) << BuildError();
}

TEST_F(EnvelopeEditorTest, PaintsAGlowingLineAShadedAreaAndTheHandles)
{
    EnvelopeEditor* ed = BuildEditor();
    ASSERT_NE(ed, nullptr) << BuildError();
    const juce::Image image = SaveScreenshot(PaintOn(*ed), "envelope_editor");
    const juce::Point<int> p1 = Handle(*ed, EnvelopeEditor::kHandleP1);
    const juce::Point<int> p2 = Handle(*ed, EnvelopeEditor::kHandleP2);
    // Halfway between two handles no handle is drawn over the line, so the pixel shows the line's
    // own colour.
    const juce::Point<int> middle = (p1 + p2) / 2;
    EXPECT_TRUE(Near(image.getPixelAt(middle.x, middle.y), juce::Colour(0xFF30E0FFu), 40)) << "the line";
    const juce::Colour below = image.getPixelAt(middle.x, 150);
    EXPECT_GT(below.getBlue(), 0) << "the shading under the line";
    // The upper bound separates shading from line: the full line colour has a blue of 0xFF, and
    // the area below it must stay under 0x30.
    EXPECT_LT(below.getBlue(), 0x30);
    EXPECT_EQ(image.getPixelAt(middle.x, 199).getBlue(), 0) << "the shading fades to nothing at the bottom";
    EXPECT_GT(image.getPixelAt(p1.x, p1.y).getBlue(), 0x60) << "a handle";
}

TEST_F(ADSREnvelopeTest, ThePatchEnvelopesBindTheEngineParametersOfEveryPatch)
{
    // Checked first, so that an empty parameter list is reported as such and not as eight failed
    // builds.
    ASSERT_FALSE(ProductParameters().empty());
    AddProductParams(mParams, 0.5f);
    for (int patch = 1; patch <= 8; ++patch) {
        const std::string prefix = "Patch" + std::to_string(patch);
        // Each patch gets a fresh builder over the same parameters, which are added once before
        // the loop. The widget titles carry the patch prefix, so each lookup names its own patch.
        NewBuilder();
        ASSERT_TRUE(Build(PatchEnvelopesDescription(prefix))) << prefix << BuildError();
        ADSREnvelope* amp = Get<ADSREnvelope>(prefix + "_AmpEnvelope");
        ADSREnvelope* filter = Get<ADSREnvelope>(prefix + "_FilterEnvelope");
        ASSERT_NE(amp, nullptr);
        ASSERT_NE(filter, nullptr);
        EXPECT_EQ(amp->GetStatus(), 3) << "editable from the start";
        // Going from the role's id back to the parameter's name proves the binding itself: a title
        // matched to the wrong role, or a parameter of another patch, would give a different name.
        EXPECT_EQ(mParams[static_cast<std::uint32_t>(amp->GetRoleId(ADSREnvelope::kSustain))].name,
                  prefix + "_SUSTAIN_LEVEL_VCA1");
        EXPECT_EQ(mParams[static_cast<std::uint32_t>(filter->GetRoleId(ADSREnvelope::kInitialPeak))].name,
                  prefix + "_INIT_LEVEL_VCF1");
        EXPECT_TRUE(filter->GetPoint(1).isVisible()) << "the filter's initial level has its handle";
    }
}

/** The patch page's own envelope boxes over every parameter of the content file, with the
    Patch1 line 1 times at plain values (ms) and the levels at normalised ones; the rest at 0. */
class ShippedEnvelopeTest : public EnvelopeTest
{
protected:
    ADSREnvelope* BuildShipped(const std::string& title, const std::map<std::string, float>& plainTimes,
                               const std::map<std::string, float>& levels)
    {
        mParams.params.clear();
        AddProductParams(mParams, 0.0f);
        for (auto& [id, param] : mParams.params) {
            const bool lineOne = param.name.find("_VCA1") != std::string::npos || param.name.find("_VCF1") != std::string::npos;
            if (param.name.rfind("Patch1_", 0) != 0 || !lineOne)
                continue;
            // The mapping must be in place before ToNormalized is called, since it turns the plain
            // milliseconds into the stored value. A name present in both maps is taken as a time.
            param.mapping = ProductMapping(param.name);
            if (const auto time = plainTimes.find(param.name); time != plainTimes.end())
                param.value = param.mapping.ToNormalized(time->second);
            else if (const auto level = levels.find(param.name); level != levels.end())
                param.value = level->second;
        }
        // The builder is made after the parameters are filled in, so the envelope reads the wanted
        // values from the start and needs no change notice.
        NewBuilder();
        if (!Build(ShippedElement(title, 0, 0)))
            return nullptr;
        return Get<ADSREnvelope>("Patch1 " + title);
    }
};

TEST_F(ShippedEnvelopeTest, TheFittedRulerNeverShowsALabelTwice)
{
    struct Case
    {
        const char* sound;
        float attackMs, decayMs, releaseMs;
    };
    // Attack, decay and release of the amplifier; Glass Pad's read "0 ms, 500 ms, 500 ms, 1 s,
    // 1.5 s" when the release's own time was labelled like the note's.
    const Case cases[] = {{"Glass Pad", 440.0f, 200.0f, 1000.0f}, {"Init", 0.0f, 4.0f, 26.0f},
                          {"shortest", 0.0f, 4.0f, 10.0f},        {"pluck", 1.0f, 300.0f, 150.0f},
                          {"swell", 2000.0f, 1000.0f, 3000.0f},   {"longest", 20000.0f, 20000.0f, 30000.0f},
                          {"even", 500.0f, 500.0f, 500.0f}};
    for (const Case& c : cases) {
        ADSREnvelope* env = BuildShipped("Line1 AmpEnvelope",
                                         {{"Patch1_ATTACK_TEMPS_VCA1", c.attackMs},
                                          {"Patch1_DECAY_TEMPS_VCA1", c.decayMs},
                                          {"Patch1_RELEASE_TEMPS_VCA1", c.releaseMs}},
                                         {{"Patch1_VOLUME_VCA1", 1.0f}, {"Patch1_SUSTAIN_LEVEL_VCA1", 0.8f}});
        ASSERT_NE(env, nullptr) << c.sound << BuildError();
        std::vector<std::string> labels;
        // Ticks without text are still ruler marks, but they cannot repeat a label and are left
        // out.
        for (const ADSREnvelope::RulerTick& tick : env->RulerTicks())
            if (tick.label.isNotEmpty())
                labels.push_back(tick.label.toStdString());
        std::string all;
        for (const std::string& label : labels)
            all += label + ", ";
        // Without a minimum, a ruler that dropped nearly all its labels would pass the check for
        // duplicates.
        EXPECT_GE(labels.size(), 3u) << c.sound << ": " << all;
        // Sorting a copy brings equal labels side by side, which is all adjacent_find looks at,
        // and so also finds repeats that are apart on the ruler. The unsorted list keeps the
        // ruler's order for the message.
        std::vector<std::string> sorted = labels;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << c.sound << ": " << all;
    }
}

TEST_F(ShippedEnvelopeTest, TheFilterCurveStaysWhereItsValuesPutTheEngine)
{
    // Init's and Glass Pad's filter envelope: initial level and peak 0, no attack, the shortest
    // decay; the line's filter level at its top (0 dB). The engine's filter envelope decays to 0
    // and holds it, so the curve lies on the zero level: no rise, however short.
    ADSREnvelope* env = BuildShipped("Line1 FilterEnvelope", {}, {{"Patch1_LEVEL_VCF1", 1.0f}});
    ASSERT_NE(env, nullptr) << BuildError();
    // The start handle always sits on the zero level, so its centre gives the expected y without
    // repeating the layout's arithmetic. The comparison is exact: a rise of a fraction of a pixel
    // fails.
    const float zero = static_cast<float>(env->GetPoint(0).GetCentre().y);
    for (const juce::Point<float>& p : env->CurvePoints())
        EXPECT_EQ(p.y, zero) << p.toString() << " off the zero level";
    // Painted: above the handles' row, over the whole stages, nothing of the line's colour.
    const juce::Image image = PaintOn(*env);
    const juce::Colour line = env->GetForegroundColour();
    // The search stops one whole point height above the zero level, because the handles are drawn
    // in the line's colour and would otherwise be counted as curve.
    const int above = static_cast<int>(zero) - env->GetPoint(0).getHeight();
    int drawn = 0;
    for (int y = 0; y < above; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            drawn += Near(image.getPixelAt(x, y), line, 60) ? 1 : 0;
    EXPECT_EQ(drawn, 0) << "the curve rises somewhere";

    // A peak of its own: the attack rises at once (0 ms) and the decay falls back to 0.
    env = BuildShipped("Line1 FilterEnvelope", {{"Patch1_DECAY_TEMPS_VCF1", 200.0f}},
                       {{"Patch1_ATTACK_LEVEL_VCF1", 1.0f}});
    ASSERT_NE(env, nullptr) << BuildError();
    const std::vector<juce::Point<float>> curve = env->CurvePoints();
    ASSERT_GE(curve.size(), 4u);
    // The attack is not in the map and stays at 0, which takes no width, so the peak stands
    // straight above the start handle.
    EXPECT_EQ(env->GetPoint(2).GetCentreX(), env->GetPoint(0).GetCentreX()) << "the peak at the note's start";
    // y grows downwards, so the peak must be more than 20 pixels higher than the start. The level
    // set for the first build is back at 0 here, and only the peak and the decay time differ from
    // 0.
    EXPECT_LT(env->GetPoint(2).GetCentre().y, env->GetPoint(0).GetCentre().y - 20);
    EXPECT_EQ(env->GetPoint(3).GetCentre().y, env->GetPoint(0).GetCentre().y) << "the decay ends on 0";
    EXPECT_GT(env->GetPoint(3).GetCentreX(), env->GetPoint(2).GetCentreX() + 20);
}

TEST_F(ShippedEnvelopeTest, NoHandleCoversATimeOfTheRulerAtEitherSize)
{
    // Init's boxes: the filter envelope all on the zero level (its handles sit on the ruler's
    // line, "0 ms" and the last time under them), the amplifier's start and release end there.
    struct Case
    {
        const char* title;
        std::map<std::string, float> times, levels;
    };
    const Case cases[] = {
        {"Line1 FilterEnvelope", {}, {{"Patch1_LEVEL_VCF1", 1.0f}}},
        {"Line1 AmpEnvelope",
         {{"Patch1_DECAY_TEMPS_VCA1", 4.0f}, {"Patch1_RELEASE_TEMPS_VCA1", 26.0f}},
         {{"Patch1_VOLUME_VCA1", 1.0f}, {"Patch1_SUSTAIN_LEVEL_VCA1", 0.8f}}},
    };
    for (const Case& c : cases) {
        ADSREnvelope* env = BuildShipped(c.title, c.times, c.levels);
        ASSERT_NE(env, nullptr) << c.title << BuildError();
        // Read before the loop: setSize changes what getWidth and getHeight return, and the second
        // size has to be 1.5 times the original.
        const int normalWidth = env->getWidth(), normalHeight = env->getHeight();
        for (const float size : {1.0f, 1.5f}) {
            env->setSize(static_cast<int>(static_cast<float>(normalWidth) * size),
                         static_cast<int>(static_cast<float>(normalHeight) * size));
            int labels = 0;
            for (const ADSREnvelope::RulerTick& tick : env->RulerTicks()) {
                if (tick.label.isEmpty())
                    continue;
                ++labels;
                const juce::Rectangle<float> text = env->LabelBounds(tick);
                const std::string where = std::string(c.title) + " at " + std::to_string(size) + ", \"" +
                                          tick.label.toStdString() + "\" " + text.toString().toStdString();
                // A label pushed away from the handles could end up partly outside the envelope,
                // so staying inside is checked together with staying clear.
                EXPECT_TRUE(env->getLocalBounds().toFloat().contains(text)) << where << ": cut off";
                for (int i = 0; i < ADSREnvelope::kPointCount; ++i) {
                    const DraggablePoint& point = env->GetPoint(i);
                    if (!point.isVisible())
                        continue;
                    // Only the middle 0.4 of a point is drawn, so 0.3 of its width comes off each
                    // side: a point 64 wide leaves a square of 25.6. With the full bounds, labels
                    // that are plainly visible would count as covered.
                    const juce::Rectangle<float> square = point.getBounds().toFloat().reduced(0.3f * static_cast<float>(point.getWidth()));
                    EXPECT_FALSE(square.intersects(text)) << where << ": under handle " << i;
                }
            }
            // The checks above run once per label, so a ruler without any would pass them all.
            EXPECT_GE(labels, 2) << c.title << " at " << size;
        }
    }
}

// ---- The envelope mixer ---------------------------------------------------------------------

class EnvelopeMixerTest : public EnvelopeTest
{
protected:
    /** A mixer of 300 x 300 with the five points at (0.1 i + 0.1, 0.5) and the corner weights
        bound to 11 to 14. */
    vj::EnvelopeMixer* BuildMixer(const std::string& attributes = R"(img-path="bitmap/widgets/MixerP" compute-coeff="1")")
    {
        // Point i has its x in parameter 2i + 1 and its y in 2i + 2. Point 2 therefore uses 5 and
        // 6 and lies at x 0.1 + 0.2 x 2 = 0.5.
        for (std::uint32_t i = 0; i < 5; ++i) {
            mParams[2 * i + 1] = MakeParam("X" + std::to_string(i), 0.1f + 0.2f * static_cast<float>(i));
            mParams[2 * i + 2] = MakeParam("Y" + std::to_string(i), 0.5f);
        }
        for (std::uint32_t i = 11; i <= 14; ++i)
            mParams[i] = MakeParam("W" + std::to_string(i));
        NewBuilder();
        // The fourteen bindings are ten coordinates followed by the four corner weights, so their
        // order has to match the ids filled in above.
        if (!Build(R"(<envelopemixer title="mix" x="0" y="0" w="300" h="300" line-color="FF30E0FF"
                      hl-line-color="FFFF4040" )" + attributes + ">" + MultipleParams(1, std::vector<std::string>(14)) +
                   "</envelopemixer>"))
            return nullptr;
        return Get<vj::EnvelopeMixer>("mix");
    }
};

TEST_F(EnvelopeMixerTest, ADragMovesOnePointInOneGestureAndWritesCornerWeightsSummingToOne)
{
    vj::EnvelopeMixer* mixer = BuildMixer();
    ASSERT_NE(mixer, nullptr) << BuildError();
    mParams.TakeCalls();
    const juce::Point<int> p2 = mixer->ToPixel(0.5f, 0.5f);
    mixer->mouseDown(MouseEventOn(*mixer, p2.x, p2.y, juce::ModifierKeys::leftButtonModifier));
    // The selection counts from 1 while GetPoint counts from 0: the point pressed is GetPoint(2),
    // bound to 5 and 6, and reads as 3. No selection reads as -1.
    EXPECT_EQ(mixer->GetSelectedPoint(), 3);
    // Far beyond the diamond: the point clamps to its border.
    const juce::MouseEvent far(juce::Desktop::getInstance().getMainMouseSource(), juce::Point<float>(900.0f, -600.0f),
                               juce::ModifierKeys::leftButtonModifier, 0, 0, 0, 0, 0, mixer, mixer,
                               juce::Time::getCurrentTime(), p2.toFloat(), juce::Time::getCurrentTime(), 1, true);
    mixer->mouseDrag(far);
    // A second drag event before the release must not open the gesture again, which the count of
    // one begin below would show.
    mixer->mouseDrag(far);
    mixer->mouseUp(far);
    const juce::Point<float> moved = mixer->GetPoint(2);
    // The point is pulled far up and to the right, so at least one coordinate has to land exactly
    // on a limit of the 0 to 1 range.
    EXPECT_TRUE(moved.x == 0.0f || moved.x == 1.0f || moved.y == 0.0f || moved.y == 1.0f) << moved.toString();
    EXPECT_EQ(mParams[5].begins, 1);
    EXPECT_EQ(mParams[6].ends, 1);
    EXPECT_EQ(mParams[11].begins, 0) << "the weights take no gesture";
    // The weights are written along with the point although no gesture is opened for them. Their
    // sum must hold at the border too, where clamping has changed the point's position.
    EXPECT_NEAR(mParams[11].value + mParams[12].value + mParams[13].value + mParams[14].value, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(mParams[1].value, 0.1f) << "the other points stay";

    // Away from every point: nothing.
    mixer->mouseDown(MouseEventOn(*mixer, 5, 5));
    EXPECT_EQ(mixer->GetSelectedPoint(), -1);
}

TEST_F(EnvelopeMixerTest, SlotsHighlightTheFirstFlaggedSegmentAndImagesAreChecked)
{
    vj::EnvelopeMixer* mixer = BuildMixer();
    ASSERT_NE(mixer, nullptr) << BuildError();
    CallSlot<void()>(*mixer, "segment-2-hl");
    CallSlot<void()>(*mixer, "segment-1-hl");
    // Each segment keeps its own flag and the lowest flagged one is shown. Segment 1 takes over
    // though it was flagged later, and clearing it brings back segment 2, whose flag was still
    // set.
    EXPECT_EQ(mixer->GetHighlightedSegment(), 1);
    CallSlot<void()>(*mixer, "segment-1-no-hl");
    EXPECT_EQ(mixer->GetHighlightedSegment(), 2);
    const juce::Image image = SaveScreenshot(PaintOn(*mixer), "envelope_mixer");
    // Segment 2 (P1 to P2) in the highlight colour, segment 3 in the line colour.
    const juce::Point<int> s2 = (mixer->ToPixel(0.3f, 0.5f) + mixer->ToPixel(0.5f, 0.5f)) / 2;
    const juce::Point<int> s3 = (mixer->ToPixel(0.5f, 0.5f) + mixer->ToPixel(0.7f, 0.5f)) / 2;
    EXPECT_TRUE(Near(image.getPixelAt(s2.x, s2.y), juce::Colour(0xFFFF4040u), 30)) << image.getPixelAt(s2.x, s2.y).toString();
    EXPECT_TRUE(Near(image.getPixelAt(s3.x, s3.y), juce::Colour(0xFF30E0FFu), 30));
    const juce::Point<int> p0 = mixer->ToPixel(0.1f, 0.5f);
    EXPECT_GT(image.getPixelAt(p0.x, p0.y).getRed(), 0x50) << "the first point's image";

    // The image name is the given path with the point's number and state added, and a missing one
    // fails the build, naming the file and the widget.
    EXPECT_EQ(BuildMixer(R"(img-path="bitmap/widgets/Nothing")"), nullptr);
    EXPECT_NE(BuildError().find("Can't find image bitmap/widgets/Nothing0Off.png for envelopemixer mix"), std::string::npos)
        << BuildError();
}

// ---- The multi-point envelope editor ----------------------------------------------------------

class MultiPointTest : public EnvelopeTest
{
protected:
    vj::MultiPointEnvelopEditor* BuildEditor()
    {
        if (!Build(MultiPointDescription(mParams)))
            return nullptr;
        return ReportMultiPointParams(Get<vj::MultiPointEnvelopEditor>("mp"));
    }
    static juce::MouseEvent RightClick(juce::Component& c)
    {
        return MouseEventOn(c, 13, 13, juce::ModifierKeys::rightButtonModifier);
    }
    // Each breakpoint is stored in a single parameter as a block of floats: its x as a fraction of
    // the width first, then its level. Breakpoint 1 is held by parameter 3.
    std::vector<float> PointData(std::uint32_t id) { return CurveValues(mParams[id].data); }
};

TEST_F(MultiPointTest, BreakpointsFollowTheirParametersAndInnerOnesStayBetweenTheirNeighbours)
{
    vj::MultiPointEnvelopEditor* editor = BuildEditor();
    ASSERT_NE(editor, nullptr) << BuildError();
    ASSERT_EQ(editor->GetPointCount(), 4u);
    EXPECT_EQ(editor->GetLastActive(), 3u);
    EXPECT_EQ(editor->GetPoint(1).GetCentre(), juce::Point<int>(100, 50));
    EXPECT_EQ(editor->GetPoint(3).GetCentreX(), 400) << "the last active point sits on the right edge";

    // Dragged beyond its right neighbour, an inner point stops on the neighbour's x; one gesture.
    mParams.TakeCalls();
    vj::DraggablePoint& inner = editor->GetPoint(1);
    editor->OnPointPressed(&inner, 1, inner.GetCentre(), MouseEventOn(inner, 13, 13, juce::ModifierKeys::leftButtonModifier));
    editor->OnPointDragged(&inner, 1, {350, 20});
    editor->OnPointReleased(&inner, 1, inner.GetCentre());
    // The wish for x 350 is cut to 200, where breakpoint 2 sits, while y follows the mouse. In
    // fractions that is 200 / 400 = 0.5, and y 20 of 200 is a level of 0.9. Letting it pass would
    // put the breakpoints out of order in time.
    EXPECT_EQ(inner.GetCentre(), juce::Point<int>(200, 20));
    EXPECT_FLOAT_EQ(PointData(3)[0], 0.5f);
    EXPECT_FLOAT_EQ(PointData(3)[1], 0.9f);
    EXPECT_EQ(mParams[3].begins, 1);
    EXPECT_EQ(mParams[3].ends, 1);
    // The first point keeps its x.
    editor->OnPointDragged(&editor->GetPoint(0), 0, {150, 100});
    EXPECT_EQ(editor->GetPoint(0).GetCentreX(), 0);
}

TEST_F(MultiPointTest, ClicksAddAndRightClicksRemoveBreakpoints)
{
    vj::MultiPointEnvelopEditor* editor = BuildEditor();
    ASSERT_NE(editor, nullptr) << BuildError();
    mParams.TakeCalls();
    editor->mouseDown(MouseEventOn(*editor, 300, 100, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE(mParams.TakeCalls().empty()) << "every breakpoint in use: nothing added";

    // A right-click on breakpoint 1 removes it; the last one moves down an index.
    editor->GetSegment(2).mBend = 3.0f;
    editor->OnPointPressed(&editor->GetPoint(1), 1, editor->GetPoint(1).GetCentre(), RightClick(editor->GetPoint(1)));
    EXPECT_EQ(editor->GetLastActive(), 2u);
    // The number of breakpoints in use is stored as the last active index over the highest
    // possible one: index 2 of 0 to 3 is 2 / 3.
    EXPECT_NEAR(mParams[9].value, 2.0f / 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(PointData(3)[0], 0.5f) << "parameter 1 now holds the old breakpoint 2";
    EXPECT_FALSE(editor->GetPoint(3).isVisible());
    EXPECT_FLOAT_EQ(editor->GetSegment(1).mBend, 3.0f) << "the bends move down with their points";

    // A click between breakpoints 0 and 1 inserts a breakpoint there, its right segment straight.
    editor->mouseDown(MouseEventOn(*editor, 100, 150, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(editor->GetLastActive(), 3u);
    EXPECT_EQ(editor->GetPoint(1).GetCentre(), juce::Point<int>(100, 150));
    EXPECT_FLOAT_EQ(PointData(3)[0], 0.25f);
    EXPECT_FLOAT_EQ(editor->GetSegment(1).mBend, 0.0f);
    EXPECT_FLOAT_EQ(editor->GetSegment(2).mBend, 3.0f);
}

TEST_F(MultiPointTest, BendHandlesWriteTheTensionAndTheCursorRunsWithItsParameter)
{
    vj::MultiPointEnvelopEditor* editor = BuildEditor();
    ASSERT_NE(editor, nullptr) << BuildError();
    // Segment 0 runs from (0, 100) down... up to (100, 50): its handle at the left point's level
    // writes the full tension, at the right point's the opposite.
    editor->MoveSegment(0, 100 - 17);
    EXPECT_NEAR(mParams[6].value, 10.0f, 1e-3f);
    editor->MoveSegment(0, 50 - 17);
    EXPECT_NEAR(mParams[6].value, -10.0f, 1e-3f);
    editor->MoveSegment(0, 75 - 17);
    EXPECT_NEAR(mParams[6].value, 0.0f, 1e-3f);

    // Times are given in seconds: 9.5 is still written in milliseconds, while 12 is written in
    // seconds with three decimals.
    EXPECT_EQ(vj::MultiPointEnvelopEditor::FormatTime(9.5f), "9500 ms");
    EXPECT_EQ(vj::MultiPointEnvelopEditor::FormatTime(12.0f), "12.000 s");
    EXPECT_FLOAT_EQ(editor->GetCursorPosition(), -1.0f);
    Change(1, 1.0f, *editor);
    // 180 ms hold about three ticks of 50 ms, or 1.5 pixels. The limits of 0.9 and 2.1 leave room
    // for one tick fewer or more, as timers do not fire exactly on time.
    Pump(180);
    EXPECT_GT(editor->GetCursorPosition(), 0.9f) << "half a pixel per 50 ms tick";
    EXPECT_LT(editor->GetCursorPosition(), 2.1f);
    Change(1, 0.0f, *editor);
    // Switching the parameter off puts the cursor back to -1, the value it had before it first
    // ran, and does not leave it where it stopped.
    EXPECT_FLOAT_EQ(editor->GetCursorPosition(), -1.0f);
}

TEST_F(MultiPointTest, PaintsTheGridTheGlowingCurveAndItsGradient)
{
    vj::MultiPointEnvelopEditor* editor = BuildEditor();
    ASSERT_NE(editor, nullptr) << BuildError();
    const juce::Image image = SaveScreenshot(PaintOn(*editor), "multi_point_envelope");
    // On the straight segment from (100, 50) to (200, 150): (150, 100).
    EXPECT_TRUE(Near(image.getPixelAt(150, 100), juce::Colour(0xFFFFC040u), 30)) << image.getPixelAt(150, 100).toString();
    EXPECT_GT(image.getPixelAt(150, 180).getRed(), 0x10) << "the gradient under the curve";
    // A dash of the grid line at y 25 (half a pixel either side), grey; the gap after it is dark.
    const juce::Colour dash = image.getPixelAt(3, 25);
    EXPECT_GT(dash.getRed(), 0x30) << "a dashed grid line";
    // Equal red and blue tell a grey grid line from the curve, whose colour has far more red than
    // blue.
    EXPECT_EQ(dash.getRed(), dash.getBlue());
    EXPECT_LT(image.getPixelAt(7, 25).getRed(), 0x10) << "between two dashes";

    NewBuilder();
    // A single breakpoint leaves no segment to draw, so a max-points of 1 is refused when
    // building.
    EXPECT_FALSE(Build(R"(<multipointenvelopeditor title="bad" x="0" y="0" w="40" h="20" param="1" max-points="1">)" +
                       MultipleParams(2, {"p0", "s0"}) + "</multipointenvelopeditor>"));
    EXPECT_NE(BuildError().find("MultiPointEnvelopEditor needs at least 2 points"), std::string::npos) << BuildError();
}
