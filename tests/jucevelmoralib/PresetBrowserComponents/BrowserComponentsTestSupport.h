/*
 * Writes preset files into a temporary folder, lets a real controller index them, and drives real
 * list widgets against that index. A suite makes a PresetLibrary, calls Open to hand a controller
 * to its preset manager, builds widgets from an XML description and gives both to Panel. From then
 * on a click or a search reaches Panel as a signal or listener call, Panel queries the controller,
 * and the results are copied into the list as rows. The home folder override, the Resources
 * singleton and the playlist statics are shared by the whole process, so libraries must not
 * overlap in time.
 */
#pragma once
// What the browser component suites share: a presets root holding the factory pack and a
// thousand generated presets, indexed by a controller behind a preset manager; a builder that
// knows that preset manager; a root that is a drag-and-drop container; and a stand-in for the
// browser panel, which joins the lists to the controller, queries on every change and fills the
// result list, its header and its footer; the descriptions of those lists and of the real panel.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "basictools/Resources.h"
#include "jucevelmoralib/widgets/DisplayTestSupport.h"
#include "jucevelmoralib/src/Preset/FactoryPresets.h"
#include "jucevelmoralib/src/Preset/IPresetManager.h"
#include "jucevelmoralib/src/Preset/Instruments.h"
#include "jucevelmoralib/src/Preset/PresetData.h"
#include "jucevelmoralib/src/PresetBrowser/PlaylistComponent.h"
#include "jucevelmoralib/src/PresetBrowser/PlaylistFile.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserComponents.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserResultList.h"
#include "jucevelmoralib/src/PresetBrowser/SmartFilledComponent.h"
#include "jucevelmoralib/src/PresetBrowser/SmartSearchBar.h"
#include "platform/Platform.h"

namespace BrowserOnDisplay {

using namespace Velmora::JuceVelmoraLib;

/** The save form's element as the toolbar and the loaders expect it, with its mandatory children. */
inline const char* const kSavePopupElement = R"(
  <preset-save-popup title="PresetSavePopup" x="200" y="100" w="420" h="400" hide="1">
    <textbox title="Save Preset Name Editor" x="10" y="10" w="200" h="24" editable="1"/>
    <textbox title="Save Author Name Editor" x="10" y="40" w="200" h="24" editable="1"/>
    <browsercombobox title="Save Pack Selector" x="10" y="70" w="200" h="24" item-type="Packs">
      <textbox title="Save Pack Selector text" x="0" y="0" w="180" h="24" editable="1"/>
      <button title="Save Pack Selector button" x="180" y="0" w="20" h="24"/>
    </browsercombobox>
    <browsercombobox title="Save Type Selector" x="10" y="100" w="200" h="24" item-type="Types">
      <textbox title="Save Type Selector text" x="0" y="0" w="180" h="24" editable="1"/>
      <button title="Save Type Selector button" x="180" y="0" w="20" h="24"/>
    </browsercombobox>
    <textbox title="Save Comment Name Editor" x="10" y="130" w="400" h="24" editable="1"/>
    <editablesmartfilledcomponent title="Save Viewer Characteristics" x="10" y="160" w="400" h="20"
        table="Characteristics" elem-by-row="4" item-h="20"/>
    <okcanceldialog title="missing save as information dialog" x="0" y="0" w="400" h="170" window-title="Info"
        hide="1"/>
    <button title="Save Buttons Cancel" x="200" y="360" w="90" h="28" text="Cancel"/>
    <button title="Save Buttons Ok" x="300" y="360" w="90" h="28" text="Ok"/>
  </preset-save-popup>
)";

// The constructor of PresetLibrary picks from these three lists by index modulo their size, so
// adding, removing or moving an entry changes which generated preset gets which value, and with it
// the counts a suite can expect.
inline const std::vector<std::string> kTypes{"Pad", "Bass", "Lead", "Keys", "Pluck"};
// The pack changes with every preset and the type with every third, so each pack meets each type;
// the pairs repeat after 3 * 5 = 15 presets.
inline const std::vector<std::string> kUserPacks{"Night Pack", "Day Pack", "Dust Pack"};
// Tied to the i % 4 test in the constructor: with these four entries in this order, the extra
// characteristic added there never doubles the first one.
inline const std::vector<std::string> kCharacteristics{"Dark", "Soft", "Bright", "Warm"};

/** The presets root "<tmp>/presets" with the factory pack installed and `generated` user presets
    written beside it; the home folder (where the user's playlist file lives) in the same place. */
class PresetLibrary
{
public:
    // Order matters here: the home folder is set before the resources are made, the factory pack
    // goes in before the generated presets, and all files are on disk before Open can index them.
    explicit PresetLibrary(int generated)
    {
        // Must come before RenewResources, which makes the Resources instance that reads the home
        // folder; the other way round, the user's folder would still come from the earlier home.
        Platform::SetHomeFolderOverride(mFolder.Path() + "/home");
        RenewResources();
        boost::filesystem::create_directories(Presets());
        InstallFactoryPresets(std::string(HARVEN_SOURCE_DIR) + "/resources/preset", Presets());
        // Generated presets go under the current instrument's display name, while Open passes the
        // controller the name from GetInstrumentName; the two calls are not interchangeable.
        const std::string own = Presets() + "/" + GetInstrumentDisplayName(GetCurrentInstrumentId());
        for (int i = 0; i < generated; ++i) {
            PresetData preset;
            // Starting at 1000 keeps the numbers at four digits for up to 9000 presets, so sorting
            // by text gives the same order as sorting by number: "Gen 1000" to "Gen 1999" for a
            // thousand. A five-digit "Gen 10000" would sort before "Gen 1001".
            preset.mId.mName = "Gen " + std::to_string(1000 + i);
            preset.mId.mPack = kUserPacks[static_cast<std::size_t>(i) % kUserPacks.size()];
            preset.mId.mInstrumentId = static_cast<std::int32_t>(GetCurrentInstrumentId());
            // Dividing by 3 first keeps type and pack from moving in step. For i = 7 the pack is 7
            // % 3 = 1, "Day Pack", the type is 7 / 3 = 2, "Lead", and the characteristic is 7 % 4
            // = 3, "Warm".
            preset.mId.mType = kTypes[static_cast<std::size_t>(i / 3) % kTypes.size()];
            preset.mId.mCharacteristics = {kCharacteristics[static_cast<std::size_t>(i) % kCharacteristics.size()]};
            // Even presets carry two characteristics, odd ones a single one: i = 0 has Dark and
            // Soft, i = 1 Soft, i = 2 Bright and Dark, i = 3 Warm. Filters on Dark or Soft
            // therefore match presets with different partners.
            if (i % 2 == 0)
                preset.mId.mCharacteristics.push_back(i % 4 == 0 ? "Soft" : "Dark");
            // Follows the same parity as the second characteristic, so each preset by "Ada" has
            // two characteristics and each one by "Bo" has one.
            preset.mId.mSoundDesigner = i % 2 == 0 ? "Ada" : "Bo";
            preset.mValues = {{"VOLUME", 0.5f}};
            const std::string folder = own + "/User/" + preset.mId.mPack;
            // Does nothing when the folder is already there, so it can run for each preset
            // although only three folders are made.
            boost::filesystem::create_directories(folder);
            PresetData::WritePresetFile(folder + "/" + preset.mId.mName, preset);
        }
        // This static outlives a library, so it is emptied before the path is asked for; a value
        // left by an earlier library would name a file in that library's folder.
        sPlaylistConfFile.clear();
        GetPlaylistFilePath(&mPlaylistFile);
        // Set for the whole process, so playlist code that reads it works with this library's root
        // and not with another one.
        sPlaylistPresetsFolder = Presets();
    }
    // Runs before the members are destroyed, so the resources are already back on the normal home
    // folder when mFolder goes. The override is lifted first for the same reason that it is set
    // first in the constructor.
    ~PresetLibrary()
    {
        Platform::SetHomeFolderOverride("");
        RenewResources();
    }

    /** The resources made anew, keeping the resources folder: they take the user's folder (where
        the user's playlist file lives) from the home folder when they are made. */
    static void RenewResources()
    {
        // Copied into a string before DestroyInstance, because the instance that knows the folder
        // is gone afterwards.
        const std::string folder = Velmora::Resources::Instance()->CurrentResourcesFolder();
        Velmora::Resources::DestroyInstance();
        // An empty folder means that none was set; it is not passed on, and the next instance is
        // then made by whoever asks for it first.
        if (!folder.empty())
            Velmora::Resources::Instance()->SetResourcesFolder(folder);
    }

    std::string Presets() const { return mFolder.Path() + "/presets"; }
    /** A controller indexing the root (synchronously), owned by the preset manager. */
    PresetBrowserController& Open(IPresetManager& presets)
    {
        // The controller receives the address of mPlaylistFile, so this library has to outlive the
        // controller, and with it the preset manager that holds it.
        presets.SetPresetBrowserController(new PresetBrowserController(
            Presets() + "/db.db3", {GetInstrumentName(GetCurrentInstrumentId())}, "", true, false, &mPlaylistFile));
        return presets.GetPresetBrowserController();
    }

private:
    // Declared first, so it exists before the constructor body asks for its path and is destroyed
    // after mPlaylistFile.
    TempFolder mFolder;
    PlaylistFile mPlaylistFile;
};

// A JUCE component that starts a drag looks for a DragAndDropContainer among its parents. With
// this class as the root, each list below it finds one.
class DropRoot : public ui::SmartComponent, public juce::DragAndDropContainer
{
public:
    using SmartComponent::SmartComponent;
};

// Returns no parameter controller for any widget, so the descriptions can be built without a
// parameter set behind them. The preset manager is handed on to UIBuilder, where widgets that need
// presets can reach it.
class BrowserBuilder : public ui::UIBuilder
{
public:
    BrowserBuilder(IPresetManager* presets, ui::SmartComponent* root) : UIBuilder(presets, nullptr, root, 0) {}
    IParameterController* CreateParameterController(std::uint32_t, ui::SmartComponent*, ui::IViewControlled*) override
    {
        return nullptr;
    }
};

/** Connects a void signal of `source` to `function`. */
inline void OnSignal(ui::Signals& source, const std::string& name, std::function<void()> function)
{
    // The assertion leaves only this function, not the calling test: an unknown signal name is
    // recorded as a failure, nothing is connected, and the caller goes on.
    ui::SignalSlotEntry entry;
    ASSERT_TRUE(source.GetSignal(name, entry)) << name;
    // The signal is stored type-erased, and the cast must name its exact signature; a signal that
    // takes arguments makes any_cast throw bad_any_cast.
    boost::any_cast<ui::Signal<void()>*>(entry.object)->connect(std::move(function));
}

/** The part of the browser panel these suites need: links, one query per change, result rows. */
class Panel : public IBrowserView,
              public PresetBrowserResultList::IListener,
              public PresetBrowserResultListHeader::IListener
{
public:
    // Finds the widgets, hooks up their events, attaches to the controller, and only then fills
    // the filter lists and runs the first query. The listeners and lambdas hold a plain pointer to
    // this panel, so it must stay alive and in place while the widgets can still send events.
    Panel(PresetBrowserController& controller, ui::UIBuilder& builder) : mController(controller)
    {
        // Widgets are looked up by title, so these strings must match the titles in the XML
        // description, letter for letter.
        const auto get = [&builder](const char* name) { return builder.GetSmartComponent(name); };
        mList = dynamic_cast<PresetBrowserResultList*>(get("PRL Body"));
        mHeader = dynamic_cast<PresetBrowserResultListHeader*>(get("PRL Header"));
        mFooter = dynamic_cast<PresetBrowserResultListFooter*>(get("PRL Footer"));
        mSearch = dynamic_cast<SmartSearchBar*>(get("searchbar"));
        factoryPacks = dynamic_cast<SmartFilledComponent*>(get("Factory Packs Filter"));
        userPacks = dynamic_cast<SmartFilledComponent*>(get("User Packs Filter"));
        types = dynamic_cast<SmartFilledComponent*>(get("Types Filter"));
        characteristics = dynamic_cast<FilterCharacteristicsHolder*>(get("Characteristics Filter"));
        playlists = dynamic_cast<PlaylistComponent*>(get("Playlists Filter"));
        instruments = dynamic_cast<SmartFilledComponent*>(get("Instruments Filter"));
        // A null pointer here stands for an unknown title as well as for a widget of another
        // class, since dynamic_cast gives null in both cases.
        for (void* part : std::initializer_list<void*>{mList, mHeader, mFooter, mSearch, factoryPacks, userPacks, types,
                                                       characteristics, playlists, instruments})
            if (part == nullptr)
                ADD_FAILURE() << "a browser part is missing";
        mList->mListeners.insert(this);
        mHeader->mListeners.insert(this);
        OnSignal(*mSearch, "SearchChanged", [this] { Refresh(); });
        // The cast gives all entries the same pointer type; without it the braced list has no
        // single element type and the loop does not compile.
        for (SmartFilledComponent* list : {factoryPacks, userPacks, types, static_cast<SmartFilledComponent*>(characteristics), instruments})
            OnSignal(*list, "MouseDownVoid", [this] { Refresh(); });
        // Playlists get a handler of their own, because a click there can select a playlist or
        // clear the selection, and the two need different queries.
        OnSignal(*playlists, "MouseDownVoid", [this] { ShowPlaylistOrResults(); });
        // Comes before RefreshFilterLists, since the controller can only fill the lists it has
        // been given.
        mController.AttachBrowser(this, factoryPacks, userPacks, types, characteristics, playlists, instruments);
        mController.RefreshFilterLists();
        // -1 selects no playlist, which matches the plain search that the Refresh below shows.
        playlists->SelectPlaylist(-1);
        Refresh();
    }
    // The preset manager owns the controller, which can live on after the panel; detaching keeps
    // it from calling a destroyed view or filling lists through old pointers.
    ~Panel() override { mController.AttachBrowser(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }

    void Refresh()
    {
        // Cleared before the query and kept in step with what the list shows, because
        // RefreshResults(false) reads this flag to decide how to fill the rows again.
        mController.mPlaylistMode = false;
        // The search text and both sort keys go in with every call, so the result depends on the
        // panel's present state and not on which event led here.
        mController.filterPresetList(mSearch->GetText(), false, mPrimary, mPrimaryDescending, mSecondary,
                                     mSecondaryDescending);
        Fill(false);
    }
    void ShowPlaylistOrResults()
    {
        // A negative number means that no playlist is selected, so a click that removes the
        // selection leads back to the search results.
        if (playlists->GetSelectedPlaylist() < 0)
            return Refresh();
        mController.mPlaylistMode = true;
        mController.showPlaylist(playlists->GetSelectedPlaylist());
        Fill(true);
    }
    void Fill(bool playlistMode)
    {
        // Copies the controller's current results and runs no query, so the caller must have
        // called filterPresetList or showPlaylist if new rows are wanted.
        std::vector<ResultRow> rows;
        // The second column shows the pack when the secondary key is 6 and the type for any other
        // key; with the starting value of 2 it shows the type.
        for (const PresetResult& result : mController.GetResults())
            rows.push_back({result.id.mName, mSecondary == 6 ? result.id.mPack : result.id.mType, false,
                            result.id.mFavorite});
        mList->mPlaylistMode = playlistMode;
        // The selection holds row numbers of the old list, which would point at other presets once
        // the rows are replaced; the footer is set to 0 selected below to match.
        mList->mSelection.clear();
        mList->SetRows(std::move(rows));
        mHeader->SetPlaylistMode(playlistMode, "");
        mFooter->SetCounts(0, static_cast<int>(mController.GetResultCount()));
    }
    std::vector<std::string> Names() const
    {
        // Reads the names back from the list widget and not from the controller, so a test that
        // compares them also covers the way through Fill.
        std::vector<std::string> names;
        for (const ResultRow& row : mList->GetRows())
            names.push_back(row.mName);
        return names;
    }

    // IBrowserView
    void RefreshResults(bool reload) override { reload ? Refresh() : Fill(mController.mPlaylistMode); }
    // Shares the list's one highlight with SetBrowseHighlight, so the later of the two calls
    // decides which row is marked.
    void HighlightRow(std::int32_t row) override { mList->SetHighlightRow(row); }
    // Left empty, as are the other callbacks without a body: a suite can browse and toggle without
    // a preset being loaded or a favorite being written by the panel.
    void LoadRow(std::int32_t) override {}
    void ShowPreset(const PresetDataId&, const std::string&) override {}
    void SetBrowseHighlight(std::int32_t row) override { mList->SetHighlightRow(row); }
    bool HasResultList() const override { return true; }
    void ShowFilterItem(IFilterList&, std::int32_t) override {}
    void ReportError(const std::string&) override {}

    // Result list and header
    void OnPlaylistItemChanged(int, int) override {}
    // The total comes from the rows in the list, so the footer counts what is on show, in playlist
    // mode as well.
    void OnSelectionChanged(const std::vector<int>& rows) override
    {
        mFooter->SetCounts(static_cast<int>(rows.size()), static_cast<int>(mList->GetRows().size()));
    }
    void OnFavoriteToggled(int, const ResultRow&) override {}
    // The new column type doubles as the secondary sort key, so one value decides both the text
    // that Fill puts in the column and the order within equal primary keys.
    void OnColumnTypeChanged(int type) override
    {
        mSecondary = type;
        Refresh();
    }
    // Example from the start state, primary 1 and secondary 2, both ascending: key 2 descending
    // gives primary 2 descending, then 1 ascending. Key 1 ascending after that swaps them back to
    // primary 1 ascending, then 2 descending. When the same column is clicked again neither branch
    // runs, and only the direction changes.
    void OnSortChanged(int key, bool ascending) override
    {
        if (key == 1 && mPrimary != 1) {
            std::swap(mPrimary, mSecondary);
            // The old primary key takes its direction along into second place, so this has to
            // happen before mPrimaryDescending is overwritten below.
            mSecondaryDescending = mPrimaryDescending;
        } else if (key != 1 && mPrimary == 1) {
            mSecondary = 1;
            mPrimary = key;
            mSecondaryDescending = mPrimaryDescending;
        }
        // The header reports ascending while the controller's query takes descending, hence the
        // negation.
        mPrimaryDescending = !ascending;
        Refresh();
    }

    // These pointers are borrowed from the builder's component tree: the panel never deletes them.
    // They are public so that a suite can click and inspect the widgets directly.
    PresetBrowserResultList* mList = nullptr;
    PresetBrowserResultListHeader* mHeader = nullptr;
    PresetBrowserResultListFooter* mFooter = nullptr;
    SmartSearchBar* mSearch = nullptr;
    SmartFilledComponent* factoryPacks = nullptr;
    SmartFilledComponent* userPacks = nullptr;
    SmartFilledComponent* types = nullptr;
    FilterCharacteristicsHolder* characteristics = nullptr;
    PlaylistComponent* playlists = nullptr;
    SmartFilledComponent* instruments = nullptr;

private:
    // Must outlive the panel, because the destructor still calls AttachBrowser on it.
    PresetBrowserController& mController;
    // Sort state handed to each filterPresetList call. The header's events change it, and nothing
    // resets it, so a chosen order survives new searches and visits to a playlist.
    int mPrimary = 1;
    bool mPrimaryDescending = false;
    int mSecondary = 2;
    bool mSecondaryDescending = false;
};

/** The browser's lists and result table on a window of 900 x 640, which fits the test screen. */
inline const char* kBrowserDescription = R"(
  <smartcomponent title="bg" x="0" y="0" w="900" h="640" bg-color="FF15171C"/>
  <smartsearchbar title="searchbar" x="10" y="10" w="230" h="26" bg-color="FF2A2E36" text-color="FFE0E0E0"
                  fontsize="15" refresh-delay="150"/>
  <smartfilledcomponent title="Factory Packs Filter" h="20" x="10" y="50" w="230" table="Packs" column="pi.pack"
      filter-column="factory" filter-value="1" item-h="22" item-active-color="FF3C78C8" item-bg-color="FF22252C"
      item-hover-color="FF30343C" text-color="FFE0E0E0" fontsize="13"/>
  <smartfilledcomponent title="User Packs Filter" h="20" x="10" y="190" w="230" table="Packs" column="pi.pack"
      filter-column="factory" filter-value="0" item-h="22" item-active-color="FF3C78C8" item-bg-color="FF22252C"
      item-hover-color="FF30343C" text-color="FFE0E0E0" fontsize="13"/>
  <smartfilledcomponent title="Types Filter" h="20" x="10" y="250" w="230" table="Types" column="pi.type" item-h="22"
      item-active-color="FF3C78C8" item-bg-color="FF22252C" item-hover-color="FF30343C" text-color="FFE0E0E0"
      fontsize="13"/>
  <filtercharacteristicsholder title="Characteristics Filter" h="20" x="10" y="370" w="230" table="Characteristics"
      item-h="22" item-active-color="FFC8783C" item-bg-color="FF22252C" item-hover-color="FF30343C"
      text-color="FFE0E0E0" fontsize="13"/>
  <smartfilledcomponent title="Instruments Filter" h="20" x="10" y="610" w="230" table="Instruments"
      column="pi.instrument_key" item-h="22" text-color="FFE0E0E0" fontsize="13" not-matching="show"/>
  <playlistcomponent title="Playlists Filter" h="20" x="680" y="50" w="210" table="Playlists" elem-by-row="1"
      item-h="24" edit-width="200" item-active-color="FF3C9C6C" item-bg-color="FF22252C" item-hover-color="FF30343C"
      text-color="FFE0E0E0" fontsize="13" text-justify="l"/>
  <presetbrowserresultlistheader title="PRL Header" x="250" y="10" w="420" h="60">
    <icon-button title="PRL Header Sort Button 1" x="130" y="30" w="24" h="24" icon-font="Velmora.ttf"
                 icon-text="&#xE906;" text-color="FFE0E0E0"/>
    <icon-button title="PRL Header Sort Button 2" x="350" y="30" w="24" h="24" icon-font="Velmora.ttf"
                 icon-text="&#xE906;" text-color="FFE0E0E0"/>
    <icon-button title="PRL Header Sel Button" x="380" y="30" w="24" h="24" icon-font="Velmora.ttf"
                 icon-text="&#xE913;" text-color="FFE0E0E0"/>
  </presetbrowserresultlistheader>
  <presetbrowserresultlist title="PRL Body" x="250" y="70" w="420" h="500"/>
  <presetbrowserresultlistfooter title="PRL Footer" x="250" y="580" w="420" h="40"/>
  <okcanceldialog title="missing playlist delete dialog" x="0" y="0" w="400" h="170" window-title="Delete Playlist"
      hide="1"/>
)";

/** The browser panel as the editor describes it (its result list in a scroll view of its own) with
    the preset toolbar, on 900 x 640; the save form (kSavePopupElement) goes beside it. */
inline const char* const kBrowserPanel = R"(
  <presetbrowser title="Smart_preset_browser" x="0" y="0" w="900" h="640">
    <zoomablecomponent title="Filter Viewport" x="0" y="0" w="240" h="640" attached_comp="Filter Content" zooming="0">
      <smartcomponent title="Filter Content" x="0" y="0" w="240" h="640">
        <smartfilledcomponent title="Factory Packs Filter" h="20" x="10" y="10" w="220" table="Packs" column="pi.pack"
            filter-column="factory" filter-value="1" item-h="22"/>
        <smartfilledcomponent title="User Packs Filter" h="20" x="10" y="160" w="220" table="Packs" column="pi.pack"
            filter-column="factory" filter-value="0" item-h="22"/>
        <smartfilledcomponent title="Types Filter" h="20" x="10" y="240" w="220" table="Types" column="pi.type"
            item-h="22"/>
        <filtercharacteristicsholder title="Characteristics Filter" h="20" x="10" y="360" w="220"
            table="Characteristics" item-h="22"/>
        <smartfilledcomponent title="Instruments Filter" h="20" x="10" y="610" w="220" table="Instruments"
            column="pi.instrument_key" item-h="22" not-matching="show"/>
      </smartcomponent>
    </zoomablecomponent>
    <playlistcomponent title="Playlists Filter" h="20" x="680" y="50" w="210" table="Playlists" elem-by-row="1"
        item-h="24" edit-width="200"/>
    <smartsearchbar title="searchbar" x="250" y="10" w="300" h="26" refresh-delay="150"/>
    <button title="clear_filter_button" x="560" y="10" w="100" h="26" text="Clear"/>
    <presetbrowserresultlistheader title="PRL Header" x="250" y="40" w="420" h="60">
      <icon-button title="PRL Header Sort Button 1" x="130" y="30" w="24" h="24" icon-font="Velmora.ttf"
                   icon-text="&#xE906;"/>
      <icon-button title="PRL Header Sort Button 2" x="350" y="30" w="24" h="24" icon-font="Velmora.ttf"
                   icon-text="&#xE906;"/>
      <icon-button title="PRL Header Sel Button" x="380" y="30" w="24" h="24" icon-font="Velmora.ttf"
                   icon-text="&#xE913;"/>
    </presetbrowserresultlistheader>
    <zoomablecomponent title="Result Viewport" x="250" y="100" w="430" h="300" attached_comp="PRL Body" zooming="0"
        show-scrollbar="vertical" scroll-x-on-drag="0" scrollbar-width="10">
      <presetbrowserresultlist title="PRL Body" x="0" y="0" w="420" h="300"/>
    </zoomablecomponent>
    <presetbrowserresultlistfooter title="PRL Footer" x="250" y="400" w="420" h="30"/>
    <preset-viewer title="Preset Info Viewer" x="250" y="430" w="420" h="200">
      <textbox title="Preset Name Editor" x="0" y="0" w="200" h="24" editable="1"/>
      <textbox title="Preset Instrument Editor" x="210" y="0" w="90" h="24"/>
      <button title="Preset Favorite Selector" x="310" y="0" w="50" h="24" text="Fav"/>
      <button title="edit save preset view button" x="0" y="170" w="60" h="24" text="Edit" monostable="1"/>
      <button title="delete cancel preset button" x="70" y="170" w="60" h="24" text="Delete" monostable="1"/>
      <textbox title="Preset Sound Designer Editor" x="0" y="30" w="140" h="24" editable="1"/>
      <browsercombobox title="Preset Type Selector" x="150" y="30" w="120" h="24" item-type="Types">
        <textbox title="Preset Type Selector text" x="0" y="0" w="100" h="24" editable="1"/>
        <button title="Preset Type Selector button" x="100" y="0" w="20" h="24"/>
      </browsercombobox>
      <browsercombobox title="Preset Pack Selector" x="280" y="30" w="120" h="24" item-type="Packs">
        <textbox title="Preset Pack Selector text" x="0" y="0" w="100" h="24" editable="1"/>
        <button title="Preset Pack Selector button" x="100" y="0" w="20" h="24"/>
      </browsercombobox>
      <textbox title="Preset Comments Editor" x="0" y="60" w="400" h="24" editable="1"/>
      <smartfilledcomponent title="preset_viewer_characteristics" x="0" y="90" w="400" h="20" table="Characteristics"
          elem-by-row="5" item-h="20" not-matching="show"/>
    </preset-viewer>
    <okcanceldialog title="missing playlist delete dialog" x="0" y="0" w="400" h="170" window-title="Delete Playlist"
        hide="1"/>
  </presetbrowser>
  <browser_toolbar_preset title="Preset Toolbar" x="0" y="0" w="300" h="28" popup-item-height="22">
    <button title="Toolbar_Preset_Previous" x="0" y="0" w="20" h="28"/>
    <button title="Toolbar_Preset_Preset" x="22" y="0" w="150" h="28"/>
    <button title="Toolbar_Preset_Next" x="174" y="0" w="20" h="28"/>
    <button title="Toolbar_Settings_Button" x="196" y="0" w="20" h="28"/>
    <button title="Toolbar_Preset_Type" x="220" y="0" w="80" h="28"/>
  </browser_toolbar_preset>
  <okcanceldialog title="confirm delete preset dialog" x="0" y="0" w="400" h="170" window-title="Delete" hide="1"/>
)";

// Colours are eight hex digits with alpha first, as JUCE writes them, so a leading FF is fully
// opaque. Fonts and colours are string entries and sizes are double entries; a new constant has to
// use the element that fits the way it is read.
inline const char* kBrowserConstants = R"(
  <constants>
    <string name="BROWSER_FONT" value="DejaVuSans.ttf"/>
    <string name="BROWSER_GLOB_COLOR_1" value="FFD8DCE4"/>
    <string name="BROWSER_GLOB_COLOR_2" value="FF5A6070"/>
    <string name="BROWSER_GLOB_COLOR_3" value="FF1C1F26"/>
    <string name="BROWSER_GLOB_COLOR_6" value="FFFFFFFF"/>
    <string name="BROWSER_SPEC_COLOR_2" value="FF9FC4FF"/>
    <string name="BROWSER_SPEC_COLOR_3" value="FF3C78C8"/>
    <string name="BROWSER_SPEC_COLOR_4" value="FF2C3440"/>
    <double name="BROWSER_LINE_HEIGHT" value="22"/>
    <double name="BROWSER_FONTSIZE_TEXT" value="14"/>
    <double name="BROWSER_FONTSIZE_TITLE_1" value="13"/>
    <double name="BROWSER_FONTSIZE_TITLE_2" value="18"/>
    <double name="BROWSER_SCROLLBAR_WIDTH" value="10"/>
  </constants>
)";

} // namespace BrowserOnDisplay
