#!/usr/bin/env bash
# release.sh [--host]: builds a Release, makes the Debian package in out/,
# and proves it: the package is installed into a clean Debian root made by
# debootstrap (its dependencies come from the Debian archive), the installed
# programs must give the same bytes as the build tree's, and the package must
# remove cleanly. Where no clean root can be made, or with --host, the same
# checks run on this machine (apt-get install, then dpkg -r).
#
# Settings: ZENTAVIO_RELEASE_BUILD (build directory, default build-release),
# ZENTAVIO_DEBIAN_MIRROR (default: the first Debian archive in this machine's
# apt sources),
# ZENTAVIO_DEBROOT_CACHE (the clean root is made once and kept here as a tar).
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
method=chroot
[ "${1:-}" = "--host" ] && method=host

say() { printf 'release: %s\n' "$*"; }
fail() {
  printf 'release: FAILED: %s\n' "$*" >&2
  exit 1
}
[ "$(id -u)" -eq 0 ] || fail "installing the package needs root"

bash "$top/tools/bootstrap.sh"
bash "$top/tools/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DZENTAVIO_TESTS=OFF -DZENTAVIO_FUZZ=OFF
mkdir -p "$dist"
rm -f "$dist"/zentavio_*.deb
(cd "$build" && cpack -G DEB -B "$dist" >/dev/null)
rm -rf "$dist/_CPack_Packages"
deb=$(ls "$dist"/zentavio_*.deb)
say "package $deb"
dpkg-deb --field "$deb" Package Version Depends | sed 's/^/release:   /'

# What the installed programs must give: the build tree's own output.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/expect" "$work/check"
cp "$deb" "$work/check/zentavio.deb"
cp -p "$top/examples/usage.dat" "$work/check/usage.dat" 2>/dev/null || true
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
if [ -f "$here/usage.dat" ]; then
  # The name as typed shows in the title: the same relative name in both places.
  (cd "$here" && printf 'Hx' | ZENTAVIO_SCREEN="$out/usage.png" ZENTAVIO_PRINTER="$out/usage.prn" \
    "$bin/zentavio" usage.dat >"$out/sample.out" 2>"$out/sample.err")
  echo $? >sample.status
fi
exit 0
EOF
# The two programs live in separate build directories.
mkdir -p "$work/bin"
ln -s "$build/src/zentavio/zentavio" "$work/bin/zentavio"
ln -s "$build/src/zentagen/zentagen" "$work/bin/zentagen"
bash "$work/check/run.sh" "$work/bin" "$work/expect"
[ "$(cat "$work/expect/usage.status")" = 0 ] || fail "the build's zentavio gives status $(cat "$work/expect/usage.status") for no argument"
grep -q 'How To Use : Zentavio DataFileName' "$work/expect/usage.out" || fail "the build's zentavio shows no usage text"
if [ -f "$work/check/usage.dat" ]; then
  [ "$(cat "$work/expect/sample.status")" = 0 ] || fail "the build's zentavio cannot draw the usage sample"
  [ -s "$work/expect/usage.png" ] || fail "the build's zentavio wrote no screen image"
  [ "$(stat -c %s "$work/expect/usage.prn")" = 29749 ] || fail "the build's hardcopy is not 29749 bytes"
fi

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
  say "installing into a clean root"
  chroot "$root" /bin/sh -c '
    set -e
    export DEBIAN_FRONTEND=noninteractive
    apt="apt-get -y -qq -o Dpkg::Use-Pty=0"
    $apt update >/check/apt.log 2>&1 || { cat /check/apt.log; exit 1; }
    $apt install --no-install-recommends /check/zentavio.deb >/check/apt.log 2>&1 ||
      { cat /check/apt.log; exit 1; }
    test -x /usr/bin/zentavio && test -x /usr/bin/zentagen
    test -f /usr/share/man/man1/zentavio.1.gz && test -f /usr/share/man/man1/zentagen.1.gz
    bash /check/run.sh /usr/bin /got
    $apt remove zentavio >/check/apt.log 2>&1 || { cat /check/apt.log; exit 1; }
    ! test -e /usr/bin/zentavio && ! test -e /usr/share/man/man1/zentavio.1.gz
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
say "done: $deb"
