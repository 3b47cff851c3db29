#!/usr/bin/env bash
# A picture file is replaced whole or not at all. Each way gauge-host
# writes one (--png, a `png PATH` line, --gif where the build writes GIFs)
# first replaces an earlier file of that name with the picture, keeps its
# permissions and leaves nothing beside it; then, under a file-size limit
# that the picture outgrows, it stops part way through the write: the run
# ends with 2 and the reason (natively "File too large": no signal ends
# the write), the earlier file stays byte for byte, and nothing else is
# left in the folder. Natively, a signal that ends the run while the new
# file is beside the path removes it too. Runs side by side that write the
# same path each succeed and leave one whole picture.
#
#   replace_test.sh GIF HOST...
#
# GIF is 1 where the build writes GIFs, else 0; HOST is the command that
# runs gauge-host (wine and the .exe for the Windows build).
set -uo pipefail
gif=$1
shift
host=("$@")
export WINEDEBUG=-all
unset "${STANDBY_VARIABLE:?the build sets it from tuner/saved_standby.h}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
limit=8 # KiB, below any picture at scale 4
earlier=$'an earlier picture\n'
native=1 # where a replaced file's permissions are the system's own
[[ ${host[-1]} == *.exe ]] && native=0

fail() {
    echo "FAIL: $*"
    failed=1
}

# The folder holds the script and PATH alone.
alone() {
    local listing
    listing=$(ls -A)
    [ "$listing" = "$(printf '%s\n' "$1" "$2" | sort)" ] || fail "$3: the folder holds $(echo $listing)"
}

# try NAME PATH MAGIC PREFIX SCRIPT ARGS...: PREFIX is what the error line
# says before the reason.
try() {
    local name=$1 path=$2 magic=$3 prefix=$4 script=$5
    shift 5
    rm -rf -- * && printf '%s\n' "$script" >run.gauge
    printf '%s' "$earlier" >"$path"
    chmod 640 "$path"
    "${host[@]}" "$@" run.gauge >stdout 2>stderr
    local status=$?
    [ $status -eq 0 ] && [ ! -s stderr ] || fail "$name: exit status $status, $(cat stderr)"
    [ "$(head -c ${#magic} "$path")" = "$magic" ] || fail "$name: $path is not the picture"
    [ "$native" = 0 ] || [ "$(stat -c %a "$path")" = 640 ] ||
        fail "$name: $path has lost its permissions: $(stat -c %a "$path")"
    local size
    size=$(wc -c <"$path")
    [ "$size" -gt $((limit * 1024)) ] || fail "$name: a picture of $size bytes does not outgrow the limit"
    rm -f stdout stderr
    alone run.gauge "$path" "$name"

    printf '%s' "$earlier" >"$path"
    (
        # A Windows program cannot set how a Unix signal is taken, and
        # Windows sends none for a size limit; under Wine the write would
        # end the process with SIGXFSZ, so the shell ignores it there for
        # it, as Windows would. Natively gauge-host ignores it itself.
        [ "$native" = 1 ] || trap '' XFSZ
        ulimit -f $limit
        exec "${host[@]}" "$@" run.gauge >stdout 2>stderr
    )
    status=$?
    local said reason="?*"
    said=$(cat stderr)
    [ "$native" = 0 ] || reason="File too large"
    # shellcheck disable=SC2053 # reason is a pattern
    [ $status -eq 2 ] && [ "$(wc -l <stderr)" -eq 1 ] && [[ $said == "gauge-host: $prefix: "$reason ]] ||
        fail "$name, limited: exit status $status, $said"
    cmp -s "$path" <(printf '%s' "$earlier") ||
        fail "$name, limited: the earlier $path did not stay as it was"
    rm -f stdout stderr
    alone run.gauge "$path" "$name, limited"

    # The new file is in place and about to be renamed over path when a
    # signal comes (the rename made to fail, the signal sent as it
    # returns): it goes with the run, for every signal that can be caught
    # and whose default ends the process. A hang-up, an interrupt or a
    # request to end is noted, and the run ends itself with its status;
    # any other ends it as by default, with the signal; SIGPIPE, which the
    # run ignores (a write into a pipe whose reader has gone fails as any
    # other), goes by, and the rename's failure ends it. Where strace may
    # trace.
    [ "$native" = 1 ] && strace -o /dev/null true 2>/dev/null || return 0
    local row signal want
    for row in HUP:129 INT:130 TERM:143 QUIT:131 PIPE:2 ALRM:142 USR1:138 USR2:140 \
        VTALRM:154 PROF:155 XCPU:152 IO:157 PWR:158 SYS:159 RTMIN:$((128 + $(kill -l RTMIN))); do
        signal=${row%:*} want=${row#*:}
        # strace counts real-time signals from the kernel's first, which
        # the C library keeps for itself: the library's first by number.
        [ "$signal" = RTMIN ] && signal=$(kill -l RTMIN)
        printf '%s' "$earlier" >"$path"
        # The shell's own word for the signal goes nowhere, and no core
        # is dumped; the leak checker of a sanitized build, which cannot
        # work under strace, is left out.
        status=$( (
            ulimit -c 0
            env --default-signal=INT,QUIT ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f -o /dev/null -e trace=rename \
                -e inject=rename:error=EIO:signal=$signal "${host[@]}" "$@" run.gauge >stdout 2>stderr
            echo $?
        ) 2>/dev/null)
        [ "$status" = "$want" ] || fail "$name, ended by signal $signal: exit status $status, $(cat stderr)"
        cmp -s "$path" <(printf '%s' "$earlier") ||
            fail "$name, ended by signal $signal: the earlier $path did not stay as it was"
        rm -f stdout stderr
        alone run.gauge "$path" "$name, ended by signal $signal"
        rm -f -- "$path".??????
    done
}

# Runs that write the same picture at once each succeed, and the one file
# left is a whole picture, as one run alone draws it.
side_by_side() {
    local runs=12 i
    rm -rf -- * && echo "frame 2" >run.gauge
    "${host[@]}" --scale 8 --png alone.png run.gauge || fail "a run alone: exit status $?"
    mkdir runs
    for i in $(seq $runs); do
        "${host[@]}" --scale 8 --png same.png run.gauge >runs/$i.out 2>runs/$i.err &
    done
    local ended=0
    for i in $(seq $runs); do
        wait -n && ended=$((ended + 1))
    done
    [ $ended -eq $runs ] || fail "side by side: $((runs - ended)) of $runs runs failed: $(cat runs/*.err | sort -u)"
    cmp -s alone.png same.png || fail "side by side: same.png is not the picture that a run alone draws"
    rm -rf runs alone.png
    alone run.gauge same.png "side by side"
}

png=$'\x89PNG'
try "--png" panel.png "$png" "--png: cannot write panel.png" "frame 2" --scale 4 --png panel.png
try "png PATH" panel.png "$png" "run.gauge:2: png: cannot write panel.png" \
    $'frame 2\npng panel.png\nframe 2' --scale 4
if [ "$gif" = 1 ]; then
    try "--gif" run.gif GIF89a "--gif: cannot write run.gif" $'frame 2\nset knob 1\nframe 2' \
        --scale 4 --gif run.gif
fi

side_by_side

[ $failed -eq 0 ] && echo "every picture replaced whole or not at all"
[ $failed -eq 0 ]
