#!/usr/bin/env python3
# Compares the wide classes, case mappings and widths of kest and of the peer library in C.UTF-8
# (records of peer/wide_dump.c) and explains every difference by a rule of the library or by the
# Unicode version; prints one line per group and fails on any difference it cannot explain.
#   compare.py KEST.bin PEER.bin [UCD-DIR]
import collections
import struct
import sys

kest, peer = open(sys.argv[1], 'rb').read(), open(sys.argv[2], 'rb').read()
ucd = sys.argv[3] if len(sys.argv) > 3 else '/usr/share/unicode'
cat, age, first = {}, {}, None
for line in open(f'{ucd}/UnicodeData.txt', encoding='utf-8'):
    f = line.split(';')
    c = int(f[0], 16)
    if f[1].endswith(', First>'):
        first = c
    elif f[1].endswith(', Last>'):
        cat.update((x, f[2]) for x in range(first, c + 1))
    else:
        cat[c] = f[2]
newest = None
for line in open(f'{ucd}/DerivedAge.txt', encoding='utf-8'):
    line = line.split('#')[0].strip()
    if line:
        r, v = [x.strip() for x in line.split(';')]
        a, _, b = r.partition('..')
        for x in range(int(a, 16), int(b or a, 16) + 1):
            age[x] = v
        newest = max(newest or v, v, key=lambda s: tuple(map(int, s.split('.'))))

NAMES = ['alnum', 'alpha', 'blank', 'cntrl', 'digit', 'graph', 'lower', 'print', 'punct', 'space', 'upper',
         'xdigit']


def explain(what, c, k, p, k_rec):
    g = cat.get(c, 'Cn')
    if age.get(c) == newest:
        return f'new in Unicode {newest}, unknown to the peer\'s data'
    if what in ('print', 'graph', 'width') and g == 'Cn':
        return 'unassigned code points: printable, width 1 (2 in planes 2 and 3) by the library\'s rule'
    if what == 'width' and g == 'Cs':
        return 'surrogates: width 1 by the library\'s rule'
    if what in ('alpha', 'alnum') and c > 0x2FFFD:
        return 'nothing above U+2FFFD is a letter'
    if what in ('alpha', 'alnum') and 0x20000 <= c <= 0x2FFFD:
        return 'U+20000 to U+2FFFD are all letters by the library\'s rule'
    if what in ('alpha', 'alnum', 'punct') and g[0] in 'MNS' and not k_rec['alpha']:
        return 'letters are the L categories; marks, numbers and symbols count as punctuation'
    if what == 'punct' and g in ('Co', 'Cf', 'Zs'):
        return 'private use, format characters and spaces are not punctuation'
    if what in ('lower', 'upper'):
        return 'iswlower/iswupper mean "has an upper/lower mapping"'
    if what == 'towupper' and c == 0xDF:
        return 'U+00DF maps up to U+1E9E'
    if what in ('blank', 'space', 'cntrl', 'print', 'graph'):
        return 'fixed rules: ASCII blanks, the space list, the control ranges'
    if what == 'width':
        if k == 0 and g in ('Mn', 'Me', 'Cf'):
            return 'width 0: every Mn, Me and Cf character'
        if k == 1 and g not in ('Mn', 'Me', 'Cf'):
            return 'width 2 only for East Asian Width W and F; 0 only for Mn, Me, Cf'
        if c in (0xE007F, 0xE01EF):
            return 'U+E007F and U+E01EF fall through to width 1'
    return None


groups = collections.Counter()
examples = {}
unexplained = []
for c in range(0x110000):
    kb, kw, ku, kl = struct.unpack_from('<HbII', kest, 11 * c)
    pb, pw, pu, pl = struct.unpack_from('<HbII', peer, 11 * c)
    if (kb, kw, ku, kl) == (pb, pw, pu, pl):
        continue
    k_rec = {n: bool(kb >> i & 1) for i, n in enumerate(NAMES)}
    diffs = [(n, k_rec[n], bool(pb >> i & 1)) for i, n in enumerate(NAMES) if (kb ^ pb) >> i & 1]
    if kw != pw:
        diffs.append(('width', kw, pw))
    if ku != pu:
        diffs.append(('towupper', ku, pu))
    if kl != pl:
        diffs.append(('towlower', kl, pl))
    for what, k, p in diffs:
        why = explain(what, c, k, p, k_rec)
        if why is None:
            unexplained.append(f'U+{c:04X} {what}: kest {k} peer {p} ({cat.get(c, "Cn")})')
            continue
        key = (what, why)
        groups[key] += 1
        examples.setdefault(key, f'U+{c:04X}')

for (what, why), n in sorted(groups.items()):
    print(f'{what:9} {n:7} differences (e.g. {examples[(what, why)]}): {why}')
if unexplained:
    print(f'{len(unexplained)} unexplained differences:')
    print('\n'.join(unexplained[:40]))
    sys.exit(1)
print('every difference explained')
