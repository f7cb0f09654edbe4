#!/bin/sh
# A multi-file program with a plain Makefile builds with kest-cc as CC and runs.
set -e
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$KEST_SOURCE"/examples/multi/* "$work/"
make -s -C "$work" CC="$KEST_SYSROOT/bin/kest-cc" >/dev/null
out=$("$KEST_SYSROOT/bin/kest-run" "$work/multi")
[ "$out" = "count 4
bye" ] || { echo "unexpected output: $out"; exit 1; }
