#!/usr/bin/env bash
# build-web.sh DIR: builds the page into DIR/site, a folder of static files
# (index.html, the scripts and the WebAssembly) for any web server, and
# DIR/zentavio.html, the same page as one file that needs nothing else.
# Offline: Debian's emscripten, no ports. The root project with
# ZENTAVIO_PAGE, so the page has the native build's modules and sources.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$(mkdir -p "$1" && cd "$1" && pwd)

cmake -S "$top" -B "$dir/cmake" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/emscripten.cmake" \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DZENTAVIO_PAGE=ON -DZENTAVIO_TESTS=OFF >/dev/null
cmake --build "$dir/cmake" -j 2 --target page

rm -rf "$dir/site"
cp -r "$dir/cmake/site" "$dir/site"
cp "$dir/cmake/zentavio.html" "$dir/zentavio.html"
echo "$dir/site"
