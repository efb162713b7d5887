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
made, Ardour ends on the way to a check or its plug-in window holds no editor; 2 only when Ardour,
running on, could not be brought to the point of a check (its windows were not where they were
measured: the line says which), or the display lacks xdotool or a window manager.
"""
import importlib.util
import os
import shutil
import subprocess
import sys
import time

from ardour_support import LIB, ROOT, SCRIPTS, Screen, check, click, failures, geometry, gui_session, wait_for

MIXER_BUTTON = (1327, 92)        # "Mix", with Ardour's window moved to the screen's corner
INSTRUMENT = (325, 207)          # the instrument in the track's processor box
MIXER_SPACE = (138, 640)         # an empty place of the mixer's scenes list
PLUGIN_WINDOW = (400, 300)       # where the plug-in's window is moved
FOCUS_BUTTON = (977, -18)        # the keyboard-focus button, from the editor's corner (Ardour's toolbar)


def load(name):
    spec = importlib.util.spec_from_file_location(name.replace("-", "_"), os.path.join(ROOT, "tools", name + ".py"))
    loaded = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(loaded)
    return loaded


learn = load("ardour-midi-learn")


def shot(folder, name):
    try:
        Screen().png(os.path.join(folder, name + ".png"))
    except (OSError, ValueError) as error:
        print(f"note    no screenshot {name}: {error}", flush=True)


def window_manager():
    """Openbox on this display when no window manager runs; the process to end, or None."""
    running = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True).stdout
    if "window id" in running:
        return None
    if shutil.which("openbox") is None:
        raise learn.NotReached("no window manager runs and openbox is not installed")
    process = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(2)
    return process


def typed(screen, field, results, keys, settle=2.0):
    """Types `keys` and answers whether the field's and the result list's pixels changed."""
    before_field, before_results = screen.area(*field), screen.area(*results)
    subprocess.run(["xdotool", "type", "--delay", "120", keys], check=False)
    time.sleep(settle)
    return screen.area(*field) != before_field, screen.area(*results) != before_results


def search_in(out, build, kind):
    tag = "harven-vst3" if kind == "VST3" else "harven-lxvst"
    folder = os.path.join(out, tag)
    os.makedirs(folder)
    bundle, search, env, session = gui_session(build, folder, kind, SCRIPTS, LIB)
    home = env["HOME"]
    if session is None:
        raise learn.Failed(f"no session with the instrument made ({os.path.join(folder, 'create.log')})")
    learn.gui_config(home, kind, search)
    places, base = learn.layout(bundle)
    screen = Screen()

    gui = learn.Gui(session, env, os.path.join(folder, "ardour.log"), folder, tag)
    try:
        main = wait_for(" - Ardour$", 120)
        if main is None:
            raise gui.unreached("Ardour opened no session window")
        time.sleep(6)
        subprocess.run(["xdotool", "windowmove", main, "0", "0"], check=False)
        time.sleep(1)
        click(*MIXER_BUTTON)
        click(*INSTRUMENT, double=True)
        plugin = wait_for(r"Harven 3 \(by Velmora\)", 60)
        if plugin is None:
            shot(folder, "no-plugin-window")
            raise gui.unreached("Ardour opened no plug-in window")
        subprocess.run(["xdotool", "windowmove", plugin, str(PLUGIN_WINDOW[0]), str(PLUGIN_WINDOW[1])], check=False)
        time.sleep(2)
        editor = wait_for("^JUCE_BASE_VIEW$", 60)
        if editor is None:
            shot(folder, "no-editor")
            raise learn.Failed("Ardour's plug-in window holds no editor")
        ex, ey, width, _ = geometry(editor)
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
    build, out = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    kinds = sys.argv[3:] or ["VST3", "LXVST"]
    if shutil.which("xdotool") is None or "DISPLAY" not in os.environ:
        print("SEARCH host: needs xdotool and a display")
        return 2
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    unreached = []
    manager = None
    try:
        manager = window_manager()
        for kind in kinds:
            try:
                search_in(out, build, kind)
            except learn.NotReached as reason:
                print(f"SEARCH host: {kind}: {reason}", flush=True)
                unreached.append(kind)
            except learn.Failed as reason:
                check(False, f"{'harven-vst3' if kind == 'VST3' else 'harven-lxvst'}: {reason}")
    except learn.NotReached as reason:
        print(f"SEARCH host: {reason}", flush=True)
        return 2
    finally:
        if manager is not None:
            manager.terminate()
            manager.wait()
    if failures:
        print(f"{len(failures)} search field checks failed; results in {out}")
    return learn.exit_code(failures, unreached)


if __name__ == "__main__":
    sys.exit(main())
