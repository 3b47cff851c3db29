# What the window tests share, sourced in a test's own empty folder: the
# display of the shared server (xvfb.sh), a gauge-host window started in the
# background and its end, window pixels for faceplate pixels, the cursor.
# Before use_display the test sets:
#   host    the command that runs gauge-host, as an array
#   check   window_check, which reads the display back
# open_window sets pid and window, and left and top where the window is.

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

# Waits for gauge-host to end by itself: its exit status in status.
wait_end() {
    for _ in $(seq 100); do
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    kill -0 $pid 2>/dev/null && fail "gauge-host still runs 10 seconds after $1"
    wait $pid
    status=$?
    pid=""
}

# The cursor after a move to a faceplate pixel, once it is not the one
# before (or after 5 seconds).
cursor_at() {
    local before now
    before=$("$check" cursor)
    xdotool mousemove --window "$window" $(at "$1" "$2")
    for _ in $(seq 50); do
        now=$("$check" cursor)
        [ "$now" != "$before" ] && break
        sleep 0.1
    done
    printf '%s\n' "$now"
}

# Polls for up to 5 seconds until the command succeeds.
eventually() {
    for _ in $(seq 50); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# At one frame a second, a click on FRQ between two frames reaches the gauge
# at once, not at the next frame: the milliseconds it took in took.
click_between_frames_took() {
    at_scale 2
    open_window --scale 2 --rate 1 "$@"
    sleep 1.1
    xdotool mousemove --window "$window" $(at "${frq[@]}") click 1
    local clicked
    clicked=$(date +%s%N)
    eventually grep -q '^event 0x100B2 ' window.out || fail "the click on FRQ sent nothing"
    took=$((($(date +%s%N) - clicked) / 1000000))
    [ $took -lt 700 ] || fail "the click reached the gauge $took ms after it, at one frame a second"
}

# The lines, besides comments and frames, that the recording of the session
# that the record tests play holds.
recorded_steps="click ${hundreds_up[*]}
set extended 1.0
click ${frq[*]}
set knob 1.0
set gate_a 0.0
set gate_b 0.0
set gate_a 1.0
set gate_b 1.0
reload
click ${tens_up[*]}
png saved.png"
