// The XY pad and pins, the velocity profile browser and the step sequencer in a real window under
// Xvfb, used through XTest as a person would: one drag moves both of a pad's parameters, a curve
// saved under a typed name is listed and loaded again after a restart while a hostile name is
// refused, and the sequencer's steps follow the mouse and their parameters. Skipped without a
// display.

#include <boost/filesystem.hpp>

#include "jucevelmoralib/src/dialogs/OkCancelDialog.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/VocalFilterComponentXY.h"
#include "jucevelmoralib/widgets/CurvePinsTestSupport.h"
#include "jucevelmoralib/widgets/DisplayInputTest.h"
#include "jucevelmoralib/widgets/StepSequencerTestSupport.h"

namespace {

using namespace OnDisplay;
using vj::BrowsableVelocityEditor;
using vj::StepSequencer;
using vj::VelocityCurveEditor;
using vj::VocalFilterComponentXY;
using vj::XYParameterPin;

/** The rows of a menu window (header, items, separators), top to bottom. */
std::vector<juce::Component*> MenuRows(juce::Component& menu)
{
    std::vector<juce::Component*> rows;
    std::function<void(juce::Component&)> walk = [&](juce::Component& c) {
        for (juce::Component* child : c.getChildren()) {
            if (child->getNumChildComponents() == 0 && child->isShowing() && child->getHeight() > 0)
                rows.push_back(child);
            else
                walk(*child);
        }
    };
    walk(menu);
    std::sort(rows.begin(), rows.end(),
              [](juce::Component* a, juce::Component* b) { return a->getScreenY() < b->getScreenY(); });
    return rows;
}

} // namespace

class XYControllersOnDisplay : public DisplayInputTest
{
};

TEST_F(XYControllersOnDisplay, OneDragOnThePadMovesBothParametersAndStaysInTheCircle)
{
    mParams[1] = MakeParam("formant_x", 0.5f);
    mParams[2] = MakeParam("formant_y", 0.5f);
    Show(R"(<vocalfilter title="xy" x="50" y="50" w="200" h="200" fg-color="FFFF8000">
              <multiple_params param="1"/><multiple_params param="2"/></vocalfilter>)");
    auto* pad = Get<VocalFilterComponentXY>("xy");
    ASSERT_NE(pad, nullptr);
    Drag(At(*pad, 100, 100), At(*pad, 150, 60));
    EXPECT_NEAR(mParams[1].value, 0.75f, 0.01f);
    EXPECT_NEAR(mParams[2].value, 0.7f, 0.01f) << "up is a higher vertical value";
    EXPECT_GT(mParams[1].writes.size(), 2u) << "both written at every step of the one drag";
    EXPECT_EQ(mParams[1].writes.size(), mParams[2].writes.size());
    EXPECT_NEAR(pad->GetXValue(), 0.75f, 0.01f);
    EXPECT_NEAR(pad->GetYValue(), 0.3f, 0.01f);
    Screenshot(*mRoot, "vocalfilter_dragged_on_display");

    // Out to the corner: the dot stops on the inscribed circle.
    Drag(At(*pad, 100, 100), At(*pad, 199, 199));
    const float dx = mParams[1].value - 0.5f;
    const float dy = mParams[2].value - 0.5f;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 0.5f, 0.01f);
    EXPECT_GT(dx, 0.3f);
    EXPECT_LT(dy, -0.3f);

    // Hidden, the pad ignores the host; shown again it catches up.
    pad->setVisible(false);
    Change(1, 0.1f, *pad);
    pad->setVisible(true);
    PumpUntil([&] { return std::abs(pad->GetXValue() - 0.1f) < 1e-6f; });
    EXPECT_FLOAT_EQ(pad->GetXValue(), 0.1f);
    const juce::Image shown = Screenshot(*mRoot, "vocalfilter_host_on_display");
    const juce::Point<float> dot = pad->DotCentre();
    EXPECT_GT(shown.getPixelAt(50 + static_cast<int>(dot.x), 50 + static_cast<int>(dot.y)).getRed(), 0xC0);
}

TEST_F(XYControllersOnDisplay, APinDraggedOnACurveStopsAtItsNeighbour)
{
    AddCurveParams(mParams, {0.0f, 0.0f, 0.3f, 0.5f, 0.6f, 0.5f, 1.0f, 1.0f});
    Show(VelocityEditorDescription("vel", 4, 50, 50));
    auto* editor = Get<VelocityCurveEditor>("vel");
    ASSERT_NE(editor, nullptr);
    XYParameterPin* pin1 = editor->GetPin(1);
    XYParameterPin* pin2 = editor->GetPin(2);
    const int pin2X = pin2->getX();
    // Far right of its neighbour and up: it stops one pixel short of pin 2 and both values follow.
    Drag(CentreOf(*pin1), CentreOf(*pin1) + juce::Point<int>(200, -40));
    EXPECT_EQ(pin1->getX(), pin2X - 1);
    EXPECT_NEAR(mParams[3].value, static_cast<float>(pin2X - 1) / 290.0f, 0.005f);
    EXPECT_NEAR(mParams[4].value, 0.5f + 40.0f / 140.0f, 0.01f);
    EXPECT_TRUE(editor->IsModified());
    Screenshot(*mRoot, "velocity_pin_dragged_on_display");
}

class VelocityProfilesOnDisplay : public DisplayInputTest
{
protected:
    void SetUp() override
    {
        DisplayInputTest::SetUp();
        boost::filesystem::create_directories(mFiles.Path() + "/shipped");
        boost::filesystem::create_directories(mFiles.Path() + "/user");
    }
    /** The browser shown with three pins across the middle, its profiles in the test's folders. */
    BrowsableVelocityEditor* ShowBrowser()
    {
        AddCurveParams(mParams, {0.0f, 0.5f, 0.5f, 0.5f, 1.0f, 0.5f});
        Show(BrowserDescription(3));
        auto* browser = Get<BrowsableVelocityEditor>("vel");
        browser->SetProfileFolders(mFiles.Path() + "/shipped", mFiles.Path() + "/user");
        return browser;
    }
    /** The editor closed and opened again: a new window over the same folders. */
    BrowsableVelocityEditor* Restart()
    {
        mRoot->removeFromDesktop();
        mBuilder.reset();
        mRoot = std::make_unique<ui::SmartComponent>("Root");
        mRoot->setSize(400, 300);
        mBuilder = std::make_unique<FakeBuilder>(mRoot.get(), mParams);
        return ShowBrowser();
    }
    /** Clicks the list button and then the menu's row `row` (0 is the header). */
    void ChooseFromMenu(BrowsableVelocityEditor& browser, std::size_t row, std::vector<std::string>* shown = nullptr)
    {
        Click(CentreOf(*browser.GetListButton()));
        juce::Component* menu = OpenedMenu(*mRoot);
        ASSERT_NE(menu, nullptr) << "the menu opened";
        SaveScreenshot(menu->createComponentSnapshot(menu->getLocalBounds()), "velocity_profile_menu");
        if (shown != nullptr)
            for (const auto& entry : browser.DescribeMenu())
                shown->push_back(entry.text);
        const std::vector<juce::Component*> rows = MenuRows(*menu);
        ASSERT_LT(row, rows.size());
        Click(CentreOf(*rows[row]));
        MenuClosed(*mRoot);
    }
    /** Types `keys` (keysym names) into the running save dialog's name field. */
    void TypeName(BrowsableVelocityEditor& browser, const std::vector<std::string>& keys)
    {
        PumpUntil([&] {
            return browser.GetSaveDialog() != nullptr && browser.GetSaveDialog()->IsRunning() &&
                   browser.GetSaveDialog()->GetWindow() != nullptr && browser.GetSaveDialog()->GetWindow()->isShowing();
        });
        Settle();
        vj::OkCancelDialog* dialog = browser.GetSaveDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->IsRunning());
        juce::TextEditor* field = dialog->GetTextEditor(0);
        Click(CentreOf(*field));
        field->selectAll();
        for (const std::string& key : keys)
            Tap(key);
        Tap("Return");
    }
};

TEST_F(VelocityProfilesOnDisplay, ACurveSavedUnderATypedNameIsListedAndLoadsAfterARestart)
{
    BrowsableVelocityEditor* browser = ShowBrowser();
    ASSERT_NE(browser->GetEditor(), nullptr);
    // The middle pin dragged up by 50 of the 140 pixels.
    XYParameterPin* pin = browser->GetEditor()->GetPin(1);
    Drag(CentreOf(*pin), CentreOf(*pin) + juce::Point<int>(0, -50));
    const float dragged = mParams[4].value;
    EXPECT_NEAR(dragged, 0.5f + 50.0f / 140.0f, 0.01f);

    // Menu: header, separator, "Save As" (row 2): the dialog asks for a name.
    std::vector<std::string> shown;
    ChooseFromMenu(*browser, 2, &shown);
    EXPECT_EQ(shown, (std::vector<std::string>{"Velocity Curve Presets", "Save As"}));
    TypeName(*browser, {"s", "o", "f", "t", "2"});
    EXPECT_FALSE(browser->GetSaveDialog()->IsRunning()) << "saved and closed";
    const std::string file = mFiles.Path() + "/user/soft2.vel";
    ASSERT_TRUE(boost::filesystem::exists(file));
    EXPECT_NE(ReadTextFile(file).find("<velocity-curve-point x=\"0.500000\" y=\"0.857143\"/>"), std::string::npos)
        << ReadTextFile(file);

    // A hostile name: ".." passes the dialog's character rule but is refused, and the dialog
    // stays open; "../x" is refused by the dialog itself. Nothing is written.
    ChooseFromMenu(*browser, 3); // header, soft2, separator, "Save As"
    TypeName(*browser, {"period", "period"});
    EXPECT_TRUE(browser->GetSaveDialog()->IsRunning()) << "refused: still asking";
    TypeName(*browser, {"period", "period", "slash", "x"});
    EXPECT_TRUE(browser->GetSaveDialog()->IsRunning());
    Screenshot(*browser->GetSaveDialog(), "velocity_profile_hostile_name_on_display");
    Tap("Escape");
    PumpUntil([&] { return !browser->GetSaveDialog()->IsRunning(); });
    EXPECT_FALSE(browser->GetSaveDialog()->IsRunning());
    std::vector<std::string> files;
    for (const auto& entry : boost::filesystem::directory_iterator(mFiles.Path() + "/user"))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"soft2.vel"});
    EXPECT_FALSE(boost::filesystem::exists(mFiles.Path() + "/x.vel"));

    // Restarted with every pin back on the middle line, the profile is listed and loads the dragged pin.
    browser = Restart();
    ASSERT_FLOAT_EQ(mParams[4].value, 0.5f);
    shown.clear();
    ChooseFromMenu(*browser, 1, &shown);
    EXPECT_EQ(shown, (std::vector<std::string>{"Velocity Curve Presets", "soft2", "Save As"}));
    EXPECT_EQ(browser->GetCurrentProfile(), "soft2");
    EXPECT_NEAR(mParams[4].value, dragged, 0.001f);
    EXPECT_NEAR(browser->GetEditor()->GetPin(1)->getY(), 20, 1) << "the pin where it was saved";
    EXPECT_TRUE(browser->DescribeMenu()[1].ticked);
    Screenshot(*mRoot, "velocity_profile_loaded_on_display");
}

class StepSequencerOnDisplay : public DisplayInputTest
{
};

TEST_F(StepSequencerOnDisplay, StepsToggleUnderTheMouseAndFollowTheirParameters)
{
    AddSequencerParams(mParams);
    Show(SequencerDescription());
    auto* seq = Get<StepSequencer>("seq");
    ASSERT_NE(seq, nullptr);
    const int step3 = seq->ColumnX(3) + 20;
    // A click at the top of step 3 turns it fully up, a click at the bottom fully down.
    Click(At(*seq, step3, 28));
    EXPECT_FLOAT_EQ(mParams[4].value, 1.0f);
    EXPECT_EQ(mParams[4].begins, 1);
    EXPECT_EQ(mParams[4].ends, 1);
    Click(At(*seq, step3, 199));
    EXPECT_NEAR(mParams[4].value, 0.0f, 0.01f);
    // The centre tool puts it back on the line.
    CallSlot<void(int)>(*seq, "selectCurrentTool", static_cast<int>(StepSequencer::kCentre));
    Click(At(*seq, step3, 60));
    EXPECT_FLOAT_EQ(mParams[4].value, 0.5f);
    // One drag with the draw tool across steps 4 to 6 at a quarter from the top.
    CallSlot<void(int)>(*seq, "selectCurrentTool", static_cast<int>(StepSequencer::kDraw));
    Drag(At(*seq, seq->ColumnX(4) + 5, 71), At(*seq, seq->ColumnX(6) + 40, 71));
    for (std::uint32_t id : {5u, 6u, 7u})
        EXPECT_NEAR(mParams[id].value, 0.75f, 0.01f) << id;

    // The host switches step 3's accent on and makes step 1 the playing one.
    Change(kFirstAccentParam + 3, 1.0f, *seq);
    Change(3 + 1, 1.0f, *seq);
    Change(kCurrentStepParam, 1.0f / 8.0f, *seq);
    PumpUntil([&] { return seq->GetCurrentStep() == 1; });
    const juce::Image shown = Screenshot(*mRoot, "step_sequencer_on_display");
    EXPECT_TRUE(Near(shown.getPixelAt(step3, 50 + 60), kAccentColour, 3)) << "the accented step";
    EXPECT_EQ(seq->GetCurrentStep(), 1);
    const juce::Colour playing = shown.getPixelAt(seq->ColumnX(1) + 5, 50 + 10);
    EXPECT_GT(playing.getRed(), 0xC0) << "the playing step's number cell";
    EXPECT_GT(playing.getGreen(), 0xA0);
}
