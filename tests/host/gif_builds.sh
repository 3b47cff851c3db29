#!/usr/bin/env bash
# The GIF of one script with the same options is the same file from both
# builds: each case of the table below run by the native gauge-host and by
# the one under test (gauge-host.exe under Wine), the two files compared
# byte for byte.
#
#   gif_builds.sh NATIVE WORK HOST...
#
# NATIVE is the native build's gauge-host; HOST the command that runs the
# build under test. Each case writes its files into WORK/NAME.
set -uo pipefail
native=$1 work=$2
shift 2
host=("$@")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
export WINEDEBUG=-all
unset "${STANDBY_VARIABLE:?the build sets it from tuner/saved_standby.h}"
# Skipped (77) where the native build is not there.
if [ ! -x "$native" ]; then
    echo "SKIP: no native gauge-host at $native: build the native preset first"
    exit 77
fi

# The scripts of the table, written into WORK.
rm -rf "$work" && mkdir -p "$work"
# Both readouts lit, the standby tuned, the FRQ swap, the knob's other
# picture, Extended tuning and the readouts blank: each a new picture of
# another part of the panel.
cat >"$work/tuning.gauge" <<'EOF'
set active 0x281
frame 2
click 160 20
frame 3
click 130 58
frame
click 255 52
frame 2
set extended 1
frame 4
set gate_a 0
frame 2
EOF
# No frame: one picture of the panel as it stands.
printf 'set active 0x281\nshow\n' >"$work/still.gauge"
# The standby's tens stepped before every frame, so that each frame is a
# picture unlike the one before.
{
    echo "frame 2"
    for ((i = 0; i < 60; i++)); do printf 'click 190 20\nframe\n'; done
} >"$work/every_frame.gauge"
cp "$source_dir/examples/demo.gauge" "$work/demo.gauge"

# NAME, the options, the script.
table=(
    "scale-1       --scale 1     tuning"
    "scale-2       --scale 2     tuning"
    "scale-8       --scale 8     tuning"
    "width-34      --width 34    tuning"
    "width-2720    --width 2720  tuning"
    "no-frame      --scale 1     still"
    "every-frame   --scale 1     every_frame"
    "demo          --scale 1     demo"
)

failed=0
for row in "${table[@]}"; do
    read -r name option value script <<<"$row"
    dir=$work/$name
    mkdir -p "$dir"
    ok=1
    for build in native host; do
        if [ $build = native ]; then run=("$native"); else run=("${host[@]}"); fi
        if ! (cd "$work" && "${run[@]}" "$option" "$value" --gif "$dir/$build.gif" "$script.gauge") \
            >"$dir/$build.out" 2>"$dir/$build.err"; then
            echo "FAIL: $name: the $build build failed: $(cat "$dir/$build.err")"
            ok=0
        fi
    done
    if [ $ok -eq 1 ] && ! cmp -s "$dir/native.gif" "$dir/host.gif"; then
        echo "FAIL: $name ($option $value, $script.gauge): the GIFs differ," \
            "$(wc -c <"$dir/native.gif") and $(wc -c <"$dir/host.gif") bytes, first at" \
            "$(cmp "$dir/native.gif" "$dir/host.gif" | sed 's/.*: //')"
        ok=0
    fi
    if [ $ok -eq 1 ]; then
        echo "ok: $name ($option $value, $script.gauge): $(wc -c <"$dir/host.gif") bytes alike"
    else
        failed=$((failed + 1))
    fi
done
echo "gif_builds: $((${#table[@]} - failed)) passed, $failed failed"
[ $failed -eq 0 ]
