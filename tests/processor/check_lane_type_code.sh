#!/bin/sh
# The engine's vector code lies in its lane types (processor/engine/core/FloatLanes*.h), each
# beside the plain form it is tested against: no other source of the engine names a vector
# intrinsic or vector type. The floating-point control register (_mm_getcsr, _mm_setcsr) is
# processor state, not vector code.
#   check_lane_type_code.sh <source folder>
set -eu
found=$(grep -rnE '_mm(256|512)?_[a-z0-9_]+|__m(128|256|512)[a-z]*' "$1/processor" --include='*.cpp' --include='*.h' |
  grep -vE '^[^:]*/processor/engine/core/FloatLanes(8|16)?\.h:' | grep -vE '_mm_[gs]etcsr' || true)
if [ -n "$found" ]; then
  echo "vector code outside the lane types:"
  echo "$found"
  exit 1
fi
