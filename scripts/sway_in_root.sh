#!/bin/sh
# Becomes a headless sway in the Debian 13 root that scripts/wayland_root.sh makes, inside the
# mount namespace of its caller (run it under `unshare --mount --propagation private`): a tmpfs
# on the root's /tmp, the runtime folder of the host bound on /tmp/run (sway's sockets appear
# there), proc and /dev, then the chroot. Its stderr goes to RUNTIME/sway.log.
#   sway_in_root.sh ROOT RUNTIME OUTPUTS    (RUNTIME holds sway.conf; OUTPUTS: how many)
set -e
exec 2>"$2/sway.log"
mount -t tmpfs tmpfs "$1/tmp"
mkdir "$1/tmp/run"
mount --bind "$2" "$1/tmp/run"
mount -t proc proc "$1/proc"
mount --rbind /dev "$1/dev"
exec chroot "$1" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root XDG_RUNTIME_DIR=/tmp/run \
  XCURSOR_PATH=/tmp/run/cursors WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  WLR_HEADLESS_OUTPUTS="$3" sway -c /tmp/run/sway.conf
