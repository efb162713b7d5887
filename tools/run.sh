#!/usr/bin/env bash
# The main job: builds Harven 3, then renders the demo MIDI file through the sound engine module
# into a WAV file, with a few parameter changes (chorus and delay on, a brighter filter, a slower
# attack). Installs what it needs first.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bash "$root/tools/setup.sh"

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$root/build" -j "$(nproc)"

demo="$root/build/harven-demo.wav"
echo
"$root/build/tools/harven-render" --out "$demo" --midi "$root/resources/demo/harven-demo.mid" \
  --set ON_CHORUS=1 --set DEPTH_CHORUS=0.6 \
  --set ON_DELAI=1 --set DRY_WET_DELAI=0.3 --set SPEED_DELAI=0.4 \
  --set Patch1_CUTOFF_LOW1=0.8 --set Patch1_ATTACK_TEMPS_VCA1=0.3
