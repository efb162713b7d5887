#!/usr/bin/env bash
# Builds everything and runs every test. Installs what it needs first.
#   1. the code outside the JUCE parts under AddressSanitizer and UndefinedBehaviorSanitizer;
#   2. the whole tree in Release, every test;
#   3. the preset database's threads under ThreadSanitizer (a build of just its tests).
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

echo "== preset database threads under ThreadSanitizer =="
cmake -S "$root" -B "$root/build-tsan-presetdb" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHARVEN_BUILD_GUI=OFF \
  -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread > /dev/null
cmake --build "$root/build-tsan-presetdb" -j "$jobs" --target test_preset_browser
TSAN_OPTIONS=halt_on_error=1 "$root/build-tsan-presetdb/tests/test_preset_browser" \
  --gtest_filter='PresetBrowserThreads.*:PresetBrowserLifecycle.*' > "$root/build-tsan-presetdb/threads.log" 2>&1 \
  || { tail -n 80 "$root/build-tsan-presetdb/threads.log"; exit 1; }
