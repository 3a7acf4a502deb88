#!/usr/bin/env bash
# reformatted_configures_test.sh SOURCE_DIR: a copy of the tree with every
# CMake file rewritten one item a line still configures as every build the
# project has: native, wasm32 for node, the page, aarch64 and Windows. And no
# CMake file reads another as text to find what to build.
set -euo pipefail
top=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake_files() {
  find "$1" \( -path "$1/build*" -o -name node_modules -o -name .git \) -prune -o \
    \( -name CMakeLists.txt -o -name '*.cmake' \) -type f -print
}

readers=$(cmake_files "$top" | xargs grep -lE 'file[[:space:]]*\([[:space:]]*(READ|STRINGS)' || true)
if [ -n "$readers" ]; then
  echo "CMake files read as text by: $readers" >&2
  exit 1
fi

mkdir -p "$work/src"
tar -C "$top" --exclude='./build*' --exclude=node_modules --exclude=.git -cf - . | tar -C "$work/src" -xf -
mapfile -t files < <(cmake_files "$work/src")
python3 "$here/one_item_a_line.py" "${files[@]}"
if cmp -s "$top/CMakeLists.txt" "$work/src/CMakeLists.txt"; then
  echo "the root CMakeLists.txt was not reformatted" >&2
  exit 1
fi

# The three side by side: most of the time is emscripten's compiler checks.
configure() {
  local name=$1
  shift
  cmake -S "$work/src" -B "$work/$name" --no-warn-unused-cli "$@" >"$work/$name.log" 2>&1 ||
    echo "the $name build does not configure once reformatted" >"$work/$name.failed"
}
toolchain=$work/src/cmake/emscripten.cmake
configure native -DZENTAVIO_TESTS=ON &
configure wasm32 -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DZENTAVIO_TESTS=OFF &
configure page -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DZENTAVIO_TESTS=OFF -DZENTAVIO_PAGE=ON &
configure aarch64 -DCMAKE_TOOLCHAIN_FILE="$work/src/cmake/aarch64-linux-gnu.cmake" -DZENTAVIO_TESTS=OFF &
configure windows -DCMAKE_TOOLCHAIN_FILE="$work/src/cmake/x86_64-w64-mingw32.cmake" -DZENTAVIO_TESTS=OFF &
wait
status=0
for name in native wasm32 page aarch64 windows; do
  if [ -f "$work/$name.failed" ]; then
    cat "$work/$name.failed" >&2
    tail -20 "$work/$name.log" >&2
    status=1
  fi
done
exit $status
