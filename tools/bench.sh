#!/usr/bin/env bash
# bench.sh [BUILD_DIR]: times a scripted zentavio run on 1001 values (the
# drawing, the listing, a hardcopy to a file and the screen image) against
# the floor program, which reads the same data file and zentavio's finished
# screen (unpacked once from its own screen image) and writes that screen as
# the same PNG. The time is processor time, user and system, as the kernel
# counted it for each run (wait4), over RUNS alternating runs (200 by
# default); the figure is the ratio of the two medians. Then the peers, the
# same job in gnuplot, R and Python with matplotlib and SciPy (bench/peer.*),
# PEER_RUNS runs each (11 by default); a peer that is not installed is
# skipped with a line saying so.
# Exits 1 when zentavio takes more than 1.5 times the floor, 16 MB or more,
# or less than 10 times as fast as gnuplot. ZENTAVIO=PROGRAM times another
# build of zentavio (an installed package's) against the same floor.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
runs=${RUNS:-200}
peerRuns=${PEER_RUNS:-11}
data=$top/examples/bench1001.dat

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target zentavio bench_floor bench_unpack bench_peak >/dev/null
zentavio=${ZENTAVIO:-$build/src/zentavio/zentavio}
floor=$build/bench/bench_floor
peak=$build/bench/bench_peak

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'H' >"$work/keys"
export ZENTAVIO_BEEP=off ZENTAVIO_DISPLAY=none ZENTAVIO_SCREEN=$work/screen.png
export ZENTAVIO_PRINTER=$work/out.prn

"$peak" -i "$work/keys" "$zentavio" "$data" >/dev/null
"$build/bench/bench_unpack" "$work/screen.png" "$work/screen"
: >"$work/zentavio.txt"
: >"$work/floor.txt"
# Runs alternate, so that a change in the machine's load touches both alike.
for _ in $(seq "$runs"); do
  rm -f "$work/out.prn"
  "$peak" -i "$work/keys" "$zentavio" "$data" >>"$work/zentavio.txt"
  "$peak" "$floor" "$data" "$work/screen" "$work/floor.png" >>"$work/floor.txt"
done

[ "$(stat -c %s "$work/out.prn")" -eq 29749 ] || {
  echo "bench: the hardcopy did not reach the printer file" >&2
  exit 1
}
cmp -s "$work/screen.png" "$work/floor.png" || {
  echo "bench: the floor's image differs from zentavio's" >&2
  exit 1
}

# The peers read the values one a line, which spares them the data file's
# format; their pictures are their own.
awk 'NR > 4 { sub(/['\''"].*/, ""); for (i = 1; i <= NF; ++i) print $i }' "$data" >"$work/values"
peers=()
peer() { # NAME CHECK WHAT COMMAND...: WHAT is what CHECK finds missing
  local name=$1 present=$2 what=$3
  shift 3
  if ! eval "$present" >/dev/null 2>&1; then
    echo "bench: $what is not installed here: $name skipped"
    return
  fi
  : >"$work/$name.txt"
  for _ in $(seq "$peerRuns"); do
    "$peak" "$@" 2>/dev/null >>"$work/$name.txt" || {
      echo "bench: $name failed" >&2
      exit 1
    }
  done
  peers+=("$name")
}
peer gnuplot "command -v gnuplot" gnuplot \
  gnuplot -e "values='$work/values'; image='$work/gnuplot.png'" "$top/bench/peer.gp"
peer R "command -v Rscript" R Rscript "$top/bench/peer.R" "$work/values" "$work/R.png"
peer Python "python3 -c 'import matplotlib, scipy'" "python3 with matplotlib and SciPy" \
  python3 "$top/bench/peer.py" "$work/values" "$work/Python.png"

median() { cut -d' ' -f"$2" "$1" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
maximum() { cut -d' ' -f"$2" "$1" | sort -n | tail -1; }
zCpu=$(median "$work/zentavio.txt" 3)
fCpu=$(median "$work/floor.txt" 3)
zPeak=$(maximum "$work/zentavio.txt" 2)

row() { # NAME FILE RUNS
  awk -v name="$1" -v cpu="$(median "$2" 3)" -v wall="$(median "$2" 1)" \
    -v mem="$(maximum "$2" 2)" -v z="$zCpu" -v n="$3" 'BEGIN {
    printf "%-9s %9.2f %9.2f %8.1f %9.2f %5d\n", name, cpu / 1000, wall / 1000, mem / 1024, cpu / z, n
  }'
}
printf '%-9s %9s %9s %8s %9s %5s\n' "" "CPU ms" "wall ms" "peak MB" "/zentavio" runs
row zentavio "$work/zentavio.txt" "$runs"
row floor "$work/floor.txt" "$runs"
gnuplotCpu=
for name in "${peers[@]}"; do
  row "$name" "$work/$name.txt" "$peerRuns"
  [ "$name" = gnuplot ] && gnuplotCpu=$(median "$work/$name.txt" 3)
done

awk -v z="$zCpu" -v f="$fCpu" -v zp="$zPeak" -v g="$gnuplotCpu" 'BEGIN {
  printf "ratio:    %.2f of the floor'\''s CPU time (target at most 1.5); memory target under 16 MB\n", z / f
  ok = z <= 1.5 * f && zp < 16 * 1024
  if (g != "") {
    printf "gnuplot:  %.1f times zentavio'\''s CPU time (target at least 10)\n", g / z
    ok = ok && g >= 10 * z
  }
  exit !ok
}'
