#!/usr/bin/env bash
# bench-web.sh [NATIVE_BUILD_DIR]: the page's drawing time in headless
# chromium, first file and later files, served and as zentavio.html, against
# the native run (sample200.dat, bench1001.dat), and the size of the built
# page as it is and compressed. RUNS sets the runs per figure (default 7).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
cmake --build "$build" -j 2 --target zentavio >/dev/null
site=$(bash "$top/tools/build-web.sh" "$top/build-web" | tail -n 1)
(cd "$top/web/test" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
NODE_PATH=$top/web/test/node_modules node "$top/bench/web/page.bench.js" "$site" "$top/build-web/zentavio.html" \
  "$build/src/zentavio/zentavio" "$top/examples/sample200.dat" "$top/examples/bench1001.dat"
