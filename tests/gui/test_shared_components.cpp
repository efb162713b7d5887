// The shared components and the editor state of a description built by the editor's builder:
// the bounds files (written through a temporary file, write failures reported, a damaged file
// refused with nothing moved), the about panel, the debug toolbar switch and unknown shared
// elements.

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include "gui/GuiTestSupport.h"
#include "jucevelmoralib/src/widgets/AboutPanel.h"

namespace {

using namespace GuiTest;
using Velmora::JuceVelmoraLib::AboutPanel;

const char* const kTree = R"(<smartcomponent title="panel" x="10" y="20" w="200" h="100">
      <smartcomponent title="inner" x="5" y="6" w="20" h="20"/>
      <smartcomponent title="fixed" x="30" y="40" w="20" h="20"/>
    </smartcomponent>)";

class SharedComponents : public EditorTest
{
protected:
    ui::SmartComponent* Named(const std::string& name) { return mBuilder->GetSmartComponent(name); }
    std::string File(const std::string& name) { return mFiles.Path() + "/" + name; }
};

TEST_F(SharedComponents, BoundsFilesKeepTheMovedComponentsAndRefuseDamagedOnes)
{
    ASSERT_TRUE(Build(kTree)) << mLog.Text();
    ui::SmartComponent* panel = Named("panel");
    ui::SmartComponent* inner = Named("inner");
    ui::SmartComponent* fixed = Named("fixed");
    ASSERT_TRUE(panel != nullptr && inner != nullptr && fixed != nullptr);
    panel->SetShouldSaveBounds(true);
    inner->SetShouldSaveBounds(true);
    fixed->SetShouldSaveBounds(false);

    // Save the moved tree, move everything elsewhere, load: the saved positions come back, the
    // component that keeps no bounds stays where it is.
    panel->setTopLeftPosition(100, 50);
    inner->setTopLeftPosition(7, 8);
    const std::string tree = File("tree_bounds.xml");
    ASSERT_TRUE(mBuilder->SaveComponentsTree(tree));
    EXPECT_NE(ReadTextFile(tree).find("x=\"100.000000\""), std::string::npos) << ReadTextFile(tree);
    panel->setTopLeftPosition(0, 0);
    inner->setTopLeftPosition(0, 0);
    fixed->setTopLeftPosition(1, 2);
    ASSERT_TRUE(mBuilder->LoadComponentsState(tree)) << mLog.Text();
    EXPECT_EQ(panel->getPosition(), juce::Point<int>(100, 50));
    EXPECT_EQ(inner->getPosition(), juce::Point<int>(7, 8));
    EXPECT_EQ(fixed->getPosition(), juce::Point<int>(1, 2));

    // The root's own state moves nothing.
    const std::string state = File("state_bounds.xml");
    ASSERT_TRUE(mBuilder->SaveComponentsState(state));
    panel->setTopLeftPosition(3, 3);
    ASSERT_TRUE(mBuilder->LoadComponentsState(state));
    EXPECT_EQ(panel->getPosition(), juce::Point<int>(3, 3));

    // Damaged files are refused with a log line, and nothing moves: not even the entries before
    // the damage.
    struct Case
    {
        const char* what;
        std::string content;
        const char* logged;
    };
    const std::string head = R"(<rootnode><component title="Root"><component title="panel" x="11" y="12">)";
    for (const Case& c : {Case{"not a number", head + R"(<component title="inner" x="a" y="1"/></component></component></rootnode>)",
                               "invalid stof argument"},
                          Case{"no title", head + R"(<component x="1" y="1"/></component></component></rootnode>)",
                               "Attribute (title) required not defined"},
                          Case{"cut short", head, "Refused the damaged components bounds file"}}) {
        WriteTextFile(File("damaged.xml"), c.content);
        EXPECT_FALSE(mBuilder->LoadComponentsState(File("damaged.xml"))) << c.what;
        EXPECT_TRUE(mLog.Contains(c.logged)) << c.what << mLog.Text();
        EXPECT_EQ(panel->getPosition(), juce::Point<int>(3, 3)) << c.what;
    }
    EXPECT_FALSE(mBuilder->LoadComponentsState(File("missing.xml")));

    // A stored position that is no place on screen (not finite, or far beyond any screen) is left
    // out with a line; the rest of the file still applies.
    for (const char* bad : {"1e30", "nan", "-inf", "3e6"}) {
        WriteTextFile(File("far.xml"), std::string(R"(<rootnode><component title="Root"><component title="panel" x=")") +
                                           bad + R"(" y="12"><component title="inner" x="9" y="10"/></component>)"
                                           R"(</component></rootnode>)");
        mLog.Clear();
        EXPECT_TRUE(mBuilder->LoadComponentsState(File("far.xml"))) << bad;
        EXPECT_EQ(panel->getPosition(), juce::Point<int>(3, 3)) << bad;
        EXPECT_EQ(inner->getPosition(), juce::Point<int>(9, 10)) << bad;
        EXPECT_TRUE(mLog.Contains("components bounds file " + File("far.xml") + ": the position of panel (")) << bad;
        EXPECT_TRUE(mLog.Contains("is no place on screen, left out")) << bad;
        inner->setTopLeftPosition(7, 8);
    }

    // A bounds file skips components that no longer exist, with their subtrees.
    WriteTextFile(File("old.xml"), R"(<rootnode><component title="Root"><component title="gone" x="1" y="1">
        <component title="inner" x="1" y="1"/></component></component></rootnode>)");
    EXPECT_TRUE(mBuilder->LoadComponentsState(File("old.xml")));
    EXPECT_EQ(inner->getPosition(), juce::Point<int>(7, 8));
}

TEST_F(SharedComponents, AWriteFailureIsReportedAndTheOldFileKept)
{
    ASSERT_TRUE(Build(kTree)) << mLog.Text();
    const std::string state = File("kept_bounds.xml");
    ASSERT_TRUE(mBuilder->SaveComponentsState(state));
    const std::string before = ReadTextFile(state);
    // A folder that cannot be written to (the bounds file's place is taken by a folder).
    const std::string blocked = File("blocked");
    boost::filesystem::create_directories(blocked + "/x_bounds.xml/inside");
    EXPECT_FALSE(mBuilder->SaveComponentsTree(blocked + "/x_bounds.xml"));
    EXPECT_TRUE(mLog.Contains("Failed to save the components bounds to ")) << mLog.Text();
    EXPECT_FALSE(mBuilder->SaveComponentsState(File("no/such/folder/s.xml")));
    EXPECT_EQ(ReadTextFile(state), before);
    // No temporary file is left behind.
    int files = 0;
    for (const auto& entry : boost::filesystem::directory_iterator(mFiles.Path()))
        files += boost::filesystem::is_regular_file(entry.path()) ? 1 : 0;
    EXPECT_EQ(files, 2) << "gui.xml and kept_bounds.xml";
}

TEST_F(SharedComponents, TheAboutPanelFillsItsLabelsAndOpensFromTheBuilder)
{
    mBuilder.reset();
    ASSERT_TRUE(Build(R"(<aboutpanel title="AboutPanel" x="0" y="0" w="300" h="200">
        <label title="AboutPanel_Version" x="0" y="0" w="100" h="20"/>
        <label title="AboutPanel_Name" x="0" y="20" w="100" h="20" text="Own name"/>
        <label title="AboutPanel_BuildArch" x="0" y="40" w="100" h="20"/></aboutpanel>)"))
        << mLog.Text();
    EXPECT_EQ(Named("AboutPanel_Version")->GetText(), "3.0.4.1095"); // what the plug-in tells hosts
    EXPECT_EQ(Named("AboutPanel_Name")->GetText(), "Own name");
    EXPECT_EQ(Named("AboutPanel_BuildArch")->GetText(), "64");
    auto* panel = dynamic_cast<AboutPanel*>(Named("AboutPanel"));
    ASSERT_NE(panel, nullptr);
    panel->setVisible(false);
    mBuilder->OpenAboutBox();
    EXPECT_TRUE(panel->isVisible());
    panel->onSmartComponentClicked(&panel->GetTransparentPanel(), EventOn(*panel, 1, 1, 1, 1));
    EXPECT_FALSE(panel->isVisible());

    ASSERT_TRUE(Build(R"(<label title="AboutPanel" x="0" y="0" w="10" h="10"/>)"));
    mBuilder->OpenAboutBox();
    EXPECT_TRUE(mLog.Contains("No component called AboutPanel"));
}

TEST_F(SharedComponents, DebugToolbarAndUnknownSharedElements)
{
    ASSERT_TRUE(Build(kTree, "<debugtoolbar/>")) << mLog.Text();
    EXPECT_TRUE(mBuilder->GetRootAttribute().mDebugToolbar);
    EXPECT_FALSE(Build(kTree, "<show-hints/>"));
    EXPECT_TRUE(mLog.Contains("sharedcomponent - Node not existing show-hints")) << mLog.Text();
}

} // namespace
