# What the scripts share; each sources it from the top of the tree.

# Configures PRESET and builds it (ARGS go to the build, --target NAME for
# one target), printing nothing unless it fails; then it prints the failed
# configure's log, or the failed build's without the steps that went well,
# on standard error, and returns 1.
quiet_build() {
  local preset=$1 log
  shift
  if ! log=$(cmake --preset "$preset" 2>&1) || ! log=$(cmake --build --preset "$preset" "$@" 2>&1); then
    printf '%s\n' "$log" | grep -v -E '^\[[0-9]+/[0-9]+\] ' >&2 || true
    return 1
  fi
}

# Wine from here to the script's end in the win32 build's own prefix, the
# one its tests use (never ~/.wine), in their UTF-8 locale (see
# cmake/wine.cmake), with one wineserver that ends with the script. After
# quiet_build win32.
wine_start() {
  WINEPREFIX=$(sed -n 's/^ADF_WINE_PREFIX:PATH=//p' build/win32/CMakeCache.txt)
  export WINEPREFIX WINEDEBUG=-all LANG=C.UTF-8 LC_ALL=C.UTF-8
  cmake/wine_prefix.sh start "$WINEPREFIX"
  trap 'cmake/wine_prefix.sh stop "$WINEPREFIX"' EXIT
}

# SECONDS as a person reads a time left: "45 s", "2 min 30 s", "40 min".
duration() {
  local s=$1
  if [ "$s" -lt 60 ]; then
    echo "$s s"
  elif [ "$s" -lt 600 ] && [ $((s % 60)) -ne 0 ]; then
    echo "$((s / 60)) min $((s % 60)) s"
  else
    echo "$(((s + 30) / 60)) min"
  fi
}
