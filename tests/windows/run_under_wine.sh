#!/usr/bin/env bash
# Runs one test program under Wine: run_under_wine.sh WINE PROGRAM [ARGUMENT]...
# A program that Wine cannot start or that crashes ends with a status other than GoogleTest's 0 and
# 1 and, with WINEDEBUG=-all, without a word: that status is named here.
"$@"
status=$?
case "$status" in
  0 | 1) ;;
  *) echo "run_under_wine: $2 ended with status $status" >&2 ;;
esac
exit "$status"
