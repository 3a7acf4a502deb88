#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: the ordinary build, then
# the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/bootstrap.sh"
jobs=$(nproc)

bash "$top/tools/build.sh" "$top/build"
(cd "$top/build" && ctest --output-on-failure -j "$jobs")

bash "$top/tools/build.sh" "$top/build-sanitize" -DZENTAVIO_SANITIZE=ON
(cd "$top/build-sanitize" && ctest --output-on-failure -j "$jobs")
