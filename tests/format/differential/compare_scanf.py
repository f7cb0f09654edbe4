#!/usr/bin/env python3
"""Compares the outputs of scanf_random.c built with kest and with the peer.

Every differing case must fall into one of the known classes, where the peer departs from the rule
kest follows; anything else is a failure. The classes:
  prefix   the peer accepts a field that is only the prefix of a number ("1e+", "0x", "-", "nan(")
           as that number; kest, as ISO C's rule on input items says, makes it a matching failure
           (one byte of push-back cannot return the rest)
  short-c  %Nc with fewer than N bytes left: the peer stores what there is; kest fails the match
  range    a signed conversion of a value outside the 64-bit signed range: the peer stores the
           extreme value, kest scans signed and unsigned alike (the unsigned value, or all ones
           beyond it) and truncates
  nan-seq  nan(chars): kest consumes the parenthesised sequence as strtod does, the peer stops
           after "nan" (and so an unclosed "nan(" is a prefix, as above)
"""
import re
import sys

NUM_INT = {
    'd': r'[+-]?[0-9]+', 'u': r'[+-]?[0-9]+', 'o': r'[+-]?[0-7]+',
    'x': r'[+-]?(0[xX])?[0-9a-fA-F]+', 'X': r'[+-]?(0[xX])?[0-9a-fA-F]+',
    'i': r'[+-]?(0[xX][0-9a-fA-F]+|0[0-7]*|[1-9][0-9]*)',
}
NUM_FLOAT = (r'[+-]?(([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?'
             r'|0[xX]([0-9a-fA-F]+\.?[0-9a-fA-F]*|\.[0-9a-fA-F]+)([pP][+-]?[0-9]+)?'
             r'|[iI][nN][fF]([iI][nN][iI][tT][yY])?|[nN][aA][nN](\([0-9A-Za-z_]*\))?)')


def unescape(t):
    return re.sub(r'\\x([0-9a-f]{2})', lambda m: chr(int(m.group(1), 16)), t)


def parse(lines):
    out = []
    for line in lines:
        fields = line.rstrip('\n').split('|')
        if len(fields) != 5:
            raise SystemExit(f'malformed line: {line!r}')
        out.append({'fmt': unescape(fields[0]), 'text': unescape(fields[1]), 'r': fields[2], 'n': fields[3],
                    'rest': fields[4]})
    return out


COMPLETIONS = ['', '0', '1', 'e0', 'p0', 'x0', ')', '0)', 'f', 'nf', 'n', 'an', 'y', 'ty', 'ity', 'nity',
               'inity']


def viable(prefix, pattern):
    return any(re.fullmatch(pattern, prefix + c) for c in COMPLETIONS)


def input_item(text, pattern, width):
    """ISO C's input item: the longest prefix, within the width, that is or begins a number."""
    item = ''
    for ch in text:
        if width and len(item) == width:
            break
        if not viable(item + ch, pattern):
            break
        item += ch
    return item


def classify(k, p):
    fmt, text = k['fmt'], k['text']
    conv = fmt[:-2][-1]
    kr, pr, kn, pn = int(k['r']), int(p['r']), int(k['n']), int(p['n'])
    width = re.match(r'%\*?(\d*)', fmt).group(1)
    width = int(width) if width else 0
    if conv == 'c':
        return 'short-c' if kr <= 0 and pr == 1 and len(text) < width else None
    pattern = NUM_FLOAT if conv in 'aefgAEFG' else NUM_INT.get(conv)
    if not pattern:
        return None
    ws = len(text) - len(text.lstrip(' \t\n\v\f\r'))
    item = input_item(text[ws:], pattern, width)
    complete = re.fullmatch(pattern, item) is not None
    if kr <= 0 and kn == -1 and not complete and (pr == 1 or pn > 0):
        return 'prefix'
    if kn == ws + len(item) and complete and pn < kn and 'nan(' in item.lower():
        return 'nan-seq'
    if kr == pr == 1 and kn == pn and conv in 'di' and complete:
        digits = item.lstrip('+-')
        base = 10 if conv == 'd' else 16 if digits[:2].lower() == '0x' else 8 if digits[:1] == '0' else 10
        value = int(digits, base) * (-1 if item.startswith('-') else 1)
        if not -2**63 <= value < 2**63:
            return 'range'
    return None


def main():
    kest = parse(open(sys.argv[1]).readlines())
    peer = parse(open(sys.argv[2]).readlines())
    if len(kest) != len(peer) or not kest:
        print(f'case counts differ: kest {len(kest)}, peer {len(peer)}')
        return 1
    counts = {}
    unknown = 0
    for k, p in zip(kest, peer):
        if k == p:
            counts['same'] = counts.get('same', 0) + 1
            continue
        c = classify(k, p)
        if c is None:
            unknown += 1
            if unknown <= 20:
                print('unexplained difference:')
                print('  kest:', k)
                print('  peer:', p)
            c = 'unexplained'
        counts[c] = counts.get(c, 0) + 1
    print(' '.join(f'{key}={value}' for key, value in sorted(counts.items())))
    return 1 if unknown else 0


if __name__ == '__main__':
    sys.exit(main())
