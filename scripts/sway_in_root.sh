#!/bin/sh
# Becomes a headless sway in the root that scripts/wayland_root.sh names, inside the mount
# namespace of its caller (run it under `unshare --mount --propagation private`). In a root made
# for it: a tmpfs on the root's /tmp, the runtime folder of the host bound on /tmp/run (sway's
# sockets appear there), proc and /dev, then the chroot; with / (the system's own sway) the
# runtime folder is used where it is. The runtime folder is HOME too, so that no file of the
# machine's own reaches sway or its tools. Its stderr goes to RUNTIME/sway.log.
#   sway_in_root.sh ROOT RUNTIME OUTPUTS    (RUNTIME holds sway.conf; OUTPUTS: how many)
set -e
exec 2>"$2/sway.log"
if [ "$1" = / ]; then
  run=$2
else
  mount -t tmpfs tmpfs "$1/tmp"
  mkdir "$1/tmp/run"
  mount --bind "$2" "$1/tmp/run"
  mount -t proc proc "$1/proc"
  mount --rbind /dev "$1/dev"
  run=/tmp/run
fi
exec chroot "$1" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$run" XDG_RUNTIME_DIR="$run" \
  XCURSOR_PATH="$run/cursors" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  WLR_HEADLESS_OUTPUTS="$3" sway -c "$run/sway.conf"
