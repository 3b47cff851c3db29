# What the window tests share, sourced in a test's own empty folder: the
# display of the shared server (xvfb.sh), a gauge-host window started in the
# background and its end, window pixels for faceplate pixels, the panel
# against the PNGs of the same steps, the cursor. Before use_display the
# test sets:
#   host       the command that runs the build under test, as an array
#   reference  the command that runs the native build, as an array, which
#              draws the PNGs and runs the scripts that the window is
#              compared with (the same as host natively)
#   check      window_check, which reads the display back
#   script     the script that the window opens on
# open_window sets pid and window, left and top where the window is, and
# WIDTH and HEIGHT its size.

# Faceplate pixels inside the areas that the tests click, and one outside
# every area.
hundreds_up=(169 23) hundreds_down=(169 33) tens_up=(190 20) frq=(131 58) no_area=(10 60)

xvfb_log=""
skip() {
    echo "SKIP: $*"
    exit 77
}
fail() {
    echo "FAIL: $*"
    for f in window.err "$xvfb_log"; do
        [ -s "$f" ] && { echo "--- $f"; tail -n 20 "$f"; }
    done
    exit 1
}

# DISPLAY from the shared server's STATE folder, or a skip where none runs.
use_display() {
    xvfb_log=$1/xvfb.log
    command -v xdotool >/dev/null || fail "xdotool is missing: script/bootstrap installs it"
    [ -s "$1/display" ] || fail "no display server: the test runs on the fixture that xvfb.sh starts"
    local display
    display=$(cat "$1/display")
    case $display in none:*) skip "${display#none: }" ;; esac
    export DISPLAY=$display
    # A gauge-host still running when the test ends, by a failure, is ended
    # with it: only while it runs, as its pid may be another's afterwards.
    pid=""
    trap '[ -n "$pid" ] && kill $pid 2>/dev/null' EXIT
}

# The panel's size in the window: at a scale, or at a width.
at_scale() {
    across=$((340 * $1)) down=$((71 * $1))
}
at_width() {
    across=$1 down=$((($1 * 71 * 2 + 340) / 680))
}
# The window pixel at the middle of a faceplate pixel.
at() {
    echo $(((2 * $1 + 1) * across / 680)) $(((2 * $2 + 1) * down / 142))
}

# Starts gauge-host with a window in the background, the pointer first put
# in a corner of the screen away from it, so that what one test left under
# the pointer is not the next one's start.
open_window() {
    xdotool mousemove 1023 767
    "${host[@]}" --window "$@" >window.out 2>window.err &
    pid=$!
    window=""
    for _ in $(seq 200); do
        window=$(xdotool search --onlyvisible --name '^gauge-host: ' 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        if ! kill -0 $pid 2>/dev/null; then
            wait $pid
            pid=""
            fail "gauge-host ended before its window showed"
        fi
        sleep 0.1
    done
    [ -n "$window" ] || fail "no window named gauge-host: ... after 20 seconds"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    left=$X top=$Y
}

# Polls for up to 10 seconds until the command succeeds.
eventually() {
    for _ in $(seq 100); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# Waits for gauge-host to end by itself: its exit status in status.
wait_end() {
    ended() { ! kill -0 $pid 2>/dev/null; }
    eventually ended || fail "gauge-host still runs 10 seconds after $1"
    wait $pid
    status=$?
    pid=""
}

quit() {
    xdotool key q
    wait_end q
    [ $status -eq 0 ] || fail "exit status $status after q"
}

# Clicks and keys in the window: STEPS ("click X Y" at a faceplate pixel or
# "key K", ;-separated).
play() {
    local step s what x y
    IFS=';' read -ra step <<<"$1"
    for s in "${step[@]}"; do
        read -r what x y <<<"$s"
        if [ "$what" = key ]; then
            xdotool key "$x"
        else
            xdotool mousemove --window "$window" $(at $x $y) click 1
        fi
    done
}

# shown PNG: the window shows PNG's pixels, within 20 seconds (gauge-host.exe
# under Wine takes its time at start).
shown() {
    "$check" match $left $top "$1" 20 "${1%.png}-shown.png"
}

# panel DRAWN STEPS [OPENED]: the window, opened on the script at OPENED
# (DRAWN where none is given), shows the PNG that the native build draws at
# DRAWN for the same state, then after STEPS (as play takes them) the PNG
# of the script with the same steps, whose output is in end.out (at_scale
# or at_width set beforehand for DRAWN). The readouts show a variable that
# changes at the second frame after it: two frames are the state that the
# window's frames have long reached.
panel() {
    local drawn=$1 steps=$2 opened=${3:-$1} step s
    IFS=';' read -ra step <<<"$steps"
    { cat "$script"; echo "frame 2"; } >start.gauge
    {
        cat "$script"
        for s in "${step[@]}"; do
            [ "$s" = "key e" ] && echo "set extended 1.0" || echo "$s"
        done
        echo "frame 2"
    } >end.gauge
    "${reference[@]}" $drawn --png start.png start.gauge >/dev/null || fail "gauge-host $drawn start.gauge"
    "${reference[@]}" $drawn --png end.png end.gauge >end.out || fail "gauge-host $drawn end.gauge"
    open_window $opened "$script"
    shown start.png || fail "at $opened the window does not show the panel of $(basename "$script") as the PNG does"
    play "$steps"
    shown end.png || fail "at $opened after $steps the window does not show what the PNG does"
}

# The cursor after a move to a faceplate pixel, once it is not the one
# before (or after 10 seconds).
cursor_at() {
    local before now
    before=$("$check" cursor)
    xdotool mousemove --window "$window" $(at "$1" "$2")
    changed() {
        now=$("$check" cursor)
        [ "$now" != "$before" ]
    }
    eventually changed
    printf '%s\n' "$now"
}
