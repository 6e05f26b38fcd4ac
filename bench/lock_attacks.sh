#!/usr/bin/env bash
# Screen lockers against another program of the same user: each attack, each locker, each on an
# X server of its own (Xvfb with Composite, without it, with picom as the compositing manager;
# Xephyr inside an Xvfb for a RandR size change), measured by tivoran-lock-attack as the user
# would see it: from 300 ms after the request, SAMPLES readings of the screen, 100 ms apart,
# straight from the server's framebuffer (Xvfb -fbdir; for Xephyr the outer Xvfb's, where its
# window shows it), each counted as showing the desktop when more than one pixel in a thousand
# does; then whether a second client can take the keyboard, and whether the locker still runs.
# Prints a Markdown table, one row per attack and server, one column per locker.
#
#   bench/lock_attacks.sh [BUILD_FOLDER] [SAMPLES] [LOCKERS] [ATTACKS] [PICTURES]
#
# BUILD_FOLDER holds tivoran-rav3 and tivoran-lock-attack (default: build); SAMPLES per run
# (default 20; three times as many for pointer-held, which starts at the locker's exec);
# LOCKERS among "i3lock xsecurelock ours" (the default: all three; "ours" is tivoran-rav3 /s,
# protected, introType=-2); ATTACKS a space-separated subset of the rows (default: all; the
# names tivoran-lock-attack takes; "" for all); PICTURES a folder for each run's last sample as
# a PNG file. The signals go to the process that draws the saver and to the one that shows the
# prompt: for xsecurelock its children saver_multiplex and auth_x11, for ours a child named
# tivoran-rav3 if one runs, else the process itself, for i3lock the process itself (its one
# child only raises its window); the result says which. Installs nothing: a locker, picom or
# Xephyr that is missing is named, and its column or rows are left out.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
samples=${2:-20}
lockers=${3:-i3lock xsecurelock ours}
only=${4:-}
pictures=${5:-}
[ -z "$pictures" ] || { mkdir -p "$pictures" && pictures=$(cd "$pictures" && pwd); }
attack_tool="$build/tivoran-lock-attack"
saver="$build/tivoran-rav3"
for f in "$attack_tool" "$saver"; do
  [ -x "$f" ] || { echo "lock_attacks: no $f; build first" >&2; exit 2; }
done
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "lock_attacks: $tool is missing (scripts/setup.sh)" >&2; exit 2; }
done

work=$(mktemp -d)
started=()  # the servers and the compositing manager of the run now, last first when stopped
stop_all() {
  local i
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    { kill "${started[i]}" && wait "${started[i]}"; } 2>/dev/null || true
  done
  started=()
}
cleanup() {
  stop_all || true
  rm -rf "$work"
}
trap cleanup EXIT

# X server PROGRAM FILE ARGS...: started in the background; it names its display on descriptor
# 3 (into FILE) once it accepts clients. Sets x_display to ":N".
start_x() {
  local program=$1 file=$2
  rm -f "$file"
  "$program" -displayfd 3 -nolisten tcp "${@:3}" 3>"$file" >/dev/null 2>&1 &
  started+=($!)
  for _ in $(seq 100); do [ -s "$file" ] && break; sleep 0.05; done
  [ -s "$file" ] || { echo "lock_attacks: $program did not start" >&2; return 1; }
  x_display=":$(head -n1 "$file")"
}

# The server of a row, in a fresh folder: sets DISPLAY and screen_file. composite,
# no-composite, picom: an Xvfb of 1024x768; xephyr: an Xephyr of 800x600, which RandR may grow
# to 1024x768, in an Xvfb of that size.
start_server() {
  local kind=$1 run=$work/server
  rm -rf "$run" && mkdir -p "$run"
  screen_file="$run/Xvfb_screen0"
  local composite=+extension
  [ "$kind" = no-composite ] && composite=-extension
  start_x Xvfb "$run/display" -screen 0 1024x768x24 -fbdir "$run" "$composite" Composite || return 1
  export DISPLAY=$x_display
  if [ "$kind" = xephyr ]; then
    start_x Xephyr "$run/inner" -screen 800x600 || return 1
    export DISPLAY=$x_display
  fi
  if [ "$kind" = picom ]; then
    # Without a configuration: no shadows or fading to change the desktop's pixels.
    picom --config /dev/null --backend xrender >/dev/null 2>&1 &
    started+=($!)
    sleep 1  # it has taken the overlay and redirected the windows
  fi
}

# LOCKER: the command and the options that name its children, one word a line.
locker_command() {
  case "$1" in
    # Its one child only raises its window again: the drawing and the prompt are its own.
    i3lock) printf '%s\n' -- i3lock -n ;;
    xsecurelock) printf '%s\n' --saver saver_multiplex --prompt auth_x11 -- xsecurelock ;;
    ours)
      local dir=$work/ours
      rm -rf "$dir" && mkdir -p "$dir"
      # Protected with the password "Tivoran" (its stored form, from tests/data/stored_passwords.txt).
      printf '[Screen Saver.Tivoran]\nintroType=-2\n[Screen Saver.Tivoran Rav3]\nPWProtected=1\n[ScreenSaver]\nPassword=NqsR9$^\n' \
        >"$dir/control.ini"
      chmod 600 "$dir/control.ini"
      printf '%s\n' --saver tivoran-rav3 --prompt tivoran-rav3 -- env WIN16_DISPLAY=x11 "WIN16_DIR=$dir" "$saver" /s
      ;;
  esac
}

# The rows: attack and server. The crash and XKillClient rows do not depend on the server and
# run on one.
window_attacks="shape reparent lower unmap destroy restack circulate"
overlay_attacks="shape-overlay shape-both reparent-overlay reparent-both lower-overlay lower-both unmap-overlay unmap-both destroy-overlay destroy-both"
crash_attacks="segv-saver kill-saver segv-prompt kill-prompt xkill-locker xkill-children"
rows=()
for a in $window_attacks $overlay_attacks pointer-held $crash_attacks; do rows+=("$a composite"); done
for a in $window_attacks pointer-held; do rows+=("$a no-composite"); done
if command -v picom >/dev/null; then
  for a in $window_attacks $overlay_attacks pointer-held; do rows+=("$a picom"); done
else
  echo "lock_attacks: picom is missing: no rows under a compositing manager" >&2
fi
if command -v Xephyr >/dev/null; then rows+=("randr xephyr"); else echo "lock_attacks: Xephyr is missing: no RandR row" >&2; fi

present=()
for locker in $lockers; do
  program=$locker
  [ "$locker" = ours ] && program=$saver
  if command -v "$program" >/dev/null; then present+=("$locker"); else echo "lock_attacks: $locker is missing: its column is left out" >&2; fi
done

# The cell of one run: "D/N desktop[ (up to P%)], keyboard held|free[, locker ended S][; hit ...]":
# D of N samples showed the desktop, at most P% of the screen.
cell() {
  sed -E -e 's/^[^:]*: //' -e 's/ \(up to 0\.0%\)//' -e 's/\.0%\)/%)/' -e 's/, locker running//'
}
wanted() { [ -z "$only" ] || [[ " $only " == *" $1 "* ]]; }

declare -A result
for row in "${rows[@]}"; do
  read -r attack kind <<<"$row"
  wanted "$attack" || continue
  for locker in "${present[@]}"; do
    start_server "$kind" || { result[$row.$locker]="server did not start"; stop_all; continue; }
    mapfile -t command < <(locker_command "$locker")
    extra=()
    [ "$kind" = xephyr ] && extra+=(--grow 1024x768)
    [ -z "$pictures" ] || extra+=(--picture "$pictures/$attack.$kind.$locker.png")
    n=$samples
    [ "$attack" = pointer-held ] && n=$((samples * 3))
    line=$(timeout 120 "$attack_tool" --screen-file "$screen_file" --samples "$n" "${extra[@]}" "$attack" \
      "${command[@]}" 2>"$work/errors") || line="$attack: failed: $(head -c 200 "$work/errors" | tr '\n' ' ')"
    result[$row.$locker]=$(cell <<<"$line")
    echo "$kind $locker $line" >&2
    stop_all
  done
done

echo "$samples samples from 300 ms after the request, 100 ms apart; $(date -u +%Y-%m-%d)."
echo "Versions: i3lock $(dpkg-query -W -f='${Version}' i3lock 2>/dev/null || echo '?'), xsecurelock $(dpkg-query -W -f='${Version}' xsecurelock 2>/dev/null || echo '?'), picom $(dpkg-query -W -f='${Version}' picom 2>/dev/null || echo '?'), Xvfb $(dpkg-query -W -f='${Version}' xvfb 2>/dev/null || echo '?'), ours $saver (source at $(git -C "$(dirname "$0")" rev-parse --short HEAD 2>/dev/null || echo '?'))."
echo
printf '| attack | server |'; printf ' %s |' "${present[@]}"; echo
printf '|---|---|'; printf -- '---|%.0s' "${present[@]}"; echo
for row in "${rows[@]}"; do
  read -r attack kind <<<"$row"
  wanted "$attack" || continue
  printf '| %s | %s |' "$attack" "$kind"
  for locker in "${present[@]}"; do printf ' %s |' "${result[$row.$locker]}"; done
  echo
done
