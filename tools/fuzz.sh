#!/usr/bin/env bash
# fuzz.sh [SECONDS] [TARGET...]: builds the libFuzzer targets with clang (ASan,
# UBSan and coverage) in build-fuzz and runs each target for SECONDS (default
# 60), starting from its seed corpus in tests/fuzz/corpus/TARGET and the saved
# faults in tests/fuzz/regressions/TARGET. New interesting inputs collect in
# build-fuzz/corpus/TARGET, faults in build-fuzz/findings/TARGET. Exit status
# 1 when a target found a fault.
#
# Settings: FUZZ_JOBS (parallel fuzzing processes per target, default 1),
# FUZZ_BUILD (build directory, default build-fuzz), FUZZ_ARGS (more libFuzzer
# options). Targets: loader (the data-file loader), run (a whole run), print
# (zentaprint's input: a printer job laid out and written as PDF and PNG).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
build=${FUZZ_BUILD:-$top/build-fuzz}
jobs=${FUZZ_JOBS:-1}

bash "$top/tools/bootstrap.sh"
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZENTAVIO_SANITIZE=ON -DZENTAVIO_FUZZ=ON -DZENTAVIO_TESTS=OFF >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$top"/tests/fuzz/*_target.cc; do
    t=$(basename "$f" _target.cc)
    targets+=("$t")
  done
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}" >/dev/null

found=0
for t in "${targets[@]}"; do
  corpus=$build/corpus/$t
  findings=$build/findings/$t
  mkdir -p "$corpus" "$findings" "$top/tests/fuzz/corpus/$t" "$top/tests/fuzz/regressions/$t"
  # No leak checks: an arithmetic fault (SIGFPE) leaves its run by a jump
  # that skips the destructors of the frames it leaves (a real run ends there).
  options=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536 -detect_leaks=0
    -artifact_prefix="$findings/" -print_final_stats=1)
  [ -f "$top/tests/fuzz/$t.dict" ] && options+=(-dict="$top/tests/fuzz/$t.dict")
  if [ "$jobs" -gt 1 ]; then options+=(-jobs="$jobs" -workers="$jobs"); fi
  # shellcheck disable=SC2206
  options+=(${FUZZ_ARGS:-})
  echo "fuzz: $t for ${seconds}s ($jobs job(s)); log in $findings/fuzz.log"
  before=$(find "$findings" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' \
    -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  (cd "$findings" &&
    ZENTAVIO_BEEP=off ZENTAVIO_DISPLAY=none ZENTAVIO_PRINTER=/dev/null \
      ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$build/tests/fuzz/fuzz_$t" "${options[@]}" "$corpus" \
      "$top/tests/fuzz/corpus/$t" "$top/tests/fuzz/regressions/$t" >fuzz.log 2>&1) || true
  if [ "$jobs" -gt 1 ]; then cat "$findings"/fuzz-*.log >>"$findings/fuzz.log" 2>/dev/null || true; fi
  grep -h -E '^(stat::|Done|#[0-9]+ +DONE)' "$findings/fuzz.log" | tail -4 | sed 's/^/fuzz:   /' || true
  after=$(find "$findings" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' \
    -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  if [ "$after" -gt "$before" ]; then
    found=1
    echo "fuzz: $t FOUND $((after - before)) fault(s):"
    ls -1t "$findings"/crash-* "$findings"/leak-* "$findings"/timeout-* "$findings"/oom-* \
      2>/dev/null | head -n $((after - before)) | sed 's/^/fuzz:   /'
    echo "fuzz:   replay one with: $build/tests/fuzz/fuzz_$t FILE; keep it in tests/fuzz/regressions/$t"
  else
    echo "fuzz: $t: no fault"
  fi
done
exit $found
