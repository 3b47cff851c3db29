#!/usr/bin/env bash
# gauge-host's release for Windows as a user gets it: packs it twice, from
# two folders, in two time zones and with two umasks, and wants the same
# zip; unpacks it into a fresh folder, checks its entries, SHA256SUMS, the
# Windows line endings of every text file, README.txt, window.cmd and that
# both READMEs offer what window.cmd runs, and runs the demo (its lines
# ending in CR LF) there with the unpacked gauge-host.exe on the .gau beside
# it, given no module, against the demo's golden output, its run written as
# a GIF.
#
#   check_host_package.sh SOURCE EXE GAU VERSION EMULATOR...
set -uo pipefail
source=$1 exe=$2 gau=$3 version=$4
shift 4
emulator=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
epoch=1767225600 # any fixed time: 2026-01-01 00:00 UTC

status=0
fail() {
    echo "host package: $*" >&2
    status=1
}

zip=$("$source/tools/package_host.sh" "$exe" "$gau" "$version" "$epoch" "$work/dist") || exit 1
[ "$(basename "$zip")" = "gauge-host-$version-win32.zip" ] || fail "named $(basename "$zip")"

mkdir -p "$work/another/place"
cp "$exe" "$work/another/place/program.exe"
cp "$gau" "$work/another/place/copy.gau"
again=$(cd "$work/another" && umask 077 && TZ=America/St_Johns \
    "$source/tools/package_host.sh" place/program.exe place/copy.gau "$version" "$epoch" out) ||
    exit 1
cmp -s "$zip" "$again" || fail "packed again elsewhere, the zip differs"

# The gauge inside is the gauge's own release, byte for byte.
gauge_zip=$("$source/tools/package.sh" "$gau" "$version" "$epoch" "$work/dist") || exit 1
unzip -p "$gauge_zip" TALVERN_ADF_Tuner.gau >"$work/released.gau"
unzip -p "$zip" TALVERN_ADF_Tuner.gau | cmp -s - "$work/released.gau" ||
    fail "the .gau is not the one in $(basename "$gauge_zip")"

files="gauge-host.exe TALVERN_ADF_Tuner.gau window.cmd README.txt"
files+=" $(cd "$source" && find examples -type f | LC_ALL=C sort | tr '\n' ' ')"
entries=$(unzip -Z1 "$zip" | tr '\n' ' ')
[ "$entries" = "${files}SHA256SUMS " ] || fail "entries: $entries"

user="$work/a fresh folder"
mkdir "$user"
(cd "$user" && unzip -q "$zip") || exit 1
cmp -s "$exe" "$user/gauge-host.exe" || fail "gauge-host.exe is not the built one"
(cd "$user" && sha256sum --check --strict --quiet SHA256SUMS) || fail "SHA256SUMS does not hold"
[ "$(tr -d '\r' <"$user/SHA256SUMS" | cut -d ' ' -f 3 | tr '\n' ' ')" = "$files" ] ||
    fail "SHA256SUMS does not list every other file"

# Every text file as Windows writes them, whole lines to the last.
for text in $(unzip -Z1 "$zip" | grep -v -E '\.(exe|gau)$'); do
    lines=$(wc -l <"$user/$text")
    [ "$(grep -c $'\r$' "$user/$text")" = "$lines" ] && [ -z "$(tail -c 1 "$user/$text")" ] ||
        fail "$text: not every line ends in CR LF"
done
for text in README.txt window.cmd; do
    LC_ALL=C grep -q $'[^\t\r -~]' "$user/$text" && fail "$text: not plain ASCII"
done
readme=$user/README.txt
grep -q '@' "$readme" && fail "README.txt: a placeholder is left"
grep -q -F "Version $version"$'\r' "$readme" || fail "README.txt: no version $version"
for file in $files SHA256SUMS; do
    grep -q -F -- "    ${file//\//\\}" "$readme" || fail "README.txt does not list $file"
done

# Both READMEs offer the command that window.cmd runs, as it runs it.
command=$(sed -n 's/^\(gauge-host\.exe [^%]*\) %\*\r$/\1/p' "$user/window.cmd")
[ -n "$command" ] || fail "window.cmd: no gauge-host.exe line"
tr -d '\r' <"$readme" | tr '\n' ' ' | grep -q -F "It starts $command in this folder" ||
    fail "README.txt does not say that window.cmd starts $command"
tr '\n' ' ' <"$source/README.md" | grep -q -F "\`window.cmd\` (or run \`$command\` in" ||
    fail "README.md does not offer $command beside window.cmd"

# window.cmd, started from elsewhere as a double click may, runs the
# program beside it, passes its arguments on, and returns its status.
windows_path() { "${emulator[@]}" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
cmd=$(windows_path "$user/window.cmd")
mkdir "$work/elsewhere"
out=$(cd "$work/elsewhere" && "${emulator[@]}" cmd /c "$cmd" --version </dev/null 2>&1)
[ "$out" = "gauge-host $version" ] || fail "window.cmd --version: $out"
# --rate passes only with --window; the next check refuses the run before
# any window opens. (The pause after a failure reads the empty input.)
err=$(cd "$work/elsewhere" && "${emulator[@]}" cmd /c "$cmd" --rate 5 --width 100 --scale 2 \
    </dev/null 2>&1 >/dev/null)
code=$?
[ $code -eq 2 ] && [ "$err" = "gauge-host: --width: not together with --scale" ] ||
    fail "window.cmd --rate 5 --width 100 --scale 2: exit $code, $err"

(cd "$user" && bash "$source/tests/host/compare_output.sh" "$source/tests/host/demo.out" \
    "${emulator[@]}" ./gauge-host.exe --gif demo.gif examples/demo.gauge) ||
    fail "the demo, unpacked"
[ "$(head -c 6 "$user/demo.gif" 2>/dev/null)" = GIF89a ] || fail "the demo, unpacked, wrote no GIF"

[ $status -eq 0 ] && echo "$zip: as a user gets it"
exit $status
