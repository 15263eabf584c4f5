#!/usr/bin/env bash
# Runs one test program under Wine: run_under_wine.sh WINE PROGRAM [ARGUMENT]...
# A program that Wine cannot start or that crashes ends, with WINEDEBUG=-all, without a word: every
# status other than 0 is named here, so that such an end can be told from a failed test (1).
# A test program always writes GoogleTest's header first; one that ends with an error before it
# wrote anything never ran a test (seen once, 0.04 s after its start, while the suite's other
# programs ran in the same Wine server; not seen again in over a thousand starts), so it is started
# once more, and said so.
output="$(mktemp "${TMPDIR:-/tmp}/run_under_wine.XXXXXX")"
trap 'rm -f "$output"' EXIT
for attempt in 1 2; do
  "$@" >"$output" 2>&1
  status=$?
  cat "$output"
  if [ "$status" -eq 0 ] || [ -s "$output" ] || [ "$attempt" -eq 2 ]; then
    break
  fi
  echo "run_under_wine: $2 ended with status $status before it wrote anything; starting it once more" >&2
done
[ "$status" -eq 0 ] || echo "run_under_wine: $2 ended with status $status" >&2
exit "$status"
