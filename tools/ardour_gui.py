"""Ardour 7's own window as the GUI checks drive it: the user configuration and session it starts
with, its process and log, its session window and the places of its controls, the instrument's
editor opened from the mixer or shown again on a session saved with it open, saving and quitting,
Ardour's own word that it could not load the plug-in, the window manager, and the loop over the
plug-in kinds with its exit code (1: a check failed; 2: Ardour, running on, could not be brought to
a check). Stdlib only.

A check uses it as
    def check_kind(build, out, kind):  # one plug-in kind's checks
        way = Kind(out, build, kind)   # the plug-in, its session and Ardour's HOME in OUT_DIR/<tag>
        gui = way.gui("ardour.log")
        try:
            editor = gui.open_editor(FILLING)   # the window, Ardour's plug-in window, the geometry
            ...
        finally:
            gui.close()
    sys.exit(run_checks("POPUPS", sys.argv[1:], check_kind, manager=True, what="pop-up checks"))
"""
import collections
import os
import shutil
import subprocess
import time
import xml.etree.ElementTree as ET

from ardour_support import (LIB, SCAN_ERROR, SCRIPTS, Screen, check, click, failures, geometry, gui_session,
                            load_errors, scan_log, wait_for, windows)

SESSION_WINDOW = " - Ardour$"
SETUP_DIALOG = "^Audio/MIDI Setup$"
PLUGIN_WINDOW = r"Harven 3 \(by Velmora\)"
EDITOR_VIEW = "^JUCE_BASE_VIEW$"
# Ardour 7.3's dialog, before the session window shows, for a session holding a plug-in it could
# not find or load: "This session contains the following plugins that cannot be found on this
# system: Harven 3 (VST3) Those plugins will be replaced with inactive stubs until the session is
# reloaded." (Its GUI writes no line of it to its output.)
MISSING_PLUGINS = "^Missing Plugins$"
TAGS = {"VST3": "harven-vst3", "LXVST": "harven-lxvst"}
KINDS = ("VST3", "LXVST")


class NotReached(Exception):
    """Ardour could not be brought to the point of a check, for a cause plainly its own: its
    windows were not where they were measured while it ran on."""


class Failed(Exception):
    """The way to a check failed where the plug-in has its part: no session with the instrument,
    Ardour could not load the plug-in, Ardour ended with it loaded, or the plug-in's window holds
    no editor."""


def unreached(what, code, log):
    """The exception for a step of Ardour's GUI that did not come (`what`), Ardour's process having
    ended with `code` (None while it runs; its output in `log`): NotReached while Ardour runs on,
    Failed once it has ended, for a process that ends with the plug-in loaded is no cause of
    Ardour's alone."""
    if code is None:
        return NotReached(what)
    return Failed(f"{what}: Ardour ended (exit {code}, {log})")


def exit_code(failed, unreached_kinds):
    """1 when a check failed, else 2 when a plug-in kind was not brought to its checks, else 0."""
    return 1 if failed else 2 if unreached_kinds else 0


# ---------------------------------------------------------------------------------------------
# Ardour's word that it could not load the plug-in

def scan_errors(home, kind):
    """The plug-in files of `kind` that Ardour's scan log in `home` marks as failed."""
    return [f"{path} (scan-result {result})" for _, path, result in scan_log(home, kind) if result >= SCAN_ERROR]


# ---------------------------------------------------------------------------------------------
# The X display

def absolute_geometry(window):
    """x, y, width, height of a window's own area on the screen, inside any frame a window manager
    put around it."""
    shown = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
    values = {}
    for line in shown.splitlines():
        name, _, value = line.strip().partition(":")
        values[name] = value.strip()
    return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]), int(values["Width"]),
            int(values["Height"]))


def screenshot(path):
    """A picture of the screen for the reader of the results."""
    try:
        Screen().png(path)
    except (OSError, ValueError) as error:
        print(f"note    no screenshot {path}: {error}", flush=True)


def window_manager():
    """Openbox on this display when no window manager runs; the process to end, or None."""
    running = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True).stdout
    if "window id" in running:
        return None
    if shutil.which("openbox") is None:
        raise NotReached("no window manager runs and openbox is not installed")
    process = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(2)
    return process


# ---------------------------------------------------------------------------------------------
# Ardour's session window and the places of its controls

class Placement(collections.namedtuple("Placement", "fills mix instrument")):
    """How a check places Ardour 7.3's session window and where its controls were measured there,
    from the top left corner of the window's own area: `fills` (the window made to fill the
    screen, else left at the size Ardour opens it with), the Mix button (`mix`: from the window's
    right edge, from its top) and the instrument in the MIDI track's processor box
    (`instrument`)."""

    def mix_at(self, window):
        x, y, width, _ = window
        return x + width - self.mix[0], y + self.mix[1]

    def instrument_at(self, window):
        x, y, _, _ = window
        return x + self.instrument[0], y + self.instrument[1]


# The window as Ardour opens it (1348 x 713 on screens of 1600 x 1000 and 1920 x 1200, with or
# without a window manager).
AS_OPENED = Placement(False, (22, 72), (330, 187))
# The window made to fill the screen (under openbox on a 1600 x 1000 screen).
FILLING = Placement(True, (22, 69), (380, 184))


class Editor(collections.namedtuple("Editor", "window plugin_window geometry")):
    """The instrument's editor in Ardour: its X window (the plug-in's view), Ardour's plug-in window
    around it, and the editor's place on the screen (x, y, width, height)."""


# ---------------------------------------------------------------------------------------------
# Ardour

def gui_config(home, kind, plugin_folder):
    """An Ardour user configuration that starts the "None (Dummy)" backend by itself and skips the
    first-run wizard, with the plug-in's folder as the only search path of its kind."""
    config = os.path.join(home, ".config", "ardour7")
    os.makedirs(config, exist_ok=True)
    open(os.path.join(config, ".a7"), "w").close()
    with open(os.path.join(config, "instant.xml"), "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?><instant><no-memory-warning/></instant>\n')
    vst3 = plugin_folder if kind == "VST3" else ""
    lxvst = plugin_folder if kind == "LXVST" else ""
    with open(os.path.join(config, "config"), "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<Ardour>\n  <Config>'
                '<Option name="try-autostart-engine" value="1"/><Option name="hide-dummy-backend" value="0"/>'
                f'<Option name="plugin-path-vst3" value="{vst3}"/><Option name="plugin-path-lxvst" value="{lxvst}"/>'
                '</Config>\n  <Extra><AudioMIDISetup><EngineStates>\n'
                '    <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device="" '
                'output-device="" sample-rate="48000" buffer-size="1024" n-periods="2" input-latency="0" '
                'output-latency="0" lm-input="" lm-output="" active="1" use-buffered-io="0" '
                'midi-option="2 in, 2 out, Silence" lru="1"><MIDIDevices/></State>\n'
                '  </EngineStates></AudioMIDISetup></Extra>\n</Ardour>\n')


def layout(bundle):
    """Title -> (x, y, w, h) in editor pixels at the base size, with the elements of arrays as the
    first of their kind shows them (patch 1), and the base size of the editor."""
    root = ET.parse(os.path.join(bundle, "Contents", "resources", "harven_vst3_gui.xml")).getroot()
    found = {}

    def walk(node, ox, oy):
        for child in node:
            x, y = ox + int(child.get("x", 0)), oy + int(child.get("y", 0))
            title = child.get("title", "").replace("PATCH_NUMBER", "1")
            if title:
                found.setdefault(title, (x, y, int(child.get("w", 0)), int(child.get("h", 0))))
            walk(child, x, y)

    components = root.find("components")
    walk(components, 0, 0)
    first = next(iter(components), None)
    base = (int(first.get("w", 0)), int(first.get("h", 0))) if first is not None else (0, 0)
    return found, base


class Gui:
    """One Ardour GUI process on a session (the folder `session`, its `name`.ardour) with the
    plug-in of `kind` (VST3 or LXVST; by default the one whose search path `env` sets), its output
    in `log_path`, its screenshots in `shots` named after `tag`."""

    def __init__(self, session, env, log_path, shots, tag, name="host", kind=None):
        for entry in os.listdir(session):
            if entry.endswith(".pending"):
                os.remove(os.path.join(session, entry))
        self.log = open(log_path, "w", encoding="utf-8")
        self.process = subprocess.Popen(["ardour", "-n", "-a", os.path.join(session, name + ".ardour")], env=env,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        self.shots, self.tag, self.home = shots, tag, env.get("HOME", "")
        self.kind = kind or ("LXVST" if env.get("LXVST_PATH") and not env.get("VST3_PATH") else "VST3")
        self.main = None

    def unreached(self, what):
        """As unreached(), Ardour's own word that it could not load the plug-in first: then the
        way failed (Failed), whatever Ardour does next."""
        said = self.load_error()
        if said:
            return Failed(f"{what}: Ardour could not load the plug-in ({said})")
        return unreached(what, self.process.poll(), self.log.name)

    def load_error(self):
        """Ardour's own word, so far, that it could not load the plug-in: its log's lines, its scan
        log's failed entries, a "Missing Plugins" dialog; "" when there is none."""
        self.log.flush()
        try:
            with open(self.log.name, encoding="utf-8", errors="replace") as f:
                said = load_errors(f.read())
        except OSError:
            said = []
        said += [f"its scan log marks {entry} as failed" for entry in scan_errors(self.home, self.kind)]
        if windows(MISSING_PLUGINS):
            said.append("it shows its \"Missing Plugins\" dialog")
        return "; ".join(said[:4])

    def session_window(self, seconds=120):
        """Ardour's session window, waited for; should the Audio/MIDI Setup dialog show although
        the engine starts by itself, its Start button is clicked."""
        end = time.time() + seconds
        while self.main is None and time.time() < end:
            if windows(MISSING_PLUGINS):
                break
            setup = windows(SETUP_DIALOG)
            if setup:
                x, y, width, height = geometry(setup[-1])
                click(x + width - 59, y + height - 30)
            found = windows(SESSION_WINDOW)
            self.main = found[-1] if found else None
            time.sleep(1)
        if self.main is None:
            screenshot(os.path.join(self.shots, self.tag + "-no-session-window.png"))
            raise self.unreached("Ardour opened no session window")
        time.sleep(6)                    # the session's last steps of loading take clicks too
        said = self.load_error()
        if said:
            screenshot(os.path.join(self.shots, self.tag + "-load-error.png"))
            raise Failed(f"Ardour could not load the plug-in: {said}")
        return self.main

    def place(self, placement):
        """The session window placed as `placement` says; its own area on the screen."""
        if placement.fills:
            subprocess.run(["xdotool", "windowmove", self.main, "0", "0", "windowsize", self.main, "100%", "100%"],
                           check=False)
            time.sleep(2)
        return absolute_geometry(self.main)

    def open_editor(self, placement=AS_OPENED, before_mixer=None, seconds=60):
        """The instrument's editor opened as a user opens it: the session window, placed as
        `placement` says, shows the mixer, and a double-click on the instrument in the track's
        processor box opens its window (`before_mixer(main)` runs first, when given). A plug-in
        window a reopened session shows by itself is taken as it is. Raises Failed on Ardour's
        own word that it could not load the plug-in or when the window holds no editor,
        NotReached when no plug-in window opens while Ardour runs on."""
        self.session_window()
        if before_mixer is not None:
            before_mixer(self.main)
        if not windows(PLUGIN_WINDOW):
            window = self.place(placement)
            click(*placement.mix_at(window))
            click(*placement.instrument_at(window), double=True)
        return self.editor_in(wait_for(PLUGIN_WINDOW, seconds), "Ardour opened no plug-in window (the mixer or the "
                              "processor box was not where it was measured)", seconds)

    def editor_shown_again(self, seconds=60):
        """The instrument's editor that Ardour shows by itself on a session saved with it open, the
        session window waited for first. Raises Failed when Ardour shows no plug-in window by
        itself, or as open_editor() does."""
        self.session_window()
        plugin_window = wait_for(PLUGIN_WINDOW, seconds)
        if plugin_window is None:
            screenshot(os.path.join(self.shots, self.tag + "-not-reopened.png"))
            raise Failed("Ardour did not show the editor again with the session saved with it open")
        return self.editor_in(plugin_window, "", seconds)

    def editor_in(self, plugin_window, missing, seconds):
        """The Editor in Ardour's plug-in window `plugin_window`; its absence raised as unreached()
        with `missing`, a window without an editor as Failed."""
        if plugin_window is None:
            screenshot(os.path.join(self.shots, self.tag + "-no-plugin-window.png"))
            raise self.unreached(missing)
        editor = wait_for(EDITOR_VIEW, seconds)
        if editor is None:
            screenshot(os.path.join(self.shots, self.tag + "-no-editor.png"))
            said = self.load_error()
            raise Failed("Ardour's plug-in window holds no editor" + (f" (Ardour: {said})" if said else ""))
        time.sleep(3)
        return Editor(editor, plugin_window, absolute_geometry(editor))

    def save_and_quit(self, keys=False, seconds=60):
        """Session > Save, then Session > Quit (menus, as keys reach no window without a window
        manager); with `keys` (a window manager runs), Ctrl+S and Ctrl+Q in the session window, the
        plug-in's window left open. Answers Ardour's exit code, Ardour ended when it has not ended
        by itself within `seconds`."""
        if self.main is not None and keys:
            for pressed in ("ctrl+s", "ctrl+q"):
                subprocess.run(["xdotool", "windowactivate", self.main], check=False, capture_output=True)
                time.sleep(0.8)
                subprocess.run(["xdotool", "key", pressed], check=False)
                time.sleep(3)
        elif self.main is not None:
            # the plug-in's window lies over the main window's menus
            for window in windows(PLUGIN_WINDOW):
                subprocess.run(["xdotool", "windowunmap", window], check=False, capture_output=True)
            time.sleep(1)
            x, y, width, height = geometry(self.main)
            click(x + 29, y + 12, settle=1.0)    # Session
            click(x + 41, y + 113, settle=3.0)   # Save
            click(x + 29, y + 12, settle=1.0)    # Session
            click(x + 39, y + 494, settle=1.0)   # Quit
        try:
            return self.process.wait(seconds)
        except subprocess.TimeoutExpired:
            self.process.terminate()
            try:
                return self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                return self.process.wait()
        finally:
            self.log.close()

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if not self.log.closed:
            self.log.close()


# ---------------------------------------------------------------------------------------------
# The plug-in kinds

class Kind:
    """One plug-in kind's way into Ardour's GUI: `folder` (OUT_DIR/<tag>) holding the plug-in
    (a copy of the bundle, or the VST2 install), the HOME Ardour runs with (a user configuration
    with the plug-in's folder as its only search path), the list of parameters and a session with
    the instrument on a MIDI track, made headless with the shared real-host scripts; `shots` for
    the screenshots. Raises Failed when Ardour's scanner says it could not load the plug-in, or
    when no session with the instrument is made."""

    def __init__(self, out, build, kind, shots=True):
        self.kind, self.tag = kind, TAGS[kind]
        self.folder = os.path.join(out, self.tag)
        self.shots = os.path.join(self.folder, "shots") if shots else self.folder
        os.makedirs(self.shots)
        self.bundle, self.search, self.env, self.session = gui_session(build, self.folder, kind, SCRIPTS, LIB)
        self.home = self.env["HOME"]
        with open(os.path.join(self.folder, "scan.log"), encoding="utf-8", errors="replace") as scan:
            said = load_errors(scan.read())
        if said:
            raise Failed(f"Ardour's scanner could not load the plug-in: {'; '.join(said[:4])}")
        if self.session is None:
            raise Failed(f"no session with the instrument made ({os.path.join(self.folder, 'create.log')})")
        gui_config(self.home, kind, self.search)

    def gui(self, log_name, tag=None):
        """A fresh Ardour GUI on the session, its output in `folder`/`log_name`."""
        return Gui(self.session, self.env, os.path.join(self.folder, log_name), self.shots, tag or self.tag,
                   kind=self.kind)


def each_kind(name, kinds, check_kind):
    """`check_kind(kind)` for each of `kinds`; a kind's Failed is a failed check, its NotReached a
    line "`name` host: KIND: why". Answers the kinds Ardour could not be brought to the checks for."""
    unreached_kinds = []
    for kind in kinds:
        try:
            check_kind(kind)
        except NotReached as reason:
            print(f"{name} host: {kind}: {reason}", flush=True)
            unreached_kinds.append(kind)
        except Failed as reason:
            check(False, f"{TAGS[kind]}: {reason}")
    return unreached_kinds


def run_checks(name, argv, check_kind, manager=False, what="checks", after=None):
    """A GUI check's main: `argv` is BUILD_DIR OUT_DIR [VST3|LXVST ...]; OUT_DIR is made afresh;
    with `manager`, openbox runs on the display unless a window manager does; then
    `check_kind(build, out, kind)` for each kind (each_kind), and `after()` when given. Answers the
    exit code: 1 when a check failed, 2 when a kind was not brought to its checks or the display
    lacks xdotool or a window manager, else 0."""
    build, out = os.path.abspath(argv[0]), os.path.abspath(argv[1])
    kinds = argv[2:] or list(KINDS)
    if shutil.which("xdotool") is None or "DISPLAY" not in os.environ:
        print(f"{name} host: needs xdotool and a display")
        return 2
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    process = None
    try:
        if manager:
            process = window_manager()
        unreached_kinds = each_kind(name, kinds, lambda kind: check_kind(build, out, kind))
    except NotReached as reason:
        print(f"{name} host: {reason}", flush=True)
        return 2
    finally:
        if process is not None:
            process.terminate()
            process.wait()
    if after is not None:
        after()
    if failures:
        print(f"{len(failures)} {what} failed; results in {out}")
    return exit_code(failures, unreached_kinds)
