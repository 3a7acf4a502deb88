#!/usr/bin/env bash
# The layer check on small trees: what it lets pass and what it stops, with
# the file, the line and the reason named.
set -uo pipefail
check=$(cd "$(dirname "$0")/../.." && pwd)/tools/check-layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# case NAME EXPECT(pass|fail) MESSAGE FILE:INCLUDE...: a tree of the files,
# each with its one include, checked.
case_() {
  local name=$1 expect=$2 message=$3
  shift 3
  local tree=$work/$name
  mkdir -p "$tree/platform"
  local entry file include
  for entry in "$@"; do
    file=${entry%%:*}
    include=${entry#*:}
    mkdir -p "$(dirname "$tree/$file")"
    printf '#include %s\n' "$include" >>"$tree/$file"
  done
  local out status
  out=$(bash "$check" "$tree" 2>&1)
  status=$?
  if [[ $expect == pass && $status -ne 0 ]] || [[ $expect == fail && $status -ne 1 ]]; then
    echo "FAIL $name: status $status, expected to $expect"
    echo "$out"
    failed=1
  elif [[ -n $message && $out != *"$message"* ]]; then
    echo "FAIL $name: no \"$message\" in"
    echo "$out"
    failed=1
  else
    echo "ok $name"
  fi
}

case_ downward pass "zentavio: platform probpaper" \
  'zentavio/driver.cc:"probpaper/probpaper.h"' 'zentavio/driver.cc:"platform/console/console.h"' \
  'probpaper/probpaper.cc:<vector>' 'probpaper/probpaper.cc:<X11/Xlib.h>'
case_ same-layer pass "" 'probpaper/p.cc:"hardcpts/hardcpts.h"' 'realconv/r.cc:"floating/floating.h"'
case_ upward fail "probpaper/probpaper.cc:1: zentavio/ibmscree.h: zentavio is above probpaper" \
  'probpaper/probpaper.cc:"zentavio/ibmscree.h"'
case_ upward-in-brackets fail "platform/screen/screen.h:1: graphxy/graphxy.h: graphxy is above platform" \
  'platform/screen/screen.h:<graphxy/graphxy.h>'
case_ upward-not-yet-there fail "stats is above hardcpts" 'hardcpts/h.cc:"stats/stats.h"'
case_ program-beyond-platform fail "generator.cc:2: realconv/realconv.h: the program zentagen includes only from platform" \
  'zentagen/generator.cc:"platform/runtime/runtime.h"' 'zentagen/generator.cc:"realconv/realconv.h"'
case_ into-a-program fail "zentagen is a program of its own" 'zentavio/driver.cc:"zentagen/zentagen.h"'
case_ module-not-in-the-table fail "widgets: not in the layer table" 'widgets/w.cc:"platform/chars.h"'
case_ include-not-in-the-table fail "widgets is not in the layer table" \
  'zentavio/driver.cc:"widgets/w.h"' 'widgets/w.h:<cstdio>'
case_ backend-through-the-seam pass "" \
  'platform/display/window/window.cc:"platform/display/window/window.h"' \
  'platform/display/window/window.cc:"platform/display/backend.h"' \
  'platform/screen/screen.cc:"platform/display/display.h"'
case_ backend-from-the-screen fail \
  "platform/display/window/window.h: platform/display/window is not open to platform/screen" \
  'platform/screen/screen.cc:"platform/display/window/window.h"'
case_ backend-from-another fail "platform/display/window is not open to platform/display/terminal" \
  'platform/display/terminal/terminal.cc:"platform/display/window/window.h"'
case_ sdl-where-it-may pass "" 'platform/devices/speaker.cc:"platform/sdl/sdl.h"' \
  'platform/display/window/window.cc:"platform/sdl/sdl.h"'
case_ sdl-elsewhere fail "platform/sdl is not open to platform/input" \
  'platform/input/keyboard.cc:"platform/sdl/sdl.h"'

case_ platform-downward pass "" 'platform/screen/screen.cc:"platform/display/display.h"' \
  'platform/input/keyboard.cc:"platform/display/display.h"' \
  'platform/display/terminal/terminal.cc:"platform/input/keyboard.h"' \
  'platform/display/web/page.cc:"platform/screen/screen.h"' \
  'platform/console/console.cc:"platform/text/consoletext.h"' \
  'platform/text/consoletext.cc:"platform/runtime/runtime.h"' \
  'platform/devices/printer.cc:"platform/chars.h"' 'platform/files/f.cc:"platform/runtime/runtime.h"'
case_ platform-upward fail \
  "platform/runtime/runtime.cc:1: platform/console/console.h: platform/console is above platform/runtime" \
  'platform/runtime/runtime.cc:"platform/console/console.h"'
case_ platform-display-to-the-screen fail "platform/screen is above platform/display" \
  'platform/display/display.cc:"platform/screen/screen.h"'
case_ platform-backend-from-below fail "platform/display/window is above platform/screen" \
  'platform/screen/screen.cc:"platform/display/window/window.h"'
case_ platform-own-file-upward fail "platform/chars.h:1: platform/text/encoding.h: platform/text is above platform/" \
  'platform/chars.h:"platform/text/encoding.h"'
case_ platform-room-not-in-the-table fail "platform/widgets is not in the platform's layers" \
  'platform/widgets/w.cc:"platform/runtime/runtime.h"'

exit $failed
