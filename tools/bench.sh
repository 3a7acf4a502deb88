#!/usr/bin/env bash
# bench.sh [BUILD_DIR]: times a scripted zentavio run on 1001 values (the
# drawing, the listing, a hardcopy to a file and the screen image) against
# the floor program, which only reads the same file and writes a PNG.
# Prints the median wall time of each over RUNS runs (21 by default), their
# ratio and the peak memory of zentavio; exits 1 when the run takes more than
# 1.5 times the floor or 16 MB or more.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
runs=${RUNS:-21}
data=$top/examples/bench1001.dat

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target zentavio bench_floor bench_peak >/dev/null
zentavio=$build/src/zentavio/zentavio
floor=$build/bench/bench_floor
peak=$build/bench/bench_peak

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'H' >"$work/keys"
export ZENTAVIO_BEEP=off ZENTAVIO_DISPLAY=none ZENTAVIO_SCREEN=$work/screen.png
export ZENTAVIO_PRINTER=$work/out.prn

# Runs alternate, so that a change in the machine's load touches both alike.
: >"$work/zentavio.txt"
: >"$work/floor.txt"
for _ in $(seq "$runs"); do
  rm -f "$work/out.prn"
  "$peak" -i "$work/keys" "$zentavio" "$data" >>"$work/zentavio.txt"
  "$peak" "$floor" "$data" "$work/floor.png" >>"$work/floor.txt"
done

[ "$(stat -c %s "$work/out.prn")" -eq 29749 ] || {
  echo "bench: the hardcopy did not reach the printer file" >&2
  exit 1
}

median() { cut -d' ' -f"$2" "$1" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
maximum() { cut -d' ' -f"$2" "$1" | sort -n | tail -1; }
zTime=$(median "$work/zentavio.txt" 1)
fTime=$(median "$work/floor.txt" 1)
zPeak=$(maximum "$work/zentavio.txt" 2)
fPeak=$(maximum "$work/floor.txt" 2)

awk -v z="$zTime" -v f="$fTime" -v zp="$zPeak" -v fp="$fPeak" -v n="$runs" 'BEGIN {
  printf "zentavio: median %.1f ms, peak memory %.1f MB (%d runs)\n", z / 1000, zp / 1024, n
  printf "floor:    median %.1f ms, peak memory %.1f MB\n", f / 1000, fp / 1024
  printf "ratio:    %.2f (target at most 1.5); memory target under 16 MB\n", z / f
  exit !(z <= 1.5 * f && zp < 16 * 1024)
}'
