#!/usr/bin/env bash
# Installs what the project needs on a fresh Debian 12 machine, if it is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libxtst-dev
  libfreetype-dev libfontconfig-dev libpng-dev libpixman-1-dev libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcomposite-dev libxrender-dev
  libwayland-dev wayland-protocols libxkbcommon-dev
  fonts-dejavu-core fonts-liberation
  xvfb xdotool x11-apps x11-utils x11-xserver-utils openbox picom xserver-xephyr
  git python3 file man-db dpkg-dev desktop-file-utils lintian
  xscreensaver xautolock i3lock
  debootstrap
  clang libclang-rt-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
