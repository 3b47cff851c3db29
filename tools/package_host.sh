#!/usr/bin/env bash
# Packs gauge-host's release for Windows: DIR/gauge-host-VERSION-win32.zip
# with gauge-host.exe, the gauge's .gau beside it (so that it runs with no
# option), window.cmd, the examples, README.txt and SHA256SUMS, every text
# file with Windows line endings.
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
# A text file's lines end in CR LF, however the source's end.
crlf() { sed -e 's/\r*$/\r/' "$@"; }
cp "$exe" "$stage/gauge-host.exe"
cp "$gau" "$stage/TALVERN_ADF_Tuner.gau"
crlf "$here/window.cmd" >"$stage/window.cmd"
crlf -e "s/@VERSION@/$version/g" "$here/gauge-host-README.txt.in" >"$stage/README.txt"
mapfile -t examples < <(cd "$here/.." && find examples -type f | LC_ALL=C sort)
for example in "${examples[@]}"; do
    mkdir -p "$stage/$(dirname "$example")"
    if grep -qI '' "$here/../$example"; then
        crlf "$here/../$example" >"$stage/$example"
    else
        cp "$here/../$example" "$stage/$example"
    fi
done
files=(gauge-host.exe TALVERN_ADF_Tuner.gau window.cmd README.txt "${examples[@]}")
(cd "$stage" && sha256sum "${files[@]}" | crlf >SHA256SUMS)

mkdir -p "$dir"
zip=$(cd "$dir" && pwd)/gauge-host-$version-win32.zip
"$here/pack_zip.sh" "$zip" "$stage" "$epoch" "${files[@]}" SHA256SUMS
echo "$zip"
