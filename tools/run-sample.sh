#!/usr/bin/env bash
# Sets everything up, builds, and runs zentavio on the bundled 200-value sample.
# The screen is shown in a window where there is a display, and always written
# to out/sample200.png. Type H to print, any other key to end.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/bootstrap.sh" run
bash "$top/tools/build.sh" "$top/build" -DZENTAVIO_TESTS=OFF
mkdir -p "$top/out"
cd "$top"
status=0
ZENTAVIO_SCREEN=out/sample200.png ZENTAVIO_PRINTER="${ZENTAVIO_PRINTER:-out/zentavio.prn}" \
  build/src/zentavio/zentavio \
  examples/sample200.dat || status=$?
echo
echo "screen image: $top/out/sample200.png"
exit $status
