#!/usr/bin/env bash
# Ends the Xvfb that xvfb_start.sh started, by its process id.
set -uo pipefail
state="$1"
if [ -f "$state/pid" ]; then
  kill "$(cat "$state/pid")" 2>/dev/null || true
  rm -f "$state/pid" "$state/display"
fi
exit 0
