#!/usr/bin/python3
"""The editor's pop-ups in Ardour 7's own window under a window manager (openbox), VST3 and VST2,
as a musician uses them: every pop-up opens on every click, also right after one closed.

A session with the instrument on a MIDI track is made headless with the shared real-host scripts
(../shared/hosts/ardour); then, in Ardour's GUI on the display it is run on (an Xvfb of its own:
run it under xvfb-run), with openbox managing the display:
  1. the session opens, the mixer shows, a double-click on the instrument opens its editor;
  2. Line 1's "Range" list opens; "+1 oct" is chosen; the list opens again; Escape closes it; it
     opens again; Escape;
  3. "MIDI Configs" opens its menu; "Save Current Config..." opens the dialog that asks for a
     name; a name and Return (its Ok) close it; the menu opens again; Escape;
  4. the windows are left as a musician leaves them (the session window maximised, the virtual
     keyboard open, the plug-in's window moved), the session is saved with the editor open (Ctrl+S)
     and Ardour quits (Ctrl+Q); Ardour opens it again and shows the editor again by itself. On
     that editor, seven pop-ups in a row: the Range list (after a click on the page tab and the
     logo), "+1 oct" chosen; the Range list again, "Default" chosen; again, Escape; "MIDI Configs"
     twice and "..." twice, each closed by Escape, after a click on the logo. There a pop-up counts
     as open when JUCE's own window of it ("menu") is mapped 0.4 s and still 1.2 s after the
     click; the check's line reads `O O O O O O O` (O opened, x nothing) when every one opened.
     A build whose menus shut when the window manager restacks the plug-in's window on the click
     reads `O x x O O O O` there.
Clicks are a person's: the pointer rests on the button until its name bubble shows (POPUPS_DWELL
seconds, 2.5 by default), the button is held 0.12 s. A pop-up counts as open when it covers a
probe area of the screen (below its button, past where a name bubble shows) and still covers it
1.2 s after the click: a menu that the toolkit shut again at once opened nothing for the user.
The dialog that asks for a name is looked for by its title, as a window of its own.
Ardour's session window is made to fill the screen; the places of its Mix button and of the
instrument in the track's processor box were measured on Ardour 7.3 under openbox on a
1600 x 1000 screen. Screenshots of every step go to OUT_DIR/<kind>/shots.

With POPUPS_HOST_TAKES_FOCUS=1, Ardour's plug-in window takes the keyboard focus 30 ms into each
press (xdotool windowfocus), as Ardour's toolkit does when its answer to the window manager's
WM_TAKE_FOCUS of the click comes after the plug-in's own focus change: the toolkit in the plug-in
then takes its process for one in the background and shuts each pop-up as it opens.

    tools/ardour-popups.py BUILD_DIR OUT_DIR [VST3|LXVST ...]
Prints one line per check; exits 1 when a check fails, 2 when Ardour could not be brought to the
checks (the line says why) or the display lacks xdotool or openbox.
"""
import os
import subprocess
import sys
import time

from ardour_gui import FILLING, Kind, absolute_geometry, layout, run_checks, screenshot
from ardour_support import Screen, check, wait_for, windows

DWELL = float(os.environ.get("POPUPS_DWELL", "2.5"))   # seconds the pointer rests before a click
HOST_TAKES_FOCUS = []   # Ardour's plug-in window, when it takes the keyboard focus on each click
ITEM_HEIGHT = 20      # a list's items below the box that opened it
RANGE = "Patch1 Oscillator Line 1 Range"
SETTINGS = "Toolbar_Settings_Button"
MIDI_MENU = "Toolbar_MidiConfig_MidiMenu"
# The editor's dialog that asks for a name for the MIDI configuration: a window of its own, which
# the window manager places where it likes.
SAVE_DIALOG = "^Save Current Config"


def press(x, y, settle=0.5, dwell=0.15):
    """A person's click: the pointer comes to rest (`dwell` seconds), the button is held a moment.
    With HOST_TAKES_FOCUS, Ardour's plug-in window takes the keyboard focus 30 ms into the press."""
    subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=False)
    time.sleep(dwell)
    subprocess.run(["xdotool", "mousedown", "1"], check=False)
    if HOST_TAKES_FOCUS:
        time.sleep(0.03)
        subprocess.run(["xdotool", "windowfocus", HOST_TAKES_FOCUS[0]], check=False)
        time.sleep(0.09)
    else:
        time.sleep(0.12)
    subprocess.run(["xdotool", "mouseup", "1"], check=False)
    time.sleep(settle)


class Popups:
    """The editor on the screen and the checks of its pop-ups."""

    def __init__(self, editor, places, base, shots, tag):
        self.x, self.y, width, _ = editor
        self.scale = width / base[0] if base[0] else 1.0
        self.places, self.shots, self.tag = places, shots, tag
        self.screen = Screen()
        self.step = 0

    def at(self, x, y):
        return self.x + round(x * self.scale), self.y + round(y * self.scale)

    def bounds(self, title):
        return self.places[title]

    def shot(self, what):
        self.step += 1
        screenshot(os.path.join(self.shots, f"{self.tag}-{self.step:02d}-{what}.png"))

    def rest(self):
        """The pointer where no control is: below the preset toolbar, in the header."""
        x, y, w, h = self.bounds("Preset Toolbar")
        hx, hy, hw, hh = self.bounds("Header")
        subprocess.run(["xdotool", "mousemove", *map(str, self.at(x + w // 2, hy + hh - 4))], check=False)

    def probe(self, area):
        return self.screen.area(*area)

    def quiet(self, area, seconds=4.0):
        """The probe's pixels once they stay the same for half a second, the pointer at rest."""
        self.rest()
        last, since = None, time.time()
        end = time.time() + seconds
        while time.time() < end:
            now = self.probe(area)
            if now != last:
                last, since = now, time.time()
            elif time.time() - since >= 0.5:
                return now
            time.sleep(0.1)
        return last

    def opens(self, at, area, what):
        """Clicks at `at`; whether a pop-up covers `area` 0.4 s and still 1.2 s after the click."""
        closed = self.quiet(area)
        # As a musician clicks: the pointer rests on the button until its name bubble shows.
        press(*at, settle=0.28, dwell=DWELL)
        first = self.probe(area) != closed
        time.sleep(0.8)
        still = self.probe(area) != closed
        self.shot(what.replace(" ", "-"))
        check(first and still, f"{self.tag}: {what} (covered at 0.4 s: {first}, at 1.2 s: {still})")
        self.closed = closed
        return first and still

    def closes(self, area, what):
        end = time.time() + 4
        while time.time() < end and self.probe(area) != self.closed:
            time.sleep(0.1)
        gone = self.probe(area) == self.closed
        self.shot(what.replace(" ", "-"))
        check(gone, f"{self.tag}: {what}")
        return gone

    def escape(self):
        subprocess.run(["xdotool", "key", "Escape"], check=False)
        time.sleep(0.5)

    def range_list(self):
        x, y, w, h = self.bounds(RANGE)
        box = self.at(x + w // 2, y + h // 2)
        item = lambda index: self.at(x + w // 2, y + h + 2 + index * ITEM_HEIGHT + ITEM_HEIGHT // 2)
        px, py = item(5)
        area = (px - 20, py - 4, 40, 8)
        if not self.opens(box, area, "the Range list opens on the first click"):
            return
        press(*item(2))   # "+1 oct"
        self.closes(area, "choosing \"+1 oct\" closes the Range list")
        if not self.opens(box, area, "the Range list opens again after a choice"):
            return
        self.escape()
        self.closes(area, "Escape closes the Range list")
        if not self.opens(box, area, "the Range list opens again after Escape"):
            return
        self.escape()
        self.closes(area, "Escape closes it again")

    def midi_menu(self):
        x, y, w, h = self.bounds(MIDI_MENU)
        button = self.at(x + w // 2, y + h // 2)
        # Below its header (a row taller than an item), "Save Current Config... " opens the dialog
        # that asks for a name; the menu is looked for at "Import Config", 50 pixels lower.
        save = self.at(x + w // 2, y + h + 2 + 2 * ITEM_HEIGHT)
        area = (save[0] - 20, save[1] + 50 - 4, 40, 8)
        if not self.opens(button, area, "the MIDI Configs menu opens on the first click"):
            return
        press(*save, settle=0.2)
        shown = wait_for_dialog(True)
        self.shot("save-dialog")
        if not check(shown, f"{self.tag}: \"Save Current Config...\" shows the dialog that asks for a name"):
            return
        subprocess.run(["xdotool", "type", "--delay", "60", "popups"], check=False)
        time.sleep(0.3)
        subprocess.run(["xdotool", "key", "Return"], check=False)
        gone = wait_for_dialog(False)
        self.shot("save-dialog-ok")
        if not check(gone, f"{self.tag}: Return (Ok) closes the dialog"):
            return
        if not self.opens(button, area, "the MIDI Configs menu opens again after the dialog's Ok"):
            return
        self.escape()
        self.closes(area, "Escape closes the MIDI Configs menu")


def dialogs():
    """The windows of the dialog that asks for a name that are on the screen."""
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", SAVE_DIALOG], capture_output=True,
                          text=True).stdout.split()


def wait_for_dialog(shown, seconds=5):
    """Whether the dialog that asks for a name came on the screen (`shown`; then it is also given
    up to 3 s to take the keyboard, as it does) or went, waited for."""
    end = time.time() + seconds
    while time.time() < end and bool(dialogs()) != shown:
        time.sleep(0.1)
    found = dialogs()
    if found and shown:
        end = time.time() + 3
        while time.time() < end:
            active = subprocess.run(["xdotool", "getactivewindow"], capture_output=True, text=True).stdout.strip()
            if active in found:
                break
            time.sleep(0.1)
    return bool(found) == shown


def menu_shown():
    """Whether a list or menu of the editor is on the screen: JUCE shows each as a top-level
    window of its own named "menu", mapped while it shows."""
    listed = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True).stdout
    for line in listed.splitlines():
        parts = line.split()
        if len(parts) >= 2 and parts[1] == '"menu":':
            state = subprocess.run(["xwininfo", "-id", parts[0]], capture_output=True, text=True).stdout
            if "IsViewable" in state:
                return True
    return False


class Restored(Popups):
    """The seven pop-up clicks on the editor Ardour showed again with the session."""

    def pops(self, at, letters):
        """Clicks at `at`; O when a menu shows 0.4 s and still 1.2 s after the click, else x."""
        press(*at, settle=0.4, dwell=DWELL)
        first = menu_shown()
        time.sleep(0.8)
        letters.append("O" if first and menu_shown() else "x")
        self.shot("restored-" + str(len(letters)))
        return letters[-1] == "O"

    def centre(self, title):
        x, y, w, h = self.bounds(title)
        return self.at(x + w // 2, y + h // 2)

    def seven(self):
        letters = []
        x, y, w, h = self.bounds(RANGE)
        box = self.centre(RANGE)
        item = lambda index: self.at(x + w // 2, y + h + 2 + index * ITEM_HEIGHT + ITEM_HEIGHT // 2)
        logo = self.centre("Product Name")
        press(*self.centre("Patch Tab"), settle=1.0)
        press(*logo, settle=1.0)
        if self.pops(box, letters):
            press(*item(2), settle=1.0)    # "+1 oct"
        else:
            self.escape()
        if self.pops(box, letters):
            press(*item(4), settle=1.0)    # "Default", as the session had it
        else:
            press(*logo, settle=1.0)
            press(*box, settle=1.0)
            press(*item(4), settle=1.0)
        self.pops(box, letters)
        self.escape()
        for button in (MIDI_MENU, SETTINGS):
            press(*logo, settle=1.0)
            for _ in range(2):
                self.pops(self.centre(button), letters)
                self.escape()
        press(*logo, settle=0.5)
        line = " ".join(letters)
        check(line == "O O O O O O O", f"{self.tag}: on the editor Ardour reopened with the session, seven pop-ups "
                                       f"in a row open: {line}")


def arrange(gui):
    """The windows as a musician leaves them: the session window maximised, the virtual keyboard
    (Alt+K) open at the bottom left, the plug-in's window to the right."""
    subprocess.run(["wmctrl", "-r", " - Ardour", "-b", "add,maximized_vert,maximized_horz"], check=False)
    time.sleep(1)
    if not windows("^Virtual MIDI Keyboard$"):
        subprocess.run(["xdotool", "windowactivate", gui.main], check=False, capture_output=True)
        time.sleep(0.5)
        subprocess.run(["xdotool", "key", "alt+k"], check=False)
        wait_for("^Virtual MIDI Keyboard$", 10)
    subprocess.run(["wmctrl", "-r", "Virtual MIDI Keyboard", "-e", "0,10,780,-1,-1"], check=False)
    time.sleep(1)
    subprocess.run(["wmctrl", "-r", "Harven 3: ", "-e", "0,560,250,-1,-1"], check=False)
    time.sleep(1.5)


def popups_in(build, out, kind):
    way = Kind(out, build, kind)
    places, base = layout(way.bundle)
    gui = way.gui("ardour.log")
    try:
        editor = gui.open_editor(FILLING)
        popups = Popups(editor.geometry, places, base, way.shots, way.tag)
        if os.environ.get("POPUPS_HOST_TAKES_FOCUS") == "1":
            HOST_TAKES_FOCUS[:] = [editor.plugin_window]
        popups.shot("open")
        popups.range_list()
        popups.midi_menu()
        arrange(gui)
        code = gui.save_and_quit(keys=True, seconds=90)
        if not check(code == 0, f"{way.tag}: the session saved with the editor open, Ardour ends (exit {code})"):
            return
    finally:
        gui.close()
    gui = way.gui("ardour-reopened.log")
    try:
        editor = gui.editor_shown_again()
        arrange(gui)
        restored = Restored(absolute_geometry(editor.window), places, base, way.shots, way.tag)
        restored.shot("reopened")
        restored.seven()
    finally:
        gui.close()


if __name__ == "__main__":
    sys.exit(run_checks("POPUPS", sys.argv[1:], popups_in, manager=True, what="pop-up checks"))
