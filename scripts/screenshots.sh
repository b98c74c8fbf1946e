#!/usr/bin/env bash
# Takes the README's pictures (docs/screenshots/) from the program of this checkout: the real
# program on a private Xvfb display with a window manager, against the simulated mouse, driven
# by real X input. Run it after changing what the windows show, and commit the pictures with
# the change.
#   scripts/screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=docs/screenshots
cmake --build "$build" -j 2 --target zk_screenshot_tour
mkdir -p "$out"
"$build/tests/e2e/zk_screenshot_tour" "$out"
ls -l "$out"
