#!/usr/bin/env bash
# win32_window_test.sh ZENTAVIO_EXE DATA_FILE: the Windows window under wine
# and Xvfb. The window's client area shows the screen image at the window's
# scale, pixel for pixel; H typed in the window writes the printer bytes a
# run without a window writes; another key ends the run with status 0.
# WINEPREFIX names a prefix of the test's own: its wine server must start
# on the test's display (one started without a display keeps every window
# off screen), and it is ended at the end. Skipped (77) without Xvfb,
# xdotool or ImageMagick.
set -uo pipefail
exe=$(realpath "$1") data=$(realpath "$2")
for tool in Xvfb xdotool import compare wine; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
export WINEDEBUG=-all
work=$(mktemp -d)
xvfb=
cleanup() {
  wineserver -k 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  exit 1
}

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(head -n 1 "$work/display")
wineserver -k 2>/dev/null
# Without a window manager, wine draws the frame itself (and a window goes
# at once instead of in seconds).
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1

cp "$data" "$work/data.dat"
touch -d '2024-03-05 14:07:00' "$work/data.dat"
mkdir "$work/headless"
cp -p "$work/data.dat" "$work/headless/data.dat"
# What the run without a window prints for H.
(cd "$work/headless" && printf H | TZ=UTC ZENTAVIO_DISPLAY=none ZENTAVIO_BEEP=off \
  ZENTAVIO_PRINTER=printer.prn wine "$exe" data.dat >/dev/null 2>&1)
[ -s "$work/headless/printer.prn" ] || fail "the run without a window printed nothing"

(cd "$work" && TZ=UTC ZENTAVIO_DISPLAY=window ZENTAVIO_BEEP=off ZENTAVIO_SCALE=2 \
  ZENTAVIO_SCREEN=screen.png ZENTAVIO_PRINTER=printer.prn \
  timeout 120 wine "$exe" data.dat >stdout 2>stderr </dev/null
  echo $? >status) &
run=$!
window=
for _ in $(seq 200); do
  window=$(xdotool search --name 'Zentavio' 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no window came"

# The client area sits inside wine's own frame, 4 pixels wide and its title
# bar 23 high; the scale is what fitted wine's desktop (which a wine server
# started without a display keeps at 1024x768).
x=4 y=23
outer=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
scale=$(((outer - 2 * x) / 640))
[ "$scale" -ge 1 ] || fail "a window $outer pixels wide"
width=$((640 * scale)) height=$((480 * scale))
xdotool mousemove --window "$window" 100 100
sleep 0.5
xdotool key --window "$window" h
for _ in $(seq 100); do
  cmp -s "$work/printer.prn" "$work/headless/printer.prn" && break
  sleep 0.1
done
cmp -s "$work/printer.prn" "$work/headless/printer.prn" || fail "H in the window did not write the printer bytes"
# Printed: the run waits for its next key, the picture whole.
import -window "$window" "$work/shot.png" 2>/dev/null
convert "$work/shot.png" -crop "${width}x${height}+$x+$y" +repage "$work/client.png"
xdotool key --window "$window" x 2>/dev/null
wait "$run"
[ "$(cat "$work/status")" = 0 ] || fail "the run ended with status $(cat "$work/status"): $(cat "$work/stderr")"
[ -s "$work/screen.png" ] || fail "no screen image"
convert "$work/screen.png" -scale "$((scale * 100))%" "$work/expected.png"
differing=$(compare -metric AE "$work/client.png" "$work/expected.png" null: 2>&1)
[ "$differing" = 0 ] || fail "$differing pixels of the window differ from the screen image at scale $scale"
echo "the window showed the screen at scale $scale, pixel for pixel; H printed; x ended the run"
