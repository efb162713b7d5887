"""What the Ardour host steps in this folder share: their checks, Ardour's processes, the bundle's
copy, the MIDI files they play, the attributes they read out of the host's and the bundle's files,
and Ardour's windows and pixels on the X display (xdotool, Xlib). Stdlib only."""
import ctypes
import math
import os
import re
import resource
import shutil
import struct
import subprocess
import time
import xml.etree.ElementTree as ET
import zlib

# The repository, the shared host scripts (HARVEN_ARDOUR_SCRIPTS overrides) and Ardour's own tools.
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRIPTS = os.environ.get("HARVEN_ARDOUR_SCRIPTS", os.path.join(ROOT, "..", "shared", "hosts", "ardour"))
LIB = "/usr/lib/ardour7"

# The checks that failed, in the order they ran.
failures = []


def check(ok, what):
    print(("ok      " if ok else "FAILED  ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


# ---------------------------------------------------------------------------------------------
# Ardour's processes and files

def run(log, command, env, timeout=180, **options):
    """Runs `command` with its output in `log` (`options` as subprocess.run takes them); its exit
    code, or "timeout"."""
    with open(log, "w", encoding="utf-8") as f:
        try:
            return subprocess.run(command, stdout=f, stderr=subprocess.STDOUT, env=env, timeout=timeout,
                                  **options).returncode
        except subprocess.TimeoutExpired:
            return "timeout"


# Where Ardour 7.3's export crashes in its own code: glibc's allocator finding the heap corrupted
# (malloc_printerr's abort, or a segfault inside malloc or free as they follow a corrupted chunk),
# wherever that is; and the export's own machinery, its clean-up and the process graph, reading
# what was freed under it. The crashing threads of crashed renders of a VST2 instrument that does
# nothing (tools/vst2-null), of Ardour's own ACE Reasonable Synth and of the plug-in alike stop
# there: mostly in the export's clean-up after the whole render was written (ExportGraphBuilder::reset
# on the engine's thread; ~PortExportChannel, ~FileSpec, ~XMLTree or finalize_audio_export on the
# main thread), now and then in the process graph before the export began. The more parameters the
# instrument has, the more often: the do-nothing instrument with 1009 parameters, as many as the
# plug-in's, crashes in about one render in thirty. A crashing thread with a frame of the
# plug-in's is never taken for Ardour's.
ARDOUR_CRASH_SITES = ("malloc_printerr", "_int_free", "_int_malloc", "malloc_consolidate", "arena_for_chunk",
                      "unlink_chunk", "__libc_free", "__libc_malloc", "ARDOUR::Export", "AudioGrapher::",
                      "PortExportChannel::~PortExportChannel", "Session::finalize_audio_export",
                      "GraphNode::finish")
CORE = re.compile(r"core(\.\d+)?$")  # as the kernel names a core in the working folder
# The plug-in's code: its modules (the VST3 bundle's, the VST2 install's engine among its resources)
# and their folders by name, and the sources it is built from (a build with debug information
# names a frame's source file, not its module): this checkout, and JUCE's modules with the VST3
# SDK among them, which the module carries compiled in and Ardour does not use (Ardour's own VST3
# host is in its own libraries).
PLUGIN_FILES = re.compile(r"harven_vst3\.so$|harvenProcessor\.(so|engine)$|/harven_vst3(\.vst3)?/")
PLUGIN_SOURCES = (ROOT, os.path.realpath(ROOT), "/usr/share/juce/modules")
EXPORT_AGAIN = 4  # as the shared scripts make a render again
CRASHED = (134, 139, -6, -11)  # an abort or a segfault, as a shell or Python reports its end
STACK_SHOWN = 24  # frames of a kept core's crashing thread that a run prints
# Ardour's programs as the shell starts them -> the executables their cores are of.
EXECUTABLES = {"ardour7-export": f"{LIB}/utils/ardour7-export", "ardour7-lua": f"{LIB}/luasession"}
EVERY_THREAD = "==== every thread"
# The record ardour_crash writes into a log for each end it read, and the verdict that the crash
# was Ardour's own.
EXIT_RECORD = re.compile(r"^#### exit (\S+): (.*)$", re.M)
ARDOURS_OWN = "Ardour's own crash"

# How often Ardour 7.3 ends a render in its own fault, per render, as measured with controls; a
# step fails when it makes renders again for a cause more often than its rate makes likely
# (retry_bound). An ardour7-export render that crashes in Ardour's own code: about 1 in 100 (the
# controls, README); an in-process render of ardour7-lua: about 1 in 5 (with an empty session
# too, the shared scripts' README); a fresh ardour7-export stuck at the export's start: 2 of 50
# starts of the do-nothing instrument.
EXPORT_CRASHES = 1 / 100
IN_PROCESS_CRASHES = 1 / 5
EXPORT_STUCK = 1 / 25
FALSE_FAILURE = 1 / 1000  # how often a bound may fail a run whose host keeps to its rate


def unlimited_core():
    """Lets a host process that crashes leave its core in its working folder."""
    resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))


def thread_stacks(core, executable=EXECUTABLES["ardour7-export"]):
    """The crashing thread's frames in `core` of `executable` and every thread's stacks (gdb's
    `thread apply all bt`); ("", "") when gdb cannot read it."""
    try:
        result = subprocess.run(["gdb", "-batch", "-iex", "set debuginfod enabled off",
                                 "-iex", "set filename-display absolute", "-ex", "bt 40",
                                 "-ex", f"echo {EVERY_THREAD}\\n", "-ex", "thread apply all bt", executable, core],
                                capture_output=True, text=True, timeout=300)
    except (OSError, subprocess.TimeoutExpired):
        return "", ""
    crashing, _, every = result.stdout.partition(EVERY_THREAD + "\n")
    return "\n".join(line for line in crashing.splitlines() if line.startswith("#")), every.strip()


def frame_function(line):
    """The function of one of gdb's frame lines ("#3  0x7f in F (args) from LIB", "#4  F (args) at
    FILE:LINE"), without its arguments."""
    return re.sub(r" \(.*$", "", re.sub(r"^#\d+\s+(0x[0-9a-f]+ in\s+)?", "", line.strip()))


def under(path, folder):
    """Whether `path` lies in `folder` (or is it)."""
    folder = folder.rstrip("/")
    return path == folder or path.startswith(folder + "/")


def plugin_frame(line, places=(), sources=PLUGIN_SOURCES):
    """Whether one of gdb's frame lines is the plug-in's: its object ("from LIB") is one of the
    plug-in's modules or lies in its bundle, its VST2 folder or one of `places`, or its source file
    ("at FILE:LINE") lies there or in one of the plug-in's `sources`. Which namespace a function is
    in tells nothing: the plug-in's own code is in several and the global one, and Ardour's VST3
    host shares the SDK's."""
    where = re.search(r"\s(?:from|at)\s+(\S+?)(?::\d+)?$", line.strip())
    path = os.path.normpath(where.group(1)) if where and where.group(1).startswith("/") else ""
    return bool(path) and (PLUGIN_FILES.search(path) is not None
                           or any(under(path, folder) for folder in (*places, *sources)))


def first_ardour_frame(stack):
    """The function of the innermost frame in Ardour's own code (its libraries or main)."""
    for line in stack.splitlines():
        function = frame_function(line)
        if function and function[0] not in "0(" and (f"{LIB}/" in line or function == "main"):
            return function
    return "?"


def ardours_own_crash(code, stack, places=()):
    """What happened, in words, when an Ardour program ended in an abort or a segfault (`code`) with
    its crashing thread (`stack`, gdb's frames) at one of Ardour's own crash sites and in none of the
    plug-in's code (plugin_frame, with the plug-in's folders `places`); otherwise None."""
    if code not in CRASHED:
        return None
    site = next((frame for frame in ARDOUR_CRASH_SITES if frame in stack), None)
    if site is None or any(plugin_frame(line, places) for line in stack.splitlines()):
        return None
    return (("an abort" if code in (134, -6) else "a segfault") + f" at {site} in "
            f"{first_ardour_frame(stack)}, with no frame of the plug-in's")


def ardour_crash(code, folder, name, log=None, places=(), executable=EXECUTABLES["ardour7-export"]):
    """When an Ardour program (`executable`) ended in an abort or a segfault (`code`) and the core
    it left in `folder` has its crashing thread at one of Ardour's own crash sites and in none of
    the plug-in's code: what happened, in words, and the core is removed. Otherwise None: a core is
    kept as core.`name`, and the crashing thread's frames are printed, so that a run's output alone
    shows where any other crash was. Every thread's stacks of a core read go to the file `log`
    (the step's log), with what was made of them."""
    core = next((os.path.join(folder, entry) for entry in os.listdir(folder) if CORE.match(entry)), None)
    if core is None:
        if code in CRASHED:
            print(f"CORE    {name} (exit {code}): the process left no core in {folder}", flush=True)
            if log is not None:
                with open(log, "a", encoding="utf-8") as f:
                    f.write(f"\n#### exit {code}: the process left no core in {folder}\n")
        return None
    stack, every = thread_stacks(core, executable) if code in CRASHED else ("", "")
    said = ardours_own_crash(code, stack, places)
    kept = os.path.join(folder, f"core.{name}")
    if log is not None:
        with open(log, "a", encoding="utf-8") as f:
            f.write(f"\n#### exit {code}: " + (f"{ARDOURS_OWN}, {said}; its core removed" if said else
                                                 f"a crash not taken for Ardour's; its core kept as {kept}")
                    + "\n#### every thread's stack (gdb, thread apply all bt):\n" + (every or "gdb read none") + "\n")
    if said is not None:
        os.remove(core)
        return said
    os.replace(core, kept)
    frames = [line[:240] for line in stack.splitlines()[:STACK_SHOWN]]
    print(f"CORE    {name} (exit {code}) kept as {kept}; its crashing thread:"
          + ("".join(f"\n        {frame}" for frame in frames) if frames else " gdb read no frames"), flush=True)
    return None


def last_exit_is_ardours_own(text):
    """Whether the last exit record in a log's `text` (what ardour_crash wrote of the end of the
    attempt it logs) says the crash was Ardour's own; False when there is none."""
    records = EXIT_RECORD.findall(text)
    return bool(records) and records[-1][1].startswith(ARDOURS_OWN)


def retry_bound(renders, rate, chance=FALSE_FAILURE):
    """The most times `renders` renders may be made again for a cause that ends a render with
    probability `rate`, each made again until it passes: the smallest k for which more than k
    such ends have a chance below `chance` (the negative binomial distribution)."""
    if renders <= 0:
        return 0
    k, below = 0, 0.0
    while True:
        below += math.comb(renders + k - 1, k) * rate ** k * (1 - rate) ** renders
        if 1 - below < chance:
            return k
        k += 1


def within_bound(step, cause, retried, renders, rate):
    """The check that `step` made its `renders` renders again no more often for `cause` than its
    measured `rate` makes likely; printed with the bound."""
    bound = retry_bound(renders, rate)
    return check(retried <= bound, f"{step}: renders made again {retried} time{'' if retried == 1 else 's'} for {cause} (at most {bound} "
                                   f"for {renders} renders at about 1 in {round(1 / rate)})")


class Exports:
    """The renders export() made in a step, and those it made again for Ardour's own crashes."""

    def __init__(self):
        self.renders = 0
        self.again = []

    def within_bound(self, step):
        if self.renders == 0:
            return True
        for what in self.again:
            print(f"        {what}")
        return within_bound(step, "Ardour's own crash in ardour7-export", len(self.again), self.renders, EXPORT_CRASHES)


exports = Exports()


def export(log, command, env, folder, tag, places=()):
    """Runs an ardour7-export `command` in `folder` with its output in `log`; makes it again, at most
    EXPORT_AGAIN more times, each said on a RETRY line and counted in `exports`, while Ardour's
    export crashes in its own code (every thread's stacks in that attempt's log). Answers the last
    exit code."""
    exports.renders += 1
    for attempt in range(EXPORT_AGAIN + 1):
        code = run(log, command, env, cwd=folder, preexec_fn=unlimited_core)
        if code == "timeout":
            return code
        crash = ardour_crash(code, folder, f"{os.path.basename(log)}.{attempt + 1}", log, places)
        if crash is None or attempt == EXPORT_AGAIN:
            return code
        kept = f"{log}.attempt{attempt + 1}"
        shutil.copyfile(log, kept)
        exports.again.append(f"{tag}: {crash} ({kept})")
        print(f"RETRY   {tag}: Ardour's export ended in {crash}; made again ({kept})", flush=True)
    return code


def backdate(folder):
    """Every file below `folder` two minutes old: Ardour takes its scan cache only when it is newer
    than the module, to the second."""
    past = time.time() - 120
    for place, _, names in os.walk(folder):
        for name in names:
            os.utime(os.path.join(place, name), (past, past), follow_symlinks=False)


def prepare(build, folder, log_levels):
    """A copy of the bundle alone in `folder`, its log at `log_levels` (log.conf lines); answers the
    bundle and the module."""
    os.makedirs(folder)
    bundle = os.path.join(folder, "harven_vst3.vst3")
    shutil.copytree(os.path.join(build, "harven_vst3.vst3"), bundle, symlinks=True)
    modules = os.path.join(bundle, "Contents", "x86_64-linux")
    with open(os.path.join(modules, "log.conf"), "w", encoding="utf-8") as conf:
        conf.write(log_levels)
    backdate(modules)
    return bundle, os.path.join(modules, "harven_vst3.so")


def vst2_install(build, folder, log_levels=None):
    """The VST2 install of the built bundle in `folder`/harven_vst3, as tools/run.sh lays it out:
    the module, and beside it its resources with the engine among them as harvenProcessor.engine
    (a name VST2 hosts do not scan for plug-ins); its log at `log_levels` when given. Answers the
    module."""
    bundle = os.path.join(build, "harven_vst3.vst3", "Contents")
    install = os.path.join(folder, "harven_vst3")
    os.makedirs(install)
    shutil.copy2(os.path.join(bundle, "x86_64-linux", "harven_vst3.so"), install)
    shutil.copytree(os.path.join(bundle, "resources"), os.path.join(install, "resources"), symlinks=True)
    shutil.copy2(os.path.join(bundle, "x86_64-linux", "harvenProcessor.so"),
                 os.path.join(install, "resources", "harvenProcessor.engine"))
    if log_levels is not None:
        with open(os.path.join(install, "log.conf"), "w", encoding="utf-8") as conf:
            conf.write(log_levels)
    backdate(install)
    return os.path.join(install, "harven_vst3.so")


# What Ardour 7.3 writes when it cannot load a plug-in (its scanners' output, the output of its
# headless tools and of its GUI before its log window takes over): the module does not open
# ("[ERROR]: Could not load VST3 plugin '.../harven_vst3.so': ...: cannot read file data",
# "Cannot load VST3 module: '...'", "[ERROR]: Could not load VST2 plugin '...'", "[WARNING]:
# Cannot open VST2 module '...'"), the plug-in does not instantiate, or a session names a plug-in
# it does not know.
LOAD_ERRORS = re.compile(
    r"Could not load VST3 plugin|Cannot load VST3 module|Cannot load VST3$|Could not load VST2 plugin|"
    r"Cannot open VST2 module|Cannot load VST plugin|LXVST: cannot load module|Cannot load VST2$|"
    r"Found a reference to a plugin \(.*\) that is unknown|\[ERROR\]: .*(?:Harven 3|harven_vst3)")
# Ardour's scan log (its own record of every plug-in file its discovery found): scan-result is a
# set of flags, 0 for a plug-in scanned and offered (1: new, not scanned yet; 2: changed since its
# scan; 4 and up: an error, a time-out, a plug-in it refuses).
SCAN_LOG = os.path.join(".config", "ardour7", "plugin_metadata", "scan_log")
SCAN_ERROR = 4


def load_errors(text):
    """The lines of an Ardour log or scanner output that say Ardour could not load the plug-in."""
    return [line.strip() for line in text.splitlines() if LOAD_ERRORS.search(line)]


def scan_log(home, kind=None):
    """Ardour's scan log in `home`: (type, path, scan-result) of every plug-in file its discovery
    found, of `kind` when given (VST3, LXVST); [] when there is none."""
    try:
        root = ET.parse(os.path.join(home, SCAN_LOG)).getroot()
    except (OSError, ET.ParseError):
        return []
    return [(entry.get("type"), entry.get("path"), int(entry.get("scan-result", "0")))
            for entry in root.iter("PluginScanLogEntry") if kind is None or entry.get("type") == kind]


# A session started in ardour7-lua: Ardour's plug-in manager runs its discovery on every plug-in
# path as the engine starts, and writes its scan log.
DISCOVERY_LUA = '''local s = create_session (arg[1], "discovery", 48000)
assert (s, "create_session failed")
close_session ()
'''


def vst2_discovery(folder, work):
    """The files Ardour 7's own VST2 discovery takes for plug-ins below `folder` (its search path):
    the paths its scan log lists after an ardour7-lua session started with a HOME in `work`, sorted;
    None when ardour7-lua could not start one."""
    home, script = os.path.join(work, "home"), os.path.join(work, "discovery.lua")
    os.makedirs(home, exist_ok=True)
    with open(script, "w", encoding="utf-8") as f:
        f.write(DISCOVERY_LUA)
    env = dict(os.environ, HOME=home, LXVST_PATH=folder)
    for variable in ("VST3_PATH", "VST_PATH", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"):
        env.pop(variable, None)
    if run(os.path.join(work, "discovery.log"), ["ardour7-lua", script, os.path.join(work, "sess")], env) != 0:
        return None
    return sorted(path for _, path, _ in scan_log(home, "LXVST"))


def gui_session(build, folder, kind, scripts, lib="/usr/lib/ardour7"):
    """For Ardour's GUI: the plug-in in `folder`/plug (a copy of the bundle, or the VST2 install),
    scanned by Ardour's scanner, and a session made headless with the shared real-host scripts in
    `scripts` (the instrument of `kind`, VST3 or LXVST, on a MIDI track; its parameters listed in
    `folder`/params.tsv). Answers the bundle whose resources the plug-in reads, the plug-in folder
    Ardour searches, the environment (its HOME in `folder`) and the session folder; the session is
    None when it could not be made."""
    plug = os.path.join(folder, "plug")
    if kind == "VST3":
        bundle = os.path.join(plug, "harven_vst3.vst3")
        os.makedirs(plug)
        shutil.copytree(os.path.join(build, "harven_vst3.vst3"), bundle, symlinks=True)
        backdate(bundle)
        path = bundle
    else:
        bundle = os.path.join(build, "harven_vst3.vst3")
        path = vst2_install(build, plug)
    env = dict(os.environ, HOME=os.path.join(folder, "home"))
    for variable in ("VST3_PATH", "LXVST_PATH", "VST_PATH", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"):
        env.pop(variable, None)
    env["VST3_PATH" if kind == "VST3" else "LXVST_PATH"] = plug
    scanner = "ardour-vst3-scanner" if kind == "VST3" else "ardour-vst-scanner"
    run(os.path.join(folder, "scan.log"), ["env", f"LD_LIBRARY_PATH={lib}", f"{lib}/{scanner}", "-v", "-f", path], env)
    session = os.path.join(folder, "sess")
    code = run(os.path.join(folder, "create.log"), ["ardour7-lua", os.path.join(scripts, "create.lua"), scripts, session,
                                                    "host", "Harven 3", kind, os.path.join(folder, "params.tsv"), "120"], env)
    return bundle, plug, env, session if code == 0 else None


def elements(path, tag, *names):
    """For every <`tag` ...> element of a file, the values of its attributes `names` (None where
    one is absent); None when the file cannot be read."""
    try:
        text = open(path, encoding="utf-8").read()
    except OSError:
        return None
    found = []
    for match in re.finditer(r"<" + tag + r"\s[^>]*>", text):
        element = match.group(0)
        values = [re.search(r"\s" + name + r'="([^"]*)"', element) for name in names]
        found.append(tuple(value.group(1) if value else None for value in values))
    return found


# ---------------------------------------------------------------------------------------------
# MIDI files

def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append((n & 0x7F) | 0x80)
        n >>= 7
    return bytes(reversed(out))


def write_smf(path, events, bpm=120.0, ticks_per_beat=480):
    """A type-0 file at `bpm`: `events` are (seconds, bytes)."""
    ticks_per_second = ticks_per_beat * bpm / 60.0
    track = bytearray(b"\x00\xff\x51\x03" + int(60e6 / bpm).to_bytes(3, "big"))
    last = 0
    for seconds, data in sorted(events, key=lambda e: e[0]):
        tick = int(round(seconds * ticks_per_second))
        track += vlq(tick - last) + bytes(data)
        last = tick
    track += b"\x00\xff\x2f\x00"
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, ticks_per_beat) + b"MTrk" + struct.pack(">I", len(track))
                + track)


# ---------------------------------------------------------------------------------------------
# The X display

def windows(name):
    """The ids of the windows whose title matches `name` (a regular expression)."""
    found = subprocess.run(["xdotool", "search", "--name", name], capture_output=True, text=True).stdout
    return [w for w in found.split() if w.isdigit()]


def geometry(window):
    """x, y, width, height of a window on the screen."""
    shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True, text=True).stdout
    values = dict(line.split("=", 1) for line in shell.splitlines() if "=" in line)
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def wait_for(name, seconds):
    """The newest window whose title matches `name`, waited for up to `seconds`; None when none."""
    end = time.time() + seconds
    while time.time() < end:
        found = windows(name)
        if found:
            return found[-1]
        time.sleep(0.5)
    return None


def click(x, y, double=False, settle=1.5):
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click"] + (["--repeat", "2", "--delay", "80"] if double else [])
                   + ["1"], check=False)
    time.sleep(settle)


class Screen:
    """Pixels off the X server (Xlib through ctypes)."""

    def __init__(self):
        self.x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.c_void_p
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XGetPixel.restype = ctypes.c_ulong
        self.x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        self.x11.XDestroyImage.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(None)

    def pixel(self, x, y):
        image = self.x11.XGetImage(self.display, self.x11.XDefaultRootWindow(self.display), x, y, 1, 1,
                                   ctypes.c_ulong(-1).value, 2)  # AllPlanes, ZPixmap
        if not image:
            return None
        value = self.x11.XGetPixel(image, 0, 0) & 0xFFFFFF
        self.x11.XDestroyImage(image)
        return value

    def area(self, x, y, width, height):
        """The pixels of a screen rectangle, row by row."""
        image = self.x11.XGetImage(self.display, self.x11.XDefaultRootWindow(self.display), x, y, width, height,
                                   ctypes.c_ulong(-1).value, 2)  # AllPlanes, ZPixmap
        if not image:
            return None
        pixels = tuple(self.x11.XGetPixel(image, i, j) & 0xFFFFFF for j in range(height) for i in range(width))
        self.x11.XDestroyImage(image)
        return pixels

    def png(self, path):
        """The whole screen as a PNG file, for the reader of the results."""
        root = self.x11.XDefaultRootWindow(self.display)
        attributes = (ctypes.c_int * 64)()
        self.x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                          ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                          ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint),
                                          ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint)]
        del attributes
        parent, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
        width, height, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        self.x11.XGetGeometry(self.display, root, ctypes.byref(parent), ctypes.byref(x), ctypes.byref(y),
                              ctypes.byref(width), ctypes.byref(height), ctypes.byref(border), ctypes.byref(depth))
        image = self.x11.XGetImage(self.display, root, 0, 0, width.value, height.value, ctypes.c_ulong(-1).value, 2)
        if not image:
            return
        fields = ctypes.cast(image, ctypes.POINTER(ctypes.c_int))
        data = ctypes.cast(image, ctypes.POINTER(ctypes.c_void_p))[2]   # after width, height, xoffset, format
        stride = fields[11]                                              # bytes_per_line
        raw = ctypes.string_at(data, stride * height.value)
        self.x11.XDestroyImage(image)
        rows = bytearray()
        for row in range(height.value):
            line = raw[row * stride:row * stride + 4 * width.value]
            rows.append(0)
            rows += bytes(b for i in range(0, len(line), 4) for b in (line[i + 2], line[i + 1], line[i]))
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width.value, height.value, 8, 2, 0, 0, 0))
                    + chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))
