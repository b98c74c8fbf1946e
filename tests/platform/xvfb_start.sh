#!/usr/bin/env bash
# Starts Xvfb on a display number that the server picks itself (-displayfd), for the tests that
# need a real X server. Writes the display name and the server's process id into the folder given
# as $1; xvfb_stop.sh ends that process.
set -euo pipefail
state="$1"
mkdir -p "$state"
rm -f "$state/display" "$state/pid"
fifo="$state/displayfd"
rm -f "$fifo"
mkfifo "$fifo"
# The server gets no terminal output of CTest: a background child holding its pipes would make
# CTest wait for the server's end.
setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
  </dev/null >"$state/xvfb.log" 2>&1 3>"$fifo" &
pid=$!
echo "$pid" >"$state/pid"
number=""
# The server writes the number once it accepts connections; wait for that, not for a guess.
if ! read -r -t 30 number <"$fifo" || [ -z "$number" ]; then
  echo "Xvfb did not start; its log:" >&2
  cat "$state/xvfb.log" >&2 || true
  kill "$pid" 2>/dev/null || true
  exit 1
fi
rm -f "$fifo"
echo ":$number" >"$state/display"
echo "Xvfb $pid on :$number"
