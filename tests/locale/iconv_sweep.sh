#!/bin/sh
# Every character of every set through iconv in both directions, compared with the host's Python
# codecs (sweep/iconv_sweep.py lists the intended differences).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$KEST_CC" -O2 "$here/sweep/iconv_dump.c" -o "$tmp/dump"
python3 "$here/sweep/iconv_sweep.py" gen "$tmp/in.bin"
# shellcheck disable=SC2046
"$KEST_RUN" "$tmp/dump" $(python3 "$here/sweep/iconv_sweep.py" names) < "$tmp/in.bin" > "$tmp/out.bin"
python3 "$here/sweep/iconv_sweep.py" check "$tmp/in.bin" "$tmp/out.bin"
