#!/usr/bin/env bash
# Packs files of a staging folder into a zip that is the same, byte for byte,
# on any machine: the entries in the order given, each mode 644 and dated
# EPOCH (seconds since 1970), with no folder entries and no extra fields.
#
#   pack_zip.sh ZIP FOLDER EPOCH ENTRY...
set -euo pipefail
zip=$1 folder=$2 epoch=$3
shift 3
for entry in "$@"; do
    chmod 644 "$folder/$entry"
    touch -d "@$epoch" "$folder/$entry"
done
rm -f "$zip"
# Zip stores local time: UTC makes it the same everywhere. -X leaves out the
# owner and the extra time stamps.
(cd "$folder" && TZ=UTC zip -q -X -D -9 "$zip" "$@")
