#!/usr/bin/python3
"""Opens the plug-in's VST2 editor once in Ardour 7's own GUI, on the X display it is run on (an
Xvfb of its own: tools/ardour-hosts.py runs it under xvfb-run).

A copy of a saved session of the real-host step (its folder and the HOME it was made with) is
opened in the `ardour` application: the first-run wizard is marked done, the engine started on the
"None (Dummy)" backend through the Audio/MIDI Setup dialog, the mixer shown and the instrument's
entry in the track's processor box double-clicked, as a user opens a plug-in's editor. The plug-in
must then put its editor into Ardour's window and paint it (the page background at a point no
control covers). Ardour's own windows are found by their titles; its controls are clicked at
places measured on Ardour 7.3 on a 1600 x 1000 screen.

    tools/ardour-vst2-editor.py SESSION_DIR HOME_DIR LXVST_DIR OUT_DIR
Prints a last line "EDITOR painted", "EDITOR unpainted ..." (the plug-in's failure, exit 1) or
"EDITOR host ..." (Ardour could not be brought to open it, exit 2). Needs xdotool.
"""
import os
import shutil
import subprocess
import sys
import time

from ardour_support import Screen, click, geometry, wait_for

BACKGROUND = 0x1E2126   # the editor's page background
BACKGROUND_AT = (3, 300)


def main():
    session, home, lxvst, out = (os.path.abspath(a) for a in sys.argv[1:5])
    if shutil.which("xdotool") is None or "DISPLAY" not in os.environ:
        print("EDITOR host: needs xdotool and a display")
        return 2
    # Ardour's first-run wizard marked done, and its dummy backend offered.
    config = os.path.join(home, ".config", "ardour7")
    os.makedirs(config, exist_ok=True)
    open(os.path.join(config, ".a7"), "w").close()
    with open(os.path.join(config, "config"), "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<Ardour>\n  <Config>\n'
                '    <Option name="hide-dummy-backend" value="0"/>\n  </Config>\n</Ardour>\n')
    # A pending state left by a headless tool that aborted would hold the GUI in its crash
    # recovery dialog.
    for name in os.listdir(session):
        if name.endswith(".pending"):
            os.remove(os.path.join(session, name))
    env = dict(os.environ, HOME=home, LXVST_PATH=lxvst)
    with open(os.path.join(out, "ardour-gui.log"), "w", encoding="utf-8") as log:
        ardour = subprocess.Popen(["ardour", "-n", "-a", os.path.join(session, "host.ardour")], env=env,
                                  stdout=log, stderr=subprocess.STDOUT)
    try:
        return open_editor()
    finally:
        ardour.terminate()
        try:
            ardour.wait(20)
        except subprocess.TimeoutExpired:
            ardour.kill()


def open_editor():
    setup = wait_for("^Audio/MIDI Setup$", 120)
    if setup is None:
        print("EDITOR host: Ardour showed no Audio/MIDI Setup dialog")
        return 2
    x, y, width, height = geometry(setup)
    click(x + 284, y + 49)           # the audio system
    click(x + 269, y + 94)           # "None (Dummy)"
    x, y, width, height = geometry(setup)
    click(x + width - 59, y + height - 30)   # Start
    main_window = wait_for(" - Ardour$", 120)
    if main_window is None:
        print("EDITOR host: Ardour opened no session window")
        return 2
    x, y, width, height = geometry(main_window)
    click(x + width - 22, y + 72)    # Mix
    click(x + 330, y + 187, double=True)   # the instrument in the track's processor box
    plugin_window = wait_for(r"Harven 3 \(by Velmora\) \[VST\]", 60)
    if plugin_window is None:
        print("EDITOR host: Ardour opened no plug-in window (the mixer or the processor box was not where "
              "it was measured)")
        return 2
    editor = wait_for("^JUCE_BASE_VIEW$", 60)
    if editor is None:
        print("EDITOR unpainted: Ardour's plug-in window holds no editor")
        return 1
    x, y, width, height = geometry(editor)
    screen = Screen()
    end = time.time() + 60
    while time.time() < end:
        if screen.pixel(x + BACKGROUND_AT[0], y + BACKGROUND_AT[1]) == BACKGROUND:
            # Ardour's window may leave rows of its own under the editor: what they show.
            wx, wy, ww, wh = geometry(plugin_window)
            below = [screen.pixel(x + width // 2, row) for row in range(y + height, wy + wh)]
            shown = ", ".join(sorted({f"{c:06x}" for c in below if c is not None})) or "nothing"
            print(f"EDITOR painted: {width} x {height} in Ardour's plug-in window ({ww} x {wh}), "
                  f"{len(below)} rows under it showing {shown}")
            return 0
        time.sleep(0.5)
    print(f"EDITOR unpainted: the editor ({width} x {height}) never showed its page background")
    return 1


if __name__ == "__main__":
    sys.exit(main())
