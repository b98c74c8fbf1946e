#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need. Idempotent and quiet:
# only missing packages are installed, and nothing happens when all are present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache clang-format
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
  libhidapi-dev libudev-dev libusb-1.0-0-dev libjpeg-dev libfontconfig-dev
  libx11-dev libxext-dev libxtst-dev libxres-dev libxkbcommon-dev libxkbcommon-x11-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth x11-utils x11-xkb-utils xdotool xterm libglib2.0-bin gsettings-desktop-schemas
  dbus-daemon dbus-bin desktop-file-utils appstream at-spi2-core python3-gi gir1.2-atspi-2.0
  openbox trayer imagemagick
  fonts-noto-cjk fonts-liberation fonts-dejavu-core
  binutils
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
