"""The keyboard zones panel of the editor's GUI description: one key-range selector a zone, bound to
the zone's lower and upper key (ZONEn_INF and ZONEn_SUP stand for both ends of their side, the zones
having no fades), drawn over the engine's keys 24 to 120. make_editor_gui.py places it on a page."""
from description_tree import el
from styles import ACCENT, FIELD, look

ZONES = 4
LABEL_W = 72
FIRST_KEY, LAST_KEY = 24, 120  # the engine's keys: a zone key is trunc(96 x value + 24)


def zones_panel(x, y, w, h):
    """The panel in the rectangle (x, y, w, h) of its page, one row a zone. Titles: "Zone Ranges
    Panel", "Zone Ranges Title", "Zone n Label", "Zone n Key Range"."""
    keys_w = w - LABEL_W - 8
    row_h = (h - 28) // ZONES
    rows = []
    for n in range(1, ZONES + 1):
        row = 28 + (n - 1) * row_h
        rows += [el("label", title=f"Zone {n} Label", x=8, y=row, w=60, h=row_h - 8, text=f"Zone {n}",
                    **look("Caption", fontsize=12)),
                 el("kbdrangeselector", [el("multiple_params", param=f"ZONE{n}_{side}")
                                         for side in ("INF", "INF", "SUP", "SUP")],
                    title=f"Zone {n} Key Range", x=LABEL_W, y=row, w=keys_w, h=row_h - 8, first_key=FIRST_KEY,
                    last_key=LAST_KEY, fg_color=ACCENT, bg_color=FIELD)]
    return [el("label",
               el("label", title="Zone Ranges Title", x=8, y=4, w=w - 16, h=20, text="ZONE KEY RANGES",
                  **look("Panel Title", fontsize=13)),
               rows, title="Zone Ranges Panel", x=x, y=y, w=w, h=h, **look("Panel"))]
