"""The editor's colours, shared by its description (make_editor_gui.py, browser_page.py) and every
image drawn for it: a dark theme with one accent colour, and the keys of the drawn keyboards. Each
is (red, green, blue); `argb` gives the description's "AARRGGBB" form."""
from collections import namedtuple

BACKGROUND = (0x1E, 0x21, 0x26)   # the window behind the panels
PANEL = (0x2A, 0x2E, 0x35)        # a panel, the header and the keyboard's strip
CONTROL = (0x3A, 0x3F, 0x47)      # a button, switch or list at rest
ACCENT = (0x3F, 0xA9, 0xF5)       # titles, an active button, the knob's value arc
TEXT = (0xE6, 0xE6, 0xE6)
DIM = (0x9A, 0xA3, 0xAD)          # row and column names
FIELD = (0x20, 0x23, 0x28)        # behind a value text, a meter or an editable field
WARM = (0xFF, 0xA0, 0x00)         # the filter envelopes, the mixer's first point

CLEAR = (0, 0, 0, 0)              # a transparent pixel (red, green, blue, alpha)

# The keys of a drawn keyboard: a white and a black key's face at rest and pressed, their outlines,
# and the shade a pressed black key casts on the white key to its right (None: none drawn).
KeyColours = namedtuple("KeyColours", "white_up white_down white_edge black_up black_down black_edge shadow")

# The bitmap keyboard and the soft keyboard (make_keyboard_images.py).
KEYBOARD = KeyColours(white_up=(0xF4, 0xF4, 0xF0), white_down=(0x9C, 0xC8, 0xF0), white_edge=(0x70, 0x70, 0x74),
                      black_up=(0x1C, 0x1D, 0x22), black_down=(0x3F, 0x7F, 0xC0), black_edge=(0x05, 0x05, 0x08),
                      shadow=None)
# The eight-position keyboard (make_position_images.py): one outline for both kinds of key.
EIGHT_KEYS = KeyColours(white_up=(0xF2, 0xF2, 0xEE), white_down=(0x8C, 0xC0, 0xF0), white_edge=(0x60, 0x60, 0x66),
                        black_up=(0x20, 0x21, 0x26), black_down=(0x30, 0x70, 0xC0), black_edge=(0x60, 0x60, 0x66),
                        shadow=(0x50, 0x50, 0x58))
# A black key's picture on both keyboards, in pixels: its width and the height of its face.
BLACK_KEY_W, BLACK_KEY_H = 14, 70

JOYSTICK_BASE = (0x2A, 0x2D, 0x33)
JOYSTICK_KNOB = (0xFF, 0xA0, 0x20)


def argb(colour, alpha=0xFF):
    """`colour` in the description's form, opaque unless `alpha` says otherwise."""
    return "%02X%02X%02X%02X" % ((alpha,) + tuple(colour))
