"""The editor's colours, shared by its description (make_editor_gui.py, browser_page.py) and the
images drawn for it: a dark theme with one accent colour. Each is (red, green, blue); `argb` gives
the description's "AARRGGBB" form."""

BACKGROUND = (0x1E, 0x21, 0x26)   # the window behind the panels
PANEL = (0x2A, 0x2E, 0x35)        # a panel, the header and the keyboard's strip
CONTROL = (0x3A, 0x3F, 0x47)      # a button, switch or list at rest
ACCENT = (0x3F, 0xA9, 0xF5)       # titles, an active button, the knob's value arc
TEXT = (0xE6, 0xE6, 0xE6)
DIM = (0x9A, 0xA3, 0xAD)          # row and column names
FIELD = (0x20, 0x23, 0x28)        # behind a value text, a meter or an editable field
WARM = (0xFF, 0xA0, 0x00)         # the filter envelopes, the mixer's first point


def argb(colour, alpha=0xFF):
    """`colour` in the description's form, opaque unless `alpha` says otherwise."""
    return "%02X%02X%02X%02X" % ((alpha,) + tuple(colour))
