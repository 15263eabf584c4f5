#!/usr/bin/env bash
# Runs one test program under Wine: run_under_wine.sh WINE PROGRAM [ARGUMENT]...
# A program that Wine cannot start or that crashes ends, with WINEDEBUG=-all, without a word: every
# status other than 0 is named here, so that such an end can be told from a failed test (1).
"$@"
status=$?
[ "$status" -eq 0 ] || echo "run_under_wine: $2 ended with status $status" >&2
exit "$status"
