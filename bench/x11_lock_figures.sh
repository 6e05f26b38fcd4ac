#!/usr/bin/env bash
# The saver as a locker, beside the programs a user would pick instead, on Xvfb at 1920x1080
# and 3840x2160: exec to the keyboard grabbed (beside i3lock), the peak resident memory in
# saver mode against its budget (also at 3840x2160 with WIN16_SCALE=2), the CPU of a 300-pixel
# clock at one update a second with the X server's share (beside xclock, and beside the floors:
# a box of the clock's size shown in a new colour once a second), and the bytes an intro step
# sends to a server without shared memory and with it. Rounds alternate the programs; min,
# median and max of the rounds are shown.
#
#   bench/x11_lock_figures.sh [BUILD_FOLDER] [ROUNDS] [SECONDS] [MEASURES]
#
# BUILD_FOLDER holds tivoran-rav3 (default: build); ROUNDS of each measure (default 7);
# SECONDS measured in each round of the clock and memory runs (default 10); MEASURES "all"
# (the default) or "bytes" for the bytes per intro step alone. Needs Xvfb,
# xclock and i3lock (scripts/setup.sh installs them) and a C++ compiler.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
rounds=${2:-7}
seconds=${3:-10}
measures=${4:-all}
binary="$build/tivoran-rav3"
[ -x "$binary" ] || { echo "x11_lock_figures: no $binary; build first" >&2; exit 2; }
for tool in Xvfb xclock i3lock c++; do
  command -v "$tool" >/dev/null || { echo "x11_lock_figures: $tool is missing (scripts/setup.sh)" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb=""
stop_server() {
  if [ -n "$xvfb" ]; then
    { kill "$xvfb" && wait "$xvfb"; } 2>/dev/null || true
  fi
  xvfb=""
}
cleanup() {
  stop_server || true
  rm -rf "$work"
}
trap cleanup EXIT
c++ -O2 -std=c++20 "$here/x11_figures/measure_run.cpp" -o "$work/measure_run" -lX11
c++ -O2 -std=c++20 "$here/x11_figures/box_fill_client.cpp" -o "$work/box_fill_client" -lX11 -lXext

# Xvfb SIZE [ARGS]: a server of its own; it names its display on the descriptor once it
# accepts clients.
start_server() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset "${@:2}" 3>"$work/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "x11_lock_figures: Xvfb did not start" >&2; exit 2; }
  export DISPLAY=":$(head -n1 "$work/display")"
  export MEASURE_SERVER_PID=$xvfb
}

profile() {  # NAME LINES...: a profile folder of the saver's
  mkdir -p "$work/$1"
  { printf '[Screen Saver.Tivoran]\n'; printf '%s\n' "${@:2}"; } >"$work/$1/control.ini"
  echo "$work/$1"
}
value() { awk -v k="$1" '$1 == k { print $2 }' "$2"; }
# min, median and max of the numbers on stdin
spread() {
  sort -g | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
                   printf "%s / %s / %s", v[1], m, v[NR] }'
}
mib() { awk -v kb="$1" 'BEGIN { printf "%.1f", kb / 1024 }'; }
# min, median and max of the kB figures in FILE, in MiB
mib_spread() { for kb in $(cat "$1"); do mib "$kb"; echo; done | spread; }
# "met" or "MISSED": PEAK kB against BUDGET kB, with the peak
verdict() { if [ "$1" -le "$2" ]; then printf met; else printf MISSED; fi; echo ": $(mib "$1") MiB at most"; }
# program + server, program, server: the CPU milliseconds per second of a measure_run report
cpu_of() { awk '$1 == "cpu_ms_per_s" { c = $2 } $1 == "server_cpu_ms_per_s" { s = $2 } END { print c + s, c, s }' "$1"; }

clock_dir=$(profile clock introType=-3)
black_dir=$(profile black introType=-2)
second_dir=$(profile second introType=-3 "[Screen Saver.Tivoran Rav3]" Speed=1000 FontHeight=-300)
grid_dir=$(profile grid introType=1 "[Screen Saver.Tivoran Rav3]" Speed=500)
shrink_dir=$(profile shrink introType=11 "[Screen Saver.Tivoran Rav3]" Speed=500)
down_dir=$(profile down introType=3 "[Screen Saver.Tivoran Rav3]" Speed=500)
up_dir=$(profile up introType=4 "[Screen Saver.Tivoran Rav3]" Speed=500)
right_dir=$(profile right introType=5 "[Screen Saver.Tivoran Rav3]" Speed=500)
left_dir=$(profile left introType=6 "[Screen Saver.Tivoran Rav3]" Speed=500)
shuffle_dir=$(profile shuffle introType=7 "[Screen Saver.Tivoran Rav3]" Speed=500)
melt_dir=$(profile melt introType=12 "[Screen Saver.Tivoran Rav3]" Speed=500)

echo "Xvfb, $(nproc) CPUs (load $(cut -d' ' -f1 /proc/loadavg)), $rounds rounds; min / median / max"
echo
echo "| measure | 1920x1080 | 3840x2160 | goal |"
echo "|---|---|---|---|"
declare -A cell
if [ "$measures" = all ]; then
for size in 1920x1080 3840x2160; do
  start_server "$size"
  : >"$work/grab.saver" ; : >"$work/grab.i3lock" ; : >"$work/hwm.clock" ; : >"$work/hwm.black"
  for i in $(seq "$rounds"); do
    "$work/measure_run" grab 0 -- env WIN16_DISPLAY=x11 WIN16_DIR="$clock_dir" "$binary" /s >"$work/run" && value first_frame_ms "$work/run" >>"$work/grab.saver"
    "$work/measure_run" grab 0 -- i3lock -n >"$work/run" && value first_frame_ms "$work/run" >>"$work/grab.i3lock"
  done
  for i in $(seq "$rounds"); do
    "$work/measure_run" lock "$seconds" -- env WIN16_DISPLAY=x11 WIN16_DIR="$clock_dir" "$binary" /s >"$work/run" && value peak_rss_kb "$work/run" >>"$work/hwm.clock"
    "$work/measure_run" lock 1 -- env WIN16_DISPLAY=x11 WIN16_DIR="$black_dir" "$binary" /s >"$work/run" && value peak_rss_kb "$work/run" >>"$work/hwm.black"
  done
  w=${size%x*} h=${size#*x}
  frame_kb=$((w * h * 4 / 1024))
  cell[grab.$size]="$(spread <"$work/grab.saver") ms (i3lock $(spread <"$work/grab.i3lock") ms)"
  cell[hwm.$size]="$(mib_spread "$work/hwm.clock") MiB (introType=-2: $(mib_spread "$work/hwm.black"))"
  peak=$(sort -n "$work/hwm.clock" "$work/hwm.black" | tail -n1)
  cell[budget.$size]="$(mib $((frame_kb + 16 * 1024))) MiB ($(verdict "$peak" $((frame_kb + 16 * 1024))))"
  stop_server
done
echo "| exec to keyboard grabbed (saver, beside i3lock -n) | ${cell[grab.1920x1080]} | ${cell[grab.3840x2160]} | <= 30 ms, no later than i3lock |"
echo "| peak resident (VmHWM), clock shown | ${cell[hwm.1920x1080]} | ${cell[hwm.3840x2160]} | frame + 16 MiB: ${cell[budget.1920x1080]} / ${cell[budget.3840x2160]} |"

# Scaled twice, the screen is a quarter of the monitor: the frame's budget is the 1920x1080 one.
start_server 3840x2160
: >"$work/grab.scaled" ; : >"$work/hwm.scaled"
for i in $(seq "$rounds"); do
  "$work/measure_run" grab 0 -- env WIN16_DISPLAY=x11 WIN16_SCALE=2 WIN16_DIR="$clock_dir" "$binary" /s >"$work/run" && value first_frame_ms "$work/run" >>"$work/grab.scaled"
  "$work/measure_run" lock "$seconds" -- env WIN16_DISPLAY=x11 WIN16_SCALE=2 WIN16_DIR="$clock_dir" "$binary" /s >"$work/run" && value peak_rss_kb "$work/run" >>"$work/hwm.scaled"
done
stop_server
peak=$(sort -n "$work/hwm.scaled" | tail -n1)
budget_kb=$((1920 * 1080 * 4 / 1024 + 16 * 1024))
echo "| WIN16_SCALE=2 at 3840x2160: exec to keyboard grabbed | | $(spread <"$work/grab.scaled") ms | <= 30 ms |"
echo "| WIN16_SCALE=2 at 3840x2160: VmHWM, clock shown | | $(mib_spread "$work/hwm.scaled") MiB | $(mib "$budget_kb") MiB ($(verdict "$peak" "$budget_kb")) |"

# The clock: each program alone on a server, so that the server's CPU is its own.
start_server 1920x1080
: >"$work/cpu.saver" ; : >"$work/cpu.xclock" ; : >"$work/cpu.fill" ; : >"$work/cpu.shm"
for i in $(seq "$rounds"); do
  "$work/measure_run" lock "$seconds" -- env WIN16_DISPLAY=x11 WIN16_DIR="$second_dir" "$binary" /s >"$work/run" &&
    cpu_of "$work/run" >>"$work/cpu.saver"
  "$work/measure_run" window "$seconds" -- xclock -digital -update 1 >"$work/run" &&
    cpu_of "$work/run" >>"$work/cpu.xclock"
  # The floors: the 300-pixel clock's text box with the default face here, in a new colour
  # every tick.
  for way in fill shm; do
    "$work/measure_run" window "$seconds" -- "$work/box_fill_client" "$way" 865 349 >"$work/run" &&
      cpu_of "$work/run" >>"$work/cpu.$way"
  done
done
stop_server
fastest() { sort -g "$1" | head -n1 | awk '{ printf "%.3f ms (program %.3f + server %.3f)", $1, $2, $3 }'; }
echo "| CPU per update, 300-pixel clock at 1 s, 1920x1080, fastest round | $(fastest "$work/cpu.saver") | xclock -digital -update 1: $(fastest "$work/cpu.xclock") | at most twice xclock's |"
echo "| the same, program + server, all rounds | $(cut -d' ' -f1 "$work/cpu.saver" | spread) ms | xclock: $(cut -d' ' -f1 "$work/cpu.xclock" | spread) ms | |"
echo "| floor: an 865x349 box filled by the server once a second, fastest round / all rounds | $(fastest "$work/cpu.fill") | $(cut -d' ' -f1 "$work/cpu.fill" | spread) ms | |"
echo "| floor: the same box painted in shared memory and put once a second | $(fastest "$work/cpu.shm") | $(cut -d' ' -f1 "$work/cpu.shm" | spread) ms | |"
fi

# Bytes per intro step without shared memory (a forwarded display) and with it: one step every
# 500 ms.
for shm in no-shm shm; do
  for size in 1920x1080 3840x2160; do
    if [ "$shm" = no-shm ]; then start_server "$size" -extension MIT-SHM; else start_server "$size"; fi
    for intro in grid shrink down up right left shuffle melt; do
      : >"$work/bytes.$intro"
      for i in $(seq 3); do
        dir_var="${intro}_dir"
        "$work/measure_run" lock 3 -- env WIN16_DISPLAY=x11 WIN16_DIR="${!dir_var}" "$binary" /s >"$work/run" &&
          awk '$1 == "written_bytes_per_s" { printf "%.0f\n", $2 / 2 }' "$work/run" >>"$work/bytes.$intro"
      done
      cell[bytes.$intro.$size.$shm]="$(spread <"$work/bytes.$intro") B"
    done
    stop_server
  done
done
declare -A intro_name=([grid]="FrameGrid (introType=1)" [shrink]="Shrink (introType=11)" [down]="SlideDown (introType=3)"
                       [up]="SlideUp (introType=4)" [right]="SlideRight (introType=5)" [left]="SlideLeft (introType=6)"
                       [shuffle]="ShuffleCopy (introType=7)" [melt]="Melt (introType=12)")
declare -A intro_goal=([grid]="fills, not images" [shrink]="the band as fills" [down]="a copy and a fill"
                       [up]="a copy and a fill" [right]="a copy and a fill" [left]="a copy and a fill"
                       [shuffle]="a copy" [melt]="a copy and a fill")
for shm in no-shm shm; do
  for intro in grid shrink down up right left shuffle melt; do
    if [ "$shm" = no-shm ]; then label="no MIT-SHM" goal=${intro_goal[$intro]}; else label="MIT-SHM" goal=""; fi
    echo "| bytes per step, ${intro_name[$intro]}, $label | ${cell[bytes.$intro.1920x1080.$shm]} | ${cell[bytes.$intro.3840x2160.$shm]} | $goal |"
  done
done
