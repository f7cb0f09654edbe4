#!/bin/sh
# Every function and object the installed headers declare (every feature macro on) is defined by
# libc.so and libc.a, and every public name libc.so exports is declared by some header.
set -e
inc=$KEST_SYSROOT/include lib=$KEST_SYSROOT/lib
readelf=${KEST_CROSS_PREFIX:-aarch64-linux-gnu-}readelf
nm=${KEST_CROSS_PREFIX:-aarch64-linux-gnu-}nm
gcc=${KEST_CROSS_PREFIX:-aarch64-linux-gnu-}gcc
command -v clang > /dev/null || { echo "clang is needed (tools/setup installs it)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# kest's own headers: the kernel's directories in the sysroot declare nothing of the library.
(cd "$inc" && find . -name '*.h' ! -path './bits/*' | sed 's|^\./||' |
  grep -vE '^(linux|asm|asm-generic|mtd|rdma|sound|video|xen|drm|misc)/' | LC_ALL=C sort) |
  awk '{ printf "#include <%s>\n", $0 }' > "$work/all.c"
clang --target=aarch64-linux-gnu -std=gnu11 -D_GNU_SOURCE -nostdinc -isystem "$inc" \
  -isystem "$("$gcc" -print-file-name=include)" -fsyntax-only -Xclang -ast-dump=json \
  "$work/all.c" > "$work/ast.json"
$readelf --dyn-syms -W "$lib/libc.so" | awk '$5 ~ /GLOBAL|WEAK/ && $7 != "UND" {print $8}' |
  sed 's/@.*//' | sort -u > "$work/exports"
$nm -g --defined-only "$lib/libc.a" 2>/dev/null | awk 'NF == 3 {print $3}' | sort -u > "$work/static"
python3 "$(dirname "$0")/declarations.py" "$work/ast.json" "$work/exports" "$work/static" "$(cd "$inc" && pwd)"
