#!/bin/sh
# The committed Unicode tables are exactly what the generator makes of the installed Unicode
# Character Database (Debian's unicode-data package).
set -eu
src=${KEST_SOURCE:?}
ucd=/usr/share/unicode
if [ ! -f "$ucd/UnicodeData.txt" ]; then
  echo "unicode_tables: $ucd/UnicodeData.txt missing (tools/setup installs unicode-data)" >&2
  exit 1
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
python3 "$src/tools/gen-unicode-tables.py" "$ucd" > "$out"
if ! cmp -s "$out" "$src/locale/unicode_tables.h"; then
  echo "locale/unicode_tables.h differs from the generator's output:" >&2
  diff "$src/locale/unicode_tables.h" "$out" | head -20 >&2
  exit 1
fi
echo "locale/unicode_tables.h matches $(head -1 "$ucd/EastAsianWidth.txt" | sed 's/^# //')"
