#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: the ordinary build, then
# the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# the Windows build's tests under wine, then the page in headless chromium
# against the ordinary build, then the same runs on aarch64, wasm32 and
# Windows against the native ones (tools/cross-check.sh).
# A build that holds no tests fails; the last lines give each build's count.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/bootstrap.sh"
jobs=$(nproc)

# run_suite NAME DIR [CMAKE OPTIONS...]: builds DIR with its tests and runs them.
summary=()
failed=0
run_suite() {
  local name=$1 dir=$2
  shift 2
  bash "$top/tools/build.sh" "$dir" -DZENTAVIO_TESTS=ON "$@"
  local count
  count=$(cd "$dir" && ctest -N | sed -n 's/^Total Tests: //p' || true)
  if [ "${count:-0}" -eq 0 ]; then
    summary+=("$name ($dir): no tests were built")
    failed=1
    return
  fi
  local log="$dir/run-tests.log" status=0
  # The data files the suite writes are kept for the comparison across
  # processors.
  rm -rf "$dir/test-data"
  mkdir -p "$dir/test-data"
  (cd "$dir" && ZENTAVIO_TEST_DATA=$dir/test-data ctest --output-on-failure --no-tests=error -j "$jobs") 2>&1 | tee "$log" ||
    status=$?
  local result
  result=$(grep -E 'tests passed, [0-9]+ tests? failed out of' "$log" | tail -n 1 || true)
  summary+=("$name ($dir): ${result:-ctest ended with status $status, $count tests}")
  [ "$status" -eq 0 ] || failed=1
}

run_suite "ordinary build" "$top/build"
run_suite "sanitizer build" "$top/build-sanitize" -DZENTAVIO_SANITIZE=ON
# The Windows build's tests under wine.
run_suite "windows build under wine" "$top/build-windows" \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/x86_64-w64-mingw32.cmake"

# The page in headless chromium against the ordinary build.
if bash "$top/tools/test-web.sh" "$top/build"; then
  summary+=("page in chromium (build-web): passed")
else
  summary+=("page in chromium (build-web): failed")
  failed=1
fi

cross_log="$top/build/cross-check.log"
if bash "$top/tools/cross-check.sh" "$top/build" 2>&1 | tee "$cross_log"; then
  summary+=("$(tail -n 1 "$cross_log")")
else
  summary+=("cross-check: FAILED (the differing runs are listed above and in $cross_log)")
  failed=1
fi

echo
for line in "${summary[@]}"; do echo "$line"; done
exit $failed
