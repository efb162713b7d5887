// The GUI preferences over the edit controller: the manager follows its parameters, a preference
// set from the editor survives a restart of the controller, a damaged preferences file is refused
// with a log line and leaves the defaults.

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"
#include "jucevelmoralib/src/DeclarativeUI/Animation.h"
#include "jucevelmoralib/src/PreferencesManager.h"
#include "jucevelmoralib/src/widgets/ButtonControlled.h"
#include "wrapperlib/src/GUI/JucedGuiParamController.h"

namespace {

using namespace GuiTest;
using namespace ControllerTest;
using Velmora::JuceVelmoraLib::ButtonControlled;
using Velmora::JuceVelmoraLib::DeclarativeUI::Animation;
using Velmora::JuceVelmoraLib::PreferencesManager;

// The two preferences use different parameters, so a test can move one and see that the other has
// no effect on animations.
const char* const kPreferences = R"(<preferences><show-animation param="Brightness"/><show-tooltip param="Depth"/></preferences>)";
// The button is bound to the same parameter as show-animation, so switching it in the editor
// changes the preference.
const char* const kToggle = R"(<buttoncontrolled title="animations" x="0" y="0" w="40" h="20" param="Brightness"/>)";

// Adds access to the preferences manager to the editor fixture. The manager is looked up in the
// builder on each call and not stored, so a test that builds again doesn't hold on to an earlier
// one.
class GuiPreferences : public EditorTest
{
protected:
    PreferencesManager* Manager() { return PreferencesManager::Find(*mBuilder); }
};

TEST_F(GuiPreferences, ShowAnimationFollowsItsParameterAndShowTooltipIsAccepted)
{
    ASSERT_TRUE(Build(kToggle, kPreferences)) << mLog.Text();
    ASSERT_NE(Manager(), nullptr);
    // The preferences map each kind to the id of its parameter, here the one named in the
    // description.
    EXPECT_EQ(Manager()->GetPreferences().at(PreferencesManager::kShowAnimation), static_cast<std::uint32_t>(kBrightness));
    struct Case
    {
        float value;
        bool enabled;
    };
    // The order gives a change in both directions and ends on 0.5, which counts as on. The checks
    // after the loop rely on that last value.
    for (const Case& c : {Case{0.0f, false}, Case{1.0f, true}, Case{0.0f, false}, Case{0.5f, true}}) {
        Set(kBrightness, c.value);
        EXPECT_EQ(Manager()->AnimationsEnabled(), c.enabled) << c.value;
    }
    EXPECT_TRUE(mLog.Contains("Update preferences show-animation 0.5")) << mLog.Text();
    // Animations are on at this point, so a manager that mistook the tooltip parameter for the
    // animation one would switch them off here.
    Set(kDepth, 0.0f);
    EXPECT_TRUE(Manager()->AnimationsEnabled());
}

TEST_F(GuiPreferences, ShowAnimationSwitchesEveryAnimationOfTheGuiOffAndOn)
{
    const std::string lamp = std::string(kToggle) + R"(<label title="lamp" x="0" y="40" w="40" h="20"/>)";
    // Both animations belong to the lamp, one for showing and one for hiding, so the test can see
    // that the preference reaches each of them.
    const char* const actions = R"(<actions>
        <animation title="fade in" component="lamp" type="show" time-ms="400" nb-step="5" alpha-fading="1"/>
        <animation title="fade out" component="lamp" type="hide" time-ms="400" nb-step="5" alpha-fading="1"/>
      </actions>)";
    ASSERT_TRUE(Build(lamp, kPreferences, actions)) << mLog.Text();
    // The builder hands out listeners by title under a more general type. The cast gives null if
    // the title is unknown or belongs to another kind of listener, which the ASSERTs below catch
    // before the pointers are used.
    auto* fadeIn = dynamic_cast<Animation*>(mBuilder->GetComponentListener("fade in"));
    auto* fadeOut = dynamic_cast<Animation*>(mBuilder->GetComponentListener("fade out"));
    ASSERT_NE(fadeIn, nullptr);
    ASSERT_NE(fadeOut, nullptr);
    ui::SmartComponent* target = mBuilder->GetSmartComponent("lamp");
    ASSERT_NE(target, nullptr);

    // Off: both animations are off and the lamp goes at once.
    Set(kBrightness, 0.0f);
    EXPECT_FALSE(fadeIn->mEnabled);
    EXPECT_FALSE(fadeOut->mEnabled);
    target->CloseComponent("");
    EXPECT_FALSE(target->isVisible());
    EXPECT_FALSE(fadeOut->IsPlaying());

    // On again (0.5 counts as on): showing is recorded, hiding now plays and keeps the lamp on
    // screen until its last frame.
    Set(kBrightness, 0.5f);
    EXPECT_TRUE(fadeIn->mEnabled);
    EXPECT_TRUE(fadeOut->mEnabled);
    // The lamp was hidden in the first half, so it has to be shown again before hiding can be
    // tested a second time.
    target->OpenComponent("");
    EXPECT_TRUE(target->isVisible());
    target->CloseComponent("");
    EXPECT_TRUE(target->isVisible());
    EXPECT_TRUE(fadeOut->IsPlaying());

    // The tooltip preference leaves them as they are.
    Set(kDepth, 0.0f);
    EXPECT_TRUE(fadeOut->mEnabled);
}

TEST_F(GuiPreferences, DescriptionRules)
{
    // The later child of a kind is the one bound; the same parameter for both kinds acts as
    // show-animation.
    ASSERT_TRUE(Build(kToggle, R"(<preferences><show-animation param="Depth"/><show-animation param="Brightness"/>
                                  <show-tooltip param="Brightness"/></preferences>)"))
        << mLog.Text();
    EXPECT_EQ(Manager()->GetPreferences().at(PreferencesManager::kShowAnimation), static_cast<std::uint32_t>(kBrightness));
    Set(kBrightness, 0.0f);
    EXPECT_FALSE(Manager()->AnimationsEnabled());

    // An unknown kind of preference fails the whole build and is not skipped.
    EXPECT_FALSE(Build(kToggle, R"(<preferences><show-hints param="Depth"/></preferences>)"));
    EXPECT_TRUE(mLog.Contains("preferences - Node not existing show-hints")) << mLog.Text();
    // An empty preferences element is refused as well: at least one parameter has to be named.
    EXPECT_FALSE(Build(kToggle, R"(<preferences/>)"));
    EXPECT_TRUE(mLog.Contains("Init failed, no param id defined for component")) << mLog.Text();
}

TEST_F(GuiPreferences, APreferenceSetFromTheEditorSurvivesARestart)
{
    ASSERT_TRUE(Build(kToggle, kPreferences)) << mLog.Text();
    // Starts from on, so that switching the button off is a real change. The stored 0 also differs
    // from the default of 0.5, so the value read back can't be mistaken for the default.
    Set(kBrightness, 1.0f);
    Get<ButtonControlled>("animations")->SetToggleState(false);
    ASSERT_FLOAT_EQ(mHosted.ValueOf(kBrightness), 0.0f);
    EXPECT_FALSE(Manager()->AnimationsEnabled());
    // The editor works on the controller, so it goes first and the controller is terminated after
    // it.
    DropEditor();
    ASSERT_EQ(mHosted.Terminate(), Steinberg::kResultOk);

    // A new instance of the plug-in reads the preference back; its editor starts from it.
    HostedController restarted;
    ASSERT_EQ(restarted.Initialize(), Steinberg::kResultOk) << mLog.Text();
    EXPECT_FLOAT_EQ(restarted.ValueOf(kBrightness), 0.0f);
    ui::SmartComponent root("Root");
    root.setSize(800, 600);
    {
        // The builder lives in an inner scope, so it is destroyed before the root component and
        // the controller it was given.
        auto builder = MakeBuilder(*restarted.controller, root);
        const std::string path = mFiles.Path() + "/again.xml";
        // Puts the same preferences and button into a complete description: preferences belong
        // under sharedcomponents, widgets under components.
        WriteTextFile(path, std::string("<rootnode><sharedcomponents>") + kPreferences +
                                "</sharedcomponents><components x=\"0\" y=\"0\" w=\"800\" h=\"600\">" + kToggle +
                                "</components></rootnode>");
        ASSERT_TRUE(builder->BuildUI(path, "", false)) << mLog.Text();
        ASSERT_NE(PreferencesManager::Find(*builder), nullptr);
        EXPECT_FALSE(PreferencesManager::Find(*builder)->AnimationsEnabled());
        // Empties the root while the builder still exists; the builder goes at the end of this
        // scope.
        root.ClearSmartChildren();
    }
    restarted.Terminate();
}

TEST_F(GuiPreferences, ADamagedPreferencesFileIsRefusedWithALogLine)
{
    DropEditor();
    ASSERT_EQ(mHosted.Terminate(), Steinberg::kResultOk);
    const std::string file = Velmora::WrapperLib::Preferences::GetFilePath();
    // Written only after the first controller has terminated, so nothing it saves on closing can
    // replace the damaged text. The XML breaks off inside an attribute and can't be parsed.
    WriteTextFile(file, "<rootnode><param name=\"Brightness\" value=");
    HostedController restarted;
    // A damaged file must not keep the plug-in from starting: initialization still succeeds, and
    // only the log tells of the problem.
    ASSERT_EQ(restarted.Initialize(), Steinberg::kResultOk) << mLog.Text();
    EXPECT_TRUE(mLog.Contains("Error on parse preferences file")) << mLog.Text();
    EXPECT_FLOAT_EQ(restarted.ValueOf(kBrightness), 0.5f) << "the default stays";
    restarted.Terminate();
}

} // namespace
