#!/usr/bin/env bash
# The X11 display's figures, beside `xclock -digital -update 1` as the reference, both under
# one Xvfb at 1920x1080 in one run: time from start to the first frame (for the saver: the
# covered screen), CPU time per second and resident memory while the clock runs at the default
# interval, and beside them the floor: a client that only puts one small image every 250 ms.
# Prints a Markdown table for docs/PERFORMANCE.md.
#
#   bench/x11_figures.sh [BUILD_FOLDER] [SECONDS] [STARTS]
#
# BUILD_FOLDER holds tivoran-rav3 (default: build); SECONDS of measuring each (default 30);
# STARTS start-up runs each, whose median is shown (default 5). Needs Xvfb and xclock
# (scripts/setup.sh installs them) and a C++ compiler for the small measuring helper.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
seconds=${2:-30}
starts=${3:-5}
binary="$build/tivoran-rav3"
[ -x "$binary" ] || { echo "x11_figures: no $binary; build first" >&2; exit 2; }
for tool in Xvfb xclock c++; do
  command -v "$tool" >/dev/null || { echo "x11_figures: $tool is missing (scripts/setup.sh)" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

c++ -O2 -std=c++20 "$here/x11_figures/measure_run.cpp" -o "$work/measure_run" -lX11
c++ -O2 -std=c++20 "$here/x11_figures/least_client.cpp" -o "$work/least_client" -lX11

# Xvfb picks a free display and names it on the descriptor once it accepts clients.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "x11_figures: Xvfb did not start" >&2; exit 2; }
export DISPLAY=":$(head -n1 "$work/display")"

# The saver's own profiles: the intro off, so the clock shows at once; the default interval
# (250 ms), and one tick a second as the reference has it.
mkdir -p "$work/default" "$work/second"
printf '[Screen Saver.Tivoran]\nintroType=-3\n' >"$work/default/control.ini"
printf '[Screen Saver.Tivoran]\nintroType=-3\n[Screen Saver.Tivoran Rav3]\nSpeed=1000\n' >"$work/second/control.ini"
saver=(env WIN16_DISPLAY=x11 WIN16_DIR="$work/default" "$binary" /s)
saver_second=(env WIN16_DISPLAY=x11 WIN16_DIR="$work/second" "$binary" /s)
reference=(xclock -digital -update 1)

value() { awk -v k="$1" '$1 == k { print $2 }' "$2"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Start-ups take turns, so a busy moment of the machine falls on both alike.
for i in $(seq "$starts"); do
  "$work/measure_run" lock 0 -- "${saver[@]}" >"$work/saver.start$i"
  "$work/measure_run" window 0 -- "${reference[@]}" >"$work/reference.start$i"
done
for name in saver reference; do
  for i in $(seq "$starts"); do value first_frame_ms "$work/$name.start$i"; done | median >"$work/$name.first"
done
echo "-" >"$work/saver_second.first"
# Each saver runs at the same time as the reference (which goes on drawing under the cover),
# so both see the same machine.
beside_reference() {
  "$work/measure_run" window "$seconds" -- "${reference[@]}" >"$work/$2.reference" &
  local reference_run=$!
  sleep 1
  "$work/measure_run" lock "$seconds" -- "${@:3}" >"$work/$1.run"
  wait "$reference_run"
}
beside_reference saver reference "${saver[@]}"
beside_reference saver_second reference_second "${saver_second[@]}"
# The floor: the least a client spends to show a change four times a second.
"$work/measure_run" window "$seconds" -- "$work/least_client" >"$work/least.run"
echo "-" >"$work/least.first"
cp "$work/reference.reference" "$work/reference.run"
cp "$work/reference_second.reference" "$work/reference_second.run"
echo "-" >"$work/reference_second.first"

mb() { awk -v kb="$1" 'BEGIN { printf "%.1f", kb / 1024 }'; }
row() {
  printf '| %s | %s | %s | %s | %s |\n' "$1" "$(cat "$work/$2.first")" "$(value cpu_ms_per_s "$work/$2.run")" \
    "$(mb "$(value rss_kb "$work/$2.run")")" "$(mb "$(value peak_rss_kb "$work/$2.run")")"
}
framebuffer_kb=$((1920 * 1080 * 4 / 1024))
echo "Xvfb 1920x1080x24, $(nproc) CPUs (load $(cut -d' ' -f1 /proc/loadavg)), median of $starts start-ups, $seconds s measured"
echo
echo "| program | start to first frame (ms) | CPU (ms per s) | resident (MB) | peak resident (MB) |"
echo "|---|---|---|---|---|"
row "tivoran-rav3 /s, clock at the default 250 ms" saver
row "xclock -digital -update 1, at the same time" reference
row "tivoran-rav3 /s, clock at 1000 ms" saver_second
row "xclock -digital -update 1, at the same time" reference_second
row "least client: one 18x18 image every 250 ms" least
echo
echo "Resident memory goal: at most $(mb $((framebuffer_kb + 32 * 1024))) MB (framebuffer $(mb $framebuffer_kb) MB + 32 MB)."
