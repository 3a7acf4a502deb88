#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Runs apt-get update once, installs only what is missing; as root or via sudo.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libpng-dev xfonts-shinonome libc-bin
  clang libclang-rt-14-dev
  xvfb xauth xdotool x11-apps imagemagick
  file man-db
  # exact-arithmetic reference and the other processors
  libmpfr-dev qemu-user-static g++-aarch64-linux-gnu
  libpng-dev:arm64 zlib1g-dev:arm64 libsdl2-dev:arm64 libsixel-dev:arm64
  emscripten node-acorn
  # terminal images
  libsixel-dev libsixel-bin xterm
  # the page in a real browser
  chromium
  # normality statistics and their reference figures
  libboost-math-dev r-base-core r-cran-nortest
  # packaging
  debhelper lintian devscripts
)
# The browser tests' driver comes through npm; a node that brought its own
# npm needs no Debian one.
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
native=$(dpkg --print-architecture)
installed() {
  # An unqualified name must be installed for this machine's own architecture
  # (or for all): another architecture's copy does not count.
  case $1 in
    *:*) dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -q '^install ok installed' ;;
    *) dpkg-query -W -f='${Architecture} ${Status}\n' "$1" 2>/dev/null |
      grep -Eq "^($native|all) install ok installed" ;;
  esac
}
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

need_arm64=0
for p in "${missing[@]}"; do
  case $p in *:arm64) need_arm64=1 ;; esac
done

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "bootstrap: these packages are missing and there is no sudo: ${missing[*]}" >&2
  exit 1
fi

echo "bootstrap: installing ${missing[*]}"
if [ $need_arm64 -eq 1 ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  "${as_root[@]}" dpkg --add-architecture arm64
fi
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  "${missing[@]}" >/dev/null
