#!/usr/bin/env bash
# tarvo-release.exe packs the Windows installation folder, signs it with the development key and
# accepts its own package with the Windows program's checks (lint), all under Wine.
#   release_package_test.sh TARVO_RELEASE_EXE INSTALL_FOLDER DEV_PRIVATE_KEY
source "$(dirname "$0")/common.sh"
release="$1"
install="$2"
key="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
run() {
  "$wine" "$release" "$@" || fail "tarvo-release $1 ended with $?"
}
printf 'Version %s\n\n- Testfassung.\n' "$TARVO_VERSION" >notes.txt
run pack "$(windows_path "$install")" --version "$TARVO_VERSION" --out release.zip >/dev/null
run sign release.zip --url "https://kegeln-tarvo.example/sites/default/files/tool/release.zip" \
  --version "$TARVO_VERSION" --minimum-updater 0.80 --notes notes.txt --key "$(windows_path "$key")" --out site
run verify site/update.json site/update.json.sig
run lint release.zip --manifest site/update.json >lint.txt
cat lint.txt
# the package holds the Windows programs and their runtime in its one top folder, with "/" paths
unzip -Z1 release.zip >entries.txt
for entry in TARVO-Spielbericht.exe TARVO-Update.exe update-files.json _internal/Qt6Core.dll \
  _internal/_internal.manifest _internal/plugins/platforms/qwindows.dll; do
  grep -qxF "TARVO-Spielbericht/$entry" entries.txt || fail "the package lacks $entry"
done
echo "packed, signed, verified and linted"
