#!/usr/bin/python3
"""Typing into the preset browser's search field in Ardour 7's own window, under a window manager.

A window manager focuses a window's frame on every click into it before the click reaches the
plug-in's field, and the keys typed then must reach the field all the same. On the display it is
run on (an Xvfb of its own, 1920 x 1200: the places of Ardour's controls below are measured there),
with openbox started when no window manager runs:
  1. a session made headless with the shared real-host scripts (../shared/hosts/ardour) opens, the
     mixer shows, a double-click on the instrument opens its editor, the browser page shows;
  2. a click into Ardour's mixer, then into the search field, and a word typed: the field shows it
     and the result list narrows;
  3. Ardour's keyboard-focus button in the plug-in window's toolbar on, a click into the field, a
     word typed: the same.
Screenshots of each step go to OUT_DIR.

    tools/ardour-browser-search.py BUILD_DIR OUT_DIR [VST3|LXVST ...]
Prints one line per check; exits 1 when a check fails, also when no session with the instrument is
made, Ardour says it could not load the plug-in (tools/ardour_gui.py), Ardour ends on the way to a
check or its plug-in window holds no editor; 2 only when Ardour, running on, could not be brought
to the point of a check (its windows were not where they were measured: the line says which), or
the display lacks xdotool or a window manager.
"""
import os
import subprocess
import sys
import time

from ardour_gui import AS_OPENED, Kind, layout, run_checks, screenshot
from ardour_gui import window_manager  # noqa: F401  (the pop-up check starts its window manager through it)
from ardour_support import Screen, check, click, geometry

MIXER_SPACE = (138, 640)         # an empty place of the mixer's scenes list
PLUGIN_WINDOW = (400, 300)       # where the plug-in's window is moved
FOCUS_BUTTON = (977, -18)        # the keyboard-focus button, from the editor's corner (Ardour's toolbar)


def shot(folder, name):
    screenshot(os.path.join(folder, name + ".png"))


def typed(screen, field, results, keys, settle=2.0):
    """Types `keys` and answers whether the field's and the result list's pixels changed."""
    before_field, before_results = screen.area(*field), screen.area(*results)
    subprocess.run(["xdotool", "type", "--delay", "120", keys], check=False)
    time.sleep(settle)
    return screen.area(*field) != before_field, screen.area(*results) != before_results


def to_the_corner(main):
    """Ardour's session window at the screen's top left corner, as its controls were measured."""
    subprocess.run(["xdotool", "windowmove", main, "0", "0"], check=False)
    time.sleep(1)


def search_in(build, out, kind):
    way = Kind(out, build, kind, shots=False)
    tag, folder = way.tag, way.folder
    places, base = layout(way.bundle)
    screen = Screen()

    gui = way.gui("ardour.log")
    try:
        editor = gui.open_editor(AS_OPENED, before_mixer=to_the_corner)
        subprocess.run(["xdotool", "windowmove", editor.plugin_window, str(PLUGIN_WINDOW[0]), str(PLUGIN_WINDOW[1])],
                       check=False)
        time.sleep(2)
        ex, ey, width, _ = geometry(editor.window)
        scale = width / base[0] if base[0] else 1.0

        def at(title, dx=None, dy=None):
            x, y, w, h = places[title]
            return (ex + round((x + (w / 2 if dx is None else dx)) * scale),
                    ey + round((y + (h / 2 if dy is None else dy)) * scale))

        x, y, w, h = places["searchbar"]
        field = (ex + round(x * scale), ey + round(y * scale), round(w * scale), round(h * scale))
        bx, by, bw, bh = places["Smart_preset_browser"]
        results = (ex + round((bx + 240) * scale), ey + round((by + 150) * scale), round(300 * scale),
                   round(140 * scale))
        click(*at("Browser Tab"))
        shot(folder, "1-browser")

        click(*MIXER_SPACE)
        click(*at("searchbar", dx=40))
        field_changed, list_changed = typed(screen, field, results, "bass")
        shot(folder, "2-typed-after-a-click-in-the-mixer")
        check(field_changed and list_changed, f"{tag}: after a click in Ardour's mixer and one into the search field, "
                                              f"the typed word shows in the field ({field_changed}) and narrows the "
                                              f"list ({list_changed})")

        click(ex + FOCUS_BUTTON[0], ey + FOCUS_BUTTON[1])
        click(*at("searchbar", dx=40))
        for _ in range(4):
            subprocess.run(["xdotool", "key", "BackSpace"], check=False)
            time.sleep(0.15)
        field_changed, list_changed = typed(screen, field, results, "pad")
        shot(folder, "3-typed-with-the-focus-button-on")
        check(field_changed and list_changed, f"{tag}: with Ardour's keyboard-focus button on, the typed word shows "
                                              f"in the field ({field_changed}) and narrows the list ({list_changed})")
    finally:
        gui.close()


def main():
    return run_checks("SEARCH", sys.argv[1:], search_in, manager=True, what="search field checks")


if __name__ == "__main__":
    sys.exit(main())
