#!/usr/bin/env bash
# cross-check.sh [NATIVE_BUILD]: the same bits on four platforms. Builds
# zentavio and zentagen for aarch64 (run under qemu-user-static), for wasm32
# (run under node) and for Windows x86-64 (run under wine, in one wine prefix
# kept in build-windows/), runs whole runs with each of them and with the
# native build (default build/), and compares them byte for byte: the
# console bytes, the standard error, the exit status, the printer bytes of
# `printf H` and the pixels and palette of the screen image; for zentagen
# its output. The runs: every data file of examples/, of the fuzzing corpora
# and regressions, and those the test suite writes (kept in
# NATIVE_BUILD/test-data when the suite runs with ZENTAVIO_TEST_DATA set;
# run-tests.sh does that), each once as it is and once with the statistics
# and their report. Exits 1 listing each differing file.
#
# Settings: CROSS_JOBS (parallel runs and build jobs, default 2),
# CROSS_TIMEOUT (seconds one run may take, default 120), CROSS_KEEP (a
# directory to keep the runs in when they differ).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
native=$(realpath -m "${1:-$top/build}")
jobs=${CROSS_JOBS:-2}
limit=${CROSS_TIMEOUT:-120}
here=$top/tools/cross-check

# Debian's emscripten loads acorn and its other modules from where Debian's
# node packages are.
acorn=$(dpkg -L node-acorn 2>/dev/null | grep -m1 '/acorn/package.json$' || true)
modules=$(dirname "$(dirname "${acorn:-/usr/share/nodejs/acorn/package.json}")")
export NODE_PATH=$modules${NODE_PATH:+:$NODE_PATH}

build() {
  local dir=$1
  shift
  cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENTAVIO_TESTS=OFF --no-warn-unused-cli "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" --target zentavio zentagen >"$dir/build.log" 2>&1 || {
    tail -30 "$dir/build.log" >&2
    echo "cross-check: the build in $dir failed" >&2
    exit 1
  }
}

echo "cross-check: building (native, aarch64, wasm32, windows)"
cmake -S "$top" -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$native" -j "$jobs" --target zentavio zentagen >/dev/null
build "$top/build-aarch64" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/aarch64-linux-gnu.cmake"
build "$top/build-wasm" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/emscripten.cmake"
# The test command's Windows build too: its tests stay configured.
build "$top/build-windows" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/x86_64-w64-mingw32.cmake" -DZENTAVIO_TESTS=ON

# One wine prefix for every run (a new one takes seconds to make), and one
# wine server kept running through them all.
export WINEPREFIX=${CROSS_WINEPREFIX:-$top/build-windows/wineprefix} WINEDEBUG=-all
wine cmd /c exit >/dev/null 2>&1 </dev/null || true
wineserver -p 2>/dev/null || true  # already running: kept so
stop_wine() { wineserver -k 2>/dev/null || true; }

work=$(mktemp -d)
trap 'stop_wine; rm -rf "$work"' EXIT
mkdir -p "$work/inputs"

# The runners: how each platform starts a program.
cat >"$work/platforms" <<EOF
native	$native/src
aarch64	qemu-aarch64-static -L /usr/aarch64-linux-gnu $top/build-aarch64/src
wasm32	node $top/build-wasm/src
windows	env WINEPREFIX=$WINEPREFIX WINEDEBUG=-all wine $top/build-windows/src
EOF

# Cases, one a line: name, program, argument, what it is; a zentavio case's
# data file is inputs/NAME/ARGUMENT. The title shows the file's time: all copies get one.
# Each data file runs twice: as it is, and with the statistics and their report
# (NAME.stats); the examples a third time with tolerance limits too
# (NAME.limits).
cases=$work/cases
: >"$cases"
add_data() {
  local name=$1 file=$2 base
  base=$(basename "$file")
  mkdir -p "$work/inputs/$name"
  cp "$file" "$work/inputs/$name/$base"
  touch -d '2024-03-05 14:07:00' "$work/inputs/$name/$base"
  printf '%s\tzentavio\t%s\t%s\n' "$name" "$base" "${file#"$top"/}" >>"$cases"
  printf '%s.stats\tzentavio\t%s\t%s, statistics\n' "$name" "$base" "${file#"$top"/}" >>"$cases"
  case $file in "$top"/examples/*)
    printf '%s.limits\tzentavio\t%s\t%s, statistics and limits\n' "$name" "$base" \
      "${file#"$top"/}" >>"$cases" ;;
  esac
}
n=0
for file in "$top"/examples/*.dat "$top"/tests/fuzz/corpus/*/* "$top"/tests/fuzz/regressions/*/* \
  "$native"/test-data/*; do
  [ -f "$file" ] || continue
  n=$((n + 1))
  add_data "data$n" "$file"
done
if ! compgen -G "$native/test-data/*" >/dev/null; then
  echo "cross-check: warning: no data files of the test suite in $native/test-data" \
    "(run the suite with ZENTAVIO_TEST_DATA=$native/test-data)" >&2
fi
# The usage text, and files that are not there or not data.
for arg in '' h H missing.dat; do
  n=$((n + 1))
  mkdir -p "$work/inputs/data$n"
  printf 'data%s\tzentavio\t%s\tzentavio %s\n' "$n" "$arg" "$arg" >>"$cases"
done
for count in '' 0 1 5 24 25 26 200 1001 32767 -3 +7 007 abc 1x 99999; do
  n=$((n + 1))
  printf 'gen%s\tzentagen\t%s\tzentagen %s\n' "$n" "$count" "$count" >>"$cases"
done

# One run of one case on one platform, into out/PLATFORM/NAME.
cat >"$work/run-one" <<'EOF'
#!/usr/bin/env bash
set -uo pipefail
work=$1 limit=$2 here=$3 platform=$4 runner=$5 name=$6 program=$7 arg=$8
out=$work/out/$platform/$name
mkdir -p "$out/cwd"
input=$work/inputs/${name%%.*}
[ -d "$input" ] && cp -p "$input"/* "$out/cwd/" 2>/dev/null
settings=()
case $name in
  *.stats) settings=(ZENTAVIO_STATS=on ZENTAVIO_REPORT="$out/report") ;;
  *.limits) settings=(ZENTAVIO_STATS=on ZENTAVIO_LIMITS=85,115 ZENTAVIO_REPORT="$out/report") ;;
esac
read -r -a start <<<"$runner"
last=${start[${#start[@]}-1]}
unset 'start[${#start[@]}-1]'
case $platform in
  wasm32) binary=$last/$program/$program.js ;;
  windows) binary=$last/$program/$program.exe ;;
  *) binary=$last/$program/$program ;;
esac
args=()
[ -n "$arg" ] && args=("$arg")
cd "$out/cwd"
printf H | env -i PATH="$PATH" TZ=UTC LANG=C ZENTAVIO_BEEP=off ZENTAVIO_DISPLAY=none \
  ZENTAVIO_SCREEN="$out/screen.png" ZENTAVIO_PRINTER="$out/printer" "${settings[@]}" \
  timeout "$limit" "${start[@]}" "$binary" "${args[@]}" >"$out/stdout" 2>"$out/stderr"
echo $? >"$out/status"
# What the run left: the screen image as its pixels, and no files of its
# own beside the data file (a zentavio.prn there would mean the printer
# setting was not seen).
if [ -f "$out/screen.png" ]; then
  python3 "$here/png-pixels.py" "$out/screen.png" "$out/screen.pixels" 2>>"$out/stderr"
  rm -f "$out/screen.png"
fi
ls -A >"$out/files"
cd / && rm -rf "$out/cwd"
EOF
chmod +x "$work/run-one"

total=$(wc -l <"$cases")
echo "cross-check: $total cases on 4 platforms, $jobs at a time"
# The cases' fields are read apart at a separator that is no blank, so
# that an empty argument (no argument at all) stays a field of its own.
fields=$work/cases.fields
tr '\t' '\037' <"$cases" >"$fields"
while IFS=$'\t' read -r platform runner; do
  while IFS=$'\037' read -r name program arg _; do
    printf '%s\0%s\0%s\0%s\0%s\0' "$platform" "$runner" "$name" "$program" "$arg"
  done <"$fields"
done <"$work/platforms" | xargs -0 -n 5 -P "$jobs" "$work/run-one" "$work" "$limit" "$here"

# same NAME PLATFORM: do the native run of NAME and PLATFORM's agree?
same() {
  local ref=$work/out/native/$1 other=$work/out/$2/$1 file
  for file in stdout stderr status printer screen.pixels files; do
    if [ -e "$ref/$file" ] || [ -e "$other/$file" ]; then
      cmp -s "$ref/$file" "$other/$file" || return 1
    fi
  done
}
# again PLATFORM NAME PROGRAM ARG: the case run once more on PLATFORM.
again() {
  "$work/run-one" "$work" "$limit" "$here" "$1" \
    "$(awk -F'\t' -v p="$1" '$1 == p {print $2}' "$work/platforms")" "$2" "$3" "$4" </dev/null
}

failed=0
reports=0
while IFS=$'\037' read -r name program arg what; do
  ref=$work/out/native/$name
  if [ "$(cat "$ref/status")" = 124 ]; then
    echo "cross-check: $name ($what): the native run took over ${limit}s" >&2
    failed=1
  fi
  for platform in aarch64 wasm32 windows; do
    other=$work/out/$platform/$name
    if [ "$(cat "$other/status")" = 124 ]; then
      echo "cross-check: $name ($what) on $platform: took over ${limit}s" >&2
      failed=1
      continue
    fi
    # An emulator starved on a loaded machine (qemu, node, wine) is not a
    # difference of the program's: a case that differs is run again on both
    # sides, and fails only when it differs again. That it was is shown.
    if ! same "$name" "$platform"; then
      again native "$name" "$program" "$arg"
      again "$platform" "$name" "$program" "$arg"
      if same "$name" "$platform"; then
        echo "cross-check: warning: $name ($what) differed once on $platform, the same when run again" >&2
      fi
    fi
    for file in stdout stderr status printer screen.pixels files; do
      if [ -e "$ref/$file" ] || [ -e "$other/$file" ]; then
        if ! cmp -s "$ref/$file" "$other/$file"; then
          echo "cross-check: $name ($what): $file differs on $platform" >&2
          failed=1
        fi
      fi
    done
    # The report's figures in 17 digits come from each platform's own libm
    # (glibc or musl): a difference there is shown, and does not fail.
    if [ -e "$ref/report" ] || [ -e "$other/report" ]; then
      if [ ! -e "$ref/report" ] || [ ! -e "$other/report" ]; then
        echo "cross-check: $name ($what): report missing on one side, $platform" >&2
        failed=1
      elif ! cmp -s "$ref/report" "$other/report"; then
        reports=$((reports + 1))
        echo "cross-check: warning: $name ($what): report differs on $platform:" \
          "$(diff "$ref/report" "$other/report" | grep -c '^>') lines" >&2
      fi
    fi
  done
done <"$fields"

if [ $failed -ne 0 ]; then
  [ -n "${CROSS_KEEP:-}" ] && cp -r "$work" "$CROSS_KEEP" && echo "cross-check: runs kept in $CROSS_KEEP" >&2
  echo "cross-check: FAILED: the processors differ" >&2
  exit 1
fi
echo "cross-check: all $total cases the same on native, aarch64, wasm32 and windows" \
  "($reports statistics reports with other last digits)"
