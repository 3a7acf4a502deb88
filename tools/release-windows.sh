#!/usr/bin/env bash
# release-windows.sh [--twice] (or release.sh --windows): the zip for Windows,
# out/zentavio-VERSION-windows-x86_64.zip. It holds one folder,
# zentavio-VERSION, with the programs (static, stripped: no DLL beside them),
# README.txt for Windows users, the licence, FONTS.md, the examples and the
# page as one file (zentavio.html). The
# zip is reproducible: entries sorted, every time the last commit's (or
# SOURCE_DATE_EPOCH), the programs linked without a time stamp. Then proves
# it: the zip's zentavio.exe, run under wine with "printf H" on every example,
# gives the native build's console bytes, standard error, status, printer
# bytes and screen pixels. With --twice, a second build elsewhere gives the
# same zip, byte for byte.
#
# Settings: ZENTAVIO_RELEASE_WINDOWS_BUILD (build directory, default
# build-release-windows), ZENTAVIO_NATIVE_BUILD (the native build compared
# with, default build), JOBS (default: the processors).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${ZENTAVIO_RELEASE_WINDOWS_BUILD:-$top/build-release-windows}
native=${ZENTAVIO_NATIVE_BUILD:-$top/build}
jobs=${JOBS:-$(nproc)}
twice=0
for arg in "$@"; do
  case $arg in
    --twice) twice=1 ;;
    --windows) ;;
    *) printf 'usage: release-windows.sh [--twice]\n' >&2; exit 2 ;;
  esac
done

say() { printf 'release: %s\n' "$*"; }
fail() {
  printf 'release: FAILED: %s\n' "$*" >&2
  exit 1
}

version=$(sed -n 's/^project(zentavio VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
[ -n "$version" ] || fail "no version in CMakeLists.txt"
name=zentavio-$version
zip=$top/out/$name-windows-x86_64.zip
stamp=${SOURCE_DATE_EPOCH:-$(git -C "$top" log -1 --format=%ct 2>/dev/null || echo 946684800)}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# windows_zip BUILD_DIR ZIP: the programs built in BUILD_DIR and the files
# of the tree, in ZIP.
windows_zip() {
  local dir=$1 out=$2 stage
  say "building for Windows in $dir (log: $dir.log)"
  { cmake -S "$top" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/x86_64-w64-mingw32.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DZENTAVIO_TESTS=OFF -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s &&
    cmake --build "$dir" -j "$jobs"; } >"$dir.log" 2>&1 || { tail -n 30 "$dir.log" >&2; fail "the Windows build"; }
  stage=$(mktemp -d "$work/stage.XXXXXX")
  mkdir -p "$stage/$name/examples"
  local program count=0
  for program in $(find "$dir/src" -name '*.exe' -type f | sort); do
    # Stripped by the linker: strip would stamp the time of its own run.
    cp "$program" "$stage/$name/"
    count=$((count + 1))
  done
  [ "$count" -ge 3 ] || fail "only $count programs built in $dir"
  # Text files with the line ends Notepad has always shown.
  # The page as one file, for a browser instead of the programs.
  bash "$top/tools/build-web.sh" "$dir-web" >"$dir-web.log" 2>&1 || { tail -n 30 "$dir-web.log" >&2; fail "the page"; }
  cp "$dir-web/zentavio.html" "$stage/$name/"
  sed 's/$/\r/' "$top/doc/windows/README.txt" >"$stage/$name/README.txt"
  sed 's/$/\r/' "$top/LICENSE" >"$stage/$name/LICENSE.txt"
  sed 's/$/\r/' "$top/FONTS.md" >"$stage/$name/FONTS.md"
  cp "$top"/examples/* "$stage/$name/examples/"
  python3 - "$stage" "$out" "$stamp" <<'EOF'
import os, sys, time, zipfile
stage, out, stamp = sys.argv[1], sys.argv[2], int(sys.argv[3])
when = time.gmtime(max(stamp, 315532800))[:6]  # a zip's time starts in 1980
paths = []
for root, dirs, files in os.walk(stage):
    for d in dirs:
        paths.append(os.path.relpath(os.path.join(root, d), stage) + "/")
    for f in files:
        paths.append(os.path.relpath(os.path.join(root, f), stage))
with zipfile.ZipFile(out + ".part", "w") as z:
    for path in sorted(paths):
        info = zipfile.ZipInfo(path, when)
        info.create_system = 0  # as a zip made on Windows: no Unix modes
        if path.endswith("/"):
            info.external_attr = 0x10  # a directory
            z.writestr(info, b"")
        else:
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(stage, path), "rb") as f:
                z.writestr(info, f.read(), compresslevel=9)
os.replace(out + ".part", out)
EOF
}

mkdir -p "$top/out"
windows_zip "$build" "$zip"
say "zip $zip ($(stat -c %s "$zip") bytes)"
python3 -c 'import sys, zipfile
for i in zipfile.ZipFile(sys.argv[1]).infolist(): print("release:   %9d  %s" % (i.file_size, i.filename))' "$zip"

if [ "$twice" = 1 ]; then
  windows_zip "$build-again" "$work/again.zip"
  cmp "$zip" "$work/again.zip" || fail "a second build gives another zip"
  say "a second build, elsewhere, gives the same zip"
fi

# The zip's zentavio.exe against the native build, on every example.
say "comparing the zip's zentavio.exe under wine with the native build"
cmake -S "$top" -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$native" -j "$jobs" --target zentavio >/dev/null
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$work"
export WINEPREFIX=${ZENTAVIO_WINEPREFIX:-$build/wineprefix} WINEDEBUG=-all
wine cmd /c exit >/dev/null 2>&1 </dev/null || true
# run WHERE PROGRAM...: one run of each example, its outputs in WHERE.
run() {
  local where=$1 example base
  shift
  for example in "$top"/examples/*.dat; do
    base=$(basename "$example" .dat)
    mkdir -p "$where/$base"
    cp "$example" "$where/$base/"
    touch -d '2024-03-05 14:07:00' "$where/$base/$base.dat"
    (cd "$where/$base" && printf H | env TZ=UTC ZENTAVIO_BEEP=off ZENTAVIO_DISPLAY=none \
      ZENTAVIO_SCREEN=screen.png ZENTAVIO_PRINTER=printer "$@" "$base.dat" >stdout 2>stderr
    echo $? >status)
    python3 "$top/tools/cross-check/png-pixels.py" "$where/$base/screen.png" "$where/$base/pixels"
    rm "$where/$base/screen.png" "$where/$base/$base.dat"
  done
}
run "$work/native" "$native/src/zentavio/zentavio"
run "$work/windows" wine "$work/$name/zentavio.exe"
wineserver -k 2>/dev/null || true
diff -r "$work/native" "$work/windows" >&2 || fail "the zip's zentavio.exe differs from the native build"
say "the zip's zentavio.exe gives the native build's bytes and pixels on $(ls "$top"/examples/*.dat | wc -l) examples"
say "done: $zip"
