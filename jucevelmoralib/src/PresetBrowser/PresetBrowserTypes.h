#pragma once
// Records the preset browser controller hands out, and the faces of the on-screen browser parts
// (the browser panel, its filter lists, the playlists list and the playlist file) as the
// controller sees them. The components implement these faces; the controller holds them without
// owning them, null while no browser is built.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "jucevelmoralib/src/Preset/PresetData.h"

namespace Velmora::JuceVelmoraLib {

/** The browser's filter: search text, favourites switch and a sort order of up to two columns. */
struct FilterSettings
{
    std::string searchText;
    bool favoritesOnly = false;
    std::int32_t sortColumn = 1;
    bool sortDescending = false;
    std::int32_t secondarySortColumn = 0; ///< 0 = none
    bool secondarySortDescending = false;
    std::int32_t playlistKey = 0; ///< panel index of the playlist shown in playlist mode
};

/** One row of the result list. */
struct PresetResult
{
    PresetDataId id;
    std::int32_t key = 0; ///< key_id in Preset_Id
    std::string path;     ///< file_path as stored
};

struct PlaylistInfo
{
    std::string name;
    std::int32_t idx = 0;
    bool factory = false;
};

struct PlaylistRef
{
    std::int32_t idx = 0;
    std::string name;
};

struct PlaylistSlot
{
    std::int32_t idx = 0;
    std::string path; ///< empty for an empty slot
};

/** What the hardware display shows of the filter item under the cursor. */
struct FilterItemInfo
{
    std::string name;
    std::string category;
    bool selected = false;
};

/** One edit of the information panel; "Multiple Selection" in a field leaves that field as it is. */
struct PresetEditInfo
{
    std::string name;
    std::vector<std::string> characteristics;
    std::string comment;
    std::string pack;
    std::string packKey;
    std::string soundDesigner;
    std::string typeKey;
    std::string type;
    std::string favorite; ///< "1" or "0"
    std::string filePath; ///< out: the preset's path after the edit
};

/** A condition text with the values it binds, in placeholder order. */
struct SqlClause
{
    std::string text;
    std::vector<std::string> parameters;
    bool empty() const { return text.empty(); }
};

/** What a filter list selects and lists, in the terms of its queries: its name table, the preset
    column its selection tests (empty for the characteristics list, which selects through the
    preset's links), the names its selection clause binds, and the restriction of its names
    query (a column of the name table and the value it must hold). */
struct FilterListShape
{
    std::string table;
    std::string presetColumn;
    std::string filterColumn;
    std::string filterValue;
    std::vector<std::string> selection;
    bool characteristics = false;
};

/** A filter list of the browser (packs, types, characteristics, instruments, playlists). */
class IFilterList
{
public:
    virtual ~IFilterList() = default;
    /** The statement listing the distinct names of the list's table among the presets that
        `base` (joins and conditions, with its values) selects, `alias` naming the table. */
    virtual SqlClause GetNamesQuery(const SqlClause& base, const std::string& alias) = 0;
    /** The list's selection as a condition, alternatives joined by `separator`; empty for none. */
    virtual SqlClause GetSelectionClause(const std::string& separator) = 0;
    /** Describes the list so that the controller can filter without running its queries; false
        when the list's queries are its own (the controller then runs them). */
    virtual bool DescribeFilter(FilterListShape& /*shape*/) const { return false; }
    virtual bool IsVisible() const = 0;
    virtual std::size_t GetSelectedCount() const = 0;
    /** Marks which names occur under the rest of the filter; refreshes the items. */
    virtual void SetAvailableNames(const std::vector<std::string>& names) = 0;
    virtual void FitHeightToItems() = 0;
    virtual void SetItems(const std::vector<std::string>& names) = 0;
    virtual void ClearSelection() = 0;
    virtual void SetSelection(const std::set<std::string>& names) = 0;
    virtual const std::set<std::string>& GetAvailableNames() const = 0;
    // Hardware browsing of the filters.
    virtual std::int32_t GetItemCount() const = 0;
    virtual std::int32_t GetCursor() const = 0;
    virtual void SetCursor(std::int32_t item) = 0;
    virtual void RefreshItem(std::int32_t item) = 0;
    virtual std::int32_t nextAvailableItem(std::int32_t from, bool forward) const = 0;
    virtual FilterItemInfo filterItemInfo() const = 0;
    virtual void toggleCursorItem() = 0;
};

/** The playlists list. */
class IPlaylistList : public virtual IFilterList
{
public:
    virtual std::int32_t GetSelectedPlaylist() const = 0; ///< panel index, -1 for none
    virtual void SelectPlaylist(std::int32_t panelIndex) = 0;
    virtual std::int32_t GetSelectedRow() const = 0;
    virtual void SetSelectedRow(std::int32_t row) = 0;
    virtual void EmitChange() = 0;
    virtual bool IsStudioView() const = 0;
    virtual std::int32_t GetStudioViewInstrument() const = 0;
    virtual void switchStudioViewInstrument() = 0;
    virtual void SetCurrentPlaylist(std::int32_t panelIndex) = 0;
};

/** The browser panel with its result list. */
class IBrowserView
{
public:
    virtual ~IBrowserView() = default;
    virtual void RefreshResults(bool reload) = 0;
    virtual void HighlightRow(std::int32_t row) = 0;
    virtual void LoadRow(std::int32_t row) = 0;
    virtual void ShowPreset(const PresetDataId& id, const std::string& path) = 0;
    /** The result list's hardware-browsing highlight (-1 for none), made visible and repainted. */
    virtual void SetBrowseHighlight(std::int32_t row) = 0;
    virtual bool HasResultList() const = 0;
    /** Brings a filter list's cursor item into view (nothing without a filter viewport). */
    virtual void ShowFilterItem(IFilterList& list, std::int32_t item) = 0;
    /** Tells the user that something they did could not be completed. */
    virtual void ReportError(const std::string& message) = 0;
};

/** One playlist as the playlist file holds it. */
struct PlaylistRecord
{
    std::string name;
    std::int32_t idx = 0;
    bool factory = false;
    std::vector<PlaylistSlot> items; ///< paths relative to the presets folder
};

class PresetBrowserController;

/** The playlist file's reader, writer and its reconciliation with the playlist tables. */
class IPlaylistFile
{
public:
    virtual ~IPlaylistFile() = default;
    virtual bool ParseFromFile(std::vector<PlaylistRecord>& playlists, bool firstItemOnly) = 0;
    virtual bool SaveToFile(PresetBrowserController& controller) = 0;
    virtual bool LoadFromFileIntoDB(PresetBrowserController& controller, const std::vector<PlaylistRecord>& playlists,
                                    bool resolveAgainstPresetsRoot) = 0;
    virtual void CleaningPlaylistDB(PresetBrowserController& controller,
                                    const std::vector<PlaylistRecord>& playlists) = 0;
    /** Whether the last read found the file there but unreadable: saves are refused. */
    virtual bool CouldNotBeRead() const { return false; }
};

} // namespace Velmora::JuceVelmoraLib
