#!/usr/bin/env bash
# A display server of its own that the window tests share: CTest starts it
# before the first of them and ends it after the last. Its folder STATE
# holds:
#   display   the display (":N") once it takes clients, or "none: WHY"
#             where no display server starts here (the tests then skip)
#   pid       the server's process id
#   xvfb.log  what it printed
# A test takes the display with use_display STATE (window_lib.sh).
#
#   xvfb.sh start STATE
#   xvfb.sh stop STATE
set -uo pipefail
[ $# -eq 2 ] && { [ "$1" = start ] || [ "$1" = stop ]; } || {
    echo "usage: xvfb.sh start|stop STATE" >&2
    exit 2
}
state=$2

# The server started here, and only while it still runs: a pid that has
# ended may belong to another program by now.
ours() {
    [ -s "$state/pid" ] && [ "$(ps -o comm= -p "$(cat "$state/pid")")" = Xvfb ] &&
        [[ $(ps -o stat= -p "$(cat "$state/pid")") != Z* ]]
}

if [ "$1" = stop ]; then
    if ours; then
        kill "$(cat "$state/pid")"
        for _ in $(seq 50); do
            ours || break
            sleep 0.1
        done
    fi
    rm -f "$state/pid"
    exit 0
fi

ours && kill "$(cat "$state/pid")"
rm -rf "$state" && mkdir -p "$state" || exit 1
none() {
    echo "none: $*" >"$state/display"
    exit 0
}
command -v Xvfb >/dev/null || none "no Xvfb here, so no display server for the window"

# Xvfb takes a free display number and writes it to fd 3 once it listens;
# -noreset keeps it from starting over, refusing clients for a moment,
# whenever its last client leaves. It keeps none of CTest's pipes, which
# CTest would wait on.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
    3>"$state/number" >/dev/null 2>"$state/xvfb.log" </dev/null &
echo $! >"$state/pid"
for _ in $(seq 100); do
    [ -s "$state/number" ] && break
    ours || break
    sleep 0.1
done
[ -s "$state/number" ] || none "Xvfb did not start: $(tail -n 3 "$state/xvfb.log" | tr '\n' ' ')"
display=:$(head -n 1 "$state/number")
if command -v xdotool >/dev/null; then
    for _ in $(seq 100); do
        DISPLAY=$display xdotool getmouselocation >/dev/null 2>&1 && break
        sleep 0.1
    done
    DISPLAY=$display xdotool getmouselocation >/dev/null 2>&1 ||
        none "Xvfb started on $display but takes no client"
fi
echo "$display" >"$state/display"
echo "xvfb: $display"
