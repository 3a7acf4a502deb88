#!/usr/bin/env bash
# build-web.sh DIR: builds the page into DIR/site, a folder of static files
# (index.html, the scripts and the WebAssembly) for any web server. Offline:
# Debian's emscripten, no ports.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$(mkdir -p "$1" && cd "$1" && pwd)

# The glyph tables come from a tool of this machine.
mkdir -p "$dir/host"
if [[ ! -x $dir/host/pcffont || $top/tools/pcffont/pcffont.cc -nt $dir/host/pcffont ]]; then
  c++ -std=c++20 -O2 -o "$dir/host/pcffont" "$top/tools/pcffont/pcffont.cc" -lz
fi

# Emscripten's linker loads acorn from Debian's node modules, which a node
# that is not Debian's finds only when told.
acorn=$(dpkg -L node-acorn 2>/dev/null | grep -m1 '/acorn/package.json$' || true)
modules=$(dirname "$(dirname "${acorn:-/usr/share/nodejs/acorn/package.json}")")
export NODE_PATH=$modules${NODE_PATH:+:$NODE_PATH}

emcmake cmake -S "$top/web" -B "$dir/cmake" -DCMAKE_BUILD_TYPE=Release \
  -DZENTAVIO_PCFFONT="$dir/host/pcffont" >/dev/null
cmake --build "$dir/cmake" -j 2

rm -rf "$dir/site"
mkdir -p "$dir/site"
for f in index.html page.js page.css zentavio.js zentavio.wasm zentagen.js zentagen.wasm; do
  cp "$dir/cmake/$f" "$dir/site/$f"
done
echo "$dir/site"
