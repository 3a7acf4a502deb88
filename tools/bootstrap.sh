#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Runs apt-get update once, installs only what is missing; as root or via sudo.
set -euo pipefail

# bootstrap.sh [run|test]: "run" installs what building and running need;
# "test" (the default) adds what the tests, the other processors and the
# release need.
mode=${1:-test}
case $mode in
  run | test) ;;
  *)
    echo "usage: bootstrap.sh [run|test]" >&2
    exit 2
    ;;
esac

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libdeflate-dev zlib1g-dev xfonts-shinonome libc-bin
  libboost-math-dev
  # workbooks for zentaprep
  libzip-dev libexpat1-dev libfreexl-dev
)
if [ "$mode" = test ]; then
  packages+=(
    libgtest-dev libgmock-dev libbenchmark-dev
    # the tests and the benchmark read the images back
    libpng-dev
    clang libclang-rt-14-dev
    xvfb xauth xdotool x11-apps imagemagick
    file man-db
    # exact-arithmetic reference and the other processors
    libmpfr-dev qemu-user-static g++-aarch64-linux-gnu
    libpng-dev:arm64 zlib1g-dev:arm64 libsdl2-dev:arm64 libsixel-dev:arm64
    libdeflate-dev:arm64 libzip-dev:arm64 libexpat1-dev:arm64 libfreexl-dev:arm64
    emscripten node-acorn
    # Windows: the cross compiler, its zlib, and wine to run what it builds
    g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev wine wine64
    # terminal images, decoded
    libsixel-dev libsixel-bin xterm
    # the page in a real browser
    chromium
    # normality statistics and their reference figures
    r-base-core r-cran-nortest
    # PDF checks
    qpdf poppler-utils
    # packaging
    debhelper lintian devscripts
  )
fi
[ "$mode" = run ] || command -v npm >/dev/null 2>&1 || packages+=(npm)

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
