#!/usr/bin/python3
"""Opens the plug-in's VST2 editor once in Ardour 7's own GUI, on the X display it is run on (an
Xvfb of its own: tools/ardour-hosts.py runs it under xvfb-run).

A copy of a saved session of the real-host step (its folder and the HOME it was made with) is
opened in the `ardour` application: the first-run wizard is marked done, the engine starts by
itself on the "None (Dummy)" backend (tools/ardour_gui.py), the mixer shows and the instrument's
entry in the track's processor box is double-clicked, as a user opens a plug-in's editor. The plug-in
must then put its editor into Ardour's window and paint it (the page background at a point no
control covers). Ardour's own windows are found by their titles; its controls are clicked at
places measured on Ardour 7.3 on a 1600 x 1000 screen.

    tools/ardour-vst2-editor.py SESSION_DIR HOME_DIR LXVST_DIR OUT_DIR
Prints a last line "EDITOR painted", "EDITOR unpainted ..." (the plug-in's failure, exit 1) or
"EDITOR host ..." (Ardour, running on, could not be brought to open it, exit 2); Ardour's own
word that it could not load the plug-in, or Ardour ending on the way, is "EDITOR unpainted" too.
Needs xdotool.
"""
import os
import shutil
import sys
import time

from ardour_gui import AS_OPENED, Failed, Gui, NotReached, gui_config
from ardour_support import Screen, geometry

BACKGROUND = 0x1E2126   # the editor's page background
BACKGROUND_AT = (3, 300)


def main():
    session, home, lxvst, out = (os.path.abspath(a) for a in sys.argv[1:5])
    if shutil.which("xdotool") is None or "DISPLAY" not in os.environ:
        print("EDITOR host: needs xdotool and a display")
        return 2
    # Ardour's first-run wizard marked done, its dummy backend started by itself.
    gui_config(home, "LXVST", lxvst)
    gui = Gui(session, dict(os.environ, HOME=home, LXVST_PATH=lxvst), os.path.join(out, "ardour-gui.log"), out,
              "vst2-editor", kind="LXVST")
    try:
        return painted(gui.open_editor(AS_OPENED))
    except NotReached as reason:
        print(f"EDITOR host: {reason}")
        return 2
    except Failed as reason:
        print(f"EDITOR unpainted: {reason}")
        return 1
    finally:
        gui.close()


def painted(editor):
    x, y, width, height = editor.geometry
    screen = Screen()
    end = time.time() + 60
    while time.time() < end:
        if screen.pixel(x + BACKGROUND_AT[0], y + BACKGROUND_AT[1]) == BACKGROUND:
            # Ardour's window may leave rows of its own under the editor: what they show.
            wx, wy, ww, wh = geometry(editor.plugin_window)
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
