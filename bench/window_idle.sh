#!/usr/bin/env bash
# What gauge-host's live window costs while nobody touches it: the CPU time
# that the process takes over a stretch of seconds, as a share of one core,
# read from /proc before and after, once the window shows. It runs on an
# Xvfb display of its own, large enough for the widest panel, so that the
# width asked for is the width drawn.
#   bench/window_idle.sh [--seconds N] [--wine] HOST
# HOST is build/native/gauge-host, or with --wine build/win32/gauge-host.exe
# (run by wine, which becomes the program's process, in a Wine prefix of
# the benchmark's own beside the build, whose server finds its display; the figure is
# gauge-host.exe's own, without the Wine server's share).
set -euo pipefail
seconds=10 wine=""
while [ $# -gt 1 ]; do
    case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --wine) wine=wine; shift ;;
    *) break ;;
    esac
done
host=$1
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || {
    echo "window_idle: needs Xvfb and xdotool (script/bootstrap installs them)" >&2
    exit 1
}

work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 2800x1000x24 -nolisten tcp -noreset 3>"$work/display" \
    2>"$work/xvfb.log" </dev/null &
xvfb=$!
pid=""
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "window_idle: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$work/display")
if [ -n "$wine" ]; then
    # Beside the build's own prefix, never the user's, made as that one is;
    # its one server, started on this run's display, ends with the run.
    WINEPREFIX=$(cd "$(dirname "$host")" && pwd)/wine-window-idle
    export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    prefix_script=$(dirname "$0")/../cmake/wine_prefix.sh
    "$prefix_script" start "$WINEPREFIX"
    trap '[ -n "$pid" ] && kill $pid 2>/dev/null; "$prefix_script" stop "$WINEPREFIX"; kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$work"' EXIT
fi

ticks=$(getconf CLK_TCK)
# utime + stime of a process, in clock ticks.
cpu() {
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}
measure() {
    $wine "$host" --window "$@" >/dev/null 2>"$work/err" &
    pid=$!
    local window="" _
    for _ in $(seq 300); do
        window=$(xdotool search --onlyvisible --name '^gauge-host: ' 2>/dev/null | head -n 1) || true
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "window_idle: no window for $*" >&2; cat "$work/err" >&2; exit 1; }
    sleep 1
    local before after size
    size=$(xdotool getwindowgeometry "$window" | sed -n 's/ *Geometry: //p')
    before=$(cpu "$pid")
    sleep "$seconds"
    after=$(cpu "$pid")
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
    awk -v t=$((after - before)) -v hz="$ticks" -v s="$seconds" -v what="${*:-defaults}" \
        -v size="$size" 'BEGIN { printf "window idle %-22s %9s  %5.2f %% of a core over %d s\n",
            what, size, 100 * t / hz / s, s }'
}

measure
measure --scale 3
measure --width 2720
measure --rate 100
measure --width 2720 --rate 100
