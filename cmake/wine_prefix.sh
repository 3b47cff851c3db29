#!/bin/sh
# The Wine prefix of the cross build's runs, never the user's ~/.wine: made
# on first use, with one wineserver for a whole run (ctest's, or a
# script's), ended at its end with every Wine process in that prefix.
#
#   wine_prefix.sh start PREFIX
#   wine_prefix.sh stop PREFIX
set -eu
[ $# -eq 2 ] || {
    echo "usage: wine_prefix.sh start|stop PREFIX" >&2
    exit 2
}
# The locale of the runs (see wine.cmake), for the server they share.
export WINEPREFIX="$2" WINEDEBUG=-all LANG=C.UTF-8 LC_ALL=C.UTF-8
case $1 in
start)
    mkdir -p "$WINEPREFIX"
    # One server from first to last: programs that start side by side never
    # meet a server that is going away. One already running is kept.
    wineserver -p </dev/null >/dev/null 2>&1 || true
    # A new prefix takes seconds to make, and one made by an older Wine is
    # brought up to date by the first program: both here, before programs
    # start side by side. Nothing written into the user's home (menu entries,
    # file types), no Mono or Gecko to offer. The services it starts live
    # as long as the server and keep what they were given open: a file, so
    # that no caller waits for the end of a pipe.
    log=$WINEPREFIX/wineboot.log
    if ! WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" wineboot -i </dev/null >"$log" 2>&1; then
        cat "$log" >&2
        echo "wine_prefix.sh: wineboot failed in $WINEPREFIX" >&2
        exit 1
    fi
    ;;
stop) wineserver -k 2>/dev/null || true ;;
*)
    echo "usage: wine_prefix.sh start|stop PREFIX" >&2
    exit 2
    ;;
esac
