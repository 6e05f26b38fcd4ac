#!/usr/bin/env bash
# Installs what the project needs on a fresh Debian 12 or 13 machine, if it is missing: what
# every release has, and what only some have (xautolock is not in Debian 13; a sway with the
# session lock is, and the Wayland tests then run on it instead of in a root of their own).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/wayland_packages.sh"
packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libxtst-dev
  libfreetype-dev libfontconfig-dev libpng-dev libpixman-1-dev libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcomposite-dev libxrender-dev
  libwayland-dev wayland-protocols libxkbcommon-dev
  fonts-dejavu-core fonts-liberation
  xvfb xdotool x11-apps x11-utils x11-xserver-utils openbox picom xserver-xephyr
  git python3 file man-db dpkg-dev desktop-file-utils lintian
  xscreensaver i3lock xsecurelock python3-xlib
  weston debootstrap
  clang libclang-rt-dev
)

# The version apt would install; nothing when this release has no such package.
candidate() {
  LC_ALL=C apt-cache policy "$1" 2>/dev/null | awk '$1 == "Candidate:" && $2 != "(none)" { print $2 }'
}

# What this release has of the packages above and of those only some releases have.
wanted() {
  printf '%s\n' "${packages[@]}"
  [ -z "$(candidate xautolock)" ] || echo xautolock
  local sway
  sway=$(candidate sway)
  [ -z "$sway" ] || ! dpkg --compare-versions "$sway" ge "$wayland_sway_version" || printf '%s\n' "${wayland_packages[@]}"
}

missing() {
  local p
  wanted | while read -r p; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

if [ -n "$(missing)" ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null ||
      { echo "setup: $(missing | wc -l) packages are missing, and installing them needs root: run this as root, or install sudo" >&2; exit 1; }
    sudo=sudo
  fi
  $sudo apt-get update -qq
  # Asked again: what the release has is known for sure only with fresh package lists.
  mapfile -t install < <(missing)
  echo "setup: installing ${install[*]}"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${install[@]}"
fi
