#!/bin/sh
# The committed character-set tables are exactly what the generator makes of the host's Python
# codecs (and Perl's Encode for IBM 1047).
set -eu
src=${KEST_SOURCE:?}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
python3 "$src/tools/gen-charset-tables.py" > "$out"
if ! cmp -s "$out" "$src/locale/charset_tables.h"; then
  echo "locale/charset_tables.h differs from the generator's output:" >&2
  diff "$src/locale/charset_tables.h" "$out" | head -20 >&2
  exit 1
fi
echo "locale/charset_tables.h matches the generator (Python $(python3 -c 'import sys; print(sys.version.split()[0])'))"
