#!/usr/bin/env bash
# spielbericht-cli.exe parse gives the same bytes and exit code as the Linux build for every
# sample report in all four producer forms (and for the broken ones).
#   cli_parity_test.sh WINDOWS_CLI LINUX_CLI REPORTS_FOLDER
source "$(dirname "$0")/common.sh"
windows_cli="$1"
linux_cli="$2"
reports="$3"
[ -x "$linux_cli" ] || fail "the Linux build's $linux_cli is missing (scripts/test-windows builds it)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
compared=0
while IFS= read -r -d '' pdf; do
  linux_code=0
  windows_code=0
  "$linux_cli" parse "$pdf" >"$work/linux" 2>/dev/null || linux_code=$?
  "$wine" "$windows_cli" parse "$(windows_path "$pdf")" >"$work/windows" 2>/dev/null || windows_code=$?
  [ "$linux_code" = "$windows_code" ] || fail "$pdf: exit code $windows_code on Windows, $linux_code on Linux"
  cmp -s "$work/linux" "$work/windows" || {
    diff "$work/linux" "$work/windows" | head -20 >&2
    fail "$pdf: the output differs"
  }
  compared=$((compared + 1))
done < <(find "$reports" -name '*.pdf' -print0 | sort -z)
[ "$compared" -ge 28 ] || fail "only $compared reports found"
echo "$compared reports: same output on Windows and Linux"
