#!/bin/sh
# What `cmake --install` gives the desktop, installed into a folder of the
# test's own (DESTDIR): an entry that desktop-file-validate accepts, whose
# icon is installed, and that the desktop's databases name as the handler of
# PDF documents and of "Printer Prefs" (.PPrf) files.
# Arguments: the build folder.
set -eu
build=$1
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
DESTDIR="$dest" cmake --install "$build" >"$dest/install.log" 2>&1 || { cat "$dest/install.log"; exit 1; }
share="$dest$prefix/share"
entry="$share/applications/cardovel.desktop"
fail=0
desktop-file-validate "$entry" || { echo "FAIL: desktop-file-validate rejects the entry"; fail=1; }
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -n "$icon" ] || { echo "FAIL: the entry has no Icon="; fail=1; }
[ -z "$icon" ] || ls "$share/icons/hicolor/"*/apps/"$icon".* >/dev/null 2>&1 \
  || { echo "FAIL: no icon named $icon is installed"; fail=1; }
# The file type that the shared-mime-info package declares for *.PPrf ...
type=$(sed -n 's/.*mime-type type="\([^"]*\)".*/\1/p' "$share/mime/packages/cardovel-printerprefs.xml")
grep -q '\*\.PPrf' "$share/mime/globs2" || { echo "FAIL: update-mime-database did not learn *.PPrf"; fail=1; }
# ... and PDF are opened with Cardovel.
for t in "$type" application/pdf; do
  grep -q "^$t=.*cardovel.desktop" "$share/applications/mimeinfo.cache" \
    || { echo "FAIL: $t is not opened with cardovel.desktop"; fail=1; }
done

exit $fail
