#!/bin/sh
# Builds a deliverable a second time, from a copy of its sources in another
# folder, in another time zone and at another time as the tools see it, and
# compares the two files byte for byte: a build path or a time stamp that
# found its way into the file shows here, and so does giflib's folder:
# its unpacked source (script/bootstrap's build/giflib/source, which
# gauge-host.exe is built with) is copied too, into the other folder's
# build/. The target is the file's name without its extension.
#   check_reproducible.sh CMAKE SOURCE PRESET FILE
set -eu
cmake=$1 source=$2 preset=$3 built=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/adf-rebuild.XXXXXX")
trap 'rm -rf "$work"' EXIT
copy=$work/another/folder/TALVERN_ADF_Tuner
mkdir -p "$copy"
# The sources as a clone holds them, without the builds.
for part in "$source"/*; do
    [ "${part##*/}" = build ] || cp -R "$part" "$copy/"
done
if [ -d "$source/build/giflib/source" ]; then
    mkdir -p "$copy/build/giflib"
    cp -R "$source/build/giflib/source" "$copy/build/giflib/"
fi
cd "$copy"
export TZ=Pacific/Kiritimati SOURCE_DATE_EPOCH=86400
name=$(basename "$built")
target=${name%.*}
if ! "$cmake" --preset "$preset" >"$work/log" 2>&1 ||
    ! "$cmake" --build --preset "$preset" --target "$target" >>"$work/log" 2>&1; then
    cat "$work/log" >&2
    exit 1
fi
rebuilt=$copy/build/$preset/$name
if ! cmp "$built" "$rebuilt" >&2; then
    echo "$built: a second build in another folder differs (offset, octal bytes):" >&2
    cmp -l "$built" "$rebuilt" | head -n 10 >&2
    exit 1
fi
echo "$built: the same bytes when built in another folder"
