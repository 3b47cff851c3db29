#!/usr/bin/env bash
# What --gif adds to a gauge-host run. `frame 100000` with --gif against
# the same run without it, at scale 1 and at --width 2720 (the goal: within
# 3 times). That figure is two costs: the first two pictures, drawn and
# encoded once (`frame 2` with --gif against it without), and a frame that
# changes nothing, which should cost next to nothing (`frame 1000000` with
# and without, less those pictures, per frame), beside a frame's own cost.
# A new picture costs its drawing and its encoding: a run that steps a
# standby digit before every frame, so that each frame draws a new picture,
# with --gif against the same run without it, per picture. Each figure is
# the best of RUNS (7) runs of the whole process (of 3 times RUNS for the
# first pictures), wall clock, the runs with and without --gif taken in
# turn.
#   bench/gif_cost.sh [BUILD]   BUILD: a build folder, default build/native;
#                               build/win32 runs its gauge-host.exe under
#                               Wine, in the build's own prefix
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/native}
runs=${RUNS:-7}
if [ -f "$build/gauge-host.exe" ]; then
  # As script/lib.sh's wine_start: the build's prefix and locale, one
  # server for every run, started before the first.
  WINEPREFIX=$(sed -n 's/^ADF_WINE_PREFIX:PATH=//p' "$build/CMakeCache.txt")
  export WINEPREFIX WINEDEBUG=-all LANG=C.UTF-8 LC_ALL=C.UTF-8
  cmake/wine_prefix.sh start "$WINEPREFIX"
  host=(wine "$build/gauge-host.exe")
elif [ -x "$build/gauge-host" ]; then
  host=("$build/gauge-host")
else
  echo "gif_cost: no gauge-host in $build; build the native or the win32 preset first" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ "${host[0]}" != wine ] || trap 'rm -rf "$work"; cmake/wine_prefix.sh stop "$WINEPREFIX"' EXIT
# The module keeps its standby frequency there: every run starts from none.
unset __ADF_SWAP_FREQ_VALUE__

# Nanoseconds of one run of gauge-host OPTIONS... SCRIPT.
took() {
  local start end
  start=$(date +%s%N)
  "${host[@]}" "$@" >/dev/null
  end=$(date +%s%N)
  echo $((end - start))
}

# The best of $runs, without --gif and with it, the two taken in turn so
# that a machine whose load drifts slows both alike: "WITHOUT WITH".
pair() {
  local script=$1 without="" with="" t n=$runs
  shift
  # The pictures alone take a few milliseconds beside the process's start
  # (a fifth of a second under Wine): three times the runs for them.
  [ "$script" != "$work/two.gauge" ] || n=$((3 * runs))
  for ((i = 0; i < n; i++)); do
    t=$(took "$@" "$script")
    if [ -z "$without" ] || [ "$t" -lt "$without" ]; then without=$t; fi
    t=$(took "$@" --gif "$work/run.gif" "$script")
    if [ -z "$with" ] || [ "$t" -lt "$with" ]; then with=$t; fi
  done
  echo "$without $with"
}

seconds() { awk -v ns="$1" 'BEGIN { printf "%.3f s", ns / 1e9 }'; }

printf 'frame 100000\n' >"$work/still.gauge"
printf 'frame 2\n' >"$work/two.gauge"
printf 'frame 1000000\n' >"$work/long.gauge"
# Two frames light the readouts; then each click steps the standby tens, so
# every frame after it draws a picture unlike the one before.
stepping() {
  echo "frame 2"
  for ((i = 0; i < $1; i++)); do printf 'click 190 20\nframe\n'; done
}
stepping 4000 >"$work/step4000.gauge"
stepping 400 >"$work/step400.gauge"

echo "== gauge-host --gif, ${host[*]}, best of $runs runs, wall clock"
printf '%-34s %10s %10s %8s\n' "frame 100000 (2 pictures)" without with ratio
for size in "--scale 1" "--width 2720"; do
  # shellcheck disable=SC2086
  read -r without with < <(pair "$work/still.gauge" $size)
  ratio=$(awk -v a="$with" -v b="$without" 'BEGIN { printf "%.1fx", a / b }')
  goal=$(awk -v a="$with" -v b="$without" 'BEGIN { print (a <= 3 * b ? "within 3x" : "NOT within 3x") }')
  printf '  %-32s %10s %10s %8s  %s\n' "$size" "$(seconds "$without")" "$(seconds "$with")" "$ratio" "$goal"
done

echo
printf '%-34s %14s %12s %12s\n' "what --gif adds" "2 pictures" "a frame" "frame's own"
for size in "--scale 1" "--width 2720"; do
  # shellcheck disable=SC2086
  read -r short_without short_with < <(pair "$work/two.gauge" $size)
  # shellcheck disable=SC2086
  read -r long_without long_with < <(pair "$work/long.gauge" $size)
  awk -v sa="$short_without" -v sb="$short_with" -v la="$long_without" -v lb="$long_with" \
    -v size="$size" 'BEGIN {
      pictures = sb - sa; frame = (lb - la - pictures) / 1e6; own = (la - sa) / 1e6
      printf "  %-32s %11.1f ms %9.3f us %9.3f us\n", size, pictures / 1e6, frame / 1e3, own / 1e3 }'
done

echo
printf '%-34s %10s %10s %14s %9s\n' "a new picture every frame" without with "per picture" "GIF"
for run in "--scale 1:4000" "--width 2720:400"; do
  size=${run%:*} pictures=$((${run#*:} + 2))
  # shellcheck disable=SC2086
  read -r without with < <(pair "$work/step${run#*:}.gauge" $size)
  each=$(awk -v a="$with" -v b="$without" -v n="$pictures" 'BEGIN { printf "%.3f ms", (a - b) / n / 1e6 }')
  bytes=$(wc -c <"$work/run.gif")
  printf '  %-32s %10s %10s %14s %6d KiB\n' "$size, $pictures pictures" "$(seconds "$without")" \
    "$(seconds "$with")" "$each" $((bytes / 1024))
done
