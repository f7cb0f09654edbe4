#!/bin/sh
# The committed Bessel tables and reference values are exactly what the generator makes of MPFR
# (libmpfr-dev) and python3-mpmath.
set -eu
src=${KEST_SOURCE:?}
# The first Python on the path may be one of its own without the Debian package's modules.
py=python3
if ! $py -c 'import mpmath' 2>/dev/null; then
  py=/usr/bin/python3
  if ! $py -c 'import mpmath' 2>/dev/null; then
    echo "bessel_tables: python3-mpmath missing (tools/setup installs it)" >&2
    exit 1
  fi
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
$py "$src/tools/gen-bessel-tables.py" data > "$out/data" &
$py "$src/tools/gen-bessel-tables.py" reference > "$out/reference"
wait
status=0
for pair in data:math/bessel_data.cpp reference:tests/math/bessel_reference.h; do
  f=${pair%%:*} committed=${pair#*:}
  if ! cmp -s "$out/$f" "$src/$committed"; then
    echo "$committed differs from the generator's output:" >&2
    diff "$src/$committed" "$out/$f" | head -20 >&2
    status=1
  fi
done
[ $status = 0 ] && echo "math/bessel_data.cpp and tests/math/bessel_reference.h match the generator"
exit $status
