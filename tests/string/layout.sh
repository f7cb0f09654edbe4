#!/bin/sh
# Every code section of the string functions that asks for more than the usual 64-byte alignment
# (those holding hot loops, see KEST_PAGE_SAFE in string/string_core.h) must fit within it: then
# no link can place it across a 4 KiB boundary. The sections are read from the installed libc.a.
lib=$(dirname "$KEST_RUN")/../lib/libc.a
readelf=readelf
command -v readelf >/dev/null 2>&1 || readelf=aarch64-linux-gnu-readelf
if ! command -v $readelf >/dev/null 2>&1; then
  echo "layout: skipped (no readelf)"
  exit 0
fi
$readelf -SW "$lib" | awk '
  function hex(s,   i, v) {
    v = 0
    for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1
    return v
  }
  /^File: / { file = $2 }
  /\.text\./ {
    sub(/^ *\[ *[0-9]+\] */, "")
    name = $1; size = hex($5); align = $NF + 0
    if (align > 64) {
      checked++
      if (size > align) { print "too large for its alignment: " name " (" size " > " align ") in " file; bad++ }
    }
  }
  END {
    if (checked < 20) { print "only " checked " page-safe sections found"; bad++ }
    exit bad ? 1 : 0
  }'
