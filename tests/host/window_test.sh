#!/usr/bin/env bash
# gauge-host's live window on the display server that the window tests
# share (xvfb.sh), for either build: natively (SDL), or gauge-host.exe
# under Wine (window_wine_test.sh runs it so). The pointer and the keyboard
# go through the X server (xdotool), and what the window shows is read back
# from the X server's screen, so the test sees what a person would; the
# window is compared with the PNGs that the native build draws and the
# output of the scripts it runs. One BEHAVIOUR a run:
#   panel_clicks_keys  on a script, the window shows the panel pixel for
#       pixel as the PNG drawn for the same state; after a click on the
#       standby hundreds-up area, one on FRQ and the Extended key, it shows
#       the PNG of the same script with the same clicks, extended 1.0 and
#       frames, again once a window over it is gone, and F1 puts the help
#       over it and takes it away; q quits with status 0 and what it printed is what the script
#       with the same clicks prints, with nothing on standard error
#   cursor  the cursor follows the areas: the arrow off them, a hand over
#       FRQ, an up cursor over an up area and the same upside down over a
#       down area; Esc quits
#   close  a close from the window's title bar kills the gauge (the last
#       host operations traced) and exits 0, after frames at no more than
#       the rate asked for
#   width_255, width_510  at a width narrower and one wider than the
#       faceplate, the window shows the PNG drawn at that width, and a click
#       reaches the faceplate pixel under it
#   fit_width, fit_scale  a --width or --scale that the display (1024 by
#       768) cannot show whole is reduced to the largest that fits the
#       window's room there, said on standard error; the window shows the
#       PNG drawn at that size, and a click reaches the faceplate pixel
#       under it
#   fit_workarea  where a window manager's panels leave less room than the
#       screen (_NET_WORKAREA), the window fits that room (natively only)
#   status_in_title  where the status line does not fit across the panel,
#       the title holds it, and follows what a key changes
#   click_between_frames  at one frame a second, a click reaches the gauge
#       at once, not at the next frame: the window wakes for it; and the
#       cursor follows a move of the pointer at once
#   record_replay  a session recorded with --record (clicks, every key that
#       changes something, the frames between) replays to what the window
#       showed: its panel pixel for pixel, and show and vars, with which it
#       ends, as a script of the same steps prints them, the same in both
#       builds; the save is a comment, and a replay writes no file
#   record_full  clicks until the recording outgrows the file-size limit
#       (as a full disk does) end the session with 2 and the reason; the
#       recording ends at its last whole line and replays
#   record_refused  a recording that cannot be written, or into the script
#       that runs first, another output or the module, is refused at
#       start-up; the window's save into the recording is refused as it is
#       asked, and the session goes on
#   record_refused_stdin  and into the script that runs first, read through
#       standard input
#   record_refused_odd_name  and into the script that runs first named with
#       a control character, as a file or on standard input, the name shown
#       escaped
#   fault  a fault from a click in the window still exits 3
#   refused_by_display  a display that refuses to open the window, its
#       surface or the picture's ends the run with 2 after the script, and
#       says why (natively only: SDL's calls replaced)
#   interrupt  Ctrl-C (SIGINT) in the script that runs first ends the run
#       within a second, with 130 and what it printed, before the window
#       opens (natively SIGTERM too, with 143); in the window it ends the
#       session with 130, the recording whole to the end and replayed
#   lost  the window destroyed by another program (xdotool windowclose),
#       or the connection to the display lost (windowkill), ends the
#       session with 4 and gauge-host's words, the recording whole
#   no_display  with no display, --window is refused before any script line
#       runs (needs no display server)
# Exits 77, which CTest counts as skipped, where no display server starts.
#
#   window_test.sh BEHAVIOUR XVFB_STATE WORK CHECK SCRIPT FIXTURE NATIVE_HOST HOST...
# NATIVE_HOST is the native build's gauge-host, HOST... the command that
# runs the build under test (the same gauge-host natively). WINDOW_ROOM is
# the room that the build's window has on the display, "W by H": by
# default the whole display, as SDL's window has no frame where no window
# manager runs.
set -uo pipefail
behaviour=$1 xvfb=$2 work=$3 check=$4 script=$5 fixture=$6 reference=("$7")
shift 7
host=("$@")
room=${WINDOW_ROOM:-1024 by 768}
. "$(dirname "$0")/window_lib.sh"

panel_clicks_keys() {
    at_scale 2
    panel "--scale 2" "click ${hundreds_up[*]};click ${frq[*]};key e"
    # Uncovered, the window shows the panel again.
    "$check" cover $left $top $WIDTH $HEIGHT
    shown end.png || fail "once uncovered the window does not show the panel again"
    # F1 puts the help over the panel, and a second F1 takes it away.
    xdotool key F1
    sleep 1
    "$check" match $left $top end.png 0.5 >/dev/null 2>&1 && fail "F1 shows no help over the panel"
    xdotool key F1
    shown end.png || fail "a second F1 does not take the help away"
    quit
    diff -u end.out window.out || fail "the window printed other lines than end.gauge"
    [ -s window.err ] && fail "the window printed on standard error"
    echo "window: the panel, two clicks, the Extended key and q as expected"
}

cursor() {
    at_scale 2
    open_window --scale 2 "$script"
    local arrow hand upward downward
    arrow=$(cursor_at "${no_area[@]}")
    hand=$(cursor_at "${frq[@]}")
    upward=$(cursor_at "${hundreds_up[@]}")
    downward=$(cursor_at "${hundreds_down[@]}")
    [ "$hand" != "$arrow" ] || fail "the cursor over FRQ is the arrow:"$'\n'"$hand"
    [ "$upward" != "$arrow" ] && [ "$upward" != "$hand" ] ||
        fail "the cursor over hundreds up is no up cursor:"$'\n'"$upward"
    shape() { tail -n +2 | grep -v '^ *$'; }
    [ "$(shape <<<"$downward")" = "$(shape <<<"$upward" | tac)" ] ||
        fail "the cursor over hundreds down is not the up cursor upside down:"$'\n'"$upward"$'\n'"$downward"
    # The core's own arrows, whole, each with its hot spot at its tip (the
    # Windows build's cursors are the system's size).
    if [ "${host[*]}" = "${reference[*]}" ]; then
        [ "$(head -n 1 <<<"$upward")" = "16x16 7,0" ] && [ "$(head -n 1 <<<"$downward")" = "16x16 7,13" ] ||
            fail "the arrows are $(head -n 1 <<<"$upward") and $(head -n 1 <<<"$downward")"
    fi
    # Esc quits as q does.
    xdotool key Escape
    wait_end Escape
    [ $status -eq 0 ] || fail "exit status $status after Escape"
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
    at_width "$1"
    panel "--width $1" "click ${hundreds_up[*]};click ${no_area[*]}"
    quit
    diff -u end.out window.out || fail "at --width $1 the window printed other lines"
    echo "window: at --width $1 as drawn, and a click reaches the faceplate"
}

# fitted OPTION ASKED FITTED: the window at ASKED shows the panel at FITTED
# (at_scale or at_width set beforehand), the largest that fits the room.
fitted() {
    local option=$1 asked=$2 fitted=$3
    panel "$option $fitted" "click ${hundreds_up[*]}" "$option $asked"
    [ "$WIDTH" -eq "$across" ] || fail "at $option $asked the window is $WIDTH wide, not $across"
    [ "$(cat window.err)" = "gauge-host: --window: $option $asked does not fit the display's $room pixels: the window is at $option $fitted" ] ||
        fail "at $option $asked standard error says: $(cat window.err)"
    quit
    diff -u end.out window.out || fail "at $option $asked the window printed other lines"
    echo "window: $option $asked fitted to the display as $option $fitted"
}

# The room is far higher than a panel as wide as it: its width alone sets
# the largest size that fits.
fit_width() {
    local most=${room% by *}
    at_width $most
    fitted --width 2720 $most
}
fit_scale() {
    local most=$((${room% by *} / 340))
    at_scale $most
    fitted --scale 8 $most
}

# A window manager's panels leave the windows less room than the screen:
# the window fits that room, not the screen.
fit_workarea() {
    "$check" workarea 1024 300 || fail "the room cannot be set"
    trap '"$check" workarea; [ -n "$pid" ] && kill $pid 2>/dev/null' EXIT
    at_scale 2
    panel "--scale 2" "click ${hundreds_up[*]}" "--scale 3"
    [ "$(cat window.err)" = "gauge-host: --window: --scale 3 does not fit the display's 1024 by 300 pixels: the window is at --scale 2" ] ||
        fail "with room for 1024 by 300 standard error says: $(cat window.err)"
    quit
    echo "window: --scale 3 fitted to a room of 1024 by 300 as --scale 2"
}

status_in_title() {
    title_has() { xdotool getwindowname "$window" | grep -qF -- "$1"; }
    at_width 100
    open_window --width 100 "$script"
    [ "$HEIGHT" -eq "$down" ] || fail "at --width 100 the window is $HEIGHT high, not the panel's $down"
    # The module's file name, without its folder, then the rows.
    xdotool getwindowname "$window" | grep -qE '^gauge-host: TALVERN_ADF_Tuner\.(so|gau)  active=' &&
        title_has "active=0x281 extension=0x0 extended=0" &&
        title_has "knob=0 gate_a=1 gate_b=1" ||
        fail "at --width 100 the title holds no status: $(xdotool getwindowname "$window")"
    # The keys go to the window under the pointer.
    xdotool mousemove --window "$window" 1 1 key e
    eventually title_has "extended=1" || fail "the title does not follow e: $(xdotool getwindowname "$window")"
    quit
    [ -s window.err ] && fail "at --width 100 the window printed on standard error"
    echo "window: the status line in the title at --width 100"
}

click_between_frames() {
    local clicked took before now moved followed
    at_scale 2
    open_window --scale 2 --rate 1 --trace "$script"
    sleep 1.1
    xdotool mousemove --window "$window" $(at "${frq[@]}") click 1
    clicked=$(date +%s%N)
    eventually grep -q '^event 0x100B2 ' window.out || fail "the click on FRQ sent nothing"
    took=$((($(date +%s%N) - clicked) / 1000000))
    [ $took -lt 700 ] || fail "the click reached the gauge $took ms after it, at one frame a second"
    # The cursor follows a move at once too: one made just after a frame
    # (its trace is printed as it runs) changes it long before the next.
    frames() { grep -c '^host UpdateElements' window.out; }
    before=$(frames)
    another() { [ "$(frames)" -gt "$before" ]; }
    eventually another || fail "no frame in 10 seconds at one a second"
    before=$("$check" cursor)
    moved=$(date +%s%N)
    xdotool mousemove --window "$window" $(at "${hundreds_up[@]}")
    changed() {
        now=$("$check" cursor)
        [ "$now" != "$before" ]
    }
    eventually changed || fail "the cursor over hundreds up is the one over FRQ"
    followed=$((($(date +%s%N) - moved) / 1000000))
    [ $followed -lt 600 ] || fail "the cursor followed the pointer $followed ms after it, at one frame a second"
    quit
    echo "window: a click between two frames reached the gauge after $took ms, the cursor followed after $followed ms"
}

record_replay() {
    at_scale 2
    open_window --scale 2 --png saved.png --record session.gauge
    play "click ${hundreds_up[*]};key e;click ${frq[*]};key k;key p;key p;key r;click ${tens_up[*]};key s"
    # Keys and clicks are handled in order: once s has saved, all are done.
    eventually test -s saved.png || fail "s saved no PNG in 10 seconds"
    sleep 0.5
    # Each line is written as it happens; the frames since the last one come
    # with the next line: two more frames bring the readouts up to date.
    { cat session.gauge; echo "frame 2"; echo "png replayed.png"; } >replay-now.gauge
    "${reference[@]}" --scale 2 replay-now.gauge >/dev/null || fail "the recording so far does not run"
    shown replayed.png || fail "the recording so far does not replay to what the window shows"
    quit
    grep -q "^# Recorded in gauge-host's window on .* UTC, as run by$" session.gauge &&
        grep -qx "#     gauge-host --window --scale 2 --png saved.png --record session.gauge" session.gauge ||
        fail "the recording does not say when and how it was made: $(head -n 3 session.gauge)"
    local steps want frames
    steps=$(grep -v -e '^#' -e '^frame ' session.gauge)
    want="click ${hundreds_up[*]}
set extended 1.0
click ${frq[*]}
set knob 1.0
set gate_a 0.0
set gate_b 0.0
set gate_a 1.0
set gate_b 1.0
reload
click ${tens_up[*]}
show
vars"
    [ "$steps" = "$want" ] || fail "the recording holds"$'\n'"$steps"$'\n'"not"$'\n'"$want"
    grep -qx "# the window saved the panel, 680 by 142 pixels, as saved.png" session.gauge ||
        fail "the recording does not say what s saved"
    tail -n 3 session.gauge | head -n 1 | grep -qE '^frame [0-9]+$' ||
        fail "the recording does not end with the frames before q, then show and vars"
    frames=$(awk '$1 == "frame" { n += $2 } END { print n }' session.gauge)
    [ "$frames" -ge 5 ] || fail "the recording holds $frames frames for more than half a second at 18 a second"
    { echo "$want" | head -n -2; echo "frame 2"; echo show; echo vars; } >same-steps.gauge
    # Replayed at another scale, it writes no file: the picture saved stays.
    cp saved.png saved-in-session.png
    ls -I '*.out' >files-before
    "${host[@]}" session.gauge >replay.out || fail "the recording does not replay"
    "${reference[@]}" same-steps.gauge >same-steps.out || fail "gauge-host same-steps.gauge"
    diff -u <(tail -n 2 same-steps.out) <(tail -n 2 replay.out) ||
        fail "the replay ends in another state than the window"
    "${reference[@]}" session.gauge >replay-native.out || fail "the recording does not replay natively"
    diff -u <(tail -n 2 replay-native.out) <(tail -n 2 replay.out) ||
        fail "the native build replays the recording to another state"
    cmp -s saved.png saved-in-session.png && diff -u files-before <(ls -I '*.out') ||
        fail "a replay of the recording wrote a file"
    echo "window: the recorded session replays to what the window showed, and writes no file"
}

record_full() {
    at_scale 1
    # Wine would end on SIGXFSZ, which a Windows program cannot ignore
    # itself: the shell does it for it, as Windows sends none. Wine's
    # server, which writes files of its own, is started before the limit.
    trap '' XFSZ
    [ "${host[0]}" = wine ] && wineserver -p
    ulimit -S -f 1
    open_window --record session.gauge
    local i
    for i in $(seq 200); do
        kill -0 $pid 2>/dev/null || break
        xdotool mousemove --window "$window" $(at "${no_area[@]}") click 1
    done
    wait_end "clicks past the file-size limit"
    ulimit -S -f unlimited
    [ $status -eq 2 ] || fail "exit status $status after the recording outgrew the limit"
    grep -q '^gauge-host: --record: cannot write session.gauge: ' window.err ||
        fail "the failed recording is not said: $(cat window.err)"
    [ "$(wc -c <session.gauge)" -gt 512 ] || fail "the recording holds only $(wc -c <session.gauge) bytes"
    [ "$(tail -c 1 session.gauge | od -An -c | tr -d ' ')" = '\n' ] ||
        fail "the recording ends part way through a line: $(tail -n 1 session.gauge)"
    "${reference[@]}" session.gauge >replay.out 2>replay.err ||
        fail "the recording cut short does not replay: $(cat replay.err)"
    echo "window: a recording past the file-size limit ends at its last whole line and replays"
}

# refused_into NAME INTO...: recording into the script NAME, the one that
# runs first, would empty it before it runs: refused for each INTO, the
# record option's argument and the script (NAME as a file, or "-" with
# NAME on standard input), with NAME shown escaped. Found at start-up,
# before any script line runs or the window opens.
refused_into() {
    local name=$1 into named
    shift
    echo show >kept.gauge
    cp kept.gauge "$name"
    for into in "$@"; do
        timeout 20 "${host[@]}" --window --record $into <"$name" >window.out 2>window.err
        status=$?
        named=${into%% *}
        [ $status -eq 2 ] && [ ! -s window.out ] && cmp -s kept.gauge "$name" &&
            grep -qxF "gauge-host: --record: ${named//$'\033'/\\x1B} is the script; write into another file" window.err ||
            fail "a recording into the script ($into): exit status $status, $(cat window.err)"
    done
}

record_refused() {
    local into path why
    echo show >nothing.gauge
    for into in "no-such-folder/session.gauge:No such file or directory" "/dev/full:No space left on device"; do
        path=${into%%:*} why=${into#*:}
        timeout 20 "${host[@]}" --window --record "$path" nothing.gauge >window.out 2>window.err
        status=$?
        [ $status -eq 2 ] && [ ! -s window.out ] &&
            grep -qxF "gauge-host: --record: cannot write $path: $why" window.err ||
            fail "a recording into $path that cannot be written: exit status $status, $(cat window.err)"
    done
    # ... before the module is loaded: a module that cannot be is not what
    # ends the run.
    timeout 20 "${host[@]}" --window --record no-such-folder/session.gauge --module no-such.gau \
        nothing.gauge >window.out 2>window.err
    status=$?
    [ $status -eq 2 ] &&
        grep -qxF "gauge-host: --record: cannot write no-such-folder/session.gauge: No such file or directory" window.err ||
        fail "a recording that cannot be made, with a missing module: exit status $status, $(cat window.err)"
    refused_into same.gauge "./same.gauge same.gauge"
    # Nor one that another output, or the module, would replace, nor one
    # that it would replace itself.
    cp "$fixture" module.gau
    for into in "--png same.png --record same.png:--record: same.png is the file of --png" \
        "--module module.gau --record module.gau:--record: module.gau is the module"; do
        timeout 20 "${host[@]}" --window ${into%%:*} nothing.gauge >window.out 2>window.err
        status=$?
        [ $status -eq 2 ] && [ ! -s window.out ] && [ ! -e same.png ] && cmp -s "$fixture" module.gau &&
            grep -qxF "gauge-host: ${into#*:}; write into another file" window.err ||
            fail "a recording into another file of the run ($into): exit status $status, $(cat window.err)"
    done
    # The window's save, with no --png, into the recording: said, the session
    # goes on, the recording kept and ended whole, and the exit is 2.
    open_window --record gauge-host.png nothing.gauge
    # A click first, which gives the window the keyboard where no window
    # manager runs.
    play "click ${no_area[*]};key s;key e"
    eventually grep -q '^set extended 1.0$' gauge-host.png || fail "the key after s is not recorded"
    xdotool key q
    wait_end q
    [ $status -eq 2 ] && grep -qxF "gauge-host: png: gauge-host.png is the file of --record; write into another file" window.err &&
        [ "$(tail -n 2 gauge-host.png)" = $'show\nvars' ] ||
        fail "s saved over the recording: exit status $status, $(cat window.err)"
    echo "window: recordings that cannot be made are refused at start-up, and a save over one"
}

record_refused_stdin() {
    refused_into same.gauge "same.gauge -"
    echo "window: a recording into the script on standard input refused"
}

record_refused_odd_name() {
    local odd=$'no\033thing.gauge'
    refused_into "$odd" "./$odd $odd" "$odd -"
    echo "window: a recording into the script refused, its odd name shown escaped"
}

fault() {
    echo "env set mouse" >fault.gauge
    at_scale 1
    open_window --module "$fixture" fault.gauge
    xdotool mousemove --window "$window" $(at 10 10) click 1
    wait_end "a click that breaks a host rule"
    [ $status -eq 3 ] || fail "exit status $status after a fault"
    grep -q '^gauge-host: fault: the routine of mouse area' window.err || fail "no fault reported"
    echo "window: a fault from a click exits 3"
}

# The display refuses a step of showing the window (natively, SDL's call
# replaced by the test's library, WINDOW_REFUSED_SHIM): after the script,
# exit 2 and the display's reason, in gauge-host's words.
refused_by_display() {
    local step says
    echo show >shown.gauge
    for step in "open:cannot open a window: the display refused the open" \
        "surface:the window has no surface: the display refused the surface" \
        "picture:the display refused the picture"; do
        says="gauge-host: --window: ${step#*:}"
        timeout 20 env LD_PRELOAD="${WINDOW_REFUSED_SHIM:?the build names it}" \
            WINDOW_REFUSED="${step%%:*}" ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 \
            "${host[@]}" --window shown.gauge >window.out 2>window.err
        status=$?
        [ $status -eq 2 ] && [ "$(cat window.out)" = "active=[      ] standby=[      ] knob=0" ] &&
            [ "$(cat window.err)" = "$says" ] ||
            fail "the display refusing the ${step%%:*}: exit status $status, $(cat window.out window.err)"
    done
    echo "window: a display that refuses the window is said, with exit 2"
}

# The signal that a terminal sends on Ctrl-C, to a run that takes it as a
# terminal's foreground would (the shell starts one in the background
# with SIGINT ignored), or another that SIGNAL names; it ends within a
# second, with STATUS.
interrupted() {
    local signal=${2:-INT} want=${3:-130} sent took
    kill -$signal $pid
    sent=$(date +%s%N)
    wait_end "SIG$signal"
    took=$((($(date +%s%N) - sent) / 1000000))
    [ $status -eq $want ] || fail "$1: exit status $status after SIG$signal, $(cat window.err)"
    [ $took -lt 1000 ] || fail "$1: ended $took ms after SIG$signal"
}

interrupt() {
    local script_host=("${host[@]}")
    host=(env --default-signal=INT "${script_host[@]}")
    printf 'show\npng first.png\nframe 20000000\nshow\n' >long.gauge
    "${host[@]}" --window long.gauge >window.out 2>window.err &
    pid=$!
    eventually test -e first.png || fail "the script did not reach its png line"
    interrupted "in the script before the window"
    [ "$(cat window.out)" = "active=[      ] standby=[      ] knob=0" ] ||
        fail "in the script before the window: standard output holds $(cat window.out)"
    [ -s window.err ] && fail "in the script before the window: standard error holds $(cat window.err)"
    # SIGTERM natively too: Wine ends a Windows program on it at once.
    if [ "${script_host[0]}" != wine ]; then
        rm -f first.png
        "${host[@]}" --window long.gauge >window.out 2>window.err &
        pid=$!
        eventually test -e first.png || fail "the script did not reach its png line"
        interrupted "in the script before the window" TERM 143
        [ "$(cat window.out)" = "active=[      ] standby=[      ] knob=0" ] ||
            fail "in the script before the window: standard output holds $(cat window.out) after SIGTERM"
    fi

    at_scale 1
    open_window --record session.gauge
    xdotool mousemove --window "$window" $(at "${frq[@]}") click 1
    eventually grep -q '^event 0x100B2 ' window.out || fail "the click on FRQ sent nothing"
    interrupted "in the window"
    grep -qx "click ${frq[*]}" session.gauge && [ "$(tail -c 1 session.gauge | od -An -c | tr -d ' ')" = '\n' ] ||
        fail "in the window: the recording is not whole: $(tail -n 2 session.gauge)"
    "${reference[@]}" session.gauge >/dev/null || fail "in the window: the recording does not replay"
    host=("${script_host[@]}")
    echo "window: SIGINT ends the script before the window and the window, with 130 (SIGTERM natively with 143)"
}

# lost_by HOW WORDS: xdotool HOW on the window ends the session with 4 and
# "gauge-host: --window: WORDS", the recording whole.
lost_by() {
    at_scale 1
    open_window --record session.gauge
    xdotool mousemove --window "$window" $(at "${frq[@]}") click 1
    eventually grep -q '^event 0x100B2 ' window.out || fail "the click on FRQ sent nothing"
    xdotool "$1" "$window"
    wait_end "xdotool $1"
    [ $status -eq 4 ] || fail "$1: exit status $status"
    [ "$(cat window.err)" = "gauge-host: --window: $2" ] || fail "$1: standard error holds $(cat window.err)"
    grep -qx "click ${frq[*]}" session.gauge && [ "$(tail -c 1 session.gauge | od -An -c | tr -d ' ')" = '\n' ] ||
        fail "$1: the recording is not whole: $(tail -n 2 session.gauge)"
    "${reference[@]}" session.gauge >/dev/null || fail "$1: the recording does not replay"
}

lost() {
    lost_by windowclose "the window was destroyed by another program"
    lost_by windowkill "the connection to the display was lost"
    echo "window: destroyed from outside, or its display lost, ends with 4"
}

# With no display at all, a clear refusal rather than a window nobody sees.
no_display() {
    local says="gauge-host: --window: no display to show a window on"
    timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY "${host[@]}" --window >/dev/null 2>nowhere.err </dev/null
    status=$?
    [ $status -eq 2 ] && grep -q "^$says" nowhere.err ||
        fail "with no display: exit status $status, $(cat nowhere.err)"
    # ... before a script runs, with nothing from it nor from the window
    # library.
    printf 'show\nframe 2\nclick 130 55\n' >nowhere.gauge
    timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR "${host[@]}" --window nowhere.gauge \
        >nowhere.out 2>nowhere.err </dev/null
    status=$?
    [ $status -eq 2 ] && [ ! -s nowhere.out ] && [ "$(wc -l <nowhere.err)" -eq 1 ] &&
        grep -q "^$says" nowhere.err ||
        fail "with no display and a script: exit status $status, $(cat nowhere.out nowhere.err)"
    echo "window: refused with no display, before the script"
}

rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
unset "${STANDBY_VARIABLE:?the build sets it from tuner/saved_standby.h}"
case $behaviour in
no_display) no_display ;;
panel_clicks_keys | cursor | close | fit_width | fit_scale | status_in_title | click_between_frames | \
    record_replay | record_full | record_refused | record_refused_stdin | record_refused_odd_name | fault | \
    interrupt | lost | refused_by_display | fit_workarea)
    use_display "$xvfb"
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
