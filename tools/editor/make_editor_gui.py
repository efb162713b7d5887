#!/usr/bin/env python3
"""Writes resources/harven_vst3_gui.xml, the editor's GUI description: a header (product name,
the page tabs, the CPU meter, the MIDI configuration menu, About button) over two pages switched by
the tabs: the first patch's sound (two oscillators and their mix, the two filters, the filter and
amplifier envelopes) with the first card's settings and the output, and its modulation (the two
LFOs). Every knob is bound to its parameter with its value text below. Sections are laid out on a
grid from the tables below; change them and run the script again; the result is committed. The
knob strip comes from make_knob_images.py."""
import os

import browser_page

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "harven_vst3_gui.xml")

WIDTH, HEIGHT = 1000, 650
HEADER = 56
KNOB = 48
CELL_W, CELL_H = 78, 104
PATCH = "Patch1_"

# (page, section title, x, y, columns, [(label, parameter name without the patch prefix, or a
# whole parameter name after "/" for the card settings, which no patch owns)]); y is on the window,
# below the header.
SECTIONS = [
    ("Sound", "OSCILLATOR 1", 16, 72, 4, [("Tune", "OSC1_ACCORD"), ("Width", "OSC1_WIDTH"), ("Sine", "OSC1_SINUS"),
                                 ("Noise", "OSC1_NOISE")]),
    ("Sound", "OSCILLATOR 2", 16, 248, 4, [("Tune", "OSC2_ACCORD"), ("Width", "OSC2_WIDTH"), ("Sine", "OSC2_SINUS"),
                                  ("Noise", "OSC2_NOISE")]),
    ("Sound", "MIX", 16, 424, 2, [("Detune", "DETUNE"), ("Mix", "MIXE")]),
    ("Sound", "FILTER 1", 348, 72, 4, [("Low cut", "CUTOFF_LOW1"), ("Low res", "RES_LOW1"), ("High cut", "CUTOFF_HIGHT1"),
                              ("High res", "RES_HIGHT1")]),
    ("Sound", "FILTER 2", 348, 248, 4, [("Low cut", "CUTOFF_LOW2"), ("Low res", "RES_LOW2"), ("High cut", "CUTOFF_HIGHT2"),
                               ("High res", "RES_HIGHT2")]),
    ("Modulation", "LFO 1", 192, 424, 2, [("Speed", "LFO1_SPEED"), ("Depth", "LFO1_DEPTH_PWM")]),
    ("Sound", "FILTER ENVELOPE", 680, 72, 4, [("Attack", "ATTACK_TEMPS_VCF1"), ("Decay", "DECAY_TEMPS_VCF1"),
                                     ("Release", "RELEASE_TEMPS_VCF1"), ("Level", "LEVEL_VCF1")]),
    ("Sound", "AMP ENVELOPE", 680, 248, 4, [("Attack", "ATTACK_TEMPS_VCA1"), ("Decay", "DECAY_TEMPS_VCA1"),
                                   ("Sustain", "SUSTAIN_LEVEL_VCA1"), ("Release", "RELEASE_TEMPS_VCA1")]),
    ("Modulation", "LFO 2", 368, 424, 2, [("Speed", "LFO2_SPEED"), ("Depth", "LFO2_DEPTH_PWM")]),
    ("Sound", "CARD 1", 544, 424, 2, [("Patch", "/AFFECTE_VOIE1"), ("Detune", "/DETUNE_VOIE1")]),
    ("Sound", "OUTPUT", 720, 424, 2, [("Volume", "VOLUME_VCA1"), ("Brilliance", "INITIAL_BRILLANCE1")]),
]

BACKGROUND = "FF1E2126"
PANEL = "FF2A2E35"
ACCENT = "FF3FA9F5"
TEXT = "FFE6E6E6"
DIM = "FF9AA3AD"
VALUE_BG = "FF202328"


PAGES = ["Sound", "Modulation", "Envelopes"]


def section(title, x, y, columns, knobs):
    y -= HEADER  # placed on its page, which starts below the header
    rows = (len(knobs) + columns - 1) // columns
    w = columns * CELL_W + 8
    h = 28 + rows * CELL_H
    name = title.title().replace(" ", "")
    out = [f'      <label title="{name} Panel" x="{x}" y="{y}" w="{w}" h="{h}" bg-color="{PANEL}" '
           f'rounded-corners-size="6">',
           f'        <label title="{name} Title" x="8" y="4" w="{w - 16}" h="20" text="{title}" fontsize="13" '
           f'bold="1" text-color="{ACCENT}" text-justify="l"/>']
    for i, (label, param) in enumerate(knobs):
        cx = 4 + (i % columns) * CELL_W
        cy = 28 + (i // columns) * CELL_H
        key = f"{name} {label}"
        param = param[1:] if param.startswith("/") else PATCH + param
        out.append(f'        <knob title="{key}" x="{cx + (CELL_W - KNOB) // 2}" y="{cy}" w="{KNOB}" h="{KNOB}" '
                   f'param="{param}" image="bitmap/knobs/Knob_64.png"/>')
        out.append(f'        <label title="{key} Name" x="{cx}" y="{cy + KNOB + 2}" w="{CELL_W}" h="16" text="{label}" '
                   f'fontsize="12" text-color="{DIM}"/>')
        out.append(f'        <paramtext title="{key} Value" x="{cx + 4}" y="{cy + KNOB + 20}" w="{CELL_W - 8}" h="18" '
                   f'param="{param}" fontsize="12" text-color="{TEXT}" bg-color="{VALUE_BG}"/>')
    out.append("      </label>")
    return out


def envelopes_page(page):
    """The eight patches' amplifier and filter envelopes, editable by dragging their points: one card a
    patch, four across and two down on the page."""
    if page != "Envelopes":
        return []
    columns, gap = 4, 16
    card_w = (WIDTH - gap * (columns + 1)) // columns
    card_h = (HEIGHT - HEADER - gap * 3) // 2
    env_w, env_h = card_w - 16, (card_h - 28 - 16) // 2
    amp = [("attack", "ATTACK_TEMPS_VCA1"), ("peak", "VOLUME_VCA1"), ("decay", "DECAY_TEMPS_VCA1"),
           ("sustain", "SUSTAIN_LEVEL_VCA1"), ("release", "RELEASE_TEMPS_VCA1")]
    filt = [("initial_peak", "INIT_LEVEL_VCF1"), ("attack", "ATTACK_TEMPS_VCF1"), ("peak", "ATTACK_LEVEL_VCF1"),
            ("decay", "DECAY_TEMPS_VCF1"), ("sustain", "LEVEL_VCF1"), ("release", "RELEASE_TEMPS_VCF1")]
    out = []
    for n in range(1, 9):
        x = gap + ((n - 1) % columns) * (card_w + gap)
        y = gap + ((n - 1) // columns) * (card_h + gap)
        out += [f'      <label title="Patch{n} Envelopes" x="{x}" y="{y}" w="{card_w}" h="{card_h}" bg-color="{PANEL}" '
                f'rounded-corners-size="6">',
                f'        <label title="Patch{n} Envelopes Title" x="8" y="4" w="{card_w - 16}" h="20" '
                f'text="PATCH {n}   AMP / FILTER" fontsize="13" bold="1" text-color="{ACCENT}" text-justify="l"/>']
        for i, (kind, colour, roles) in enumerate([("Amp", ACCENT, amp), ("Filter", "FFFFA000", filt)]):
            out.append(f'        <adsrenvelope title="Patch{n}_{kind}Envelope" x="8" y="{28 + i * (env_h + 8)}" '
                       f'w="{env_w}" h="{env_h}" index="{2 * n - 1 + i}" status="3" fg-color="{colour}" '
                       f'bg-color="{VALUE_BG}">')
            out += [f'          <multiple_params param="Patch{n}_{param}" title="{role}"/>' for role, param in roles]
            out.append("        </adsrenvelope>")
        out.append("      </label>")
    return out
COPY_PANEL = (200, 424)  # on the window; the panel sits on the sound page
PATCHES = 8


def copy_paste():
    """The copy and paste of whole patches: the panel's components on the sound page, and its action
    rows. A patch's parameters lie in two id runs (62 from Patch{p}_LFO1_SPEED, 44 from
    Patch{p}_OSC1_SAW_TRI), so one copier per run, both driven by the same selectors and target."""
    x, y = COPY_PANEL[0], COPY_PANEL[1] - HEADER
    button = f'bg-color="FF3A3F47" bg-active-color="{ACCENT}" text-color="{TEXT}" fontsize="12"'
    panel = [f'      <label title="CopyPaste Panel" x="{x}" y="{y}" w="330" h="132" bg-color="{PANEL}" '
             f'rounded-corners-size="6">',
             f'        <label title="CopyPaste Title" x="8" y="4" w="314" h="20" text="COPY / PASTE" fontsize="13" '
             f'bold="1" text-color="{ACCENT}" text-justify="l"/>',
             f'        <label title="CopyPaste Source" x="8" y="26" w="200" h="16" text="Patches to copy" fontsize="12" '
             f'text-color="{DIM}" text-justify="l"/>',
             *[f'        <buttoncontrolled title="Copy Patch {p}" x="{8 + 38 * (p - 1)}" y="46" w="34" h="24" text="{p}" '
               f'param="CopyPatch{p}" internal="1" {button}/>' for p in range(1, PATCHES + 1)],
             f'        <button title="BtnCopyPatch" x="8" y="86" w="70" h="26" text="Copy" monostable="1" {button}/>',
             f'        <label title="CopyPaste Target" x="84" y="91" w="72" h="16" text="Paste into" fontsize="12" '
             f'text-color="{DIM}"/>',
             f'        <combobox title="Paste Target" x="160" y="86" w="90" h="26" param="PastePatchTarget" internal="1" '
             f'header="0" item-height="22" bg-color="FF3A3F47" text-color="{TEXT}" fontsize="12"/>',
             f'        <button title="BtnPastePatch" x="254" y="86" w="68" h="26" text="Paste" monostable="1" {button}/>',
             "      </label>"]
    selectors = [f'      <multiple_params param="CopyPatch{p}" internal="1"/>' for p in range(1, PATCHES + 1)]
    actions = []
    for copier, first, last in (("PatchCopierA", "Patch1_LFO1_SPEED", "Patch1_MODULATION10_AMOUNT"),
                                ("PatchCopierB", "Patch1_OSC1_SAW_TRI", "Patch1_MODULATION10_INPUT")):
        actions += [f'    <param_copier title="{copier}" selectors_count="{PATCHES}">', *selectors,
                    f'      <multiple_params param="{first}"/>', f'      <multiple_params param="{last}"/>',
                    '      <multiple_params param="PastePatchTarget" internal="1"/>', "    </param_copier>"]
    for name, slot, src in (("PatchCopy", "Copy", "BtnCopyPatch"), ("PatchPaste", "Paste", "BtnPastePatch")):
        actions += [f'    <signal_dispatcher title="{name}" slot_transfered="SignalAllVoid">',
                    f'      <target title="PatchCopierA" slot="{slot}"/>',
                    f'      <target title="PatchCopierB" slot="{slot}"/>',
                    "    </signal_dispatcher>",
                    f'    <connect title="{name} Button" src="{src}" signal="MouseDownVoid" dest="{name}" '
                    'slot="SignalAllVoid"/>']
    return panel, actions


def main():
    copy_panel, copy_actions = copy_paste()
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             "<!-- Written by tools/editor/make_editor_gui.py: change the script, not this file. -->",
             "<rootnode>",
             "  <!-- The preset database: the instruments whose presets the browser lists. -->",
             '  <database instruments="Harven"/>',
             *browser_page.constants(),
             "  <resolutions>",
             f'    <resolution name="normal" w="{WIDTH}" h="{HEIGHT}"/>',
             f'    <resolution name="large" w="{WIDTH * 3 // 2}" h="{HEIGHT * 3 // 2}"/>',
             "  </resolutions>",
             f'  <components x="0" y="0" w="{WIDTH}" h="{HEIGHT}">',
             f'    <label title="Background" x="0" y="0" w="{WIDTH}" h="{HEIGHT}" bg-color="{BACKGROUND}"/>',
             f'    <label title="Header" x="0" y="0" w="{WIDTH}" h="{HEADER}" bg-color="{PANEL}">',
             f'      <label title="Product Name" x="16" y="10" w="160" h="36" text="HARVEN 3" fontsize="26" bold="1" '
             f'text-color="{TEXT}" text-justify="l"/>',
             *[f'      <button title="{page} Tab" x="{184 + 100 * i}" y="14" w="90" h="28" text="{page}" '
               f'bg-color="FF3A3F47" bg-active-color="{ACCENT}" text-color="{TEXT}"/>' for i, page in enumerate(PAGES)],
             *browser_page.preset_toolbar(504, 14, 172, 28),
             f'      <cpumeter title="CPU Meter" x="{WIDTH - 320}" y="20" w="63" h="16" param="CPU" internal="1" '
             f'bg-color="FF3A3F47" fg-color="{ACCENT}"/>',
             f'      <toolbar_midiconfig title="Midi Config" x="{WIDTH - 232}" y="14" w="128" h="28" extension="xml">',
             f'        <button title="Toolbar_MidiConfig_MidiMenu" x="0" y="0" w="128" h="28" text="MIDI Configs" '
             f'bg-color="FF3A3F47" text-color="{TEXT}"/>',
             "      </toolbar_midiconfig>",
             f'      <button title="About Button" x="{WIDTH - 96}" y="14" w="80" h="28" text="About" '
             f'bg-color="FF3A3F47" text-color="{TEXT}"/>',
             "    </label>"]
    for page in PAGES:
        lines.append(f'    <smartcomponent title="{page} Page" x="0" y="{HEADER}" w="{WIDTH}" h="{HEIGHT - HEADER}">')
        for s in SECTIONS:
            if s[0] == page:
                lines += section(*s[1:])
        lines += envelopes_page(page)
        if page == "Sound":
            lines += copy_panel
        lines.append("    </smartcomponent>")
    lines += [f'    <smartcomponent title="Browser Page" x="0" y="{HEADER}" w="{WIDTH}" h="{HEIGHT - HEADER}">',
              *browser_page.browser_page(0, 0, WIDTH, HEIGHT - HEADER), "    </smartcomponent>"]
    lines += [f'    <aboutpanel title="AboutPanel" x="300" y="180" w="400" h="220" bg-color="F0101215" hide="1" '
              f'rounded-corners-size="8" border="1" border-color="{ACCENT}">',
              f'      <label title="AboutPanel_Name" x="0" y="36" w="400" h="40" fontsize="30" bold="1" '
              f'text-color="{TEXT}"/>',
              f'      <label title="AboutPanel_Version" x="0" y="90" w="400" h="22" fontsize="15" text-color="{DIM}"/>',
              f'      <label title="AboutPanel_BuildTime" x="0" y="116" w="400" h="20" fontsize="12" '
              f'text-color="{DIM}"/>',
              f'      <label title="About Close" x="0" y="176" w="400" h="20" text="Click outside to close" fontsize="12" '
              f'text-color="{DIM}"/>',
              "    </aboutpanel>",
              *browser_page.save_popup(WIDTH, HEIGHT),
              *browser_page.dialogs(),
              "  </components>",
              "  <actions>",
              '    <connect title="open about" src="About Button" signal="MouseDownVoid" dest="AboutPanel" '
              'slot="OpenComponentVoid"/>',
              '    <tabbed_group title="Pages">',
              '      <default idx="0"/>',
              *[f'      <controller control="{page} Tab" component="{page} Page"/>' for page in PAGES],
              '      <controller control="Browser Tab" component="Browser Page"/>',
              "    </tabbed_group>",
              *copy_actions,
              *browser_page.connections(),
              "  </actions>",
              "</rootnode>", ""]
    with open(OUT, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
