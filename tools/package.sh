#!/usr/bin/env bash
# Packs the release that a user receives: DIR/TALVERN_ADF_Tuner-VERSION.zip
# with the .gau, INSTALL.txt (Windows line endings) and SHA256SUMS.
#
#   package.sh GAU VERSION EPOCH DIR
#
# EPOCH (seconds since 1970) dates every entry; pack_zip.sh fixes the rest,
# so the same .gau, version and epoch give the same zip, byte for byte, on
# any machine.
# Prints the zip's path.
set -euo pipefail
gau=$1 version=$2 epoch=$3 dir=$4
here=$(cd "$(dirname "$0")" && pwd)
name=TALVERN_ADF_Tuner

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$gau" "$stage/$name.gau"
hash=$(sha256sum "$stage/$name.gau" | cut -d ' ' -f 1)
sed -e "s/@VERSION@/$version/g" -e "s/@SHA256@/$hash/g" -e 's/$/\r/' \
    "$here/INSTALL.txt.in" >"$stage/INSTALL.txt"
(cd "$stage" && sha256sum "$name.gau" INSTALL.txt >SHA256SUMS)
mkdir -p "$dir"
zip=$(cd "$dir" && pwd)/$name-$version.zip
"$here/pack_zip.sh" "$zip" "$stage" "$epoch" "$name.gau" INSTALL.txt SHA256SUMS
echo "$zip"
