#!/usr/bin/env bash
# Installs the build into a scratch root (as a package would lay it out under /usr) and checks
# what a Linux desktop reads from it: the desktop entry and the autostart entry
# (desktop-file-validate), the AppStream metadata (appstreamcli) and its screenshots, the hicolor
# icons, the udev rule, the skin folder, the manual pages and the package's documentation.
#   installed_files_test.sh BUILD_DIR
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null

id=com.zarkemo.Zarkemo4100
desktop=$root/usr/share/applications/$id.desktop
# /etc/xdg/autostart for a package (prefix /usr); below the configured prefix's etc otherwise.
autostart=$(find "$root" -path "*/xdg/autostart/$id.desktop" | head -n 1)
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
[ -n "$autostart" ] || fail "autostart entry not installed"
for f in "$desktop" "$autostart" "$metainfo"; do
  [ -f "$f" ] || fail "not installed: ${f#"$root"}"
done
desktop-file-validate "$desktop" || fail "desktop entry does not validate"
desktop-file-validate "$autostart" || fail "autostart entry does not validate"
appstreamcli validate --no-net --explain "$metainfo" || fail "AppStream metadata does not validate"

# Every language of the program has its own name and comment.
for lang in de ja zh_CN zh_TW; do
  grep -q "^Comment\[$lang\]=" "$desktop" || fail "desktop entry lacks Comment[$lang]"
  grep -q "^Name\[$lang\]=" "$autostart" || fail "autostart entry lacks Name[$lang]"
done
grep -qx 'Exec=zarkemo-4100 Hide' "$autostart" || fail "autostart does not start hidden"
grep -qx "Icon=$id" "$desktop" || fail "desktop entry names another icon"

for size in 16 22 24 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$icon" ] || fail "icon ${size}x$size missing"
  dims=$(python3 -c "import struct,sys;d=open(sys.argv[1],'rb').read(24);print(*struct.unpack('>II',d[16:24]))" "$icon")
  [ "$dims" = "$size $size" ] || fail "icon ${size}x$size is $dims"
done

[ -x "$root/usr/bin/zarkemo-ctl" ] || fail "zarkemo-ctl not installed"

rule=$root/usr/lib/udev/rules.d/70-zarkemo-4100.rules
[ -f "$rule" ] || fail "udev rule missing"
grep -q 'TAG+="uaccess"' "$rule" || fail "udev rule gives no seat access"
[ -f "$root/usr/share/zarkemo-4100/skins/skin_main.ini" ] || fail "skin folder missing"
for page in zarkemo-4100 zarkemo-ctl; do
  man=$root/usr/share/man/man1/$page.1.gz
  [ -f "$man" ] || fail "manual page $page(1) missing"
  gzip -dc "$man" | grep -q "^\.TH" || fail "manual page $page(1) is not a manual page"
done
doc=$root/usr/share/doc/zarkemo-4100
[ -f "$doc/copyright" ] && [ -f "$doc/changelog.Debian.gz" ] || fail "copyright or changelog missing"

# Every screenshot the AppStream metadata names is one that scripts/screenshots.sh takes.
source=$(dirname "$0")/../..
grep -o '<image>[^<]*</image>' "$metainfo" | sed -E 's|.*/([^/<]+)</image>|\1|' | while read -r shot; do
  [ -f "$source/docs/screenshots/$shot" ] || fail "AppStream names $shot, which docs/screenshots lacks"
done
echo "installed files: all checks passed"
