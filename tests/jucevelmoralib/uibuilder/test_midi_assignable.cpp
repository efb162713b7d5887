// MIDI-learn overlays of parameter bindings: every binding of a built widget gets one, its label
// shows what the assignment manager learnt, and its tint and frame follow the editor's modes.

#include "jucevelmoralib/uibuilder/TestMidiManager.h"
#include "jucevelmoralib/src/Midi/MidiAssignable.h"
#include "jucevelmoralib/uibuilder/UIBuilderTestSupport.h"

using Velmora::JuceVelmoraLib::MidiAssignable;
using Velmora::JuceVelmoraLib::MidiAssignment;
using Velmora::JuceVelmoraLib::MidiAssignmentConfig;

namespace {


const char* const kKnobs = R"(<rootnode>
  <components x="0" y="0" w="800" h="600">
    <testknob title="Cutoff" x="10" y="10" w="50" h="40" param="1"/>
    <testknob title="Mode" x="70" y="10" w="50" h="40" param="2"/>
  </components>
</rootnode>)";

class MidiLearnTest : public BuilderTest
{
protected:
    MidiLearnTest() { mBuilder = std::make_unique<TestBuilder>(mRoot.get(), mParams, &mMidi); }
    ~MidiLearnTest() override
    {
        mBuilder.reset();
        mRoot.reset();
    }

    TestMidiManager mMidi;
};

} // namespace

TEST_F(MidiLearnTest, EveryBindingGetsAnOverlayWhoseLabelShowsWhatTheManagerLearnt)
{
    mParams[1] = {"Cutoff", 0.5f, 0.5f, {}, true, true, true};
    mParams[2] = {"Mode", 0.0f, 0.0f, {}, false, false, true};
    ASSERT_TRUE(Build(kKnobs)) << mLog.Text();
    auto* cutoff = dynamic_cast<TestKnob*>(Get("Cutoff"));
    auto* mode = dynamic_cast<TestKnob*>(Get("Mode"));
    ASSERT_NE(cutoff, nullptr);
    ASSERT_NE(mode, nullptr);

    // An assignable parameter: a hidden "MidiCCLabel" child that lets clicks through; an id the
    // widget does not bind answers with the first binding's overlay.
    MidiAssignable* overlay = cutoff->FindBindingMidiAssignable(1);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(cutoff->FindBindingMidiAssignable(99), overlay);
    ui::SmartComponent* label = overlay->GetLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getName(), "MidiCCLabel");
    EXPECT_EQ(label->getParentComponent(), cutoff);
    EXPECT_FALSE(label->isVisible());
    bool clicks = true;
    bool childClicks = true;
    label->getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks || childClicks);

    // Learn mode shows the label; controller 1 learnt on channel index 15 shows as 1[16], and the
    // right-button clear empties it again.
    overlay->SetMidiLearnMode(true);
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(overlay->HasHighlight());
    ASSERT_TRUE(mMidi.Apply(1, 1, 15));
    overlay->UpdateAssignmentLabel(1);
    EXPECT_EQ(label->GetText(), "1[16]");
    ASSERT_TRUE(mMidi.Apply(1, -1, 0));
    overlay->UpdateAssignmentLabel(1);
    EXPECT_EQ(label->GetText(), "");

    // A parameter that cannot be assigned to a controller gets no label and no learn mode.
    MidiAssignable* modeOverlay = mode->FindBindingMidiAssignable(2);
    ASSERT_NE(modeOverlay, nullptr);
    EXPECT_EQ(modeOverlay->GetLabel(), nullptr);
    modeOverlay->SetMidiLearnMode(true);
    EXPECT_FALSE(modeOverlay->HasHighlight());

    // Rebinding replaces the overlays by inert ones; the old label leaves the widget.
    cutoff->ChangeParams({1});
    EXPECT_EQ(cutoff->FindBindingMidiAssignable(1)->GetLabel(), nullptr);
    EXPECT_EQ(cutoff->getNumChildComponents(), 0);
}

namespace {

struct Highlight
{
    const char* name;
    bool ccAssignable, mappable, automatable, assigned;
    bool map, macro, sourceActive, selected, target, learn, enabled;
    bool fills;
    juce::Colour tint; ///< at half opacity when `fills`
    bool framed;
};

using MidiAssignableTest = SkinTest;

} // namespace

TEST_F(MidiAssignableTest, OverlayTintsAndFramesFollowTheModes)
{
    const juce::Colour none = juce::Colours::transparentBlack;
    const Highlight rows[] = {
        // name                       cc     map    auto   assgn  | map    macro  src    sel    tgt    learn  enabl | fills
        {"learning, unassigned",      true,  false, false, false,   false, false, false, false, false, true,  true,  true,  juce::Colours::blueviolet, false},
        {"learning, assigned",        true,  false, false, true,    false, false, false, false, false, true,  true,  true,  juce::Colours::red, false},
        {"learning wins over mapping", true, true,  false, false,   true,  false, false, true,  false, true,  true,  true,  juce::Colours::blueviolet, true},
        {"mapping, not selected",     false, true,  false, false,   true,  false, false, false, false, false, true,  true,  juce::Colours::green, false},
        {"mapping, selected",         false, true,  false, false,   true,  false, false, true,  false, false, true,  true,  juce::Colours::red, true},
        {"automatable, no source",    true,  false, true,  false,   true,  false, false, true,  false, false, true,  false, none, true},
        {"macro source",              false, false, true,  false,   false, true,  false, false, false, false, true,  true,  juce::Colours::darkcyan, false},
        {"macro target",              false, false, true,  false,   false, true,  false, false, true,  false, true,  true,  juce::Colours::red, false},
        {"map source active",         false, false, true,  false,   true,  false, true,  false, false, false, true,  true,  juce::Colours::darkcyan, false},
        {"learn without assignability", false, false, true, false,  false, false, false, false, false, true,  true,  false, none, false},
        {"disabled widget",           true,  true,  false, false,   true,  false, false, true,  false, true,  false, false, none, false},
    };
    for (const Highlight& row : rows) {
        SCOPED_TRACE(row.name);
        ui::SmartComponent widget("Knob");
        widget.setSize(40, 40);
        widget.setEnabled(row.enabled);
        TestParams params;
        params[1] = {"Cutoff", 0.5f, 0.5f, {}, row.ccAssignable, row.mappable, row.automatable};
        TestController controller(1, params, nullptr);
        TestMidiManager midi;
        if (row.assigned) {
            ASSERT_TRUE(midi.SetMIDICCAssigned(1, 74, 0));
        }

        MidiAssignable overlay;
        overlay.Init(&midi, &widget, &controller);
        if (row.ccAssignable) {
            // A 15-pixel strip along the bottom edge of the 40-pixel widget.
            ASSERT_NE(overlay.GetLabel(), nullptr);
            EXPECT_EQ(overlay.GetLabel()->getBounds(), juce::Rectangle<int>(0, 25, 40, 15));
            overlay.UpdateAssignmentLabel(1);
            EXPECT_EQ(overlay.GetLabel()->GetText(), row.assigned ? "74[1]" : "");
        }
        overlay.SetMapAssignMode(row.map);
        overlay.SetMacroAssignMode(row.macro);
        if (row.sourceActive)
            overlay.SetMapSourceActive(true);
        overlay.SetSelected(row.selected);
        overlay.SetMapTarget(row.target);
        overlay.SetMidiLearnMode(row.learn);

        // The widget fills its area with the overlay's colour when told to.
        bool fills = false;
        const juce::Image image = Painted(40, 40, none, [&](juce::Graphics& g) {
            fills = overlay.Paint(g);
            if (fills)
                g.fillAll();
        });
        EXPECT_EQ(fills, row.fills);
        const juce::Colour centre = image.getPixelAt(20, 20);
        if (row.fills) {
            EXPECT_TRUE(Near(centre, row.tint.withAlpha(static_cast<juce::uint8>(127)))) << centre.toString();
        } else {
            EXPECT_EQ(centre.getAlpha(), 0) << centre.toString();
        }
        // The frame is opaque black under the tint.
        EXPECT_EQ(image.getPixelAt(1, 20).getAlpha() == 255, row.framed) << image.getPixelAt(1, 20).toString();
    }
}

TEST_F(MidiAssignableTest, OverlayWithoutWidgetThrowsAndWithoutControllerOrManagerStaysInert)
{
    TestParams params;
    params[1] = {"Cutoff", 0.5f, 0.5f, {}, true, true, true};
    TestController controller(1, params, nullptr);
    TestMidiManager midi;
    ASSERT_TRUE(midi.SetMIDICCAssigned(1, 74, 0));
    ui::SmartComponent widget("Knob");
    widget.setSize(40, 40);

    MidiAssignable overlay;
    ExpectCException([&] { overlay.Init(&midi, nullptr, &controller); }, "Cannot have a parent null");

    overlay.Init(&midi, &widget, nullptr);
    overlay.SetMidiLearnMode(true);
    EXPECT_EQ(overlay.GetLabel(), nullptr);
    EXPECT_FALSE(overlay.HasHighlight());

    // Without a manager the label exists but shows nothing, and nothing is painted.
    MidiAssignable unmanaged;
    unmanaged.Init(nullptr, &widget, &controller);
    unmanaged.SetMidiLearnMode(true);
    unmanaged.UpdateAssignmentLabel(1);
    ASSERT_NE(unmanaged.GetLabel(), nullptr);
    EXPECT_EQ(unmanaged.GetLabel()->GetText(), "");
    juce::Image image(juce::Image::ARGB, 40, 40, true);
    juce::Graphics g(image);
    EXPECT_FALSE(unmanaged.Paint(g));
}
