"""The keyboard zones panel of the editor's GUI description: one key-range selector a zone, bound to
the zone's lower and upper key (ZONEn_INF and ZONEn_SUP stand for both ends of their side, the zones
having no fades). make_editor_gui.py places it on a page."""

ZONES = 4
KEYS_W = 384  # 128 keys of 3 pixels
ROW_H = 44


def zones_panel(x, y, colours):
    """The panel's elements at (x, y) on its page; `colours` names the editor's "panel", "accent",
    "dim" and "field" colours. Titles: "Zones Panel", "Zones Title", "Zone n Label", "Zone n Key Range"."""
    w = 72 + KEYS_W + 8
    h = 28 + ZONES * ROW_H
    out = [f'      <label title="Zones Panel" x="{x}" y="{y}" w="{w}" h="{h}" bg-color="{colours["panel"]}" '
           f'rounded-corners-size="6">',
           f'        <label title="Zones Title" x="8" y="4" w="{w - 16}" h="20" text="KEYBOARD ZONES" fontsize="13" '
           f'bold="1" text-color="{colours["accent"]}" text-justify="l"/>']
    for n in range(1, ZONES + 1):
        row = 28 + (n - 1) * ROW_H
        out += [f'        <label title="Zone {n} Label" x="8" y="{row}" w="60" h="36" text="Zone {n}" fontsize="12" '
                f'text-color="{colours["dim"]}" text-justify="l"/>',
                f'        <kbdrangeselector title="Zone {n} Key Range" x="72" y="{row}" w="{KEYS_W}" h="36" '
                f'fg-color="{colours["accent"]}" bg-color="{colours["field"]}">',
                *[f'          <multiple_params param="ZONE{n}_{side}"/>' for side in ("INF", "INF", "SUP", "SUP")],
                "        </kbdrangeselector>"]
    out.append("      </label>")
    return out
