#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test.
#   scripts/test.sh [--sanitize] [--build-dir DIR]
# --sanitize builds with AddressSanitizer and UndefinedBehaviorSanitizer (default folder
# build-asan); otherwise the folder is build.
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize=OFF
build_dir=""
while [ $# -gt 0 ]; do
  case "$1" in
    --sanitize) sanitize=ON ;;
    --build-dir) build_dir="$2"; shift ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
  shift
done
if [ -z "$build_dir" ]; then
  if [ "$sanitize" = ON ]; then build_dir=build-asan; else build_dir=build; fi
fi

scripts/install-deps.sh

jobs=$(nproc)
generator=()
if command -v ninja >/dev/null && [ ! -f "$build_dir/CMakeCache.txt" ]; then
  generator=(-G Ninja)
fi
cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZK_WERROR=ON \
  -DZK_SANITIZE="$sanitize" >/dev/null
cmake --build "$build_dir" -j "$jobs"

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
if [ "$sanitize" = ON ]; then
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  # Qt and fontconfig keep caches for the process lifetime; the suppressions name them.
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
fi
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 600
