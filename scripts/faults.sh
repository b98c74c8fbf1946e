#!/usr/bin/env bash
# The whole fault matrix (CI runs a subset of it with the other tests): every cut-off point of
# the saves, with the programs of build/ (or the folder given). Prints how many cases ran.
#   scripts/faults.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" -j "$(nproc)"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
ZK_FAULTS_FULL=1 QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" -L faults -V >"$log" 2>&1 ||
  status=$?
grep -E 'cases:|tests passed|Failure|FAILED' "$log" | sed -E 's/^[0-9]+: //'
exit $status
