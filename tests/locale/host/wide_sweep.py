#!/usr/bin/env python3
# Sweeps every code point through the library's wide classification, case mapping and width
# (the records of wide_sweep_dump) and compares them with Python's unicodedata of the same Unicode
# version; the classes the library defines by fixed rules (digits, spaces, controls, printable)
# are checked against those rules.
#   wide_sweep.py DUMP-PROGRAM
import glob
import os
import shutil
import struct
import subprocess
import sys

dump = subprocess.run([sys.argv[1]], check=True, stdout=subprocess.PIPE).stdout
head, _, records = dump.partition(b'\n')
version = head.decode()

import unicodedata  # noqa: E402

if unicodedata.unidata_version != version and not os.environ.get('KEST_SWEEP_REEXEC'):
    # Another interpreter on this machine may carry the tables' version.
    candidates = [shutil.which(f'python3.{m}') for m in range(8, 20)]
    candidates += glob.glob(os.path.expanduser('~/.pyenv/versions/*/bin/python3'))
    for py in filter(None, candidates):
        try:
            v = subprocess.run([py, '-c', 'import unicodedata; print(unicodedata.unidata_version)'],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=20).stdout.decode().strip()
        except (OSError, subprocess.SubprocessError):
            continue
        if v == version:
            os.environ['KEST_SWEEP_REEXEC'] = '1'
            os.execv(py, [py] + sys.argv)
exact = unicodedata.unidata_version == version
print(f'tables: Unicode {version}; oracle: Python unicodedata {unicodedata.unidata_version}'
      + ('' if exact else ' (different version: only code points assigned there are compared)'))

NAMES = ['alnum', 'alpha', 'blank', 'cntrl', 'digit', 'graph', 'lower', 'print', 'punct', 'space', 'upper',
         'xdigit']
SPACES = {0x20, 0x9, 0xA, 0xD, 0xB, 0xC, 0x85, 0x2028, 0x2029, 0x205F, 0x3000} | (set(range(0x2000, 0x200B)) - {0x2007})

failures = {}
round_trip_only = 0


def fail(kind, c, detail):
    lst = failures.setdefault(kind, [])
    if len(lst) < 10:
        lst.append(f'U+{c:04X} {detail}')
    else:
        lst.append(None)


def simple_mapping(ch, full):
    """The single-character result of a full case mapping, or None when it has several."""
    return ord(full) if len(full) == 1 else None


for c in range(0x110000):
    bits, width, up, low = struct.unpack_from('<HbII', records, 11 * c)
    has = {n: bool(bits >> i & 1) for i, n in enumerate(NAMES)}
    ch = chr(c)
    cat = unicodedata.category(ch)
    if not exact and cat == 'Cn' and c < 0x20000:
        continue
    # Letters and punctuation come from the Unicode categories.
    alpha = cat[0] == 'L' if c < 0x20000 else 0x20000 <= c <= 0x2FFFD
    punct = c < 0x20000 and cat[0] in 'MNPS' and not (0x30 <= c <= 0x39)
    digit = 0x30 <= c <= 0x39
    if has['alpha'] != alpha:
        fail('alpha', c, f'{cat} library {has["alpha"]}')
    if has['punct'] != punct:
        fail('punct', c, f'{cat} library {has["punct"]}')
    # The rule-defined classes.
    cntrl = c < 32 or 127 <= c <= 159 or c in (0x2028, 0x2029) or 0xFFF9 <= c <= 0xFFFB
    if c < 255:
        printable = ((c + 1) & 0x7F) > 32
    else:
        printable = (c < 0x2028 or 0x202A <= c <= 0xD7FF or 0xE000 <= c <= 0xFFF8 or
                     (0xFFFC <= c <= 0x10FFFF and (c & 0xFFFE) != 0xFFFE))
    expect = {'digit': digit, 'xdigit': digit or (c | 32) - 0x61 in range(6), 'blank': c in (0x20, 0x9),
              'space': c in SPACES, 'cntrl': cntrl, 'print': printable,
              'graph': printable and c not in SPACES, 'alnum': alpha or digit,
              'upper': low != c, 'lower': up != c}
    for n, v in expect.items():
        if has[n] != v:
            fail(n, c, f'library {has[n]}')
    # Case mapping: the simple mappings; U+00DF maps up to U+1E9E.
    want_up = simple_mapping(ch, ch.upper()) if c != 0xDF else 0x1E9E
    want_low = simple_mapping(ch, ch.lower())
    for kind, got, want, back in (('towupper', up, want_up, 'lower'), ('towlower', low, want_low, 'upper')):
        if want is not None:
            if got != want:
                fail(kind, c, f'library U+{got:04X} Python U+{want:04X}')
        elif got != c:
            # Python knows only a several-character full mapping here: the simple one must at least
            # map back.
            round_trip_only += 1
            if getattr(chr(got), back)() != ch and c not in (0x130,):
                fail(kind, c, f'library U+{got:04X} does not map back')
    # Width.
    if c < 255:
        w = 0 if c == 0 else -1 if ((c + 1) & 0x7F) <= 32 else 1
    elif (c & 0xFFFEFFFF) < 0xFFFE:
        w = 0 if cat in ('Mn', 'Me', 'Cf') else 2 if unicodedata.east_asian_width(ch) in 'WF' else 1
    elif (c & 0xFFFE) == 0xFFFE:
        w = -1
    elif 0x20000 <= c <= 0x3FFFF:
        w = 2
    elif c == 0xE0001 or 0xE0020 <= c <= 0xE007E or 0xE0100 <= c <= 0xE01EE:
        w = 0
    else:
        w = 1
    if width != w:
        fail('wcwidth', c, f'{cat} library {width} expected {w}')

print(f'{round_trip_only} case mappings where Python has only a multi-character form: checked by mapping back')
if failures:
    for kind, lst in failures.items():
        print(f'{kind}: {len(lst)} differences, e.g. ' + ', '.join(x for x in lst if x))
    sys.exit(1)
print('every code point agrees')
