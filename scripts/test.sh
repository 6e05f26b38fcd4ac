#!/usr/bin/env bash
# Sets up a fresh Debian 12 or 13 machine if needed, builds, and runs every test.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
build=${BUILD_DIR:-$here/build}
"$here/scripts/build.sh" "$build" "$@"
# The fuzz targets need clang's libFuzzer; here each replays its corpus of regression cases.
if command -v clang++ >/dev/null 2>&1; then
  cmake -S "$here/tests/fuzz" -B "$build/fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  cmake --build "$build/fuzz" -j"$(nproc)"
  for target in profile script png; do
    log="$build/fuzz/$target-replay.log"
    if ! "$build/fuzz/${target}_fuzz" -runs=0 "$here/tests/fuzz/corpus/$target" >"$log" 2>&1; then
      cat "$log"
      echo "fuzz: a case of tests/fuzz/corpus/$target fails"
      exit 1
    fi
    echo "fuzz: $target corpus replayed, $(ls "$here/tests/fuzz/corpus/$target" | wc -l) cases"
  done
fi
# The Wayland tests run the system's sway where it has the session lock (Debian 13), elsewhere
# sway in a Debian 13 root made once per machine; without either they are skipped with the
# reason (failed in CI).
if root=$("$here/scripts/wayland_root.sh" 2>"$build/wayland-root.log"); then
  export TIVORAN_WAYLAND_ROOT=$root
else
  export TIVORAN_WAYLAND_ROOT_MISSING="$(tail -n 1 "$build/wayland-root.log")"
fi
cat "$build/wayland-root.log"
cd "$build"
ctest --output-on-failure -j"$(nproc)"
