// The browser panel, the preset toolbar, the save form, the combo box and the information panel
// built from one description over a real database, without a display: re-queries keep the
// selection on the same preset, the sort keys swap, the toolbar's load waits for the preload at
// most 599 times and loads only the last of quick steps, the save form checks its entries in order,
// the information panel merges what the selected presets share, and the drop zone takes one row.
#include "jucevelmoralib/PresetBrowserComponents/BrowserComponentsTestSupport.h"

#include "jucevelmoralib/src/Preset/PresetPopupMenu.h"
#include "jucevelmoralib/src/PresetBrowser/BrowserToolbarPreset.h"
#include "jucevelmoralib/src/PresetBrowser/DropPresetComponent.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowser.h"
#include "jucevelmoralib/src/PresetBrowser/PresetInfoViewer.h"
#include "jucevelmoralib/src/PresetBrowser/PresetSavePopup.h"
#include "jucevelmoralib/src/widgets/TextBox.h"

#include <map>

#include <rapidxml/rapidxml.hpp>

namespace {

using namespace BrowserOnDisplay;

/** A preset manager that records preloads and loads; its preload answers as told. */
class RecordingPresets : public IPresetManager
{
public:
    // Counts each question and gives the scripted answer; a false answer keeps the toolbar
    // waiting, so a test can step through its retries by hand.
    bool Preload(const PresetData&, std::int32_t) override
    {
        ++mPreloads;
        return mPreloadAnswer;
    }
    bool Load(const PresetData& preset, std::int32_t slot) override
    {
        // The name is noted before the preset becomes current, so mLoaded lists the loads in call
        // order whatever SetCurrentPreset returns.
        mLoaded.push_back(preset.mId.mName);
        return SetCurrentPreset(preset, slot);
    }
    // An unset preference returns false and leaves value untouched, so the caller's own default
    // survives.
    bool GetPreference(const std::string& name, std::int32_t& value) override
    {
        const auto found = mPreferences.find(name);
        if (found == mPreferences.end())
            return false;
        value = found->second;
        return true;
    }
    void SetPreference(const std::string& name, float value) override
    {
        // The float is truncated towards zero on its way into the integer map: 6.0 is stored as 6,
        // while 6.9 would be stored as 6 too.
        mPreferences[name] = static_cast<std::int32_t>(value);
    }

    void SetPresetsFolder(const std::string& folder) { mPresetsFolder = folder; }

    int mPreloads = 0;
    bool mPreloadAnswer = true;
    std::vector<std::string> mLoaded;
    std::map<std::string, std::int32_t> mPreferences;
};

// Each test gets its own library, manager, controller and component root. The panel itself is not
// built by the constructor: a test calls BuildBrowser() first, and until then mPanel and mToolbar
// are null.
class PanelTest : public WidgetTest
{
protected:
    PanelTest() : mLibrary(30)
    {
        RegisterPresetBrowserComponents();
        // The folder is set before the library opens its controller with this manager, and it ends
        // in a slash, unlike the path Presets() returns.
        mPresets.SetPresetsFolder(mLibrary.Presets() + "/");
        mController = &mLibrary.Open(mPresets);
        mBrowserRoot.setSize(900, 640);
    }
    ~PanelTest() override
    {
        // The builder goes first and the root's children next, while the manager, controller and
        // library they were built over still exist; the members are destroyed only after this
        // body.
        mBrowserBuilder.reset();
        mBrowserRoot.ClearSmartChildren();
    }

    // Writes the description to a file, builds it and looks up the two components most tests use.
    // A failing ASSERT returns from this method only, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void BuildBrowser()
    {
        const std::string text = std::string("<rootnode>") + kBrowserConstants +
                                 "<components x=\"0\" y=\"0\" w=\"900\" h=\"640\">" + kBrowserPanel + kSavePopupElement +
                                 "</components></rootnode>";
        WriteTextFile(mFiles.Path() + "/browser.xml", text);
        ASSERT_TRUE(mBrowserBuilder->BuildUI(mFiles.Path() + "/browser.xml", "", false));
        mPanel = Find<PresetBrowser>(PresetBrowser::kComponentName);
        mToolbar = Find<BrowserToolbarPreset>("Preset Toolbar");
        ASSERT_NE(mPanel, nullptr);
        ASSERT_NE(mToolbar, nullptr);
    }
    template <class T>
    T* Find(const std::string& name)
    {
        // A component of another type gives null, just like a null lookup. Tests that dereference
        // the result directly therefore depend on the name and type both matching the description.
        return dynamic_cast<T*>(mBrowserBuilder->GetSmartComponent(name));
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const PresetResult& result : mController->GetResults())
            names.push_back(result.id.mName);
        return names;
    }
    // Gives the first row with this name. An absent name gives Names().size(), one past the last
    // row, and not -1; the rename test below relies on that value.
    int RowOf(const std::string& name) const
    {
        const std::vector<std::string> names = Names();
        return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    }

    PresetLibrary mLibrary;
    RecordingPresets mPresets;
    PresetBrowserController* mController = nullptr;
    DropRoot mBrowserRoot{"Browser"};
    // Declared after the manager and the root it points to, so both are constructed before it and
    // destroyed after it.
    std::unique_ptr<BrowserBuilder> mBrowserBuilder = std::make_unique<BrowserBuilder>(&mPresets, &mBrowserRoot);
    PresetBrowser* mPanel = nullptr;
    BrowserToolbarPreset* mToolbar = nullptr;
};

TEST_F(PanelTest, ARequeryKeepsTheSelectedPresetAndTheSortKeysSwapWithTheirDirections)
{
    ASSERT_NO_FATAL_FAILURE(BuildBrowser());
    PresetBrowserResultList& list = *mPanel->GetResultList();
    ASSERT_EQ(list.GetRows().size(), mController->GetResultCount());
    const int gen5 = RowOf("Gen 1005");
    // The row is remembered as a number only for the later comparison; the selection must follow
    // the preset and not this number.
    list.SetSelection({gen5}, false);

    mPanel->OnSortChanged(1, false); // name descending
    EXPECT_EQ(Names().front() > Names().back(), true);
    ASSERT_EQ(list.GetSelection().size(), 1u);
    // The expected row is looked up again after the re-query. The check that it differs from the
    // old row matters too: had the sort left the preset in place, a selection kept by row number
    // would also pass.
    EXPECT_EQ(list.GetSelection().front(), RowOf("Gen 1005")) << "the same preset, at its new row";
    EXPECT_NE(RowOf("Gen 1005"), gen5);
    EXPECT_EQ(mPanel->GetFooter()->GetCountText(), "1 of " + std::to_string(Names().size()) + " Selected");

    // The second column's button makes the type primary; the name takes the old direction.
    mPanel->OnSortChanged(2, true);
    // The flag of OnSortChanged means ascending. Before this call the name was primary and
    // descending; afterwards the type, key 2, is primary and ascending, and the name, key 1, is
    // secondary and still descending.
    EXPECT_EQ(mPanel->GetPrimarySortKey(), 2);
    EXPECT_EQ(mPanel->GetSecondarySortKey(), 1);
    EXPECT_TRUE(mPanel->IsSecondaryDescending());
    EXPECT_FALSE(mPanel->IsPrimaryDescending());
    // A new kind while the second column is primary changes the primary key, not the preference.
    mPanel->OnColumnTypeChanged(3);
    EXPECT_EQ(mPanel->GetPrimarySortKey(), 3);
    EXPECT_TRUE(mPresets.mPreferences.empty());
    // With the name primary again, the second column is no longer the primary key, so this time
    // the new kind 6 reaches the preferences.
    mPanel->OnSortChanged(1, true);
    mPanel->OnColumnTypeChanged(6);
    EXPECT_EQ(mPresets.mPreferences.at(PresetBrowser::kColumnPreference), 6);
    EXPECT_EQ(list.GetRows().front().mColumn2, mController->GetResults().front().id.mPack) << "the bank column";

    // A search that drops the selected preset leaves nothing selected.
    Find<SmartSearchBar>("searchbar")->SetTextBoxText("gen 101");
    // The lower-case text matches Gen 1010 to Gen 1019, which makes the 10 in the footer. Gen 1005
    // is not among them, so there is no row to move the selection to.
    mPanel->UpdateResults(true);
    EXPECT_TRUE(list.GetSelection().empty());
    EXPECT_EQ(mPanel->GetFooter()->GetCountText(), "0 of 10 Selected");
}

TEST_F(PanelTest, TheToolbarAsksThePreloadAtMost599TimesAndLoadsOnlyTheLastOfQuickSteps)
{
    ASSERT_NO_FATAL_FAILURE(BuildBrowser());
    // Row 2 is the starting point for the steps further down, so the path and name are copied
    // before anything is loaded.
    const std::string path = mController->GetResults()[2].path;
    const std::string name = mController->GetResults()[2].id.mName;

    // A second toolbar made for slot 1 must ignore a request for slot 0; the untouched preload
    // count shows that it did not even ask.
    BrowserToolbarPreset other("other", &mPresets, 1);
    other.NewPresetToLoad(path, 0);
    EXPECT_EQ(mPresets.mPreloads, 0) << "slot 0 belongs to the main toolbar";

    mPresets.mPreloadAnswer = false;
    // The request itself asks once, without waiting for a tick. The loop then runs for ticks 2 to
    // 599, which is 598 more questions and 599 in all, each refused and none leading to a load.
    mToolbar->NewPresetToLoad(path, 0);
    EXPECT_EQ(mPresets.mPreloads, 1);
    EXPECT_TRUE(mPresets.mLoaded.empty());
    for (int tick = 2; tick < 600; ++tick)
        mToolbar->timerCallback();
    EXPECT_EQ(mPresets.mPreloads, 599);
    EXPECT_TRUE(mPresets.mLoaded.empty());
    // The timer is driven by hand here, so the limit is reached without real waiting. The preload
    // still answers false, which proves that this load comes from the limit and not from a preload
    // that became ready.
    mToolbar->timerCallback();
    EXPECT_EQ(mPresets.mPreloads, 599) << "the 600th tick loads without asking";
    ASSERT_EQ(mPresets.mLoaded, std::vector<std::string>{name});
    EXPECT_EQ(mToolbar->GetPresetBoxText(), name);

    // Three steps in a row: the reload delay keeps only the last.
    mPresets.mPreloadAnswer = true;
    // Emptied so that the list holds only what the steps load; the preset loaded above would
    // otherwise come first.
    mPresets.mLoaded.clear();
    for (int step = 0; step < 3; ++step)
        ASSERT_TRUE(mToolbar->GetNext(1.0));
    EXPECT_TRUE(mPresets.mLoaded.empty());
    // Three steps from row 2 pass rows 3 and 4 and end at row 5. Each step replaces the pending
    // path, so a single tick loads row 5 and the two rows between never appear in mLoaded.
    EXPECT_EQ(mToolbar->GetPendingPath(), mController->GetResults()[5].path);
    mToolbar->timerCallback();
    EXPECT_EQ(mPresets.mLoaded, std::vector<std::string>{mController->GetResults()[5].id.mName});

    // No wrap-around: at the end of the list next does nothing.
    mPanel->SetSelectedPreset(static_cast<int>(mController->GetResultCount()) - 1);
    // This tick lets any load started by the selection finish, so the pending check below speaks
    // only about the refused step.
    mToolbar->timerCallback();
    EXPECT_FALSE(mToolbar->GetNext(1.0));
    EXPECT_FALSE(mToolbar->IsLoadPending());
}

TEST_F(PanelTest, TheSaveFormChecksItsEntriesInOrderAndOpensUnsavedMultisWithoutAName)
{
    ASSERT_NO_FATAL_FAILURE(BuildBrowser());
    auto* popup = Find<PresetSavePopup>("PresetSavePopup");
    ASSERT_NE(popup, nullptr);
    // One attempt to save: the four texts typed into the form and the three strings CheckEntries()
    // should return, which are the subject, the title and the message. An empty failure list means
    // the entries are accepted.
    struct Case
    {
        const char* name;
        const char* author;
        const char* pack;
        const char* type;
        std::vector<std::string> failure;
    };
    // Each refused row has one bad entry, so its message can come from that entry alone. The
    // mixed-case bank shows that reserved banks are matched without regard to case, while the
    // message repeats the text as typed.
    const std::vector<Case> cases{
        {"", "Ada", "Mine", "Pad", {"Preset", "Missing information", "'s name is mandatory."}},
        {"New Multi", "Ada", "Mine", "Pad", {"Preset Name", "Reserved Name", " 'New Multi' is a reserved name."}},
        {"Mine", "", "Mine", "Pad", {"Author", "Missing information", "'s name is mandatory."}},
        {"Mine", "Ada", "", "Pad", {"Bank", "Missing information", "'s name is mandatory."}},
        {"Mine", "Ada", "Mine", "", {"Type", "Missing information", "'s name is mandatory."}},
        {"Mine", "Ada", "FaCtOrY", "Pad", {"FaCtOrY", "Reserved bank name", " is a reserved bank name"}},
        {"Mine", "Ada", "Mine", "Pad", {}},
    };
    PresetDataId id;
    id.mPack = "Pads"; // a factory pack: the form offers "User" instead
    id.mFactory = true;
    // Prepare() fills the form from an identity; the expected "User" differs from the "Pads"
    // passed in, so the bank is replaced and not copied.
    popup->Prepare(id, nullptr);
    EXPECT_EQ(popup->GetPackSelector()->GetText(), "User");
    for (const Case& c : cases) {
        // All four fields are written for every case, so no text from the previous case, or from
        // Prepare(), can influence the result.
        popup->GetNameEditor()->SetTextBoxText(c.name);
        Find<TextBox>("Save Author Name Editor")->SetTextBoxText(c.author);
        popup->GetPackSelector()->GetTextBox()->SetTextBoxText(c.pack);
        Find<BrowserCombobox>("Save Type Selector")->GetTextBox()->SetTextBoxText(c.type);
        EXPECT_EQ(popup->CheckEntries(), c.failure) << c.name << "/" << c.author << "/" << c.pack << "/" << c.type;
    }
    // The identity given to Prepare() had mFactory set, so the flag must be decided anew and not
    // carried over.
    EXPECT_FALSE(popup->BuildIdentity().mFactory) << "outside sound-design mode a save is a user preset";

    PresetDataId multi;
    multi.mName = "New Multi";
    multi.mInstrumentId = 1;
    popup->Prepare(multi, nullptr);
    // "New Multi" is the reserved name refused above; opening with an empty field keeps the form
    // from offering a name it would then reject.
    EXPECT_EQ(popup->GetNameEditor()->GetText(), "");
}

TEST_F(PanelTest, TheComboBoxMatchesOnlyTheChosenItemShownUnchanged)
{
    ASSERT_NO_FATAL_FAILURE(BuildBrowser());
    auto& box = *Find<BrowserCombobox>("Save Type Selector");
    box.RefreshItems();
    // The choice below needs a fourth item, so a shorter list has to stop the test before the
    // index is used.
    ASSERT_GE(box.GetItems().size(), 4u);
    EXPECT_EQ(box.GetMatchingSelectedIndex(), 0) << "nothing chosen";
    // Menu results count from 1 and item indexes from 0, so result 4 chooses item 3.
    box.ApplyMenuResult(4);
    EXPECT_EQ(box.GetMatchingSelectedIndex(), 3);
    EXPECT_EQ(box.GetText(), box.GetItems()[3]);
    box.GetTextBox()->SetTextBoxText(box.GetItems()[3] + "x");
    // The matching index falls back to 0 when the shown text differs from the chosen item, so 0
    // can mean either the first item or no match.
    EXPECT_EQ(box.GetMatchingSelectedIndex(), 0) << "edited after the choice";
    box.SetSelectedText("No Such Type");
    // GetSelectedIndex() remembers the choice whatever the text says: after the edit and the
    // unknown text it is still 3, where the matching index already gave 0.
    EXPECT_EQ(box.GetSelectedIndex(), 3) << "a text that is no item keeps the tick";
    box.setEnabled(false);
    EXPECT_FALSE(box.GetButton()->isVisible());
    EXPECT_FALSE(box.GetTextBox()->isEnabled());
}

TEST_F(PanelTest, TheInformationPanelMergesTheSelectionAndRenamesThroughTheController)
{
    ASSERT_NO_FATAL_FAILURE(BuildBrowser());
    auto& viewer = *Find<PresetInfoViewer>("Preset Info Viewer");
    // Gen 1000 (Ada) and Gen 1001 (Bo) share their type, not their designer.
    viewer.FillFromRows({RowOf("Gen 1000"), RowOf("Gen 1001")});
    // Two keys show that both presets were taken in, even though the merged fields hold one text
    // each.
    EXPECT_EQ(viewer.GetInfo().keys.size(), 2u);
    EXPECT_EQ(viewer.GetInfo().soundDesigner, "Multiple Selection");
    EXPECT_EQ(viewer.GetInfo().typeName, "Pad");
    EXPECT_FALSE(viewer.GetInfo().hasFactory);

    // Merging is not symmetric. An empty field followed by "second" becomes "second", because
    // empty counts as not filled yet; "a" followed by an empty text counts as a difference and
    // becomes the multiple-selection text.
    std::string empty, field;
    SelectionInfo::Merge(empty, "");
    SelectionInfo::Merge(empty, "second");
    EXPECT_EQ(empty, "second") << "an empty first comment takes the second";
    SelectionInfo::Merge(field, "a");
    SelectionInfo::Merge(field, "");
    EXPECT_EQ(field, "Multiple Selection");

    // One user preset: edit mode, a new name, save.
    mPanel->GetResultList()->SetSelection({RowOf("Gen 1002")}, false);
    // The panel still shows the two merged presets from above; it must read the list's new
    // selection before edit mode can apply to the single preset.
    viewer.RefreshFromSelection();
    viewer.SwitchEditMode(1);
    ASSERT_TRUE(viewer.IsEditMode());
    Find<TextBox>("Preset Name Editor")->SetTextBoxText("Renamed One");
    // The same call toggles the mode: the first enters editing, and this one stores the new name
    // and leaves.
    viewer.SwitchEditMode(1);
    EXPECT_FALSE(viewer.IsEditMode());
    // RowOf() gives the row count for a missing name, so the first check means the new name is
    // listed and the second that the old one is gone.
    EXPECT_NE(RowOf("Renamed One"), static_cast<int>(Names().size()));
    EXPECT_EQ(RowOf("Gen 1002"), static_cast<int>(Names().size()));
}

TEST_F(PanelTest, FilteredPresetIdsBindTheirNames)
{
    ASSERT_NO_FATAL_FAILURE(BuildBrowser());
    EXPECT_EQ(GetFilteredPresetIds(*mController, 2, "Night Pack", 1, "", 20).size(), 10u);
    // The quotes belong to the bank name being looked for, and no bank has that name. Pasted into
    // the SQL text instead, the OR part would be true for every row and presets would come back.
    EXPECT_TRUE(GetFilteredPresetIds(*mController, 2, "Night' OR '1'='1", 2, "", 20).empty());
    const std::vector<PresetDataId> pads = GetFilteredPresetIds(*mController, 2, "", 2, "Pad", 20);
    // An empty list would let the loop below pass without checking a single type.
    ASSERT_FALSE(pads.empty());
    for (const PresetDataId& id : pads)
        EXPECT_EQ(id.mType, "Pad");
}

TEST_F(PanelTest, AChoiceInTheTypesPopupSetsTheTypeFilterAndSelectsThePreset)
{
    ASSERT_NO_FATAL_FAILURE(BuildBrowser());
    auto* types = Find<SmartFilledComponent>("Types Filter");
    PresetPopupMenu& menu = mToolbar->GetTypesMenu();
    // Shows the menu anew for each choice, since the entries depend on the current filter and
    // results. An ASSERT inside a lambda leaves only the lambda, so each call is wrapped in
    // ASSERT_NO_FATAL_FAILURE.
    const auto choose = [&](int result) {
        menu.ShowPopupMenu(PresetPopupMenu::kTypesMenu, false);
        ASSERT_EQ(menu.ApplyResult(result), result);
        mToolbar->HandleTypesMenuResult(result);
    };

    // The last entry sits under the last type: that type alone becomes the filter.
    menu.ShowPopupMenu(PresetPopupMenu::kTypesMenu, false);
    // Kept as a copy, because choose() shows the menu again before the entry is compared. The
    // result passed below is the number of entries, since results count from 1.
    const PresetDataId last = menu.mEntries.back();
    ASSERT_NO_FATAL_FAILURE(choose(static_cast<int>(menu.mEntries.size())));
    EXPECT_EQ(types->GetSelectedItems(), std::vector<std::string>{last.mType});
    EXPECT_EQ(mToolbar->GetTypeBoxText(), last.mType);
    for (const PresetResult& row : mController->GetResults())
        EXPECT_EQ(row.id.mType, last.mType);
    // The chosen preset is current at once, while its load still waits for the delay; the two are
    // checked separately.
    EXPECT_EQ(mController->GetModel().mCurrentPreset, last);
    EXPECT_TRUE(mToolbar->IsLoadPending()) << "loaded after the reload delay";

    // A preset of "FILTER" (the current results) changes no filter.
    ASSERT_NO_FATAL_FAILURE(choose(1));
    EXPECT_EQ(types->GetSelectedItems(), std::vector<std::string>{last.mType});

    // A preset of "ALL TYPES" clears the filters.
    menu.ShowPopupMenu(PresetPopupMenu::kTypesMenu, false);
    // The start and count are read from the menu just shown, because the type filter set earlier
    // changed what the section before this one holds.
    ASSERT_NO_FATAL_FAILURE(choose(menu.mAllTypesStart + menu.mAllTypesCount));
    EXPECT_TRUE(types->GetSelectedItems().empty());
    EXPECT_EQ(mToolbar->GetTypeBoxText(), "ALL TYPES");
}

TEST_F(PanelTest, AnExportedBankImportsIntoAFreshUserFolder)
{
    ASSERT_NO_FATAL_FAILURE(BuildBrowser());
    const std::string archive = mFiles.Path() + "/night.h3p";
    // The banks offered are those of the loaded preset's instrument.
    mToolbar->NewPresetToLoad(mController->GetResults().front().path, 0);
    // The preload answers true by default here, so the request loads at once and needs no tick.
    // Without a loaded preset there would be no instrument to take the banks from.
    ASSERT_EQ(mPresets.mLoaded.size(), 1u);
    ASSERT_TRUE(mToolbar->ExportBankTo("Night Pack", archive));
    ASSERT_TRUE(boost::filesystem::exists(archive));

    // No generated presets are made in this library, and the second manager has its own folder, so
    // any generated name found there must have come out of the archive.
    PresetLibrary fresh(0);
    RecordingPresets presets;
    presets.SetPresetsFolder(fresh.Presets() + "/");
    PresetBrowserController& controller = fresh.Open(presets);
    const std::vector<PresetData> stored = presets.Import(archive);
    EXPECT_EQ(stored.size(), 10u);
    // The imported presets appear in GetResults() only through a query, here with an empty search
    // text so that no name is left out.
    controller.filterPresetList("", false, 1, false, 2, false);
    std::size_t imported = 0;
    // rfind with position 0 tests for a prefix only. Other user or factory presets in the folder
    // do not count, so the sum is exactly the ten of the exported bank.
    for (const PresetResult& result : controller.GetResults())
        imported += result.id.mName.rfind("Gen 10", 0) == 0 && !result.id.mFactory ? 1 : 0;
    EXPECT_EQ(imported, 10u) << "listed in the fresh folder's browser as user presets";
}

TEST_F(PanelTest, TheDropZoneTakesOnePresetRowAndAnnouncesItsPathAndSlot)
{
    ASSERT_NO_FATAL_FAILURE(BuildBrowser());
    // Colours are looked up by constant name. DRAG is defined here, and the first description puts
    // the hex value itself in the attribute to show that it is refused even though a constant has
    // that value.
    mBrowserBuilder->GetRootAttribute().mStringConstants["DRAG"] = "FF3C78C8";
    const std::string bad = "<droppresetcomponent fg_drag_color=\"FF3C78C8\"/>";
    // rapidxml parses in place: it writes into the buffer and its nodes point into it. The text is
    // therefore copied to a writable vector, ended with a zero, and kept alive as long as the
    // document.
    std::vector<char> badText(bad.begin(), bad.end());
    badText.push_back(0);
    rapidxml::xml_document<> badDocument;
    badDocument.parse<0>(badText.data());
    try {
        // If no exception comes, the component is deleted before the failure is reported, so it
        // does not leak.
        delete DropPresetComponent::Create(badDocument.first_node(), "zone", *mBrowserBuilder);
        ADD_FAILURE() << "a colour that is no constant's name";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("Color constant is missing : FF3C78C8"), std::string::npos);
    }
    const std::string good = "<droppresetcomponent slot=\"2\" fg_drag_color=\"DRAG\"/>";
    std::vector<char> goodText(good.begin(), good.end());
    goodText.push_back(0);
    rapidxml::xml_document<> goodDocument;
    goodDocument.parse<0>(goodText.data());
    std::unique_ptr<DropPresetComponent> zone(dynamic_cast<DropPresetComponent*>(
        DropPresetComponent::Create(goodDocument.first_node(), "zone", *mBrowserBuilder)));
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->GetSlot(), 2);
    std::string announced;
    int announcedSlot = -1;
    ui::SignalSlotEntry entry;
    ASSERT_TRUE(zone->GetSignal("SlotToLoad", entry));
    // The entry holds a pointer to the signal in a boost::any, so the cast must name the exact
    // signal type or it throws. The connected lambda writes to the two locals by reference.
    boost::any_cast<ui::Signal<void(const std::string&, int)>*>(entry.object)->connect(
        [&](const std::string& path, int slot) {
            announced = path;
            announcedSlot = slot;
        });

    PresetBrowserResultList& list = *mPanel->GetResultList();
    const juce::DragAndDropTarget::SourceDetails drag(PresetBrowserResultList::kDragDescription, &list, {});
    const juce::DragAndDropTarget::SourceDetails other("DRAG_PLAYLIST", &list, {});
    // The zone finds out what is dragged through the source list's dragged rows, so setting them
    // stands for a real drag of that many rows.
    list.mDraggedRows = {1, 2};
    EXPECT_FALSE(zone->isInterestedInDragSource(drag)) << "two rows";
    list.mDraggedRows = {3};
    EXPECT_FALSE(zone->isInterestedInDragSource(other));
    ASSERT_TRUE(zone->isInterestedInDragSource(drag));
    zone->itemDragEnter(drag);
    // Entering shows the constant's colour fully opaque; leaving returns to white with zero alpha,
    // which draws nothing.
    EXPECT_EQ(zone->GetBackgroundColour(), juce::Colour(0xFF3C78C8u));
    zone->itemDragExit(drag);
    EXPECT_EQ(zone->GetBackgroundColour(), juce::Colour(0x00FFFFFFu));
    zone->itemDropped(drag);
    // The dropped row 3 is announced as the path of result 3, together with the slot 2 from the
    // description.
    EXPECT_EQ(announced, mController->getPresetPath(mController->GetResults()[3].id));
    EXPECT_EQ(announcedSlot, 2);

    // A starting drag fades the highlight in ten steps; a slot zone ignores the drag of a multi.
    zone->StartDraggingPreset(1);
    EXPECT_FALSE(zone->isTimerRunning());
    zone->StartDraggingPreset(0);
    // The first tick paints the full colour and leaves nine of the ten steps; the second paints
    // nine tenths of the alpha and leaves eight. The tolerance covers the rounding of alpha to a
    // byte.
    zone->timerCallback();
    EXPECT_EQ(zone->GetBackgroundColour(), juce::Colour(0xFF3C78C8u));
    zone->timerCallback();
    EXPECT_NEAR(zone->GetBackgroundColour().getFloatAlpha(), 0.9f, 0.01f);
    EXPECT_EQ(zone->GetFadeStepsLeft(), 8);
}

// The information panel keeps every characteristic's key by name, read with the characteristic
// map query; its reader takes only rows of the two named columns with both values.
TEST_F(PanelTest, TheInformationPanelKeepsTheCharacteristicKeysByName)
{
    ASSERT_NO_FATAL_FAILURE(BuildBrowser());
    auto& viewer = *Find<PresetInfoViewer>("Preset Info Viewer");
    std::vector<std::string> expected;
    // Each database row becomes one text such as Dark=7, in name order, and the panel's keys are
    // joined the same way below, so the two lists compare directly, order included.
    mController->GetDatabase().execute("SELECT name || '=' || key_id FROM Characteristics ORDER BY name", {},
                                       CollectColumnTexts, &expected);
    ASSERT_FALSE(expected.empty());
    std::vector<std::string> read;
    for (const auto& [name, key] : viewer.GetCharacteristicKeys())
        read.push_back(name + "=" + key);
    EXPECT_EQ(read, expected);

    struct Row
    {
        std::vector<const char*> names;
        std::vector<const char*> values;
    };
    // Rows as the query callback would receive them: one array of column names and one of values,
    // in the same order. Only the first three are complete.
    const Row rows[] = {
        {{"name", "key_id"}, {"Dark", "7"}},      // the columns in either order
        {{"key_id", "name"}, {"8", "Soft"}},
        {{"key_id", "name"}, {"9", "Dark"}},      // a later row of a name wins
        {{"key_id", "name"}, {"10", ""}},         // no name
        {{"key_id", "name"}, {nullptr, "Warm"}},  // no key
        {{"key_id"}, {"11"}},                     // one column
        {{"key_id", "name", "x"}, {"12", "Bright", "y"}},
        {{"id", "title"}, {"13", "Loud"}},        // other columns
    };
    std::map<std::string, std::string> keys;
    for (const Row& row : rows)
        EXPECT_EQ(PresetInfoViewer::ReadCharacteristicMapRow(&keys, static_cast<int>(row.names.size()),
                                                             const_cast<char**>(row.values.data()),
                                                             const_cast<char**>(row.names.data())),
                  0);
    // Dark is stored as 7 by the first row and replaced by 9 in the third; Soft comes from the
    // second. The refused rows leave no entry, yet each still returns 0, since a non-zero result
    // from an SQLite row callback ends the query.
    EXPECT_EQ(keys, (std::map<std::string, std::string>{{"Dark", "9"}, {"Soft", "8"}}));
    // Without a map to fill, even a complete row is passed over and reported as 0.
    EXPECT_EQ(PresetInfoViewer::ReadCharacteristicMapRow(nullptr, 2, const_cast<char**>(rows[0].values.data()),
                                                         const_cast<char**>(rows[0].names.data())),
              0);
}

// The playlists list needs its delete confirmation in the browser panel: without it the
// description is refused.
TEST_F(PanelTest, APanelWithoutThePlaylistDeleteDialogIsRefused)
{
    std::string panel = kBrowserPanel;
    const std::size_t at = panel.find("    <okcanceldialog title=\"missing playlist delete dialog\"");
    // The search text includes the leading spaces, so a change in the panel's layout stops the
    // test here, before the erase uses a position that was not found.
    ASSERT_NE(at, std::string::npos);
    // Cuts the whole element, its closing mark included: with the element at 100 and "/>" at 180,
    // 82 characters go, from 100 to 181. The rest of the panel stays well formed, so the refusal
    // cannot come from broken XML.
    panel.erase(at, panel.find("/>", at) + 2 - at);
    const std::string text = std::string("<rootnode>") + kBrowserConstants +
                             "<components x=\"0\" y=\"0\" w=\"900\" h=\"640\">" + panel + kSavePopupElement +
                             "</components></rootnode>";
    WriteTextFile(mFiles.Path() + "/browser.xml", text);
    // BuildBrowser() is not used because it asserts success. The refusal is a false result with
    // the reason in the log, and checking the text rules out a failure for some other cause.
    EXPECT_FALSE(mBrowserBuilder->BuildUI(mFiles.Path() + "/browser.xml", "", false));
    EXPECT_TRUE(mLog.Contains("Missing mandatory delete dialog in PresetBrowser")) << mLog.Text();
}

} // namespace
