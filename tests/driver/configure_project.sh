#!/bin/sh
# A generated ./configure script accepts kest-cc as CC and finds kest's headers and functions.
set -e
if ! command -v autoconf >/dev/null 2>&1; then
  echo "configure_project: skipped (autoconf is not installed)"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$KEST_SOURCE"/examples/autoconf/* "$work/"
cd "$work"
autoconf 2>/dev/null
autoheader 2>/dev/null
./configure -q CC="$KEST_SYSROOT/bin/kest-cc" --host=aarch64-linux-gnu >/dev/null
make -s >/dev/null
out=$("$KEST_SYSROOT/bin/kest-run" ./example)
[ "$out" = "configured" ] || { echo "unexpected output: $out"; cat config.log | tail -40; exit 1; }
