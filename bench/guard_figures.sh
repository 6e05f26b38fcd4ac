#!/usr/bin/env bash
# The lock's guard in figures, on Xvfb at 1920x1080, beside the saver as one process (a build of
# it from before the guard, if given) and i3lock: resident memory (the guard and its drawing
# process apart), exec to the keyboard grabbed, and a key to the prompt of a protected saver (to
# i3lock's first change at the screen's middle). Rounds alternate the programs; min / median /
# max of the rounds are shown.
#
#   bench/guard_figures.sh [BUILD_FOLDER] [ROUNDS] [SINGLE_PROCESS_BUILD_FOLDER]
#
# BUILD_FOLDER holds tivoran-rav3 and tivoran-guard (default: build), ROUNDS defaults to 5.
# Needs Xvfb, xdotool, i3lock, python3-xlib and a C++ compiler (scripts/setup.sh).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
rounds=${2:-5}
single=${3:+$(cd "$3" && pwd)}
work=$(mktemp -d)
xvfb=""
cleanup() {
  if [ -n "$xvfb" ]; then { kill "$xvfb" && wait "$xvfb"; } 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
c++ -O2 -std=c++20 "$here/x11_figures/measure_run.cpp" -o "$work/measure_run" -lX11

exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
read -r number <&3
export DISPLAY=":$number"
mkdir -p "$work/clock" "$work/protected"
printf '[Screen Saver.Tivoran]\nintroType=-2\n' >"$work/clock/control.ini"
# Any key opens the prompt of a protected saver, whatever its password.
printf '[Screen Saver.Tivoran Rav3]\nPWProtected=1\n[Screen Saver.Tivoran]\nintroType=-2\n[ScreenSaver]\nPassword=AB\n' \
  >"$work/protected/control.ini"

value() { awk -v k="$1" '$1 == k { print $2 }' "$2"; }
spread() { sort -g | awk '{ v[NR] = $1 } END { printf "%s / %s / %s", v[1], v[int((NR + 1) / 2)], v[NR] }'; }
rss_kb() { awk '$1 == "VmRSS:" { print $2 }' "/proc/$1/status"; }
# The middle of the screen changes: milliseconds from the key to that.
key_to_change() {
  /usr/bin/python3 - <<'PY'
import subprocess, time
from Xlib import X, display
d = display.Display()
root = d.screen().root
middle = lambda: root.get_image(950, 530, 20, 20, X.ZPixmap, 0xFFFFFFFF).data
before = middle()
start = time.monotonic()
subprocess.run(["xdotool", "key", "a"], check=True)
while middle() == before and time.monotonic() - start < 5:
    pass
print(f"{(time.monotonic() - start) * 1000:.1f}")
PY
}
# Starts a locker, lets it settle, measures; then ends it and what it started.
measure_locker() {  # NAME COMMAND...
  local name=$1; shift
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep 2
  local child
  child=$(cat "/proc/$pid/task/$pid/children" 2>/dev/null | awk '{ print $1 }')
  echo "$(rss_kb "$pid")" >>"$work/rss.$name"
  [ -n "$child" ] && echo "$(rss_kb "$child")" >>"$work/rss.$name.drawing"
  key_to_change >>"$work/key.$name"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  sleep 0.5
}

for _ in $(seq "$rounds"); do
  "$work/measure_run" grab 0 -- env WIN16_DISPLAY=x11 WIN16_DIR="$work/clock" "$build/tivoran-rav3" /s >"$work/run" &&
    value first_frame_ms "$work/run" >>"$work/grab.guard"
  "$work/measure_run" grab 0 -- i3lock -n >"$work/run" && value first_frame_ms "$work/run" >>"$work/grab.i3lock"
  measure_locker guard env WIN16_DISPLAY=x11 WIN16_DIR="$work/protected" "$build/tivoran-rav3" /s
  measure_locker i3lock i3lock -n
  if [ -n "$single" ]; then
    "$work/measure_run" grab 0 -- env WIN16_DISPLAY=x11 WIN16_DIR="$work/clock" "$single/tivoran-rav3" /s >"$work/run" &&
      value first_frame_ms "$work/run" >>"$work/grab.single"
    measure_locker single env WIN16_DISPLAY=x11 WIN16_DIR="$work/protected" "$single/tivoran-rav3" /s
  fi
done

cell() { if [ -s "$1" ]; then spread <"$1"; else echo "not measured"; fi; }
mib_cell() { if [ -s "$1" ]; then awk '{ printf "%.1f\n", $1 / 1024 }' "$1" | spread; else echo "not measured"; fi; }
echo "| figure (min / median / max of $rounds rounds, 1920x1080) | guard + drawing process | one process (before the guard) | i3lock -n |"
echo "|---|---|---|---|"
echo "| exec to keyboard grabbed, ms | $(cell "$work/grab.guard") | $(cell "$work/grab.single") | $(cell "$work/grab.i3lock") |"
echo "| resident memory (VmRSS), MiB | guard $(mib_cell "$work/rss.guard"); drawing $(mib_cell "$work/rss.guard.drawing") | $(mib_cell "$work/rss.single") | $(mib_cell "$work/rss.i3lock") |"
echo "| key to the prompt (i3lock: to its indicator), ms | $(cell "$work/key.guard") | $(cell "$work/key.single") | $(cell "$work/key.i3lock") |"
