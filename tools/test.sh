#!/usr/bin/env bash
# Builds everything and runs every test. Installs what it needs first.
#   1. the code outside the JUCE parts under AddressSanitizer and UndefinedBehaviorSanitizer;
#   2. the whole tree in Release, every test;
#   3. the tests that need a display again, under Xvfb (they skip themselves without DISPLAY).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

bash "$root/tools/setup.sh"

echo "== sanitizer build (ASan + UBSan) =="
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHARVEN_SANITIZE=ON -DHARVEN_BUILD_GUI=OFF > /dev/null
cmake --build "$root/build-asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"

echo "== release build =="
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$root/build" -j "$jobs"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

echo "== tests that need a display (test suites named *OnDisplay), under Xvfb =="
xvfb-run -a -s "-screen 0 1024x768x24" ctest --test-dir "$root/build" --output-on-failure -R 'OnDisplay\.'
