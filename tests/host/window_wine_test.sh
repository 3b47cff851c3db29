#!/usr/bin/env bash
# The window tests (window_test.sh) for the Windows build, gauge-host.exe
# under Wine, on the display server that the window tests share (xvfb.sh),
# against the native build's pictures and runs.
# Wine shows windows on the display that its server's first program found,
# and the cross build's other tests run in a server with none: these runs
# have a Wine prefix of their own, made once (start) and kept for the next
# run, and each starts its own server there and ends it; stop ends one
# that is left.
# Exits 77, which CTest counts as skipped, where no display server starts
# or the native build's gauge-host and display checker are not there.
#
#   window_wine_test.sh PREFIX start|stop
#   window_wine_test.sh PREFIX BEHAVIOUR XVFB_STATE WORK CHECK SCRIPT FIXTURE NATIVE_HOST HOST.exe
set -uo pipefail
prefix=$1
shift
. "$(dirname "$0")/window_lib.sh"
# Nothing written into the user's home (menu entries, file types), no Mono
# or Gecko to offer: as in the project's own prefix.
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# The window keeps its frame on the screen: the 1024 by 768 display less
# Wine's frame, a border of 3 pixels around it and a caption of 19.
export WINDOW_ROOM="1018 by 743"

case $1 in
start)
    # Made or brought up to date as the build's own prefix is, and its
    # server, started here with no display, ended again.
    prefix_script=$(dirname "$0")/../../cmake/wine_prefix.sh
    "$prefix_script" start "$prefix" && "$prefix_script" stop "$prefix"
    exit
    ;;
stop)
    [ -d "$prefix" ] && wineserver -k 2>/dev/null
    exit 0
    ;;
esac

[ $# -eq 8 ] || {
    echo "usage: window_wine_test.sh PREFIX BEHAVIOUR XVFB_STATE WORK CHECK SCRIPT FIXTURE NATIVE_HOST HOST.exe" >&2
    exit 2
}
check=$4 native=$7 exe=$8
[ -x "$native" ] && [ -x "$check" ] ||
    skip "no native build at $(dirname "$native") to compare with: build the native preset first"
[ -d "$prefix" ] || fail "no Wine prefix at $prefix: the test runs on the fixture that makes it"
# A server of this run's own, which finds this run's display or none.
wineserver -k 2>/dev/null
wineserver -w
bash "$(dirname "$0")/window_test.sh" "${@:1:7}" wine "$exe"
status=$?
wineserver -k 2>/dev/null
exit $status
