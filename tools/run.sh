#!/usr/bin/env bash
# The main job: builds Harven 3 and reports what was built. Installs what it needs first.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bash "$root/tools/setup.sh"

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$root/build" -j "$(nproc)"

echo
echo "Built in $root/build:"
find "$root/build" -maxdepth 3 -type f \( -name '*.so' -o -name '*.a' -o -perm -u+x -name 'harven-*' \) \
  -not -path '*/CMakeFiles/*' -printf '  %P (%s bytes)\n' | sort
