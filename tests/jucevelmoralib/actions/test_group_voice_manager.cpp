// The group voice manager: the edited group shown on the edit buttons and announced, the menu of
// a group combo box (groups in use, a new group), the menu's answer, the bound parameter, and the
// description errors.
#include <gmock/gmock.h>

#include "jucevelmoralib/widgets/FakeParameterController.h"
#include "jucevelmoralib/src/actions/GroupVoiceManager.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/Combobox.h"

namespace {

using namespace Velmora::JuceVelmoraLib;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

/** Three voices: group parameters 11-13 (four items), edited-group parameter 20. */
class GroupVoiceTest : public WidgetTest
{
protected:
    // Each parameter gets three items, one per possible group, so a value of 0 means group 0 and
    // 0.5 means group 1 (0.5 * 3 = 1.5, cut to 1).
    GroupVoiceTest()
    {
        for (std::uint32_t id : {11u, 12u, 13u, 20u}) {
            mParams[id].name = "Group" + std::to_string(id);
            mParams[id].items = {"1", "2", "3"};
        }
    }
    // Describes one row per voice, 30 pixels apart: a combo box g1 to g3 and an edit button e1 to
    // e3. The parameter id is made by putting the digit 1 before the voice number, so g2 is bound
    // to parameter 12; this fits the ids 11 to 13 and works for single-digit voices only.
    static std::string Components()
    {
        std::string text;
        for (int v = 1; v <= 3; ++v)
            text += "<combobox title=\"g" + std::to_string(v) + "\" x=\"0\" y=\"" + std::to_string(v * 30) +
                    "\" w=\"50\" h=\"20\" param=\"1" + std::to_string(v) + "\"/><button title=\"e" +
                    std::to_string(v) + "\" x=\"60\" y=\"" + std::to_string(v * 30) + "\" w=\"20\" h=\"20\"/>";
        return text;
    }
    // The order of the children gives the voice index: g1 and e1 are voice 0, g3 and e3 voice 2.
    // Group values meant to be seen during loading have to be set before this call.
    GroupVoiceManager* Make()
    {
        const bool built = Build(Components(), {}, R"(<groupvoicemanager title="gvm" nb-voices="3" param="20">
                                   <children group_component="g1" edit_component="e1"/>
                                   <children group_component="g2" edit_component="e2"/>
                                   <children group_component="g3" edit_component="e3"/></groupvoicemanager>)");
        EXPECT_TRUE(built) << BuildError();
        return dynamic_cast<GroupVoiceManager*>(mBuilder->GetComponentListener("gvm"));
    }
    // One character per voice in order, "1" where the edit button is on. "101" means that the
    // first and third voices belong to the edited group.
    std::string Toggles()
    {
        std::string text;
        for (const char* name : {"e1", "e2", "e3"})
            text += Get<Button>(name)->GetToggleState() ? "1" : "0";
        return text;
    }
    // Turns a menu into plain text for comparison: "--" for a separator, "text:" for a section
    // header and "text=id" for an entry that can be chosen.
    static std::vector<std::string> Items(const juce::PopupMenu& menu)
    {
        std::vector<std::string> items;
        // The iterator starts before the first entry, so next() has to succeed before getItem()
        // may be read.
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
            const auto& item = it.getItem();
            items.push_back(item.isSeparator ? "--" : item.text.toStdString() + (item.isSectionHeader ? ":" : "=" + std::to_string(item.itemID)));
        }
        return items;
    }
};

TEST_F(GroupVoiceTest, TheEditedGroupIsShownAndAnnouncedAndFollowsTheEditButtons)
{
    mParams[12].value = 0.5f; // voice 2 in group 1
    GroupVoiceManager* gvm = Make();
    ASSERT_NE(gvm, nullptr);
    EXPECT_EQ(gvm->GetCurrentEditedGroup(), 0) << "voice 1's group after the build";
    // Voices 1 and 3 are still in group 0 and voice 2 is in group 1, so a button lights up for
    // each voice that shares the edited group.
    EXPECT_EQ(Toggles(), "101");
    SignalRecorder recorder;
    recorder.Listen(gvm, "CurrentEditedGroupChanged");
    // Clicking an edit button selects the group of its voice, here group 1, which only voice 2 is
    // in.
    gvm->onSmartComponentClicked(Get("e2"), MouseEventOn(*Get("e2"), 1, 1));
    EXPECT_EQ(Toggles(), "010");
    // Now the change comes from the bound parameter: value 0 is item 0, which takes the edited
    // group from 1 back to 0.
    mParams[20].value = 0.0f;
    gvm->UpdateViewFromModel(20);
    EXPECT_THAT(recorder.Take(), ElementsAre("CurrentEditedGroupChanged 1", "CurrentEditedGroupChanged 0"));
    gvm->UpdateViewFromModel(20); // unchanged: nothing
    EXPECT_TRUE(recorder.Take().empty());
}

TEST_F(GroupVoiceTest, TheMenuOffersTheGroupsInUseAndANewGroupCopiedFromTheEditedOne)
{
    GroupVoiceManager* gvm = Make();
    ASSERT_NE(gvm, nullptr);
    // All three voices start in group 0, so a single group is listed. Entry ids are the group
    // index plus one, as 0 is what a dismissed menu returns. The id for a new group follows the
    // three possible groups: 3 + 1 = 4.
    EXPECT_THAT(Items(gvm->BuildGroupMenu()), ElementsAre("Assign To:", "G1=1", "--", "Create New group=4"));
    // The first argument is the voice index from 0, the second the id of the chosen entry. Group 1
    // is the lowest one not in use, so it becomes the new group, and the edited group moves along
    // with the voice.
    gvm->OnMenuResult(2, 4); // voice 3 to a new group
    EXPECT_THAT(mLog.Text(), HasSubstr("Assign Voice 2 to NEW group 1"));
    EXPECT_EQ(Get<Combobox>("g3")->GetParamIdxDisplayed(), 1);
    EXPECT_EQ(gvm->GetCurrentEditedGroup(), 1);
    EXPECT_EQ(Toggles(), "001");
    // The answer 0 minus one gives the group -1 seen in the log; the edited group stays as it was.
    gvm->OnMenuResult(1, 0); // dismissed
    EXPECT_THAT(mLog.Text(), HasSubstr("Assign Voice 1 to group -1"));
    EXPECT_EQ(gvm->GetCurrentEditedGroup(), 1);
    // Voice 0 holds group 0 and voice 2 holds group 1, so this voice gets group 2. With the three
    // groups taken, the separator disappears from the menu along with the last entry.
    gvm->OnMenuResult(1, 4);
    EXPECT_THAT(Items(gvm->BuildGroupMenu()), ElementsAre("Assign To:", "G1=1", "G2=2", "G3=3"))
        << "every group in use: no new group";
}

TEST_F(GroupVoiceTest, AnInvalidGroupCountsAsGroupZero)
{
    // Five items let the parameter reach an index that three voices can't have: 0.9 * 5 = 4.5
    // gives 4, while valid groups run from 0 to 2.
    mParams[11].items = {"1", "2", "3", "4", "5"};
    mParams[11].value = 0.9f; // item 4, beyond three groups
    GroupVoiceManager* gvm = Make();
    ASSERT_NE(gvm, nullptr);
    EXPECT_EQ(gvm->GetVoiceGroupIdx(0), 0);
    EXPECT_THAT(mLog.Text(), HasSubstr("GroupVoiceManager : Invalid Value for GroupID recorded for combobox g1 : 4"));
    // A voice index outside 0 to 2 is also answered with group 0 and a log entry, so a caller
    // can't tell it from a real group 0 by the result alone.
    EXPECT_EQ(gvm->GetVoiceGroupIdx(5), 0);
    EXPECT_THAT(mLog.Text(), HasSubstr("GroupVoiceManager : Invalid Voice Idx : 5"));
}

TEST_F(GroupVoiceTest, DescriptionErrors)
{
    // The voice count is cut to a whole number: 2.9 allows two children, so the third is refused,
    // whereas rounding to 3 would accept it. The last two cases give each role a component of the
    // other kind, a button as group_component and a combo box as edit_component.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(<groupvoicemanager title="m" param="20"/>)", "Attribute (nb-voices) required not defined"},
        {R"(<groupvoicemanager title="m" nb-voices="2.9" param="20"><children group_component="g1" edit_component="e1"/>
            <children group_component="g2" edit_component="e2"/><children group_component="g3" edit_component="e3"/>
            </groupvoicemanager>)",
         "Too many children [3] for component m_Listener[Max=2]"},
        {R"(<groupvoicemanager title="m" nb-voices="3" param="20"><children edit_component="e1"/></groupvoicemanager>)",
         "Attribute (group_component) required not defined"},
        {R"(<groupvoicemanager title="m" nb-voices="3" param="20"><children group_component="zz" edit_component="e1"/></groupvoicemanager>)",
         "Child component zz not found for GroupVoiceManager m"},
        {R"(<groupvoicemanager title="m" nb-voices="3" param="20"><children group_component="e1" edit_component="e1"/></groupvoicemanager>)",
         "Child component e1 should be a combobox for GroupVoiceManager m"},
        {R"(<groupvoicemanager title="m" nb-voices="3" param="20"><children group_component="g1" edit_component="g2"/></groupvoicemanager>)",
         "Child component g2 should be a button for GroupVoiceManager m"},
    };
    for (const auto& [actions, error] : cases) {
        // The components are built in each case, so g1 to g3 and e1 to e3 exist and the error
        // comes from the manager's own description; only "zz" names a component that isn't there.
        EXPECT_FALSE(Build(Components(), {}, actions)) << actions;
        EXPECT_THAT(BuildError(), HasSubstr(error)) << actions;
    }
}

} // namespace
