#!/usr/bin/python3
"""One of Ardour's programs (ardour7-export, ardour7-lua) run as the shell runs it, its core kept
when it crashes: started through a link of that program's name in a folder put first on PATH
(tools/ardour-hosts.py does so for the shared scripts' run.sh, which makes a crashed render again
and keeps only its output). The program runs in the working folder it is given, with core dumps
on; when it ends in an abort or a segfault, every thread's stacks of its core, and whether the
crash is Ardour's own (ardour_support.ardours_own_crash), go to its standard error, which the
shared scripts keep in the step's log. A core of Ardour's own crash is removed, any other kept as
core.PROGRAM.PID. The exit code is the program's, as the shell reports it (128 + a signal).

    ardour7-export|ardour7-lua ARGS...      (a link to this file)
"""
import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
from ardour_support import EXECUTABLES, ardour_crash, unlimited_core  # noqa: E402


def program(name):
    """The first program of that name on PATH past the folder of the link that started this."""
    own = os.path.dirname(os.path.abspath(sys.argv[0]))
    for folder in os.environ.get("PATH", "").split(os.pathsep):
        candidate = os.path.join(folder, name)
        if os.path.abspath(folder) != own and os.access(candidate, os.X_OK) and not os.path.isdir(candidate):
            return candidate
    return None


def main():
    name = os.path.basename(sys.argv[0])
    found = program(name)
    if found is None or name not in EXECUTABLES:
        print(f"ardour-crash-stacks: no program {name} to run", file=sys.stderr)
        return 127
    # argv[0] stays the program's name: Ardour's own launcher scripts pick their program by it.
    child = subprocess.Popen([name] + sys.argv[1:], executable=found, preexec_fn=unlimited_core)
    for passed in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(passed, lambda number, _frame: child.send_signal(number))
    code = child.wait()
    code = 128 - code if code < 0 else code
    sys.stdout.flush()
    ardour_crash(code, os.getcwd(), f"{name}.{child.pid}", "/dev/stderr", executable=EXECUTABLES[name])
    return code


if __name__ == "__main__":
    sys.exit(main())
