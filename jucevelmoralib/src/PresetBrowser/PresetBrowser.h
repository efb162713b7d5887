#pragma once
// The preset browser panel ("presetbrowser", named "Smart_preset_browser"): the container that
// joins the browser's lists, search bar and result table to the preset database controller. It
// turns the search text, the filters and the sort keys into one controller query, turns the
// controller's current preset list into result rows, keeps the header and footer in step, and
// announces the preset to show or to load through its two signals; it never loads a preset itself.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserNames.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserResultList.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserTypes.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class Button;
class ErrorMessageDialog;
class IPresetManager;
class PlaylistComponent;
class PresetBrowserController;
class SmartFilledComponent;
class SmartSearchBar;
class ZoomableComponent;

class PresetBrowser : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::ISmartComponentListener,
                      public PresetBrowserResultList::IListener,
                      public PresetBrowserResultListHeader::IListener,
                      public IBrowserView
{
public:
    static constexpr const char* kComponentName = PresetBrowserNames::kPresetBrowserComponent;
    static constexpr const char* kColumnPreference = PresetBrowserNames::kColumn2Preference;

    PresetBrowser(const std::string& name, IPresetManager* presets, PresetBrowserController* controller);
    ~PresetBrowser() override;
    static PresetBrowser* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                 DeclarativeUI::UIBuilder& builder);

    void UpdateAfterChildrenLoading() override;
    /** Lays the children out anew (a new editor size) and keeps the selected row in view. */
    void ResizeSmartChildren() override;
    bool ShouldSaveBounds() override { return false; }
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    /** Finds the children and registers the lists and the panel with the controller; a missing
        mandatory part throws std::runtime_error. */
    void LinkComponents();
    /** Rebuilds the rows, after a new query when `requery`. */
    void UpdateResults(bool requery);
    void ClearFilters(bool refresh);
    bool SelectNextPreset();
    bool SelectPreviousPreset();
    /** Makes list entry `index` current (when it is one) and announces it for loading. */
    void SetSelectedPreset(int index);
    void SetSelectedPresetFromPath(const PresetDataId& id, const std::string& path);
    /** Follows the preset manager's current preset without loading it. */
    void SelectPresetInList(const PresetDataId& id);
    std::string GetSearchText() const;
    void ClearPlaylistSelection();
    void AddPresetAndRefresh(const PresetDataId& id, const std::string& path);
    /** -1 clears the selection. */
    void SelectRow(int index);
    /** Empties the controller's current selection, the list's selection and the footer's count. */
    void ClearSelection();

    /** The database keys of the selected rows as the list shows them, in selection order. */
    std::vector<std::int32_t> GetSelectedKeys() const;
    /** For each key the index of its first entry; keys no longer listed are dropped. */
    std::vector<int> GetRowsOfKeys(const std::vector<std::int32_t>& keys) const;
    std::vector<ResultRow> BuildRows() const;

    // Result list and header.
    void OnPlaylistItemChanged(int slot, int sourceRow) override;
    void OnSelectionChanged(const std::vector<int>& rows) override;
    void OnFavoriteToggled(int row, const ResultRow& value) override;
    void OnColumnTypeChanged(int columnType) override;
    void OnSortChanged(int columnType, bool ascending) override;

    // What the controller calls.
    void RefreshResults(bool reload) override { UpdateResults(reload); }
    void HighlightRow(std::int32_t row) override;
    void LoadRow(std::int32_t row) override { SetSelectedPreset(row); }
    void ShowPreset(const PresetDataId& id, const std::string& path) override { SetSelectedPresetFromPath(id, path); }
    void SetBrowseHighlight(std::int32_t row) override;
    bool HasResultList() const override { return mResultList != nullptr; }
    void ShowFilterItem(IFilterList& list, std::int32_t item) override;
    /** In an error window over the editor; one at a time. */
    void ReportError(const std::string& message) override;

    PresetBrowserController& GetController() { return *mController; }
    PresetBrowserResultList* GetResultList() const { return mResultList; }
    PresetBrowserResultListFooter* GetFooter() const { return mFooter; }
    PresetBrowserResultListHeader* GetHeader() const { return mHeader; }
    int GetPrimarySortKey() const { return mPrimarySortKey; }
    int GetSecondarySortKey() const { return mSecondarySortKey; }
    bool IsPrimaryDescending() const { return mPrimaryDescending; }
    bool IsSecondaryDescending() const { return mSecondaryDescending; }

private:
    void SetFooterCounts(int selected);
    /** Puts the rows built from the controller's current results into the list and keeps the
        key each row stands for: the controller may filter anew (a refresh of its lists) before
        the list's rows are rebuilt, and a selection or a click still means the rows shown. */
    void ShowRows(std::vector<ResultRow> rows);
    /** The index in the controller's results of the preset shown in list row `row`; -1 when it
        is no longer listed. */
    int ResultOfShownRow(int row) const;
    void SelectListRow(int index);
    int ListSize() const;
    /** The first result row of the preset file `path`, or -1. */
    int RowOfPath(const std::string& path) const;
    void EmitSelected(const std::string& path) { mNewPresetSelected(path, 0); }
    void EmitDisplay(const std::string& text) { mNewPresetToDisplay(text, 0); }

    IPresetManager* mPresetManager;
    PresetBrowserController* mController;
    PresetBrowserResultList* mResultList = nullptr;
    PresetBrowserResultListHeader* mHeader = nullptr;
    PresetBrowserResultListFooter* mFooter = nullptr;
    bool mUpdating = false;
    Button* mClearFilterButton = nullptr;
    SmartSearchBar* mSearchBar = nullptr;
    ZoomableComponent* mFilterViewport = nullptr;
    SmartFilledComponent* mFactoryPacks = nullptr;
    SmartFilledComponent* mUserPacks = nullptr;
    SmartFilledComponent* mTypes = nullptr;
    SmartFilledComponent* mCharacteristics = nullptr;
    PlaylistComponent* mPlaylists = nullptr;
    SmartFilledComponent* mInstruments = nullptr;
    bool mPrimaryDescending = false;
    int mPrimarySortKey = 1;
    bool mSecondaryDescending = false;
    int mSecondarySortKey = 2;
    juce::Colour mHighlightColour{0xFF808080};
    float mDarkerColourCoef = 0.5f;
    DeclarativeUI::Signal<void(const std::string&, int)> mNewPresetSelected;
    DeclarativeUI::Signal<void(const std::string&, int)> mNewPresetToDisplay;
    std::unique_ptr<ErrorMessageDialog> mErrorNotice;
    /** The preset key of each row the list shows. */
    std::vector<std::int32_t> mShownKeys;
};

} // namespace Velmora::JuceVelmoraLib
