#!/usr/bin/env bash
# The built plug-in in Ardour 7, headless, through the shared real-host scripts: the VST3 bundle
# and the same module as a VST2 plug-in each go through scan, a MIDI track with the instrument, a
# MIDI region, renders, a parameter set from the host, save, reopen in a fresh process, and an
# automation line. Then the checks: every render sounds, the host-set value survives the reopen, a
# load and save changes nothing, the automation is heard, the VST2 module shows its full parameter
# names; and 50 fresh VST2 renders in a row all sound.
#   tools/ardour-hosts.sh BUILD_DIR [OUT_DIR]
# The scripts come from ../shared/hosts/ardour beside the clone (HARVEN_ARDOUR_SCRIPTS overrides).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:?usage: ardour-hosts.sh BUILD_DIR [OUT_DIR]}" && pwd)
out=${2:-$build/ardour-hosts}
scripts=${HARVEN_ARDOUR_SCRIPTS:-$root/../shared/hosts/ardour}
starts=${HARVEN_ARDOUR_STARTS:-50}
python=/usr/bin/python3 # Debian's, with numpy, as the scripts expect

rm -rf "$out"
mkdir -p "$out/vst3" "$out/vst2" "$out/runs"
# Each plug-in alone in its own folder (that folder becomes the search path); the copies keep
# their times, so Ardour's scan cache, written just after, is newer than the module.
cp -a "$build/harven_vst3.vst3" "$out/vst3/"
cp -a "$build/harven_vst3.vst3" "$out/vst2/"
vst2=$out/vst2/harven_vst3.vst3/Contents/x86_64-linux/harven_vst3.so

OUT=$out/runs bash "$scripts/run.sh" harven-vst3 "Harven 3" VST3 "$out/vst3/harven_vst3.vst3" \
  CUTOFF_LOW1 0.15 0.05 > "$out/vst3.log" 2>&1 &
vst3_job=$!
OUT=$out/runs bash "$scripts/run.sh" harven-lxvst "Harven 3" LXVST "$vst2" \
  CUTOFF_LOW1 0.15 0.05 > "$out/vst2.log" 2>&1 &
vst2_job=$!
wait $vst3_job $vst2_job || true # the scripts report in their summaries; the checks below judge

# Fresh processes rendering the saved VST2 session, a few at a time.
session=$out/runs/harven-lxvst/simple/sess
mkdir -p "$out/starts"
render() {
  HOME=$out/runs/harven-lxvst/home LXVST_PATH=$(dirname "$vst2") timeout 120 \
    ardour7-export -b float -o "$out/starts/start-$1.wav" "$session" host > "$out/starts/start-$1.log" 2>&1 || true
}
for start in $(seq 1 "$starts"); do
  render "$start" &
  if (( start % 5 == 0 )); then wait; fi
done
wait

"$python" - "$out" "$starts" "$scripts/measure.py" <<'PYEOF'
import re, subprocess, sys
out, starts, measure = sys.argv[1], int(sys.argv[2]), sys.argv[3]
failures = []

def check(ok, what):
    print(("ok      " if ok else "FAILED  ") + what)
    if not ok:
        failures.append(what)

def figures(line):
    return dict(re.findall(r"(\w+)=(\S+)", line))

for tag in ("harven-vst3", "harven-lxvst"):
    summary = open(f"{out}/runs/{tag}/summary.txt", encoding="utf-8").read()
    renders = {}
    diffs = {}
    for line in summary.splitlines():
        line = line.strip()
        if line.startswith("file=/"):
            f = figures(line)
            renders[f["file"].rsplit("/", 1)[-1]] = f
        elif line.startswith("diff "):
            f = figures(line)
            diffs[(f["a"], f["b"])] = f
    for name in ("default-1", "default-2", "default-inproc", "set-reload", "set-inproc", "resave-reload",
                 "auto-reload", "auto-inproc"):
        f = renders.get(name + ".wav")
        check(f is not None and f["silent"] == "False" and f["nonfinite"] == "0" and float(f["seconds"]) > 5,
              f"{tag}: {name} sounds ({f and f['rms_dbfs']} dBFS)")
    def identical(a, b):
        f = diffs.get((a + ".wav", b + ".wav"))
        return f and f["identical"]
    check(identical("default-1", "default-2") == "True", f"{tag}: two renders of one session are identical")
    check(identical("set-reload", "default-1") == "False", f"{tag}: the host-set value survives the reopen")
    check(identical("resave-reload", "set-reload") == "True", f"{tag}: a load and save changes nothing")
    check(identical("auto-reload", "set-reload") == "False", f"{tag}: the automation is heard")
    check("identical=True" in summary.split("plugin state <chunk>")[-1].splitlines()[0],
          f"{tag}: the state chunk is the same after a load and save")
    check(re.search(r"READBACK param n=\d+ 'Patch1_CUTOFF_LOW1' value=0\.15", summary) is not None,
          f"{tag}: the parameter is found by its full name and reads back")

sounding = 0
for start in range(1, starts + 1):
    result = subprocess.run([sys.executable, measure, f"{out}/starts/start-{start}.wav"], capture_output=True, text=True)
    f = figures(result.stdout)
    sounding += 1 if f.get("silent") == "False" else 0
check(sounding == starts, f"harven-lxvst: {sounding} of {starts} fresh renders sound")

if failures:
    print(f"{len(failures)} Ardour checks failed; results in {out}")
    sys.exit(1)
PYEOF
