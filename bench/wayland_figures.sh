#!/usr/bin/env bash
# The Wayland display's idle cost beside the X11 display's, in one run: the saver's clock at
# one update a second on a headless sway (the Wayland tests' compositor, in the root that
# scripts/wayland_root.sh names) and on an Xvfb, both 1920x1080, started together and measured
# from outside over the same SECONDS: CPU per update of each saver and of each server, peak
# memory, and the bytes of buffer damage a tick (from a short second run with the client's
# protocol log). Then the lock beside swaylock's, at 1920x1080 and 3840x2160, ROUNDS rounds that
# alternate the two (bench/wayland_figures/measure_lock.cpp), the saver also without the copy
# of the desktop (WIN16_DESKTOP=#000000): the time from the start to the lock made, and the
# peak resident memory while the lock is held (all the saver's processes: its guard and its
# drawing process); min/median/max; and the moments of the saver's start, traced. Prints
# Markdown tables for docs/PERFORMANCE.md. Needs root (the mount namespace), Xvfb, strace and a
# C++ compiler.
#
#   bench/wayland_figures.sh [BUILD_FOLDER] [SECONDS] [ROUNDS]
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
seconds=${2:-20}
rounds=${3:-5}
binary="$build/tivoran-rav3"
[ -x "$binary" ] || { echo "wayland_figures: no $binary; build first" >&2; exit 2; }
root=$("$here/scripts/wayland_root.sh")

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -m 700 "$work/run"
printf 'xwayland disable\noutput HEADLESS-1 resolution 1920x1080\noutput * bg #336699 solid_color\n' >"$work/run/sway.conf"
# The script becomes sway, so its process is sway's.
unshare --mount --propagation private sh "$here/scripts/sway_in_root.sh" "$root" "$work/run" 1 &
sway=$!
pids+=("$sway")
for _ in $(seq 100); do [ -S "$work/run/wayland-1" ] && break; sleep 0.1; done
[ -S "$work/run/wayland-1" ] || { echo "wayland_figures: sway did not start" >&2; exit 2; }
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
pids+=($!)
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
sway_version=$(nsenter --target "$sway" --mount --root sway --version | awk '{ print $NF }')

mkdir "$work/profile"
printf '[Screen Saver.Tivoran]\nintroType=-3\n[Screen Saver.Tivoran Rav3]\nSpeed=1000\n' >"$work/profile/control.ini"
on_sway=(env -u DISPLAY XDG_RUNTIME_DIR="$work/run" WAYLAND_DISPLAY=wayland-1 WIN16_DIR="$work/profile")
on_xvfb=(env -u WAYLAND_DISPLAY DISPLAY=":$(head -n1 "$work/display")" WIN16_DIR="$work/profile")

# The saver's drawing process: under the lock's guard, the guard's child.
drawing() { cat "/proc/$1/task/$1/children" 2>/dev/null | awk -v p="$1" '{ print $1; found = 1 } END { if (!found) print p }'; }
cpu() { awk '{ print $1 }' "/proc/$1/schedstat"; }
peak() { awk '$1 == "VmHWM:" { printf "%.1f MB", $2 / 1024 }' "/proc/$1/status"; }
per_update() { awk -v a="$1" -v b="$2" -v s="$seconds" 'BEGIN { printf "%.2f ms", (b - a) / 1e6 / s }'; }

"${on_sway[@]}" "$binary" /s &
on_wayland=$!
"${on_xvfb[@]}" "$binary" /s &
on_x11=$!
pids+=("$on_wayland" "$on_x11")
sleep 3
on_wayland=$(drawing "$on_wayland") on_x11=$(drawing "$on_x11")
w0=$(cpu "$on_wayland") s0=$(cpu "$sway") x0=$(cpu "$on_x11") v0=$(cpu "$xvfb")
sleep "$seconds"
w1=$(cpu "$on_wayland") s1=$(cpu "$sway") x1=$(cpu "$on_x11") v1=$(cpu "$xvfb")
echo "| display | program per update | server per update | resident (peak) |"
echo "|---|---:|---:|---:|"
echo "| Wayland (sway $sway_version, pixman) | $(per_update "$w0" "$w1") | $(per_update "$s0" "$s1") | $(peak "$on_wayland") |"
echo "| X11 (Xvfb) | $(per_update "$x0" "$x1") | $(per_update "$v0" "$v1") | $(peak "$on_x11") |"
kill "${pids[-2]}" "${pids[-1]}"
wait "${pids[-2]}" "${pids[-1]}" 2>/dev/null || true

# The damage of the last ten ticks (the first commits show the whole screen), from the
# requests the client sends.
"${on_sway[@]}" WAYLAND_DEBUG=client "$binary" /s 2>"$work/protocol" &
pids+=($!)
sleep 13
kill $!
wait $! 2>/dev/null || true
grep -o 'damage_buffer([0-9, ]*)' "$work/protocol" | tail -n 10 | tr -c '0-9\n' ' ' |
  awk '{ bytes += $3 * $4 * 4; ticks++ } END { if (ticks) printf "\nbuffer damage a tick: %d bytes (the last %d ticks; the output is %d bytes)\n", bytes / ticks, ticks, 1920 * 1080 * 4 }'

# ---- the lock beside swaylock's ----
# The steps of a traced start, in ms, each from the end of the one before: the saver's exec to
# the guard's, to the drawing process's connection (the protocol log's first request, whose own
# clock is aligned on it), to the desktop's copy asked for, to the copy ready, to the lock asked
# for, to the lock made, to the launcher told (the pipe closed, from measure_lock); then the
# whole.
phases() {
  awk -v told="$(awk '{ print $1 }' "$1/traced")" '
    FILENAME ~ /trace$/ && /execve\(.*tivoran-rav3/ && !start { start = $2 }
    FILENAME ~ /trace$/ && /execve\(.*tivoran-guard/ { guard = $2 }
    FILENAME ~ /trace$/ && /connect\(.*wayland-1/ && !connected { connected = $2 }
    FILENAME ~ /protocol$/ { t = $0; sub(/^\[ */, "", t); sub(/\].*/, "", t) }
    FILENAME ~ /protocol$/ && /get_registry/ && !registry { registry = t }
    FILENAME ~ /protocol$/ && /capture_output/ { capture = t }
    FILENAME ~ /protocol$/ && /screencopy_frame_v1@[0-9]*\.ready/ { ready = t }
    FILENAME ~ /protocol$/ && /lock_manager_v1@[0-9]*\.lock\(/ { lock = t }
    FILENAME ~ /protocol$/ && /session_lock_v1@[0-9]*\.locked/ { locked = t }
    END {
      g = (guard - start) * 1000
      c = (connected - start) * 1000
      printf "%.1f %.1f %.1f %.1f %.1f %.1f %.1f %.1f\n", g, c - g, capture - registry, ready - capture,
        lock - ready, locked - lock, told - (c + locked - registry), told
    }' "$1/trace" "$1/protocol"
}

c++ -O2 -std=c++20 -static "$here/bench/wayland_figures/measure_lock.cpp" -o "$work/measure_lock"
spread() {  # the numbers on stdin: min/median/max
  sort -n | awk '{ v[NR] = $1 } END { printf "%s/%s/%s", v[1], v[int((NR + 1) / 2)], v[NR] }'
}
echo
echo "| output | program | lock (ms) | peak resident, all its processes (MiB) | of it the largest process (MiB) |"
echo "|---|---|---:|---:|---:|"
for size in 1920x1080 3840x2160; do
  run="$work/lock-$size"
  mkdir -m 700 "$run"
  cp "$work/measure_lock" "$run/"
  printf 'xwayland disable\noutput HEADLESS-1 resolution %s\noutput * bg #336699 solid_color\n' "$size" >"$run/sway.conf"
  # unshare and the script exec themselves into sway: the pid is sway's.
  unshare --mount --propagation private sh "$here/scripts/sway_in_root.sh" "$root" "$run" 1 &
  lock_sway=$!
  pids+=($lock_sway)
  for _ in $(seq 100); do [ -S "$run/wayland-1" ] && break; sleep 0.1; done
  sleep 1
  : >"$run/ours" && : >"$run/black" && : >"$run/theirs"
  for _ in $(seq "$rounds"); do
    env -u DISPLAY XDG_RUNTIME_DIR="$run" WAYLAND_DISPLAY=wayland-1 WIN16_DIR="$work/profile" \
      "$work/measure_lock" 2 15 "$binary" /s >>"$run/ours"
    sleep 0.5
    env -u DISPLAY XDG_RUNTIME_DIR="$run" WAYLAND_DISPLAY=wayland-1 WIN16_DIR="$work/profile" WIN16_DESKTOP='#000000' \
      "$work/measure_lock" 2 15 "$binary" /s >>"$run/black"
    sleep 0.5
    nsenter --target "$lock_sway" --mount --root env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR=/tmp/run \
      WAYLAND_DISPLAY=wayland-1 /tmp/run/measure_lock 2 10 swaylock -c 336699 -R '{fd}' >>"$run/theirs"
    sleep 0.5
    # The saver once more, its processes' starts and connection traced, its protocol logged.
    env -u DISPLAY XDG_RUNTIME_DIR="$run" WAYLAND_DISPLAY=wayland-1 WIN16_DIR="$work/profile" WAYLAND_DEBUG=client \
      strace --seccomp-bpf -f -ttt -qq -e trace=execve,connect -o "$run/trace" \
      "$work/measure_lock" 1 15 "$binary" /s >"$run/traced" 2>"$run/protocol"
    phases "$run" >>"$work/phases-$size"
    sleep 0.5
  done
  row() {  # NAME FILE
    echo "| $size | $1 | $(awk '{ print $1 }' "$2" | spread) | $(awk '{ printf "%.1f\n", $2 / 1024 }' "$2" | spread) |" \
      "$(awk '{ printf "%.1f\n", $3 / 1024 }' "$2" | spread) |"
  }
  row "tivoran-rav3" "$run/ours"
  row "tivoran-rav3, WIN16_DESKTOP=#000000" "$run/black"
  row "swaylock -c" "$run/theirs"
  kill "$lock_sway" 2>/dev/null || true
  wait "$lock_sway" 2>/dev/null || true
done
echo
echo "The saver's start, traced (strace, WAYLAND_DEBUG), step by step in ms, min/median of $rounds:"
echo
echo "| output | to the guard | to the connection | to the copy asked | to the copy ready | to the lock asked | to locked | to the launcher told | whole |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|"
for size in 1920x1080 3840x2160; do
  printf '| %s |' "$size"
  for column in 1 2 3 4 5 6 7 8; do
    printf ' %s |' "$(awk -v c="$column" '{ print $c }' "$work/phases-$size" | sort -n | awk '{ v[NR] = $1 } END { print v[1] "/" v[int((NR + 1) / 2)] }')"
  done
  echo
done
