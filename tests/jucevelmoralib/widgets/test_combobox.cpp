// Combo boxes and circular buttons headless: item mapping, display orders, texts, the writes of
// a choice, and stepping through items.

#include "jucevelmoralib/widgets/WidgetsTestBench.h"

#include "jucevelmoralib/src/widgets/CircularButton.h"

using vj::CircularButton;
using vj::Combobox;

// The three items lie at 0, 0.5 and 1, so the parameter starts on item 1, Square.
class ComboboxTest : public BenchTest
{
protected:
    ComboboxTest() { mParams[1] = MakeParam("Wave", 0.5f, {"Sawtooth", "Square", "Triangle"}); }
};

TEST_F(ComboboxTest, ShowsTheCurrentItemAndFollowsOutsideChanges)
{
    ASSERT_TRUE(Build(R"(<combobox title="c" x="0" y="0" w="100" h="20" param="1" nb-char-max="3"/>
                         <combobox title="d" x="0" y="30" w="100" h="20" param="1" default-text="Wave"/>)"));
    Combobox* combo = Get<Combobox>("c");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetText(), "Squ");
    std::string carried;
    // The combo is both sender and receiver: the probe slot is registered on it, which spares a
    // second component.
    combo->RegisterSlot<void(const std::string&)>("Probe", ui::e_void_string,
                                                  [&](const std::string& text) { carried = text; });
    ASSERT_TRUE(ui::SignalConnector(combo, combo).Connect("TextChanged", "Probe"));
    // 0.999 * 3 = 2.997 is cut to item 2, so a value just below the top still shows Triangle. The
    // last row leaves the parameter on Sawtooth, which the check of the signal's text below relies
    // on.
    const std::pair<float, const char*> values[] = {{1.0f, "Tri"}, {0.999f, "Tri"}, {0.0f, "Saw"}};
    for (const auto& [value, shown] : values) {
        Change(1, value, *combo);
        EXPECT_EQ(combo->GetText(), shown) << value;
    }
    EXPECT_EQ(carried, "Sawtooth") << "the signal carries the whole text";
    EXPECT_EQ(Get<Combobox>("d")->GetText(), "Wave");
}

TEST_F(ComboboxTest, ChoosingWritesInOneGestureOnlyWhenTheValueChanges)
{
    ASSERT_TRUE(Build(R"(<combobox title="c" x="0" y="0" w="100" h="20" param="1"/>)"));
    Combobox* combo = Get<Combobox>("c");
    // Item 2 of three is written as 2 / (3 - 1) = 1.
    combo->SwitchToIdx(2);
    EXPECT_FLOAT_EQ(mParams[1].value, 1.0f);
    EXPECT_EQ(mParams[1].begins, 0) << "a switch from a slot is no gesture";
    mParams[1].writes.clear();
    // This path opens and closes its gesture even when the item is already the current one; only
    // the write in between is left out.
    combo->SetParamFromDisplay(); // the current item again
    EXPECT_TRUE(mParams[1].writes.empty());
    EXPECT_EQ(mParams[1].begins, 1);
    EXPECT_EQ(mParams[1].ends, 1);
}

TEST_F(ComboboxTest, DisplayOrderReordersAndLeavesItemsOut)
{
    ASSERT_TRUE(Build(R"(<combobox title="c" x="0" y="0" w="100" h="20" param="1" display-order="2_0"/>)"));
    Combobox* combo = Get<Combobox>("c");
    Change(1, 1.0f, *combo);
    // Display order 2_0 puts item 2 at position 0 and item 0 at position 1. Item 1 has no
    // position, so a value of 0.5 gives -1 and the text is left as it was.
    EXPECT_EQ(combo->GetDisplayValue(), 0);
    EXPECT_EQ(combo->GetParamIdxDisplayed(), 2);
    EXPECT_EQ(combo->GetText(), "Triangle");
    Change(1, 0.5f, *combo);
    EXPECT_EQ(combo->GetDisplayValue(), -1);
    EXPECT_EQ(combo->GetText(), "Triangle") << "an item left out keeps the last text";

    // Four entries are more than the three items, 5 lies beyond the last item, 2, and x is no
    // number, so std::stoi rejects it.
    const std::pair<const char*, const char*> errors[] = {
        {"0_1_2_3", "display-order 0_1_2_3 attribute on component e not well formed (idxVstX_idxVstY_...)"},
        {"0_5", "display-order 0_5 attribute on component e out of order for indexParam 5"},
        {"0_x", "invalid stoi argument"},
    };
    for (const auto& [order, error] : errors) {
        NewBuilder();
        EXPECT_FALSE(Build(std::string(R"(<combobox title="e" x="0" y="0" w="100" h="20" param="1" display-order=")") +
                           order + "\"/>"));
        EXPECT_TRUE(mLog.Contains(error)) << error;
    }
}

TEST_F(ComboboxTest, MenuFollowsTheDisplayOrderAndDisabledPositions)
{
    ASSERT_TRUE(Build(R"(<combobox title="c" x="0" y="0" w="100" h="20" param="1" display-order="2_0" header-name="Shape"/>
                         <combobox title="b" x="0" y="30" w="100" h="20" param="1" uses-icon="1" header="0"/>)"));
    Combobox* combo = Get<Combobox>("c");
    Change(1, 0.0f, *combo);
    // The index is a display position, not a parameter item: position 1 is item 0, Sawtooth. That
    // is also the current item, so it appears both off and ticked.
    combo->SetItemDisabled(1, true);
    combo->SetItemDisabled(7, true); // out of range: ignored
    // BuildMenu puts the buttons it makes for icon entries in this vector, which the caller keeps.
    // It is declared before the menus and so outlives them.
    std::vector<std::unique_ptr<vj::Button>> buttons;
    const juce::PopupMenu menu = combo->BuildMenu(buttons);
    std::vector<std::string> entries;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const juce::PopupMenu::Item& item = it.getItem();
        entries.push_back(item.text.toStdString() + "/" + std::to_string(item.itemID) + (item.isEnabled ? "" : " off") +
                          (item.isTicked ? " ticked" : ""));
    }
    // Ids are the position plus 1, because a popup menu reports 0 when nothing was chosen. The
    // header has 0 since it cannot be chosen.
    const std::vector<std::string> expected = {"Shape/0", "Triangle/1", "Sawtooth/2 off ticked"};
    EXPECT_EQ(entries, expected);
    EXPECT_TRUE(buttons.empty());

    Combobox* withButtons = Get<Combobox>("b");
    const juce::PopupMenu buttonMenu = withButtons->BuildMenu(buttons);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[1]->GetText(), "Square");
    EXPECT_FALSE(buttons[1]->IsToggle());
    int custom = 0;
    for (juce::PopupMenu::MenuItemIterator it(buttonMenu); it.next();)
        custom += it.getItem().customComponent != nullptr ? 1 : 0;
    EXPECT_EQ(custom, 3);
}

TEST_F(ComboboxTest, ParameterWithoutItemsIsRefused)
{
    mParams[2] = MakeParam("Cutoff");
    EXPECT_FALSE(Build(R"(<combobox title="c" x="0" y="0" w="100" h="20" param="2"/>)"));
    EXPECT_TRUE(mLog.Contains("The parameter Cutoff(attached to c) should be discrete but isn't"));
}

TEST_F(ComboboxTest, CircularButtonStepsAndWraps)
{
    mParams[2] = MakeParam("Mode", 0.0f, {"a", "b", "c", "d"});
    mParams[3] = MakeParam("Cutoff");
    ASSERT_TRUE(Build(R"(<circularbutton title="up" x="0" y="0" w="20" h="20" param="1"/>
                         <circularbutton title="down" x="30" y="0" w="20" h="20" param="1" step="-1"/>
                         <circularbutton title="five" x="60" y="0" w="20" h="20" param="2" step="5"/>
                         <circularbutton title="none" x="90" y="0" w="20" h="20" param="3"/>)"));
    // Set in the fake without telling the buttons: Step has to start from the parameter's value,
    // not from an item the widget remembers.
    mParams[1].value = 1.0f;
    Get<CircularButton>("up")->Step();
    EXPECT_FLOAT_EQ(mParams[1].value, 0.0f) << "item 2 wraps to item 0";
    Get<CircularButton>("down")->Step();
    EXPECT_FLOAT_EQ(mParams[1].value, 1.0f) << "item 0 steps back to item 2";
    EXPECT_EQ(mParams[1].begins, 2);
    EXPECT_EQ(mParams[1].ends, 2);
    // (0 + 5) % 4 = 1, and item 1 of four is written as 1 / 3.
    Get<CircularButton>("five")->Step();
    EXPECT_FLOAT_EQ(mParams[2].value, 1.0f / 3.0f) << "5 steps of 4 items move by 1";
    // A parameter without items passes the build here, unlike for a combo box; the step then
    // writes nothing and logs the reason.
    Get<CircularButton>("none")->Step();
    EXPECT_TRUE(mParams[3].writes.empty());
    EXPECT_TRUE(mLog.Contains("Parameter is not discrete for circular button"));

    NewBuilder();
    EXPECT_FALSE(Build(R"(<circularbutton title="bad" x="0" y="0" w="20" h="20" param="1" step="two"/>)"));
    EXPECT_TRUE(mLog.Contains("invalid stoi argument"));
}

// Presses against the close of a list, on the steady clock. Events carry the display server's
// own times, here an hour away from the steady clock (as after a step of the wall clock, to
// which the toolkit tied them): only the differences count.
TEST(ListPresses, APressMadeBeforeTheListClosedIsTheOneThatClosedIt)
{
    struct Row
    {
        const char* what;
        bool showing;       // the list still shows when the press arrives
        double closedAt;    // steady ms of the list's answer
        double madeAt;      // steady ms at which the press was made
        double arrivedAt;   // steady ms at which it reached the box
        bool opens;
    };
    // A press opens the list only if the list is closed and the press was made strictly after the
    // close. madeAt decides, not arrivedAt: the press made at 9'900 arrives at 10'300, after the
    // close at 10'000, but was made before it and so does not open the list again. Equal times
    // count as made before.
    const Row rows[] = {
        {"list still showing", true, 0, 10'000, 10'000, false},
        {"list still showing, press held", true, 0, 10'000, 10'400, false},
        {"closed before the press", false, 10'000, 10'050, 10'050, true},
        {"closed long before the press", false, 10'000, 20'000, 20'001, true},
        {"closed before a held press was made", false, 10'000, 10'050, 10'500, true},
        {"closed after the press, which arrives late", false, 10'000, 9'900, 10'300, false},
        {"closed as the press was made", false, 10'000, 10'000, 10'200, false},
        {"closed after a press held for seconds", false, 10'000, 7'000, 12'000, false},
    };
    // The answers must not depend on the offset between the clocks. With -3'600'000 the event
    // times are negative, which the clock has to accept.
    for (const double serverAhead : {0.0, 3'600'000.0, -3'600'000.0, 8'000.0}) {
        for (const Row& row : rows) {
            // A new clock for each row, so that nothing learned with another offset carries over.
            vj::PressClock clock;
            vj::ListPresses presses(clock);
            // Earlier presses and releases that came at once teach the gap between the clocks;
            // one held press among them teaches nothing wrong.
            for (const double at : {1'000.0, 1'200.0, 5'000.0})
                clock.Learn(static_cast<std::int64_t>(at + serverAhead), at);
            // Arrival minus event time is the gap between the clocks plus the delay, and a delay
            // is not negative, so the smallest difference is the best estimate. The three prompt
            // events give -serverAhead; this one gives 900 more and must not shift it.
            clock.Learn(static_cast<std::int64_t>(6'000.0 + serverAhead), 6'900.0);
            presses.Shown();
            if (!row.showing)
                presses.Closed(row.closedAt);
            const auto eventMs = static_cast<std::int64_t>(row.madeAt + serverAhead);
            EXPECT_EQ(presses.Opens(eventMs, row.arrivedAt), row.opens)
                << row.what << ", server clock " << serverAhead << " ms ahead";
        }
    }
}

TEST(ListPresses, APressBeforeAnyListOpensAndTheFirstHeldPressIsLearnedFromItsRelease)
{
    vj::PressClock clock;
    vj::ListPresses presses(clock);
    // The very first press came 300 ms late (the window was focused by it); its release at once.
    EXPECT_TRUE(presses.Opens(1'000, 50'300.0));
    // The press gave 50'300 - 1'000 = 49'300; the release gives 50'101 - 1'100 = 49'001 and has to
    // replace it. Event 10'949 then converts to 59'950, before the close at 60'000, and 11'049 to
    // 60'050, after it. With 49'300 the first would come out as 60'249 and open the list.
    presses.Learn(1'100, 50'101.0);
    presses.Shown();
    presses.Closed(60'000.0);
    // Made at 59'950 (steady), held 200 ms: the press that closed the list.
    EXPECT_FALSE(presses.Opens(10'949, 60'150.0));
    // Made at 60'050, after the close: it opens the list.
    EXPECT_TRUE(presses.Opens(11'049, 60'060.0));
}
