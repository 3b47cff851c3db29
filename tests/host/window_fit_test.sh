#!/usr/bin/env bash
# The live window's size on the shared display of 1024 by 768 (xvfb.sh),
# and its sleep. One BEHAVIOUR a run:
#   fit_width, fit_scale  a --width or --scale that the display cannot show
#       whole is reduced to the largest that fits, said on standard error;
#       the window shows the PNG drawn at that size, and a click reaches the
#       faceplate pixel under it
#   status_in_title  where the status line does not fit across the panel,
#       the title holds it, and follows what a key changes
#   click_between_frames  at one frame a second, a click reaches the gauge
#       at once, not at the next frame: the window wakes for it
# Exits 77, which CTest counts as skipped, where no display server starts.
#
#   window_fit_test.sh BEHAVIOUR XVFB_STATE WORK HOST CHECK SCRIPT
set -uo pipefail
behaviour=$1 xvfb=$2 work=$3 host=("$4") check=$5 script=$6
. "$(dirname "$0")/window_lib.sh"


# fitted OPTION ASKED FITTED: the window at ASKED shows the panel at FITTED
# (at_scale or at_width set beforehand).
fitted() {
    local option=$1 asked=$2 fitted=$3
    { cat "$script"; echo "frame 2"; } >start.gauge
    { cat "$script"; echo "click ${hundreds_up[*]}"; echo "frame 2"; } >end.gauge
    "${host[@]}" $option $fitted --png start.png start.gauge >/dev/null || fail "gauge-host $option $fitted"
    "${host[@]}" $option $fitted --png end.png end.gauge >/dev/null || fail "gauge-host $option $fitted"
    open_window $option $asked "$script"
    [ "$WIDTH" -eq "$across" ] || fail "at $option $asked the window is $WIDTH wide, not $across"
    [ "$(cat window.err)" = "gauge-host: --window: $option $asked does not fit the display's 1024 by 768 pixels: the window is at $option $fitted" ] ||
        fail "at $option $asked standard error says: $(cat window.err)"
    "$check" match $left $top start.png 10 start-shown.png ||
        fail "at $option $asked the window does not show the PNG drawn at $option $fitted"
    xdotool mousemove --window "$window" $(at "${hundreds_up[@]}") click 1
    "$check" match $left $top end.png 10 end-shown.png ||
        fail "at $option $asked a click does not reach hundreds up"
    xdotool key q
    wait_end q
    [ $status -eq 0 ] || fail "exit status $status after q at $option $asked"
    echo "window: $option $asked fitted to the display as $option $fitted"
}

title_has() {
    xdotool getwindowname "$window" | grep -qF -- "$1"
}

status_in_title() {
    at_width 100
    open_window --width 100 "$script"
    [ "$HEIGHT" -eq "$down" ] || fail "at --width 100 the window is $HEIGHT high, not the panel's $down"
    title_has "gauge-host: " && title_has "active=0x281 extension=0x0 extended=0" &&
        title_has "knob=0 gate_a=1 gate_b=1" ||
        fail "at --width 100 the title holds no status: $(xdotool getwindowname "$window")"
    # The keys go to the window under the pointer.
    xdotool mousemove --window "$window" 1 1 key e
    eventually title_has "extended=1" || fail "the title does not follow e: $(xdotool getwindowname "$window")"
    xdotool key q
    wait_end q
    [ -s window.err ] && fail "at --width 100 the window printed on standard error"
    echo "window: the status line in the title at --width 100"
}

click_between_frames() {
    local took
    click_between_frames_took "$script"
    xdotool key q
    wait_end q
    echo "window: a click between two frames reached the gauge after $took ms"
}

rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
unset "${STANDBY_VARIABLE:?the build sets it from tuner/saved_standby.h}"
use_display "$xvfb"
case $behaviour in
fit_width) at_width 1024 && fitted --width 2720 1024 ;;
fit_scale) at_scale 3 && fitted --scale 8 3 ;;
status_in_title | click_between_frames) $behaviour ;;
*)
    echo "window_fit_test.sh: no behaviour $behaviour" >&2
    exit 2
    ;;
esac
