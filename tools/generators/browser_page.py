"""The preset browser's parts of the editor description, for tools/generators/make_editor_gui.py:
the browser page (filters, search, result table, playlists), the preset toolbar of the header
(previous, the current preset's name with its modified mark, next, the browser tab, the settings
menu) and the save-as form laid over the whole editor. Each function returns the description's
elements; positions are relative to the element's parent."""
import palette
from description_tree import el
from styles import ACCENT, FIELD, PANEL, TEXT, look

# The result list, its header and footer read these.
STRING_CONSTANTS = [("BROWSER_FONT", "HarvenSans-Book.ttf"), ("BROWSER_GLOB_COLOR_1", TEXT),
                    ("BROWSER_GLOB_COLOR_2", "FF5A6070"), ("BROWSER_GLOB_COLOR_3", FIELD),
                    ("BROWSER_GLOB_COLOR_6", "FFFFFFFF"), ("BROWSER_SPEC_COLOR_2", "FF9FC4FF"),
                    ("BROWSER_SPEC_COLOR_3", ACCENT), ("BROWSER_SPEC_COLOR_4", "FF2C3440")]
# A button that acts on its release and keeps no state: without it a plain button is a toggle,
# left lit in the accent colour after its click (a lit Cancel the next time the form opens).
ACTION = {"monostable": 1, "istrigonmousedown": 0}
NUMERIC_CONSTANTS = [("BROWSER_LINE_HEIGHT", 22), ("BROWSER_FONTSIZE_TEXT", 14), ("BROWSER_FONTSIZE_TITLE_1", 13),
                     ("BROWSER_FONTSIZE_TITLE_2", 18), ("BROWSER_SCROLLBAR_WIDTH", 10)]


def constants():
    """The constants the browser needs, as children of the description's constants."""
    return ([el("string", name=name, value=value) for name, value in STRING_CONSTANTS] +
            [el("double", name=name, value=value) for name, value in NUMERIC_CONSTANTS])


def _label(title, x, y, w, text):
    return el("label", title=title, x=x, y=y, w=w, h=18, text=text, **look("Browser Heading"))


def browser_page(x, y, w, h):
    """The browser panel "Smart_preset_browser" filling (x, y, w, h) of its page."""
    left, right = 220, 200
    mid_x, mid_w = left + 12, w - left - right - 24
    list_h = 200
    filters = el(
        "zoomablecomponent",
        el("smartcomponent",
           _label("Factory Packs Label", 8, 4, 200, "FACTORY BANKS"),
           el("smartfilledcomponent", title="Factory Packs Filter", x=4, y=24, w=left - 20, h=20, table="Packs",
              column="pi.pack", filter_column="factory", filter_value=1, **look("Browser List")),
           _label("User Packs Label", 8, 156, 200, "USER BANKS"),
           el("smartfilledcomponent", title="User Packs Filter", x=4, y=176, w=left - 20, h=20, table="Packs",
              column="pi.pack", filter_column="factory", filter_value=0, **look("Browser List")),
           _label("Types Label", 8, 266, 200, "TYPES"),
           el("smartfilledcomponent", title="Types Filter", x=4, y=286, w=left - 20, h=20, table="Types",
              column="pi.type", **look("Browser List")),
           el("smartfilledcomponent", title="Instruments Filter", x=4, y=h - 30, w=left - 20, h=20,
              table="Instruments", column="pi.instrument_key", **look("Browser List"), not_matching="show"),
           title="Filter Content", x=0, y=0, w=left - 10, h=h),
        title="Filter Viewport", x=0, y=0, w=left, h=h, attached_comp="Filter Content", zooming=0,
        show_scrollbar="vertical", scroll_x_on_drag=0, scrollbar_width=8)

    def sort_button(title, bx, glyph):
        return el("icon-button", title=title, x=bx, y=30, w=24, h=24, icon_font="Velmora.ttf", icon_text=glyph,
                  text_color=TEXT)
    results = [
        el("smartsearchbar", title="searchbar", x=mid_x, y=8, w=mid_w - 110, h=26, bg_color=FIELD, text_color=TEXT,
           fontsize=15, refresh_delay=250, empty_text="Search presets", tooltip="Search the presets by name"),
        el("button", title="clear_filter_button", x=mid_x + mid_w - 100, y=8, w=100, h=26, text="Clear Filters",
           **ACTION, **look("Button")),
        el("presetbrowserresultlistheader",
           sort_button("PRL Header Sort Button 1", mid_w // 2 - 40, "\ue906"),
           sort_button("PRL Header Sort Button 2", mid_w - 70, "\ue906"),
           sort_button("PRL Header Sel Button", mid_w - 40, "\ue913"),
           title="PRL Header", x=mid_x, y=42, w=mid_w, h=56),
        el("zoomablecomponent",
           el("presetbrowserresultlist", title="PRL Body", x=0, y=0, w=mid_w, h=list_h),
           title="Result Viewport", x=mid_x, y=100, w=mid_w + 10, h=list_h, attached_comp="PRL Body", zooming=0,
           show_scrollbar="vertical", scroll_x_on_drag=0, scrollbar_width=10),
        el("presetbrowserresultlistfooter", title="PRL Footer", x=mid_x, y=102 + list_h, w=mid_w, h=32),
        info_viewer(mid_x, 140 + list_h, mid_w + 10, h - 144 - list_h),
    ]
    px = w - right
    playlists = [
        _label("Playlists Label", px + 4, 8, right - 8, "PLAYLISTS"),
        el("playlistcomponent", title="Playlists Filter", x=px, y=30, w=right - 4, h=20, table="Playlists",
           elem_by_row=1, edit_width=right - 14, text_justify="l",
           **look("Browser List", item_h=24, item_active_color="FF3C9C6C")),
        _label("Characteristics Label", px + 4, 150, right - 8, "CHARACTERISTICS"),
        # The cloud grows with the characteristics: it scrolls within the panel.
        el("zoomablecomponent",
           el("filtercharacteristicsholder", title="Characteristics Filter", x=0, y=0, w=right - 16, h=20,
              table="Characteristics", **look("Browser List", item_active_color="FFC8783C")),
           title="Characteristics Viewport", x=px, y=170, w=right - 4, h=h - 174, attached_comp="Characteristics Filter",
           zooming=0, show_scrollbar="vertical", scroll_x_on_drag=0, scrollbar_width=8),
    ]
    # The playlists list's delete confirmation lives in the panel, where the list looks for it.
    confirm = el("okcanceldialog", title="missing playlist delete dialog", x=0, y=0, w=400, h=170,
                 window_title="Delete Playlist", hide=1)
    return [el("presetbrowser", filters, results, playlists, confirm, title="Smart_preset_browser", x=x, y=y, w=w,
               h=h, bg_color=PANEL, highlight_color=ACCENT)]


def combo(title, kind, x, y, w, h, button_w, field, empty_text=None):
    """A text box with a button `button_w` wide that lists the database's `kind` names; the box
    shows `empty_text` greyed while it is empty."""
    return el("browsercombobox",
              el("textbox", title=f"{title} text", x=0, y=0, w=w - button_w, h=h, **field, empty_text=empty_text),
              el("button", title=f"{title} button", x=w - button_w, y=0, w=button_w, h=h, text="v",
                 **ACTION, **look("Form Button")),
              title=title, x=x, y=y, w=w, h=h, item_type=kind)


def info_viewer(x, y, w, h):
    """The information panel "Preset Info Viewer" of the selected presets: name, instrument, favourite,
    edit/save and delete/cancel, designer, type, bank, comment and characteristics."""
    field = look("Field")

    def named(text):
        """A field's name, shown greyed while the field is empty and as its tooltip."""
        return {"empty_text": text, "tooltip": text}
    return el("preset-viewer",
              el("textbox", title="Preset Name Editor", x=8, y=6, w=200, h=24, **field, **named("Preset name")),
              el("textbox", title="Preset Instrument Editor", x=214, y=6, w=90, h=24, **field, **named("Instrument")),
              el("button", title="Preset Favorite Selector", x=310, y=6, w=60, h=24, text="Favorite", **look("Button")),
              el("button", title="edit save preset view button", x=w - 148, y=6, w=68, h=24, text="Edit", monostable=1,
                 **look("Button")),
              el("button", title="delete cancel preset button", x=w - 76, y=6, w=68, h=24, text="Delete",
                 monostable=1, **look("Button")),
              el("textbox", title="Preset Sound Designer Editor", x=8, y=36, w=150, h=24, **field,
                 **named("Sound designer")),
              combo("Preset Type Selector", "Types", 164, 36, 150, 24, 22, field, "Type"),
              combo("Preset Pack Selector", "Packs", 320, 36, 150, 24, 22, field, "Bank"),
              el("textbox", title="Preset Comments Editor", x=8, y=66, w=w - 16, h=36, multiline=1, **field,
                 **named("Comment")),
              el("smartfilledcomponent", title="preset_viewer_characteristics", x=8, y=108, w=w - 16, h=20,
                 table="Characteristics", elem_by_row=5, not_matching="show", **look("Browser List")),
              title="Preset Info Viewer", x=x, y=y, w=w, h=h, bg_color=FIELD)


def preset_toolbar(x, y, w, h):
    """The preset toolbar "Preset Toolbar" at (x, y, w, h) of the header: previous, the current preset's
    name (with "*" while modified; a click lists the results), next, the browser page's tab and the
    settings menu (save, save as, import, export, window size, about). The type box is kept hidden."""
    arrow, tab, menu, gap = 16, 50, 16, 2
    name_w = w - 2 * arrow - tab - menu - 4 * gap
    parts = [("Toolbar_Preset_Previous", 0, arrow, "<"), ("Toolbar_Preset_Preset", arrow + gap, name_w, ""),
             ("Toolbar_Preset_Next", arrow + 2 * gap + name_w, arrow, ">"),
             ("Browser Tab", 2 * arrow + 3 * gap + name_w, tab, "Browser"),
             ("Toolbar_Settings_Button", w - menu, menu, "...")]
    return [el("browser_toolbar_preset",
               [el("button", title=title, x=bx, y=0, w=bw, h=h, text=text, **look("Button", fontsize=11))
                for title, bx, bw, text in parts],
               el("button", title="Toolbar_Preset_Type", x=0, y=0, w=1, h=h, text="ALL TYPES", hide=1),
               title="Preset Toolbar", x=x, y=y, w=w, h=h, extension="h3p", popup_item_height=22)]


def save_popup(w, h):
    """The save-as form "PresetSavePopup", centred over an editor of w x h."""
    fw, fh = 420, 560
    field = look("Field", fontsize=13, editable=1)

    def row(n, label):
        return _label(f"Save {label} Label", 16, 44 + n * 38, 90, label.upper())

    return [el("preset-save-popup",
               el("label", title="Save Title", x=16, y=10, w=300, h=22, text="SAVE PRESET",
                  **look("Panel Title", fontsize=15)),
               row(0, "Name"), el("textbox", title="Save Preset Name Editor", x=110, y=40, w=290, h=26, **field),
               row(1, "Author"), el("textbox", title="Save Author Name Editor", x=110, y=78, w=290, h=26, **field),
               row(2, "Bank"), combo("Save Pack Selector", "Packs", 110, 40 + 2 * 38, 290, 26, 26, field),
               row(3, "Type"), combo("Save Type Selector", "Types", 110, 40 + 3 * 38, 290, 26, 26, field),
               row(4, "Comment"),
               el("textbox", title="Save Comment Name Editor", x=110, y=192, w=290, h=26, **field),
               el("editablesmartfilledcomponent", title="Save Viewer Characteristics", x=16, y=228, w=384, h=20,
                  table="Characteristics", elem_by_row=4, **look("Browser List")),
               el("okcanceldialog", title="missing save as information dialog", x=0, y=0, w=400, h=170,
                  window_title="Missing information", hide=1),
               el("button", title="Save Buttons Cancel", x=200, y=fh - 40, w=96, h=28, text="Cancel",
                  **ACTION, **look("Form Button")),
               el("button", title="Save Buttons Ok", x=304, y=fh - 40, w=96, h=28, text="Ok", **ACTION,
                  **look("Form Button")),
               title="PresetSavePopup", x=(w - fw) // 2, y=(h - fh) // 2, w=fw, h=fh,
               bg_color=palette.argb(palette.BACKGROUND, 0xF0), border=1, border_color=ACCENT,
               rounded_corners_size=8, hide=1)]


def dialogs():
    """The confirmation of the information panel, over the whole editor."""
    return [el("okcanceldialog", title="confirm delete preset dialog", x=0, y=0, w=400, h=170,
               window_title="Delete Presets", hide=1)]


def connections():
    """The browser's signals joined to the toolbar, the information panel and back."""
    joins = [("info follows", "Smart_preset_browser", "NewPresetToDisplay", "Preset Info Viewer", "component-event"),
             ("info edit", "edit save preset view button", "ToggleStateChanged", "Preset Info Viewer",
              "switch-edit-mode"),
             ("info delete", "delete cancel preset button", "ToggleStateChanged", "Preset Info Viewer",
              "delete-preset"),
             ("info save as", "Preset Info Viewer", "SaveAs", "Preset Toolbar", "SaveAs"),
             ("browser loads", "Smart_preset_browser", "NewPresetSelected", "Preset Toolbar", "NewPresetToLoad"),
             ("search refresh", "searchbar", "SearchChanged", "Smart_preset_browser", "UpdateResult"),
             *[(f"{name} refresh", name, "MouseDownVoid", "Smart_preset_browser", "UpdateResult")
               for name in ("Factory Packs Filter", "User Packs Filter", "Types Filter", "Characteristics Filter",
                            "Instruments Filter")],
             ("playlist refresh", "Playlists Filter", "MouseDownVoid", "Smart_preset_browser", "UpdateResultPlaylist")]
    return [el("connect", title=title, src=src, signal=signal, dest=dest, slot=slot)
            for title, src, signal, dest, slot in joins]
