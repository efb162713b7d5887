#!/usr/bin/env bash
# Builds everything and runs every test. Installs what it needs first.
#   1. the code outside the JUCE parts under AddressSanitizer and UndefinedBehaviorSanitizer;
#   2. the whole tree in Release, every test (the engine's fingerprints on the eight-lane form where
#      the processor has AVX2, and again on the four-lane SSE2 form);
#   3. the tests that need a display again, under Xvfb (they skip themselves without DISPLAY);
#   4. the lock-free exchange tests under ThreadSanitizer (a small build of just those);
#   5. the VST2 module under AddressSanitizer and under ThreadSanitizer (builds of just the module,
#      test_vst2host and test_message_thread), started again and again through VSTPluginMain in
#      Ardour's order, and the module's message thread's own tests;
#   6. the fuzz targets (clang, libFuzzer, ASan + UBSan), each for a short fixed count of inputs.
#   7. the preset database's threads under ThreadSanitizer (a build of just its tests).
#   8. the engine with the portable FloatLanes (no SIMD): its tests and the module's fingerprint,
#      which must match the SSE2 and AVX2 forms bit for bit (a build of just those).
#   9. the plug-in in a real host: Ardour 7 headless, the VST3 bundle and the VST2 module through
#      the shared scripts (../shared/hosts/ardour), their checks, 20 reopenings of the saved
#      session and 50 fresh VST2 starts; the mod wheel, sustain pedal, pitch bend and channel
#      pressure of a MIDI region heard through both; MIDI learn, the preset browser's search field
#      and the editor's pop-ups in Ardour's own window (exit 2: Ardour, running on, could not be
#      brought to a check, which the step says; Ardour's own word that it could not load the
#      plug-in fails the step).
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

echo "== lock-free exchange under ThreadSanitizer =="
mkdir -p "$root/build-tsan"
g++ -std=c++17 -O1 -g -fsanitize=thread -Wall -Wextra -I"$root" \
  "$root/tests/wrapperlib/VelmoraProcessor/rings/test_ring_buffer.cpp" \
  "$root/tests/jucevelmoralib/Midi/test_audio_view_threads.cpp" \
  "$root/tests/wrapperlib/Params/test_posted_changes.cpp" \
  -o "$root/build-tsan/test_exchange_tsan" -lgtest -lgtest_main -pthread
TSAN_OPTIONS=halt_on_error=1 "$root/build-tsan/test_exchange_tsan"

echo "== the VST2 module started in Ardour's order and threads, under ASan and under TSan =="
# The module with JUCE and the engine built under each sanitizer (a build of just those and the
# host of test_vst2host), then started again and again through VSTPluginMain.
for sanitizer in address thread; do
  dir="$root/build-vst2-${sanitizer:0:1}san"
  flags="-fsanitize=$sanitizer -fno-omit-frame-pointer"
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS=$flags" \
    "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=$sanitizer" \
    "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=$sanitizer" "-DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=$sanitizer" > /dev/null
  # JUCE under a sanitizer takes several GiB a unit: fewer units at once.
  cmake --build "$dir" -j "$(( jobs < 8 ? jobs : 8 ))" --target harven_vst3 test_vst2host test_message_thread
  keep=$([ "$sanitizer" = thread ] && echo 1 || true)
  HARVEN_VST2_STARTS=12 HARVEN_VST2_KEEP_MODULE=$keep ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 \
    TSAN_OPTIONS=halt_on_error=1 "$dir/tests/test_vst2host" > "$dir/vst2-starts.log" 2>&1 || { tail -n 120 "$dir/vst2-starts.log"; exit 1; }
  # The module's message thread: its counts, starts and stops, and host calls, raced from threads.
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 TSAN_OPTIONS=halt_on_error=1 "$dir/tests/test_message_thread" \
    > "$dir/message-thread.log" 2>&1 || { tail -n 120 "$dir/message-thread.log"; exit 1; }
done

echo "== fuzz targets (libFuzzer, ASan + UBSan) =="
cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHARVEN_FUZZ=ON \
  -DHARVEN_BUILD_GUI=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ > /dev/null
cmake --build "$root/build-fuzz" -j "$jobs"
ctest --test-dir "$root/build-fuzz" --output-on-failure -j "$jobs" -L fuzz

echo "== preset database threads under ThreadSanitizer =="
cmake -S "$root" -B "$root/build-tsan-presetdb" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHARVEN_BUILD_GUI=OFF \
  -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread > /dev/null
cmake --build "$root/build-tsan-presetdb" -j "$jobs" --target test_preset_browser
TSAN_OPTIONS=halt_on_error=1 "$root/build-tsan-presetdb/tests/test_preset_browser" \
  --gtest_filter='PresetBrowserThreads.*:PresetBrowserLifecycle.*' > "$root/build-tsan-presetdb/threads.log" 2>&1 \
  || { tail -n 80 "$root/build-tsan-presetdb/threads.log"; exit 1; }

echo "== engine with portable FloatLanes (no SIMD), against the SSE2 and AVX2 fingerprint =="
cmake -S "$root" -B "$root/build-portable" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHARVEN_BUILD_GUI=OFF \
  -DCMAKE_CXX_FLAGS=-DHARVEN_FLOAT_LANES_PORTABLE > /dev/null
cmake --build "$root/build-portable" -j "$jobs" --target test_engine_core test_processor
ctest --test-dir "$root/build-portable" --output-on-failure -j "$jobs" -L engine_core
ctest --test-dir "$root/build-portable" --output-on-failure -j "$jobs" -R 'Fingerprint'

echo "== the plug-in in Ardour 7 (VST3 and VST2), headless =="
/usr/bin/python3 "$root/tools/ardour-hosts.py" "$root/build"
/usr/bin/python3 "$root/tools/ardour-controllers.py" "$root/build"
xvfb-run -a -s "-screen 0 1600x1000x24" /usr/bin/python3 "$root/tools/ardour-midi-learn.py" "$root/build" \
  "$root/build/ardour-midi-learn" || [ $? -eq 2 ]
xvfb-run -a -s "-screen 0 1920x1200x24" /usr/bin/python3 "$root/tools/ardour-browser-search.py" "$root/build" \
  "$root/build/ardour-browser-search" || [ $? -eq 2 ]
xvfb-run -a -s "-screen 0 1600x1000x24" /usr/bin/python3 "$root/tools/ardour-popups.py" "$root/build" \
  "$root/build/ardour-popups" || [ $? -eq 2 ]
