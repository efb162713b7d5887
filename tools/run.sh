#!/usr/bin/env bash
# The main job: builds the plug-in and the host it renders with (nothing else: the test command
# builds the rest), installs the plug-in for the current user (the VST3 bundle into ~/.vst3/, the
# same module as a VST2 plug-in into ~/.vst/harven_vst3/), then renders the demo MIDI file through
# the installed plug-in in a headless VST3 host built on JUCE's own VST3 hosting, into a WAV file,
# played with the factory preset "Duo" (the demo's chords on channel 1 play a wide pad on four
# cards, its melody on channel 2 a lead with chorus and echoes on the other four, gliding while the
# sustain pedal is down), rendered until the last notes have rung out. Installs what it needs first.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bash "$root/tools/setup.sh"

# Only what the job runs: the plug-in bundle (its module, the engine beside it and the resources)
# and the headless host that renders through it.
targets=(harven_vst3 harven-vst3-host)
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$root/build" -j "$(nproc)" --target "${targets[@]}"
echo "built ${targets[*]}: $root/build/harven_vst3.vst3 (harven_vst3.so, harvenProcessor.so, resources)" \
  "and $root/build/tools/harven-vst3-host"

# The bundle carries the engine and the resources. The VST2 install is flat: the module, and its
# resources beside it with the engine among them as harvenProcessor.engine, where VST2 hosts, which
# take every *.so below their folders for a plug-in, do not list it.
bundle="$root/build/harven_vst3.vst3"
vst3_dir="$HOME/.vst3"
vst2_dir="$HOME/.vst/harven_vst3"
mkdir -p "$vst3_dir" "$vst2_dir"
rm -rf "$vst3_dir/harven_vst3.vst3" "$vst2_dir"
cp -r "$bundle" "$vst3_dir/"
rm -rf "$vst3_dir/harven_vst3.vst3/Contents/tmp"
mkdir -p "$vst2_dir"
cp "$bundle/Contents/x86_64-linux/harven_vst3.so" "$vst2_dir/"
cp -r "$bundle/Contents/resources" "$vst2_dir/resources"
cp "$bundle/Contents/x86_64-linux/harvenProcessor.so" "$vst2_dir/resources/harvenProcessor.engine"
echo "installed $vst3_dir/harven_vst3.vst3 and $vst2_dir/harven_vst3.so"

# The plug-in's own log goes to standard output too: it is kept in a file and shown on failure.
demo="$root/build/harven-demo.wav"
log="$root/build/harven-demo.log"
echo
if ! "$root/build/tools/harven-vst3-host" --plugin "$vst3_dir/harven_vst3.vst3" --out "$demo" \
  --midi "$root/resources/demo/harven-demo.mid" \
  --preset "$root/resources/preset/Harven 3/Factory/Splits/Duo" > "$log" 2>&1; then
  cat "$log"
  exit 1
fi
grep -a -E '^(class: |preset: |wrote )' "$log"
