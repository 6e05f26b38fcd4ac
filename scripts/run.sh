#!/usr/bin/env bash
# Sets up a fresh Debian 12 or 13 machine if needed, builds, and runs the saver: on the real
# desktop when DISPLAY names an X display that answers or WAYLAND_DISPLAY a Wayland compositor's
# socket (the saver itself then picks Wayland for /s, X11 for the dialogs), otherwise the bundled
# demo on the headless screen, which writes screenshots and says where. Arguments go to the saver
# (default /s).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
build=${BUILD_DIR:-$here/build}
"$here/scripts/build.sh" "$build"
args=("$@")
((${#args[@]})) || args=(/s)
wayland_socket=${WAYLAND_DISPLAY:-}
[ -z "$wayland_socket" ] || [ "${wayland_socket#/}" != "$wayland_socket" ] ||
  wayland_socket=${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/$wayland_socket
if { [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; } || { [ -n "$wayland_socket" ] && [ -S "$wayland_socket" ]; }; then
  exec "$build/tivoran-rav3" "${args[@]}"
fi
out=${DEMO_DIR:-$build/demo}
mkdir -p "$out"
cd "$out"
export WIN16_DISPLAY=headless WIN16_SCRIPT="$here/docs/demo.script" WIN16_DIR="$out/profile"
# The saver's own default font is small; the demo asks for a clock the size of a screen's middle.
if [ ! -e "$WIN16_DIR/control.ini" ]; then
  mkdir -p "$WIN16_DIR"
  printf '[Screen Saver.Tivoran Rav3]\r\nFontHeight=-160\r\nFontWeight=700\r\nFontFaceName=Arial\r\n' > "$WIN16_DIR/control.ini"
fi
status=0
"$build/tivoran-rav3" "${args[@]}" || status=$?
echo "demo: the saver ran on the headless screen (exit status $status); screenshots are in $out:"
ls "$out"/*.png
