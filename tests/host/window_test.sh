#!/usr/bin/env bash
# gauge-host's live window on the display server that the window tests
# share (xvfb.sh). The pointer and the keyboard go through the X server
# (xdotool), and what the window shows is read back from the X server's
# screen, so the test sees what a person would. One BEHAVIOUR a run:
#   panel_clicks_keys  on a script, the window shows the panel pixel for
#       pixel as the PNG that gauge-host draws for the same state; after a
#       click on the standby hundreds-up area, one on FRQ and the Extended
#       key, it shows the PNG of the same script with the same clicks,
#       extended 1.0 and frames; q quits with status 0 and what it printed
#       is what the script with the same clicks prints
#   cursor  the cursor follows the areas: the arrow off them, a hand over
#       FRQ, an up cursor over an up area and the same upside down over a
#       down area
#   close  a close from the window's title bar kills the gauge (the last
#       host operations traced) and exits 0, after frames at no more than
#       the rate asked for
#   width_255, width_510  at a width narrower and one wider than the
#       faceplate, the window shows the PNG drawn at that width, and a click
#       reaches the faceplate pixel under it
#   record_replay  a session recorded with --record (clicks, every key that
#       changes something, the frames between) replays to what the window
#       showed: its panel pixel for pixel, and show and vars as a script of
#       the same steps prints them
#   record_refused  a recording that cannot be written, or into the script
#       that runs first, is refused at start-up
#   fault  a fault from a click in the window still exits 3
#   no_display  with no display, --window is refused before any script line
#       runs (needs no display server)
# Exits 77, which CTest counts as skipped, where no display server starts.
#
#   window_test.sh BEHAVIOUR XVFB_STATE WORK HOST CHECK SCRIPT FIXTURE
set -uo pipefail
behaviour=$1 xvfb=$2 work=$3 host=("$4") check=$5 script=$6 fixture=$7
. "$(dirname "$0")/window_lib.sh"

scale=2

panel_clicks_keys() {
    # The readouts show a variable that changes at the second frame after
    # it: two frames are the state that the window's frames have long
    # reached.
    { cat "$script"; echo "frame 2"; } >start.gauge
    {
        cat "$script"
        echo "click ${hundreds_up[*]}"
        echo "click ${frq[*]}"
        echo "set extended 1.0"
        echo "frame 2"
    } >end.gauge
    "${host[@]}" --scale $scale --png start.png start.gauge >start.out || fail "gauge-host start.gauge"
    "${host[@]}" --scale $scale --png end.png end.gauge >end.out || fail "gauge-host end.gauge"

    open_window --scale $scale "$script"
    "$check" match $left $top start.png 10 start-shown.png ||
        fail "the window does not show the panel of $(basename "$script") as the PNG does"

    xdotool mousemove --window "$window" $(at "${hundreds_up[@]}") click 1
    xdotool mousemove --window "$window" $(at "${frq[@]}") click 1
    xdotool key e
    "$check" match $left $top end.png 10 end-shown.png ||
        fail "after hundreds up, FRQ and e the window does not show what the PNG does"

    xdotool key q
    wait_end "q"
    [ $status -eq 0 ] || fail "exit status $status after q"
    diff -u end.out window.out || fail "the window printed other lines than end.gauge"
    [ -s window.err ] && fail "the window printed on standard error"
    echo "window: the panel, two clicks, the Extended key and q as expected"
}

cursor() {
    open_window --scale $scale "$script"
    local arrow hand upward downward
    arrow=$(cursor_at "${no_area[@]}")
    hand=$(cursor_at "${frq[@]}")
    upward=$(cursor_at "${hundreds_up[@]}")
    downward=$(cursor_at "${hundreds_down[@]}")
    [ "$hand" != "$arrow" ] || fail "the cursor over FRQ is the arrow"
    [ "$upward" != "$arrow" ] && [ "$upward" != "$hand" ] || fail "the cursor over hundreds up is no up cursor"
    shape() { tail -n +2 | grep -v '^ *$'; }
    [ "$(shape <<<"$downward")" = "$(shape <<<"$upward" | tac)" ] ||
        fail "the cursor over hundreds down is not the up cursor upside down:"$'\n'"$upward"$'\n'"$downward"
    xdotool key q
    wait_end "q"
    [ $status -eq 0 ] || fail "exit status $status after q"
    echo "window: the cursor follows the areas"
}

close() {
    local rate=40 began ended frames most
    began=$(date +%s%N)
    open_window --rate $rate --trace
    sleep 1
    "$check" close "$window"
    wait_end "the close request"
    ended=$(date +%s%N)
    [ $status -eq 0 ] || fail "exit status $status after the close request"
    [ "$(tail -n 2 window.out)" = "host DetachMouseAreas MouseAreaList GaugeHeader
host KillElements FaceplatePicture" ] || fail "the close did not end with the gauge's kill: $(tail -n 2 window.out)"
    frames=$(grep -c '^host UpdateElements' window.out)
    most=$(((ended - began) * rate / 1000000000 + 1))
    [ "$frames" -ge 5 ] && [ "$frames" -le "$most" ] ||
        fail "$frames frames in $(((ended - began) / 1000000)) ms at --rate $rate"
    echo "window: closed from the title bar, $frames frames at --rate $rate"
}

width() {
    local width=$1
    at_width "$width"
    { cat "$script"; echo "frame 2"; } >width.gauge
    { cat "$script"; echo "click ${hundreds_up[*]}"; echo "click ${no_area[*]}"; echo "frame 2"; } >width-end.gauge
    "${host[@]}" --width $width --png width.png width.gauge >/dev/null || fail "gauge-host --width $width"
    "${host[@]}" --width $width --png width-end.png width-end.gauge >width-end.out ||
        fail "gauge-host --width $width"
    open_window --width $width "$script"
    "$check" match $left $top width.png 10 width-shown.png ||
        fail "at --width $width the window does not show the panel as the PNG does"
    xdotool mousemove --window "$window" $(at "${hundreds_up[@]}") click 1
    xdotool mousemove --window "$window" $(at "${no_area[@]}") click 1
    "$check" match $left $top width-end.png 10 width-end-shown.png ||
        fail "at --width $width the clicks did not reach hundreds up"
    xdotool key q
    wait_end "q"
    diff -u width-end.out window.out || fail "at --width $width the window printed other lines"
    echo "window: at --width $width as drawn, and a click reaches the faceplate"
}

record_replay() {
    open_window --scale $scale --png saved.png --record session.gauge
    xdotool mousemove --window "$window" $(at "${hundreds_up[@]}") click 1
    xdotool key e
    xdotool mousemove --window "$window" $(at "${frq[@]}") click 1
    xdotool key k p p r
    xdotool mousemove --window "$window" $(at "${tens_up[@]}") click 1
    xdotool key s
    # Keys and clicks are handled in order: once s has saved, all are done.
    for _ in $(seq 100); do
        [ -s saved.png ] && break
        sleep 0.1
    done
    [ -s saved.png ] || fail "s saved no PNG in 10 seconds"
    sleep 0.5
    # Each line is written as it happens; the frames since the last one come
    # with the next line: two more frames bring the readouts up to date.
    { cat session.gauge; echo "frame 2"; echo "png replayed.png"; } >replay-now.gauge
    "${host[@]}" --scale $scale replay-now.gauge >/dev/null || fail "the recording so far does not run"
    "$check" match $left $top replayed.png 10 replay-shown.png ||
        fail "the recording so far does not replay to what the window shows"
    xdotool key q
    wait_end "q"
    [ $status -eq 0 ] || fail "exit status $status after q with --record"
    grep -q "^# Recorded in gauge-host's window on .* UTC, as run by$" session.gauge &&
        grep -qx "#     gauge-host --window --scale $scale --png saved.png --record session.gauge" session.gauge ||
        fail "the recording does not say when and how it was made: $(head -n 3 session.gauge)"
    local steps want frames
    steps=$(grep -v -e '^#' -e '^frame ' session.gauge)
    want=$recorded_steps
    [ "$steps" = "$want" ] || fail "the recording holds"$'\n'"$steps"$'\n'"not"$'\n'"$want"
    tail -n 1 session.gauge | grep -qE '^frame [0-9]+$' || fail "the recording does not end with the frames before q"
    frames=$(awk '$1 == "frame" { n += $2 } END { print n }' session.gauge)
    [ "$frames" -ge 5 ] || fail "the recording holds $frames frames for more than half a second at 18 a second"
    { cat session.gauge; echo show; echo vars; } >replay.gauge
    { echo "$want" | grep -v '^png'; echo "frame 2"; echo show; echo vars; } >same-steps.gauge
    "${host[@]}" replay.gauge >replay.out || fail "the recording does not replay"
    "${host[@]}" same-steps.gauge >same-steps.out || fail "gauge-host same-steps.gauge"
    diff -u <(tail -n 2 same-steps.out) <(tail -n 2 replay.out) ||
        fail "the replay ends in another state than the window"
    echo "window: the recorded session replays to what the window showed"
}

# Found at start-up, before any script line runs or the window opens.
record_refused() {
    local into path why odd shown
    echo show >nothing.gauge
    for into in "no-such-folder/session.gauge:No such file or directory" "/dev/full:No space left on device"; do
        path=${into%%:*} why=${into#*:}
        timeout 20 "${host[@]}" --window --record "$path" nothing.gauge >window.out 2>window.err
        status=$?
        [ $status -eq 2 ] && [ ! -s window.out ] &&
            grep -qxF "gauge-host: --record: cannot write $path: $why" window.err ||
            fail "a recording into $path that cannot be written: exit status $status, $(cat window.err)"
    done
    # Recording into the script that runs first would empty it before it
    # runs, named as a file or read through standard input; the name shown
    # escaped.
    odd=$'no\033thing.gauge'
    cp nothing.gauge "$odd"
    for into in "./$odd $odd" "$odd -"; do
        timeout 20 "${host[@]}" --window --record $into <"$odd" >window.out 2>window.err
        status=$?
        shown=${into%% *}
        [ $status -eq 2 ] && [ ! -s window.out ] && cmp -s nothing.gauge "$odd" &&
            grep -qxF "gauge-host: --record: ${shown//$'\033'/\\x1B} is the script that runs first; record into another file" window.err ||
            fail "a recording into the script ($into): exit status $status, $(cat window.err)"
    done
    echo "window: recordings that cannot be made are refused at start-up"
}

fault() {
    echo "env set mouse" >fault.gauge
    open_window --module "$fixture" fault.gauge
    xdotool mousemove --window "$window" $(at 10 10) click 1
    wait_end "a click that breaks a host rule"
    [ $status -eq 3 ] || fail "exit status $status after a fault"
    grep -q '^gauge-host: fault: the routine of mouse area' window.err || fail "no fault reported"
    echo "window: a fault from a click exits 3"
}

# With no display at all, a clear refusal rather than a window nobody sees.
no_display() {
    timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY "${host[@]}" --window >/dev/null 2>nowhere.err </dev/null
    status=$?
    [ $status -eq 2 ] && grep -q '^gauge-host: --window: ' nowhere.err ||
        fail "with no display: exit status $status, $(cat nowhere.err)"
    # ... before a script runs, with nothing from it nor from the window
    # library.
    printf 'show\nframe 2\nclick 130 55\n' >nowhere.gauge
    timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR "${host[@]}" --window nowhere.gauge \
        >nowhere.out 2>nowhere.err </dev/null
    status=$?
    [ $status -eq 2 ] && [ ! -s nowhere.out ] && [ "$(wc -l <nowhere.err)" -eq 1 ] &&
        grep -q '^gauge-host: --window: ' nowhere.err ||
        fail "with no display and a script: exit status $status, $(cat nowhere.out nowhere.err)"
    echo "window: refused with no display, before the script"
}

rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
unset "${STANDBY_VARIABLE:?the build sets it from tuner/saved_standby.h}"
case $behaviour in
no_display) no_display ;;
panel_clicks_keys | cursor | close | record_replay | record_refused | fault)
    use_display "$xvfb"
    at_scale $scale
    $behaviour
    ;;
width_*)
    use_display "$xvfb"
    width "${behaviour#width_}"
    ;;
*)
    echo "window_test.sh: no behaviour $behaviour" >&2
    exit 2
    ;;
esac
