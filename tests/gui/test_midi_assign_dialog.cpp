// The MIDI-learn dialog over the edit controller of the test instrument: opened as the editor
// opens it next to a widget in learn mode, it follows the controller's learning, sets the range
// and the relative flag of the assignment, removes it, and closes when learn mode ends.

#include <gtest/gtest.h>

#include <functional>

#include <boost/filesystem.hpp>

#include "gui/GuiTestSupport.h"
#include "jucevelmoralib/src/Midi/MidiAssignmentConfig.h"
#include "jucevelmoralib/src/Midi/ParamMidiAssignDialog.h"
#include "jucevelmoralib/src/widgets/Slider.h"
#include "wrapperlib/src/Params/PlugInSupport.h"

namespace {

using namespace GuiTest;
using namespace ControllerTest;
using Velmora::JuceVelmoraLib::MidiAssignment;
using Velmora::JuceVelmoraLib::MidiAssignmentConfig;
using Velmora::JuceVelmoraLib::ParamMidiAssignDialog;
using Velmora::JuceVelmoraLib::Slider;

const char* const kDialog = "<dialog_midi_assign/>";
const char* const kKnobs = R"(<knob title="volume" x="400" y="300" w="48" h="48" param="Volume"/>
    <knob title="cutoff" x="100" y="50" w="48" h="30" param="Cutoff"/>)";

class MidiAssignDialog : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_TRUE(Build(kKnobs, kDialog)) << mLog.Text();
        mDialog = ParamMidiAssignDialog::Find(*mBuilder);
        ASSERT_NE(mDialog, nullptr);
    }

    /** What the editor does when the controller asks it to open the dialog for a widget. */
    void Open(std::int32_t paramId, const std::string& widget)
    {
        mDialog->SetParamId(paramId);
        mDialog->RefreshAssignment();
        mDialog->PlaceNextToComponent(mBuilder->GetSmartComponent(widget));
        mDialog->OpenComponent("");
    }

    std::string Text(juce::Label& label) { return label.getText().toStdString(); }

    ParamMidiAssignDialog* mDialog = nullptr;
};

TEST_F(MidiAssignDialog, LearningFromTheDialogAssignsAControllerThatMovesTheParameter)
{
    EXPECT_EQ(mDialog->getParentComponent(), mRoot.get());
    EXPECT_FALSE(mDialog->isVisible());
    EXPECT_EQ(mDialog->getBounds().getWidth(), 310);

    // Learn mode, a click on the knob selects its parameter; the dialog opens unassigned.
    Set(kMidiAssign, 1.0f);
    auto* knob = Get<Slider>("volume");
    ASSERT_TRUE(knob->GetParameterController(kVolume)->NotifyMouseDown(false));
    Open(kVolume, "volume");
    EXPECT_TRUE(mDialog->isVisible());
    EXPECT_EQ(Text(mDialog->GetNameLabel()), "Volume");
    EXPECT_EQ(Text(mDialog->GetStateLabel()), "UNASSIGNED");
    EXPECT_EQ(Text(mDialog->GetAssignmentLabel()), "");
    EXPECT_EQ(mDialog->GetMinCaption().findColour(juce::Label::textColourId), juce::Colour(0xff808080));
    EXPECT_FALSE(mDialog->GetUnassignButton().isEnabled());
    EXPECT_FALSE(mDialog->GetMinSlider().isEnabled());
    EXPECT_DOUBLE_EQ(mDialog->GetMinSlider().getValue(), 0.0);
    EXPECT_DOUBLE_EQ(mDialog->GetMaxSlider().getValue(), 1.0);
    EXPECT_FALSE(mDialog->GetRelativeToggle().isEnabled());
    EXPECT_TRUE(mDialog->GetRelativeToggle().getToggleState());

    // The user moves controller 74 on channel 16: the dialog shows it, and the controller then
    // moves the parameter.
    mHosted.controller->LearnMidiController(74, 15);
    EXPECT_EQ(Text(mDialog->GetStateLabel()), "ASSIGNED TO:");
    EXPECT_EQ(Text(mDialog->GetAssignmentLabel()), "CC# 74, Ch 16");
    EXPECT_TRUE(mDialog->GetUnassignButton().isEnabled());
    EXPECT_TRUE(mDialog->GetMinSlider().isEnabled());
    Steinberg::Vst::ParamID helper = 0;
    ASSERT_EQ(mHosted.controller->getMidiControllerAssignment(0, 15, 74, helper), Steinberg::kResultOk);
    mHosted.controller->setParamNormalized(helper, 0.8);
    EXPECT_NEAR(mHosted.ValueOf(kVolume), 0.8f, 1e-6f);

    // The range: 0.5 stores 64 (halves away from zero) and shows 0.50 in the bubble.
    mDialog->GetMinSlider().setValue(0.5, juce::sendNotificationSync);
    const int index = MidiAssignmentConfig::GetAssignableControllerIndex(74, 15);
    EXPECT_EQ(mHosted.controller->GetCurrentMidiConfig().Entry(index).mMin, 64);
    EXPECT_TRUE(mDialog->GetBubble().isVisible());

    // Relative on: stored in the configuration.
    mDialog->GetRelativeToggle().setToggleState(true, juce::sendNotificationSync);
    EXPECT_EQ(mHosted.controller->GetCurrentMidiConfig().Entry(index).mIsRelative, 1);

    // UNASSIGN: the record {parameter, -1, -1, 0} is announced, the knob's overlay shows nothing,
    // and the dialog shows the parameter unassigned, also when opened again.
    mHosted.peer->mValues.clear();
    mDialog->buttonClicked(&mDialog->GetUnassignButton()); // what the button's click calls
    const auto records = mHosted.peer->ValuesOf(kAssignmentChanged);
    ASSERT_FALSE(records.empty());
    MidiAssignment sent;
    ASSERT_TRUE(MidiAssignment::Read(records.back().bytes.data(), records.back().bytes.size(), sent));
    EXPECT_EQ(sent.mParamId, kVolume);
    EXPECT_EQ(sent.mController, -1);
    EXPECT_EQ(sent.mChannel, -1);
    EXPECT_EQ(sent.mRelative, 0);
    EXPECT_EQ(knob->FindBindingMidiAssignable(kVolume)->GetLabel()->GetText(), "");
    Open(kVolume, "volume");
    EXPECT_EQ(Text(mDialog->GetStateLabel()), "UNASSIGNED");

    // Learn mode off closes it.
    Set(kMidiAssign, 0.0f);
    EXPECT_FALSE(mDialog->isVisible());
}

// A learn is saved at once; where the save is refused the dialog says why, the assignment stays
// in force, and the next change saves it once the cause is gone.
TEST_F(MidiAssignDialog, ARefusedSaveOfALearnSaysWhyAndTheNextChangeSavesIt)
{
    namespace fs = boost::filesystem;
    const std::string file = Velmora::WrapperLib::UserMidiConfigFile();
    const std::string folder = fs::path(file).parent_path().string();
    const struct {
        const char* mWhat;
        std::function<void()> mRefuse, mMend;
        std::string mShown;
    } cases[] = {
        {"read-only",
         [&] {
             fs::create_directories(folder);
             WriteTextFile(file, "<rootnode><defaultmidiconfig name=\"\"/></rootnode>");
             fs::permissions(file, fs::owner_read | fs::group_read | fs::others_read);
         },
         [&] { fs::permissions(file, fs::owner_read | fs::owner_write); }, "Not saved: the file is read-only"},
        {"no folder", [&] { fs::remove_all(folder); }, [&] { fs::create_directories(folder); },
         "Not saved: its folder " + folder + " does not exist"},
    };
    Set(kMidiAssign, 1.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mWhat);
        c.mRefuse();
        mHosted.controller->SetLastSelectedParameterId(kVolume, false, nullptr);
        Open(kVolume, "volume");
        mHosted.controller->LearnMidiController(74, 15);
        EXPECT_EQ(Text(mDialog->GetAssignmentLabel()), "CC# 74, Ch 16");
        EXPECT_EQ(Text(mDialog->GetSaveProblemLabel()), c.mShown);
        EXPECT_FALSE(mDialog->GetLearningLabel().isVisible());
        EXPECT_EQ(mHosted.controller->GetParamIdAssignedToController(74, 15), kVolume) << "kept in force";

        c.mMend();
        mDialog->GetRelativeToggle().setToggleState(!mDialog->GetRelativeToggle().getToggleState(),
                                                    juce::sendNotificationSync);
        EXPECT_EQ(Text(mDialog->GetSaveProblemLabel()), "");
        EXPECT_TRUE(mDialog->GetLearningLabel().isVisible());
        Velmora::JuceVelmoraLib::MidiConfigManager saved;
        ASSERT_TRUE(saved.LoadMIDIConfigs(file));
        EXPECT_EQ(saved.GetCurrentMidiConfig().GetAssignedParamId(74, 15), kVolume);
        mDialog->buttonClicked(&mDialog->GetUnassignButton());
    }
}

TEST_F(MidiAssignDialog, ShowsAftertouchAndPitchBendAndIgnoresOtherParameters)
{
    Set(kMidiAssign, 1.0f);
    Open(kVolume, "volume");
    struct Case
    {
        int controller;
        const char* text;
    };
    for (const Case& c : {Case{128, "Aftertouch"}, Case{129, "Pitch-bend"}, Case{7, "CC# 7, Ch 1"}}) {
        mHosted.controller->SetLastSelectedParameterId(kVolume, false, nullptr);
        mHosted.controller->LearnMidiController(c.controller, 0);
        EXPECT_EQ(Text(mDialog->GetAssignmentLabel()), c.text);
    }
    // A change for another parameter leaves the dialog as it is.
    mHosted.controller->SetLastSelectedParameterId(kCutoff, false, nullptr);
    mHosted.controller->LearnMidiController(20, 0);
    EXPECT_EQ(Text(mDialog->GetAssignmentLabel()), "CC# 7, Ch 1");
    // Learn mode ending while the dialog is hidden changes nothing.
    mDialog->CloseComponent("");
    Set(kMidiAssign, 0.0f);
    EXPECT_FALSE(mDialog->isVisible());
}

TEST_F(MidiAssignDialog, PlacedBesideTheWidgetWithTheArrowTowardsIt)
{
    // 400 pixels from the left edge: left of the widget, arrow on the right; above it.
    Open(kVolume, "volume");
    EXPECT_EQ(mDialog->getX(), 70);
    EXPECT_EQ(mDialog->getY(), 300 - (ParamMidiAssignDialog::kHeight + 20));
    EXPECT_TRUE(mDialog->IsPlacedLeft());
    EXPECT_TRUE(mDialog->IsPlacedAbove());

    // 100 pixels from the left with room to its right, near the top: right of it and below.
    Open(kCutoff, "cutoff");
    EXPECT_EQ(mDialog->getX(), 100 + 48 + 20);
    EXPECT_EQ(mDialog->getY(), 100);
    EXPECT_FALSE(mDialog->IsPlacedLeft());
    EXPECT_FALSE(mDialog->IsPlacedAbove());

    // The balloon: the arrow in the top-left corner, the body filled, the outside clear.
    constexpr int kHeight = ParamMidiAssignDialog::kHeight;
    juce::Image image(juce::Image::ARGB, 310, kHeight, true);
    {
        juce::Graphics g(image);
        mDialog->PaintSmartComponent(g);
    }
    EXPECT_GT(image.getPixelAt(3, 3).getAlpha(), 0) << "arrow at the top left";
    EXPECT_EQ(image.getPixelAt(306, kHeight - 4).getAlpha(), 0) << "no arrow at the bottom right";
    // 50 of the 120 pixels down the opaque gradient from 0x32 grey (y 10) to 0x25 (y 130).
    const juce::Colour body = image.getPixelAt(150, 60);
    EXPECT_EQ(body.getAlpha(), 0xff);
    EXPECT_NEAR(body.getRed(), 0x2d, 1);
    EXPECT_EQ(body.getRed(), body.getBlue());
}

// Opened over the editor's labels, the dialog hides them: its balloon is opaque, so no label
// shows through its text. It names the parameter by its display name, whole: the longest display
// name of the shipped instrument fits its line at the label's font.
TEST_F(MidiAssignDialog, OpaqueOverTheLabelsAndNamesTheParameterByItsDisplayNameWhole)
{
    const std::string under = R"(<label title="under" x="60" y="130" w="340" h="170" text="WWWWWWWWWWWWWWWW"
        fontsize="40" text-color="FFFFFFFF" bg-color="FF3050A0"/>)";
    ASSERT_TRUE(Build(under + kKnobs, kDialog)) << mLog.Text();
    mDialog = ParamMidiAssignDialog::Find(*mBuilder);
    ASSERT_NE(mDialog, nullptr);
    Set(kMidiAssign, 1.0f);
    Open(kCutoff, "cutoff");
    EXPECT_EQ(Text(mDialog->GetNameLabel()), "Filter Cutoff") << "the display name, not \"Cutoff\"";
    Open(kVolume, "volume");
    ASSERT_TRUE(mDialog->isVisible());
    const juce::Rectangle<int> dialog = mDialog->getBounds();
    ASSERT_TRUE(juce::Rectangle<int>(60, 130, 340, 170).contains(dialog)) << "over the label";

    // Inside the balloon's outline, the picture is the same with the label under it and without.
    auto* label = mBuilder->GetSmartComponent("under");
    ASSERT_NE(label, nullptr);
    const juce::Rectangle<int> body = dialog.reduced(12);
    const juce::Image over = mRoot->createComponentSnapshot(mRoot->getLocalBounds(), true);
    label->setVisible(false);
    const juce::Image alone = mRoot->createComponentSnapshot(mRoot->getLocalBounds(), true);
    label->setVisible(true);
    int showingThrough = 0;
    for (int y = body.getY(); y < body.getBottom(); ++y)
        for (int x = body.getX(); x < body.getRight(); ++x)
            showingThrough += over.getPixelAt(x, y) != alone.getPixelAt(x, y) ? 1 : 0;
    EXPECT_EQ(showingThrough, 0);
    const juce::File shot(juce::String(HARVEN_BINARY_DIR) + "/tests/screenshots/midi_learn_dialog_over_labels.png");
    shot.getParentDirectory().createDirectory();
    shot.deleteFile();
    {
        juce::FileOutputStream stream(shot);
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(over.getClippedImage(dialog.expanded(40)), stream));
    }

    // The longest display name of the shipped instrument fits the name's line unsqueezed.
    const std::unique_ptr<juce::XmlElement> content =
        juce::parseXML(juce::File(juce::String(HARVEN_SOURCE_DIR) + "/resources/harven_vst3.xml"));
    ASSERT_NE(content, nullptr);
    juce::String longest;
    for (const juce::XmlElement* param : content->getChildByName("vst")->getChildWithTagNameIterator("param")) {
        const juce::String name = param->getStringAttribute("display_name");
        const juce::Font font = mDialog->GetNameLabel().getFont();
        if (font.getStringWidthFloat(name) > font.getStringWidthFloat(longest))
            longest = name;
    }
    ASSERT_TRUE(longest.isNotEmpty());
    juce::Label& name = mDialog->GetNameLabel();
    const int room = name.getWidth() - name.getBorderSize().getLeftAndRight();
    EXPECT_LE(name.getFont().getStringWidthFloat(longest), static_cast<float>(room)) << longest;
    EXPECT_EQ(name.getMinimumHorizontalScale(), 1.0f) << "never squeezed";
}

} // namespace
