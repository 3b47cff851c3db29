#!/bin/sh
# The DLLs that a Windows program imports, against the list it may.
#   check_imports.sh OBJDUMP FILE "DLL ..."
set -eu
found=$("$1" -p "$2" | awk '/DLL Name:/ { print $3 }' | sort | tr '\n' ' ' | sed 's/ $//')
want=$(printf '%s\n' $3 | sort | tr '\n' ' ' | sed 's/ $//')
if [ "$found" != "$want" ]; then
    echo "$2 imports [$found], want [$want]" >&2
    exit 1
fi
echo "$2 imports $found"
