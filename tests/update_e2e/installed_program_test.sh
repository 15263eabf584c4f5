#!/usr/bin/env bash
# The installation folder's program as cmake --install lays it out: it names none of the libraries
# that it loads when first needed, and its self-test reads the five sample reports with the PDF
# reader from "_internal".
#   installed_program_test.sh INSTALL_FOLDER SAMPLE_REPORTS_FOLDER PDF_READER_FILE
set -euo pipefail
install="$1"
samples="$2"
reader="$3"
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
[ -f "$install/_internal/$reader" ] || fail "no _internal/$reader in the installation"
needed="$(readelf -d "$install/TARVO-Spielbericht" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
for late in libpoppler libzip libqrencode libcrypto libcurl libsecret; do
  if grep -q "^$late" <<<"$needed"; then
    fail "the program names $late, which it loads when first needed"
  fi
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
for f in frauen_4er.pdf "Jugend U19.pdf" Sportwinner-Spielbericht.pdf Sportwinner_6erMannschaft.pdf u14_beispiel.pdf; do
  cp "$samples/$f" .
done
HOME="$work" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen \
  "$install/TARVO-Spielbericht" --self-test || fail "self-test ended with $?"
grep -q '"u14_beispiel.pdf"' self-test-result.json || fail "self-test result: $(cat self-test-result.json)"
echo "the installed program reads the sample reports"
