"""The preset browser's parts of the editor description, for tools/generators/make_editor_gui.py: the
browser page (filters, search, result table, playlists), the preset toolbar of the header (previous,
the current preset's name with its modified mark, next, the browser tab, the settings menu) and the
save-as form laid over the whole editor. Each function returns the description's lines; positions
are relative to the element's parent."""

import palette

PANEL = palette.argb(palette.PANEL)
BUTTON = palette.argb(palette.CONTROL)
ACCENT = palette.argb(palette.ACCENT)
TEXT = palette.argb(palette.TEXT)
DIM = palette.argb(palette.DIM)
FIELD = palette.argb(palette.FIELD)

# The result list, its header and footer read these.
CONSTANTS = [
    '    <string name="BROWSER_FONT" value="HarvenSans-Book.ttf"/>',
    f'    <string name="BROWSER_GLOB_COLOR_1" value="{TEXT}"/>',
    '    <string name="BROWSER_GLOB_COLOR_2" value="FF5A6070"/>',
    f'    <string name="BROWSER_GLOB_COLOR_3" value="{FIELD}"/>',
    '    <string name="BROWSER_GLOB_COLOR_6" value="FFFFFFFF"/>',
    '    <string name="BROWSER_SPEC_COLOR_2" value="FF9FC4FF"/>',
    f'    <string name="BROWSER_SPEC_COLOR_3" value="{ACCENT}"/>',
    '    <string name="BROWSER_SPEC_COLOR_4" value="FF2C3440"/>',
    '    <double name="BROWSER_LINE_HEIGHT" value="22"/>',
    '    <double name="BROWSER_FONTSIZE_TEXT" value="14"/>',
    '    <double name="BROWSER_FONTSIZE_TITLE_1" value="13"/>',
    '    <double name="BROWSER_FONTSIZE_TITLE_2" value="18"/>',
    '    <double name="BROWSER_SCROLLBAR_WIDTH" value="10"/>',
]

ITEM = (f'item-h="22" item-active-color="{ACCENT}" item-bg-color="{FIELD}" item-hover-color="FF30343C" '
        f'text-color="{TEXT}" fontsize="13"')
BUTTON_LOOK = f'bg-color="{BUTTON}" bg-active-color="{ACCENT}" text-color="{TEXT}"'


def constants():
    """The constants element the browser needs."""
    return ["  <constants>", *CONSTANTS, "  </constants>"]


def _label(title, x, y, w, text, indent):
    return (f'{indent}<label title="{title}" x="{x}" y="{y}" w="{w}" h="18" text="{text}" fontsize="12" bold="1" '
            f'text-color="{DIM}" text-justify="l"/>')


def browser_page(x, y, w, h):
    """The browser panel "Smart_preset_browser" filling (x, y, w, h) of its page."""
    i = "        "
    left, right = 220, 200
    mid_x, mid_w = left + 12, w - left - right - 24
    list_h = 200
    filters = [
        f'{i}<zoomablecomponent title="Filter Viewport" x="0" y="0" w="{left}" h="{h}" attached_comp="Filter Content" '
        f'zooming="0" show-scrollbar="vertical" scroll-x-on-drag="0" scrollbar-width="8">',
        f'{i}  <smartcomponent title="Filter Content" x="0" y="0" w="{left - 10}" h="{h}">',
        _label("Factory Packs Label", 8, 4, 200, "FACTORY BANKS", i + "    "),
        f'{i}    <smartfilledcomponent title="Factory Packs Filter" x="4" y="24" w="{left - 20}" h="20" table="Packs" '
        f'column="pi.pack" filter-column="factory" filter-value="1" {ITEM}/>',
        _label("User Packs Label", 8, 156, 200, "USER BANKS", i + "    "),
        f'{i}    <smartfilledcomponent title="User Packs Filter" x="4" y="176" w="{left - 20}" h="20" table="Packs" '
        f'column="pi.pack" filter-column="factory" filter-value="0" {ITEM}/>',
        _label("Types Label", 8, 266, 200, "TYPES", i + "    "),
        f'{i}    <smartfilledcomponent title="Types Filter" x="4" y="286" w="{left - 20}" h="20" table="Types" '
        f'column="pi.type" {ITEM}/>',
        f'{i}    <smartfilledcomponent title="Instruments Filter" x="4" y="{h - 30}" w="{left - 20}" h="20" '
        f'table="Instruments" column="pi.instrument_key" {ITEM} not-matching="show"/>',
        f"{i}  </smartcomponent>",
        f"{i}</zoomablecomponent>",
    ]
    results = [
        f'{i}<smartsearchbar title="searchbar" x="{mid_x}" y="8" w="{mid_w - 110}" h="26" bg-color="{FIELD}" '
        f'text-color="{TEXT}" fontsize="15" refresh-delay="250"/>',
        f'{i}<button title="clear_filter_button" x="{mid_x + mid_w - 100}" y="8" w="100" h="26" text="Clear Filters" '
        f'fontsize="12" {BUTTON_LOOK}/>',
        f'{i}<presetbrowserresultlistheader title="PRL Header" x="{mid_x}" y="42" w="{mid_w}" h="56">',
        f'{i}  <icon-button title="PRL Header Sort Button 1" x="{mid_w // 2 - 40}" y="30" w="24" h="24" '
        f'icon-font="Velmora.ttf" icon-text="&#xE906;" text-color="{TEXT}"/>',
        f'{i}  <icon-button title="PRL Header Sort Button 2" x="{mid_w - 70}" y="30" w="24" h="24" '
        f'icon-font="Velmora.ttf" icon-text="&#xE906;" text-color="{TEXT}"/>',
        f'{i}  <icon-button title="PRL Header Sel Button" x="{mid_w - 40}" y="30" w="24" h="24" '
        f'icon-font="Velmora.ttf" icon-text="&#xE913;" text-color="{TEXT}"/>',
        f"{i}</presetbrowserresultlistheader>",
        f'{i}<zoomablecomponent title="Result Viewport" x="{mid_x}" y="100" w="{mid_w + 10}" h="{list_h}" '
        f'attached_comp="PRL Body" zooming="0" show-scrollbar="vertical" scroll-x-on-drag="0" scrollbar-width="10">',
        f'{i}  <presetbrowserresultlist title="PRL Body" x="0" y="0" w="{mid_w}" h="{list_h}"/>',
        f"{i}</zoomablecomponent>",
        f'{i}<presetbrowserresultlistfooter title="PRL Footer" x="{mid_x}" y="{102 + list_h}" w="{mid_w}" h="32"/>',
        *info_viewer(mid_x, 140 + list_h, mid_w + 10, h - 144 - list_h, i),
    ]
    px = w - right
    playlist_item = ITEM.replace(ACCENT, "FF3C9C6C").replace('item-h="22"', 'item-h="24"')
    playlists = [
        _label("Playlists Label", px + 4, 8, right - 8, "PLAYLISTS", i),
        f'{i}<playlistcomponent title="Playlists Filter" x="{px}" y="30" w="{right - 4}" h="20" table="Playlists" '
        f'elem-by-row="1" edit-width="{right - 14}" text-justify="l" '
        f'{playlist_item}/>',
        _label("Characteristics Label", px + 4, 150, right - 8, "CHARACTERISTICS", i),
        f'{i}<filtercharacteristicsholder title="Characteristics Filter" x="{px}" y="170" w="{right - 4}" h="20" '
        f'table="Characteristics" {ITEM.replace(ACCENT, "FFC8783C")}/>',
    ]
    # The playlists list's delete confirmation lives in the panel, where the list looks for it.
    confirm = [f'{i}<okcanceldialog title="missing playlist delete dialog" x="0" y="0" w="400" h="170" '
               f'window-title="Delete Playlist" hide="1"/>']
    return [f'      <presetbrowser title="Smart_preset_browser" x="{x}" y="{y}" w="{w}" h="{h}" bg-color="{PANEL}" '
            f'highlight-color="{ACCENT}">',
            *filters, *results, *playlists, *confirm,
            "      </presetbrowser>"]


def info_viewer(x, y, w, h, i):
    """The information panel "Preset Info Viewer" of the selected presets: name, instrument, favourite,
    edit/save and delete/cancel, designer, type, bank, comment and characteristics."""
    field = f'bg-color="{FIELD}" text-color="{TEXT}" fontsize="12"'
    small = f'fontsize="12" {BUTTON_LOOK}'

    def combo(title, kind, cx, cw):
        return [f'{i}  <browsercombobox title="{title}" x="{cx}" y="36" w="{cw}" h="24" item-type="{kind}">',
                f'{i}    <textbox title="{title} text" x="0" y="0" w="{cw - 22}" h="24" {field}/>',
                f'{i}    <button title="{title} button" x="{cw - 22}" y="0" w="22" h="24" text="v" {BUTTON_LOOK}/>',
                f"{i}  </browsercombobox>"]

    return [f'{i}<preset-viewer title="Preset Info Viewer" x="{x}" y="{y}" w="{w}" h="{h}" bg-color="{FIELD}">',
            f'{i}  <textbox title="Preset Name Editor" x="8" y="6" w="200" h="24" {field}/>',
            f'{i}  <textbox title="Preset Instrument Editor" x="214" y="6" w="90" h="24" {field}/>',
            f'{i}  <button title="Preset Favorite Selector" x="310" y="6" w="60" h="24" text="Favorite" '
            f'{small}/>',
            f'{i}  <button title="edit save preset view button" x="{w - 148}" y="6" w="68" h="24" text="Edit" '
            f'monostable="1" {small}/>',
            f'{i}  <button title="delete cancel preset button" x="{w - 76}" y="6" w="68" h="24" text="Delete" '
            f'monostable="1" {small}/>',
            f'{i}  <textbox title="Preset Sound Designer Editor" x="8" y="36" w="150" h="24" {field}/>',
            *combo("Preset Type Selector", "Types", 164, 150), *combo("Preset Pack Selector", "Packs", 320, 150),
            f'{i}  <textbox title="Preset Comments Editor" x="8" y="66" w="{w - 16}" h="36" multiline="1" {field}/>',
            f'{i}  <smartfilledcomponent title="preset_viewer_characteristics" x="8" y="108" w="{w - 16}" h="20" '
            f'table="Characteristics" elem-by-row="5" not-matching="show" {ITEM}/>',
            f"{i}</preset-viewer>"]


def preset_toolbar(x, y, w, h):
    """The preset toolbar "Preset Toolbar" at (x, y, w, h) of the header: previous, the current preset's
    name (with "*" while modified; a click lists the results), next, the browser page's tab and the
    settings menu (save, save as, import, export, window size, about). The type box is kept hidden."""
    arrow, tab, menu, gap = 16, 50, 16, 2
    name_w = w - 2 * arrow - tab - menu - 4 * gap
    parts = [("Toolbar_Preset_Previous", 0, arrow, "&lt;"), ("Toolbar_Preset_Preset", arrow + gap, name_w, ""),
             ("Toolbar_Preset_Next", arrow + 2 * gap + name_w, arrow, "&gt;"),
             ("Browser Tab", 2 * arrow + 3 * gap + name_w, tab, "Browser"),
             ("Toolbar_Settings_Button", w - menu, menu, "...")]
    out = [f'      <browser_toolbar_preset title="Preset Toolbar" x="{x}" y="{y}" w="{w}" h="{h}" extension="h3p" '
           f'popup-item-height="22">']
    for title, bx, bw, text in parts:
        out.append(f'        <button title="{title}" x="{bx}" y="0" w="{bw}" h="{h}" text="{text}" fontsize="11" '
                   f'{BUTTON_LOOK}/>')
    out.append(f'        <button title="Toolbar_Preset_Type" x="0" y="0" w="1" h="{h}" text="ALL TYPES" hide="1"/>')
    out.append("      </browser_toolbar_preset>")
    return out


def save_popup(w, h):
    """The save-as form "PresetSavePopup", centred over an editor of w x h."""
    fw, fh = 420, 560
    i = "      "
    field = f'bg-color="{FIELD}" text-color="{TEXT}" fontsize="13" editable="1"'

    def row(n, label):
        return _label(f"Save {label} Label", 16, 44 + n * 38, 90, label.upper(), i)

    def combo(title, kind, n):
        return [f'{i}<browsercombobox title="{title}" x="110" y="{40 + n * 38}" w="290" h="26" item-type="{kind}">',
                f'{i}  <textbox title="{title} text" x="0" y="0" w="264" h="26" {field}/>',
                f'{i}  <button title="{title} button" x="264" y="0" w="26" h="26" text="v" {BUTTON_LOOK}/>',
                f"{i}</browsercombobox>"]

    return [f'    <preset-save-popup title="PresetSavePopup" x="{(w - fw) // 2}" y="{(h - fh) // 2}" w="{fw}" '
            f'h="{fh}" bg-color="{palette.argb(palette.BACKGROUND, 0xF0)}" border="1" border-color="{ACCENT}" rounded-corners-size="8" hide="1">',
            f'{i}<label title="Save Title" x="16" y="10" w="300" h="22" text="SAVE PRESET" fontsize="15" bold="1" '
            f'text-color="{ACCENT}" text-justify="l"/>',
            row(0, "Name"), f'{i}<textbox title="Save Preset Name Editor" x="110" y="40" w="290" h="26" {field}/>',
            row(1, "Author"), f'{i}<textbox title="Save Author Name Editor" x="110" y="78" w="290" h="26" {field}/>',
            row(2, "Bank"), *combo("Save Pack Selector", "Packs", 2),
            row(3, "Type"), *combo("Save Type Selector", "Types", 3),
            row(4, "Comment"), f'{i}<textbox title="Save Comment Name Editor" x="110" y="192" w="290" h="26" {field}/>',
            f'{i}<editablesmartfilledcomponent title="Save Viewer Characteristics" x="16" y="228" w="384" h="20" '
            f'table="Characteristics" elem-by-row="4" {ITEM}/>',
            f'{i}<okcanceldialog title="missing save as information dialog" x="0" y="0" w="400" h="170" '
            f'window-title="Missing information" hide="1"/>',
            f'{i}<button title="Save Buttons Cancel" x="200" y="{fh - 40}" w="96" h="28" text="Cancel" {BUTTON_LOOK}/>',
            f'{i}<button title="Save Buttons Ok" x="304" y="{fh - 40}" w="96" h="28" text="Ok" {BUTTON_LOOK}/>',
            "    </preset-save-popup>"]


def dialogs():
    """The confirmation of the information panel, over the whole editor."""
    return ['    <okcanceldialog title="confirm delete preset dialog" x="0" y="0" w="400" h="170" '
            'window-title="Delete Presets" hide="1"/>']


def connections():
    """The browser's signals joined to the toolbar, the information panel and back."""
    return ['    <connect title="info follows" src="Smart_preset_browser" signal="NewPresetToDisplay" '
            'dest="Preset Info Viewer" slot="component-event"/>',
            '    <connect title="info edit" src="edit save preset view button" signal="ToggleStateChanged" '
            'dest="Preset Info Viewer" slot="switch-edit-mode"/>',
            '    <connect title="info delete" src="delete cancel preset button" signal="ToggleStateChanged" '
            'dest="Preset Info Viewer" slot="delete-preset"/>',
            '    <connect title="info save as" src="Preset Info Viewer" signal="SaveAs" dest="Preset Toolbar" '
            'slot="SaveAs"/>',
            '    <connect title="browser loads" src="Smart_preset_browser" signal="NewPresetSelected" '
            'dest="Preset Toolbar" slot="NewPresetToLoad"/>',
            '    <connect title="search refresh" src="searchbar" signal="SearchChanged" dest="Smart_preset_browser" '
            'slot="UpdateResult"/>',
            *[f'    <connect title="{name} refresh" src="{name}" signal="MouseDownVoid" dest="Smart_preset_browser" '
              'slot="UpdateResult"/>' for name in ("Factory Packs Filter", "User Packs Filter", "Types Filter",
                                                   "Characteristics Filter", "Instruments Filter")],
            '    <connect title="playlist refresh" src="Playlists Filter" signal="MouseDownVoid" '
            'dest="Smart_preset_browser" slot="UpdateResultPlaylist"/>']
