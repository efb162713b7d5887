"""What the Ardour host steps in this folder share: their checks, Ardour's processes, the bundle's
copy, the MIDI files they play, the attributes they read out of the host's and the bundle's files,
and Ardour's windows and pixels on the X display (xdotool, Xlib). Stdlib only."""
import ctypes
import os
import re
import resource
import shutil
import struct
import subprocess
import time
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
PLUGIN_FRAME = re.compile(r"harven_vst3\.so|harvenProcessor\.so")
EXPORT_AGAIN = 4  # as the shared scripts make a render again
CRASHED = (134, 139, -6, -11)  # an abort or a segfault, as a shell or Python reports its end
STACK_SHOWN = 24  # frames of a kept core's crashing thread that a run prints


def unlimited_core():
    """Lets a host process that crashes leave its core in its working folder."""
    resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))


def crashing_stack(core):
    """The crashing thread's frames in `core` of ardour7-export, or "" when gdb cannot read it."""
    try:
        result = subprocess.run(["gdb", "-batch", "-iex", "set debuginfod enabled off", "-ex", "bt 40",
                                 f"{LIB}/utils/ardour7-export", core],
                                capture_output=True, text=True, timeout=180)
    except (OSError, subprocess.TimeoutExpired):
        return ""
    return "\n".join(line for line in result.stdout.splitlines() if line.startswith("#"))


def first_ardour_frame(stack):
    """The function of the innermost frame in Ardour's own code (its libraries or main)."""
    for line in stack.splitlines():
        function = re.sub(r" \(.*$", "", re.sub(r"^#\d+\s+(0x[0-9a-f]+ in\s+)?", "", line))
        if function and function[0] not in "0(" and (f"{LIB}/" in line or function == "main"):
            return function
    return "?"


def ardours_own_crash(code, stack):
    """What happened, in words, when ardour7-export ended in an abort or a segfault (`code`) with its
    crashing thread (`stack`, gdb's frames) at one of Ardour's own crash sites and in none of the
    plug-in's code; otherwise None."""
    if code not in CRASHED:
        return None
    site = next((frame for frame in ARDOUR_CRASH_SITES if frame in stack), None)
    if site is None or PLUGIN_FRAME.search(stack):
        return None
    return (("an abort" if code in (134, -6) else "a segfault") + f" at {site} in "
            f"{first_ardour_frame(stack)}, with no frame of the plug-in's")


def ardour_export_crash(code, folder, name):
    """When ardour7-export ended in an abort or a segfault (`code`) and the core it left in `folder`
    has its crashing thread at one of Ardour's own crash sites and in none of the plug-in's code:
    what happened, in words, and the core is removed. Otherwise None: a core is kept as
    core.`name`, and the crashing thread's frames are printed, so that a run's output alone shows
    where any other crash was."""
    core = next((os.path.join(folder, entry) for entry in os.listdir(folder) if CORE.match(entry)), None)
    if core is None:
        if code in CRASHED:
            print(f"CORE    {name} (exit {code}): the process left no core in {folder}", flush=True)
        return None
    stack = crashing_stack(core) if code in CRASHED else ""
    said = ardours_own_crash(code, stack)
    if said is not None:
        os.remove(core)
        return said
    kept = os.path.join(folder, f"core.{name}")
    os.replace(core, kept)
    frames = [line[:240] for line in stack.splitlines()[:STACK_SHOWN]]
    print(f"CORE    {name} (exit {code}) kept as {kept}; its crashing thread:"
          + ("".join(f"\n        {frame}" for frame in frames) if frames else " gdb read no frames"), flush=True)
    return None


def export(log, command, env, folder, tag):
    """Runs an ardour7-export `command` in `folder` with its output in `log`; makes it again, at most
    EXPORT_AGAIN more times, each said on a RETRY line, while Ardour's export crashes in its own
    code. Answers the last exit code."""
    for attempt in range(EXPORT_AGAIN + 1):
        code = run(log, command, env, cwd=folder, preexec_fn=unlimited_core)
        if code == "timeout":
            return code
        crash = ardour_export_crash(code, folder, f"{os.path.basename(log)}.{attempt + 1}")
        if crash is None or attempt == EXPORT_AGAIN:
            return code
        kept = f"{log}.attempt{attempt + 1}"
        shutil.copyfile(log, kept)
        print(f"RETRY   {tag}: Ardour's export ended in {crash}; made again ({kept})", flush=True)
    return code


def prepare(build, folder, log_levels):
    """A copy of the bundle alone in `folder`, its log at `log_levels` (log.conf lines); answers the
    bundle and the module."""
    os.makedirs(folder)
    bundle = os.path.join(folder, "harven_vst3.vst3")
    shutil.copytree(os.path.join(build, "harven_vst3.vst3"), bundle, symlinks=True)
    modules = os.path.join(bundle, "Contents", "x86_64-linux")
    with open(os.path.join(modules, "log.conf"), "w", encoding="utf-8") as conf:
        conf.write(log_levels)
    # Ardour takes its scan cache only when it is newer than the module, to the second.
    past = time.time() - 120
    for name in os.listdir(modules):
        os.utime(os.path.join(modules, name), (past, past))
    return bundle, os.path.join(modules, "harven_vst3.so")


def gui_session(build, folder, kind, scripts, lib="/usr/lib/ardour7"):
    """For Ardour's GUI: a copy of the bundle in `folder`/plug, scanned by Ardour's scanner, and a
    session made headless with the shared real-host scripts in `scripts` (the instrument of `kind`,
    VST3 or LXVST, on a MIDI track; its parameters listed in `folder`/params.tsv). Answers the
    bundle, the plug-in folder Ardour searches, the environment (its HOME in `folder`) and the
    session folder; the session is None when it could not be made."""
    plug = os.path.join(folder, "plug")
    os.makedirs(plug)
    bundle = os.path.join(plug, "harven_vst3.vst3")
    shutil.copytree(os.path.join(build, "harven_vst3.vst3"), bundle, symlinks=True)
    modules = os.path.join(bundle, "Contents", "x86_64-linux")
    past = time.time() - 120
    for name in os.listdir(modules):
        os.utime(os.path.join(modules, name), (past, past))
    path, search = (bundle, plug) if kind == "VST3" else (os.path.join(modules, "harven_vst3.so"), modules)
    env = dict(os.environ, HOME=os.path.join(folder, "home"))
    for variable in ("VST3_PATH", "LXVST_PATH", "VST_PATH", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"):
        env.pop(variable, None)
    env["VST3_PATH" if kind == "VST3" else "LXVST_PATH"] = search
    scanner = "ardour-vst3-scanner" if kind == "VST3" else "ardour-vst-scanner"
    run(os.path.join(folder, "scan.log"), ["env", f"LD_LIBRARY_PATH={lib}", f"{lib}/{scanner}", "-v", "-f", path], env)
    session = os.path.join(folder, "sess")
    code = run(os.path.join(folder, "create.log"), ["ardour7-lua", os.path.join(scripts, "create.lua"), scripts, session,
                                                    "host", "Harven 3", kind, os.path.join(folder, "params.tsv"), "120"], env)
    return bundle, search, env, session if code == 0 else None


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
