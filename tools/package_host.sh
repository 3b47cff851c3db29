#!/usr/bin/env bash
# Packs gauge-host's release for Windows: DIR/gauge-host-VERSION-win32.zip
# with gauge-host.exe, the gauge's .gau beside it (so that it runs with no
# option), window.cmd, the examples, README.txt (Windows line endings) and
# SHA256SUMS.
#
#   package_host.sh EXE GAU VERSION EPOCH DIR
#
# EPOCH (seconds since 1970) dates every entry; pack_zip.sh fixes the rest,
# so the same files, version and epoch give the same zip, byte for byte, on
# any machine. Prints the zip's path.
set -euo pipefail
exe=$1 gau=$2 version=$3 epoch=$4 dir=$5
here=$(cd "$(dirname "$0")" && pwd)

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$exe" "$stage/gauge-host.exe"
cp "$gau" "$stage/TALVERN_ADF_Tuner.gau"
sed -e 's/$/\r/' "$here/window.cmd" >"$stage/window.cmd"
sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' "$here/gauge-host-README.txt.in" >"$stage/README.txt"
cp -R "$here/../examples" "$stage/"
mapfile -t examples < <(cd "$stage" && find examples -type f | LC_ALL=C sort)
files=(gauge-host.exe TALVERN_ADF_Tuner.gau window.cmd README.txt "${examples[@]}")
(cd "$stage" && sha256sum "${files[@]}" >SHA256SUMS)

mkdir -p "$dir"
zip=$(cd "$dir" && pwd)/gauge-host-$version-win32.zip
"$here/pack_zip.sh" "$zip" "$stage" "$epoch" "${files[@]}" SHA256SUMS
echo "$zip"
