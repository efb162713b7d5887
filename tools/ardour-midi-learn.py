#!/usr/bin/python3
"""MIDI learn in Ardour 7's own window, VST3 and VST2, as a musician does it.

A session is made headless with the shared real-host scripts (../shared/hosts/ardour): the
instrument on a MIDI track with a region of controller 20 turned slowly up and down for a minute
(a new value every 0.1 s; Ardour on the "None (Dummy)" backend has no other MIDI source that a
script can drive). Then, in Ardour's GUI on the display it is run on (an Xvfb of its own: the test
command runs it under xvfb-run):
  1. the session opens, the engine starts, the transport plays, the mixer shows, a double-click on
     the instrument opens its editor;
  2. VST2: the knob stays still while the controller moves unassigned; "MIDI Learn" on, a click on
     the knob, "MIDI Learn" off: the controller is learned, and the knob follows its next values.
     VST3: Ardour hands a VST3 edit controller a controller only from its live input (IMidiLearn),
     never from a region, so the assignment a learn leaves is written into the user's MIDI
     configuration first, and the knob must follow the region's controller;
  3. the session is saved and Ardour quits: the plug-in's value of the knob's parameter that the
     host saves is one the controller sent (VST3; a VST2 state has none apart from the plug-in's
     own chunk, and Ardour's control keeps the value reported at load: a note), and the user's MIDI
     configuration holds the assignment;
  4. the session reopens in a fresh Ardour: the knob follows the controller without learning;
  5. the session with a region of two held notes, the controller at 0, then at 127, renders
     (ardour7-export), and the two takes' levels are printed.
Ardour's windows are found by their titles, the editor's controls at the places the bundle's
editor description gives them; Ardour's own controls are clicked at places measured on Ardour 7.3
on a 1600 x 1000 screen (without a window manager keys reach no window: menus are clicked).

    tools/ardour-midi-learn.py BUILD_DIR OUT_DIR [VST3|LXVST ...]
Prints one line per check; exits 1 when a check fails, also when no session with the instrument is
made, Ardour says it could not load the plug-in (tools/ardour_gui.py), Ardour ends on the way to a
check or its plug-in window holds no editor; 2 only when Ardour, running on, could not be brought
to the point of a check (its windows were not where they were measured: the line says which), or
the display lacks xdotool.
"""
import os
import re
import shutil
import subprocess
import sys
import time

# (Failed, Gui, NotReached, exit_code, gui_config and unreached also serve the pop-up check, which
# takes them from here.)
from ardour_gui import (AS_OPENED, PLUGIN_WINDOW, Failed, Gui, Kind, NotReached, exit_code,  # noqa: F401
                        gui_config, layout, run_checks, screenshot, unreached)
from ardour_support import ROOT, SCRIPTS, Screen, check, click, export, exports, geometry, windows, write_smf

CONTROLLER = 20
KNOB = "Patch1 Oscillator Line 1 Width"   # the knob that learns, on the page the editor opens with
KNOB_DISPLAY_NAME = "Patch 1 Line 1 Osc width"   # its parameter as hosts list it
LEARN = "Midi Learn"
WIDTH_DEFAULT = 0.48             # the knob's parameter in the instrument's first state


def module(name):
    """A tool of this folder as a module (ardour-controllers: the figures)."""
    import importlib.util
    spec = importlib.util.spec_from_file_location(name.replace("-", "_"), os.path.join(ROOT, "tools", name + ".py"))
    loaded = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(loaded)
    return loaded


def on_screen(editor, places, base):
    """The knob's rectangle and the learn button's centre on the screen, for the editor's
    geometry (x, y, width, height)."""
    x, y, width, height = editor
    scale = width / base[0] if base[0] else 1.0
    kx, ky, kw, kh = places[KNOB]
    knob = (x + round(kx * scale), y + round(ky * scale), max(1, round(kw * scale)), max(1, round(kh * scale)))
    lx, ly, lw, lh = places[LEARN]
    return knob, (x + round((lx + lw / 2) * scale), y + round((ly + lh / 2) * scale))


def follows(screen, knob, seconds=3.0):
    """How many different looks the knob shows over `seconds`, grabbed every 0.25 s."""
    looks = set()
    end = time.time() + seconds
    while time.time() < end:
        looks.add(screen.area(*knob))
        time.sleep(0.25)
    return len(looks)


def saved_values(session_file, port):
    """The host's saved values of the plug-in parameter with this port number: the plug-in's own
    (its "Port" element, restored into the plug-in on reopening) and the host control's (its
    "Controllable", which Ardour 7.3 moves only on its own or the edit controller's changes, not
    on the values a VST3 processor reports); None where there is none."""
    try:
        text = open(session_file, encoding="utf-8").read()
    except OSError:
        return None, None
    plugin = control = None
    found = re.search(rf'<Port\s+id="{port}"\s+value="([^"]*)"', text)
    if found:
        plugin = float(found.group(1))
    for match in re.finditer(r"<Controllable\s[^>]*>", text):
        element = match.group(0)
        number = re.search(r'\sparameter="([^"]*)"', element)
        value = re.search(r'\svalue="([^"]*)"', element)
        if number and value and number.group(1) == str(port):
            control = float(value.group(1))
    return plugin, control


def render_levels(session, env, folder):
    """A held note rendered twice in one region, the controller at 0, then at 127; answers the
    first one's level and the level of the difference between the two against it, in dB (None
    when the render failed)."""
    controllers = module("ardour-controllers")
    render = os.path.join(folder, "render")
    copy = os.path.join(render, "sess")  # the folder's name is the session's interchange name
    shutil.copytree(session, copy, symlinks=True)
    text = open(os.path.join(copy, "host.ardour"), encoding="utf-8").read()
    # the controller's region leaves; the takes' region comes in
    text = re.sub(r'\s*<Region name="hostmidi"[^>]*/>', "", text)
    open(os.path.join(copy, "host.ardour"), "w", encoding="utf-8").write(text)
    mid = os.path.join(render, "takes.mid")
    events = []
    for start, value in ((0.0, 0), (3.0, 127)):
        events += [(start + 0.05, (0xB0, CONTROLLER, value)), (start + 0.25, (0x90, 57, 100)),
                   (start + 2.25, (0x80, 57, 64))]
    write_smf(mid, events)
    subprocess.run(["/usr/bin/python3", os.path.join(SCRIPTS, "inject_midi.py"), copy, "host", mid, "120", "1"],
                   stdout=subprocess.DEVNULL, check=True)
    wav = os.path.join(render, "takes.wav")
    code = export(os.path.join(render, "export.log"), ["ardour7-export", "-b", "float", "-o", wav, copy, "host"], env,
                  render, os.path.basename(os.path.dirname(render)))
    if code != 0 or not os.path.exists(wav):
        return None, None
    x = controllers.read_wav(wav)
    low, high = controllers.segment(x, 48000, (0.75, 2.0)), controllers.segment(x, 48000, (3.75, 5.0))
    if len(low) != len(high):
        return None, None
    return controllers.level_db(low), controllers.level_db(high - low) - controllers.level_db(low)


def transport_plays(main):
    """The transport from its start, playing: the region's controller plays from now on. A reopened
    session opens the plug-in's window again, over the transport's buttons: it is moved aside."""
    for window in windows(PLUGIN_WINDOW):
        subprocess.run(["xdotool", "windowmove", window, "0", "300"], check=False, capture_output=True)
    time.sleep(1)
    x, y, width, height = geometry(main)
    click(x + 61, y + 43)            # to the start
    click(x + 158, y + 43)           # Play


def open_editor(gui):
    return gui.open_editor(AS_OPENED, before_mixer=transport_plays).geometry


def learn_in(build, out, kind):
    way = Kind(out, build, kind)
    tag, folder, shots, bundle, env, session, home = (way.tag, way.folder, way.shots, way.bundle, way.env,
                                                      way.session, way.home)
    # a region of the controller turned slowly up and down for a minute
    ramp = os.path.join(folder, "controller.mid")
    events, value, step = [], 0, 9
    for tick in range(600):
        if not 0 <= value + step <= 127:
            step = -step
        value += step
        events.append((0.1 * tick, (0xB0, CONTROLLER, value)))
    write_smf(ramp, events)
    subprocess.run(["/usr/bin/python3", os.path.join(SCRIPTS, "inject_midi.py"), session, "host", ramp, "120", "1"],
                   stdout=subprocess.DEVNULL, check=True)

    if kind == "VST3":
        # Ardour hands a controller to the VST3 edit controller only from its live input
        # (IMidiLearn), which this run cannot feed: the assignment a learn leaves is written here.
        stored = os.path.join(home, ".local", "share", "Velmora", "harven_vst3", "tmp")
        os.makedirs(stored, exist_ok=True)
        content = open(os.path.join(bundle, "Contents", "resources", "harven_vst3.xml"), encoding="utf-8").read()
        found = re.search(r'<param name="Patch1_OSC1_WIDTH"[^>]*paramid="(\d+)"', content)
        with open(os.path.join(stored, "plugin.prefmidi.xml"), "w", encoding="utf-8") as f:
            f.write('<?xml version="1.0" encoding="utf-8"?>\n<rootnode><defaultmidiconfig name="Default"/>'
                    f'<midiconfig name="Default"><assignment controller="{CONTROLLER}" channel="0" '
                    f'paramid="{found.group(1) if found else 2}" min="0" max="1" isrelative="0" takeover="none"/>'
                    '</midiconfig></rootnode>\n')
    places, base = layout(bundle)
    ports = {}
    for line in open(os.path.join(folder, "params.tsv"), encoding="utf-8"):
        if not line.startswith("#"):
            fields = line.rstrip("\n").split("\t")
            ports[fields[2]] = int(fields[1])
    # Hosts list the parameter by its display name where the content gives one.
    knob_label = next((label for label in ports if label in ("Patch1_OSC1_WIDTH", KNOB_DISPLAY_NAME)),
                      "Patch1_OSC1_WIDTH")
    port = ports.get(knob_label)
    screen = Screen()

    gui = way.gui("ardour-1.log", tag + "-1")
    try:
        knob, learn = on_screen(open_editor(gui), places, base)
        screenshot(os.path.join(shots, tag + "-1-open.png"))
        if kind == "VST3":
            looks = follows(screen, knob)
            check(looks >= 4, f"{tag}: the knob follows the controller assigned in the user's MIDI configuration "
                              f"({looks} looks in 3 s)")
        else:
            check(follows(screen, knob, 2.0) == 1, f"{tag}: the knob stays still while the controller moves unassigned")
            click(*learn, settle=1.0)
            # Learn mode on and nothing clicked: the moving controller goes to no parameter (the
            # saved configuration below must hold the knob's assignment only).
            time.sleep(2.0)
            screenshot(os.path.join(shots, tag + "-2-learn-on.png"))
            click(knob[0] + knob[2] // 2, knob[1] + knob[3] // 2, settle=1.5)
            screenshot(os.path.join(shots, tag + "-2-learning.png"))
            click(*learn, settle=1.0)
            screenshot(os.path.join(shots, tag + "-3-learned.png"))
            looks = follows(screen, knob)
            check(looks >= 4, f"{tag}: after learning, the knob follows the controller ({looks} looks in 3 s)")
        code = gui.save_and_quit()
    finally:
        gui.close()
    check(code == 0, f"{tag}: Ardour saves and quits (exit {code})")
    value, control = saved_values(os.path.join(session, "host.ardour"), port)
    if kind == "VST3":
        # The controller passes every value from 0 to 127, 61/127 among them, which lies 0.0003 from
        # the default: only a value off the controller's grid (the default is 0.04 off it) is stale.
        check(value is not None and abs(value - WIDTH_DEFAULT) > 1e-5 and abs(value * 127 - round(value * 127)) < 0.01,
              f"{tag}: the host's saved value of '{knob_label}' is a value the controller sent ({value} = "
              f"{value * 127 if value is not None else None}/127; {WIDTH_DEFAULT} before; the host control's {control})")
    else:
        # A VST2 state keeps no "Port" elements, and Ardour's control moves only when the plug-in
        # reports a value (at a state load, or an edit in the editor), not for controller values.
        print(f"note    {tag}: the host control's saved value of '{knob_label}' is {control}, the value the plug-in "
              "reported when the session loaded", flush=True)
    configuration = os.path.join(home, ".local", "share", "Velmora", "harven_vst3", "tmp", "plugin.prefmidi.xml")
    try:
        stored = open(configuration, encoding="utf-8").read()
    except OSError:
        stored = ""
    check(f'controller="{CONTROLLER}" channel="0"' in stored,
          f"{tag}: the user's MIDI configuration keeps the assignment ({configuration})")
    check(stored.count("<assignment ") == 1 and '<midiconfig name="Default">' in stored,
          f"{tag}: it holds that one assignment, in the configuration \"Default\" ({configuration})")

    # The plug-in's window opens from the mixer as before, not by itself with the session.
    state = os.path.join(session, "host.ardour")
    text = open(state, encoding="utf-8").read()
    open(state, "w", encoding="utf-8").write(re.sub(r'(<Window name="P-[^"]*" )visible="1"', r'\1visible="0"', text))
    gui = way.gui("ardour-2.log", tag + "-4")
    try:
        knob, learn = on_screen(open_editor(gui), places, base)
        screenshot(os.path.join(shots, tag + "-4-reopened.png"))
        looks = follows(screen, knob)
        check(looks >= 4, f"{tag}: reopened, the knob follows the controller without learning ({looks} looks in 3 s)")
        gui.save_and_quit()
    finally:
        gui.close()

    # Printed, not checked: the two takes' difference is as large without the assignment (the notes'
    # phases differ), so it cannot tell the controller's effect; the knob following the processor's
    # reports above is what shows the assignment drives the parameter.
    level, change = render_levels(session, env, folder)
    print(f"note    {tag}: a held note at {level} dBFS with the controller at 0; with it at 127 the "
          f"difference is {change} dB against it", flush=True)


def main():
    return run_checks("LEARN", sys.argv[1:], learn_in, what="MIDI learn checks",
                      after=lambda: exports.within_bound("ardour-midi-learn"))


if __name__ == "__main__":
    sys.exit(main())
