#!/usr/bin/env python3
"""rewrite_relocs.py MODE IN OUT: rewrites the dynamic relocations of an AArch64 ELF object.

The static linker only writes RELA tables for AArch64, but the loader also reads REL tables and
packed relative relocations (RELR). This turns an object into those forms so both can be tested:

  rel   every RELA table (DT_RELA and the PLT table) becomes a REL table; addends move into the
        words they apply to (for TLS descriptors into the descriptor's second word)
  relr  the R_AARCH64_RELATIVE entries of DT_RELA become a RELR table (their addends move into
        the words); the other entries stay in DT_RELA
  bad   the first entry of DT_RELA gets the type 1100, which no loader supports

The new tables are written over the old ones (they are never larger); the dynamic tags that the
old forms no longer need (DT_RELAENT, DT_RELACOUNT) are reused for the new ones.
"""
import os
import struct
import sys

DT_NULL, DT_PLTRELSZ, DT_RELA, DT_RELASZ, DT_RELAENT = 0, 2, 7, 8, 9
DT_REL, DT_RELSZ, DT_RELENT, DT_PLTREL, DT_JMPREL = 17, 18, 19, 20, 23
DT_RELRSZ, DT_RELR = 35, 36
DT_RELACOUNT, DT_RELCOUNT = 0x6FFFFFF9, 0x6FFFFFFA
R_RELATIVE, R_GLOB_DAT, R_JUMP_SLOT, R_COPY, R_TLSDESC = 1027, 1025, 1026, 1024, 1031


class Image:
    def __init__(self, data):
        self.data = bytearray(data)
        (self.phoff,) = struct.unpack_from("<Q", data, 32)
        phentsize, phnum = struct.unpack_from("<HH", data, 54)
        self.loads, self.dynamic = [], None
        for i in range(phnum):
            p_type, _, off, vaddr, _, filesz, _, _ = struct.unpack_from("<IIQQQQQQ", data, self.phoff + i * phentsize)
            if p_type == 1:
                self.loads.append((vaddr, off, filesz))
            elif p_type == 2:
                self.dynamic = off

    def offset(self, vaddr, size=8):
        for v, off, filesz in self.loads:
            if v <= vaddr and vaddr + size <= v + filesz:
                return off + vaddr - v
        raise SystemExit(f"address {vaddr:#x} is not backed by the file")

    def word(self, vaddr):
        return struct.unpack_from("<Q", self.data, self.offset(vaddr))[0]

    def set_word(self, vaddr, value):
        struct.pack_into("<Q", self.data, self.offset(vaddr), value & (2**64 - 1))

    def dynamic_entries(self):
        at = self.dynamic
        while True:
            tag, val = struct.unpack_from("<qQ", self.data, at)
            yield at, tag, val
            if tag == DT_NULL:
                return
            at += 16

    def set_entry(self, at, tag, val):
        struct.pack_into("<qQ", self.data, at, tag, val)


def read_rela(img, vaddr, size):
    out = []
    base = img.offset(vaddr, size) if size else 0
    for i in range(size // 24):
        out.append(struct.unpack_from("<QQq", img.data, base + 24 * i))
    return out


def move_addends(img, entries):
    for offset, info, addend in entries:
        kind = info & 0xFFFFFFFF
        if kind in (R_GLOB_DAT, R_JUMP_SLOT, R_COPY):
            if addend:
                raise SystemExit(f"type {kind} with addend {addend} has no REL form")
        elif kind == R_TLSDESC:
            img.set_word(offset + 8, addend)
        else:
            img.set_word(offset, addend)


def to_rel(img):
    tags = {tag: (at, val) for at, tag, val in img.dynamic_entries()}
    for table_tag, size_tag in ((DT_RELA, DT_RELASZ), (DT_JMPREL, DT_PLTRELSZ)):
        if table_tag not in tags:
            continue
        if table_tag == DT_JMPREL and tags[DT_PLTREL][1] != DT_RELA:
            continue
        vaddr, size = tags[table_tag][1], tags[size_tag][1]
        entries = read_rela(img, vaddr, size)
        move_addends(img, entries)
        base = img.offset(vaddr, size) if size else 0
        img.data[base:base + size] = bytes(size)
        for i, (offset, info, _) in enumerate(entries):
            struct.pack_into("<QQ", img.data, base + 16 * i, offset, info)
        if table_tag == DT_RELA:
            img.set_entry(tags[DT_RELA][0], DT_REL, vaddr)
            img.set_entry(tags[DT_RELASZ][0], DT_RELSZ, 16 * len(entries))
        else:
            img.set_entry(tags[DT_PLTRELSZ][0], DT_PLTRELSZ, 16 * len(entries))
            img.set_entry(tags[DT_PLTREL][0], DT_PLTREL, DT_REL)
    if DT_RELAENT in tags:
        img.set_entry(tags[DT_RELAENT][0], DT_RELENT, 16)
    if DT_RELACOUNT in tags:
        img.set_entry(tags[DT_RELACOUNT][0], DT_RELCOUNT, tags[DT_RELACOUNT][1])


def encode_relr(offsets):
    words, i = [], 0
    offsets = sorted(offsets)
    while i < len(offsets):
        base = offsets[i]
        words.append(base)
        i += 1
        next_word = base + 8
        while True:
            bits, j = 0, i
            while j < len(offsets) and offsets[j] - next_word < 63 * 8 and (offsets[j] - next_word) % 8 == 0:
                bits |= 1 << ((offsets[j] - next_word) // 8)
                j += 1
            if bits == 0:
                break
            words.append((bits << 1) | 1)
            i = j
            next_word += 63 * 8
    return words


def to_relr(img):
    tags = {tag: (at, val) for at, tag, val in img.dynamic_entries()}
    vaddr, size = tags[DT_RELA][1], tags[DT_RELASZ][1]
    entries = read_rela(img, vaddr, size)
    relative = [e for e in entries if e[1] & 0xFFFFFFFF == R_RELATIVE]
    others = [e for e in entries if e[1] & 0xFFFFFFFF != R_RELATIVE]
    if not relative:
        raise SystemExit("no relative relocations to pack")
    move_addends(img, relative)
    words = encode_relr([e[0] for e in relative])
    base = img.offset(vaddr, size)
    img.data[base:base + size] = bytes(size)
    for i, e in enumerate(others):
        struct.pack_into("<QQq", img.data, base + 24 * i, *e)
    relr_at = 24 * len(others)
    for i, w in enumerate(words):
        struct.pack_into("<Q", img.data, base + relr_at + 8 * i, w)
    img.set_entry(tags[DT_RELASZ][0], DT_RELASZ, 24 * len(others))
    img.set_entry(tags[DT_RELAENT][0], DT_RELR, vaddr + relr_at)
    img.set_entry(tags[DT_RELACOUNT][0], DT_RELRSZ, 8 * len(words))


def to_bad(img):
    tags = {tag: (at, val) for at, tag, val in img.dynamic_entries()}
    base = img.offset(tags[DT_RELA][1])
    offset, info, addend = struct.unpack_from("<QQq", img.data, base)
    struct.pack_into("<QQq", img.data, base, offset, (info & ~0xFFFFFFFF) | 1100, addend)


def main():
    mode, src, dst = sys.argv[1:4]
    img = Image(open(src, "rb").read())
    {"rel": to_rel, "relr": to_relr, "bad": to_bad}[mode](img)
    with open(dst, "wb") as f:
        f.write(img.data)
    os.chmod(dst, os.stat(src).st_mode)


main()
