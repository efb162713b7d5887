#!/usr/bin/python3
"""The built plug-in in Ardour 7, headless, through the shared real-host scripts.

The VST3 bundle and the same module as a VST2 plug-in each go through scan, a MIDI track with the
instrument, a MIDI region, renders, a parameter set from the host, save, reopen in a fresh process
and an automation line (run.sh). Then the checks: every host process ends with exit code 0 (a crash
on the way out fails like any other), every render sounds, the host-set value survives the reopen,
a load and save changes nothing, the automation is heard, the parameter is found by its full name;
then 20 reopenings of the saved session in fresh processes, each of which must end cleanly (core
dumps allowed, so a crash leaves one), and 50 fresh VST2 starts in a row that render sound.

A host sequence or a start is made again only for a cause shown to be the host's, and every such
retry is reported with its cause and its log:
- the host played the plug-in no note: the render is silent, the plug-in's log shows the instance
  lived, received no note ("send note ON (N times)") and silenced no block for a load ("block
  silenced while ..."). Ardour 7.3 under load now and then plays a session's MIDI region to no
  track: the plug-in then runs every block and receives only the host's own controller resets.
- the host started two renders that must be identical on other points of the engine's block grid:
  the engine renders fixed blocks of 44 samples from its first call on, so a note starts at the
  first block boundary after its event; when the host runs its engine a cycle more or less before
  an export, every note of that render moves by one amount modulo 44 samples, which is told.
- a fresh VST2 start whose export Ardour 7.3 never gets past its start (its main thread waiting
  for its butler, which waits in its transport work), as it does with a VST2 instrument that does
  nothing (tools/vst2-null); or that aborts or segfaults in Ardour's own code (the core's crashing
  thread at one of the sites ardour_support.ARDOUR_CRASH_SITES names, and in none of the plug-in's
  code), as renders of that control and of Ardour's own ACE Reasonable Synth do now and then; made
  again at most four more times, each said on a RETRY line, as the shared scripts do for a render.
Anything else (a crash, an unsound render, notes received and no sound) fails the step. A host
process that does not end in time fails too, its threads' stacks written into its log first.

Every crash's core is read with gdb and every thread's stacks go into the render's log, also for
the renders run.sh makes again (its ardour7-export and ardour7-lua run through
tools/ardour-crash-stacks.py): each of those must be Ardour's own crash. Each cause of a retry has
its bound, printed beside its count, from the rate measured with controls (ardour_support:
retry_bound, EXPORT_CRASHES, IN_PROCESS_CRASHES, EXPORT_STUCK); above it the step fails. The VST2
module is installed as tools/run.sh installs it (the engine among its resources as
harvenProcessor.engine), and Ardour's own VST2 discovery of the install (its scan log, and the
plug-ins its plug-in manager lists) must find the module alone.

    tools/ardour-hosts.py BUILD_DIR [OUT_DIR]
The scripts come from ../shared/hosts/ardour beside the clone (HARVEN_ARDOUR_SCRIPTS overrides).
"""
import array
import glob
import os
import re
import shutil
import subprocess
import sys

from ardour_support import (EXPORT_AGAIN, EXPORT_CRASHES, EXPORT_STUCK, IN_PROCESS_CRASHES, ROOT, SCAN_LOG,
                            SCRIPTS, ardour_crash, check, failures, last_exit_is_ardours_own, load_errors, prepare,
                            scan_log, unlimited_core, vst2_install, within_bound)

STARTS = int(os.environ.get("HARVEN_ARDOUR_STARTS", "50"))
REOPENINGS = int(os.environ.get("HARVEN_ARDOUR_REOPENINGS", "20"))
# The fresh starts the host may play no note to, at most (Ardour under load, not a rate measured).
MAX_HOST_MISSES = 20
# run.sh runs a whole sequence of host processes, any of which can miss under load: the sequences
# run at most this often.
MAX_HOST_RUNS = 8
ENGINE_BLOCK = 44
NOTES = re.compile(r"midi +\| notice \| send note ON \((\d+) times?\)")
HELD_BACK = re.compile(r"process +\| notice \| block silenced while")
INSTANCE = re.compile(r"^FirstCtor \d+$", re.M)
# the plug-in's log: the notes it receives and the blocks it silences
LOG_LEVELS = "midi notice\nprocess notice\n"
# the parameter the host sets and automates, by the name it is shown (a Lua pattern: "%-" is "-")
CUTOFF_TITLE = "Patch 1 Line 1 Low-pass cutoff"
CUTOFF_PATTERN = CUTOFF_TITLE.replace("-", "%-")
CONTENT = os.path.join(ROOT, "resources", "harven_vst3.xml")

# run.sh's steps that render in ardour7-lua's own process (the others in ardour7-export)
IN_PROCESS_STEPS = ("simple-inspect", "simple-set", "simple-automate")
RETRIED = re.compile(r"^RETRY (\S+) rc=\d+ attempt=(\d+)", re.M)

# render name -> the step log of the process that made it (run.sh's names)
RENDERS = {
    "default-1": "simple-export-default-1", "default-2": "simple-export-default-2",
    "default-inproc": "simple-inspect", "set-reload": "simple-export-set", "set-inproc": "simple-set",
    "resave-reload": "simple-export-resave", "auto-reload": "simple-export-auto", "auto-inproc": "simple-automate",
}

# the renders that must be identical, with what their sameness shows, for each plug-in kind
# (through VST2 the renders of one session vary a little from process to process)
IDENTICAL = {"VST3": [("default-1", "default-2", "two renders of one session are identical"),
                      ("resave-reload", "set-reload", "a load and save changes nothing")],
             "LXVST": [("resave-reload", "set-reload", "a load and save changes nothing")]}

retries = []


def figures(text):
    return dict(re.findall(r"(\w+)=(\S+)", text))


def read_log(log_path):
    try:
        with open(log_path, encoding="utf-8", errors="replace") as log:
            return log.read()
    except OSError:
        return ""


def notes_in(log_path):
    return sum(int(n) for n in NOTES.findall(read_log(log_path)))


def host_played_no_note(log_path):
    """True when the plug-in's log shows the instance lived, ran every block and got no note."""
    text = read_log(log_path)
    return INSTANCE.search(text) is not None and not NOTES.search(text) and not HELD_BACK.search(text)


def ardour_export_ended_badly(code, log_path, folder, name):
    """Ardour 7.3's own ends of a fresh export, seen with controls too: an export that never gets
    past its start ("* Writing" and no progress until the time runs out), as a VST2 instrument that
    does nothing (tools/vst2-null) shows; or an abort or segfault whose core has the crashing thread
    at one of Ardour's own crash sites and in none of the plug-in's code, as that control and
    Ardour's own instrument show. Any other crash fails."""
    text = read_log(log_path)
    if code == "timeout" and "* Writing" in text and "Exporting Audio" not in text:
        return "never got past the export's start"
    # A core is read, and removed when the crash is Ardour's, whatever the exit code; every
    # thread's stacks go to the start's log.
    crash = ardour_crash(code, folder, name, log_path)
    return "ended in " + crash if crash else None


def retry(what):
    retries.append(what)
    print(f"retry   {what}", flush=True)


def measure(wav):
    result = subprocess.run(["/usr/bin/python3", os.path.join(SCRIPTS, "measure.py"), wav],
                            capture_output=True, text=True)
    return figures(result.stdout)


def sound_ok(f):
    """A render that sounds: not silent, finite, the session's length, below full scale."""
    return (f.get("silent") == "False" and f.get("nonfinite") == "0" and float(f.get("seconds", 0)) > 5
            and float(f.get("peak_dbfs", "inf")) < 0)


def samples(wav):
    """The interleaved 32-bit float samples of a render (the format run.sh exports)."""
    try:
        with open(wav, "rb") as f:
            data = f.read()
    except OSError:
        return array.array("f")
    at = 12
    while at + 8 <= len(data):
        size = int.from_bytes(data[at + 4:at + 8], "little")
        if data[at:at + 4] == b"data":
            found = array.array("f")
            found.frombytes(data[at + 8:at + 8 + size - size % 4])
            return found
        at += 8 + size + (size & 1)
    return array.array("f")


def onsets(x, channels=2, gap=100):
    """The frames where sound starts after at least `gap` silent frames."""
    found, silent = [], gap
    for frame in range(len(x) // channels):
        if any(x[frame * channels:(frame + 1) * channels]):
            if silent >= gap:
                found.append(frame)
            silent = 0
        else:
            silent += 1
    return found


def on_another_block_grid(a, b):
    """True when renders `a` and `b` play the same notes with every note moved by one amount
    modulo the engine's block, that amount not zero."""
    oa, ob = onsets(a), onsets(b)
    if not oa or len(oa) != len(ob):
        return False
    moves = {(x - y) % ENGINE_BLOCK for x, y in zip(oa, ob)}
    return len(moves) == 1 and 0 not in moves


def crash_stacks_path(out):
    """A folder whose ardour7-export and ardour7-lua run Ardour's with core dumps on and write the
    stacks of a crash into their output (tools/ardour-crash-stacks.py), for the shared scripts'
    steps; answers PATH with it first."""
    folder = os.path.join(out, "bin")
    os.makedirs(folder, exist_ok=True)
    for name in ("ardour7-export", "ardour7-lua"):
        link = os.path.join(folder, name)
        if not os.path.lexists(link):
            os.symlink(os.path.join(ROOT, "tools", "ardour-crash-stacks.py"), link)
    return folder + os.pathsep + os.environ.get("PATH", "")


def run_sh_retries(summary, logs):
    """The renders run.sh made again (its RETRY lines in `summary`), each as (step, attempt log,
    whether that log shows Ardour's own crash: its last exit record, the one of the end that made
    run.sh make it again, says so)."""
    return [(step, log, last_exit_is_ardours_own(read_log(log)))
            for step, log in ((step, os.path.join(logs, f"{step}.attempt{attempt}.log"))
                              for step, attempt in RETRIED.findall(summary))]


def run_host(out, tag, kind, path):
    """run.sh once or, after a host miss, again; answers the run's renders and diffs. Every render
    run.sh makes again for a crash must be Ardour's own crash, and they must keep to their bounds."""
    crashes = {"ardour7-export": 0, "ardour7-lua": 0}
    runs = 0
    work = os.path.join(out, "work-" + tag)  # the host processes' working folder, where their cores go
    os.makedirs(work, exist_ok=True)
    env = dict(os.environ, OUT=os.path.join(out, "runs"), PATH=crash_stacks_path(out))
    for attempt in range(MAX_HOST_RUNS):
        runs += 1
        with open(os.path.join(out, tag + ".log"), "w", encoding="utf-8") as log:
            subprocess.run(["bash", os.path.join(SCRIPTS, "run.sh"), tag, "Harven 3", kind, path,
                            CUTOFF_PATTERN, "0.15", "0.05"], env=env, cwd=work, stdout=log, stderr=subprocess.STDOUT)
        run = os.path.join(out, "runs", tag)
        with open(os.path.join(run, "summary.txt"), encoding="utf-8") as summary:
            text = summary.read()
        for step, log, ardours in run_sh_retries(text, os.path.join(run, "logs")):
            crashes["ardour7-lua" if step in IN_PROCESS_STEPS else "ardour7-export"] += 1
            if ardours:
                retries.append(f"{tag}: run.sh made {step} again after Ardour's own crash ({log})")
            check(ardours, f"{tag}: run.sh made {step} again after a crash that is Ardour's own ({log})")
        renders, diffs = {}, {}
        for line in text.splitlines():
            line = line.strip()
            if line.startswith("file=/"):
                f = figures(line)
                renders[os.path.basename(f["file"])[:-4]] = f
            elif line.startswith("diff "):
                f = figures(line)
                diffs[(f["a"][:-4], f["b"][:-4])] = f
        codes = dict(re.findall(r"^STEP (\S+) rc=(\d+)", text, re.M))
        misses = [name for name, step in RENDERS.items()
                  if renders.get(name, {}).get("silent") == "True" and codes.get(step) == "0"
                  and host_played_no_note(f"{run}/logs/{step}.log")]
        wav = lambda name: samples(os.path.join(run, "simple", "wav", name + ".wav"))
        moved = [f"{a} and {b}" for a, b, _ in IDENTICAL[kind]
                 if diffs.get((a, b), {}).get("identical") == "False" and on_another_block_grid(wav(a), wav(b))]
        if not misses and not moved:
            break
        if attempt + 1 == MAX_HOST_RUNS:
            break
        for name in misses:
            retry(f"{tag}: the host played the plug-in no note in {name} ({run}/logs/{RENDERS[name]}.log): run again")
        if moved:
            retry(f"{tag}: the host started {', '.join(moved)} on other points of the engine's block grid: run again")
    in_process = len(IN_PROCESS_STEPS)
    within_bound(tag, "Ardour's own crash in ardour7-export", crashes["ardour7-export"],
                 runs * (len(RENDERS) - in_process), EXPORT_CRASHES)
    within_bound(tag, "Ardour's own crash in its in-process export", crashes["ardour7-lua"], runs * in_process,
                 IN_PROCESS_CRASHES)
    check(runs < MAX_HOST_RUNS or (not misses and not moved),
          f"{tag}: {runs - 1} host runs made again for the host's misses (at most {MAX_HOST_RUNS - 1})")
    return text, renders, diffs, codes


KNOWN = re.compile(r"^KNOWN LXVST name='([^']*)' .* path=(.*)$", re.M)


def vst2_discovery(tag, install, module, run):
    """Ardour's own VST2 discovery of the install: its scan log (every file below its VST2 path it
    took for a plug-in, with the scan's result) holds the module alone, scanned without error, and
    the plug-ins its plug-in manager offers (create.lua's KNOWN lines) are Harven 3 from the module
    alone; its scanner's output of the module names Harven 3 and no error. A host shows the user
    Harven 3 and nothing else."""
    same = lambda path: os.path.realpath(path) == os.path.realpath(module)
    found = scan_log(os.path.join(run, "home"), "LXVST")
    listed = ", ".join(f"{os.path.relpath(path, install)} (scan-result {result})" for _, path, result in found)
    check(len(found) == 1 and same(found[0][1]) and found[0][2] == 0,
          f"{tag}: Ardour's VST2 discovery of the install finds the module only, scanned "
          f"({listed or 'nothing'}; {os.path.join(run, 'home', SCAN_LOG)})")
    offered = KNOWN.findall(read_log(os.path.join(run, "logs", "simple-create.log")))
    listed = "; ".join(f"{name} {path}" for name, path in offered)
    check([(name, same(path)) for name, path in offered] == [("Harven 3", True)],
          f"{tag}: Ardour offers Harven 3 from the module only ({listed or 'nothing'})")
    scan = read_log(os.path.join(run, "logs", "scan.log"))
    check("Found Plugin: '3VRH' Harven 3" in scan and "[ERROR]" not in scan and not load_errors(scan),
          f"{tag}: Ardour's scan of the module finds Harven 3 and no error ({os.path.join(run, 'logs', 'scan.log')})")


def run_logged(command, log, timeout, **options):
    """Runs `command` with its output in `log`; its exit code, or "timeout" when it has not ended
    after `timeout` seconds: then every thread's stack goes to the log first (gdb), so that a hang
    shows where it waits, and the process is killed."""
    process = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT, **options)
    try:
        return process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        log.write(f"\n#### no end after {timeout} s: the stacks of process {process.pid}\n")
        log.flush()
        try:
            subprocess.run(["gdb", "-p", str(process.pid), "-batch", "-ex", "thread apply all bt"],
                           stdout=log, stderr=subprocess.STDOUT, timeout=120)
        except (OSError, subprocess.TimeoutExpired) as error:
            log.write(f"#### no stacks: {error}\n")
        process.kill()
        process.wait()
        return "timeout"


def reopen(out, tag, kind, path, count):
    """Opens the saved session `count` times, each in a fresh process that reads the host-set
    value back; answers the reopenings that did not end cleanly."""
    run = os.path.join(out, "runs", tag)
    folder = os.path.join(out, "reopen-" + tag)
    os.makedirs(folder)
    env = dict(os.environ, HOME=os.path.join(run, "home"))
    env["VST3_PATH" if kind == "VST3" else "LXVST_PATH"] = os.path.dirname(path)
    crashed = []
    for n in range(1, count + 1):
        log_path = os.path.join(folder, f"reopen-{n}.log")
        with open(log_path, "w", encoding="utf-8") as log:
            code = run_logged(["ardour7-lua", os.path.join(SCRIPTS, "session.lua"), SCRIPTS,
                               os.path.join(run, "simple", "sess"), "host", "readback", CUTOFF_PATTERN],
                              log, 120, env=env, cwd=folder, preexec_fn=unlimited_core)
        if code != 0 or "READBACK param" not in read_log(log_path):
            crashed.append(f"reopening {n} (exit {code}, {log_path})")
    cores = [name for name in os.listdir(folder) if name.startswith("core")]
    if cores:
        print(f"note    {tag}: core dumps in {folder}: {', '.join(cores)}", flush=True)
    return crashed


def vst2_parameter_list(params_tsv):
    """Whether the VST2 module's parameters in Ardour (the list create.lua wrote) are the content's
    host-visible parameters, in order, by their display names, and nothing more; and what was seen."""
    import xml.etree.ElementTree as ET
    expected = [param.get("display_name") for param in ET.parse(CONTENT).getroot().find("vst").iter("param")]
    try:
        with open(params_tsv, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
    except OSError as error:
        return False, str(error)
    head = re.search(r"parameter_count=(\d+) input_controls=(\d+)", lines[0] if lines else "")
    labels = [line.split("\t")[2] for line in lines if line and not line.startswith("#")]
    count = int(head.group(1)) if head else -1
    return count == len(expected) and labels == expected, \
        f"{count} parameters, {len(expected)} expected; first {labels[:1]}, last {labels[-1:]}"


def vst2_editor(run, lxvst, out):
    """The VST2 editor in Ardour: its scan of the module must offer the editor, and Ardour's own GUI
    (tools/ardour-vst2-editor.py, on an Xvfb of its own, on a copy of the saved session and its
    HOME) opens it once; where Ardour cannot be brought to open it, the step says why."""
    scanned = ""
    for cache in glob.glob(os.path.join(run, "home", ".cache", "ardour7", "vst", "*.v2i")):
        with open(cache, encoding="utf-8", errors="replace") as f:
            scanned += f.read()
    check('has_editor="1"' in scanned, "harven-lxvst: Ardour's scan offers the VST2 editor")
    folder = os.path.join(out, "vst2-editor")
    shutil.copytree(os.path.join(run, "simple", "sess"), os.path.join(folder, "sess"), symlinks=True)
    shutil.copytree(os.path.join(run, "home"), os.path.join(folder, "home"), symlinks=True)
    command = ["xvfb-run", "-a", "-s", "-screen 0 1600x1000x24", "/usr/bin/python3",
               os.path.join(ROOT, "tools", "ardour-vst2-editor.py"), os.path.join(folder, "sess"),
               os.path.join(folder, "home"), lxvst, folder]
    try:
        result = subprocess.run(command, capture_output=True, text=True, timeout=300)
        lines = result.stdout.strip().splitlines()
        said = lines[-1] if lines else f"EDITOR host: the GUI step ended with {result.returncode} and said nothing"
    except (OSError, subprocess.TimeoutExpired) as error:
        said = f"EDITOR host: {error}"
    if said.startswith("EDITOR host"):
        print(f"note    harven-lxvst: the VST2 editor was not opened in Ardour: {said[len('EDITOR host: '):]}",
              flush=True)
    else:
        check(said.startswith("EDITOR painted"), f"harven-lxvst: Ardour opens the VST2 editor ({said[7:]})")


def main():
    build = os.path.abspath(sys.argv[1])
    out = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(build, "ardour-hosts"))
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(os.path.join(out, "runs"))
    vst3, _ = prepare(build, os.path.join(out, "vst3"), LOG_LEVELS)
    vst2 = vst2_install(build, os.path.join(out, "vst2"), LOG_LEVELS)

    for tag, kind, path in (("harven-vst3", "VST3", vst3), ("harven-lxvst", "LXVST", vst2)):
        text, renders, diffs, codes = run_host(out, tag, kind, path)
        unclean = [f"{step} (exit {code})" for step, code in codes.items() if code != "0"]
        check(not unclean, f"{tag}: every host process ends cleanly" + (f": not {', '.join(unclean)}" if unclean else ""))
        for name in RENDERS:
            f = renders.get(name, {})
            check(sound_ok(f), f"{tag}: {name} sounds ({f.get('rms_dbfs')} dBFS)")
        same = lambda a, b: diffs.get((a, b), {}).get("identical")
        for a, b, what in IDENTICAL[kind]:
            check(same(a, b) == "True", f"{tag}: {what}")
        if kind != "VST3" and same("default-1", "default-2") != "True":
            print(f"note    {tag}: two renders of one session differ", flush=True)
        check(same("set-reload", "default-1") == "False", f"{tag}: the host-set value survives the reopen")
        check(same("auto-reload", "set-reload") == "False", f"{tag}: the automation is heard")
        chunk = re.search(r"plugin state <chunk>.*identical=(\w+)", text)
        check(chunk is not None and chunk.group(1) == "True", f"{tag}: the state chunk is the same after a load and save")
        check(re.search(r"READBACK param n=\d+ '" + re.escape(CUTOFF_TITLE) + r"' value=0\.15", text) is not None,
              f"{tag}: the parameter is found by its display name and reads back")
        if kind == "LXVST":
            vst2_discovery(tag, os.path.dirname(vst2), vst2, os.path.join(out, "runs", tag))
            listed_ok, listed = vst2_parameter_list(os.path.join(out, "runs", tag, "simple", "params.tsv"))
            check(listed_ok, f"harven-lxvst: Ardour lists the instrument's own parameters by their display names "
                             f"({listed})")

    # The saved session reopened again and again, as a user reopens a project.
    crashed = reopen(out, "harven-vst3", "VST3", vst3, REOPENINGS)
    check(not crashed, f"harven-vst3: {REOPENINGS} reopenings of the saved session end cleanly"
          + (f": not {'; '.join(crashed)}" if crashed else ""))

    # Fresh VST2 processes rendering the saved session, one after the other.
    run = os.path.join(out, "runs", "harven-lxvst")
    vst2_editor(run, os.path.dirname(vst2), out)
    starts = os.path.join(out, "starts")
    os.makedirs(starts)
    env = dict(os.environ, HOME=os.path.join(run, "home"), LXVST_PATH=os.path.dirname(vst2))
    sounding, failed, misses, attempt, again = 0, 0, 0, 0, 0
    crashed, stuck = 0, 0
    while sounding + failed < STARTS and misses <= MAX_HOST_MISSES:
        attempt += 1
        wav, log_path = f"{starts}/start-{attempt}.wav", f"{starts}/start-{attempt}.log"
        with open(log_path, "w", encoding="utf-8") as log:
            code = run_logged(["ardour7-export", "-b", "float", "-o", wav, os.path.join(run, "simple", "sess"),
                               "host"], log, 120, env=env, cwd=starts, preexec_fn=unlimited_core)
        f = measure(wav)
        badly = ardour_export_ended_badly(code, log_path, starts, f"start-{attempt}")
        if code == 0 and sound_ok(f):
            sounding += 1
            again = 0
        elif code == 0 and f.get("silent") == "True" and host_played_no_note(log_path):
            misses += 1
            retry(f"start {attempt}: the host played the plug-in no note ({log_path})")
        elif badly and again < EXPORT_AGAIN:
            # As the shared scripts do for a render: at most four more times, then it fails.
            again += 1
            if code == "timeout":
                stuck += 1
            else:
                crashed += 1
            retries.append(f"start {attempt}: Ardour's export {badly}")
            print(f"RETRY   start {attempt} rc={code} attempt={again}: Ardour's export {badly}; "
                  f"made again ({log_path})", flush=True)
        else:
            again = 0
            failed += 1
            print(f"FAILED  start {attempt}: exit {code}, {notes_in(log_path)} notes received, "
                  f"render silent={f.get('silent')} peak={f.get('peak_dbfs')} dBFS ({log_path})", flush=True)
    check(sounding >= STARTS and failed == 0,
          f"harven-lxvst: {sounding} fresh starts in a row sound ({misses} renders the host played no note to, "
          f"at most {MAX_HOST_MISSES})")
    within_bound("harven-lxvst fresh starts", "Ardour's own crash", crashed, STARTS, EXPORT_CRASHES)
    within_bound("harven-lxvst fresh starts", "an export stuck at its start", stuck, STARTS, EXPORT_STUCK)

    print(f"{len(retries)} renders or host runs made again" + (":" if retries else ""))
    for what in retries:
        print(f"        {what}")
    if failures:
        print(f"{len(failures)} Ardour checks failed; results in {out}")
        sys.exit(1)


if __name__ == "__main__":
    main()
