#!/usr/bin/env bash
# The Windows build's live window under Wine, on the display server that
# the window tests share (xvfb.sh), the pointer and keyboard through the X
# server (xdotool) and the screen read back from it, against the native
# build's pictures and runs. One BEHAVIOUR a run:
#   scale_2, width_510  the window shows the PNG that the native build draws
#       for the same state, pixel for pixel, and after clicks (and, at the
#       scale, the Extended key) the PNG of the same script with the same
#       steps; at the scale the cursor follows the areas; q ends it with 0,
#       having printed what that script prints
#   click_between_frames  at one frame a second, a click reaches the gauge
#       at once
#   record_replay  a session recorded with --record replays, in the native
#       build, to what the window showed, and to the same show and vars in
#       both builds; a recording into the script that runs first is refused
#   no_display  with no display, --window is refused before any script line
#       runs
# Wine shows windows on the display that its server's first program found,
# and the cross build's other tests run in a server with none: these runs
# have a Wine prefix of their own, made once (prefix_start) and kept for
# the next run, and each starts its own server there, which prefix_stop
# ends if one is left.
# Exits 77, which CTest counts as skipped, where no display server starts
# or the native build's gauge-host and display checker are not there.
#
#   window_wine_test.sh BEHAVIOUR XVFB_STATE WORK PREFIX HOST.exe NATIVE_HOST CHECK SCRIPT
set -uo pipefail
behaviour=$1 xvfb=$2 work=$3 prefix=$4 exe=$5 native=$6 check=$7 script=$8
. "$(dirname "$0")/window_lib.sh"
# Nothing written into the user's home (menu entries, file types), no Mono
# or Gecko to offer: as in the project's own prefix.
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
host=(wine "$exe")

case $behaviour in
prefix_start)
    # Made or brought up to date as the build's own prefix is, and its
    # server, started here with no display, ended again.
    prefix_script=$(dirname "$0")/../../cmake/wine_prefix.sh
    "$prefix_script" start "$prefix" && "$prefix_script" stop "$prefix"
    exit
    ;;
prefix_stop)
    [ -d "$prefix" ] && wineserver -k 2>/dev/null
    exit 0
    ;;
esac


# The window at OPTION, then STEPS ("click X Y" or "key K", ;-separated).
panel() {
    local option=$1 s what x y
    IFS=';' read -ra step <<<"$2"
    { cat "$script"; echo "frame 2"; } >start.gauge
    {
        cat "$script"
        for s in "${step[@]}"; do
            [ "$s" = "key e" ] && echo "set extended 1.0" || echo "$s"
        done
        echo "frame 2"
    } >end.gauge
    "$native" $option --png start.png start.gauge >/dev/null || fail "gauge-host $option start.gauge"
    "$native" $option --png end.png end.gauge >end.out || fail "gauge-host $option end.gauge"
    open_window $option "$script"
    "$check" match $left $top start.png 20 start-shown.png ||
        fail "at $option the window does not show the panel as the native PNG does"
    for s in "${step[@]}"; do
        read -r what x y <<<"$s"
        if [ "$what" = key ]; then
            xdotool key "$x"
        else
            xdotool mousemove --window "$window" $(at $x $y) click 1
        fi
    done
    "$check" match $left $top end.png 20 end-shown.png ||
        fail "at $option after $2 the window does not show what the native PNG does"
}

quit() {
    xdotool key q
    wait_end q
    [ $status -eq 0 ] || fail "exit status $status after q"
}

scale_2() {
    at_scale 2
    panel "--scale 2" "click ${hundreds_up[*]};click ${frq[*]};key e"
    local arrow hand upward downward
    arrow=$(cursor_at "${no_area[@]}")
    hand=$(cursor_at "${frq[@]}")
    upward=$(cursor_at "${hundreds_up[@]}")
    downward=$(cursor_at "${hundreds_down[@]}")
    [ "$hand" != "$arrow" ] && [ "$upward" != "$arrow" ] && [ "$upward" != "$hand" ] ||
        fail "the cursor does not follow the areas: arrow, hand, up"$'\n'"$arrow"$'\n'"$hand"$'\n'"$upward"
    shape() { tail -n +2 | grep -v '^ *$'; }
    [ "$(shape <<<"$downward")" = "$(shape <<<"$upward" | tac)" ] ||
        fail "the cursor over hundreds down is not the up cursor upside down"
    quit
    diff -u end.out window.out || fail "the window printed other lines than end.gauge"
    echo "window under Wine: the panel, two clicks, the Extended key, the cursor and q as expected"
}

width_510() {
    at_width 510
    panel "--width 510" "click ${hundreds_up[*]};click ${no_area[*]}"
    quit
    diff -u end.out window.out || fail "the window printed other lines than end.gauge"
    echo "window under Wine: at --width 510 the panel and two clicks as expected"
}

click_between_frames() {
    local took
    click_between_frames_took "$script"
    quit
    echo "window under Wine: a click between two frames reached the gauge after $took ms"
}

record_replay() {
    at_scale 2
    open_window --scale 2 --png saved.png --record session.gauge
    xdotool mousemove --window "$window" $(at "${hundreds_up[@]}") click 1
    xdotool key e
    xdotool mousemove --window "$window" $(at "${frq[@]}") click 1
    xdotool key k p p r
    xdotool mousemove --window "$window" $(at "${tens_up[@]}") click 1
    xdotool key s
    eventually test -s saved.png || fail "s saved no PNG in 5 seconds"
    sleep 0.5
    # The frames since the last line come with the next one: two more
    # bring the readouts up to date.
    { cat session.gauge; echo "frame 2"; echo "png replayed.png"; } >replay-now.gauge
    "$native" --scale 2 replay-now.gauge >/dev/null || fail "the recording so far does not run natively"
    "$check" match $left $top replayed.png 20 replay-shown.png ||
        fail "the recording so far does not replay natively to what the window shows"
    quit
    local steps want
    steps=$(grep -v -e '^#' -e '^frame ' session.gauge)
    want=$recorded_steps
    [ "$steps" = "$want" ] || fail "the recording holds"$'\n'"$steps"$'\n'"not"$'\n'"$want"
    { grep -v '^png ' session.gauge; echo show; echo vars; } >replay.gauge
    "$native" replay.gauge >native.out || fail "the recording does not replay natively"
    "${host[@]}" replay.gauge >windows.out || fail "the recording does not replay under Wine"
    diff -u <(tail -n 2 native.out) <(tail -n 2 windows.out) ||
        fail "the two builds replay the recording to different states"
    # Recording into the script that runs first would empty it before it
    # runs.
    echo show >same.gauge
    "${host[@]}" --window --record ./same.gauge same.gauge >window.out 2>window.err
    status=$?
    [ $status -eq 2 ] && [ ! -s window.out ] && [ "$(cat same.gauge)" = show ] &&
        grep -qxF "gauge-host: --record: ./same.gauge is the script that runs first; record into another file" window.err ||
        fail "a recording into the script: exit status $status, $(cat window.err)"
    echo "window under Wine: recorded, replayed alike by both builds, refused into the script"
}

# Under a Wine server of its own that finds no display.
no_display() {
    printf 'show\nframe 2\nclick 130 55\n' >nowhere.gauge
    timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY "${host[@]}" --window nowhere.gauge \
        >nowhere.out 2>nowhere.err </dev/null
    status=$?
    wineserver -k 2>/dev/null
    [ $status -eq 2 ] && [ ! -s nowhere.out ] && [ "$(wc -l <nowhere.err)" -eq 1 ] &&
        grep -q '^gauge-host: --window: no display to show a window on' nowhere.err ||
        fail "with no display: exit status $status, $(cat nowhere.out nowhere.err)"
    echo "window under Wine: refused with no display, before the script"
}

rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
unset "${STANDBY_VARIABLE:?the build sets it from tuner/saved_standby.h}"
[ -x "$native" ] && [ -x "$check" ] ||
    skip "no native build at $(dirname "$native") to compare with: build the native preset first"
[ -d "$prefix" ] || fail "no Wine prefix at $prefix: the test runs on the fixture that makes it"
# A server of this run's own, which finds this run's display or none.
wineserver -k 2>/dev/null
wineserver -w
case $behaviour in
no_display) no_display ;;
scale_2 | width_510 | click_between_frames | record_replay)
    use_display "$xvfb"
    $behaviour
    ;;
*)
    echo "window_wine_test.sh: no behaviour $behaviour" >&2
    exit 2
    ;;
esac
