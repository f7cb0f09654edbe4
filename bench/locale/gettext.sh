#!/bin/sh
# Builds the 5,000-message catalogue and runs bench/locale/gettext.c for kest and the peer.
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/de/LC_MESSAGES"
python3 - "$dir/b.po" <<'P'
import sys
lines = ['msgid ""', 'msgstr "Content-Type: text/plain; charset=UTF-8\\n"']
for i in range(5000):
    lines += [f'msgid "message number {i}"', f'msgstr "Nachricht Nummer {i}"']
open(sys.argv[1], 'w').write('\n'.join(lines) + '\n')
P
msgfmt -o "$dir/de/LC_MESSAGES/bench.mo" "$dir/b.po"
"$root/bench/common/run-pair" "$root/bench/locale/gettext.c" "${1:-5}" "$dir"
