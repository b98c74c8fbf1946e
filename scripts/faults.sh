#!/usr/bin/env bash
# The whole fault matrix (CI runs a sample of it with the other tests, label "faults"): every
# cut-off point of the saves (zarkemo-ctl's apply, and the windows saving the macro store and
# the custom colours under Xvfb), every exchange of an apply under each fault of the simulator,
# and the firmware update under the loader's faults, with the programs of build/ (or the folder
# given). Each test runs as its own process, JOBS at a time (default 4: they mostly wait on the
# simulated mouse). Prints what each case showed and how many ran; exit status 1 on a failure.
#   scripts/faults.sh [BUILD_DIR] [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${2:-4}
cmake --build "$build" -j 2 --target test_save_crash test_device_faults test_gui_save_kill
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
export ZK_FAULTS_FULL=1 QT_QPA_PLATFORM=offscreen
programs=("$build/tests/faults/test_save_crash" "$build/tests/faults/test_device_faults"
          "$build/tests/faults/test_gui_save_kill")
n=0
for program in "${programs[@]}"; do
  suite=""
  while IFS= read -r line; do
    if [[ "$line" != " "* ]]; then suite=${line%% *}; continue; fi
    read -r test _ <<<"$line"
    n=$((n + 1))
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    "$program" --gtest_filter="$suite$test" >"$logs/$n.log" 2>&1 &
  done < <("$program" --gtest_list_tests)
done
wait
status=0
for log in "$logs"/*.log; do
  grep -q '^\[  PASSED  \] 1 test' "$log" || status=1
done
cat "$logs"/*.log | grep -E 'cases|case |cut before|^\[  (PASSED|FAILED) |Failure' | sed -E 's/^[0-9]+: //'
exit $status
