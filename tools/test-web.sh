#!/usr/bin/env bash
# test-web.sh [NATIVE_BUILD_DIR]: builds the page, and runs its tests in
# Debian's headless chromium against the native zentavio of the build
# (default: build). playwright-core comes from npm (package-lock.json); it
# never downloads a browser.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
native=$(cd "${1:-$top/build}" && pwd)
site=$(bash "$top/tools/build-web.sh" "$top/build-web" | tail -n 1)
cd "$top/web/test"
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
node page.test.js "$site" "$native/src/zentavio/zentavio" "$top/examples" "$top/build-web/zentavio.html"
