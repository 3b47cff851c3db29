#!/usr/bin/env bash
# The release as a user gets it: packs the built .gau, packs it again from
# another folder, in another time zone and with another umask, and wants the
# same zip; unpacks it into a fresh folder, checks its entries, INSTALL.txt
# and SHA256SUMS, and runs the demo with gauge-host on the .gau from the zip
# against the demo's golden output.
#
#   check_package.sh SOURCE GAU VERSION HOST...
set -uo pipefail
source=$1 gau=$2 version=$3
shift 3
host=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
name=TALVERN_ADF_Tuner
epoch=1767225600 # any fixed time: 2026-01-01 00:00 UTC

status=0
fail() {
    echo "package: $*" >&2
    status=1
}

zip=$("$source/tools/package.sh" "$gau" "$version" "$epoch" "$work/dist") || exit 1
[ "$(basename "$zip")" = "$name-$version.zip" ] || fail "named $(basename "$zip")"

mkdir -p "$work/another/place"
cp "$gau" "$work/another/place/copy.gau"
again=$(cd "$work/another" && umask 077 && TZ=America/St_Johns \
    "$source/tools/package.sh" place/copy.gau "$version" "$epoch" out) || exit 1
cmp -s "$zip" "$again" || fail "packed again elsewhere, the zip differs"

user=$work/unpacked
mkdir "$user"
(cd "$user" && unzip -q "$zip") || exit 1
entries=$(unzip -Z1 "$zip" | tr '\n' ' ')
[ "$entries" = "$name.gau INSTALL.txt SHA256SUMS " ] || fail "entries: $entries"
cmp -s "$gau" "$user/$name.gau" || fail "the .gau in the zip is not the built one"
(cd "$user" && sha256sum --check --strict --quiet SHA256SUMS) || fail "SHA256SUMS does not hold"
[ "$(cut -d ' ' -f 3 "$user/SHA256SUMS" | tr '\n' ' ')" = "$name.gau INSTALL.txt " ] ||
    fail "SHA256SUMS does not list both files"

install=$user/INSTALL.txt
lines=$(wc -l <"$install")
[ "$(grep -c $'\r$' "$install")" = "$lines" ] || fail "INSTALL.txt: not every line ends in CR LF"
LC_ALL=C grep -q $'[^\t\r -~]' "$install" && fail "INSTALL.txt: not plain ASCII"
hash=$(sha256sum "$user/$name.gau" | cut -d ' ' -f 1)
for want in "Version $version." "    $hash"$'\r' \
    "       gauge05=TALVERN_ADF_Tuner!TALVERN ADF Tuner, 20, 400, 340"$'\r' \
    "$STANDBY_VARIABLE"; do
    grep -q -F -- "$want" "$install" || fail "INSTALL.txt lacks: $want"
done
grep -q '@' "$install" && fail "INSTALL.txt: a placeholder is left"

bash "$source/tests/host/compare_output.sh" "$source/tests/host/demo.out" \
    "${host[@]}" --module "$user/$name.gau" "$source/examples/demo.gauge" ||
    fail "the demo on the unpacked .gau"

[ $status -eq 0 ] && echo "$zip: as a user gets it"
exit $status
