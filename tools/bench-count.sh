#!/usr/bin/env bash
# bench-count.sh [BUILD_DIR]: the benchmark run of bench.sh counted in
# instructions under callgrind, which a loaded machine does not disturb.
# Prints the totals of zentavio and the floor and their ratio, and leaves
# the profiles in BUILD_DIR/bench-count/ for callgrind_annotate.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
data=$top/examples/bench1001.dat

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target zentavio bench_floor bench_unpack >/dev/null
out=$build/bench-count
rm -rf "$out"
mkdir -p "$out"
printf 'H' >"$out/keys"
export ZENTAVIO_BEEP=off ZENTAVIO_DISPLAY=none ZENTAVIO_SCREEN=$out/screen.png
export ZENTAVIO_PRINTER=$out/out.prn

# count NAME INPUT COMMAND...: the program's own output is thrown away.
count() {
  local name=$1 input=$2
  shift 2
  valgrind --tool=callgrind --callgrind-out-file="$out/$name.callgrind" "$@" \
    <"$input" >/dev/null 2>"$out/$name.log"
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$out/$name.log"
}
z=$(count zentavio "$out/keys" "$build/src/zentavio/zentavio" "$data")
"$build/bench/bench_unpack" "$out/screen.png" "$out/screen"
f=$(count floor /dev/null "$build/bench/bench_floor" "$data" "$out/screen" "$out/floor.png")
awk -v z="$z" -v f="$f" 'BEGIN {
  printf "zentavio: %.2f M instructions\nfloor:    %.2f M instructions\nratio:    %.2f\n", z / 1e6, f / 1e6, z / f
}'
