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

The description is built as an XML tree in the language's own terms: the looks the elements share
are predefined styles (styles.py), and each patch section is one array over the alias PATCH_NUMBER
that the builder copies for patches 1 to 8 (so `patch` below is that alias, or a number).
Change the tables below and run the script again; the result is committed."""
import os
import sys
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True  # no compiled modules beside the scripts
import browser_page  # noqa: E402
from description_tree import comment, el, overlapping_siblings, write  # noqa: E402
from styles import ACCENT, BACKGROUND, CONTROL, DIM, FIELD, PANEL, TEXT, WARM, look, predefined_styles  # noqa: E402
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
GAP = 8
# An envelope editor's handles (their drawn square is the middle 0.4) and its zero level this far
# above its bottom edge: room for a handle at level 0 to show whole and for the time ruler's labels
# below its square.
ENVELOPE_POINT = 32
ENVELOPE_INSET = 19


def read_items():
    """Parameter name -> (number of values, 0 for a continuous parameter; the item texts)."""
    items_of = {}
    content = ET.parse(CONTENT).getroot()
    # A continuous parameter whose words name exact values is chosen from its words as from items;
    # a list parameter may name its items' list instead of holding them.
    word_lists = {words.get("name"): words for words in content.findall("item_list")}
    for param in content.iter("param"):
        items, texts = 0, []
        reference = param.find("item_list")
        if param.get("exact_value_texts"):
            listed = word_lists[param.get("exact_value_texts")]
        elif reference is not None:
            listed = word_lists[reference.get("name")]
        else:
            listed = param
        for item in listed.iter("item"):
            span = item.get("from"), item.get("to")
            items += int(span[1]) - int(span[0]) + 1 if None not in span else 1
            texts.append(item.get("text", ""))
        items_of[param.get("name")] = (items, texts)
    return items_of


ITEMS = read_items()


# Column names a cell shortens, said whole in the tooltips.
TOOLTIP_NAMES = {"Low-pass": "Low-pass cutoff", "LP reso": "Low-pass resonance", "LP on": "Low-pass on",
                 "High-pass": "High-pass cutoff", "HP reso": "High-pass resonance", "HP on": "High-pass on",
                 "Level": "Level of the filtered sound", "Sus ratio": "Sustain, a share of the peak"}


def control(title, param, x, y, w, tooltip):
    """The control of one parameter at (x, y) in a cell of width w: a knob with its value text
    below for a continuous parameter, a toggle button for a switch (items "Off" and "On"), a list
    of the item names for any other choice (its box shows the chosen item)."""
    items, texts = ITEMS[param.replace(PATCH, "1")]  # every patch's parameter is like patch 1's
    if items == 0:
        return [el("knob", title=title, x=x + (w - KNOB) // 2, y=y, w=KNOB, h=KNOB, param=param, **look("Knob"),
                   tooltip=tooltip),
                el("paramtext", title=title + " Value", x=x + 1, y=y + KNOB, w=w - 2, h=VALUE_H, param=param,
                   **look("Value Text"), tooltip=tooltip)]
    if items == 2 and texts == ["Off", "On"]:
        switch_w = min(SWITCH_W, w - 4)
        return [el("buttoncontrolled", title=title, x=x + (w - switch_w) // 2, y=y + 8, w=switch_w, h=SWITCH_H,
                   param=param, **look("Switch"), tooltip=tooltip)]
    return [el("combobox", title=title, x=x + 2, y=y + 8, w=w - 4, h=SWITCH_H, param=param, **look("List"),
               tooltip=tooltip)]


def panel(title, x, y, w, h, heading, children):
    """A titled panel holding `children` (placed at the panel's origin)."""
    return el("label", el("label", title=title + " Title", x=8, y=2, w=w - 16, h=TITLE_H - 2, text=heading,
                          **look("Panel Title")),
              children, title=title + " Panel", x=x, y=y, w=w, h=h, **look("Panel"))


def column_widths(columns, cell_w):
    """`cell_w` is one width for every column or a list of widths."""
    return [cell_w] * columns if isinstance(cell_w, int) else list(cell_w[:columns])


def table_size(columns, rows, cell_w=CELL_W, label_w=ROW_LABEL_W):
    return label_w + sum(column_widths(columns, cell_w)) + 6, TITLE_H + COLUMN_HEADER_H + rows * ROW_H + 4


def table(title, x, y, heading, columns, rows, cell, cell_w=CELL_W, label_w=ROW_LABEL_W):
    """A titled table: `columns` names the columns, `rows` is a list of (row label, row key), and
    `cell(row key, column index)` gives the parameter of a cell (or None for an empty one). Each
    control's title is "<title> <row label> <column name>"."""
    widths = column_widths(len(columns), cell_w)
    w, h = table_size(len(columns), len(rows), cell_w, label_w)
    children = []
    left = [label_w + sum(widths[:c]) for c in range(len(columns))]
    for c, name in enumerate(columns):
        children.append(el("label", title=f"{title} {name} Name", x=left[c], y=TITLE_H, w=widths[c],
                           h=COLUMN_HEADER_H, text=name, **look("Column Name")))
    for r, (label, key) in enumerate(rows):
        top = TITLE_H + COLUMN_HEADER_H + r * ROW_H
        if label:
            children.append(el("label", title=f"{title} {label} Name", x=6, y=top + 6, w=label_w - 8, h=16,
                               text=label, **look("Row Name")))
        for c, name in enumerate(columns):
            param = cell(key, c)
            if param is None:
                continue
            control_title = " ".join(part for part in (title, label, name) if part)
            tooltip = " ".join(part for part in (heading.title(), label, TOOLTIP_NAMES.get(name, name)) if part)
            children += control(control_title, param, left[c], top + 2, widths[c], tooltip)
    return [panel(title, x, y, w, h, heading, children)]


# ---- The patch page -----------------------------------------------------------------------------

LINES = [("Line 1", 1), ("Line 2", 2)]
OSCILLATOR = [("Tune", "OSC{l}_ACCORD"), ("Width", "OSC{l}_WIDTH"), ("Sine", "OSC{l}_SINUS"), ("Noise", "OSC{l}_NOISE"),
              ("Saw/Tri", "OSC{l}_SAW_TRI"), ("Square", "OSC{l}_SQR"), ("Key trk", "OSC{l}_KEYB"),
              ("Sine on", "OSC{l}_ON_SIN"), ("Range", "RANGE{l}"), ("Link", None)]
# Cells as wide as their longest word: the switches give their room to the lists ("+1 oct +5th",
# "Saw down") and the cutoffs' names ("High-pass").
COLUMN_WIDTHS = {"OSCILLATOR": [CELL_W] * 6 + [50, 50, 82, 50], "LFO": [CELL_W, CELL_W, 70, 52, 50],
                 "FILTERS": [66, CELL_W, CELL_W, 66, CELL_W, CELL_W, CELL_W]}
LINK = {1: "OSC1_SYNCHRO", 2: "OSC2_DERIVE"}  # line 1: sync to line 2; line 2: derived from line 1
# The filters by what they pass: the low-pass's cutoff is open at 20 kHz, the high-pass's at 20 Hz.
FILTERS = [("Low-pass", "CUTOFF_LOW{l}"), ("LP reso", "RES_LOW{l}"), ("LP on", "ON_LOW{l}"),
           ("High-pass", "CUTOFF_HIGHT{l}"), ("HP reso", "RES_HIGHT{l}"), ("HP on", "ON_HIGHT{l}"),
           ("Type", "FILTRE{l}_TYPE")]
LFO = [("Speed", "LFO{l}_SPEED"), ("Depth", "LFO{l}_DEPTH_PWM"), ("Wave", "LFO{l}_WAVE"), ("Trigger", "LFO{l}_TRIGG"),
       ("Sync", "LFO{l}_SYNC")]
RESPONSE = [("Key brt", "INITIAL_BRILLANCE{l}"), ("Key lvl", "INITIAL_LEVEL{l}"),
            ("Touch brt", "AFTER_BRILLANCE{l}"), ("Touch lvl", "AFTER_LEVEL{l}")]
FILTER_ENV = [("Initial", "INIT_LEVEL_VCF{l}"), ("Attack", "ATTACK_TEMPS_VCF{l}"), ("Peak", "ATTACK_LEVEL_VCF{l}"),
              ("Decay", "DECAY_TEMPS_VCF{l}"), ("Level", "LEVEL_VCF{l}"), ("Release", "RELEASE_TEMPS_VCF{l}")]
# The filter table's level (dB) scales the filtered sound; the amplifier's sustain is a share (0 to 1)
# of its peak, the volume.
AMP_ENV = [("Attack", "ATTACK_TEMPS_VCA{l}"), ("Decay", "DECAY_TEMPS_VCA{l}"), ("Sus ratio", "SUSTAIN_LEVEL_VCA{l}"),
           ("Release", "RELEASE_TEMPS_VCA{l}"), ("Volume", "VOLUME_VCA{l}")]
MIX = [("Detune", "DETUNE"), ("Mix", "MIXE")]
# The envelope editors' roles, bound to the patch's parameters.
AMP_ROLES = [("attack", "ATTACK_TEMPS_VCA{l}"), ("peak", "VOLUME_VCA{l}"), ("decay", "DECAY_TEMPS_VCA{l}"),
             ("sustain", "SUSTAIN_LEVEL_VCA{l}"), ("release", "RELEASE_TEMPS_VCA{l}")]
# The engine's filter envelope decays to 0 and holds it (its sustain level has no parameter; the
# line's filter level scales the filtered sound, not the envelope): its editor's sustain is fixed.
FILTER_ROLES = [("initial_peak", "INIT_LEVEL_VCF{l}"), ("attack", "ATTACK_TEMPS_VCF{l}"),
                ("peak", "ATTACK_LEVEL_VCF{l}"), ("decay", "DECAY_TEMPS_VCF{l}"),
                ("release", "RELEASE_TEMPS_VCF{l}")]
FILTER_SUSTAIN = {"sustain_level": 0}
# The patch pages are written once, as an array over this alias: in each copy it is the patch's
# number, in titles, parameter names and the envelope editors' index expressions alike.
PATCH = "PATCH_NUMBER"
MOD_SLOTS = 10
SLOT_LABEL_W = 60  # "Slot 10"
SELECTOR_H = 30
SECTIONS = ["Voice", "Modulation"]


def line_table(patch, title, x, y, heading, columns, cell_w=CELL_W):
    def cell(line, c):
        name = columns[c][1]
        if name is None:
            name = LINK[line]
        return f"Patch{patch}_" + name.format(l=line)
    return table(f"Patch{patch} {title}", x, y, heading, [c[0] for c in columns], LINES, cell, cell_w)


def envelope_editors(patch, x, y, w, h):
    """The four envelope editors of the patch (filter and amplifier of each line), dragged by their
    points; the editor's index identifies it among all the patches' editors."""
    children = []
    editor_w = (w - 16 - 3 * GAP) // 4
    editor_h = h - TITLE_H - 22
    for i, (line, kind, colour, roles, fixed) in enumerate([(1, "Filter", WARM, FILTER_ROLES, FILTER_SUSTAIN),
                                                             (1, "Amp", ACCENT, AMP_ROLES, {}),
                                                             (2, "Filter", WARM, FILTER_ROLES, FILTER_SUSTAIN),
                                                             (2, "Amp", ACCENT, AMP_ROLES, {})]):
        ex = 8 + i * (editor_w + GAP)
        children.append(el("label", title=f"Patch{patch} Line{line} {kind}Envelope Name", x=ex, y=TITLE_H, w=editor_w,
                           h=16, text=f"Line {line} {kind.lower()}", **look("Caption")))
        index = f"4*{patch}-{3 - i}" if i < 3 else f"4*{patch}"  # 4 x (patch - 1) + i + 1
        children.append(el("adsrenvelope",
                           [el("multiple_params", param=f"Patch{patch}_{param.format(l=line)}", title=role)
                            for role, param in roles],
                           title=f"Patch{patch} Line{line} {kind}Envelope", x=ex, y=TITLE_H + 18, w=editor_w,
                           h=editor_h, index=index, status=3, inset_bottom=ENVELOPE_INSET, time_scale="fit",
                           point_size=ENVELOPE_POINT, fg_color=colour, **fixed,
                           **look("Envelope"), tooltip=f"Line {line} {kind.lower()} envelope: drag its points"))
    return [panel(f"Patch{patch} Envelopes", x, y, w, h, "ENVELOPES", children)]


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
            cell_w = COLUMN_WIDTHS.get(heading, CELL_W)
            out += line_table(patch, title, x, y, heading, columns, cell_w)
            x += table_size(len(columns), 2, cell_w)[0] + GAP
        if row is row2:
            # The line mix belongs to the patch, not to a line: one row of two rows' height.
            out += table(f"Patch{patch} Mix", x, y, "LINE MIX", [m[0] for m in MIX], [("", 1), ("", 2)],
                         lambda key, c: f"Patch{patch}_{MIX[c][1]}" if key == 1 else None)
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
                     cell, widths, SLOT_LABEL_W)
        x += table_size(3, half, widths, SLOT_LABEL_W)[0] + GAP
    return out


def patch_page():
    """The patch selector, the voice/modulation switch and, per patch, both sections."""
    out = [el("label", title="Patch Selector Name", x=GAP, y=6, w=52, h=20, text="PATCH", **look("Panel Title"))]
    out += [el("button", title=f"Patch {p} Select", x=64 + 34 * (p - 1), y=4, w=30, h=22, text=p, **look("Button"),
               tooltip=f"Edit patch {p}") for p in range(1, PATCHES + 1)]
    out += [el("button", title=f"{s} Section Tab", x=WIDTH - GAP - 100 * (len(SECTIONS) - i), y=4, w=94, h=22, text=s,
               **look("Button"), tooltip=f"Show the patch's {s.lower()}") for i, s in enumerate(SECTIONS)]
    for s, build in (("Voice", voice_section), ("Modulation", modulation_section)):
        pages = el("array", el("replace", src=PATCH, **{"from": 1}, to=PATCHES),
                   el("components", el("smartcomponent", build(PATCH), title=f"Patch{PATCH} {s}", x=0, y=0, w=WIDTH,
                                       h=PAGE_H - SELECTOR_H)),
                   title=f"Patch {s}s")
        out.append(el("smartcomponent", pages, title=f"{s} Section", x=0, y=SELECTOR_H, w=WIDTH,
                      h=PAGE_H - SELECTOR_H))
    actions = [el("tabbed_group", el("default", idx=0),
                  [el("controller", control=f"{s} Section Tab", component=f"{s} Section") for s in SECTIONS],
                  title="Patch Sections")]
    # One patch selector drives both sections' patch pages: a controller per patch, the group
    # copying its one controller over the patch alias.
    for s in SECTIONS:
        actions.append(el("tabbed_group", el("default", idx=0), el("replace", src=PATCH, **{"from": 1}, to=PATCHES),
                          el("controller", control=f"Patch {PATCH} Select", component=f"Patch{PATCH} {s}"),
                          title=f"Patch {s} Pages"))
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
ARP_WIDTHS = [112, 56, 38, 38, 64, 38, 60]  # the mode's and the counts' names fit their lists
ZONE_WIDTHS = [CELL_W, CELL_W, CELL_W, 70, CELL_W]  # "Key mem"
EFFECTS_COLUMNS = ["On", "Type/Sync", "Speed", "Depth", "Dry/wet"]
EFFECTS = {"Chorus": ["ON_CHORUS", "TYPE_CHORUS", "SPEED_CHORUS", "DEPTH_CHORUS", None],
           "Delay": ["ON_DELAI", "SYNC_DELAI", "SPEED_DELAI", "DEPTH_DELAI", "DRY_WET_DELAI"]}


def single_row(title, x, y, heading, columns, cell_w=CELL_W):
    """One row without a row label."""
    return table(title, x, y, heading, [c[0] for c in columns], [("", 0)], lambda _, c: columns[c][1], cell_w,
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
                 cell_w=ZONE_WIDTHS, label_w=WIDE_LABEL_W)
    y += table_size(1, 4)[1] + GAP
    out += single_row("Arpeggiator", x, y, "ARPEGGIATOR", ARP, cell_w=ARP_WIDTHS)
    y += table_size(1, 1)[1] + GAP
    out += zones_panel(x, y, WIDTH - x - GAP, PAGE_H - y - GAP)
    return out


# ---- The global page ----------------------------------------------------------------------------

GLOBAL_ROWS = [
    [("Vibrato", "VIBRATO", [("Wave", "VIB_WAVE"), ("Rate", "VIB_RATE"), ("Pitch", "VIB_AMOUNT_VCO"),
                             ("Filter", "VIB_AMOUNT_VCF"), ("Level", "VIB_AMOUNT_VCA"), ("Wheel", "MODUL_TO_VIB")]),
     ("Ring", "RING MODULATOR", [("On", "ON_RINGMOD"), ("Mix", "RING_MODULATION"), ("Speed", "RING_SPEED"),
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


GLOBAL_CELL_W = {"Pedals": 64, "Vibrato": [70] + [CELL_W] * 5}  # "Sus time" beside "Sus mode"; "Saw down"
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
    panel_element = el(
        "label",
        el("label", title="CopyPaste Title", x=8, y=2, w=314, h=16, text="COPY / PASTE PATCHES", **look("Panel Title")),
        el("label", title="CopyPaste Source", x=8, y=22, w=200, h=16, text="Patches to copy", **look("Caption")),
        [el("buttoncontrolled", title=f"Copy Patch {p}", x=8 + 38 * (p - 1), y=40, w=34, h=24, text=p,
            param=f"CopyPatch{p}", internal=1, **look("Button"), tooltip=f"Copy patch {p}")
         for p in range(1, PATCHES + 1)],
        el("button", title="BtnCopyPatch", x=8, y=80, w=70, h=26, text="Copy", monostable=1, **look("Button"),
           tooltip="Copy the chosen patches"),
        el("label", title="CopyPaste Target", x=84, y=85, w=72, h=16, text="Paste into", **look("Column Name")),
        el("combobox", title="Paste Target", x=160, y=80, w=90, h=26, param="PastePatchTarget", internal=1,
           **look("List", item_height=22, fontsize=12), tooltip="The patch to paste into"),
        el("button", title="BtnPastePatch", x=254, y=80, w=68, h=26, text="Paste", monostable=1, **look("Button"),
           tooltip="Paste into the chosen patch"),
        title="CopyPaste Panel", x=x, y=y, w=COPY_PANEL_W, h=118, **look("Panel"))

    def selectors():
        return [el("multiple_params", param=f"CopyPatch{p}", internal=1) for p in range(1, PATCHES + 1)]
    actions = []
    for copier, first, last in (("PatchCopierA", "Patch1_LFO1_SPEED", "Patch1_MODULATION10_AMOUNT"),
                                ("PatchCopierB", "Patch1_OSC1_SAW_TRI", "Patch1_MODULATION10_INPUT")):
        actions.append(el("param_copier", selectors(), el("multiple_params", param=first),
                          el("multiple_params", param=last),
                          el("multiple_params", param="PastePatchTarget", internal=1),
                          title=copier, selectors_count=PATCHES))
    for name, slot_name, src in (("PatchCopy", "Copy", "BtnCopyPatch"), ("PatchPaste", "Paste", "BtnPastePatch")):
        actions += [el("signal_dispatcher", el("target", title="PatchCopierA", slot=slot_name),
                       el("target", title="PatchCopierB", slot=slot_name),
                       title=name, slot_transfered="SignalAllVoid"),
                    el("connect", title=f"{name} Button", src=src, signal="MouseDownVoid", dest=name,
                       slot="SignalAllVoid")]
    return [panel_element], actions


# ---- The header, the keyboard and the window ----------------------------------------------------

PAGES = ["Patch", "Cards", "Global", "Browser"]


def header(pages=PAGES):
    """The header over `pages`: a tab for each but the last, the browser, whose tab is the preset
    toolbar's."""
    right = WIDTH - 16
    header_tabs = pages[:-1]
    return [el(
        "label",
        el("label", title="Product Name", x=12, y=12, w=144, h=32, text="HARVEN 3", fontsize=21, bold=1,
           text_color=TEXT, text_justify="l"),
        [el("button", title=f"{page} Tab", x=160 + 70 * i, y=14, w=64, h=28, text=page, **look("Button"),
            tooltip=f"The {page.lower()} page") for i, page in enumerate(header_tabs)],
        browser_page.preset_toolbar(160 + 70 * len(header_tabs) + 4, 14, 316, 28),
        el("buttoncontrolled", title="Midi Learn", x=right - 278, y=6, w=84, h=20, text="MIDI Learn",
           param="MIDI Assign", internal=1, **look("Button"), tooltip="MIDI learn: click a control, move a controller"),
        el("toolbar_midiconfig",
           el("button", title="Toolbar_MidiConfig_MidiMenu", x=0, y=0, w=100, h=20, text="MIDI Configs",
              bg_color=CONTROL, text_color=TEXT, fontsize=12, tooltip="Load or save a MIDI configuration"),
           title="Midi Config", x=right - 188, y=6, w=100, h=20, extension="xml"),
        el("button", title="About Button", x=right - 82, y=6, w=82, h=20, text="About", **look("Button"),
           tooltip="About Harven 3"),
        el("label", title="CPU Name", x=right - 278, y=32, w=30, h=16, text="CPU", **look("Caption")),
        el("cpumeter", title="CPU Meter", x=right - 248, y=32, w=54, h=16, param="CPU", internal=1, bg_color=CONTROL,
           fg_color=ACCENT, tooltip="Processor load"),
        el("label", title="Output Name", x=right - 188, y=32, w=30, h=16, text="OUT", **look("Caption")),
        el("label", title="Output Meter Track", x=right - 158, y=35, w=70, h=10, bg_color=FIELD),
        el("vumeter", title="Output Meter", x=right - 158, y=35, w=70, h=10, param="OutputLevel", internal=1,
           horizontal=1, show_peak=1, go_back_to_zero=0, time_show_peak=1000, bg_color="FF40D060",
           tooltip="Output level"),
        el("buttoncontrolled", title="Size Switch", x=right - 82, y=30, w=82, h=20, text="Large", param="Size",
           internal=1, **look("Button"), tooltip="Switch between the normal and the large editor"),
        title="Header", x=0, y=0, w=WIDTH, h=HEADER, bg_color=PANEL)]


# The on-screen keyboard's lowest note. Key i of the keyboard writes the parameter after its first
# one, and "KeyboardNote<n>" plays MIDI note n - 1, so the first parameter is that of this note.
FIRST_KEY_NOTE = 36
KEY_IMAGES = "bitmap/softkeyboard/__SIZE__/"


def keyboard():
    return [el("label",
               el("soft-keyboard", title="Keyboard", x=GAP, y=4, w=WIDTH - 2 * GAP, h=KEYBOARD_H - 8,
                  param=f"KeyboardNote{FIRST_KEY_NOTE + 1}", internal=1, nb_keys=61, first_midi_note=FIRST_KEY_NOTE,
                  white_margin=1, black_released=KEY_IMAGES + "BlackReleased.png",
                  black_pressed=KEY_IMAGES + "BlackPressed.png", white_released=KEY_IMAGES + "WhiteReleased.png",
                  white_pressed=KEY_IMAGES + "WhitePressed.png", tooltip="Play the instrument"),
               title="Keyboard Panel", x=0, y=HEIGHT - KEYBOARD_H, w=WIDTH, h=KEYBOARD_H, bg_color=PANEL)]


def about_panel():
    return [el("aboutpanel",
               el("label", title="AboutPanel_Name", x=0, y=36, w=400, h=40, fontsize=30, bold=1, text_color=TEXT),
               el("label", title="AboutPanel_Version", x=0, y=90, w=400, h=22, fontsize=15, text_color=DIM),
               el("label", title="AboutPanel_BuildTime", x=0, y=116, w=400, h=20, fontsize=12, text_color=DIM),
               el("label", title="About Close", x=0, y=176, w=400, h=20, text="Click outside to close", fontsize=12,
                  text_color=DIM),
               title="AboutPanel", x=300, y=180, w=400, h=220, bg_color="F0101215", hide=1, rounded_corners_size=8,
               border=1, border_color=ACCENT)]


def midi_learn_dialog():
    """The shared MIDI-learn dialog: in learn mode a click on a control opens it beside the control."""
    return [comment("The MIDI-learn dialog, opened beside a control clicked in learn mode."),
            el("dialog_midi_assign")]


def titles(element, aliases=()):
    """The component and action titles under `element` as the reader makes them, arrays written out
    (`aliases`: the (alias, value) pairs of the copies around it). A parameter list's, a tab's and
    a dispatcher target's titles name other things."""
    if element.tag == "array":
        replace = element.find("replace")
        for value in range(int(replace.get("from")), int(replace.get("to")) + 1):
            for child in element.find("components"):
                yield from titles(child, aliases + ((replace.get("src"), str(value)),))
        return
    title = element.get("title")
    if title is not None and element.tag not in ("multiple_params", "controller", "target"):
        for alias, value in aliases:
            title = title.replace(alias, value)
        yield title
    for child in element:
        yield from titles(child, aliases)


def titles_given_twice(root):
    seen, repeated = set(), set()
    for title in titles(root):
        (repeated if title in seen else seen).add(title)
    return sorted(repeated)


def description(pages=PAGES):
    """The description's tree over `pages` (the last one the browser's); a page named but not
    written here is left empty."""
    patch_page_elements, patch_actions = patch_page()
    copy_panel, copy_actions = copy_paste()
    content = {"Patch": patch_page_elements, "Cards": cards_page(), "Global": global_page() + copy_panel,
               "Browser": browser_page.browser_page(GAP, GAP, WIDTH - 2 * GAP, PAGE_H - 2 * GAP)}
    return el(
        "rootnode",
        comment("The preset database: the instruments whose presets the browser lists."),
        el("database", instruments="Harven"),
        el("constants", el("string", name="__SIZE__", param="Size", internal=1), browser_page.constants(),
           el("string", name=PATCH, value=1)),
        el("resolutions", [el("resolution", name=name, w=round(WIDTH * scale), h=round(HEIGHT * scale))
                           for name, scale in RESOLUTIONS]),
        comment("The looks the elements share: an element's own attributes win over its style's."),
        predefined_styles(),
        comment("The bubble that names the control under the mouse."),
        el("sharedcomponents", el("text_tooltip"), midi_learn_dialog()),
        el("components",
           el("label", title="Background", x=0, y=0, w=WIDTH, h=HEIGHT, bg_color=BACKGROUND),
           header(pages),
           [el("smartcomponent", content.get(page, []), title=f"{page} Page", x=0, y=HEADER, w=WIDTH, h=PAGE_H)
            for page in pages],
           keyboard(), about_panel(), browser_page.save_popup(WIDTH, HEIGHT), browser_page.dialogs(),
           x=0, y=0, w=WIDTH, h=HEIGHT),
        el("actions",
           el("connect", title="open about", src="About Button", signal="MouseDownVoid", dest="AboutPanel",
              slot="OpenComponentVoid"),
           el("tabbed_group", el("default", idx=0),
              [el("controller", control=f"{page} Tab", component=f"{page} Page") for page in pages],
              title="Pages"),
           patch_actions, copy_actions, browser_page.connections()))


def faults(root, pages=PAGES):
    """What the description must not hold: a title given twice, visible siblings that overlap."""
    found = []
    repeated = titles_given_twice(root)
    if repeated:
        found.append("titles given twice: " + ", ".join(repeated))
    overlaps = overlapping_siblings(root, alternatives={f"{page} Page" for page in pages})
    if overlaps:
        found.append("siblings that overlap: " + ", ".join(f"{a} / {b}" for a, b in overlaps))
    return found


def main():
    root = description()
    found = faults(root)
    if found:
        raise SystemExit("; ".join(found))
    write(root, OUT, "Written by tools/generators/make_editor_gui.py: change the script, not this file.")


if __name__ == "__main__":
    main()
