#!/usr/bin/env bash
# A long session of the program under AddressSanitizer's leak checker (not part of CI): builds
# the sanitizer build (build-asan/, as scripts/test.sh --sanitize does), then drives the real
# program on a private X display against the simulated mouse for MINUTES minutes (page and
# profile switches, applies, unplugging and plugging, language changes), printing its resident
# memory every SAMPLE seconds and the leak report at its end. Exit status 1 on a leak.
#   scripts/long_session.sh [MINUTES] [SAMPLE_SECONDS]     (default 12 minutes, every 60 s)
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-12}
sample=${2:-60}
build=build-asan
generator=()
command -v ninja >/dev/null && [ ! -f "$build/CMakeCache.txt" ] && generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZK_WERROR=ON \
  -DZK_SANITIZE=ON >/dev/null
cmake --build "$build" -j 2 --target zk_long_session
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
exec "$build/tests/e2e/zk_long_session" "$minutes" "$sample"
