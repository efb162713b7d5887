"""The keyboard zones panel of the editor's GUI description: one key-range selector a zone, bound to
the zone's lower and upper key (ZONEn_INF and ZONEn_SUP stand for both ends of their side, the zones
having no fades), drawn over the engine's keys 24 to 120. make_editor_gui.py places it on a page."""

ZONES = 4
LABEL_W = 72
FIRST_KEY, LAST_KEY = 24, 120  # the engine's keys: a zone key is trunc(96 x value + 24)


def zones_panel(x, y, w, h, colours):
    """The panel's elements in the rectangle (x, y, w, h) of its page, one row a zone; `colours`
    names the editor's "panel", "accent", "dim" and "field" colours. Titles: "Zone Ranges Panel",
    "Zone Ranges Title", "Zone n Label", "Zone n Key Range"."""
    keys_w = w - LABEL_W - 8
    row_h = (h - 28) // ZONES
    out = [f'      <label title="Zone Ranges Panel" x="{x}" y="{y}" w="{w}" h="{h}" bg-color="{colours["panel"]}" '
           f'rounded-corners-size="6">',
           f'        <label title="Zone Ranges Title" x="8" y="4" w="{w - 16}" h="20" text="ZONE KEY RANGES" fontsize="13" '
           f'bold="1" text-color="{colours["accent"]}" text-justify="l"/>']
    for n in range(1, ZONES + 1):
        row = 28 + (n - 1) * row_h
        out += [f'        <label title="Zone {n} Label" x="8" y="{row}" w="60" h="{row_h - 8}" text="Zone {n}" fontsize="12" '
                f'text-color="{colours["dim"]}" text-justify="l"/>',
                f'        <kbdrangeselector title="Zone {n} Key Range" x="{LABEL_W}" y="{row}" w="{keys_w}" h="{row_h - 8}" '
                f'first-key="{FIRST_KEY}" last-key="{LAST_KEY}" fg-color="{colours["accent"]}" '
                f'bg-color="{colours["field"]}">',
                *[f'          <multiple_params param="ZONE{n}_{side}"/>' for side in ("INF", "INF", "SUP", "SUP")],
                "        </kbdrangeselector>"]
    out.append("      </label>")
    return out
