#!/usr/bin/env bash
# Builds and starts the ZARKEMO-4100 utility.
#   scripts/run.sh           the program (with the simulated mouse when no mouse is connected)
#   scripts/run.sh --demo    the program in demo mode (a virtual mouse, no device needed)
# Installs missing Debian packages first (scripts/install-deps.sh) and builds into build/.
# Without an X display it runs the program on a private Xvfb display, saves a screenshot of the
# main window, says where it is, and ends the program. Everything this script starts is ended by
# its process id when the program ends.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZK_BUILD_DIR:-$root/build}"
demo=0
for arg in "$@"; do
  case "$arg" in
    --demo) demo=1 ;;
    -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "run.sh: unknown option $arg (try --help)" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps.sh"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target zarkemo-4100 zarkemo-sim zarkemo-ctl zk_skins

started=()
cleanup() {
  local pid
  for pid in "${started[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${started[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
}
trap cleanup EXIT

state="$(mktemp -d "${TMPDIR:-/tmp}/zarkemo-run.XXXXXX")"
chmod 700 "$state"

headless=0
if [ -z "${DISPLAY:-}" ]; then
  headless=1
  fifo="$state/displayfd"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >"$state/xvfb.log" 2>&1 &
  started+=($!)
  read -r -t 30 number <"$fifo" || { echo "run.sh: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$number"
  export XDG_RUNTIME_DIR="$state"
  if command -v openbox >/dev/null; then
    openbox --sm-disable >"$state/openbox.log" 2>&1 &
    started+=($!)
  fi
  echo "No X display: running on Xvfb $DISPLAY"
fi

args=()
if [ "$demo" = 1 ]; then
  args+=(Demo)
elif [ -z "${ZARKEMO_SIM_SOCKET:-}" ] && ! "$build/cli/zarkemo-ctl" device list >/dev/null 2>&1; then
  export ZARKEMO_SIM_SOCKET="$state/sim.sock"
  "$build/tools/zarkemo-sim" --socket "$ZARKEMO_SIM_SOCKET" >"$state/sim.log" 2>&1 &
  started+=($!)
  for _ in $(seq 1 300); do
    [ -S "$ZARKEMO_SIM_SOCKET" ] && break
    sleep 0.1
  done
  echo "No ZARKEMO-4100 connected: using the simulated mouse ($ZARKEMO_SIM_SOCKET)."
  echo "  Control it with: $build/tools/zarkemo-sim --socket $ZARKEMO_SIM_SOCKET ctl COMMAND"
fi

if [ "$headless" = 0 ]; then
  "$build/zarkemo-4100" "${args[@]}"
  exit $?
fi

"$build/zarkemo-4100" "${args[@]}" &
program=$!
started+=($program)
window=""
for _ in $(seq 1 300); do
  window="$(xdotool search --onlyvisible --name '^HK-QX74R-VB58LNW Gaming Device Semaphore$' 2>/dev/null | head -1 || true)"
  [ -n "$window" ] && break
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "run.sh: the main window did not appear" >&2
  exit 1
fi
sleep 0.5  # the first paint
shot="$state/main-window.png"
import -window "$window" "$shot"
echo "Screenshot of the main window: $shot"
"$build/zarkemo-4100" Destroy || true
wait "$program" 2>/dev/null || true
