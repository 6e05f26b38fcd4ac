#!/usr/bin/env bash
# Prints the root that the Wayland tests run sway in: / when the system's own sway has the
# session lock and its tools are installed (Debian 13), otherwise a Debian 13 root made once per
# machine (Debian 12, whose sway has no session lock). Exit status 2 and one line on stderr when
# neither can be had (no mirror, no network). TIVORAN_WAYLAND_ROOT names the root to make, or /
# for the system's sway alone.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/wayland_packages.sh"
root=${TIVORAN_WAYLAND_ROOT:-/var/cache/tivoran-rav3/trixie-sway}
suite=trixie
packages=("${wayland_packages[@]}")
stamp_name=.tivoran-wayland-root
wanted="$suite minbase: ${packages[*]}"

cannot() {
  echo "wayland root: $*" >&2
  exit 2
}

# Why the system's own sway will not do; nothing when it will.
system_sway_lacks() {
  local p version
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || { echo "$p is not installed"; return; }
  done
  version=$(dpkg-query -W -f='${Version}' sway)
  dpkg --compare-versions "$version" ge "$wayland_sway_version" ||
    echo "its sway $version has no session lock (it came with $wayland_sway_version)"
}

if [ -z "${TIVORAN_WAYLAND_ROOT:-}" ] || [ "$root" = / ]; then
  lacks=$(system_sway_lacks)
  if [ -z "$lacks" ]; then
    echo "wayland root: none needed, the system's own sway $(dpkg-query -W -f='${Version}' sway) runs the tests" >&2
    echo /
    exit 0
  fi
  [ "$root" != / ] || cannot "the system's sway cannot run the tests: $lacks"
fi

# The first Debian archive (not its security archive) among the machine's apt sources, deb822
# files and the classic list alike.
apt_mirror() {
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -r "$f" ] || continue
      awk 'BEGIN { RS = ""; FS = "\n" }
           { uris = ""; suites = ""; deb = 0
             for (i = 1; i <= NF; i++) {
               if ($i ~ /^Types:.*(^|[ \t])deb([ \t]|$)/) deb = 1
               if ($i ~ /^URIs:/) { uris = $i; sub(/^URIs:[ \t]*/, "", uris) }
               if ($i ~ /^Suites:/) suites = $i }
             if (deb && suites !~ /-security/) { split(uris, u, /[ \t]+/); print u[1] } }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -r "$f" ] || continue
      sed -E -n 's/^[ \t]*deb[ \t]+(\[[^]]*\][ \t]+)?([^ \t]+)[ \t]+([^ \t]+).*/\2 \3/p' "$f" |
        awk '$2 !~ /-security/ { print $1 }'
    done
  } | grep -E '^(https?|ftp|file):' | head -n 1
}

if [ "$(cat "$root/$stamp_name" 2>/dev/null)" = "$wanted" ]; then
  echo "$root"
  exit 0
fi
[ "$(id -u)" -eq 0 ] || cannot "making $root needs root"
command -v debootstrap >/dev/null || cannot "debootstrap is not installed (scripts/setup.sh installs it)"
parent=$(dirname "$root")
mkdir -p "$parent" || cannot "cannot make $parent"

# One maker at a time; who waited finds the root made.
exec 9>"$root.lock"
flock 9
if [ "$(cat "$root/$stamp_name" 2>/dev/null)" = "$wanted" ]; then
  echo "$root"
  exit 0
fi
# What a maker that was stopped left behind.
for stale in "$root".new.*; do
  [ -e "$stale" ] && rm -rf --one-file-system "$stale"
done

mirror=$(apt_mirror) || true
[ -n "$mirror" ] || cannot "no Debian mirror in the apt sources of this machine"
new=$(mktemp -d "$root.new.XXXXXX")
chmod 755 "$new"
trap 'rm -rf --one-file-system "$new"' EXIT
log="$new.log"
started=$(date +%s)
# Mounts the installation makes inside the root end with its own mount namespace.
if ! unshare -m --propagation private debootstrap --variant=minbase "$suite" "$new" "$mirror" >"$log" 2>&1; then
  reason=$(grep -m 1 -E '^E:' "$log" || tail -n 1 "$log")
  rm -f "$log"
  cannot "debootstrap $suite from $mirror failed: $reason"
fi
if ! unshare -m --propagation private sh -c '
      mount -t proc proc "$1/proc" && mount --rbind /dev "$1/dev" &&
      chroot "$1" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $2' \
    sh "$new" "${packages[*]}" >"$log" 2>&1; then
  reason=$(grep -m 1 -E '^E:' "$log" || tail -n 1 "$log")
  rm -f "$log"
  cannot "installing ${packages[*]} in the $suite root failed: $reason"
fi
rm -f "$log"
chroot "$new" apt-get clean
echo "$wanted" >"$new/$stamp_name"
if [ -d "$root" ]; then
  mv "$root" "$new.old"
  mv "$new" "$root"
  rm -rf --one-file-system "$new.old"
else
  mv "$new" "$root"
fi
trap - EXIT
echo "wayland root: made $root from $mirror in $(($(date +%s) - started)) s" >&2
echo "$root"
