#!/usr/bin/env bash
# A picture file is replaced whole or not at all. Each way gauge-host
# writes one (--png, a `png PATH` line, --gif where the build writes GIFs)
# first replaces an earlier file of that name with the picture, keeps its
# permissions and leaves nothing beside it; then, under a file-size limit
# that the picture outgrows, it stops part way through the write: the run
# ends with 2 and the reason, the earlier file stays byte for byte, and
# nothing else is left in the folder.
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
        trap '' XFSZ
        ulimit -f $limit
        exec "${host[@]}" "$@" run.gauge >stdout 2>stderr
    )
    status=$?
    local said
    said=$(cat stderr)
    [ $status -eq 2 ] && [ "$(wc -l <stderr)" -eq 1 ] && [[ $said == "gauge-host: $prefix: "?* ]] ||
        fail "$name, limited: exit status $status, $said"
    cmp -s "$path" <(printf '%s' "$earlier") ||
        fail "$name, limited: the earlier $path did not stay as it was"
    rm -f stdout stderr
    alone run.gauge "$path" "$name, limited"
}

png=$'\x89PNG'
try "--png" panel.png "$png" "--png: cannot write panel.png" "frame 2" --scale 4 --png panel.png
try "png PATH" panel.png "$png" "run.gauge:2: png: cannot write panel.png" \
    $'frame 2\npng panel.png\nframe 2' --scale 4
if [ "$gif" = 1 ]; then
    try "--gif" run.gif GIF89a "--gif: cannot write run.gif" $'frame 2\nset knob 1\nframe 2' \
        --scale 4 --gif run.gif
fi

[ $failed -eq 0 ] && echo "every picture replaced whole or not at all"
[ $failed -eq 0 ]
