#!/usr/bin/env bash
# Runs the fuzz targets for longer than the test command does, by hand:
#   bash tools/fuzz.sh [seconds per target, default 300] [target name ...]
# Builds build-fuzz (clang, libFuzzer, ASan + UBSan) first. What the fuzzer finds grows the
# corpus in build-fuzz/fuzz-corpus/<name>/; a crashing input is written to
# build-fuzz/fuzz-artifacts/<name>-crash-* and stops that target. Add a small, real input that
# reaches new code to tests/fuzz/corpus/<name>/ as a seed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-300}
shift || true
build="$root/build-fuzz"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHARVEN_FUZZ=ON -DHARVEN_BUILD_GUI=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ > /dev/null
cmake --build "$build" -j "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for binary in "$build"/tests/fuzz/fuzz_*; do
    targets+=("$(basename "$binary" | sed 's/^fuzz_//')")
  done
fi

status=0
for name in "${targets[@]}"; do
  echo "== fuzz_$name for $seconds s =="
  mkdir -p "$build/fuzz-corpus/$name" "$build/fuzz-artifacts"
  if ! "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -close_fd_mask=1 -timeout=20 -rss_limit_mb=4096 \
      -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$name-" \
      "$build/fuzz-corpus/$name" "$root/tests/fuzz/corpus/$name"; then
    echo "fuzz_$name found a failing input (see $build/fuzz-artifacts)"
    status=1
  fi
done
exit $status
