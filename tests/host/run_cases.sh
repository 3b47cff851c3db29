#!/usr/bin/env bash
# Runs gauge-host over the cases of a .cases file and compares what it does
# with what each case expects. Both builds run the same files.
#
#   run_cases.sh CASES MODULES HOST...
#
# MODULES is the folder of the test modules; HOST is the command that runs
# gauge-host (wine and the .exe for the Windows build). A case is
#
#   ### NAME [ARGS...]
#   the script, written to NAME.gauge in an empty folder
#   ---
#   what it prints on standard output, then
#   stderr: each line it prints on standard error
#   exit: its exit status
#
# ARGS are shell words for gauge-host, expanded with $SCRIPT (the script's
# file name), $MODULES and $SOURCE (the source tree); they default to
# $SCRIPT; redirections among them (">/dev/full", ">&-") are gauge-host's
# own, and NAME=VALUE words before them are its environment, NAME a name or
# $STANDBY_VARIABLE: the variable that the module saves its standby digits
# in, whose name the build puts in the environment; PROGRAM=PATH among them
# runs a copy of the program made at PATH instead. What gauge-host prints
# shows the two folders and that name as $MODULES, $SOURCE and
# $STANDBY_VARIABLE. An expected line that ends in '*' matches any line
# that begins with what comes before it. In an expected line, <address>
# stands for an address as a build shows it: 0x and 8 or 16 upper-case hex
# digits. Blank lines after "exit:" separate cases.
set -uo pipefail

cases=$1
MODULES=$2
shift 2
host=("$@")
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
export WINEDEBUG=-all
unset "${STANDBY_VARIABLE:?the build sets it from tuner/saved_standby.h}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
count=0

# One expected line against one actual line: each <address> in turn, then
# the '*' rule.
fits() {
    local w=$1 g=$2
    while [[ $w == *"<address>"* ]]; do
        local head=${w%%"<address>"*}
        [ "${g:0:${#head}}" = "$head" ] || return 1
        g=${g:${#head}}
        w=${w#*"<address>"}
        [[ $g =~ ^0x([0-9A-F]{16}|[0-9A-F]{8})([^0-9A-F]|$) ]] || return 1
        g=${g:$((2 + ${#BASH_REMATCH[1]}))}
    done
    if [ "${w: -1}" = "*" ]; then
        [ "${g:0:${#w}-1}" = "${w:0:${#w}-1}" ]
    else
        [ "$w" = "$g" ]
    fi
}

# Expected and actual transcripts, line by line.
matches() {
    local -a want got
    mapfile -t want <"$1"
    mapfile -t got <"$2"
    [ ${#want[@]} -eq ${#got[@]} ] || return 1
    local i
    for i in "${!want[@]}"; do
        fits "${want[$i]}" "${got[$i]}" || return 1
    done
}

run_case() {
    local name=$1 args=$2 dir="$work/$1"
    mkdir -p "$dir"
    cp "$work/script" "$dir/$name.gauge"
    local assignments="" program=("${host[@]}")
    while [[ $args =~ ^([A-Za-z_][A-Za-z0-9_]*|\$STANDBY_VARIABLE)(=[^ ]*)\ +(.*)$ ]]; do
        local variable=${BASH_REMATCH[1]}
        args=${BASH_REMATCH[3]}
        if [ "$variable" = PROGRAM ]; then
            local copy=${BASH_REMATCH[2]#=}
            mkdir -p "$dir/$(dirname "$copy")"
            cp "${host[-1]}" "$dir/$copy"
            program[-1]=$copy
            continue
        fi
        [ "$variable" = '$STANDBY_VARIABLE' ] && variable=$STANDBY_VARIABLE
        assignments+="$variable${BASH_REMATCH[2]} "
    done
    (
        cd "$dir" || exit 99
        SCRIPT=$name.gauge
        eval "{ $assignments\"\${program[@]}\" ${args:-\$SCRIPT}; }" >stdout 2>stderr
        echo $? >status
    )
    {
        cat "$dir/stdout"
        sed 's/^/stderr: /' "$dir/stderr"
        echo "exit: $(cat "$dir/status")"
    } | sed "s|$MODULES|\$MODULES|g; s|$SOURCE|\$SOURCE|g; s|$STANDBY_VARIABLE|\$STANDBY_VARIABLE|g" \
        >"$dir/actual"
    sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' "$work/expected" >"$dir/expected"
    count=$((count + 1))
    if ! matches "$dir/expected" "$dir/actual"; then
        failed=$((failed + 1))
        echo "FAIL: $name"
        diff -u "$dir/expected" "$dir/actual" | tail -n +3
    fi
}

name=""
part=""
while IFS= read -r line || [ -n "$line" ]; do
    if [[ $line == "### "* ]]; then
        [ -n "$name" ] && run_case "$name" "$args"
        read -r name args <<<"${line#"### "}"
        part=script
        : >"$work/script"
        : >"$work/expected"
    elif [ -z "$name" ]; then
        continue
    elif [ "$part" = script ] && [ "$line" = "---" ]; then
        part=expected
    else
        printf '%s\n' "$line" >>"$work/$part"
    fi
done <"$cases"
[ -n "$name" ] && run_case "$name" "$args"

echo "$(basename "$cases"): $((count - failed)) of $count cases as expected"
[ $failed -eq 0 ]
