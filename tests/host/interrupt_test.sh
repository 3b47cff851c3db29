#!/usr/bin/env bash
# A run interrupted from outside ends within a second, wherever it is: in
# a long `frame`, or waiting for the next line of its script. It ends
# with the interruption's status, what it printed so far written out,
# nothing on standard error, and no file but the one that its script wrote
# before the signal: no --png drawn after a script that did not run to its
# end, and nothing left beside a path.
#
#   interrupt_test.sh HOST...
#
# HOST is the command that runs gauge-host (wine and the .exe for the
# Windows build). Each row: the signal, where the run waits, the status.
# Under Wine a Windows program takes SIGINT alone, as Ctrl-C: Wine ends
# it itself on SIGTERM or SIGHUP.
set -uo pipefail
host=("$@")
export WINEDEBUG=-all
unset "${STANDBY_VARIABLE:?the build sets it from tuner/saved_standby.h}"

rows=(
    "INT frames 130"
    "INT input 130"
)
if [[ ${host[-1]} != *.exe ]]; then
    rows+=(
        "TERM frames 143"
        "TERM input 143"
        "HUP frames 129"
    )
fi

work=$(mktemp -d)
pid="" feeder=""
trap '[ -n "$pid" ] && kill -KILL $pid 2>/dev/null; [ -n "$feeder" ] && kill $feeder; rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

# The script's first lines, then frames without end or a wait for more.
printf 'show\npng first.png\n' >first.gauge
mkfifo feed
{ cat first.gauge && echo "frame 4294967295" && echo show; } >frames.gauge

for row in "${rows[@]}"; do
    read -r signal waits want <<<"$row"
    rm -f -- *.png* out err
    # The shell would start it with SIGINT ignored, as a command in the
    # background: the run takes the signals as a user's terminal gives them.
    if [ "$waits" = frames ]; then
        env --default-signal=INT "${host[@]}" --png last.png frames.gauge >out 2>err &
    else
        # Input that stops coming, the pipe left open.
        (cat first.gauge && exec sleep 30) >feed 2>/dev/null &
        feeder=$!
        env --default-signal=INT "${host[@]}" --png last.png - <feed >out 2>err &
    fi
    pid=$!
    for _ in $(seq 300); do
        [ -e first.png ] || ! kill -0 $pid 2>/dev/null && break
        sleep 0.1
    done
    [ -e first.png ] || fail "$signal, $waits: the script did not reach its png line in 30 seconds"
    sleep 0.2
    kill -"$signal" $pid 2>/dev/null
    sent=$(date +%s%N)
    for _ in $(seq 30); do
        kill -0 $pid 2>/dev/null || break
        sleep 0.05
    done
    took=$((($(date +%s%N) - sent) / 1000000))
    if kill -0 $pid 2>/dev/null; then
        fail "$signal, $waits: still running $took ms after the signal"
        kill -KILL $pid
    fi
    wait $pid
    status=$?
    pid=""
    [ -n "$feeder" ] && kill $feeder && wait $feeder 2>/dev/null
    feeder=""
    [ $status -eq "$want" ] || fail "$signal, $waits: exit status $status, not $want"
    [ $took -lt 1000 ] || fail "$signal, $waits: ended $took ms after the signal"
    [ "$(cat out)" = "active=[      ] standby=[      ] knob=0" ] ||
        fail "$signal, $waits: standard output holds: $(cat out)"
    [ -s err ] && fail "$signal, $waits: standard error holds: $(cat err)"
    listing=$(ls -A | grep -v -x -e out -e err -e first.gauge -e frames.gauge -e feed)
    [ "$listing" = first.png ] || fail "$signal, $waits: the folder holds $(echo $listing)"
done

[ $failed -eq 0 ] && echo "interrupted runs: ${#rows[@]} of ${#rows[@]} ended as expected"
[ $failed -eq 0 ]
