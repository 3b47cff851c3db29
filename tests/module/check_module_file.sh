#!/bin/sh
# Checks the built module file as the host's loader meets it.
#   check_module_file.sh elf NM FILE       the native shared object
#   check_module_file.sh pe OBJDUMP FILE   the Windows .gau
# Both export exactly Linkage and ImportTable. The .gau is a 32-bit i386
# DLL, imports only the system's own DLLs, and holds the three bitmaps as
# BITMAP resources 4096, 8192 and 8195 and its version as VERSIONINFO 1; it
# carries no unwind tables and no compiler identification.
set -eu
kind=$1 tool=$2 file=$3
status=0
expect() { # what, found, wanted
    if [ "$2" != "$3" ]; then
        echo "$file: $1: found [$2], want [$3]" >&2
        status=1
    fi
}
words() { sort | tr '\n' ' ' | sed 's/ $//'; }

case $kind in
elf)
    expect exports "$("$tool" -D --defined-only "$file" | awk '{ print $3 }' | words)" \
        "ImportTable Linkage"
    ;;
pe)
    dump=$("$tool" -p "$file")
    expect format "$(echo "$dump" | sed -n 's/.*file format //p')" "pei-i386"
    expect magic "$(echo "$dump" | awk '$1 == "Magic" { print $3 }')" "(PE32)"
    expect "DLL flag" "$(echo "$dump" | grep -c '^	DLL$')" 1
    expect exports "$(echo "$dump" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
        awk '/^\t\[/ { print $NF }' | words)" \
        "ImportTable Linkage"
    expect imports "$(echo "$dump" | awk '/DLL Name:/ { print $3 }' | words)" \
        "KERNEL32.dll msvcrt.dll"
    # Nothing unwinds through the module, and no compiler signs it.
    expect "unwind tables" "$("$tool" -h "$file" | grep -c '\.eh_fram' || true)" 0
    expect "compiler identification" "$(grep -c -a 'GCC: (' "$file" || true)" 0
    # The resource tree: types at the first level, names at the second.
    tree=$(echo "$dump" | sed -n '/^The .rsrc Resource Directory section:/,/Resources start/p')
    expect "resource types" "$(echo "$tree" | awk '/^[0-9a-f]+   Entry: ID:/ { print $4 }' |
        sed 's/,$//' | words)" "0x000002 0x000010"
    expect "resource names" "$(echo "$tree" | awk '/^[0-9a-f]+     Entry: ID:/ { print $4 }' |
        sed 's/,$//' | words)" "0x000001 0x001000 0x002000 0x002003"
    ;;
*)
    echo "usage: $0 elf|pe TOOL FILE" >&2
    exit 2
    ;;
esac
[ $status -eq 0 ] && echo "$file: as the host expects"
exit $status
