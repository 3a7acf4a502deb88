#!/usr/bin/env bash
# build.sh DIR [CMAKE OPTIONS...]: configures and builds the project in DIR.
# The tests are built unless the options say -DZENTAVIO_TESTS=OFF, whatever
# an earlier configuration of DIR left in its cache.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENTAVIO_TESTS=ON "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
