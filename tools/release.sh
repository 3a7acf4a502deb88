#!/usr/bin/env bash
# release.sh [--host] [--twice] [--windows]: builds the Debian package with
# dpkg-buildpackage (debian/) into out/, with the page as one file
# (zentavio.html) beside it, and proves it:
# - lintian finds no error and no warning (pedantic and information tags
#   are shown);
# - hardening-check finds no protection missing in the installed programs,
#   and their build's debug information shows every compilation unit built
#   with the stack protector, stack-clash and branch protection;
# - with --twice, a second build of the same tree gives identical .deb files;
# - in a clean Debian root made by debootstrap (its dependencies come from
#   the Debian archive) the package installs without SDL, the installed
#   programs give the same bytes as the build tree's, a headless run from
#   each installed example writes its screen image, the manual pages show;
#   then, with SDL, the window test runs against the installed program; and
#   the package removes cleanly.
# Where no clean root can be made, or with --host, the same checks run on
# this machine (apt-get install, then dpkg -r), but for the one without SDL.
# With --windows, the zip for Windows instead (tools/release-windows.sh).
#
# Settings: ZENTAVIO_RELEASE_BUILD (build directory, default build-release),
# ZENTAVIO_DEBIAN_MIRROR (default: the first Debian archive in this machine's
# apt sources),
# ZENTAVIO_DEBROOT_CACHE (the clean root is made once and kept here as a tar),
# DEB_BUILD_OPTIONS (default parallel=N for N processors; its parallel=N
# also sets the jobs of the window test's build).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${ZENTAVIO_RELEASE_BUILD:-$top/build-release}
dist=$top/out
# The archive apt already uses here, so the clean root comes from the same place.
apt_mirror() {
  { grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}' || true
    grep -hs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list | awk '{print $2}' || true
  } | grep -v -e security -e updates | head -n 1 || true
}
mirror=${ZENTAVIO_DEBIAN_MIRROR:-$(apt_mirror)}
cache=${ZENTAVIO_DEBROOT_CACHE:-/var/cache/zentavio-release}
method=chroot twice=0
for arg in "$@"; do
  case $arg in
    --host) method=host ;;
    --twice) twice=1 ;;
    --windows) method=windows ;;
    *) printf 'usage: release.sh [--host] [--twice] [--windows]\n' >&2; exit 2 ;;
  esac
done
# The zip for Windows is made by a script of its own, without root.
if [ "$method" = windows ]; then
  exec bash "$top/tools/release-windows.sh" "$@"
fi

say() { printf 'release: %s\n' "$*"; }
fail() {
  printf 'release: FAILED: %s\n' "$*" >&2
  exit 1
}
[ "$(id -u)" -eq 0 ] || fail "installing the package needs root"

bash "$top/tools/bootstrap.sh"
version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
jobs=$(printf '%s' "${DEB_BUILD_OPTIONS:-}" | grep -o 'parallel=[0-9]*' | cut -d= -f2 || true)
jobs=${jobs:-$(nproc)}
export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-parallel=$jobs}

# The source tree as it stands (tracked and new files, not what git ignores),
# copied to DIR.
copy_source() {
  local dir=$1
  mkdir -p "$dir"
  if git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$top" && git ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
      tar --null -T - -cf -) | tar -C "$dir" -xf -
  else
    tar -C "$top" --exclude=./.git --exclude='./build*' --exclude=./out -cf - . | tar -C "$dir" -xf -
  fi
}

# package DIR [OLD]: the packages built from a fresh copy of the tree, in
# DIR; with OLD, the copy's files all dated OLD, as an old checkout's are.
package() {
  local dir=$1 old=${2:-}
  rm -rf "$dir/zentavio-$version" "$dir"/zentavio_* "$dir"/zentavio-dbgsym_*
  copy_source "$dir/zentavio-$version"
  [ -z "$old" ] || find "$dir/zentavio-$version" -exec touch -h -d "$old" {} +
  say "dpkg-buildpackage in $dir (log: $dir/build.log)"
  (cd "$dir/zentavio-$version" && dpkg-buildpackage -us -uc -b) >"$dir/build.log" 2>&1 ||
    { tail -n 30 "$dir/build.log" >&2; fail "dpkg-buildpackage"; }
}

package "$build"
src=$build/zentavio-$version
changes=zentavio_${version}_$arch.changes
# The packages reach out/ only once every check has passed: a failed
# release leaves none there that looks finished.
mkdir -p "$dist"
rm -f "$dist"/zentavio_* "$dist"/zentavio-dbgsym_* "$dist"/zentavio.html
staged=$build/staged
rm -rf "$staged"
mkdir -p "$staged"
(cd "$build" && cp $(sed -n '/^Files:/,/^[^ ]/s/^ .* \([^ ]*\)$/\1/p' "$changes") "$changes" "$staged/")
deb=$staged/zentavio_${version}_$arch.deb
say "package $deb"
# The page as one file goes beside the package.
bash "$top/tools/build-web.sh" "$build/web" >"$build/web.log" 2>&1 || { tail -n 30 "$build/web.log" >&2; fail "the page"; }
cp "$build/web/zentavio.html" "$staged/"
dpkg-deb --field "$deb" Package Version Depends Recommends | sed 's/^/release:   /'

if [ "$twice" = 1 ]; then
  # Another directory and older file times too, so neither the build path
  # nor the checkout's times leak into the packages.
  package "$build-again" 2000-01-01
  for f in "$build"/*.deb; do
    cmp "$f" "$build-again/$(basename "$f")" || fail "a second build gives another $(basename "$f")"
  done
  say "a second build, elsewhere and from older files, gives identical packages"
fi

lintian --pedantic --display-info --fail-on error,warning "$staged/$changes" | sed 's/^/release: lintian: /' ||
  fail "lintian reports errors or warnings"
say "lintian: no error, no warning"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/unpacked"
obj=$src/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)
# C runtime start files without the IBT/SHSTK marking leave it off every
# program linked with them (as in Debian 12), whatever its own objects say.
cet_runtime=1
grep -q 'x86 feature: IBT, SHSTK' <<<"$(readelf -n "$(cc -print-file-name=Scrt1.o)" 2>/dev/null)" || cet_runtime=0
# hardened PROGRAM BUILT: hardening-check on the installed PROGRAM, and the
# flags every compilation unit of BUILT (its unstripped build) was made with.
hardened() {
  local program=$1 built=$2 report name producers
  name=$(basename "$program")
  report=$(hardening-check "$program" 2>&1 || true)
  printf '%s\n' "$report" | tail -n +2 | sed "s/^ */release:   $name: /"
  for want in 'Position Independent Executable: yes' 'Stack protected: yes' \
    'Read-only relocations: yes' 'Immediate binding: yes'; do
    grep -qF " $want" <<<"$report" || fail "hardening-check: $name: not '$want'"
  done
  # "unknown" only where the program has nothing to protect: no fortifiable
  # call, no stack frame large enough to need probing. "no" says only that
  # the compiler could not size any of the program's buffers at compile
  # time, so no call became a checked one: that the preprocessor's
  # _FORTIFY_SOURCE reached every compiler run is proved from the build's
  # log below.
  grep -Eq ' Fortify Source functions: (yes|no|unknown, no protectable libc functions used)' <<<"$report" ||
    fail "hardening-check: $name: fortify"
  grep -Eq ' Stack clash protection: (yes|unknown, no -fstack-clash-protection instructions found)' <<<"$report" ||
    fail "hardening-check: $name: stack clash protection"
  if ! grep -q ' Control flow integrity: yes' <<<"$report"; then
    [ "$cet_runtime" = 0 ] || fail "hardening-check: $name: control flow integrity"
  fi
  local cf=.
  case $arch in amd64 | i386) cf=-fcf-protection ;; esac
  producers=$(readelf --debug-dump=info "$built" 2>/dev/null | grep 'DW_AT_producer' || true)
  [ -n "$producers" ] || fail "$name: no compilation unit in the debug information of $built"
  if [ -n "$(awk -v cf="$cf" '!(/-fstack-protector-strong/ && /-fstack-clash-protection/ && index($0, cf))' \
    <<<"$producers")" ]; then
    fail "$name: a compilation unit without the stack protector, stack-clash or branch protection"
  fi
}
for program in "$work/unpacked/usr/bin"/*; do
  built=$(find "$obj/src" -type f -name "$(basename "$program")" -perm -u+x | head -n 1)
  [ -n "$built" ] || fail "no build of $(basename "$program") in $obj"
  hardened "$program" "$built"
done
# The preprocessor's flags (the fortified functions) reach every compiler run.
compiles=$(grep -E '/(c\+\+|g\+\+|cc|gcc) .* -c ' "$build/build.log" || true)
[ -n "$compiles" ] || fail "no compiler run in $build/build.log"
if grep -qv -e '-D_FORTIFY_SOURCE=[1-9]' <<<"$compiles"; then
  fail "a compiler run without _FORTIFY_SOURCE (see $build/build.log)"
fi
# The fortified functions take effect only in an optimised build.
if grep -Eqv -e ' -O[1-3s]( |$)' <<<"$compiles"; then
  fail "a compiler run without optimisation, where _FORTIFY_SOURCE does nothing (see $build/build.log)"
fi
[ "$cet_runtime" = 1 ] || say "control flow integrity: the C library's start files here carry no IBT/SHSTK marking, so no program linked with them can"
say "hardened: $(ls "$work/unpacked/usr/bin" | tr '\n' ' ')"

# The window test, against the installed program: the test build's own
# zentavio is replaced by a link to /usr/bin/zentavio, and its examples by
# the installed ones.
say "building the window test"
tests=$build/tests
rm -rf "$tests"  # never build through the links of an earlier run
cmake -S "$src" -B "$tests" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENTAVIO_FUZZ=OFF >"$tests.log" 2>&1 &&
  cmake --build "$tests" -j "$jobs" --target e2e_test >>"$tests.log" 2>&1 ||
  { tail -n 30 "$tests.log" >&2; fail "building the window test"; }
rm -f "$tests/src/zentavio/zentavio" "$tests/src/zentagen/zentagen"
ln -s /usr/bin/zentavio "$tests/src/zentavio/zentavio"
ln -s /usr/bin/zentagen "$tests/src/zentagen/zentagen"

# What the installed programs must give: the build tree's own output.
mkdir -p "$work/expect" "$work/check"
cp "$deb" "$work/check/zentavio.deb"
cp "$tests/tests/e2e_test" "$work/check/e2e_test"
# The packages of the libraries the test program itself links (the package
# under test must not bring them: it recommends some, and pulls none).
test_libraries=$(ldd "$work/check/e2e_test" | awk '$3 ~ /^\// {print $3}' |
  while read -r lib; do dpkg -S "$(readlink -f "$lib")" 2>/dev/null || dpkg -S "$lib" 2>/dev/null; done |
  cut -d: -f1 | sort -u | grep -v -x -e libc6 -e libgcc-s1 -e libstdc++6 | tr '\n' ' ' || true)
cp -p "$top/examples/usage.dat" "$work/check/usage.dat"
cat >"$work/check/run.sh" <<'EOF'
# run.sh BINDIR OUTDIR: the checked runs, each output into a file of OUTDIR.
bin=$1 out=$2 here=$(dirname "$0")
export TZ=UTC0 ZENTAVIO_DISPLAY=none ZENTAVIO_BEEP=off
here=$(cd "$here" && pwd)
cd "$out"
"$bin/zentavio" >usage.out 2>usage.err </dev/null
echo $? >usage.status
"$bin/zentavio" h >h.out 2>&1 </dev/null
echo $? >h.status
"$bin/zentagen" 27 >gen27.out 2>&1 </dev/null
echo $? >gen27.status
# The name as typed shows in the title: the same relative name in both places.
(cd "$here" && printf 'Hx' | ZENTAVIO_SCREEN="$out/usage.png" ZENTAVIO_PRINTER="$out/usage.prn" \
  "$bin/zentavio" usage.dat >"$out/sample.out" 2>"$out/sample.err")
echo $? >sample.status
exit 0
EOF
cat >"$work/check/installed.sh" <<'EOF'
# installed.sh: what a user finds after installing: a headless run from each
# installed example writes its screen image, and the manual pages show.
set -e
examples=/usr/share/doc/zentavio/examples
scratch=$(mktemp -d)
for example in usage.dat sample200.dat; do
  test -f "$examples/$example" || { echo "no $examples/$example"; exit 1; }
  (cd "$scratch" && ZENTAVIO_DISPLAY=none ZENTAVIO_BEEP=off ZENTAVIO_SCREEN="$scratch/$example.png" \
    zentavio "$examples/$example" >/dev/null 2>&1 </dev/null) || { echo "zentavio $example failed"; exit 1; }
  # A PNG of 640x480.
  [ "$(head -c 24 "$scratch/$example.png" | od -An -tx1 | tr -d ' \n')" = \
    89504e470d0a1a0a0000000d4948445200000280000001e0 ] || { echo "no 640x480 PNG from $example"; exit 1; }
done
test -f /usr/share/doc/zentavio/README.md && test -f /usr/share/doc/zentavio/copyright
for page in zentavio zentagen; do
  man -P cat "$page" 2>/dev/null | grep -q "^NAME" || { echo "man $page shows nothing"; exit 1; }
done
rm -rf "$scratch"
EOF
cat >"$work/check/window.sh" <<'EOF'
# window.sh: the window test against the installed program; none skipped.
log=$(mktemp)
"$(dirname "$0")/e2e_test" --gtest_filter='*WindowHardcopyTest*:*WindowEndToEndTest*' >"$log" 2>&1
status=$?
if [ $status -ne 0 ] || grep -q '^\[  SKIPPED \]' "$log" || ! grep -q '^\[  PASSED  \] [1-9]' "$log"; then
  cat "$log"
  exit 1
fi
grep '^\[  PASSED  \]' "$log"
EOF
mkdir -p "$work/bin"
ln -s "$src/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)/src/zentavio/zentavio" "$work/bin/zentavio"
ln -s "$src/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)/src/zentagen/zentagen" "$work/bin/zentagen"
bash "$work/check/run.sh" "$work/bin" "$work/expect"
[ "$(cat "$work/expect/usage.status")" = 0 ] || fail "the build's zentavio gives status $(cat "$work/expect/usage.status") for no argument"
grep -q 'How To Use : Zentavio DataFileName' "$work/expect/usage.out" || fail "the build's zentavio shows no usage text"
[ "$(cat "$work/expect/sample.status")" = 0 ] || fail "the build's zentavio cannot draw the usage sample"
[ -s "$work/expect/usage.png" ] || fail "the build's zentavio wrote no screen image"
[ "$(stat -c %s "$work/expect/usage.prn")" = 29749 ] || fail "the build's hardcopy is not 29749 bytes"

compare() {  # compare OUTDIR: the installed programs' outputs against the build's.
  local got=$1 f
  for f in "$work/expect"/*; do
    f=$(basename "$f")
    cmp -s "$work/expect/$f" "$got/$f" || fail "installed programs differ from the build in $f"
  done
  say "installed zentavio and zentagen give the build's bytes ($(ls "$work/expect" | wc -l) outputs)"
}

make_root() {  # make_root DIR: a clean Debian root in DIR, from the cache when there.
  local root=$1 suite tarball
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  tarball=$cache/$suite-minbase.tar
  if [ ! -f "$tarball" ]; then
    command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap >/dev/null || return 1
    say "debootstrap $suite from $mirror (once; kept in $tarball)"
    mkdir -p "$cache" "$work/base"
    debootstrap --variant=minbase "$suite" "$work/base" "$mirror" >"$work/debootstrap.log" 2>&1 ||
      { tail -5 "$work/debootstrap.log" >&2; return 1; }
    tar -C "$work/base" -cf "$tarball.part" . && mv "$tarball.part" "$tarball"
    rm -rf "$work/base"
  fi
  mkdir -p "$root"
  tar -C "$root" -xf "$tarball" || return 1
  cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
}

in_chroot() {
  local root=$work/root
  make_root "$root" || return 1
  mount -t proc proc "$root/proc" 2>/dev/null && trap 'umount "$work/root/proc" 2>/dev/null || true; rm -rf "$work"' EXIT
  cp -a "$work/check" "$root/check"
  mkdir -p "$root/got"
  # The window test's paths, as they were where it was built.
  mkdir -p "$root$tests/src/zentavio" "$root$tests/src/zentagen" "$root$src"
  cp -a "$tests/src/zentavio/zentavio" "$root$tests/src/zentavio/"
  cp -a "$tests/src/zentagen/zentagen" "$root$tests/src/zentagen/"
  ln -s /usr/share/doc/zentavio/examples "$root$src/examples"
  say "installing into a clean root"
  chroot "$root" /bin/sh -c '
    set -e
    export DEBIAN_FRONTEND=noninteractive
    apt="apt-get -y -qq -o Dpkg::Use-Pty=0"
    $apt update >/check/apt.log 2>&1 || { cat /check/apt.log; exit 1; }
    before=$(dpkg-query -W -f="\${Package}\n" | wc -l)
    $apt install --no-install-recommends /check/zentavio.deb >/check/apt.log 2>&1 ||
      { cat /check/apt.log; exit 1; }
    after=$(dpkg-query -W -f="\${Package}\n" | wc -l)
    if dpkg-query -W -f="\${Status}\n" libsdl2-2.0-0 2>/dev/null | grep -q "ok installed"; then
      echo "installing the package pulled SDL"; exit 1
    fi
    echo "release:   installed with $((after - before - 1)) other packages, without SDL"
    test -x /usr/bin/zentavio && test -x /usr/bin/zentagen
    test -f /usr/share/man/man1/zentavio.1.gz && test -f /usr/share/man/man1/zentagen.1.gz
    bash /check/run.sh /usr/bin /got
    $apt install --no-install-recommends man-db >/check/apt.log 2>&1 || { cat /check/apt.log; exit 1; }
    bash /check/installed.sh
    echo "release:   headless runs from the installed examples wrote their screen images; man zentavio shows"
    $apt install --no-install-recommends libsdl2-2.0-0 xvfb xauth xdotool imagemagick '"$test_libraries"' >/check/apt.log 2>&1 ||
      { cat /check/apt.log; exit 1; }
    bash /check/window.sh >/check/window.log || { cat /check/window.log; exit 1; }
    sed "s/^/release:   window test with SDL: /" /check/window.log
    $apt remove zentavio >/check/apt.log 2>&1 || { cat /check/apt.log; exit 1; }
    test ! -e /usr/bin/zentavio && test ! -e /usr/share/man/man1/zentavio.1.gz
    test ! -e /usr/share/doc/zentavio/examples/usage.dat
  ' || fail "install, run or removal in the clean root"
  compare "$root/got"
  say "removed cleanly; checked on a clean $(. "$root/etc/os-release" && echo "$PRETTY_NAME") root"
  umount "$root/proc" 2>/dev/null || true
}

on_host() {
  if dpkg-query -W -f='${Status}' zentavio 2>/dev/null | grep -q 'install ok installed'; then
    fail "a zentavio package is already installed here; remove it first"
  fi
  say "installing on this machine"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >/dev/null ||
    fail "apt-get install"
  mkdir -p "$work/got"
  bash "$work/check/run.sh" /usr/bin "$work/got"
  [ -f /usr/share/man/man1/zentavio.1.gz ] || fail "no manual page installed"
  bash "$work/check/installed.sh" || fail "the installed examples or manual pages"
  bash "$work/check/window.sh" | sed 's/^/release:   window test: /' || fail "the window test"
  dpkg -r zentavio >/dev/null || fail "dpkg -r"
  [ ! -e /usr/bin/zentavio ] || fail "/usr/bin/zentavio is still there after dpkg -r"
  compare "$work/got"
  say "removed cleanly; checked on this machine"
}

if [ "$method" = chroot ]; then
  in_chroot || { say "no clean root could be made; checking on this machine instead"; on_host; }
else
  on_host
fi
mv "$staged"/* "$dist/"
say "done: $dist/$(basename "$deb")"
