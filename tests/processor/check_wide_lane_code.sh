#!/bin/sh
# The engine module's AVX code lies only in its eight- and sixteen-lane functions: everything else
# has to run on any x86-64 processor, whatever the compiler and link-time inlining did with it.
# Nowhere is a multiply and an add fused: every form rounds each operation on its own.
#   check_wide_lane_code.sh <module>
set -eu
objdump -d --no-show-raw-insn -C "$1" | awk '
  /^[0-9a-f]+ <.*>:$/ { function_name = $0; next }
  /\tvf(n)?m(add|sub)/ { fused[function_name]++ }
  /\tv[a-z0-9]+[ \t]/ && function_name !~ /EightLanes|FloatLanes8|SixteenLanes|FloatLanes16/ { outside[function_name]++ }
  END {
    count = 0
    for (name in outside) { print "AVX code outside the wide-lane functions: " name; count++ }
    for (name in fused) { print "fused multiply-add in: " name; count++ }
    exit count > 0
  }'
