#!/usr/bin/env bash
# Runs a command on a private D-Bus session bus on which Qt programs serve the accessibility bus
# (AT-SPI), so that zk_atspi.py can find and press their controls:
#
#     tests/support/atspi/a11y_session.sh sh -c 'build/app/zarkemo & sleep 1; \
#         tests/support/atspi/zk_atspi.py --app zarkemo press "push button" Apply'
#
# The bus, the accessibility bus it starts on demand and its registry end with the command.
# Without XDG_RUNTIME_DIR a fresh private one is made, as the accessibility bus puts its socket
# there.
set -euo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$(mktemp -d)"
  chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
dbus-run-session -- "$@"
