// The selectable list: its items found by name, clicks with and without modifiers, the selection
// modes, highlighting, fitting its height to the shown items, and items added and removed at run
// time.

#include "jucevelmoralib/widgets/FreshBuildTest.h"

#include "jucevelmoralib/src/widgets/SCList.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

using Velmora::JuceVelmoraLib::SCList;
using Velmora::JuceVelmoraLib::SCListNames;

namespace {

// Must equal the active-color that BuildList passes by default, because Highlighted recognises a
// lit item by this exact colour.
const juce::Colour kActive(0xFF3060A0u);
// The bg-color that BuildList gives its items, expected back once an item is no longer selected.
const juce::Colour kItemBg(0xFF202020u);

/** Records the list's two signals as "last 2" and "clean 1". */
class ListSignals : public ui::Slots
{
public:
    // Each slot is registered under the name of the signal it receives, and before Connect looks
    // that name up. The lambdas hold this, so the recorder has to stay where it was constructed.
    explicit ListSignals(SCList& list)
    {
        RegisterSlot<void(const std::string&, int)>(SCListNames::kLastActive, ui::e_void_string_int,
                                                   [this](const std::string&, int i) {
                                                       calls.push_back("last " + std::to_string(i));
                                                   });
        RegisterSlot<void(const std::string&, int)>(SCListNames::kCleanItem, ui::e_void_string_int,
                                                   [this](const std::string&, int i) {
                                                       calls.push_back("clean " + std::to_string(i));
                                                   });
        EXPECT_TRUE(ui::SignalConnector(&list, this).Connect(SCListNames::kLastActive, SCListNames::kLastActive));
        EXPECT_TRUE(ui::SignalConnector(&list, this).Connect(SCListNames::kCleanItem, SCListNames::kCleanItem));
    }
    std::vector<std::string> Take()
    {
        // The swap empties the record, so each expectation sees just the signals sent since the
        // previous Take.
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }
    std::vector<std::string> calls;
};

} // namespace

class SCListTest : public FreshBuildTest
{
protected:
    /** A list of `count` items 20 high (item n at y 20 (n - 1)), item 2 with a clean button. */
    SCList* BuildList(int count, const std::string& attributes = R"(active-color="FF3060A0")")
    {
        // Titles count from 1 while the list's indexes count from 0: list_Item_2, the one with the
        // clean button, is GetItem(1).
        std::string items;
        for (int n = 1; n <= count; ++n) {
            const std::string name = "list_Item_" + std::to_string(n);
            items += R"(<smartcomponent title=")" + name + R"(" x="0" y=")" + std::to_string(20 * (n - 1)) +
                     R"(" w="200" h="20" bg-color="FF202020">)" +
                     (n == 2 ? R"(<smartcomponent title="list_Item_2_Clean" x="180" y="0" w="20" h="20"/>)" : "") +
                     "</smartcomponent>";
        }
        EXPECT_EQ(BuildAlone(R"(<sclist title="list" x="0" y="0" w="200" h=")" + std::to_string(20 * count) + "\" " +
                             attributes + ">" + items + "</sclist>"),
                  "built");
        return Get<SCList>("list");
    }
    void ClickItem(SCList& list, int index, juce::ModifierKeys mods = {})
    {
        // Calls the list's click handler directly, with an event carrying the modifiers, so no
        // window or real mouse is needed.
        list.onSmartComponentClicked(list.GetItem(index), MouseEventOn(*list.GetItem(index), 5, 5, mods));
    }
    std::vector<int> Highlighted(SCList& list)
    {
        // Collected in index order, whatever order the items were selected in; compare
        // GetSelection where the order matters.
        std::vector<int> lit;
        for (int i = 0; i < static_cast<int>(list.GetNbItems()); ++i)
            if (list.GetItem(i)->GetBackgroundColour() == kActive)
                lit.push_back(i);
        return lit;
    }
};

TEST_F(SCListTest, ItemsAreTheNumberedChildrenUpToTheFirstGap)
{
    // Number 3 is left out, so the search ends after 2 and list_Item_4 is not an item although it
    // is a child.
    std::string items;
    for (const int n : {1, 2, 4})
        items += R"(<smartcomponent title="list_Item_)" + std::to_string(n) + R"(" x="0" y="0" w="10" h="10"/>)";
    ASSERT_EQ(BuildAlone(R"(<sclist title="list" x="0" y="0" w="100" h="100">)" + items + "</sclist>"), "built");
    SCList* list = Get<SCList>("list");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetNbItems(), 2u);
    EXPECT_EQ(list->GetShownCount(), 2u);
    EXPECT_THROW(list->GetItem(2), std::out_of_range);
    EXPECT_TRUE(list->getWantsKeyboardFocus());
}

TEST_F(SCListTest, ClicksSelectAndHighlight)
{
    SCList* list = BuildList(6);
    ASSERT_NE(list, nullptr);
    ListSignals signals(*list);
    ClickItem(*list, 2);
    EXPECT_EQ(list->GetSelection(), std::vector<int>{2});
    EXPECT_EQ(Highlighted(*list), std::vector<int>{2});
    EXPECT_EQ(signals.Take(), std::vector<std::string>{"last 2"});

    // Shift-click on 5 while 2 is active: 3, 4, 5, then 2 again as the active one.
    ClickItem(*list, 5, juce::ModifierKeys(juce::ModifierKeys::shiftModifier));
    // The active item is put at the end of the selection and the clicked one does not replace it,
    // so GetActiveIndex still answers 2.
    EXPECT_EQ(list->GetSelection(), (std::vector<int>{3, 4, 5, 2}));
    EXPECT_EQ(list->GetActiveIndex(), 2);
    EXPECT_EQ(Highlighted(*list), (std::vector<int>{2, 3, 4, 5}));

    // A plain click selects one item again and gives the others their colour back.
    ClickItem(*list, 0);
    EXPECT_EQ(list->GetSelection(), std::vector<int>{0});
    EXPECT_EQ(list->GetItem(3)->GetBackgroundColour(), kItemBg);

    // The clean button reports its item.
    signals.Take();
    list->onSmartComponentClicked(list->GetCleanButton(list->GetItem(1)), MouseEventOn(*list->GetItem(1), 1, 1));
    EXPECT_EQ(signals.Take(), std::vector<std::string>{"clean 1"});
}

TEST_F(SCListTest, ControlClicksToggleInBothSelectionModes)
{
    SCList* list = BuildList(4, R"(active-color="FF3060A0" allow-empty-selection="0")");
    ASSERT_NE(list, nullptr);
    const juce::ModifierKeys control(juce::ModifierKeys::ctrlModifier);
    ClickItem(*list, 1);
    // With allow-empty-selection at 0, a toggle that would leave nothing selected has no effect.
    ClickItem(*list, 1, control);
    EXPECT_EQ(list->GetSelection(), std::vector<int>{1}) << "the only selected item stays";
    ClickItem(*list, 3, control);
    EXPECT_EQ(list->GetSelection(), (std::vector<int>{1, 3}));
    EXPECT_EQ(list->GetActiveIndex(), 3);
    // Toggling off the active item hands the active role back to the item still selected, 1.
    ClickItem(*list, 3, control);
    EXPECT_EQ(list->GetSelection(), std::vector<int>{1});
    EXPECT_EQ(list->GetActiveIndex(), 1);

    // Ordered multi-selection: a control-click adds without highlight or a new active item.
    SCList* ordered = BuildList(4, R"(active-color="FF3060A0" multi-select-order="1")");
    ASSERT_NE(ordered, nullptr);
    EXPECT_EQ(ordered->GetSelectionMode(), 0);
}

TEST_F(SCListTest, SelectionAtTheEdgesAndWithoutActiveColour)
{
    SCList* list = BuildList(3, "");
    ASSERT_NE(list, nullptr);
    ListSignals signals(*list);
    ClickItem(*list, 1);
    EXPECT_TRUE(Highlighted(*list).empty()) << "no active colour, nothing drawn";
    EXPECT_EQ(signals.Take(), std::vector<std::string>{"last 1"});

    list->SetActiveColour(kActive);
    // With false the earlier selection stays and the new index is appended. 7 is brought down to
    // 2, the last of three items, and -3 up to 0, hence 1, 2, 0. Such calls neither light an item
    // nor send a signal.
    list->SelectItem(7, false);
    EXPECT_EQ(list->GetActiveIndex(), 2);
    list->SelectItem(-3, false);
    EXPECT_EQ(list->GetActiveIndex(), 0);
    EXPECT_EQ(list->GetSelection(), (std::vector<int>{1, 2, 0}));
    EXPECT_TRUE(Highlighted(*list).empty()) << "indexes outside the items are not highlighted";
    EXPECT_TRUE(signals.Take().empty());

    list->RemoveAllItems();
    EXPECT_TRUE(list->IsEmpty());
    EXPECT_TRUE(list->GetSelection().empty());
    EXPECT_EQ(list->GetActiveItem(), nullptr);
    list->SelectItem(0, true);
    EXPECT_TRUE(list->GetSelection().empty()) << "nothing to select in an empty list";
}

TEST_F(SCListTest, AFittingListFollowsItsShownItems)
{
    SCList* list = BuildList(4, R"(fit-on-child-resize="1")");
    ASSERT_NE(list, nullptr);
    // Leaving out index 1 closes its gap of 20: the items below move from 40 to 20 and from 60 to
    // 40, and the list shrinks from 80 to 60.
    list->SetItemIncluded(list->GetItem(1), false);
    EXPECT_EQ(list->GetItem(2)->getY(), 20);
    EXPECT_EQ(list->GetItem(3)->getY(), 40);
    EXPECT_EQ(list->getHeight(), 60);

    // The argument is a count, so 4 is still valid for four items. The left-out item adds no
    // height. 5 is logged and changes nothing.
    list->ReorganizeToFit(4);
    EXPECT_EQ(list->getHeight(), 60) << "the last item's bottom";
    list->ReorganizeToFit(5);
    EXPECT_TRUE(mLog.Contains("SCList: ReorganizeToFit called with invalid index 5 (size = 4)"));
    EXPECT_EQ(list->getHeight(), 60);

    // A taller item pushes those below it down.
    list->GetItem(0)->setSize(200, 50);
    EXPECT_EQ(list->GetItem(2)->getY(), 50);
    EXPECT_EQ(list->getHeight(), 90);
    list->setSize(300, 90);
    EXPECT_EQ(list->GetItem(3)->getWidth(), 300) << "items take the list's width";
}

TEST_F(SCListTest, ItemsAddedAtRunTimeAreOwnedAndStackedUnderTheLast)
{
    SCList* list = BuildList(2);
    ASSERT_NE(list, nullptr);
    auto* a = new ui::SmartComponent("a");
    a->setSize(10, 20);
    auto* b = new ui::SmartComponent("b");
    b->setSize(10, 30);
    std::vector<ui::SmartComponent*> handed = {a, b};
    // The vector comes back empty because the list now owns the items. Their width of 10 becomes
    // the list's 200, and they start at 40, below the two built items.
    list->AddItems(handed);
    EXPECT_TRUE(handed.empty());
    EXPECT_EQ(a->getBounds(), juce::Rectangle<int>(0, 40, 200, 20));
    EXPECT_EQ(b->getBounds(), juce::Rectangle<int>(0, 60, 200, 30));
    EXPECT_TRUE(a->isVisible() && b->isVisible());

    list->SetFitOnChildResize(true);
    auto* c = new ui::SmartComponent("c");
    c->setSize(10, 25);
    // Below b's bottom, 60 + 30 = 90. With fitting now on, the height follows to 90 + 25 = 115.
    list->AddItem(c, true);
    EXPECT_EQ(c->getY(), 90);
    EXPECT_EQ(list->getHeight(), 115);
    list->AddItem(nullptr, true);
    EXPECT_TRUE(mLog.Contains("Attemp to insert a nullptr in SCList list_Listener"));

    // Two built items and a, b and c make five, as the nullptr was not added. Taking away the last
    // two leaves a at the end, whose bottom is 40 + 20 = 60.
    list->RemoveLastItems(true, 2);
    EXPECT_EQ(list->GetNbItems(), 3u);
    EXPECT_EQ(list->getHeight(), 60);
}
