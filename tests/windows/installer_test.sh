#!/usr/bin/env bash
# The installer under Wine, silently (/S): installs per user into the local programs folder with a
# Start-menu entry, an entry in the installed-apps list and "Öffnen mit" for PDFs; the installed
# program passes its health check; a second install over it keeps the user's data and drops files
# the new version no longer has; the uninstaller removes the program and leaves the data folder.
#   installer_test.sh INSTALLER
source "$(dirname "$0")/common.sh"
installer="$1"
unset WINEPATH QT_PLUGIN_PATH
local="$(local_appdata)"
program="$local/Programs/TARVO-Spielbericht"
data="$local/TARVO-Spielbericht"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\TARVO-Spielbericht'
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
[ ! -e "$program" ] || fail "the prefix already has the program"

"$wine" "$installer" /S || fail "the installer ended with $?"
[ -f "$program/TARVO-Spielbericht.exe" ] && [ -f "$program/_internal/Qt6Core.dll" ] \
  && [ -f "$program/update-files.json" ] || fail "files missing in $program"
# the PDF reader and the libraries that the program loads when first needed
for late in tarvo-pdf.dll libcurl.dll libzip.dll libqrencode.dll libcrypto-3-x64.dll; do
  [ -f "$program/_internal/$late" ] && grep -q "\"_internal/$late\"" "$program/update-files.json" \
    || fail "_internal/$late missing in $program or its update-files.json"
done
"$wine" reg query "$key" /v DisplayVersion | grep -q "$TARVO_VERSION" || fail "no entry in the installed-apps list"
"$wine" reg query "$key" /v UninstallString | grep -q 'Deinstallieren.exe' || fail "no uninstaller named"
"$wine" reg query 'HKCU\Software\Classes\.pdf\OpenWithProgids' /v TARVO-Spielbericht.PDF >/dev/null \
  || fail "no \"Öffnen mit\" entry for PDFs"
if "$wine" reg query 'HKCU\Software\Classes\.pdf' /ve 2>/dev/null | grep -q 'TARVO'; then
  fail "the installer made itself the default PDF program"
fi
find "$WINEPREFIX/drive_c" -name 'TARVO-Spielbericht.lnk' -path '*Start Menu*' | grep -q . || fail "no Start-menu entry"

"$wine" "$program/TARVO-Spielbericht.exe" --update-health-check "$(windows_path "$work/health.json")" \
  || fail "health check of the installed program ended with $?"
grep -q "\"$TARVO_VERSION\"" "$work/health.json" || fail "receipt: $(cat "$work/health.json")"

# the user's data, and a file an earlier version left behind
mkdir -p "$data/backups"
printf '{"browser": "Firefox", "eigener_schluessel": 1}\n' >"$data/settings.json"
printf '[]\n' >"$data/history.json"
touch "$program/_internal/alt-entfernt.dll"
(cd "$data" && find . -type f -exec sha256sum {} + | sort) >"$work/data-before"

"$wine" "$installer" /S || fail "the second install ended with $?"
[ ! -e "$program/_internal/alt-entfernt.dll" ] || fail "a file of the earlier version stayed"
[ -f "$program/_internal/Qt6Core.dll" ] || fail "the second install left no program"
(cd "$data" && find . -type f -exec sha256sum {} + | sort) | cmp -s - "$work/data-before" \
  || fail "the second install changed the data folder"

"$wine" "$program/Deinstallieren.exe" /S || fail "the uninstaller ended with $?"
# the uninstaller works from a copy of itself in the temporary folder: wait for it
for _ in $(seq 120); do
  [ -e "$program" ] || break
  sleep 0.5
done
[ ! -e "$program" ] || fail "the program folder is still there: $(ls -R "$program" | head)"
(cd "$data" && find . -type f -exec sha256sum {} + | sort) | cmp -s - "$work/data-before" \
  || fail "the uninstaller changed the data folder"
if "$wine" reg query "$key" >/dev/null 2>&1; then
  fail "the installed-apps entry stayed"
fi
if "$wine" reg query 'HKCU\Software\Classes\.pdf\OpenWithProgids' /v TARVO-Spielbericht.PDF >/dev/null 2>&1; then
  fail "the \"Öffnen mit\" entry stayed"
fi
find "$WINEPREFIX/drive_c" -name 'TARVO-Spielbericht.lnk' | grep -q . && fail "the Start-menu entry stayed"
echo "installed, installed again over it, uninstalled; the data folder unchanged"
