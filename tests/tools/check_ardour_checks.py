#!/usr/bin/python3
"""The Ardour checks' own rules: how often a step may make renders again, which renders the shared
scripts made again count as Ardour's, which files Ardour's own VST2 discovery takes for plug-ins in
the VST2 install, when a GUI check skips (exit 2) rather than fails, Ardour's own word that it could
not load the plug-in, and the GUI checks' places and loop over the plug-in kinds.

    check_ardour_checks.py SOURCE_DIR [TEST_CLASS ...]
"""
import contextlib
import importlib.util
import io
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.join(sys.argv[1] if len(sys.argv) > 1 else ".", "tools")
sys.path.insert(0, TOOLS)
import ardour_gui  # noqa: E402
import ardour_support  # noqa: E402
from ardour_support import (EXPORT_CRASHES, EXPORT_STUCK, IN_PROCESS_CRASHES, retry_bound,  # noqa: E402
                            vst2_discovery, vst2_install, within_bound)


def tool(name):
    spec = importlib.util.spec_from_file_location(name.replace("-", "_"), os.path.join(TOOLS, name + ".py"))
    loaded = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(loaded)
    return loaded


class RetryBounds(unittest.TestCase):
    def test_bounds_of_the_measured_rates(self):
        # Worked by hand: with one render in a hundred crashing, one render is made again twice
        # once in 10,000 runs, so a second remake is allowed; five renders are made again twice or
        # more about once in 685 runs, more often than once in 1,000, so a second is allowed too.
        cases = [
            # (renders, rate, the most retries allowed)
            (0, EXPORT_CRASHES, 0),
            (1, EXPORT_CRASHES, 1),
            (5, EXPORT_CRASHES, 2),
            (50, EXPORT_CRASHES, 4),
            (3, IN_PROCESS_CRASHES, 6),
            (50, EXPORT_STUCK, 8),
        ]
        for renders, rate, bound in cases:
            with self.subTest(renders=renders, rate=rate):
                self.assertEqual(retry_bound(renders, rate), bound)

    def test_a_step_fails_above_its_bound_and_says_the_bound(self):
        for retried, passes in ((4, True), (5, False)):
            with self.subTest(retried=retried):
                said = io.StringIO()
                before = len(ardour_support.failures)
                with contextlib.redirect_stdout(said):
                    ok = within_bound("fresh starts", "Ardour's own crash", retried, 50, EXPORT_CRASHES)
                self.assertEqual(ok, passes)
                self.assertEqual(len(ardour_support.failures) - before, 0 if passes else 1)
                self.assertIn(f"made again {retried} times for Ardour's own crash (at most 4 for 50 renders at "
                              "about 1 in 100)", said.getvalue())
                self.assertTrue(said.getvalue().startswith("ok" if passes else "FAILED"))
        del ardour_support.failures[:]


class RunShRetries(unittest.TestCase):
    """A render the shared scripts made again counts as Ardour's own crash only when its attempt's
    log holds the stacks and the verdict tools/ardour-crash-stacks.py wrote into it."""

    def test_each_retry_is_judged_by_its_attempts_log(self):
        hosts = tool("ardour-hosts")
        with tempfile.TemporaryDirectory() as logs:
            attempts = {
                "simple-set.attempt1.log": "render...\n#### exit 134: Ardour's own crash, an abort at malloc_printerr "
                                           "in ARDOUR::ExportGraphBuilder::reset(), with no frame of the plug-in's\n",
                "simple-export-set.attempt1.log": "#### exit 139: a crash not taken for Ardour's; its core kept as "
                                                  "core.ardour7-export.12\n",
                "simple-export-set.attempt2.log": "rendered, then ended\n",  # no stacks: no core was read
                # the attempt's end, the last record, is not Ardour's own crash
                "simple-automate.attempt1.log": "#### exit 134: Ardour's own crash, an abort at malloc_printerr in "
                                                "ARDOUR::ExportGraphBuilder::reset(), with no frame of the plug-in's; "
                                                "its core removed\n#### every thread's stack (gdb, thread apply all "
                                                "bt):\nThread 1\n\n#### exit 139: a crash not taken for Ardour's; its "
                                                "core kept as core.luasession.7\n",
                "simple-inspect.attempt1.log": "#### exit 139: the process left no core in /work\n",
            }
            for name, text in attempts.items():
                with open(os.path.join(logs, name), "w", encoding="utf-8") as f:
                    f.write(text)
            summary = ("STEP simple-set rc=134 wall=3.0s\n"
                       "RETRY simple-set rc=134 attempt=1: Ardour's export ended badly; made again\n"
                       "STEP simple-set rc=0 wall=3.0s\n"
                       "RETRY simple-export-set rc=139 attempt=1: Ardour's export ended badly; made again\n"
                       "RETRY simple-export-set rc=134 attempt=2: Ardour's export ended badly; made again\n"
                       "RETRY simple-export-auto rc=134 attempt=1: Ardour's export ended badly; made again\n"
                       "RETRY simple-automate rc=139 attempt=1: Ardour's export ended badly; made again\n"
                       "RETRY simple-inspect rc=139 attempt=1: Ardour's export ended badly; made again\n")
            found = [(step, os.path.basename(log), ardours) for step, log, ardours in hosts.run_sh_retries(summary, logs)]
        self.assertEqual(found, [("simple-set", "simple-set.attempt1.log", True),
                                 ("simple-export-set", "simple-export-set.attempt1.log", False),
                                 ("simple-export-set", "simple-export-set.attempt2.log", False),
                                 ("simple-export-auto", "simple-export-auto.attempt1.log", False),
                                 ("simple-automate", "simple-automate.attempt1.log", False),
                                 ("simple-inspect", "simple-inspect.attempt1.log", False)])


class CrashStacks(unittest.TestCase):
    """tools/ardour-crash-stacks.py, started as the program it stands in for, answers that
    program's exit code as a shell reports it and writes what it found of a crash into its output."""

    def test_the_programs_end_and_its_crash_reach_the_log(self):
        with tempfile.TemporaryDirectory() as folder:
            links, programs, work = (os.path.join(folder, name) for name in ("links", "programs", "work"))
            for made in (links, programs, work):
                os.makedirs(made)
            os.symlink(os.path.join(TOOLS, "ardour-crash-stacks.py"), os.path.join(links, "ardour7-export"))
            fake = os.path.join(programs, "ardour7-export")
            with open(fake, "w", encoding="utf-8") as f:
                f.write('#!/bin/sh\necho "rendering $*"\n[ "$1" = crash ] && kill -SEGV $$\nexit "$1"\n')
            os.chmod(fake, 0o755)
            env = dict(os.environ, PATH=links + os.pathsep + programs + os.pathsep + os.environ.get("PATH", ""))
            for argument, code in (("0", 0), ("3", 3), ("crash", 139)):
                with self.subTest(argument=argument):
                    ended = subprocess.run(["ardour7-export", argument], env=env, cwd=work, capture_output=True,
                                           text=True, timeout=600)
                    self.assertEqual(ended.returncode, code)
                    self.assertIn(f"rendering {argument}", ended.stdout)
                    # A crash leaves its core's stacks, or the word that it left none, in the log.
                    self.assertEqual(f"#### exit {code}" in ended.stderr, code == 139, ended.stderr)


@unittest.skipUnless(shutil.which("ardour7-lua"), "Ardour 7 is not installed")
class Vst2Install(unittest.TestCase):
    """The VST2 install as tools/run.sh lays it out, and what Ardour's own VST2 discovery of it
    takes for plug-ins (its scan log: files it found, scanned or not, whatever they hold)."""

    def test_the_install_offers_the_module_alone(self):
        with tempfile.TemporaryDirectory() as build:
            contents = os.path.join(build, "harven_vst3.vst3", "Contents")
            for name in ("x86_64-linux/harven_vst3.so", "x86_64-linux/harvenProcessor.so",
                         "resources/harven_vst3.xml", "resources/bitmap/knob.png"):
                os.makedirs(os.path.dirname(os.path.join(contents, name)), exist_ok=True)
                with open(os.path.join(contents, name), "w", encoding="utf-8") as f:
                    f.write(name)
            modules = os.path.join(contents, "x86_64-linux")
            # The bundle's module folder, as a VST2 folder, shows the engine beside the module.
            self.assertEqual(vst2_discovery(modules, os.path.join(build, "bundle-scan")),
                             [os.path.join(modules, "harvenProcessor.so"), os.path.join(modules, "harven_vst3.so")])
            module = vst2_install(build, os.path.join(build, "vst"), "midi notice\n")
            install = os.path.dirname(module)
            # a dotfile and a name that is no .so are not taken either
            for name in (".harvenProcessor.so", "libfoo.so.1"):
                with open(os.path.join(install, "resources", name), "w", encoding="utf-8") as f:
                    f.write(name)
            self.assertEqual(vst2_discovery(os.path.join(build, "vst"), os.path.join(build, "install-scan")), [module])
            with open(os.path.join(install, "resources", "harvenProcessor.engine"), encoding="utf-8") as f:
                self.assertEqual(f.read(), "x86_64-linux/harvenProcessor.so")
            self.assertTrue(os.path.isfile(os.path.join(install, "resources", "harven_vst3.xml")))
            self.assertTrue(os.path.isfile(os.path.join(install, "log.conf")))


# Ardour 7.3's own words, as its scanners printed them for a copy of the bundle and of the VST2
# module whose harven_vst3.so was cut to its first 100 bytes.
BROKEN_VST3_SCAN = """\
[Info]: Scanning: /check/plug/harven_vst3.vst3
[ERROR]: Could not load VST3 plugin '/check/plug/harven_vst3.vst3/Contents/x86_64-linux/harven_vst3.so': \
/check/plug/harven_vst3.vst3/Contents/x86_64-linux/harven_vst3.so: cannot read file data
Cannot load VST3 module: '/check/plug/harven_vst3.vst3/Contents/x86_64-linux/harven_vst3.so'
"""
BROKEN_VST2_SCAN = """\
[Info]: Scanning: /check/plug/harven_vst3/harven_vst3.so
[ERROR]: Could not load VST2 plugin '/check/plug/harven_vst3/harven_vst3.so': /check/plug/harven_vst3/harven_vst3.so: \
cannot read file data
[WARNING]: Cannot open VST2 module '/check/plug/harven_vst3/harven_vst3.so'
"""
# What Ardour's GUI and its scanner print on the way to a check that loads the plug-in.
GOOD_OUTPUT = """\
Ardour: [INFO]: Loading plugin meta data file /usr/share/ardour7/plugin_metadata/plugin_tags
Ardour: [INFO]: Loading plugin statistics file /check/home/.config/ardour7/plugin_metadata/plugin_stats
[Info]: Scanning: /check/plug/harven_vst3/harven_vst3.so
Found Plugin: '3VRH' Harven 3
"""
# Ardour's scan log (a file of its user configuration) after its discovery of a VST2 folder
# holding the module, scanned, and another .so file, found and not scanned yet; and of a module
# whose scan failed.
SCAN_LOG = """<?xml version="1.0" encoding="UTF-8"?>
<PluginScanLog version="1">
  <PluginScanLogEntry type="LV2" path="urn:ardour:a-comp" scan-log="URI: urn:ardour:a-comp&#10;" scan-result="0"/>
  <PluginScanLogEntry type="LXVST" path="/check/plug/harven_vst3/extra.so" scan-log="" scan-result="1"/>
  <PluginScanLogEntry type="LXVST" path="/check/plug/harven_vst3/harven_vst3.so" scan-log="" scan-result="0"/>
  <PluginScanLogEntry type="VST3" path="/check/plug/harven_vst3.vst3" scan-log="Cannot load" scan-result="4"/>
</PluginScanLog>
"""


class Process:
    """A process that runs on, or has ended with `code`."""

    def __init__(self, code=None):
        self.code = code

    def poll(self):
        return self.code


class ArdoursLoadError(unittest.TestCase):
    """A GUI check first looks for Ardour's own word that it could not load the plug-in, and fails
    on it; only while Ardour runs on with no such word does a missing window skip."""

    def test_ardours_words_are_found_in_its_output(self):
        cases = [
            (BROKEN_VST3_SCAN, 2),
            (BROKEN_VST2_SCAN, 2),
            (GOOD_OUTPUT, 0),
            ("Ardour: [ERROR]: Found a reference to a plugin (\"Harven 3\") that is unknown.\n", 1),
        ]
        for text, found in cases:
            with self.subTest(text=text.splitlines()[0]):
                self.assertEqual(len(ardour_support.load_errors(text)), found, ardour_support.load_errors(text))

    def test_the_scan_log_gives_ardours_discovery_and_its_failures(self):
        with tempfile.TemporaryDirectory() as home:
            os.makedirs(os.path.dirname(os.path.join(home, ardour_support.SCAN_LOG)))
            with open(os.path.join(home, ardour_support.SCAN_LOG), "w", encoding="utf-8") as f:
                f.write(SCAN_LOG)
            self.assertEqual(ardour_support.scan_log(home, "LXVST"),
                             [("LXVST", "/check/plug/harven_vst3/extra.so", 1),
                              ("LXVST", "/check/plug/harven_vst3/harven_vst3.so", 0)])
            self.assertEqual(ardour_gui.scan_errors(home, "LXVST"), [])
            self.assertEqual(ardour_gui.scan_errors(home, "VST3"), ["/check/plug/harven_vst3.vst3 (scan-result 4)"])
            self.assertEqual(ardour_support.scan_log(os.path.join(home, "none"), "LXVST"), [])

    def test_a_missing_window_fails_on_ardours_word_and_skips_without_it(self):
        shown = []
        was = ardour_gui.windows
        ardour_gui.windows = lambda name: ["7"] if name in shown else []
        try:
            with tempfile.TemporaryDirectory() as folder:
                cases = [
                    # (Ardour's output, its dialogs, its exit code or None, the exception)
                    (GOOD_OUTPUT, [], None, ardour_gui.NotReached),
                    (GOOD_OUTPUT, [], -11, ardour_gui.Failed),
                    (GOOD_OUTPUT, [ardour_gui.MISSING_PLUGINS], None, ardour_gui.Failed),
                    (GOOD_OUTPUT + BROKEN_VST2_SCAN, [], None, ardour_gui.Failed),
                ]
                for output, dialogs, code, kind in cases:
                    with self.subTest(dialogs=dialogs, code=code, broken=output != GOOD_OUTPUT):
                        gui = object.__new__(ardour_gui.Gui)
                        gui.log = open(os.path.join(folder, "ardour.log"), "w", encoding="utf-8")
                        gui.log.write(output)
                        gui.process, gui.home, gui.kind = Process(code), folder, "LXVST"
                        shown[:] = dialogs
                        reason = gui.unreached("Ardour opened no plug-in window")
                        gui.log.close()
                        self.assertIsInstance(reason, kind)
                        if dialogs or output != GOOD_OUTPUT:
                            self.assertIn("Ardour could not load the plug-in", str(reason))
        finally:
            ardour_gui.windows = was


class ArdourGui(unittest.TestCase):
    def test_the_controls_lie_where_they_were_measured(self):
        cases = [
            # (placement, the session window's own area, the Mix button, the instrument)
            (ardour_gui.AS_OPENED, (0, 0, 1348, 713), (1326, 72), (330, 187)),   # no window manager
            (ardour_gui.AS_OPENED, (1, 20, 1348, 713), (1327, 92), (331, 207)),  # openbox, at the corner
            (ardour_gui.FILLING, (0, 20, 1600, 980), (1578, 89), (380, 204)),
        ]
        for placement, window, mix, instrument in cases:
            with self.subTest(placement=placement, window=window):
                self.assertEqual(placement.mix_at(window), mix)
                self.assertEqual(placement.instrument_at(window), instrument)

    def test_a_missing_plugin_window_skips_but_a_missing_reopened_editor_fails(self):
        # Opened by the check's clicks, no plug-in window while Ardour runs is Ardour's window not
        # being where it was measured; on a session saved with the editor open, Ardour must show
        # it by itself, so its absence is a failure.
        stubs = {"windows": lambda name: [], "wait_for": lambda name, seconds: None, "click": lambda *a, **k: None,
                 "screenshot": lambda path: None, "absolute_geometry": lambda window: (0, 0, 1600, 980)}
        was = {name: getattr(ardour_gui, name) for name in stubs}
        for name, stub in stubs.items():
            setattr(ardour_gui, name, stub)
        try:
            with tempfile.TemporaryDirectory() as folder:
                cases = [
                    ("opened", lambda gui: gui.open_editor(ardour_gui.FILLING, seconds=0), ardour_gui.NotReached),
                    ("reopened", lambda gui: gui.editor_shown_again(seconds=0), ardour_gui.Failed),
                ]
                for what, way, kind in cases:
                    with self.subTest(what=what):
                        gui = object.__new__(ardour_gui.Gui)
                        gui.log = open(os.path.join(folder, "ardour.log"), "w", encoding="utf-8")
                        gui.log.write(GOOD_OUTPUT)
                        gui.process, gui.home, gui.kind = Process(), folder, "VST3"
                        gui.shots, gui.tag, gui.main = folder, "harven-vst3", "5"
                        gui.session_window = lambda: "5"
                        with self.assertRaises(kind):
                            way(gui)
                        gui.log.close()
        finally:
            for name, value in was.items():
                setattr(ardour_gui, name, value)

    def test_each_kind_fails_skips_or_passes(self):
        def check_kind(kind):
            if kind == "VST3":
                raise ardour_gui.Failed("Ardour's plug-in window holds no editor")
            if kind == "LXVST":
                raise ardour_gui.NotReached("Ardour opened no plug-in window")
        said = io.StringIO()
        before = len(ardour_support.failures)
        with contextlib.redirect_stdout(said):
            unreached = ardour_gui.each_kind("CHECK", ["VST3", "LXVST"], check_kind)
        self.assertEqual(unreached, ["LXVST"])
        self.assertEqual(ardour_support.failures[before:], ["harven-vst3: Ardour's plug-in window holds no editor"])
        self.assertIn("CHECK host: LXVST: Ardour opened no plug-in window", said.getvalue())
        del ardour_support.failures[before:]

    def test_no_display_skips(self):
        with tempfile.TemporaryDirectory() as out:
            env = dict(os.environ)
            os.environ.pop("DISPLAY", None)
            try:
                with contextlib.redirect_stdout(io.StringIO()) as said:
                    code = ardour_gui.run_checks("CHECK", [out, os.path.join(out, "o")], lambda *_: None)
            finally:
                os.environ.clear()
                os.environ.update(env)
        self.assertEqual(code, 2)
        self.assertIn("CHECK host: needs xdotool and a display", said.getvalue())


class GuiCheckExits(unittest.TestCase):
    def test_only_ardours_own_causes_skip(self):
        learn = tool("ardour-midi-learn")
        cases = [
            # (Ardour's exit code, None while it runs; the exception)
            (None, learn.NotReached),
            (0, learn.Failed),
            (-11, learn.Failed),
        ]
        for code, kind in cases:
            with self.subTest(code=code):
                self.assertIsInstance(learn.unreached("Ardour opened no plug-in window", code, "ardour.log"), kind)
        self.assertEqual([learn.exit_code(failed, unreached) for failed, unreached in
                          (([], []), ([], ["LXVST"]), (["no editor"], []), (["no editor"], ["VST3"]))], [0, 2, 1, 1])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[2:])
