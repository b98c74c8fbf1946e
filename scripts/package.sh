#!/usr/bin/env bash
# Builds the Debian package of the program in build-pkg/ (Release, installed under /usr, no tests
# or benchmarks) and checks it: the package's files are unpacked into a scratch root, where the
# desktop entry, the autostart entry and the AppStream metadata are validated, and lintian
# reviews the package (its remarks are printed; they do not fail the script).
#   scripts/package.sh [--no-lintian]
set -euo pipefail
cd "$(dirname "$0")/.."

lintian=yes
[ "${1:-}" = "--no-lintian" ] && lintian=no

scripts/install-deps.sh
# dpkg-shlibdeps (dpkg-dev) computes the package's library dependencies; fakeroot gives the
# package's files root ownership.
need=(dpkg-dev fakeroot file)
[ "$lintian" = yes ] && need+=(lintian)
missing=()
for pkg in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

build=build-pkg
generator=()
command -v ninja >/dev/null && [ ! -f "$build/CMakeCache.txt" ] && generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DZK_BUILD_TESTS=OFF -DZK_BUILD_BENCH=OFF -DZK_ONLINE_UPDATE=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/zarkemo-4100_*.deb | head -n 1)
echo "package: $deb"
dpkg-deb --field "$deb"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
id=com.zarkemo.Zarkemo4100
desktop-file-validate "$root/usr/share/applications/$id.desktop"
desktop-file-validate "$root/etc/xdg/autostart/$id.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"
test -f "$root/usr/lib/udev/rules.d/70-zarkemo-4100.rules"
echo "desktop entry, autostart entry, AppStream metadata and udev rule: valid"

if [ "$lintian" = yes ]; then
  echo "lintian:"
  lintian --tag-display-limit 0 "$deb" || true
fi
