#!/usr/bin/env bash
# The main job: builds Harven 3, then renders the demo MIDI file through the sound engine module
# into a WAV file, played with the factory preset "Chorus Delay" (every card through chorus and
# delay). Installs what it needs first.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bash "$root/tools/setup.sh"

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$root/build" -j "$(nproc)"

demo="$root/build/harven-demo.wav"
echo
"$root/build/tools/harven-render" --out "$demo" --midi "$root/resources/demo/harven-demo.mid" \
  --preset "$root/resources/preset/Harven 3/Factory/Effects/Chorus Delay"
