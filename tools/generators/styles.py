"""The editor's looks: its colours in the description's form, its fonts, and the predefined styles
that the description's elements wear (make_editor_gui.py, browser_page.py, zones_panel.py). Each
style is written once in the description; an element names it, and its own attributes win over
the style's."""
from description_tree import attribute_name, el
import palette
from palette import argb

BACKGROUND = argb(palette.BACKGROUND)
PANEL = argb(palette.PANEL)
CONTROL = argb(palette.CONTROL)
ACCENT = argb(palette.ACCENT)
TEXT = argb(palette.TEXT)
DIM = argb(palette.DIM)
FIELD = argb(palette.FIELD)
WARM = argb(palette.WARM)

FONT = 11
VALUE_FONT = 10  # a value and its unit ("20000.00 Hz") fit a cell
KNOB_IMAGE = "bitmap/knobs/__SIZE__/Knob_64.png"

STYLES = {
    # A parameter's controls.
    "Knob": {"image": KNOB_IMAGE},
    "Value Text": {"fontsize": VALUE_FONT, "text-color": TEXT, "bg-color": FIELD},
    "Switch": {"text": "OFF", "text-active": "ON", "bg-color": CONTROL, "bg-active-color": ACCENT,
               "text-color": TEXT, "fontsize": FONT},
    "List": {"header": 0, "item-height": 20, "bg-color": CONTROL, "text-color": TEXT, "fontsize": FONT},
    "Envelope": {"bg-color": FIELD},  # its reader takes "status" from the element alone
    # Buttons: the page, section and patch tabs and the header's; those of the browser's forms keep
    # the look-and-feel's font.
    "Button": {"bg-color": CONTROL, "bg-active-color": ACCENT, "text-color": TEXT, "fontsize": 12},
    "Form Button": {"bg-color": CONTROL, "bg-active-color": ACCENT, "text-color": TEXT},
    # Panels and their texts.
    "Panel": {"bg-color": PANEL, "rounded-corners-size": 6},
    "Panel Title": {"fontsize": 12, "bold": 1, "text-color": ACCENT, "text-justify": "l"},
    "Column Name": {"fontsize": FONT, "text-color": DIM},
    "Row Name": {"fontsize": FONT, "bold": 1, "text-color": DIM, "text-justify": "l"},
    "Caption": {"fontsize": FONT, "text-color": DIM, "text-justify": "l"},
    # The preset browser: its headings, lists and text fields.
    "Browser Heading": {"fontsize": 12, "bold": 1, "text-color": DIM, "text-justify": "l"},
    "Browser List": {"item-h": 22, "item-active-color": ACCENT, "item-bg-color": FIELD,
                     "item-hover-color": "FF30343C", "text-color": TEXT, "fontsize": 13},
    "Field": {"bg-color": FIELD, "text-color": TEXT, "fontsize": 12},
}


def look(style, **overrides):
    """The attributes that give an element the look `style`, with `overrides` of its own."""
    if style not in STYLES:
        raise KeyError("no style " + style)
    attributes = {"predefined-style": style}
    attributes.update((attribute_name(k), str(v)) for k, v in overrides.items())
    return attributes


def predefined_styles():
    """The description's section that defines every style."""
    return el("predefined-styles", [el("predefined-style", title=title, **attributes)
                                    for title, attributes in STYLES.items()])
