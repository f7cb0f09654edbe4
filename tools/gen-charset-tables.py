#!/usr/bin/env python3
# Generates locale/charset_tables.h, the character-set data behind iconv, from the published
# mappings that the host's Python codecs carry (and Perl's Encode for IBM code page 1047, which
# Python lacks).
#   tools/gen-charset-tables.py > locale/charset_tables.h
#
# What is generated:
#   charset_table           every set's aliases and type byte; a single-byte set's type t is
#                           followed by the packed 10-bit entries of its bytes 4t..255
#   legacy_char_list        the code points of U+0100 and above that the single-byte sets use
#   jis_to_unicode_table    JIS X 0208, 84 rows x 94 cells (from EUC-JP)
#   unicode_to_jis_index    every mapped JIS position, row << 8 | cell, sorted by code point
#   gb_table                the two-byte area of GB18030, 126 leads x 190 trails
#   gb18030_runs            the four-byte BMP area: runs of consecutive code points that the
#                           two-byte area does not use (surrogates excluded), by sequence index
#   big5_table              Big5 with the HKSCS additions, leads A1..F9 x 157 trails
#   hkscs_table             HKSCS leads 87..A0 and FA..FE x 157 trails, plus hkscs_plane2_bits
#   ksc_table               KS X 1001, 93 x 94 (from CP949, which maps A4D4, the Hangul filler)
#   hangul_ksc_bits         one bit per syllable U+AC00.. that KS X 1001 holds, in 64-bit words,
#                           with hangul_extended_before, the count of other syllables before a word
import subprocess
import sys

CONVERTERS = [
    (['utf8', 'char'], 200), (['wchart'], 198), (['ucs2be'], 196), (['ucs2le'], 197),
    (['utf16be'], 194), (['utf16le'], 193), (['ucs4be', 'utf32be'], 192),
    (['ucs4le', 'utf32le'], 195), (['ascii', 'usascii', 'iso646', 'iso646us'], 199),
    (['utf16'], 202), (['ucs4', 'utf32'], 203), (['ucs2'], 204), (['eucjp'], 208),
    (['shiftjis', 'sjis', 'cp932'], 209), (['iso2022jp'], 210), (['gb18030'], 216),
    (['gbk'], 217), (['gb2312'], 218), (['big5', 'bigfive', 'cp950', 'big5hkscs'], 224),
    (['euckr', 'ksc5601', 'ksx1001', 'cp949'], 232),
]

# (aliases, codec, t): bytes below 4t map to themselves.
SINGLE_BYTE = [(['iso88591', 'latin1'], 'latin_1', 64)]
SINGLE_BYTE += [([f'iso8859{n}'], f'iso8859_{n}', 40) for n in range(2, 9)]
SINGLE_BYTE += [(['iso88599'], 'iso8859_9', 52), (['iso885910'], 'iso8859_10', 40),
                (['iso885911', 'tis620'], 'iso8859_11', 40), (['iso885913'], 'iso8859_13', 40),
                (['iso885914'], 'iso8859_14', 40), (['iso885915', 'latin9'], 'iso8859_15', 41),
                (['iso885916'], 'iso8859_16', 40)]
SINGLE_BYTE += [([f'cp{n}', f'windows{n}'], f'cp{n}', 32) for n in range(1250, 1259)]
SINGLE_BYTE += [(['koi8r'], 'koi8_r', 32), (['koi8u'], 'koi8_u', 32), (['cp437'], 'cp437', 32),
                (['cp850'], 'cp850', 32), (['cp866'], 'cp866', 32), (['ibm1047', 'cp1047'], 'cp1047', 1)]

BIG5_SEQUENCES = [(0xCA, 0x304), (0xCA, 0x30C), (0xEA, 0x304), (0xEA, 0x30C)]


def perl_cp1047():
    out = subprocess.run(['perl', '-MEncode', '-e',
                          'for my $b (0..255) { my $s = decode("cp1047", chr($b)); '
                          'printf "%d\\n", length($s) == 1 ? ord($s) : -1 }'],
                         check=True, capture_output=True, text=True).stdout.split()
    return [int(x) if int(x) >= 0 else None for x in out]


def single_byte_map(codec):
    if codec == 'cp1047':
        m = perl_cp1047()
        return [c if c != 0xFFFD else None for c in m]
    m = []
    for b in range(256):
        try:
            m.append(ord(bytes([b]).decode(codec)))
        except UnicodeDecodeError:
            m.append(None)
    return m


def decode2(codec, b1, b2):
    try:
        s = bytes([b1, b2]).decode(codec)
    except UnicodeDecodeError:
        return None
    return s if len(s) >= 1 else None


def trails157():
    return list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF))


def main():
    maps = [single_byte_map(codec) for _, codec, _ in SINGLE_BYTE]
    legacy = sorted({c for m in maps for c in m if c is not None and c >= 256})
    assert len(legacy) <= 768
    legacy_index = {c: 256 + i for i, c in enumerate(legacy)}

    table = bytearray()
    for aliases, t in CONVERTERS:
        for a in aliases:
            table += a.encode() + b'\0'
        table += b'\0' + bytes([t])
    for (aliases, _, t), m in zip(SINGLE_BYTE, maps):
        for a in aliases:
            table += a.encode() + b'\0'
        table += b'\0' + bytes([t])
        for b in range(4 * t):
            assert m[b] == b, (aliases, b)
        vals = [0 if c is None else (c if c < 256 else legacy_index[c]) for c in m[4 * t:]]
        for g in range(0, len(vals), 4):
            w = vals[g] | vals[g + 1] << 10 | vals[g + 2] << 20 | vals[g + 3] << 30
            table += w.to_bytes(5, 'little')
    assert len(table) < 32768

    jis = [0] * (84 * 94)
    for r in range(84):
        for c in range(94):
            s = decode2('euc_jp', 0xA1 + r, 0xA1 + c)
            if s:
                assert len(s) == 1 and ord(s) < 0x10000
                jis[r * 94 + c] = ord(s)
    jis_index = sorted(((v, (i // 94) << 8 | (i % 94)) for i, v in enumerate(jis) if v), key=lambda x: x[0])
    assert len({v for v, _ in jis_index}) == len(jis_index)

    gb = []
    for lead in range(0x81, 0xFF):
        for trail in range(0x40, 0xFF):
            if trail == 0x7F:
                continue
            s = decode2('gb18030', lead, trail)
            assert s and len(s) == 1 and ord(s) < 0x10000
            gb.append(ord(s))
    used = set(gb)
    runs = []  # (sequence index, first code point) of each run of unused code points
    index = 0
    prev = None
    for cp in range(0x80, 0x10000):
        if cp in used or 0xD800 <= cp < 0xE000:
            continue
        if prev is None or cp != prev + 1:
            runs.append((index, cp))
        prev = cp
        index += 1
    gb18030_bmp_count = index

    def big5_value(s):
        if len(s) == 2:
            return 0xDC00 + 4 * BIG5_SEQUENCES.index((ord(s[0]), ord(s[1]))), 0
        c = ord(s)
        assert c < 0x10000 or 0x20000 <= c < 0x30000
        return c & 0xFFFF, int(c >= 0x10000)

    big5 = []
    for lead in range(0xA1, 0xFA):
        for trail in trails157():
            s = decode2('big5hkscs', lead, trail)
            v, plane2 = big5_value(s) if s else (0, 0)
            if plane2:
                assert lead == 0xC8 and trail - 0x40 - (0x22 if trail >= 0xA1 else 0) in (58, 60, 66)
            big5.append(v)
    hkscs = []
    hkscs_bits = [0] * ((31 * 157 + 7) // 8)
    for lead in list(range(0x87, 0xA1)) + list(range(0xFA, 0xFF)):
        for trail in trails157():
            s = decode2('big5hkscs', lead, trail)
            v, plane2 = big5_value(s) if s else (0, 0)
            if plane2:
                k = len(hkscs)
                hkscs_bits[k >> 3] |= 1 << (k & 7)
            hkscs.append(v)

    ksc = [0] * (93 * 94)
    for r in range(93):
        for c in range(94):
            s = decode2('cp949', 0xA1 + r, 0xA1 + c)
            if s:
                assert len(s) == 1
                ksc[r * 94 + c] = ord(s)
    kset = set(ksc)
    words = (11172 + 63) // 64
    hbits = [0] * words
    before = [0] * words
    other = 0
    for w in range(words):
        before[w] = other
        for i in range(64):
            n = w * 64 + i
            if n >= 11172:
                break
            if 0xAC00 + n in kset:
                hbits[w] |= 1 << i
            else:
                other += 1
    assert other == 8822

    o = []
    o.append('// Generated by tools/gen-charset-tables.py from the host\'s Python codecs (and Perl\'s Encode')
    o.append('// for IBM 1047). Do not edit: regenerate.')
    o.append('#pragma once')
    o.append('')
    o.append('#include "support/types.h"')
    o.append('')
    o.append('namespace kest {')
    o.append('')

    def arr(ctype, name, vals, per, fmt):
        o.append(f'inline constexpr {ctype} {name}[{len(vals)}] = {{')
        for i in range(0, len(vals), per):
            o.append('  ' + ','.join(fmt(v) for v in vals[i:i + per]) + ',')
        o.append('};')
        o.append('')

    arr('u8', 'charset_table', list(table), 24, lambda v: f'{v}')
    arr('u16', 'legacy_char_list', legacy, 16, lambda v: f'0x{v:04X}')
    arr('u16', 'jis_to_unicode_table', jis, 16, lambda v: f'0x{v:04X}')
    arr('u16', 'unicode_to_jis_index', [p for _, p in jis_index], 16, lambda v: f'0x{v:04X}')
    arr('u16', 'gb_table', gb, 16, lambda v: f'0x{v:04X}')
    o.append(f'inline constexpr u32 gb18030_bmp_count = {gb18030_bmp_count};')
    arr('u16', 'gb18030_run_index', [i for i, _ in runs], 16, lambda v: f'{v}')
    arr('u16', 'gb18030_run_start', [c for _, c in runs], 16, lambda v: f'0x{v:04X}')
    arr('u16', 'big5_table', big5, 16, lambda v: f'0x{v:04X}')
    arr('u16', 'hkscs_table', hkscs, 16, lambda v: f'0x{v:04X}')
    arr('u8', 'hkscs_plane2_bits', hkscs_bits, 24, lambda v: f'{v}')
    arr('u16', 'ksc_table', ksc, 16, lambda v: f'0x{v:04X}')
    arr('u64', 'hangul_ksc_bits', hbits, 4, lambda v: f'0x{v:016X}')
    arr('u16', 'hangul_extended_before', before, 16, lambda v: f'{v}')
    o.append('}  // namespace kest')
    sys.stdout.write('\n'.join(o) + '\n')


if __name__ == '__main__':
    main()
