#!/usr/bin/env python3
# Every character of every set through kest's iconv, both directions, against the host's Python
# codecs (Perl's Encode for IBM 1047). Known, intended differences are listed in EXPECTED with the
# reason; anything else fails.
#   iconv_sweep.py gen FILE      writes the records for iconv_dump
#   iconv_sweep.py check FILE RESULTS
import importlib.util
import os
import struct
import sys

here = os.path.dirname(os.path.abspath(__file__))
loader_spec = importlib.util.spec_from_file_location('gen', os.path.join(here, '../../../tools/gen-charset-tables.py'))
gen = importlib.util.module_from_spec(loader_spec)
loader_spec.loader.exec_module(gen)

SINGLE = [(aliases[0], codec) for aliases, codec, _ in gen.SINGLE_BYTE]
# (iconv name, Python codec, can be a target)
MULTI = [('SHIFT_JIS', 'shift_jis', True), ('EUC-JP', 'euc_jp', True), ('ISO-2022-JP', 'iso2022_jp_ext', True),
         ('GB18030', 'gb18030', False), ('GBK', 'gbk', False), ('GB2312', 'gb2312', False),
         ('BIG5-HKSCS', 'big5hkscs', False), ('EUC-KR', 'cp949', False)]
UNICODE = [('UTF-8', 'utf-8'), ('UTF-16LE', 'utf-16-le'), ('UTF-16BE', 'utf-16-be'), ('UTF-32LE', 'utf-32-le'),
           ('UTF-32BE', 'utf-32-be'), ('UCS-2LE', 'utf-16-le'), ('UCS-2BE', 'utf-16-be'), ('UTF-16', 'utf-16-be'),
           ('UTF-32', 'utf-32-be'), ('WCHAR_T', 'utf-32-le'), ('ASCII', 'ascii')]
NAMES = [n for n, _ in SINGLE] + [n for n, _, _ in MULTI] + [n for n, _ in UNICODE]
INDEX = {n: i + 1 for i, n in enumerate(NAMES)}

cp1047 = gen.perl_cp1047()


def py_decode(codec, b):
    if codec == 'cp1047':
        if len(b) != 1 or cp1047[b[0]] is None:
            raise UnicodeDecodeError('cp1047', b, 0, 1, 'unmapped')
        return chr(cp1047[b[0]])
    return b.decode(codec)


def py_encode(codec, s):
    if codec == 'cp1047':
        return bytes([cp1047.index(ord(s))]) if ord(s) in cp1047 else None
    try:
        return s.encode(codec)
    except UnicodeEncodeError:
        return None


def records():
    """(direction, set name, python codec, input bytes) in a fixed order."""
    for name, codec in SINGLE:
        for b in range(256):
            yield 0, name, codec, bytes([b])
    for name, codec, _ in MULTI:
        if name == 'ISO-2022-JP':
            for a in range(0x21, 0x7F):
                for b in range(0x21, 0x7F):
                    yield 0, name, codec, b'\x1b$B' + bytes([a, b])
            for a in range(0x21, 0x7F):
                yield 0, name, codec, b'\x1b(J' + bytes([a])
                yield 0, name, codec, b'\x1b(I' + bytes([a])
            continue
        for b in range(256):
            yield 0, name, codec, bytes([b])
        for lead in range(0x80, 0x100):
            for trail in range(0x100):
                yield 0, name, codec, bytes([lead, trail])
        if name == 'GB18030':
            for b1 in list(range(0x81, 0x85)) + [0x90, 0x95, 0xE3, 0xE4, 0xFE]:
                for b2 in range(0x30, 0x3A):
                    for b3 in range(0x81, 0xFF):
                        for b4 in range(0x30, 0x3A):
                            yield 0, name, codec, bytes([b1, b2, b3, b4])
    # Encoding: every BMP code point and a sample above, one character per record.
    points = [c for c in range(0x10000) if not 0xD800 <= c < 0xE000] + list(range(0x10000, 0x110000, 0x1011))
    for name, codec in SINGLE + [(n, c) for n, c, t in MULTI if t]:
        for c in points:
            yield 1, name, codec, struct.pack('<I', c)
    # The Unicode encodings: all scalar values in one call each way.
    every = ''.join(chr(c) for c in range(0x110000) if not 0xD800 <= c < 0xE000)
    for name, codec in UNICODE:
        if name in ('UCS-2LE', 'UCS-2BE', 'ASCII'):
            continue
        yield 1, name, codec, every.encode('utf-32-le')
        yield 0, name, codec, every.encode(codec)


def write_records(path):
    with open(path, 'wb') as f:
        for d, name, _, b in records():
            f.write(struct.pack('<BBI', d, INDEX[name], len(b)) + b)


# Differences between the Python codecs and the intended mappings: (set, predicate, reason).
def expected_difference(d, name, b, mine, theirs):
    if name == 'EUC-JP' and d == 1 and b in (b'\xa5\x00\x00\x00', b'\x3e\x20\x00\x00'):
        return 'EUC-JP: U+00A5 and U+203E have no JIS X 0208 position and become "*"'
    if name == 'SHIFT_JIS' and d == 1 and b in (b'\xa5\x00\x00\x00', b'\x3e\x20\x00\x00'):
        return 'U+00A5 and U+203E: Shift_JIS writes 5C/7E and counts them as irreversible'
    if name == 'EUC-JP' and d == 1 and theirs and theirs[0] == 0x8F and mine == b'*':
        return 'EUC-JP: characters only in JIS X 0212 (Python writes 8F sequences) become "*"'
    if name == 'ISO-2022-JP' and d == 1 and theirs and theirs.startswith(b'\x1b$(D') and mine == b'*':
        return 'ISO-2022-JP: characters only in JIS X 0212 (Python writes ESC $ ( D) become "*"'
    if name == 'ISO-2022-JP' and d == 1 and b == b'\x1b\0\0\0' and mine == b'\x1b':
        return 'ISO-2022-JP: U+001B is written as it is (Python cannot read a lone ESC back)'
    if name in ('GBK', 'GB2312') and d == 0 and theirs is None and mine is not None:
        return f'{name}: decoded through the GB18030 two-byte table, which also maps these positions'
    if name == 'GB2312' and d == 0 and b in (b'\xa1\xa4', b'\xa1\xaa'):
        return 'GB2312: A1A4 and A1AA are U+00B7 and U+2014 as in GB18030 (Python: U+30FB, U+2015)'
    return None


def check(path, results):
    data = open(results, 'rb').read()
    pos = 0
    bad = []
    explained = {}
    count = 0
    for d, name, codec, b in records():
        status, ret, used, n = struct.unpack_from('<BBII', data, pos)
        out = data[pos + 10:pos + 10 + n]
        pos += 10 + n
        count += 1
        if d == 0:
            mine = out.decode('utf-32-le') if status == 0 and used == len(b) else None
            try:
                theirs = py_decode(codec, b)
            except UnicodeDecodeError:
                theirs = None
            ok = mine == theirs
        else:
            s = b.decode('utf-32-le')
            theirs = py_encode(codec, s)
            mine = out if status == 0 else None
            if name in ('UTF-16', 'UTF-32', 'WCHAR_T'):
                theirs = s.encode(codec)
            if theirs is None:
                star = py_encode(codec, '*')
                ok = mine == star and ret == 1
            elif name == 'ISO-2022-JP':
                try:
                    ok = mine is not None and mine.decode('iso2022_jp_ext') == s and ret == 0
                except UnicodeDecodeError:
                    ok = False
            else:
                ok = mine == theirs and ret == 0
        if not ok:
            why = expected_difference(d, name, b, mine, theirs)
            if why:
                explained.setdefault(why, []).append(b.hex())
            else:
                bad.append((d, name, b.hex(), repr(mine)[:60], repr(theirs)[:60], status, ret))
    assert pos == len(data), (pos, len(data))
    print(f'iconv_sweep: {count} records compared')
    for why, items in explained.items():
        print(f'  expected difference ({len(items)}): {why}; e.g. {" ".join(items[:4])}')
    groups = {}
    for x in bad:
        groups.setdefault((x[0], x[1]), []).append(x)
    for k, xs in groups.items():
        print(f'  UNEXPECTED {k}: {len(xs)}')
        for x in xs[:6]:
            print('    ', x)
    if bad:
        print(f'iconv_sweep: {len(bad)} unexpected differences')
        sys.exit(1)


if __name__ == '__main__':
    if sys.argv[1] == 'gen':
        write_records(sys.argv[2])
    elif sys.argv[1] == 'names':
        print(' '.join(NAMES))
    else:
        check(sys.argv[2], sys.argv[3])
