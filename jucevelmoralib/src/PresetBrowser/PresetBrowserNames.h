#pragma once
// The names and texts through which the preset browser's components find and address one another,
// defined once: the element names they are entered under, the named signals and slots each
// component registers (in its constructor, in this order), the component names looked up once the
// whole GUI is loaded, the drag-and-drop descriptions, the texts the components show, the
// preference of the result list's second column, the attributes of the drop zone's element and the
// information panel's fixed queries.
//
// Where two components use the same characters for different things (the toolbar's slot "SaveAs"
// and the information panel's signal "SaveAs"; the playlists' signal and the information panel's
// slot "UpdatePresetInfo"), each has its own name here.

#include <string>

namespace Velmora::JuceVelmoraLib::PresetBrowserNames {

// --- named signals and slots --------------------------------------------------------------------

// BrowserToolbarPreset
inline const std::string kToolbarSignalLoadPreset = "LoadPreset";
inline const std::string kToolbarSignalLoadPresetMulti = "LoadPresetMulti";
inline const std::string kToolbarSignalStartLoadingSingleCanterelOnAnotherInstrument =
    "StartLoadingSingleCanterelOnAnotherInstrument";
inline const std::string kToolbarSignalChangeCurrentPresetName = "ChangeCurrentPresetName";
inline const std::string kToolbarSignalChangeCurrentPresetMultiName = "ChangeCurrentPresetMultiName";
inline const std::string kToolbarSignalChangeCurrentInstrumentName = "ChangeCurrentInstrumentName";
inline const std::string kToolbarSignalStartLoadPresetMulti = "StartLoadPresetMulti";
inline const std::string kToolbarSignalStopLoadPresetMulti = "StopLoadPresetMulti";
inline const std::string kToolbarSignalStartLoadPreset = "StartLoadPreset";
inline const std::string kToolbarSignalStopLoadPreset = "StopLoadPreset";
inline const std::string kToolbarSignalSlotXPresetNameChanged = "SlotX_PresetNameChanged";
inline const std::string kToolbarSignalSlotXInstrumentNameChanged = "SlotX_InstrumentNameChanged";
inline const std::string kToolbarSignalOpenAudioSettings = "OpenAudioSettings";
inline const std::string kToolbarSignalOpenAbout = "OpenAbout";
inline const std::string kToolbarSlotGetNext = "GetNext";
inline const std::string kToolbarSlotGetPrevious = "GetPrevious";
inline const std::string kToolbarSlotNewPresetToLoad = "NewPresetToLoad";
inline const std::string kToolbarSlotConvertSingleToMulti = "ConvertSingleToMulti";
inline const std::string kToolbarSlotConvertSingleToMultiUsingSlots = "ConvertSingleToMultiUsingSlots";
inline const std::string kToolbarSlotResultListChanged = "ResultListChanged";
inline const std::string kToolbarSlotResetSlot = "ResetSlot";
inline const std::string kToolbarSlotSaveSlot = "SaveSlot";
inline const std::string kToolbarSlotSaveAs = "SaveAs";
inline const std::string kToolbarSlotSetSlotEdited = "SetSlotEdited";
inline const std::string kToolbarSlotSetAudioSettingsEnabled = "SetAudioSettingsEnabled";
inline const std::string kToolbarSlotSetPresetName = "SetPresetName";

// DropPresetComponent
inline const std::string kDropSlotStartDraggingPreset = "StartDraggingPreset";
inline const std::string kDropSignalSlotToLoad = "SlotToLoad";

// PlaylistComponent
inline const std::string kPlaylistSignalUpdatePresetInfo = "UpdatePresetInfo";
inline const std::string kPlaylistSignalStudioViewSwitchInstrument = "StudioViewSwitchInstrument";
inline const std::string kPlaylistSignalStudioViewSwitchInstrumentId = "StudioViewSwitchInstrument_Id";
inline const std::string kPlaylistSlotStartDraggingPresetList = "StartDraggingPresetList";
inline const std::string kPlaylistSlotSetStudioView = "SetStudioView";
inline const std::string kPlaylistSlotStudioViewSwitchInstrument = "StudioViewSwitchInstrument";

// PresetBrowser
inline const std::string kBrowserSignalNewPresetSelected = "NewPresetSelected";
inline const std::string kBrowserSignalNewPresetToDisplay = "NewPresetToDisplay";
inline const std::string kBrowserSlotUpdateResult = "UpdateResult";
inline const std::string kBrowserSlotUpdateResultStr = "UpdateResultStr";
inline const std::string kBrowserSlotUpdateResultPlaylist = "UpdateResultPlaylist";
inline const std::string kBrowserSlotSetSelectedPreset = "SetSelectedPreset";

// PresetBrowserResultList
inline const std::string kResultListSignalListChanged = "ListChanged";
inline const std::string kResultListSignalListDoubleClicked = "ListDoubleClicked";
inline const std::string kResultListSignalStartDraggingPreset = "StartDraggingPreset";
inline const std::string kResultListSignalStartDraggingPresetList = "StartDraggingPresetList";

// PresetInfoViewer
inline const std::string kInfoViewerSignalSaveAs = "SaveAs";
inline const std::string kInfoViewerSlotComponentEvent = "component-event";
inline const std::string kInfoViewerSlotUpdatePresetInfo = "UpdatePresetInfo";
inline const std::string kInfoViewerSlotSwitchEditMode = "switch-edit-mode";
inline const std::string kInfoViewerSlotDeletePreset = "delete-preset";

// SmartFilledComponent
inline const std::string kFilledListSignalUpdateListenersColor = "UpdateListenersColor";
inline const std::string kFilledListSlotUpdateFilledComponent = "update-filled-component";
inline const std::string kFilledListSlotClearSelection = "clear-selection";

// SmartSearchBar
inline const std::string kSearchBarSignalSearchChanged = "SearchChanged";

// --- component names looked up from the root ----------------------------------------------------

inline constexpr const char* kPresetBrowserComponent = "Smart_preset_browser";
inline constexpr const char* kSavePopupComponent = "PresetSavePopup";
inline constexpr const char* kConfirmDeleteDialogComponent = "confirm delete preset dialog";
/** The playlists list's delete confirmation, inside the browser panel. */
inline constexpr const char* kPlaylistDeleteDialogComponent = "missing playlist delete dialog";

// --- drag-and-drop descriptions -----------------------------------------------------------------

/** Rows of the result list. */
inline constexpr const char* kRowPresetDrag = "ROW_PRESET_DRAG";
/** A user playlist of the playlists list. */
inline constexpr const char* kPlaylistDrag = "DRAG_PLAYLIST";
/** A preset identity button (PresetDataIdComponent); no target takes it. */
inline constexpr const char* kPresetIdentityDrag = "PresetBrowser_drag_type";

// --- texts shown --------------------------------------------------------------------------------

/** The last entry of editable name lists: adds a new name; never reported as a selected name. */
inline constexpr const char* kAddEntryLabel = " + ";
/** The result panel's title while it shows the filter result. */
inline constexpr const char* kResultsTitle = "Results";
/** Before the playlist's name in the result panel's title while it shows a playlist. */
inline constexpr const char* kPlaylistTitlePrefix = "Playlist : ";
/** A summary field where the selected presets differ; in an edit, "leave the field as it is". */
inline constexpr const char* kMultipleSelection = "Multiple Selection";

// --- preference ---------------------------------------------------------------------------------

/** The kind of value shown in the result list's second column. */
inline constexpr const char* kColumn2Preference = "Pref_presetbrowserresultlist_column2_type";

// --- element names, entered in the element table by RegisterPresetBrowserComponents -----------

inline constexpr const char* kElementResultList = "presetbrowserresultlist";
inline constexpr const char* kElementResultListHeader = "presetbrowserresultlistheader";
inline constexpr const char* kElementResultListFooter = "presetbrowserresultlistfooter";
inline constexpr const char* kElementSearchBar = "smartsearchbar";
inline constexpr const char* kElementFilledComponent = "smartfilledcomponent";
inline constexpr const char* kElementEditableFilledComponent = "editablesmartfilledcomponent";
inline constexpr const char* kElementFilterCharacteristicsHolder = "filtercharacteristicsholder";
inline constexpr const char* kElementPlaylist = "playlistcomponent";
inline constexpr const char* kElementPresetBrowser = "presetbrowser";
inline constexpr const char* kElementToolbar = "browser_toolbar_preset";
inline constexpr const char* kElementCombobox = "browsercombobox";
inline constexpr const char* kElementSavePopup = "preset-save-popup";
inline constexpr const char* kElementPresetViewer = "preset-viewer";
inline constexpr const char* kElementDropPreset = "droppresetcomponent";
inline constexpr const char* kElementPresetLoader = "presetloader";
inline constexpr const char* kElementPresetMultiLoader = "presetmultiloader";

// --- the description's "database" section: the instruments whose presets the browser lists -----
inline const std::string kElementDatabase = "database";
inline const std::string kAttrInstruments = "instruments";

// --- attributes of the browser's elements ------------------------------------------------------
// "browser_toolbar_preset": the preset files' extension and the height of its menus' items.
inline const std::string kAttrExtension = "extension";
inline const std::string kAttrPopupItemHeight = "popup-item-height";
// "presetbrowser"
inline const std::string kAttrHighlightColor = "highlight-color";
inline const std::string kAttrDarkerColorCoef = "darker-color-coef";
// "browsercombobox": the list of names it offers.
inline const std::string kAttrItemType = "item-type";
// "preset-save-popup"
inline const std::string kAttrDarkeningParent = "darkening-parent";
// "smartsearchbar": the pause after typing before the search runs (ms).
inline const std::string kAttrRefreshDelay = "refresh-delay";
// The filled lists ("smartfilledcomponent", "editablesmartfilledcomponent",
// "filtercharacteristicsholder", "playlistcomponent").
inline const std::string kAttrTable = "table";
inline const std::string kAttrColumn = "column";
inline const std::string kAttrDisplayName = "display-name";
inline const std::string kAttrElemByRow = "elem-by-row";
inline const std::string kAttrPadding = "padding";
inline const std::string kAttrItemH = "item-h";
inline const std::string kAttrItemActiveColor = "item-active-color";
inline const std::string kAttrItemBgColor = "item-bg-color";
inline const std::string kAttrItemHoverColor = "item-hover-color";
inline const std::string kAttrTextColorHover = "text-color-hover";
inline const std::string kAttrTextColorActive = "text-color-active";
inline const std::string kAttrNotMatching = "not-matching";
inline const std::string kAttrFilterColumn = "filter-column";
inline const std::string kAttrFilterValue = "filter-value";
inline const std::string kAttrEditWidth = "edit-width"; // the editable lists' name editor

// "presetloader": which presets it loads; "presetmultiloader": how many loaders it holds.
inline const std::string kAttrLoaderMode = "mode";
inline const std::string kAttrVoiceCount = "nb-child";

// --- attributes of "droppresetcomponent" --------------------------------------------------------

inline constexpr const char* kDropSlotAttribute = "slot";
inline constexpr const char* kDropColourAttribute = "fg_drag_color";

// --- the information panel's queries (only preset keys, read as integers, are appended) ----------

/** Every characteristic's key and name, read with PresetInfoViewer::ReadCharacteristicMapRow. */
inline constexpr const char* kCharacteristicMapQuery = "SELECT key_id, name FROM Characteristics";
/** Followed by "(", the keys joined with ", ", ")" and " ORDER BY c.name ASC". */
inline constexpr const char* kSelectionCharacteristicsQuery =
    "SELECT DISTINCT c.name FROM Characteristics c INNER JOIN Preset_Characteristics pc ON pc.characteristic_key = "
    "c.key_id WHERE pc.preset_key IN ";
/** Followed by the keys joined with ", " and ")". */
inline constexpr const char* kSummaryQuery =
    "SELECT pi.key_id AS pID, pi.comment, pi.name AS pName,  pack AS pack_id, i.name AS iName, sd.name AS sdName, "
    "pi.type AS type_id, t.name AS tName, p.name AS pkName, pi.favorite AS pFav, pi.file_path AS pPath FROM Preset_Id "
    "pi INNER JOIN Types t ON t.key_id = pi.type INNER JOIN Instruments i ON i.key_id = pi.instrument_key INNER JOIN "
    "Sound_Designers sd ON sd.key_id = pi.sound_designer INNER JOIN Packs p ON p.key_id = pi.pack WHERE pi.key_id IN (";

} // namespace Velmora::JuceVelmoraLib::PresetBrowserNames
