// The preset browser's lists and result table in a real window under Xvfb, over a database of the
// factory pack and a thousand generated presets, used through the X server's mouse and keyboard
// (XTest): the search bar and the filter lists narrow the results and update one another's
// availability, the header sorts, and a playlist is created, renamed, reordered and filled by drag
// and drop, and is there again after a restart; the real panel keeps the loaded preset's row in
// view at both editor sizes. Skipped without a display.
#include "jucevelmoralib/PresetBrowserComponents/BrowserComponentsTestSupport.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "jucevelmoralib/src/dialogs/OkCancelDialog.h"
#include "jucevelmoralib/src/widgets/ZoomableComponent.h"

namespace {

using namespace BrowserOnDisplay;

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::vector<std::string> Column(Database& database, const std::string& statement,
                                const std::vector<std::string>& values = {})
{
    std::vector<std::string> found;
    database.execute(statement, values, CollectColumnTexts, &found);
    return found;
}

/** How many presets the factory pack ships: one file each under resources/preset. */
std::size_t FactoryPresetCount()
{
    std::size_t count = 0;
    for (const auto& entry :
         boost::filesystem::recursive_directory_iterator(std::string(HARVEN_SOURCE_DIR) + "/resources/preset"))
        count += boost::filesystem::is_regular_file(entry.status()) ? 1 : 0;
    return count;
}

class BrowserTest : public DisplayWidgetTest
{
protected:
    BrowserTest() : mLibrary(1000)
    {
        RegisterPresetBrowserComponents();
        mRoot->setSize(900, 640);
        mDropRoot.setBounds(0, 0, 900, 640);
        mRoot->addAndMakeVisible(mDropRoot);
        mController = &mLibrary.Open(mPresets);
    }
    ~BrowserTest() override
    {
        mPanel.reset();
        mViewport.reset();
        mBrowserBuilder.reset();
        mDropRoot.ClearSmartChildren();
    }

    template <class T = ui::SmartComponent>
    T* Find(const std::string& name)
    {
        return dynamic_cast<T*>(mBrowserBuilder->GetSmartComponent(name));
    }

    /** Builds the browser, puts its result list into a scroll view, joins the stand-in panel. */
    void BuildBrowser()
    {
        const std::string text = std::string("<rootnode>") + kBrowserConstants +
                                 "<components x=\"0\" y=\"0\" w=\"900\" h=\"640\">" + kBrowserDescription +
                                 "</components></rootnode>";
        WriteTextFile(mFiles.Path() + "/gui.xml", text);
        ASSERT_TRUE(mBrowserBuilder->BuildUI(mFiles.Path() + "/gui.xml", "", false)) << BuildError();
        auto* list = Find<PresetBrowserResultList>("PRL Body");
        ASSERT_NE(list, nullptr);
        mViewport = std::make_unique<juce::Viewport>();
        mViewport->setBounds(list->getBounds().withWidth(list->getWidth() + 12));
        mDropRoot.addAndMakeVisible(*mViewport);
        mViewport->setViewedComponent(list, false);
        mPanel = std::make_unique<Panel>(*mController, *mBrowserBuilder);
    }

    /** Shows the browser's window and lets it take clicks (an empty place of the root below the
        result list takes the first). */
    void ShowBrowser()
    {
        Show();
        OnDisplay::SettleWindow(*mRoot, {450, 632});
    }

    /** The item of `list` with that label, or nullptr. */
    static EditableButton* FindItem(SmartFilledComponent& list, const std::string& label)
    {
        for (std::size_t i = 0; i < static_cast<std::size_t>(list.GetItemCount()); ++i)
            if (list.GetItem(i)->GetText() == label)
                return list.GetItem(i);
        return nullptr;
    }
    static EditableButton* Item(SmartFilledComponent& list, const std::string& label)
    {
        EditableButton* item = FindItem(list, label);
        if (item == nullptr)
            ADD_FAILURE() << "no item " << label;
        return item;
    }
    /** Waits until `list` has an item with that label; the item, or nullptr (a failure). */
    static EditableButton* AwaitItem(SmartFilledComponent& list, const std::string& label)
    {
        PumpUntil([&] { return FindItem(list, label) != nullptr; });
        return Item(list, label);
    }
    static void ClickOn(juce::Component* target, int x = -1, int y = -1)
    {
        if (target == nullptr)
            return;
        juce::Component& component = *target;
        OnDisplay::Click(
            OnScreen(component, x < 0 ? component.getWidth() / 2 : x, y < 0 ? component.getHeight() / 2 : y));
    }

    PresetLibrary mLibrary;
    IPresetManager mPresets;
    PresetBrowserController* mController = nullptr;
    DropRoot mDropRoot{"Browser"};
    std::unique_ptr<BrowserBuilder> mBrowserBuilder = std::make_unique<BrowserBuilder>(&mPresets, &mDropRoot);
    std::unique_ptr<juce::Viewport> mViewport;
    std::unique_ptr<Panel> mPanel;
};

using PresetBrowserOnDisplay = BrowserTest;

TEST_F(PresetBrowserOnDisplay, SearchFiltersAndHeaderNarrowAndSortTheResults)
{
    ASSERT_NO_FATAL_FAILURE(BuildBrowser());
    ShowBrowser();
    Panel& panel = *mPanel;
    Database& db = mController->GetDatabase();
    const std::size_t all = panel.Names().size();
    ASSERT_EQ(all, FactoryPresetCount() + 1000u) << "the factory pack's presets and the 1000 generated ones";

    // The search runs a moment after the last key: the list holds only names with the whole text.
    ClickOn(panel.mSearch);
    OnDisplay::Type("gen 10");
    const auto allMatch = [&] {
        const std::vector<std::string> names = panel.Names();
        return names.size() < all && std::all_of(names.begin(), names.end(), [](const std::string& name) {
                   return Lower(name).find("gen 10") != std::string::npos;
               });
    };
    EXPECT_TRUE(PumpUntil(allMatch)) << "the search narrows the list";
    const std::vector<std::string> searched = panel.Names();
    Screenshot(*mRoot, "browser_search");
    for (int i = 0; i < 6; ++i)
        OnDisplay::Tap("BackSpace");
    EXPECT_TRUE(PumpUntil([&] { return panel.Names().size() == all; })) << "an empty search shows everything again";

    // A filter list's click queries at once.
    ClickOn(Item(*panel.types, "Lead"));
    PumpUntil([&] { return panel.Names().size() != all; });
    const std::vector<std::string> typed = panel.Names();
    const std::set<std::string> factoryAvailable = panel.factoryPacks->GetAvailableNames();
    const std::set<std::string> userAvailable = panel.userPacks->GetAvailableNames();
    ClickOn(Item(*panel.characteristics, "Dark"));
    PumpUntil([&] { return panel.Names().size() != typed.size(); });
    const std::vector<std::string> marked = panel.Names();
    const std::set<std::string> typesAvailable = panel.types->GetAvailableNames();
    Screenshot(*mRoot, "browser_type_and_characteristic");
    ClickOn(Find<Button>("PRL Header Sort Button 1"));
    PumpUntil([&] { return panel.Names() != marked; });
    Screenshot(*mRoot, "browser_sorted_descending");

    ASSERT_EQ(searched.size(), 100u) << "Gen 1000 to Gen 1099";
    for (const std::string& name : searched)
        EXPECT_NE(Lower(name).find("gen 10"), std::string::npos) << name;

    const std::vector<std::string> leads = Column(
        db, "SELECT pi.name FROM Preset_Id pi JOIN Types t ON t.key_id = pi.type WHERE t.name = 'Lead'");
    EXPECT_EQ(typed.size(), leads.size());
    EXPECT_LT(typed.size(), all);
    const auto packsWithLeads = [&](const char* factory) {
        const std::vector<std::string> names = Column(
            db, std::string("SELECT DISTINCT p.name FROM Preset_Id pi JOIN Types t ON t.key_id = pi.type JOIN Packs p "
                            "ON p.key_id = pi.pack WHERE t.name = 'Lead' AND p.factory = ") + factory);
        return std::set<std::string>(names.begin(), names.end());
    };
    EXPECT_EQ(factoryAvailable, packsWithLeads("1")) << "the pack lists follow the chosen type";
    EXPECT_EQ(userAvailable, packsWithLeads("0"));
    EXPECT_FALSE(factoryAvailable.count("Pads"));

    const std::vector<std::string> darkLeads =
        Column(db, "SELECT pi.name FROM Preset_Id pi JOIN Types t ON t.key_id = pi.type JOIN Preset_Characteristics pc "
                   "ON pc.preset_key = pi.key_id JOIN Characteristics c ON c.key_id = pc.characteristic_key WHERE "
                   "t.name = 'Lead' AND c.name = 'Dark'");
    EXPECT_EQ(marked.size(), darkLeads.size());
    EXPECT_LT(marked.size(), typed.size());
    EXPECT_TRUE(typesAvailable.count("Lead"));
    EXPECT_TRUE(typesAvailable.count("Pad")) << "other types with dark presets stay available";

    const std::vector<std::string> sorted = panel.Names();
    ASSERT_EQ(sorted.size(), marked.size());
    EXPECT_TRUE(std::is_sorted(sorted.rbegin(), sorted.rend(),
                               [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); }))
        << "the name sort button turns the order round";
    EXPECT_EQ(std::set<std::string>(sorted.begin(), sorted.end()), std::set<std::string>(marked.begin(), marked.end()));
}

TEST_F(PresetBrowserOnDisplay, APlaylistIsCreatedRenamedReorderedFilledAndKept)
{
    mController->addPlaylist("Spare", 5, false);
    ASSERT_NO_FATAL_FAILURE(BuildBrowser());
    ShowBrowser();
    Panel& panel = *mPanel;
    PlaylistComponent& playlists = *panel.playlists;
    ASSERT_EQ(playlists.GetItemCount(), 3) << "1 - Factory, 6 - Spare and the add item";

    // The add item takes a name; the new playlist gets the next free number.
    ClickOn(Item(playlists, EditableButton::kAddLabel));
    OnDisplay::Type("live");
    OnDisplay::Tap("Return");
    EditableButton* added = AwaitItem(playlists, "7 - live");
    ASSERT_NE(added, nullptr);
    OnDisplay::Move(OnScreen(*mRoot, 800, 600));
    OnDisplay::Move(OnScreen(*added, 20, added->getHeight() / 2));
    ASSERT_NE(added->GetEditIcon(), nullptr);
    EXPECT_TRUE(PumpUntil([&] { return added->GetEditIcon()->isVisible(); }))
        << "the pointer over the item shows its buttons";
    Screenshot(*mRoot, "browser_playlist_hovered");

    // Its edit button renames it.
    ClickOn(added->GetEditIcon());
    OnDisplay::Type("gig");
    Screenshot(*mRoot, "browser_playlist_renaming");
    OnDisplay::Tap("Return");
    EditableButton* renamed = AwaitItem(playlists, "7 - gig");
    EditableButton* spare = Item(playlists, "6 - Spare");
    ASSERT_TRUE(renamed != nullptr && spare != nullptr);

    // Dragged above the other playlist, it moves to the first free place.
    juce::Point<int> from = OnScreen(*renamed, 30, renamed->getHeight() / 2);
    juce::Point<int> to = OnScreen(*spare, 30, spare->getHeight() / 6);
    OnDisplay::Move(from);
    OnDisplay::Press();
    OnDisplay::Move({from.x, from.y - 6});
    OnDisplay::Move({to.x, to.y + 3});
    OnDisplay::Move(to);
    OnDisplay::Release();
    EditableButton* moved = AwaitItem(playlists, "2 - gig");
    ASSERT_NE(moved, nullptr);

    // A result row dropped on it fills its first slot.
    const std::string droppedName = panel.Names().front();
    from = OnScreen(*panel.mList, 60, 10);
    to = OnScreen(*moved, 40, moved->getHeight() / 2);
    OnDisplay::Move(from);
    OnDisplay::Press();
    OnDisplay::Move({from.x + 10, from.y + 4});
    OnDisplay::Move({to.x - 5, to.y});
    OnDisplay::Move(to);
    Screenshot(*mRoot, "browser_playlist_drop");
    OnDisplay::Release();
    ClickOn(Item(playlists, "2 - gig"));
    PumpUntil([&] { return !panel.Names().empty() && panel.Names().front() == droppedName; });
    Screenshot(*mRoot, "browser_playlist_shown");

    const auto slotsOfGig = [](PresetBrowserController& controller) {
        std::vector<std::string> paths;
        for (const PlaylistSlot& slot : controller.getPlaylistPresetPaths(1))
            if (!slot.path.empty())
                paths.push_back(slot.path);
        return paths;
    };
    std::vector<std::string> names;
    for (const PlaylistInfo& info : mController->getPlaylists())
        names.push_back(std::to_string(info.idx) + " " + info.name);
    EXPECT_EQ(names, (std::vector<std::string>{"0 Factory", "1 gig", "5 Spare"}));
    const std::vector<std::string> filled = slotsOfGig(*mController);
    ASSERT_EQ(filled.size(), 1u) << "the dropped row fills the first slot";
    EXPECT_NE(filled.front().find(droppedName), std::string::npos) << filled.front();
    ASSERT_FALSE(panel.Names().empty());
    EXPECT_EQ(panel.Names().front(), droppedName) << "the playlist shows its preset";

    // A restart: a new controller indexes the folders and reads the playlist file again.
    mPanel.reset();
    mPresets.ReleasePresetBrowserController();
    PresetBrowserController& again = mLibrary.Open(mPresets);
    names.clear();
    for (const PlaylistInfo& info : again.getPlaylists())
        names.push_back(std::to_string(info.idx) + " " + info.name + (info.factory ? " factory" : ""));
    EXPECT_EQ(names, (std::vector<std::string>{"0 Factory factory", "1 gig", "5 Spare"}));
    EXPECT_EQ(slotsOfGig(again), filled);
}

// A playlist's deletion is confirmed in the description's delete dialog, which names the
// playlist: Cancel keeps it, OK deletes it.
TEST_F(PresetBrowserOnDisplay, APlaylistIsDeletedOnlyAfterItsDialogConfirms)
{
    mController->addPlaylist("Spare", 5, false);
    ASSERT_NO_FATAL_FAILURE(BuildBrowser());
    ShowBrowser();
    PlaylistComponent& playlists = *mPanel->playlists;
    OkCancelDialog* dialog = playlists.GetDeleteDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getName(), "missing playlist delete dialog");
    const auto hasSpare = [&] {
        for (const PlaylistInfo& info : mController->getPlaylists())
            if (info.idx == 5)
                return true;
        return false;
    };

    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        playlists.RequestDeletePlaylist(5);
        ASSERT_TRUE(PumpUntil([&] { return dialog->IsRunning() && dialog->GetWindow()->isShowing(); }));
        EXPECT_EQ(dialog->mTitle, "Delete Playlist");
        EXPECT_EQ(dialog->GetMessageLabel().getText(), "Are you sure you want to delete the playlist Spare ?");
        OnDisplay::Settle();
        ClickOn(dialog->GetButton(confirm ? 1 : 0));
        ASSERT_TRUE(PumpUntil([&] { return !dialog->IsRunning(); }));
        if (confirm) {
            EXPECT_TRUE(PumpUntil([&] { return !hasSpare(); })) << "deleted once the dialog confirms";
            EXPECT_EQ(playlists.GetItemCount(), 2) << "1 - Factory and the add item";
        } else {
            // Nothing shows when nothing happens: this wait is a time.
            Pump(400);
            EXPECT_TRUE(hasSpare()) << "a cancelled deletion changes nothing";
            EXPECT_EQ(playlists.GetItemCount(), 3);
        }
    }
}

// The preset identity button drags its preset with the description "PresetBrowser_drag_type";
// a click without a drag stays a button's click.
TEST_F(PresetBrowserOnDisplay, ThePresetIdentityButtonDragsItsPreset)
{
    PresetDataId id;
    id.mName = "Warm Pad";
    id.mPack = "Core";
    PresetDataIdComponent button("identity", id);
    button.SetText("Warm Pad");
    button.SetBackgroundColor(juce::Colours::grey); // a transparent button takes no mouse
    button.setBounds(300, 300, 120, 30);
    mRoot->addAndMakeVisible(button);
    Show();
    OnDisplay::SettleWindow(*mRoot, {10, 10});
    int clicks = 0;
    struct Clicks : ui::ISmartComponentListener
    {
        explicit Clicks(int& count) : ISmartComponentListener("clicks"), mCount(count) {}
        void onSmartComponentClicked(ui::SmartComponent*, const juce::MouseEvent&) override { ++mCount; }
        int& mCount;
    } listener(clicks);
    button.AddListener(&listener);

    ClickOn(&button);
    ASSERT_TRUE(PumpUntil([&] { return clicks == 1; })) << "a click without a drag";
    EXPECT_FALSE(mLog.Contains("start dragging preset"));

    bool active = false;
    juce::String description;
    DragOn(button, {20, 15}, {90, 60}, 8, [&] {
        active = button.isDragAndDropActive();
        description = button.getCurrentDragDescription().toString();
    });
    EXPECT_TRUE(active);
    EXPECT_EQ(description, "PresetBrowser_drag_type");
    EXPECT_EQ(mLog.Count("start dragging preset " + id.ToString()), 1) << "one drag, however far it moves";
    EXPECT_TRUE(PumpUntil([&] { return !button.isDragAndDropActive(); }));
    EXPECT_EQ(clicks, 1) << "the drag's mouse-up is no click";
    button.RemoveListener(&listener);
    mRoot->removeChildComponent(&button);
}

// The browser panel and the preset toolbar as the editor builds them, at the editor's two sizes
// (the large one half as big again): once the loaded preset is selected, its row lies inside the
// result list's visible area, after a size switch with the browser shown and in a browser built
// anew at either size.
class BrowserAtBothSizes : public DisplayWidgetTest
{
protected:
    static constexpr const char* kLoaded = "Gen 1045";

    BrowserAtBothSizes() : mLibrary(60)
    {
        RegisterPresetBrowserComponents();
        mController = &mLibrary.Open(mPresets);
    }
    ~BrowserAtBothSizes() override { Unbuild(); }

    /** The preset manager holds `name` as its loaded preset, as the plug-in's does before its
        editor opens. */
    void LoadPreset(const std::string& name)
    {
        for (const auto& entry : boost::filesystem::recursive_directory_iterator(mLibrary.Presets()))
            if (entry.path().filename().string() == name) {
                PresetData preset;
                ASSERT_TRUE(PresetData::ReadPresetFile(entry.path().string(), preset, false)) << entry.path();
                mPresets.SetCurrentPreset(preset, 0);
                return;
            }
        FAIL() << "no preset file " << name;
    }

    /** Builds the editor's tree on the window at the description's size, then gives it the
        resolution `size`, as the editor does when it opens. */
    void Build(const std::string& size)
    {
        const std::string text = std::string("<rootnode>") + kBrowserConstants +
                                 "<resolutions><resolution name=\"normal\" w=\"900\" h=\"640\"/>"
                                 "<resolution name=\"large\" w=\"1350\" h=\"960\"/></resolutions>"
                                 "<components x=\"0\" y=\"0\" w=\"900\" h=\"640\">" +
                                 kBrowserPanel + kSavePopupElement + "</components></rootnode>";
        WriteTextFile(mFiles.Path() + "/browser.xml", text);
        mBrowserBuilder = std::make_unique<BrowserBuilder>(&mPresets, mRoot.get());
        mBrowserBuilder->SetHosted(true); // the large size may be taller than the screen
        ASSERT_TRUE(mBrowserBuilder->BuildUI(mFiles.Path() + "/browser.xml", "", false)) << BuildError();
        mList = dynamic_cast<PresetBrowserResultList*>(mBrowserBuilder->GetSmartComponent("PRL Body"));
        mView = dynamic_cast<ZoomableComponent*>(mBrowserBuilder->GetSmartComponent("Result Viewport"));
        ASSERT_NE(mList, nullptr);
        ASSERT_NE(mView, nullptr);
        mBrowserBuilder->SetResolution(size);
    }

    /** The tree goes before the controller: the panel lets go of the controller's links. */
    void Unbuild()
    {
        mBrowserBuilder.reset();
        mRoot->ClearSmartChildren();
        mList = nullptr;
        mView = nullptr;
    }

    /** Empty while the list selects only the row of `name` and that row lies inside the list's
        visible area; otherwise what the list shows instead. */
    std::string SelectedRowOutOfView(const std::string& name) const
    {
        const std::vector<PresetResult>& results = mController->GetResults();
        const auto found = std::find_if(results.begin(), results.end(),
                                        [&](const PresetResult& result) { return result.id.mName == name; });
        if (found == results.end())
            return name + " is not listed";
        const int row = static_cast<int>(found - results.begin());
        if (mList->GetSelection() != std::vector<int>{row})
            return "row " + std::to_string(row) + " is not the only selected row";
        const int rh = mList->RowHeight();
        const juce::Rectangle<int> view = mView->GetViewport().getViewArea();
        if (rh <= 0 || row * rh < view.getY() || (row + 1) * rh > view.getBottom())
            return "row " + std::to_string(row) + " at " + std::to_string(row * rh) + " (height " +
                   std::to_string(rh) + "), the view shows " + std::to_string(view.getY()) + " to " +
                   std::to_string(view.getBottom());
        return {};
    }
    bool SelectedRowInView() const { return SelectedRowOutOfView(kLoaded).empty(); }

    PresetLibrary mLibrary;
    IPresetManager mPresets;
    PresetBrowserController* mController = nullptr;
    std::unique_ptr<BrowserBuilder> mBrowserBuilder;
    PresetBrowserResultList* mList = nullptr;
    ZoomableComponent* mView = nullptr;
};

using PresetBrowserSizesOnDisplay = BrowserAtBothSizes;

TEST_F(PresetBrowserSizesOnDisplay, TheLoadedPresetsRowStaysInViewAtEitherSizeAndInARebuiltBrowser)
{
    ASSERT_NO_FATAL_FAILURE(LoadPreset(kLoaded));
    ASSERT_NO_FATAL_FAILURE(Build("normal"));
    Show();
    OnDisplay::SettleWindow(*mRoot, {800, 620}); // an empty place below the playlists
    ASSERT_TRUE(PumpUntil([&] { return SelectedRowInView(); })) << SelectedRowOutOfView(kLoaded);
    const int normalWidth = mList->getWidth();

    struct Step
    {
        const char* what;
        const char* size;
        bool rebuild;
        int widthPercent;
    };
    const Step steps[] = {{"switched to large with the browser shown", "large", false, 150},
                          {"switched back to normal", "normal", false, 100},
                          {"built anew at large", "large", true, 150},
                          {"built anew at normal", "normal", true, 100}};
    for (const Step& step : steps) {
        if (step.rebuild) {
            Unbuild();
            ASSERT_NO_FATAL_FAILURE(Build(step.size));
        } else {
            mBrowserBuilder->SetResolution(step.size);
        }
        const int width = normalWidth * step.widthPercent / 100;
        ASSERT_TRUE(PumpUntil([&] { return mList->getWidth() == width; })) << step.what << ": " << mList->getWidth();
        EXPECT_TRUE(PumpUntil([&] { return SelectedRowInView(); })) << step.what << ": " << SelectedRowOutOfView(kLoaded);
        Screenshot(*mRoot, std::string("browser_sizes_") + step.size + (step.rebuild ? "_rebuilt" : "_switched"));
    }
}

} // namespace
