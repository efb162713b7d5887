#!/usr/bin/python3
"""The Ardour checks' own rules: how often a step may make renders again, which renders the shared
scripts made again count as Ardour's, which files Ardour's VST2 discovery takes for plug-ins in the
VST2 install, and when a GUI check skips (exit 2) rather than fails.

    check_ardour_checks.py SOURCE_DIR [TEST_CLASS ...]
"""
import contextlib
import importlib.util
import io
import os
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.join(sys.argv[1] if len(sys.argv) > 1 else ".", "tools")
sys.path.insert(0, TOOLS)
import ardour_support  # noqa: E402
from ardour_support import (EXPORT_CRASHES, EXPORT_STUCK, IN_PROCESS_CRASHES, lxvst_candidate,  # noqa: E402
                            lxvst_discovery, retry_bound, vst2_install, within_bound)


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
            }
            for name, text in attempts.items():
                with open(os.path.join(logs, name), "w", encoding="utf-8") as f:
                    f.write(text)
            summary = ("STEP simple-set rc=134 wall=3.0s\n"
                       "RETRY simple-set rc=134 attempt=1: Ardour's export ended badly; made again\n"
                       "STEP simple-set rc=0 wall=3.0s\n"
                       "RETRY simple-export-set rc=139 attempt=1: Ardour's export ended badly; made again\n"
                       "RETRY simple-export-set rc=134 attempt=2: Ardour's export ended badly; made again\n"
                       "RETRY simple-export-auto rc=134 attempt=1: Ardour's export ended badly; made again\n")
            found = [(step, os.path.basename(log), ardours) for step, log, ardours in hosts.run_sh_retries(summary, logs)]
        self.assertEqual(found, [("simple-set", "simple-set.attempt1.log", True),
                                 ("simple-export-set", "simple-export-set.attempt1.log", False),
                                 ("simple-export-set", "simple-export-set.attempt2.log", False),
                                 ("simple-export-auto", "simple-export-auto.attempt1.log", False)])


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


class Vst2Install(unittest.TestCase):
    def test_the_files_ardours_vst2_discovery_takes_for_plug_ins(self):
        cases = [
            ("harven_vst3.so", True),
            ("harvenProcessor.so", True),
            ("harvenProcessor.engine", False),
            (".harvenProcessor.so", False),
            ("libfoo.so.1", False),
            (".so", False),
            ("harven_vst3.xml", False),
        ]
        for name, taken in cases:
            with self.subTest(name=name):
                self.assertEqual(lxvst_candidate(name), taken)

    def test_the_install_offers_the_module_alone(self):
        with tempfile.TemporaryDirectory() as build:
            contents = os.path.join(build, "harven_vst3.vst3", "Contents")
            for name in ("x86_64-linux/harven_vst3.so", "x86_64-linux/harvenProcessor.so",
                         "resources/harven_vst3.xml", "resources/bitmap/knob.png"):
                os.makedirs(os.path.dirname(os.path.join(contents, name)), exist_ok=True)
                with open(os.path.join(contents, name), "w", encoding="utf-8") as f:
                    f.write(name)
            # The bundle's module folder, as a VST2 folder, shows the engine beside the module.
            self.assertEqual(len(lxvst_discovery(os.path.join(contents, "x86_64-linux"))), 2)
            module = vst2_install(build, os.path.join(build, "vst"), "midi notice\n")
            install = os.path.dirname(module)
            self.assertEqual(lxvst_discovery(os.path.join(build, "vst")), [module])
            with open(os.path.join(install, "resources", "harvenProcessor.engine"), encoding="utf-8") as f:
                self.assertEqual(f.read(), "x86_64-linux/harvenProcessor.so")
            self.assertTrue(os.path.isfile(os.path.join(install, "resources", "harven_vst3.xml")))
            self.assertTrue(os.path.isfile(os.path.join(install, "log.conf")))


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
