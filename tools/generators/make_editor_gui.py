#!/usr/bin/env python3
"""Writes resources/harven_vst3_gui.xml, the editor's GUI description, from the content file
resources/harven_vst3.xml (which tells a knob's parameter from a switch's or a list's).

The window: a header (product name, the page tabs, the preset toolbar (with the browser's tab), MIDI learn, the MIDI
configuration menu, the CPU meter, the output level meter, the size switch, About) over the pages,
and the playable keyboard along the bottom. The pages:
- Patch: a selector for patch 1-8 and, for the selected patch, its voice (both lines' oscillator,
  filters, LFO, key and touch response, the filter and amplifier envelopes with their editors, the
  line mix) or its modulation (the ten slots: source, destination, amount).
- Cards: each card's patch, levels and tuning; the four keyboard zones with their key ranges on a
  keyboard; the arpeggiator.
- Global: vibrato, ring modulator, touch, keyboard scaling, pedals and performance settings, chorus
  and delay.
- Browser: the preset browser (filters, search, results, playlists, the selected presets' information).
Every control is drawn from one table layout: a row label, then per cell the control (a knob for a
continuous parameter, an on/off switch for two values, a list for more) with its value text below,
and a tooltip naming it. Coordinates are at the base resolution ("normal"); the "large" resolution
scales everything by 1.5, with its own knob and key images (tools/generators/make_knob_images.py and
tools/generators/make_keyboard_images.py write both).
Change the tables below and run the script again; the result is committed."""
import os
import re
import sys

sys.dont_write_bytecode = True  # no compiled modules beside the scripts
import browser_page  # noqa: E402
import palette  # noqa: E402
from zones_panel import zones_panel  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
OUT = os.path.join(ROOT, "resources", "harven_vst3_gui.xml")
CONTENT = os.path.join(ROOT, "resources", "harven_vst3.xml")

WIDTH, HEIGHT = 1000, 650
HEADER = 56
KEYBOARD_H = 64
PAGE_H = HEIGHT - HEADER - KEYBOARD_H
PATCHES = 8
RESOLUTIONS = [("normal", 1.0), ("large", 1.5)]

BACKGROUND = palette.argb(palette.BACKGROUND)
PANEL = palette.argb(palette.PANEL)
CONTROL = palette.argb(palette.CONTROL)
ACCENT = palette.argb(palette.ACCENT)
TEXT = palette.argb(palette.TEXT)
DIM = palette.argb(palette.DIM)
VALUE_BG = palette.argb(palette.FIELD)
WARM = palette.argb(palette.WARM)

# The table grid.
ROW_LABEL_W = 50
WIDE_LABEL_W = 80  # "Transpose", "Ring mod", "Zone 4"
NO_LABEL_W = 8
CELL_W = 58
ROW_H = 42
TITLE_H = 18
COLUMN_HEADER_H = 14
KNOB = 26
SWITCH_W, SWITCH_H = 44, 20
VALUE_H = 14
FONT = 11
VALUE_FONT = 10  # a value and its unit ("20000.00 Hz") fit a cell
GAP = 8

KNOB_IMAGE = "bitmap/knobs/__SIZE__/Knob_64.png"


def read_items():
    """Parameter name -> (number of values, 0 for a continuous parameter; the item texts)."""
    items_of = {}
    text = open(CONTENT, encoding="utf-8").read()
    for match in re.finditer(r'<param name="([^"]+)"([^>]*?)(/>|>(.*?)</param>)', text, re.S):
        name, body = match.group(1), match.group(4) or ""
        items, texts = 0, []
        for item in re.finditer(r"<item ([^>]*)/>", body):
            span = re.search(r'from="(-?\d+)" to="(-?\d+)"', item.group(1))
            items += int(span.group(2)) - int(span.group(1)) + 1 if span else 1
            label = re.search(r'text="([^"]*)"', item.group(1))
            texts.append(label.group(1) if label else "")
        items_of[name] = (items, texts)
    return items_of


ITEMS = read_items()


def control(title, param, x, y, w, tooltip):
    """The control of one parameter at (x, y) in a cell of width w: a knob with its value text
    below for a continuous parameter, a toggle button for a switch (items "Off" and "On"), a list
    of the item names for any other choice (its box shows the chosen item)."""
    items, texts = ITEMS[param]
    out = []
    if items == 0:
        out.append(f'<knob title="{title}" x="{x + (w - KNOB) // 2}" y="{y}" w="{KNOB}" h="{KNOB}" param="{param}" '
                   f'image="{KNOB_IMAGE}" tooltip="{tooltip}"/>')
        out.append(f'<paramtext title="{title} Value" x="{x + 1}" y="{y + KNOB}" w="{w - 2}" h="{VALUE_H}" '
                   f'param="{param}" fontsize="{VALUE_FONT}" text-color="{TEXT}" bg-color="{VALUE_BG}" '
                   f'tooltip="{tooltip}"/>')
    elif items == 2 and texts == ["Off", "On"]:
        switch_w = min(SWITCH_W, w - 4)
        out.append(f'<buttoncontrolled title="{title}" x="{x + (w - switch_w) // 2}" y="{y + 8}" w="{switch_w}" '
                   f'h="{SWITCH_H}" text="OFF" text-active="ON" param="{param}" bg-color="{CONTROL}" bg-active-color="{ACCENT}" '
                   f'text-color="{TEXT}" fontsize="{FONT}" tooltip="{tooltip}"/>')
    else:
        out.append(f'<combobox title="{title}" x="{x + 2}" y="{y + 8}" w="{w - 4}" h="{SWITCH_H}" param="{param}" '
                   f'header="0" item-height="20" bg-color="{CONTROL}" text-color="{TEXT}" fontsize="{FONT}" '
                   f'tooltip="{tooltip}"/>')
    return out


def panel(title, x, y, w, h, heading, children, indent="      "):
    """A titled panel holding `children` (lines at the panel's origin)."""
    out = [f'{indent}<label title="{title} Panel" x="{x}" y="{y}" w="{w}" h="{h}" bg-color="{PANEL}" '
           f'rounded-corners-size="6">',
           f'{indent}  <label title="{title} Title" x="8" y="2" w="{w - 16}" h="{TITLE_H - 2}" text="{heading}" '
           f'fontsize="12" bold="1" text-color="{ACCENT}" text-justify="l"/>']
    out += [f"{indent}  {line}" for line in children]
    out.append(f"{indent}</label>")
    return out


def column_widths(columns, cell_w):
    """`cell_w` is one width for every column or a list of widths."""
    return [cell_w] * columns if isinstance(cell_w, int) else list(cell_w[:columns])


def table_size(columns, rows, cell_w=CELL_W, label_w=ROW_LABEL_W):
    return label_w + sum(column_widths(columns, cell_w)) + 6, TITLE_H + COLUMN_HEADER_H + rows * ROW_H + 4


def table(title, x, y, heading, columns, rows, cell, indent="      ", cell_w=CELL_W, label_w=ROW_LABEL_W):
    """A titled table: `columns` names the columns, `rows` is a list of (row label, row key), and
    `cell(row key, column index)` gives the parameter of a cell (or None for an empty one). Each
    control's title is "<title> <row label> <column name>"."""
    widths = column_widths(len(columns), cell_w)
    w, h = table_size(len(columns), len(rows), cell_w, label_w)
    lines = []
    left = [label_w + sum(widths[:c]) for c in range(len(columns))]
    for c, name in enumerate(columns):
        lines.append(f'<label title="{title} {name} Name" x="{left[c]}" y="{TITLE_H}" w="{widths[c]}" '
                     f'h="{COLUMN_HEADER_H}" text="{name}" fontsize="{FONT}" text-color="{DIM}"/>')
    for r, (label, key) in enumerate(rows):
        top = TITLE_H + COLUMN_HEADER_H + r * ROW_H
        if label:
            lines.append(f'<label title="{title} {label} Name" x="6" y="{top + 6}" w="{label_w - 8}" h="16" '
                         f'text="{label}" fontsize="{FONT}" bold="1" text-color="{DIM}" text-justify="l"/>')
        for c, name in enumerate(columns):
            param = cell(key, c)
            if param is None:
                continue
            control_title = " ".join(part for part in (title, label, name) if part)
            tooltip = " ".join(part for part in (heading.title(), label, name) if part)
            lines += control(control_title, param, left[c], top + 2, widths[c], tooltip)
    return panel(title, x, y, w, h, heading, lines, indent)


# ---- The patch page -----------------------------------------------------------------------------

LINES = [("Line 1", 1), ("Line 2", 2)]
OSCILLATOR = [("Tune", "OSC{l}_ACCORD"), ("Width", "OSC{l}_WIDTH"), ("Sine", "OSC{l}_SINUS"), ("Noise", "OSC{l}_NOISE"),
              ("Saw/Tri", "OSC{l}_SAW_TRI"), ("Square", "OSC{l}_SQR"), ("Key trk", "OSC{l}_KEYB"),
              ("Sine on", "OSC{l}_ON_SIN"), ("Range", "RANGE{l}"), ("Link", None)]
LINK = {1: "OSC1_SYNCHRO", 2: "OSC2_DERIVE"}  # line 1: sync to line 2; line 2: derived from line 1
FILTERS = [("Low cut", "CUTOFF_LOW{l}"), ("Low res", "RES_LOW{l}"), ("Low on", "ON_LOW{l}"),
           ("High cut", "CUTOFF_HIGHT{l}"), ("High res", "RES_HIGHT{l}"), ("High on", "ON_HIGHT{l}"),
           ("Type", "FILTRE{l}_TYPE")]
LFO = [("Speed", "LFO{l}_SPEED"), ("Depth", "LFO{l}_DEPTH_PWM"), ("Wave", "LFO{l}_WAVE"), ("Trigger", "LFO{l}_TRIGG"),
       ("Sync", "LFO{l}_SYNC")]
RESPONSE = [("Key brt", "INITIAL_BRILLANCE{l}"), ("Key lvl", "INITIAL_LEVEL{l}"),
            ("Touch brt", "AFTER_BRILLANCE{l}"), ("Touch lvl", "AFTER_LEVEL{l}")]
FILTER_ENV = [("Initial", "INIT_LEVEL_VCF{l}"), ("Attack", "ATTACK_TEMPS_VCF{l}"), ("Peak", "ATTACK_LEVEL_VCF{l}"),
              ("Decay", "DECAY_TEMPS_VCF{l}"), ("Sustain", "LEVEL_VCF{l}"), ("Release", "RELEASE_TEMPS_VCF{l}")]
AMP_ENV = [("Attack", "ATTACK_TEMPS_VCA{l}"), ("Decay", "DECAY_TEMPS_VCA{l}"), ("Sustain", "SUSTAIN_LEVEL_VCA{l}"),
           ("Release", "RELEASE_TEMPS_VCA{l}"), ("Volume", "VOLUME_VCA{l}")]
MIX = [("Detune", "DETUNE"), ("Mix", "MIXE")]
# The envelope editors' roles, bound to the patch's parameters.
AMP_ROLES = [("attack", "ATTACK_TEMPS_VCA{l}"), ("peak", "VOLUME_VCA{l}"), ("decay", "DECAY_TEMPS_VCA{l}"),
             ("sustain", "SUSTAIN_LEVEL_VCA{l}"), ("release", "RELEASE_TEMPS_VCA{l}")]
FILTER_ROLES = [("initial_peak", "INIT_LEVEL_VCF{l}"), ("attack", "ATTACK_TEMPS_VCF{l}"),
                ("peak", "ATTACK_LEVEL_VCF{l}"), ("decay", "DECAY_TEMPS_VCF{l}"), ("sustain", "LEVEL_VCF{l}"),
                ("release", "RELEASE_TEMPS_VCF{l}")]
MOD_SLOTS = 10
SLOT_LABEL_W = 60  # "Slot 10"
SELECTOR_H = 30
SECTIONS = ["Voice", "Modulation"]


def line_table(patch, title, x, y, heading, columns, indent):
    def cell(line, c):
        name = columns[c][1]
        if name is None:
            name = LINK[line]
        return f"Patch{patch}_" + name.format(l=line)
    return table(f"Patch{patch} {title}", x, y, heading, [c[0] for c in columns], LINES, cell, indent)


def envelope_editors(patch, x, y, w, h):
    """The four envelope editors of the patch (filter and amplifier of each line), dragged by their
    points; the editor's index identifies it among all the patches' editors."""
    lines = []
    editor_w = (w - 16 - 3 * GAP) // 4
    editor_h = h - TITLE_H - 22
    for i, (line, kind, colour, roles) in enumerate([(1, "Filter", WARM, FILTER_ROLES), (1, "Amp", ACCENT, AMP_ROLES),
                                                      (2, "Filter", WARM, FILTER_ROLES),
                                                      (2, "Amp", ACCENT, AMP_ROLES)]):
        ex = 8 + i * (editor_w + GAP)
        lines.append(f'<label title="Patch{patch} Line{line} {kind}Envelope Name" x="{ex}" y="{TITLE_H}" '
                     f'w="{editor_w}" h="16" text="Line {line} {kind.lower()}" fontsize="{FONT}" text-color="{DIM}" '
                     f'text-justify="l"/>')
        index = 4 * (patch - 1) + i + 1
        lines.append(f'<adsrenvelope title="Patch{patch} Line{line} {kind}Envelope" x="{ex}" y="{TITLE_H + 18}" '
                     f'w="{editor_w}" h="{editor_h}" index="{index}" status="3" fg-color="{colour}" '
                     f'bg-color="{VALUE_BG}" tooltip="Line {line} {kind.lower()} envelope: drag its points">')
        lines += [f'  <multiple_params param="Patch{patch}_{param.format(l=line)}" title="{role}"/>'
                  for role, param in roles]
        lines.append("</adsrenvelope>")
    return panel(f"Patch{patch} Envelopes", x, y, w, h, "ENVELOPES", lines, "          ")


def voice_section(patch):
    """The patch's voice: three rows of tables and the envelope editors below them."""
    out = []
    y = 0
    row1 = [("Oscillator", "OSCILLATOR", OSCILLATOR), ("Lfo", "LFO", LFO)]
    row2 = [("Filters", "FILTERS", FILTERS), ("Response", "KEY / TOUCH RESPONSE", RESPONSE)]
    row3 = [("FilterEnvelope", "FILTER ENVELOPE", FILTER_ENV), ("AmpEnvelope", "AMP ENVELOPE", AMP_ENV)]
    for row in (row1, row2, row3):
        x = GAP
        for title, heading, columns in row:
            out += line_table(patch, title, x, y, heading, columns, "          ")
            x += table_size(len(columns), 2)[0] + GAP
        if row is row2:
            # The line mix belongs to the patch, not to a line: one row of two rows' height.
            out += table(f"Patch{patch} Mix", x, y, "LINE MIX", [m[0] for m in MIX], [("", 1), ("", 2)],
                         lambda key, c: f"Patch{patch}_{MIX[c][1]}" if key == 1 else None, "          ")
        y += table_size(1, 2)[1] + GAP
    out += envelope_editors(patch, GAP, y, WIDTH - 2 * GAP, PAGE_H - SELECTOR_H - y - GAP)
    return out


def modulation_section(patch):
    """The patch's ten modulation slots, each by its source and destination names and its amount,
    in two tables of five."""
    columns = ["Source", "Destination", "Amount"]
    widths = [150, 150, CELL_W]

    def cell(n, c):
        return f"Patch{patch}_MODULATION{n:02d}_" + ("INPUT", "OUTPUT", "AMOUNT")[c]
    half = MOD_SLOTS // 2
    out = []
    x = GAP
    for part in (range(1, half + 1), range(half + 1, MOD_SLOTS + 1)):
        rows = [(f"Slot {n}", n) for n in part]
        out += table(f"Patch{patch} Modulation{part[0]}", x, 0, f"MODULATION SLOTS {part[0]}-{part[-1]}", columns, rows,
                     cell, "          ", widths, SLOT_LABEL_W)
        x += table_size(3, half, widths, SLOT_LABEL_W)[0] + GAP
    return out


def patch_page():
    """The patch selector, the voice/modulation switch and, per patch, both sections."""
    button = f'bg-color="{CONTROL}" bg-active-color="{ACCENT}" text-color="{TEXT}" fontsize="12"'
    out = [f'      <label title="Patch Selector Name" x="{GAP}" y="6" w="52" h="20" text="PATCH" fontsize="12" bold="1" '
           f'text-color="{ACCENT}" text-justify="l"/>']
    out += [f'      <button title="Patch {p} Select" x="{64 + 34 * (p - 1)}" y="4" w="30" h="22" text="{p}" {button} '
            f'tooltip="Edit patch {p}"/>' for p in range(1, PATCHES + 1)]
    out += [f'      <button title="{s} Section Tab" x="{WIDTH - GAP - 100 * (len(SECTIONS) - i)}" y="4" w="94" h="22" '
            f'text="{s}" {button} tooltip="Show the patch\'s {s.lower()}"/>' for i, s in enumerate(SECTIONS)]
    for s, build in (("Voice", voice_section), ("Modulation", modulation_section)):
        out.append(f'      <smartcomponent title="{s} Section" x="0" y="{SELECTOR_H}" w="{WIDTH}" '
                   f'h="{PAGE_H - SELECTOR_H}">')
        for p in range(1, PATCHES + 1):
            out.append(f'        <smartcomponent title="Patch{p} {s}" x="0" y="0" w="{WIDTH}" h="{PAGE_H - SELECTOR_H}">')
            out += build(p)
            out.append("        </smartcomponent>")
        out.append("      </smartcomponent>")
    actions = ['    <tabbed_group title="Patch Sections">', '      <default idx="0"/>',
               *[f'      <controller control="{s} Section Tab" component="{s} Section"/>' for s in SECTIONS],
               "    </tabbed_group>"]
    # One patch selector drives both sections' patch pages.
    for s in SECTIONS:
        actions += [f'    <tabbed_group title="Patch {s} Pages">', '      <default idx="0"/>',
                    *[f'      <controller control="Patch {p} Select" component="Patch{p} {s}"/>'
                      for p in range(1, PATCHES + 1)], "    </tabbed_group>"]
    return out, actions


# ---- The cards page -----------------------------------------------------------------------------

CARD_COLUMNS = [("Patch", "NUM_PATCH_VOIE{n}"), ("Volume", "VOLUME_VOIE{n}"), ("Pan", "PANORAMIQUE_VOIE{n}"),
                ("Detune", "DETUNE_VOIE{n}"), ("Fine", "HARVEN_DETUNE{n}"), ("Transpose", "TRANSPOSE_VOIE{n}"),
                ("Assign", "AFFECTE_VOIE{n}"), ("Porta", "PORTAMENTO_VOIE{n}"), ("Ring mod", "RING_MOD_VOIE{n}"),
                ("Effects", "EFFETS_VOIE{n}")]
ZONE_COLUMNS = [("Input", "ZONE{n}_INPUT"), ("Low key", "ZONE{n}_INF"), ("High key", "ZONE{n}_SUP"),
                ("Mode", "ZONE{n}_MODE"), ("Arp", "ZONE{n}_ARP")]
ARP = [("Mode", "ARP_MODE"), ("Speed", "ARP_SPEED"), ("Sync", "ARP_SYNC"), ("Hold", "ARP_HOLD"),
       ("Octave", "ARP_OCTAVE"), ("Play", "ARP_PLAY"), ("Repeat", "ARP_REPEAT")]
ARP_WIDTHS = [96, 56, 38, 38, 66, 38, 66]  # the mode's and the counts' names fit their lists
EFFECTS_COLUMNS = ["On", "Type/Sync", "Speed", "Depth", "Dry/wet"]
EFFECTS = {"Chorus": ["ON_CHORUS", "TYPE_CHORUS", "SPEED_CHORUS", "DEPTH_CHORUS", None],
           "Delay": ["ON_DELAI", "SYNC_DELAI", "SPEED_DELAI", "DEPTH_DELAI", "DRY_WET_DELAI"]}


def single_row(title, x, y, heading, columns, indent="      ", cell_w=CELL_W):
    """One row without a row label."""
    return table(title, x, y, heading, [c[0] for c in columns], [("", 0)], lambda _, c: columns[c][1], indent, cell_w,
                 NO_LABEL_W)


def cards_page():
    """The cards as columns, their settings as rows; beside them the zones, the arpeggiator and the
    zones' key ranges on a keyboard."""
    out = table("Cards", GAP, GAP, "CARDS", [f"Card {n}" for n in range(1, 9)],
                [(label, param) for label, param in CARD_COLUMNS], lambda param, c: param.format(n=c + 1),
                label_w=WIDE_LABEL_W)
    cards_w, _ = table_size(8, len(CARD_COLUMNS), label_w=WIDE_LABEL_W)
    x, y = GAP + cards_w + GAP, GAP
    out += table("Zones", x, y, "KEYBOARD ZONES", [c[0] for c in ZONE_COLUMNS],
                 [(f"Zone {n}", n) for n in range(1, 5)], lambda n, c: ZONE_COLUMNS[c][1].format(n=n),
                 label_w=WIDE_LABEL_W)
    y += table_size(1, 4)[1] + GAP
    out += single_row("Arpeggiator", x, y, "ARPEGGIATOR", ARP, cell_w=ARP_WIDTHS)
    y += table_size(1, 1)[1] + GAP
    out += zones_panel(x, y, WIDTH - x - GAP, PAGE_H - y - GAP,
                       {"panel": PANEL, "accent": ACCENT, "dim": DIM, "field": VALUE_BG})
    return out


# ---- The global page ----------------------------------------------------------------------------

GLOBAL_ROWS = [
    [("Vibrato", "VIBRATO", [("Wave", "VIB_WAVE"), ("Rate", "VIB_RATE"), ("Pitch", "VIB_AMOUNT_VCO"),
                             ("Filter", "VIB_AMOUNT_VCF"), ("Level", "VIB_AMOUNT_VCA"), ("Wheel", "MODUL_TO_VIB")]),
     ("Ring", "RING MODULATOR", [("On", "ON_RINGMOD"), ("Mode", "RING_MODULATION"), ("Speed", "RING_SPEED"),
                                 ("Depth", "RING_DEPTH"), ("Attack", "RING_ATTACK"), ("Decay", "RING_DECAY")])],
    [("Touch", "TOUCH RESPONSE", [("Initial", "TOUCH_INITIAL"), ("Speed", "TOUCH_SPEED"), ("Pitch", "TOUCH_AMOUNT_VCO"),
                                  ("Filter", "TOUCH_AMOUNT_VCF")]),
     ("KeyScaling", "KEYBOARD SCALING", [("Bright lo", "KEYB_BRILLANCE_LOW"), ("Bright hi", "KEYB_BRILLANCE_HIGHT"),
                                       ("Level lo", "KEYB_LEVEL_LOW"), ("Level hi", "KEYB_LEVEL_HIGHT")]),
     ("Master", "MASTER", [("Bright", "BRILLANCE"), ("Reso", "RESONANCE"), ("Volume", "VOLUME")])],
    [("Pedals", "PEDALS", [("Sustain", "PEDALE_SUSTAIN_ON"), ("Porta", "PEDALE_PORTAMENTO_ON"),
                           ("Sus time", "SUSTAIN_TIME"), ("Sus mode", "SUSTAIN_MODE"), ("Express", "PEDALE_EXPRESSION"),
                           ("Wah", "PEDALE_WHA")]),
     ("Play", "PERFORMANCE", [("Porta", "PORTAMENTO"), ("Glide", "GLISSENDO"), ("Bend", "PITCH_BEND_COARSE"),
                              ("Bend on", "PITCH_BEND_ACTIF"), ("Tune", "HARVEN_TUNE")])],
    [("Modes", "MODES", [("Modulate", "TRAPPE_MODUL"), ("Multi", "TRAPPE_MULTI"), ("Voices", "NBR_POLY_CARTE"),
                         ("Edited", "CURRENT_EDITED_PATCH")])],
]


GLOBAL_CELL_W = {"Pedals": 64}  # "Sus time" and "Sus mode" side by side
EFFECTS_CELL_W = 64  # "Type/Sync"


def global_page():
    out = []
    y = GAP
    for row in GLOBAL_ROWS:
        x = GAP
        for title, heading, columns in row:
            cell_w = GLOBAL_CELL_W.get(title, CELL_W)
            out += single_row(title, x, y, heading, columns, cell_w=cell_w)
            x += table_size(len(columns), 1, cell_w, label_w=NO_LABEL_W)[0] + GAP
        y += table_size(1, 1)[1] + GAP
    # Chorus and delay beside the last row, clear of the copy and paste panel below it.
    y -= table_size(1, 1)[1] + GAP
    x = max(x, COPY_PANEL[0] + COPY_PANEL_W + GAP)
    out += table("Effects", x, y, "CHORUS / DELAY", EFFECTS_COLUMNS, [(name, name) for name in EFFECTS],
                 lambda name, c: EFFECTS[name][c], label_w=WIDE_LABEL_W, cell_w=EFFECTS_CELL_W)
    return out


# ---- The copy and paste of patches (on the global page) ----------------------------------------

COPY_PANEL = (GAP, 374)  # below the global tables, low enough that the paste list opens above its box
COPY_PANEL_W = 330


def copy_paste():
    """The copy and paste of whole patches: the panel's components, and its action rows. A patch's
    parameters lie in two id runs (62 from Patch{p}_LFO1_SPEED, 44 from Patch{p}_OSC1_SAW_TRI), so
    one copier per run, both driven by the same selectors and target."""
    x, y = COPY_PANEL
    button = f'bg-color="{CONTROL}" bg-active-color="{ACCENT}" text-color="{TEXT}" fontsize="12"'
    panel_lines = [
        f'      <label title="CopyPaste Panel" x="{x}" y="{y}" w="{COPY_PANEL_W}" h="118" bg-color="{PANEL}" rounded-corners-size="6">',
        f'        <label title="CopyPaste Title" x="8" y="2" w="314" h="16" text="COPY / PASTE PATCHES" fontsize="12" '
        f'bold="1" text-color="{ACCENT}" text-justify="l"/>',
        f'        <label title="CopyPaste Source" x="8" y="22" w="200" h="16" text="Patches to copy" fontsize="{FONT}" '
        f'text-color="{DIM}" text-justify="l"/>',
        *[f'        <buttoncontrolled title="Copy Patch {p}" x="{8 + 38 * (p - 1)}" y="40" w="34" h="24" text="{p}" '
          f'param="CopyPatch{p}" internal="1" {button} tooltip="Copy patch {p}"/>' for p in range(1, PATCHES + 1)],
        f'        <button title="BtnCopyPatch" x="8" y="80" w="70" h="26" text="Copy" monostable="1" {button} '
        f'tooltip="Copy the chosen patches"/>',
        f'        <label title="CopyPaste Target" x="84" y="85" w="72" h="16" text="Paste into" fontsize="{FONT}" '
        f'text-color="{DIM}"/>',
        f'        <combobox title="Paste Target" x="160" y="80" w="90" h="26" param="PastePatchTarget" internal="1" '
        f'header="0" item-height="22" bg-color="{CONTROL}" text-color="{TEXT}" fontsize="12" '
        f'tooltip="The patch to paste into"/>',
        f'        <button title="BtnPastePatch" x="254" y="80" w="68" h="26" text="Paste" monostable="1" {button} '
        f'tooltip="Paste into the chosen patch"/>',
        "      </label>"]
    selectors = [f'      <multiple_params param="CopyPatch{p}" internal="1"/>' for p in range(1, PATCHES + 1)]
    actions = []
    for copier, first, last in (("PatchCopierA", "Patch1_LFO1_SPEED", "Patch1_MODULATION10_AMOUNT"),
                                ("PatchCopierB", "Patch1_OSC1_SAW_TRI", "Patch1_MODULATION10_INPUT")):
        actions += [f'    <param_copier title="{copier}" selectors_count="{PATCHES}">', *selectors,
                    f'      <multiple_params param="{first}"/>', f'      <multiple_params param="{last}"/>',
                    '      <multiple_params param="PastePatchTarget" internal="1"/>', "    </param_copier>"]
    for name, slot_name, src in (("PatchCopy", "Copy", "BtnCopyPatch"), ("PatchPaste", "Paste", "BtnPastePatch")):
        actions += [f'    <signal_dispatcher title="{name}" slot_transfered="SignalAllVoid">',
                    f'      <target title="PatchCopierA" slot="{slot_name}"/>',
                    f'      <target title="PatchCopierB" slot="{slot_name}"/>',
                    "    </signal_dispatcher>",
                    f'    <connect title="{name} Button" src="{src}" signal="MouseDownVoid" dest="{name}" '
                    'slot="SignalAllVoid"/>']
    return panel_lines, actions


# ---- The header, the keyboard and the window ----------------------------------------------------

PAGES = ["Patch", "Cards", "Global", "Browser"]
HEADER_TABS = PAGES[:-1]  # the browser's tab is the preset toolbar's


def header():
    button = f'bg-color="{CONTROL}" bg-active-color="{ACCENT}" text-color="{TEXT}" fontsize="12"'
    right = WIDTH - 16
    return [
        f'    <label title="Header" x="0" y="0" w="{WIDTH}" h="{HEADER}" bg-color="{PANEL}">',
        f'      <label title="Product Name" x="12" y="12" w="144" h="32" text="HARVEN 3" fontsize="21" bold="1" '
        f'text-color="{TEXT}" text-justify="l"/>',
        *[f'      <button title="{page} Tab" x="{160 + 70 * i}" y="14" w="64" h="28" text="{page}" {button} '
          f'tooltip="The {page.lower()} page"/>' for i, page in enumerate(HEADER_TABS)],
        *browser_page.preset_toolbar(160 + 70 * len(HEADER_TABS) + 4, 14, 316, 28),
        f'      <buttoncontrolled title="Midi Learn" x="{right - 278}" y="6" w="84" h="20" text="MIDI Learn" '
        f'param="MIDI Assign" internal="1" {button} tooltip="MIDI learn: click a control, move a controller"/>',
        f'      <toolbar_midiconfig title="Midi Config" x="{right - 188}" y="6" w="100" h="20" extension="xml">',
        f'        <button title="Toolbar_MidiConfig_MidiMenu" x="0" y="0" w="100" h="20" text="MIDI Configs" '
        f'bg-color="{CONTROL}" text-color="{TEXT}" fontsize="12" tooltip="Load or save a MIDI configuration"/>',
        "      </toolbar_midiconfig>",
        f'      <button title="About Button" x="{right - 82}" y="6" w="82" h="20" text="About" {button} '
        f'tooltip="About Harven 3"/>',
        f'      <label title="CPU Name" x="{right - 278}" y="32" w="30" h="16" text="CPU" fontsize="{FONT}" '
        f'text-color="{DIM}" text-justify="l"/>',
        f'      <cpumeter title="CPU Meter" x="{right - 248}" y="32" w="54" h="16" param="CPU" internal="1" '
        f'bg-color="{CONTROL}" fg-color="{ACCENT}" tooltip="Processor load"/>',
        f'      <label title="Output Name" x="{right - 188}" y="32" w="30" h="16" text="OUT" fontsize="{FONT}" '
        f'text-color="{DIM}" text-justify="l"/>',
        f'      <label title="Output Meter Track" x="{right - 158}" y="35" w="70" h="10" bg-color="{VALUE_BG}"/>',
        f'      <vumeter title="Output Meter" x="{right - 158}" y="35" w="70" h="10" param="OutputLevel" internal="1" '
        f'horizontal="1" show-peak="1" go-back-to-zero="0" time-show-peak="1000" bg-color="FF40D060" '
        f'tooltip="Output level"/>',
        f'      <buttoncontrolled title="Size Switch" x="{right - 82}" y="30" w="82" h="20" text="Large" param="Size" '
        f'internal="1" {button} tooltip="Switch between the normal and the large editor"/>',
        "    </label>"]


# The on-screen keyboard's lowest note. Key i of the keyboard writes the parameter after its first
# one, and "KeyboardNote<n>" plays MIDI note n - 1, so the first parameter is that of this note.
FIRST_KEY_NOTE = 36


def keyboard():
    y = HEIGHT - KEYBOARD_H
    return [f'    <label title="Keyboard Panel" x="0" y="{y}" w="{WIDTH}" h="{KEYBOARD_H}" bg-color="{PANEL}">',
            f'      <soft-keyboard title="Keyboard" x="{GAP}" y="4" w="{WIDTH - 2 * GAP}" h="{KEYBOARD_H - 8}" '
            f'param="KeyboardNote{FIRST_KEY_NOTE + 1}" internal="1" nb-keys="61" first-midi-note="{FIRST_KEY_NOTE}" '
            'white-margin="1" '
            'black-released="bitmap/softkeyboard/__SIZE__/BlackReleased.png" black-pressed="bitmap/softkeyboard/__SIZE__/BlackPressed.png" '
            'white-released="bitmap/softkeyboard/__SIZE__/WhiteReleased.png" white-pressed="bitmap/softkeyboard/__SIZE__/WhitePressed.png" '
            'tooltip="Play the instrument"/>',
            "    </label>"]


def about_panel():
    return [f'    <aboutpanel title="AboutPanel" x="300" y="180" w="400" h="220" bg-color="F0101215" hide="1" '
            f'rounded-corners-size="8" border="1" border-color="{ACCENT}">',
            f'      <label title="AboutPanel_Name" x="0" y="36" w="400" h="40" fontsize="30" bold="1" text-color="{TEXT}"/>',
            f'      <label title="AboutPanel_Version" x="0" y="90" w="400" h="22" fontsize="15" text-color="{DIM}"/>',
            f'      <label title="AboutPanel_BuildTime" x="0" y="116" w="400" h="20" fontsize="12" text-color="{DIM}"/>',
            f'      <label title="About Close" x="0" y="176" w="400" h="20" text="Click outside to close" fontsize="12" '
            f'text-color="{DIM}"/>',
            "    </aboutpanel>"]


def midi_learn_dialog():
    """The shared MIDI-learn dialog: in learn mode a click on a control opens it beside the control."""
    return ["    <!-- The MIDI-learn dialog, opened beside a control clicked in learn mode. -->",
            "    <dialog_midi_assign/>"]


def main():
    patch_lines, patch_actions = patch_page()
    copy_panel, copy_actions = copy_paste()
    pages = {"Patch": patch_lines, "Cards": cards_page(), "Global": global_page() + copy_panel,
             "Browser": browser_page.browser_page(GAP, GAP, WIDTH - 2 * GAP, PAGE_H - 2 * GAP)}
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             "<!-- Written by tools/generators/make_editor_gui.py: change the script, not this file. -->",
             "<rootnode>",
             "  <!-- The preset database: the instruments whose presets the browser lists. -->",
             '  <database instruments="Harven"/>',
             "  <constants>",
             '    <string name="__SIZE__" param="Size" internal="1"/>',
             *browser_page.CONSTANTS,
             "  </constants>",
             "  <resolutions>",
             *[f'    <resolution name="{name}" w="{round(WIDTH * scale)}" h="{round(HEIGHT * scale)}"/>'
               for name, scale in RESOLUTIONS],
             "  </resolutions>",
             "  <!-- The bubble that names the control under the mouse. -->",
             "  <sharedcomponents>",
             "    <text_tooltip/>",
             *midi_learn_dialog(),
             "  </sharedcomponents>",
             f'  <components x="0" y="0" w="{WIDTH}" h="{HEIGHT}">',
             f'    <label title="Background" x="0" y="0" w="{WIDTH}" h="{HEIGHT}" bg-color="{BACKGROUND}"/>',
             *header()]
    for page in PAGES:
        lines.append(f'    <smartcomponent title="{page} Page" x="0" y="{HEADER}" w="{WIDTH}" h="{PAGE_H}">')
        lines += pages[page]
        lines.append("    </smartcomponent>")
    lines += keyboard()
    lines += about_panel()
    lines += browser_page.save_popup(WIDTH, HEIGHT)
    lines += browser_page.dialogs()
    lines += ["  </components>",
              "  <actions>",
              '    <connect title="open about" src="About Button" signal="MouseDownVoid" dest="AboutPanel" '
              'slot="OpenComponentVoid"/>',
              '    <tabbed_group title="Pages">',
              '      <default idx="0"/>',
              *[f'      <controller control="{page} Tab" component="{page} Page"/>' for page in PAGES],
              "    </tabbed_group>",
              *patch_actions,
              *copy_actions,
              *browser_page.connections(),
              "  </actions>",
              "</rootnode>", ""]
    titles = re.findall(r'<(?!multiple_params|controller|target)\w+ title="([^"]+)"', "\n".join(lines))
    repeated = sorted({t for t in titles if titles.count(t) > 1})
    if repeated:
        raise SystemExit("titles given twice: " + ", ".join(repeated))
    with open(OUT, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
