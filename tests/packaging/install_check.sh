#!/usr/bin/env bash
# install_check.sh BUILD SOURCE VERSION: stages `cmake --install` of BUILD
# and checks what the package built from it would need: a manual page for
# every program and a program for every page, the user README and the
# examples it names, the version of debian/changelog, and no file list in
# debian/ beside CMake's.
set -uo pipefail
build=$1 src=$2 version=$3
failures=0
fail() {
  printf 'FAIL: %s\n' "$*"
  failures=$((failures + 1))
}

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
if ! DESTDIR=$stage cmake --install "$build" --prefix /usr >"$stage.log" 2>&1; then
  cat "$stage.log"
  rm -f "$stage.log"
  echo "FAIL: cmake --install"
  exit 1
fi
rm -f "$stage.log"
root=$stage/usr
doc=$root/share/doc/zentavio

for program in "$root"/bin/*; do
  name=$(basename "$program")
  [ -f "$root/share/man/man1/$name.1" ] || fail "$name is installed without its manual page man/$name.1"
done
for page in "$root"/share/man/man1/*.1; do
  name=$(basename "$page" .1)
  [ -x "$root/bin/$name" ] || fail "manual page $name.1 is installed without a program $name"
done
for program in zentavio zentagen; do
  [ -x "$root/bin/$program" ] || fail "$program is not installed"
done

if [ -f "$doc/README.md" ]; then
  grep -q 'tools/run-tests.sh' "$doc/README.md" && fail "the installed README is the developers'"
  # Every example the README names is installed, as it is in the tree.
  named=$(grep -o 'examples/[A-Za-z0-9_.-]*\.dat\|[A-Za-z0-9_-]*\.dat' "$doc/README.md" | sed 's|.*/||' | sort -u)
  [ -n "$named" ] || fail "the installed README names no example"
  for example in $named; do
    cmp -s "$doc/examples/$example" "$src/examples/$example" ||
      fail "example $example is named in the README but not installed as in examples/"
  done
else
  fail "no user README in share/doc/zentavio"
fi

changelog_version=$(sed -n '1s/^[^ ]* (\([^)]*\)).*/\1/p' "$src/debian/changelog")
[ "$changelog_version" = "$version" ] ||
  fail "debian/changelog is at $changelog_version, the project at $version"

# The package takes all that CMake installs; a list in debian/ would be a
# second one to keep in step.
for list in "$src"/debian/*.install "$src"/debian/*.docs "$src"/debian/*.examples \
  "$src"/debian/*.manpages "$src"/debian/install "$src"/debian/docs; do
  [ -e "$list" ] && fail "${list#"$src"/} lists files beside CMake's install rules"
done

[ $failures -eq 0 ] && echo "installed tree as packaged: OK"
exit $((failures > 0))
