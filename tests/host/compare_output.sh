#!/usr/bin/env bash
# Runs a command and compares its standard output with a golden file: the
# command must print exactly that, nothing on standard error, and exit 0.
#
#   compare_output.sh GOLDEN COMMAND...
set -uo pipefail
golden=$1
shift
export WINEDEBUG=-all
unset "${STANDBY_VARIABLE:?the build sets it from tuner/saved_standby.h}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$@" >"$work/stdout" 2>"$work/stderr"
status=$?
ok=1
if ! diff -u "$golden" "$work/stdout"; then ok=0; fi
if [ -s "$work/stderr" ]; then
    echo "standard error:"
    cat "$work/stderr"
    ok=0
fi
if [ $status -ne 0 ]; then
    echo "exit status $status"
    ok=0
fi
[ $ok -eq 1 ]
