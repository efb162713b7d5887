// The preset browser components without a display: the filter lists' statements and bound values
// over a real database, the schema check of the description's names, the characteristics
// conjunction, the layouts, the result list's selection rules, the footer and header texts, the
// editable item's geometry and the playlist list's indexes.
#include "jucevelmoralib/PresetBrowserComponents/BrowserComponentsTestSupport.h"

#include <rapidxml/rapidxml.hpp>

namespace {

using namespace BrowserOnDisplay;

// The components of each test are locals of its body over the one controller, so they are
// destroyed before the members here.
class ComponentsTest : public WidgetTest
{
protected:
    // The controller comes from opening the library with the preset manager. The assignment stands
    // in the body because the default member initializer would otherwise leave the pointer null.
    ComponentsTest() : mLibrary(12) { mController = &mLibrary.Open(mPresets); }

    // "1" picks the factory packs and "0" the user's. The value is text because it is later bound
    // as a statement parameter and compared with a list of strings.
    SmartFilledComponent::Settings Packs(const std::string& factory) const
    {
        SmartFilledComponent::Settings settings;
        settings.table = "Packs";
        settings.column = "pi.pack";
        settings.filterColumn = "factory";
        settings.filterValue = factory;
        settings.itemHeight = 20;
        return settings;
    }
    // Gives the key as text, ready to compare with a clause. With no row of that name it gives an
    // empty string, so a caller has to rule that out before building an expected text from it.
    std::string Key(const std::string& table, const std::string& name)
    {
        std::vector<std::string> keys;
        // A table name cannot be a bound parameter in SQL, so it is joined into the text and must
        // be a literal of the test; the name is bound.
        mController->GetDatabase().execute("SELECT key_id FROM " + table + " WHERE name = ?", {name},
                                           CollectColumnTexts, &keys);
        return keys.empty() ? "" : keys.front();
    }

    // Members are destroyed in reverse order, so the preset manager given to Open goes while the
    // library still exists.
    PresetLibrary mLibrary;
    IPresetManager mPresets;
    PresetBrowserController* mController = nullptr;
};

TEST_F(ComponentsTest, SelectionClausesHoldKeysOnlyAndNamesQueriesBindTheFilterValue)
{
    SmartFilledComponent factory("f", mController, Packs("1"));
    EXPECT_TRUE(factory.GetSelectionClause(" OR ").empty()) << "nothing selected";
    factory.Select("Pads");
    factory.Select("Leads");
    const SqlClause clause = factory.GetSelectionClause(" OR ");
    const std::string pads = Key("Packs", "Pads"), leads = Key("Packs", "Leads");
    // An empty key would make the expected text "pi.pack=" and hide the real cause in a puzzling
    // mismatch.
    ASSERT_FALSE(pads.empty());
    // With keys 3 and 7 this accepts "(pi.pack=3 OR pi.pack=7)" and the reverse: which keys are in
    // the clause matters, not their sequence. The brackets keep the OR together once the clause is
    // joined to others with AND.
    EXPECT_TRUE(clause.text == "(pi.pack=" + pads + " OR pi.pack=" + leads + ")" ||
                clause.text == "(pi.pack=" + leads + " OR pi.pack=" + pads + ")")
        << clause.text;
    EXPECT_TRUE(clause.parameters.empty());

    SmartFilledComponent user("u", mController, Packs("0"));
    user.Select("Pads"); // a factory pack: no user row of that name
    user.Select("x') OR 1=1 --");
    EXPECT_TRUE(user.GetSelectionClause(" OR ").empty()) << "names without a row give no clause, not \"()\"";

    // The where clause passed in already holds one placeholder, so its value "0" must stay ahead
    // of the list's own filter value "1": parameters are matched to question marks by position.
    const SqlClause names = factory.GetNamesQuery({" WHERE pi.mode = ?", {"0"}}, "p");
    // The two blanks before WHERE are expected: one belongs to the query, the other to the clause
    // passed in.
    EXPECT_EQ(names.text, "SELECT DISTINCT p.name FROM Preset_Id pi  WHERE pi.mode = ? AND p.factory = ? ORDER BY "
                          "LOWER(p.name) ASC");
    EXPECT_EQ(names.parameters, (std::vector<std::string>{"0", "1"}));
    // The alias is written into the statement as an identifier and cannot be bound; a refused one
    // yields an empty text instead of a statement.
    EXPECT_TRUE(factory.GetNamesQuery({}, "p; DROP TABLE Packs").text.empty()) << "an alias is a plain name";
}

TEST_F(ComponentsTest, DescriptionNamesMustBeTheSchemasOwn)
{
    // Each refused case departs from a valid description in one point, so the message found can be
    // put down to that point.
    const struct
    {
        const char* attributes;
        const char* error; ///< empty: accepted
    } cases[] = {
        {R"(table="Packs" column="pi.pack" filter-column="factory" filter-value="1" item-h="20")", ""},
        {R"(table="Types" column="pi.type" item-h="20")", ""},
        {R"(table="Packs; DROP TABLE Packs" column="pi.pack" item-h="20")", "unknown table"},
        {R"(table="Packs" column="pi.pack=1 OR 1" item-h="20")", "unknown column"},
        {R"(table="Packs" column="pack" item-h="20")", "unknown column"},
        {R"(table="Packs" column="pi.pack" filter-column="name = name --" filter-value="1" item-h="20")",
         "unknown filter column"},
        {R"(table="Packs" column="pi.pack" filter-column="factory" item-h="20")", "is required if attribute"},
        {R"(table="Packs" column="pi.pack")", "Attribute (item-h) required not defined"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        // rapidxml parses in place: it writes into this buffer and its nodes point into it. The
        // string is therefore mutable, and declared before the document so that it outlives it.
        std::string text = std::string("<smartfilledcomponent ") + c.attributes + "/>";
        rapidxml::xml_document<> document;
        document.parse<0>(text.data());
        ui::SmartComponentAttribute record;
        try {
            SmartFilledComponent::ReadSettings(document.first_node(), record, false);
            // Reached only when nothing was thrown, so a case that expects an error fails here.
            EXPECT_STREQ(c.error, "");
        } catch (const std::exception& error) {
            // Needed besides the search below: an empty expected text is found in every message,
            // so a valid description that throws would otherwise pass.
            EXPECT_NE(std::string(c.error), "");
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
        }
    }
}

TEST_F(ComponentsTest, CharacteristicsSelectPresetsCarryingEveryOneOfThem)
{
    SmartFilledComponent::Settings settings;
    settings.table = "Characteristics";
    settings.itemHeight = 20;
    FilterCharacteristicsHolder characteristics("c", mController, settings);
    settings.table = "Packs";
    SmartFilledComponent packs("f", mController, Packs("1")), user("u", mController, Packs("0"));
    SmartFilledComponent::Settings typeSettings;
    typeSettings.table = "Types";
    typeSettings.column = "pi.type";
    typeSettings.itemHeight = 20;
    SmartFilledComponent types("t", mController, typeSettings);
    settings.table = "Instruments";
    settings.column = "pi.instrument_key";
    SmartFilledComponent instruments("i", mController, settings);
    // The controller filters by the selections of the lists attached here; null stands for the
    // parts this test does without.
    mController->AttachBrowser(nullptr, &packs, &user, &types, &characteristics, nullptr, &instruments);

    const auto names = [&] {
        std::vector<std::string> found;
        for (const PresetResult& result : mController->GetResults())
            found.push_back(result.id.mName);
        return found;
    };
    // The lists' own queries and the controller's reading of them in memory give one answer.
    const auto results = [&] {
        // First the answer by queries, then the same filter in memory. The names are copied out
        // between the two calls, because the second one fills the results anew.
        mController->filterPresetListInDatabase("Gen", false, 1, false, 0, false);
        const std::vector<std::string> fromQueries = names();
        const std::set<std::string> typesFromQueries = types.GetAvailableNames();
        mController->filterPresetList("Gen", false, 1, false, 0, false);
        EXPECT_EQ(names(), fromQueries);
        EXPECT_EQ(types.GetAvailableNames(), typesFromQueries);
        return fromQueries;
    };
    // Gen i carries kCharacteristics[i % 4] and, for even i, Soft (i % 4 == 0) or Dark.
    characteristics.Select("Dark");
    // Gen 1002 has Dark as its extra mark, while Gen 1000 has Soft as the extra and Dark from the
    // table, so all six even presets match.
    EXPECT_EQ(results(), (std::vector<std::string>{"Gen 1000", "Gen 1002", "Gen 1004", "Gen 1006", "Gen 1008",
                                                   "Gen 1010"}));
    // The second Select of the same name must neither toggle it off nor add another parameter.
    // Unlike the pack list, this list binds names rather than writing keys.
    characteristics.Select("Soft");
    characteristics.Select("Soft");
    EXPECT_EQ(characteristics.GetSelectionClause(" OR ").parameters, (std::vector<std::string>{"Dark", "Soft"}));
    EXPECT_EQ(results(), (std::vector<std::string>{"Gen 1000", "Gen 1004", "Gen 1008"})) << "both, not either";
    characteristics.Deselect("Dark");
    characteristics.Deselect("Soft");
    characteristics.Select("O'Dark");
    EXPECT_TRUE(results().empty()) << "a name with a quote is a value like any other";
    // The components die at the end of this body while the controller lives on, so it has to let
    // go of their addresses first.
    mController->AttachBrowser(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(ComponentsTest, ListsLayOutInAGridOrFlowAndObscureWhatNoLongerMatches)
{
    SmartFilledComponent::Settings settings = Packs("1");
    settings.itemsPerRow = 2;
    SmartFilledComponent grid("g", mController, settings);
    grid.setSize(200, 20);
    grid.SetItems({"Pads", "Leads", "Keys"}, true, false);
    // Two items share the width of 200: each cell is 100 wide and its last pixel is the gap, which
    // leaves 99. The second row starts at 20 + 1 = 21.
    EXPECT_EQ(grid.GetItem(0)->getBounds(), juce::Rectangle<int>(0, 0, 99, 20));
    EXPECT_EQ(grid.GetItem(1)->getBounds(), juce::Rectangle<int>(100, 0, 99, 20));
    EXPECT_EQ(grid.GetItem(2)->getY(), 21);
    // Three items at two per row need two rows, so 2 * 21 + 1 = 43.
    EXPECT_EQ(grid.getHeight(), 2 * (1 + 20) + 1);

    // Selected before the available names arrive, so that Keys is the selected name that no longer
    // matches and Leads the unselected one.
    grid.Select("Keys");
    grid.SetAvailableNames({"Pads"});
    EXPECT_TRUE(grid.GetItem(0)->isEnabled());
    EXPECT_FALSE(grid.GetItem(1)->isEnabled()) << "not matching, not selected: dimmed";
    EXPECT_TRUE(grid.GetItem(2)->isEnabled() && grid.GetItem(2)->GetToggleState()) << "selected stays";

    settings.notMatching = SmartFilledComponent::kHide;
    SmartFilledComponent hiding("h", mController, settings);
    hiding.setSize(200, 20);
    hiding.SetItems({"Pads", "Keys"}, true, false);
    hiding.Select("Keys");
    hiding.SetAvailableNames({"Pads"});
    EXPECT_FALSE(hiding.GetItem(1)->isVisible());
    // The opposite of the dimming list above, where a selected name without a match stays
    // selected.
    EXPECT_TRUE(hiding.GetSelectedItems().empty()) << "a hidden name leaves the selection";
}

TEST_F(ComponentsTest, ListItemsTextGrowsAndShrinksWithTheList)
{
    // The editor's larger size widens the list by half: the items there before and those added
    // after draw their names half as large again, and back.
    SmartFilledComponent list("l", mController, Packs("1"));
    list.setSize(200, 20);
    list.InitAfterAllGUILoaded(nullptr);
    list.SetItems({"Pads", "Leads"}, true, false);
    // The reference height, taken at width 200; 300 / 200 gives the factor 1.5 expected below.
    const float normal = list.GetItem(0)->GetScaledFont().getHeight();
    list.setSize(300, list.getHeight());
    // Keys is added only after the widening, so the loop covers items resized along with the list
    // and one created at the larger size.
    list.SetItems({"Pads", "Leads", "Keys"}, true, false);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(list.GetItem(i)->GetScaledFont().getHeight(), 1.5f * normal) << i;
    EXPECT_EQ(list.GetItem(0)->getHeight(), 30);
    list.setSize(200, list.getHeight());
    // Keys was created at width 300; it must still return to the normal height and not take the
    // larger one as its own.
    EXPECT_FLOAT_EQ(list.GetItem(2)->GetScaledFont().getHeight(), normal);
}

TEST_F(ComponentsTest, ResultListSelectionRulesAndTheFooterAndHeaderTexts)
{
    PresetBrowserResultList list("PRL Body", "HarvenSans-Book.ttf", 14.0f, 20.0f,
                                 std::vector<juce::Colour>(7, juce::Colours::grey));
    // The width has to be set before the next call, which relates the sizes to it: 20 / 400 = 0.05
    // of the width per row.
    list.setSize(400, 20);
    list.UpdateAfterChildrenLoading(); // sizes become fractions of the width: rows of 20 at 400
    std::vector<ResultRow> rows(8);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].mName = "Row " + std::to_string(i);
    list.SetRows(rows);
    EXPECT_EQ(list.getHeight(), 8 * 20) << "as high as its rows";
    // Rows count from 0: 45 / 20 gives row 2. The last row covers 140 to 159, so 160 is already
    // outside and gives -1.
    EXPECT_EQ(list.GetRowAt(45), 2);
    EXPECT_EQ(list.GetRowAt(8 * 20), -1);
    // The selection keeps the order of adding, ignores the repeated 2 and refuses 9, as the rows
    // run from 0 to 7.
    list.AddToSelection(5);
    list.AddToSelection(2);
    list.AddToSelection(2);
    list.AddToSelection(9);
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{5, 2}));
    // The range replaces the selection: it starts at 2, the row added last, and the earlier 5 is
    // dropped.
    list.SelectRange(4);
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{2, 3, 4})) << "from the last added row";
    list.ToggleSelection(3);
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{2, 4}));

    PresetBrowserResultListFooter footer("PRL Footer", "HarvenSans-Book.ttf", 14.0f, 10.0f, {});
    footer.SetCounts(3, 250);
    EXPECT_EQ(footer.GetCountText(), "3 of 250 Selected");
    EXPECT_EQ(PresetBrowserResultListHeader::MenuItems(false).size(), 4u);
    EXPECT_EQ(PresetBrowserResultListHeader::MenuItems(true).back().columnType, 5) << "the instrument kind";
    EXPECT_EQ(PresetBrowserResultListHeader::ColumnLabel(6), "BANK");
    EXPECT_EQ(PresetBrowserResultListHeader::ColumnLabel(9), "TYPE");
}

// A click chooses its row as soon as the list is made and right after a click on another row;
// only the second release of a double-click chooses nothing (the first release chose).
TEST_F(ComponentsTest, AClickOnARowChoosesItAtOnceButADoubleClicksSecondReleaseDoesNot)
{
    // Records every notice, so the test can tell a release that chose nothing and stayed silent
    // from one that announced the same selection again.
    struct Chosen : PresetBrowserResultList::IListener
    {
        void OnPlaylistItemChanged(int, int) override {}
        void OnSelectionChanged(const std::vector<int>& rows) override { told.push_back(rows); }
        void OnFavoriteToggled(int, const ResultRow&) override {}
        std::vector<std::vector<int>> told;
    } chosen;
    // Declared after the listener, so the list, which holds the listener's address, is destroyed
    // first.
    PresetBrowserResultList list("PRL Body", "HarvenSans-Book.ttf", 14.0f, 20.0f,
                                 std::vector<juce::Colour>(7, juce::Colours::grey));
    list.setSize(400, 20);
    list.UpdateAfterChildrenLoading();
    list.SetRows(std::vector<ResultRow>(8, ResultRow{"Row", "", false, false}));
    list.mListeners.insert(&chosen);
    // Calls mouseUp directly, without a window or a press before it. The point is the middle of
    // the row: row 3 gives y = 70. Press and release share place and time, and the last argument
    // says that nothing was dragged.
    const auto release = [&list](int row, int clicks) {
        const auto now = juce::Time::getCurrentTime();
        const juce::Point<float> at(40.0f, static_cast<float>(row * 20 + 10));
        list.mouseUp(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0.0f, 0.0f, 0.0f,
                                      0.0f, 0.0f, &list, &list, now, at, now, clicks, false));
    };
    // The steps build on one another, as they act on the same list. The double-click's second
    // release lands on row 6 while 5 is selected, so a wrong choice would show in both the
    // selection and the count.
    const struct
    {
        const char* what;
        int row;
        int clicks;
        std::vector<int> selection;
        std::size_t told;
    } steps[] = {{"the first click, just after the list was made", 3, 1, {3}, 1},
                 {"a quick click on another row", 5, 1, {5}, 2},
                 {"the second release of a double-click", 6, 2, {5}, 2},
                 {"a later single click", 6, 1, {6}, 3}};
    for (const auto& step : steps) {
        release(step.row, step.clicks);
        EXPECT_EQ(list.GetSelection(), step.selection) << step.what;
        EXPECT_EQ(chosen.told.size(), step.told) << step.what;
    }
}

TEST_F(ComponentsTest, AnItemOfHeightTwentyHasIconsOfFifteenAtAMarginOfTwo)
{
    EditableButton item("item", false);
    item.setSize(120, 20);
    item.AddDeleteIcon();
    item.AddEditIcon();
    // From the right edge: margin 2, delete icon from 103 to 118, gap 2, edit icon from 86 to 101.
    EXPECT_EQ(item.GetDeleteIcon()->getBounds(), juce::Rectangle<int>(120 - 2 - 15, 2, 15, 15));
    EXPECT_EQ(item.GetEditIcon()->getBounds(), juce::Rectangle<int>(120 - 4 - 30, 2, 15, 15));
    EXPECT_FALSE(item.GetDeleteIcon()->isVisible()) << "shown only while the pointer is over the item";
}

TEST_F(ComponentsTest, PlaylistIndexesLabelsAndFreeSlots)
{
    // Indexes count from 0 and labels from 1, so index 1 reads "2 - Live set" and index 5 reads "6
    // - Late".
    mController->addPlaylist("Live set", 1, false);
    mController->addPlaylist("Late", 5, false);
    SmartFilledComponent::Settings settings;
    settings.table = "Playlists";
    settings.itemHeight = 20;
    PlaylistComponent playlists("p", mController, settings);
    playlists.setSize(200, 20);
    mController->RefreshFilterLists(); // not attached: nothing happens
    playlists.SetItems({"Factory", "Live set", "Late"}, false, false);
    EXPECT_EQ(playlists.GetItem(0)->GetText(), "1 - Factory");
    EXPECT_EQ(playlists.GetItem(1)->GetText(), "2 - Live set");
    EXPECT_EQ(playlists.GetItem(2)->GetText(), "6 - Late");
    // Three names were given; the list appends the add item itself as the fourth.
    EXPECT_EQ(playlists.GetItem(3)->GetText(), EditableButton::kAddLabel);
    // One past the highest index in use, 5 + 1; the free indexes 2 to 4 are not offered.
    EXPECT_EQ(playlists.NextPlaylistIndex(), 6);
    EXPECT_EQ(playlists.GetItem(0)->GetDeleteIcon(), nullptr) << "a factory playlist cannot be deleted";
    EXPECT_NE(playlists.GetItem(2)->GetDeleteIcon(), nullptr);

    EXPECT_EQ(playlists.NextFreeSlot(5), 0);
    mController->filterPresetList("", false, 1, false, 0, false);
    // Calling front() on an empty vector is undefined, so the test must stop here if nothing was
    // found.
    ASSERT_FALSE(mController->GetResults().empty());
    // Slots 0 to 124 stay empty, and still the next free slot is 126: gaps before the last filled
    // slot are not reused.
    mController->addPresetToPlaylist(mController->GetResults().front().path, 5, 125);
    EXPECT_EQ(playlists.NextFreeSlot(5), 126) << "after the last filled slot";
    // 127 is the last slot, so the playlist counts as full although most of its slots are empty.
    mController->addPresetToPlaylist(mController->GetResults().front().path, 5, 127);
    EXPECT_EQ(playlists.NextFreeSlot(5), -1) << "full";
    EXPECT_EQ(playlists.NextFreeSlot(3), -1) << "no playlist of that index";
    mController->addPlaylist("Last", 127, false);
    // The same rule for playlists: with the last index, 127, taken there is no next one, whatever
    // gaps remain.
    EXPECT_EQ(playlists.NextPlaylistIndex(), -1);
}

} // namespace

namespace {

TEST(SearchBar, ABurstOfKeysGivesOneDelayedNoticeAndACommittedTextOneAtOnce)
{
    // Widgets and timers need JUCE's message manager, so this is declared first and goes last.
    juce::ScopedJuceInitialiser_GUI gui;
    Velmora::JuceVelmoraLib::TextBox::TextBoxAttribute attributes;
    attributes.editable = true;
    Velmora::JuceVelmoraLib::SmartSearchBar bar("searchbar", attributes);
    EXPECT_EQ(bar.GetRefreshDelay(), 250);
    // Short enough for the delayed notice to arrive before the last step looks, which the default
    // of 250 would not allow, yet long enough for the second key step to fall into the running
    // wait.
    bar.SetRefreshDelay(60);
    int notices = 0;
    BrowserOnDisplay::OnSignal(bar, "SearchChanged", [&notices] { ++notices; });
    // -1 is a value no count can have, so a step that never ran shows up as a failure.
    int atCommit = -1, afterBurst = -1;
    Script()
        .Then(10, [&] {
            bar.SetTextBoxText("pad");
            // Read before any key is pressed, so it counts only the notice of the committed text.
            // The six keys that follow, five here and one in the next step, add a single one: 1 +
            // 1 = 2.
            atCommit = notices;
            for (int i = 0; i < 5; ++i)
                EXPECT_FALSE(bar.keyPressed(juce::KeyPress('a'), &bar.GetEditor())) << "the editor still gets the key";
        })
        .Then(30, [&] { bar.keyPressed(juce::KeyPress('b'), &bar.GetEditor()); })
        .Then(200, [&] { afterBurst = notices; })
        .Run();
    EXPECT_EQ(atCommit, 1) << "a committed text is announced at once";
    EXPECT_EQ(afterBurst, 2) << "one delayed notice after the last key";
}

} // namespace
