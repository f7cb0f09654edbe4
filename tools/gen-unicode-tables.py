#!/usr/bin/env python3
# Generates locale/unicode_tables.h, the fixed tables behind the wide classification, case mapping
# and width functions, from the Unicode Character Database of Debian's unicode-data package.
#   tools/gen-unicode-tables.py [UCD-DIR] > locale/unicode_tables.h
#
# What the tables hold (code points up to U+1FFFF; the functions handle the planes above by rule):
#   letters        general categories Lu Ll Lt Lm Lo
#   punctuation    every other graphic character: M*, N* (except the ASCII digits), P*, S*
#   zero width     nonspacing and enclosing marks and format characters (Mn Me Cf)
#   double width   East Asian Width W and F
#   case mapping   the simple case mappings of UnicodeData.txt (below U+20000), with U+00DF
#                  mapping up to U+1E9E; the four letters that have both an upper and a lower
#                  mapping (title-case digraphs) are marked as such.
import re
import sys

ucd = sys.argv[1] if len(sys.argv) > 1 else '/usr/share/unicode'
LIMIT = 0x20000  # the two-level tables cover c >> 8 below 512


def read_unicode_data():
    cat = {}
    upper = {}
    lower = {}
    first = None
    for line in open(f'{ucd}/UnicodeData.txt', encoding='utf-8'):
        f = line.rstrip('\n').split(';')
        c = int(f[0], 16)
        if f[1].endswith(', First>'):
            first = c
            continue
        if f[1].endswith(', Last>'):
            for x in range(first, c + 1):
                cat[x] = f[2]
            continue
        cat[c] = f[2]
        if f[12]:
            upper[c] = int(f[12], 16)
        if f[13]:
            lower[c] = int(f[13], 16)
    return cat, upper, lower


def read_east_asian_width():
    wide = set()
    for line in open(f'{ucd}/EastAsianWidth.txt', encoding='utf-8'):
        line = line.split('#')[0].strip()
        if not line:
            continue
        r, w = [x.strip() for x in line.split(';')]
        if w not in ('W', 'F'):
            continue
        a, _, b = r.partition('..')
        for x in range(int(a, 16), int(b or a, 16) + 1):
            wide.add(x)
    return wide


def unicode_version():
    head = open(f'{ucd}/EastAsianWidth.txt', encoding='utf-8').readline()
    return re.search(r'-(\d+\.\d+\.\d+)\.txt', head).group(1)


cat, upper, lower = read_unicode_data()
wide = read_east_asian_width()
upper[0xDF] = 0x1E9E  # the capital sharp s is the upper-case form of the small one


def is_letter(c):
    return cat.get(c, 'Cn')[0] == 'L'


def is_punct(c):
    k = cat.get(c, 'Cn')
    if 0x30 <= c <= 0x39:
        return False
    return k[0] in 'MNPS'


def is_zero_width(c):
    return cat.get(c, 'Cn') in ('Mn', 'Me', 'Cf')


def is_double_width(c):
    return c in wide


def bit_table(pred):
    """Index of 512 block numbers, then 32-byte bit blocks numbered from the table's start."""
    blocks = []
    index = []
    seen = {}
    for b in range(LIMIT >> 8):
        bits = bytearray(32)
        for i in range(256):
            if pred((b << 8) | i):
                bits[i >> 3] |= 1 << (i & 7)
        key = bytes(bits)
        if key not in seen:
            seen[key] = 16 + len(blocks)
            blocks.append(key)
        index.append(seen[key])
    assert 16 + len(blocks) <= 256, 'too many blocks for one-byte block numbers'
    out = bytes(index) + b''.join(blocks)
    for c in range(LIMIT):  # self-check against the lookup the library does
        k = out[c >> 8]
        assert bool(out[32 * k + ((c & 0xFF) >> 3)] >> (c & 7) & 1) == pred(c)
    return out


# Case mapping. Every code point gets a rule (type, data): type 1 for a character with a lower-case
# mapping (data: lower - c), type 0 otherwise (data: upper - c, or 0); title-case letters become
# exceptions whose rule has type 2.
TITLE = (2, 0)


def case_rule(c):
    u, l = upper.get(c), lower.get(c)
    if u is not None and l is not None:
        assert u == c - 1 and l == c + 1, hex(c)
        return TITLE
    if l is not None:
        return (1, l - c)
    if u is not None:
        return (0, u - c)
    return (0, 0)


def pack_rule(t, data):
    return ((data << 8) | t) & 0xFFFFFFFF


rules = []  # (type, data)


def place(seq):
    """Offset of `seq` in the rule list, appending (with overlap) when it is not there yet."""
    n = len(seq)
    for o in range(len(rules) - n + 1):
        if rules[o:o + n] == seq:
            return o
    for k in range(min(n, len(rules)), 0, -1):  # reuse the end of the list
        if rules[len(rules) - k:] == seq[:k]:
            rules.extend(seq[k:])
            return len(rules) - n
    rules.extend(seq)
    return len(rules) - n


exceptions = []  # (low byte, rule index)
digit_blocks = []
digit_index = []
rule_offsets = []
pending = []  # blocks whose exception range is filled once all rules are placed
for b in range(LIMIT >> 8):
    cps = [(b << 8) | i for i in range(256)]
    rs = [case_rule(c) for c in cps]
    counts = {}
    for r in rs:
        if r != TITLE:
            counts[r] = counts.get(r, 0) + 1
    direct = sorted(counts, key=lambda r: (r != (0, 0), -counts[r], r))
    need_exceptions = len(direct) > 6 or TITLE in rs
    if need_exceptions:
        direct = direct[:5]
    seq = list(direct)
    if need_exceptions:
        seq.append(('exceptions', b))
    digits = []
    for r in rs:
        digits.append(direct.index(r) if r in direct else len(direct))
    rule_offsets.append(seq)
    if need_exceptions:
        pending.append((b, [(c & 0xFF, rs[c & 0xFF]) for c in cps if rs[c & 0xFF] not in direct]))
    packed = bytearray(86)
    for x in range(86):
        d = [digits[3 * x + y] if 3 * x + y < 256 else 0 for y in range(3)]
        packed[x] = d[0] + 6 * d[1] + 36 * d[2]
    digit_blocks.append(bytes(packed))

# Place the per-block rule lists; an exception-range rule is unique to its block.
offsets = rule_offsets
ex_start = {}
for b, items in pending:
    ex_start[b] = len(exceptions)
    for low, r in items:
        exceptions.append((low, r))  # rule index resolved below
resolved_offsets = []
for b, seq in enumerate(offsets):
    concrete = []
    for r in seq:
        if isinstance(r[0], str):
            start = ex_start[b]
            count = sum(1 for bb, items in pending if bb == b for _ in items)
            assert count < 256 and start < (1 << 15)
            concrete.append((2, (start << 8) | count))
        else:
            concrete.append(r)
    resolved_offsets.append(place(concrete))
final_exceptions = []
for low, r in exceptions:
    if r not in rules:
        rules.append(r)
    final_exceptions.append((low, rules.index(r)))
assert len(rules) <= 256 and max(resolved_offsets) < 256, (len(rules), max(resolved_offsets))

# The digit table: a 512-byte first level of block numbers k, block k at byte 86 k.
first_block = (512 + 85) // 86
seen = {}
distinct = []
index = []
for blk in digit_blocks:
    if blk not in seen:
        seen[blk] = first_block + len(distinct)
        distinct.append(blk)
    index.append(seen[blk])
assert first_block + len(distinct) <= 256
case_digits = bytearray(index) + bytearray(86 * first_block - 512)
for blk in distinct:
    case_digits += blk
for v in range(216):  # the digit extraction the library uses
    assert [((v * m) >> 11) % 6 for m in (2048, 342, 57)] == [v % 6, v // 6 % 6, v // 36]

packed_rules = [pack_rule(t, d) for t, d in rules]


def mapped(c, d):
    """The library's case mapping, run on the generated tables (direction d: 0 lower, 1 upper)."""
    if c >= LIMIT:
        return c
    b, x, y = c >> 8, (c & 0xFF) // 3, (c & 0xFF) % 3
    v = case_digits[case_digits[b] * 86 + x]
    digit = ((v * (2048, 342, 57)[y]) >> 11) % 6
    r = packed_rules[resolved_offsets[b] + digit]
    t, data = r & 0xFF, ((r ^ 0x80000000) - 0x80000000) >> 8
    if t < 2:
        return c + (data if (t ^ d) else 0)
    count, start = data & 0xFF, data >> 8
    e = start
    n = count
    while n > 1:
        half = n // 2
        if final_exceptions[e + half][0] <= (c & 0xFF):
            e += half
            n -= half
        else:
            n = half
    if n and final_exceptions[e][0] == (c & 0xFF):
        r = packed_rules[final_exceptions[e][1]]
        t = r & 0xFF
        data = ((r ^ 0x80000000) - 0x80000000) >> 8
        if t < 2:
            return c + (data if (t ^ d) else 0)
        return c - 1 if d else c + 1
    return c


for c in range(LIMIT):
    t, data = case_rule(c)
    if (t, data) == TITLE:
        want = (c + 1, c - 1)
    elif t == 1:
        want = (c + data, c)
    else:
        want = (c, c + data)
    assert (mapped(c, 0), mapped(c, 1)) == want, hex(c)


def emit_bytes(name, data, comment):
    out = [f'// {comment}', f'inline constexpr u8 {name}[{len(data)}] = {{']
    for i in range(0, len(data), 24):
        out.append('    ' + ', '.join(str(v) for v in data[i:i + 24]) + ',')
    out.append('};')
    return '\n'.join(out)


print(f'''// Generated by tools/gen-unicode-tables.py from the Unicode Character Database
// {unicode_version()} (Debian's unicode-data package). Do not edit; run the script again.
#pragma once

#include "support/types.h"

namespace kest {{

inline constexpr char unicode_tables_version[] = "{unicode_version()}";
''')
print(emit_bytes('letter_table', bit_table(is_letter), 'Letters (Lu Ll Lt Lm Lo).'))
print()
print(emit_bytes('punctuation_table', bit_table(is_punct),
                 'Punctuation: the other graphic characters (M*, N* but the ASCII digits, P*, S*).'))
print()
print(emit_bytes('zero_width_table', bit_table(is_zero_width), 'Zero width: Mn, Me and Cf.'))
print()
print(emit_bytes('double_width_table', bit_table(is_double_width), 'Double width: East Asian Width W and F.'))
print()
print(emit_bytes('case_digit_table', case_digits,
                 'Case mapping, first level: a block number per 256 code points; block k (86 bytes, three '
                 'base-6 digits a byte) at byte 86 k.'))
print()
print(emit_bytes('case_rule_offsets', bytes(resolved_offsets), 'Case mapping: the first rule of each block.'))
print()
print(f'// Case mapping rules: type in the low 8 bits (0 lower case, 1 upper case, 2 exception range or'
      f'\n// title case), signed data above.')
print(f'inline constexpr u32 case_rules[{len(packed_rules)}] = {{')
for i in range(0, len(packed_rules), 8):
    print('    ' + ', '.join(f'0x{v:08x}' for v in packed_rules[i:i + 8]) + ',')
print('};')
print()
print('// Case mapping exceptions, sorted by low byte within each block: (low byte, rule index).')
print(f'inline constexpr u8 case_exceptions[{len(final_exceptions)}][2] = {{')
for i in range(0, len(final_exceptions), 8):
    print('    ' + ', '.join(f'{{{a}, {b}}}' for a, b in final_exceptions[i:i + 8]) + ',')
print('};')
print()
print('}  // namespace kest')
