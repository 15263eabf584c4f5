#!/usr/bin/env bash
# The installation folder's program starts under Wine with only its own DLLs (no WINEPATH): the
# update health check writes its receipt, and the self-test passes on the five sample reports.
#   installed_program_test.sh INSTALL_FOLDER SAMPLE_REPORTS_FOLDER
source "$(dirname "$0")/common.sh"
install="$1"
samples="$2"
unset WINEPATH QT_PLUGIN_PATH
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

"$wine" "$install/TARVO-Spielbericht.exe" --update-health-check "$(windows_path "$work/health.json")" \
  || fail "health check ended with $?"
[ "$(cat health.json)" = '{"version": "'"$TARVO_VERSION"'"}' ] || fail "receipt: $(cat health.json)"

for f in frauen_4er.pdf "Jugend U19.pdf" Sportwinner-Spielbericht.pdf Sportwinner_6erMannschaft.pdf u14_beispiel.pdf; do
  cp "$samples/$f" .
done
QT_QPA_PLATFORM=offscreen "$wine" "$install/TARVO-Spielbericht.exe" --self-test || fail "self-test ended with $?"
grep -q '"u14_beispiel.pdf"' self-test-result.json || fail "self-test result: $(cat self-test-result.json)"
echo "health check and self-test passed"
