#!/usr/bin/env bash
# What a user installs, checked from a clean copy of the sources: the README's tested shell
# blocks run in a temporary home, then an install into a temporary DESTDIR and the Debian
# package are checked file by file. Usage: tests/install/check_install.sh [WORK_FOLDER]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-$(mktemp -d)}
rm -rf "$work" && mkdir -p "$work"
fail() { echo "check_install: $*" >&2; exit 1; }

# A clean copy, as a clone would have it, and a home of its own.
src=$work/src
mkdir -p "$src" "$work/home"
(cd "$here" && git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [ ! -e "$file" ] || cp --parents "$file" "$src"; done)
export HOME=$work/home PATH="$work/home/.local/bin:$PATH"
unset XDG_CONFIG_HOME DISPLAY WAYLAND_DISPLAY WIN16_DIR WIN16_DISPLAY WIN16_SCRIPT WIN16_DESKTOP WIN16_TIME

# The README's shell blocks that follow a "<!-- tested -->" line, each in its own shell from
# the top folder of the sources.
blocks=$work/readme-blocks
mkdir -p "$blocks"
awk -v out="$blocks" '
  /^<!-- tested -->$/ { marked = 1; next }
  marked && /^```sh$/ { n++; file = sprintf("%s/%02d.sh", out, n); inside = 1; marked = 0; next }
  inside && /^```$/ { inside = 0; close(file); next }
  inside { print > file; next }
  { marked = 0 }
' "$src/README.md"
count=$(find "$blocks" -name '*.sh' | wc -l)
[ "$count" -ge 3 ] || fail "found $count tested shell blocks in README.md"
for block in "$blocks"/*.sh; do
  echo "check_install: README block $(basename "$block" .sh)"
  (cd "$src" && bash -euo pipefail "$block") 2>&1 | tee "$block.log" ||
    fail "README block $block failed: $(cat "$block")"
done
# The build the README documents is free of compiler warnings.
! grep -h "warning:" "$blocks"/*.sh.log || fail "the README's build prints compiler warnings (above)"
build=$src/build-release
[ -x "$build/tivoran-rav3" ] || fail "the README's blocks built no $build/tivoran-rav3"
! grep -q "tivoran-tests\|GTest" "$build/build.ninja" || fail "a build with BUILD_TESTING=OFF still has the tests"
! grep -q "^GTest_DIR\|^benchmark_DIR\|PIXMAN" "$build/CMakeCache.txt" ||
  fail "a build with BUILD_TESTING=OFF still looks for GoogleTest, Google Benchmark or pixman"

# The README's pictures of saver mode can be made again with the binary as built here.
mkdir -p "$work/pictures"
python3 "$src/tools/make_saver_pictures.py" "$build/tivoran-rav3" "$work/pictures" >/dev/null
frames=$(python3 - "$work/pictures/saver.png" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n"
at, kinds = 8, []
while at < len(data):
    (length,) = struct.unpack(">I", data[at:at + 4])
    kinds.append(data[at + 4:at + 8])
    if kinds[-1] == b"acTL":
        declared = struct.unpack(">I", data[at + 8:at + 12])[0]
    at += 12 + length
assert kinds[0] == b"IHDR" and kinds[1] == b"acTL" and kinds[-1] == b"IEND"
assert kinds.count(b"fcTL") == declared and kinds.count(b"fdAT") == declared - 1
print(declared)
PY
) || fail "tools/make_saver_pictures.py made no valid animated PNG"
[ "$frames" -gt 50 ] || fail "the animation has only $frames frames"

# What an install holds, with the pictures the README shows.
expected=$work/expected.txt
{
  printf '%s\n' bin/tivoran-rav3 libexec/tivoran-rav3/tivoran-guard share/man/man6/tivoran-rav3.6.gz share/applications/tivoran-rav3.desktop \
    share/icons/hicolor/32x32/apps/tivoran-rav3.png share/doc/tivoran-rav3/README.md \
    share/doc/tivoran-rav3/copyright share/doc/tivoran-rav3/changelog.gz
  (cd "$src" && ls docs/*.png | sed 's|^|share/doc/tivoran-rav3/|')
} | sort > "$expected"
grep -o '!\[[^]]*\](docs/[^)]*)' "$src/README.md" | sed 's|.*](\(.*\))|share/doc/tivoran-rav3/\1|' | sort -u |
  comm -23 - "$expected" | grep . && fail "the README shows pictures that are not installed"

root=$work/destdir
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
(cd "$root/usr" && find . -type f | sed 's|^\./||' | sort) | diff -u "$expected" - || fail "DESTDIR install: files differ"
for binary in bin/tivoran-rav3 libexec/tivoran-rav3/tivoran-guard; do
  file -b "$root/usr/$binary" | grep -q ", stripped" || fail "the installed $binary is not stripped"
done
cmp -s "$root/usr/share/icons/hicolor/32x32/apps/tivoran-rav3.png" "$src/resources/tivoran.png" ||
  fail "the icon is not the program's icon 100"

# An installed binary runs: the configuration dialog on the headless screen, closed with
# Escape, ends with 1.
run=$work/run
mkdir -p "$run"
printf 'at 100 shot dialog.png\nat 200 key ESCAPE\n' > "$run/dialog.script"
check_dialog_runs() {
  local status=0
  rm -f "$run/dialog.png"
  (cd "$run" && WIN16_DISPLAY=headless WIN16_DIR="$run/profile" WIN16_SCRIPT=dialog.script "$1" /c) || status=$?
  [ "$status" -eq 1 ] || fail "$1 ended /c with $status, not 1"
  [ -s "$run/dialog.png" ] || fail "$1 wrote no screenshot"
}
check_dialog_runs "$root/usr/bin/tivoran-rav3"

warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man6/tivoran-rav3.6.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page renders with warnings: $warnings"
desktop-file-validate "$root/usr/share/applications/tivoran-rav3.desktop" || fail "the desktop entry is not valid"
grep -qx 'Exec=tivoran-rav3 /c' "$root/usr/share/applications/tivoran-rav3.desktop" || fail "desktop entry: Exec"

# The Debian package: the same files, and Depends from the libraries the binary links.
(cd "$build" && cpack -G DEB >/dev/null)
version=$(sed -n 's/^project(tivoran-rav3 VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
deb=$build/tivoran-rav3_${version}_amd64.deb
[ -f "$deb" ] || fail "cpack made no $deb"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | sort | diff -u "$expected" - ||
  fail "package: files differ"
depends=$(dpkg-deb -f "$deb" Depends)
# Patterns: Debian 13 renamed libpng's package for its 64-bit time_t.
for library in libc6 'libstdc\+\+6' libfreetype6 libfontconfig1 'libpng16-16(t64)?' libx11-6 libxext6 fonts-dejavu-core; do
  tr ',' '\n' <<<"$depends" | sed 's/ *(.*//; s/^ *//' | grep -Eqx "$library" ||
    fail "package Depends lacks $library: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = tivoran-rav3 ] || fail "package name"
changelog_version=$(zcat "$root/usr/share/doc/tivoran-rav3/changelog.gz" | sed -n '1s/^tivoran-rav3 (\([^)]*\)).*/\1/p')
[ "$changelog_version" = "$version" ] || fail "the changelog's last entry is $changelog_version, the project $version"
# Debian's package checks: no errors; warnings are shown.
lintian_status=0
lintian_report=$(lintian --fail-on error "$deb" 2>/dev/null) || lintian_status=$?
[ -z "$lintian_report" ] || echo "$lintian_report"
[ "$lintian_status" -ne 1 ] || fail "lintian finds errors in the package"
[ "$lintian_status" -eq 0 ] || fail "lintian could not check the package (status $lintian_status)"
unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked"
check_dialog_runs "$unpacked/usr/bin/tivoran-rav3"
echo "check_install: README blocks, install, manual page, desktop entry, package and lintian checked ($deb; Depends: $depends)"
