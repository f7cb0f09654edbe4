#!/usr/bin/env python3
"""mutate_elf.py: the loader against malformed objects.

  mutate_elf.py run --interp LIBC --dir DIR [--libs N] [--progs N] [--seed S] [--jobs J]
                    [--timeout SECONDS] [--table FILE] [--show N] [--only KIND:INDEX]
  mutate_elf.py table --interp LIBC --dir DIR
  mutate_elf.py vm --interp LIBC --dir DIR --vm KEST_VM --sysroot SYSROOT [--libs N] [--progs N]

DIR holds the valid objects built by mut_build.sh: libmut.so (the library that is corrupted, with
its dependency libmutdep.so, which needs it in turn), libmutguard.so, mut_host (dlopens its
argument) and mut_prog (the program that is corrupted). Each mutant comes from a fixed seed and its
index, so a run is reproducible and a failing case can be run alone (--only).

A library mutant is loaded by mut_host with dlopen; a program mutant is run by the library used as
a command, with libmutguard.so preloaded. Each case runs in its own process with a time limit
(after which the guard is asked, with SIGUSR1, where the program is, and then it is killed).

Outcomes:
  ok          loads and gives the original result
  refused     a clean failure: dlopen returned null with a loader message, or the start ended
              with status 1 or 127 and a message on standard error
  differs     loads and runs, with another result (corrupted data, or a symbol lost)
  code        a fault or hang in the object's own code or through a corrupted code or data pointer
              of it, after the loader had finished, or in a constructor: out of reach of any
              validation. A program that crashes before its constructors (where the guard is not
              yet there) is placed by where it stopped, found with the emulator's debugger stub.
  LOADER      a fault or hang while the loader was working (the test fails)

"run" prints a table of outcomes by category and exits 1 when any case is LOADER or when an
original object does not load and run. "table" runs the specific cases of TABLE and compares
their messages. "vm" runs the specific cases and a sample of mutants on a real kernel in one boot
of the VM runner (tools/vm), with the same checks.
"""
import argparse
import base64
import concurrent.futures
import os
import random
import re
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile

PT_LOAD, PT_DYNAMIC, PT_TLS, PT_GNU_RELRO = 1, 2, 7, 0x6474E552
DT_NEEDED, DT_STRTAB, DT_SYMTAB, DT_STRSZ, DT_RUNPATH = 1, 5, 6, 10, 29


class Elf:
    """The parts of a 64-bit little-endian ELF object the mutations aim at."""

    def __init__(self, data):
        self.data = bytes(data)
        d = self.data
        self.phoff, self.shoff = struct.unpack_from("<QQ", d, 32)
        self.phentsize, self.phnum, self.shentsize, self.shnum, self.shstrndx = struct.unpack_from("<HHHHH", d, 54)
        self.phdrs = [struct.unpack_from("<IIQQQQQQ", d, self.phoff + i * 56) for i in range(self.phnum)]
        self.sections = {}
        names_off = struct.unpack_from("<Q", d, self.shoff + self.shstrndx * 64 + 24)[0]
        for i in range(self.shnum):
            name, kind, flags, addr, off, size = struct.unpack_from("<IIQQQQ", d, self.shoff + i * 64)
            end = d.index(b"\0", names_off + name)
            self.sections[d[names_off + name:end].decode()] = (off, size, addr, kind)
        self.dynamic = []
        for p in self.phdrs:
            if p[0] == PT_DYNAMIC:
                at = p[2]
                while True:
                    tag, val = struct.unpack_from("<qQ", d, at)
                    self.dynamic.append((at, tag, val))
                    if tag == 0:
                        break
                    at += 16

    def section(self, name):
        return self.sections.get(name)

    def phdr_index(self, kind):
        return [i for i, p in enumerate(self.phdrs) if p[0] == kind]


# ---- Helpers shared by the mutations and the specific cases --------------------------------

def load_header(elf, d, i):
    return elf.phoff + 56 * elf.phdr_index(PT_LOAD)[i]


def phdr_of(elf, kind):
    return elf.phoff + 56 * elf.phdr_index(kind)[0]


def rela_entry(elf, kind):
    """Offset of the first .rela.dyn entry of the relocation type."""
    off, size, _, _ = elf.section(".rela.dyn")
    for at in range(off, off + size, 24):
        if struct.unpack_from("<I", elf.data, at + 8)[0] == kind:
            return at
    raise SystemExit(f"no relocation of type {kind}")


def gnu_hash_zero_buckets(elf, d):
    put(d, "<I", elf.section(".gnu.hash")[0], 0)


def overlap(elf, d):
    """The first PT_LOAD's memory grows over the start of the last one."""
    a, b = load_header(elf, d, 0), load_header(elf, d, -1)
    va_a = struct.unpack_from("<Q", d, a + 16)[0]
    va_b = struct.unpack_from("<Q", d, b + 16)[0]
    put(d, "<Q", a + 40, va_b - va_a + 8)


def duplicate(elf, d):
    a, b = load_header(elf, d, 0), load_header(elf, d, 1)
    d[b:b + 56] = d[a:a + 56]


def needed_outside(elf, d):
    at = [a for a, t, _ in elf.dynamic if t == DT_NEEDED][0]
    put(d, "<Q", at + 8, 1 << 40)


# ---- Mutations -------------------------------------------------------------------------------

BOGUS = [0, 1, 7, 0x1000, 0xFFFF, 0x7FFFFFFF, 0xFFFFFFFF, 1 << 40, (1 << 63), (1 << 64) - 1, (1 << 64) - 0x1000]

# Regions by section: (category, sections). Mutations of code and of constructor tables are
# outside any validation.
REGIONS = [
    ("dynsym", [".dynsym"]),
    ("dynstr", [".dynstr"]),
    ("gnu-hash", [".gnu.hash"]),
    ("sysv-hash", [".hash"]),
    ("versions", [".gnu.version", ".gnu.version_d", ".gnu.version_r"]),
    ("relocs", [".rela.dyn", ".rela.plt"]),
    ("dynamic", [".dynamic"]),
    ("data", [".data", ".tdata", ".got", ".got.plt", ".data.rel.ro", ".rodata"]),
    ("code", [".text", ".plt", ".init", ".fini", ".init_array", ".fini_array"]),
]


def flip(buf, rng, start, size, bits):
    """Flips bits (or whole bytes) at random places of buf[start:start+size]."""
    if size <= 0:
        return
    for _ in range(rng.randint(1, 4)):
        at = start + rng.randrange(size)
        if bits:
            buf[at] ^= 1 << rng.randrange(8)
        else:
            buf[at] = rng.randrange(256)


def put(buf, fmt, at, value):
    size = struct.calcsize(fmt)
    mask = (1 << (8 * size)) - 1
    struct.pack_into(fmt, buf, at, value & mask)


def bogus(rng, old):
    choice = rng.randrange(4)
    if choice == 0:
        return rng.choice(BOGUS)
    if choice == 1:
        return old + rng.choice([-0x1000, -8, -1, 1, 8, 0x1000, 0x10000])
    if choice == 2:
        return old ^ (1 << rng.randrange(64))
    return rng.getrandbits(64)


def mutate(elf, rng, program):
    """Returns (category, bytes, touches_code) for one mutant of elf."""
    d = bytearray(elf.data)
    n = len(d)
    kind = rng.choices(
        ["truncate", "ident", "elf-header", "phdr-field", "phdr-bits", "segments", "phnum", "tls", "relro",
         "needed", "dynamic-field", "reloc-field", "region"],
        [14, 5, 5, 10, 5, 5, 3, 4, 3, 3, 6, 6, 31])[0]
    code = False
    if kind == "truncate":
        cut = rng.choice([rng.randrange(n), rng.randrange(64), rng.randrange(0x1000), n - rng.randrange(1, 0x400)])
        return kind, bytes(d[:max(cut, 0)]), False
    if kind == "ident":
        which = rng.randrange(7)
        if which == 0:
            d[rng.randrange(4)] ^= 1 << rng.randrange(8)  # magic
        elif which == 1:
            d[4] = rng.choice([0, 1, 3])  # class
        elif which == 2:
            d[5] = rng.choice([0, 2, 3])  # data encoding
        elif which == 3:
            d[6] = rng.choice([0, 2])  # version
        elif which == 4:
            put(d, "<H", 18, rng.choice([0, 3, 40, 62, 243]))  # machine: none, i386, arm, x86-64, riscv
        elif which == 5:
            put(d, "<H", 16, rng.choice([0, 1, 2, 4, 0xFE00]))  # type
        else:
            put(d, "<I", 20, rng.choice([0, 2]))  # e_version
        return kind, bytes(d), False
    if kind == "elf-header":
        at = rng.randrange(16, 64)
        flip(d, rng, at, 1, rng.random() < 0.5)
        # e_entry of a program is a code pointer
        return kind, bytes(d), program and 24 <= at < 32
    if kind == "phdr-field":
        i = rng.randrange(elf.phnum)
        field = rng.randrange(8)
        at = elf.phoff + 56 * i + [0, 4, 8, 16, 24, 32, 40, 48][field]
        if field < 2:
            put(d, "<I", at, rng.choice([0, 1, 2, 3, 6, 7, PT_GNU_RELRO, rng.getrandbits(32)]))
        else:
            put(d, "<Q", at, bogus(rng, struct.unpack_from("<Q", d, at)[0]))
        return kind, bytes(d), False
    if kind == "phdr-bits":
        flip(d, rng, elf.phoff, 56 * elf.phnum, True)
        return kind, bytes(d), False
    if kind == "segments":
        loads = elf.phdr_index(PT_LOAD)
        a, b = loads[0], loads[-1]
        which = rng.randrange(4)
        pa, pb = elf.phoff + 56 * a, elf.phoff + 56 * b
        if which == 0:  # the last PT_LOAD duplicates the first
            d[pb:pb + 56] = d[pa:pa + 56]
        elif which == 1:  # the first PT_LOAD grows over the start of the last
            overlap(elf, d)
        elif which == 2:  # swapped order
            d[pa:pa + 56], d[pb:pb + 56] = d[pb:pb + 56], d[pa:pa + 56]
        else:  # a segment far beyond the file
            put(d, "<Q", rng.choice([pa, pb]) + 8, rng.choice([1 << 40, 1 << 32, n + 0x1000]))
        return kind, bytes(d), False
    if kind == "phnum":
        which = rng.randrange(4)
        if which == 0:
            put(d, "<H", 56, rng.choice([0xFFFF, 0x1000, 200, elf.phnum + 1]))
        elif which == 1:
            put(d, "<H", 54, rng.choice([0, 32, 55, 57, 64, 0xFFFF]))
        elif which == 2:
            put(d, "<Q", 32, rng.choice([n, n - 8, 1 << 40, (1 << 64) - 8, 1]))
        else:
            put(d, "<H", 56, 0)
        return kind, bytes(d), False
    if kind == "tls":
        tls = elf.phdr_index(PT_TLS)
        if not tls:
            return mutate(elf, rng, program)
        at = elf.phoff + 56 * tls[0]
        which = rng.randrange(5)
        if which == 0:
            put(d, "<I", at, 0)  # no PT_TLS any more
        elif which == 1:
            put(d, "<Q", at + 16, rng.choice([1 << 40, 0x100000, 0]))  # outside every PT_LOAD
        elif which == 2:
            put(d, "<Q", at + 32, struct.unpack_from("<Q", d, at + 40)[0] + rng.choice([1, 0x1000, 1 << 40]))
        elif which == 3:
            put(d, "<Q", at + 48, rng.choice([0, 3, 1 << 40, 1 << 63, 6]))
        else:
            put(d, "<Q", at + 40, rng.choice([1 << 40, (1 << 64) - 1, 1 << 62]))
        return kind, bytes(d), False
    if kind == "relro":
        relro = elf.phdr_index(PT_GNU_RELRO)
        if not relro:
            return mutate(elf, rng, program)
        at = elf.phoff + 56 * relro[0]
        if rng.random() < 0.5:
            put(d, "<Q", at + 40, rng.choice([1 << 40, 1 << 30, 0x100000, (1 << 64) - 0x1000]))
        else:
            put(d, "<Q", at + 16, rng.choice([0, 1 << 40, (1 << 64) - 0x1000]))
        return kind, bytes(d), False
    if kind == "needed":
        entries = [(at, tag, val) for at, tag, val in elf.dynamic if tag in (DT_NEEDED, DT_RUNPATH, 15, 14)]
        at, tag, val = rng.choice(entries)
        strsz = [v for _, t, v in elf.dynamic if t == DT_STRSZ][0]
        choice = rng.randrange(3)
        if choice == 0:
            put(d, "<Q", at + 8, rng.choice([strsz, strsz + 1, 1 << 40, (1 << 64) - 1]))
        elif choice == 1:
            put(d, "<Q", at + 8, strsz - 1)  # the empty string at the end
        else:
            # a name of this same object (DT_SONAME's text): the dependency is circular
            soname = [v for _, t, v in elf.dynamic if t == 14]
            put(d, "<Q", at + 8, soname[0] if soname else 1)
        return kind, bytes(d), False
    if kind == "dynamic-field":
        at, tag, val = rng.choice(elf.dynamic[:-1])
        if rng.random() < 0.8:
            put(d, "<Q", at + 8, bogus(rng, val))
        else:
            put(d, "<Q", at, rng.choice([0, 1, 4, 5, 6, 10, 11, 17, 23, 32, 35, 36, 0x6FFFFEF5, 0x6FFFFFF0]))
        return kind, bytes(d), False
    if kind == "reloc-field":
        sections = [s for s in (".rela.dyn", ".rela.plt") if elf.section(s)]
        off, size, _, _ = elf.section(rng.choice(sections))
        at = off + 24 * rng.randrange(size // 24)
        which = rng.randrange(4)
        if which == 0:  # target far away or just outside
            put(d, "<Q", at, bogus(rng, struct.unpack_from("<Q", d, at)[0]))
        elif which == 1:  # symbol index
            put(d, "<I", at + 12, rng.choice([0xFFFFFF, 0x7FFFFFFF, 1000, rng.randrange(30)]))
        elif which == 2:  # type
            put(d, "<I", at + 8, rng.choice([0, 257, 1024, 1025, 1026, 1027, 1028, 1029, 1030, 1031, 999]))
        else:  # addend: out of reach for data words, a code pointer for others
            put(d, "<Q", at + 16, bogus(rng, struct.unpack_from("<Q", d, at + 16)[0]))
            code = True
        return kind, bytes(d), code
    # region flips
    category, names = rng.choice(REGIONS)
    present = [elf.section(s) for s in names if elf.section(s) and elf.section(s)[3] != 8]
    if not present:
        return mutate(elf, rng, program)
    off, size, _, _ = rng.choice(present)
    flip(d, rng, off, size, rng.random() < 0.5)
    return category, bytes(d), category in ("code", "data")


# ---- Running ---------------------------------------------------------------------------------

def fault_pc(command, port):
    """Runs the command again under the emulator's debugger stub; the program counter at the fault, or None."""
    if not command or command[0] != "qemu-aarch64" or not shutil.which("gdb-multiarch"):
        return None
    p = subprocess.Popen(["qemu-aarch64", "-g", str(port)] + command[1:], stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL, preexec_fn=no_core_files)
    try:
        r = subprocess.run(["gdb-multiarch", "-nx", "-batch", "-ex", f"target remote :{port}", "-ex", "continue",
                            "-ex", "printf \"@pc %lx\\n\", $pc"], capture_output=True, text=True, timeout=30)
        m = re.search(r"@pc ([0-9a-f]+)", r.stdout)
        return int(m.group(1), 16) if m and "signal SIG" in r.stdout else None
    except subprocess.TimeoutExpired:
        return None
    finally:
        p.kill()
        p.wait()


def classify(kind, status, out, err, code, timed_out, mutant_path, locate=None):
    guard = re.search(r"@guard sig=(\d+) pc=(\S+) addr=(\S+) in_libc=(\d) phase=(\d)", err)
    if guard:
        in_libc, phase = guard.group(4) == "1", int(guard.group(5))
        if kind == "lib":
            # phase 1: inside dlopen and dlsym; code outside the C library there is a constructor
            return "LOADER" if phase == 1 and in_libc else "code"
        return "code"  # a program's preloads were constructed: the loader had finished
    if timed_out or status < 0:
        # No report: a crash before the program's constructors (or with signals blocked).
        if kind == "lib" or code:
            return "LOADER" if kind == "lib" else "code"
        # A program's own code may have crashed before its constructors (through a corrupted
        # pointer its start code calls): where it stopped tells.
        where = locate() if locate and not timed_out else None
        return "code" if where == "outside" else "LOADER"
    if kind == "lib":
        if status == 0 and out.strip() == "value 149 counter 5":
            return "ok"
        if status == 2:
            # a loader message (the object at fault may be the dependency that needs the mutant)
            good = re.match(r"refused: (Error|Library) \S+", out.strip()) is not None
            return "refused" if good else "LOADER"
        return "differs"
    if status == 0 and out.strip() == "program 46":
        return "ok"
    if status in (1, 127) and not out.strip():
        return "refused" if err.strip() else "LOADER"
    return "differs"


def no_core_files():
    """No core files, and a bounded address space: an absurd segment size then fails to map at once,
    as it does on a real kernel (the emulator would otherwise spend minutes and the host's memory
    setting up a mapping of terabytes)."""
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    resource.setrlimit(resource.RLIMIT_AS, (16 << 30, 16 << 30))


def run_case(command, timeout, cwd):
    p = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
                         cwd=cwd, preexec_fn=no_core_files)
    timed_out = False
    try:
        out, err = p.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        timed_out = True
        p.send_signal(signal.SIGUSR1)
        try:
            out, err = p.communicate(timeout=2)
        except subprocess.TimeoutExpired:
            p.kill()
            out, err = p.communicate()
    return p.returncode, out.decode(errors="replace"), err.decode(errors="replace"), timed_out


def cases(args):
    """The mutants: (index, kind, category, touches_code, bytes); index 0 of each kind is the original."""
    lib = Elf(open(os.path.join(args.dir, "libmut.so"), "rb").read())
    prog = Elf(open(os.path.join(args.dir, "mut_prog"), "rb").read())
    yield 0, "lib", "original", False, lib.data
    yield 0, "prog", "original", False, prog.data
    for i in range(1, args.libs + 1):
        category, data, code = mutate(lib, random.Random(args.seed * 1000003 + i), False)
        yield i, "lib", category, code, data
    for i in range(1, args.progs + 1):
        category, data, code = mutate(prog, random.Random(args.seed * 1000003 + 500000 + i), True)
        yield i, "prog", category, code, data


def command_for(kind, interp, directory, path):
    if kind == "lib":
        return [interp, os.path.join(directory, "mut_host"), path]
    return [interp, "--preload", os.path.join(directory, "libmutguard.so"), "--library-path", directory, path]


def print_table(table, outcomes, file):
    lines = [f"{'object':6} {'category':14} " + " ".join(f"{o:>8}" for o in outcomes)]
    totals = dict.fromkeys(outcomes, 0)
    for (kind, category) in sorted(table):
        row = table[(kind, category)]
        lines.append(f"{kind:6} {category:14} " + " ".join(f"{row[o]:8}" for o in outcomes))
        for o in outcomes:
            totals[o] += row[o]
    lines.append(f"{'all':6} {'':14} " + " ".join(f"{totals[o]:8}" for o in outcomes))
    text = "\n".join(lines)
    print(text)
    if file:
        with open(file, "w") as f:
            f.write(text + "\n")


libc_range = None


def find_libc_range(runner, args):
    """Where the C library lies when it runs the programs (the emulator places it the same way
    every time): the guard of a valid run reports it."""
    global libc_range
    env = dict(os.environ, MUT_GUARD_SHOW_LIBC="1")
    shown = subprocess.run(runner + command_for("prog", args.interp, args.dir, os.path.join(args.dir, "mut_prog")),
                           capture_output=True, text=True, env=env)
    m = re.search(r"@guard libc=([0-9a-fx]+)-([0-9a-fx]+)", shown.stderr)
    if m:
        libc_range = (int(m.group(1), 16), int(m.group(2), 16))


def emulator_locate(command):
    pc = fault_pc(command, 20000 + random.randrange(20000))
    if pc is None or libc_range is None:
        return None
    return "libc" if libc_range[0] <= pc < libc_range[1] else "outside"


def run(args):
    runner = [] if os.uname().machine == "aarch64" else ["qemu-aarch64"]
    work = tempfile.mkdtemp(prefix="mutants.", dir=args.dir)
    results = []
    find_libc_range(runner, args)

    def one(case):
        index, kind, category, code, data = case
        path = os.path.join(work, f"{kind}{index}" + (".so" if kind == "lib" else ""))
        with open(path, "wb") as f:
            f.write(data)
        os.chmod(path, 0o755)
        status, out, err, timed_out = run_case(runner + command_for(kind, args.interp, args.dir, path), args.timeout, work)
        command = runner + command_for(kind, args.interp, args.dir, path)
        outcome = classify(kind, status, out, err, code, timed_out, path, lambda: emulator_locate(command))
        if not args.only:
            os.unlink(path)
        detail = f"status={status}{' timeout' if timed_out else ''} out={out.strip()[:200]!r} err={err.strip()[:300]!r}"
        return index, kind, category, outcome, detail

    selected = cases(args)
    if args.only:
        kind, index = args.only.split(":")
        selected = [c for c in selected if c[1] == kind and c[0] == int(index)]
        args.show = 1
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for r in pool.map(one, selected):
            results.append(r)
    if not args.only:
        os.rmdir(work)

    outcomes = ["ok", "refused", "differs", "code", "LOADER"]
    table = {}
    for _, kind, category, outcome, _ in results:
        table.setdefault((kind, category), dict.fromkeys(outcomes, 0))[outcome] += 1
    print_table(table, outcomes, args.table)

    failed = False
    shown = 0
    for index, kind, category, outcome, detail in results:
        bad = outcome == "LOADER" or (category == "original" and outcome != "ok")
        if bad:
            failed = True
        if bad or (args.show and outcome != "ok" and shown < args.show):
            shown += not bad
            print(f"{'FAIL' if bad else 'note'}: {kind} case {index} ({category}): {outcome}: {detail}")
    return 1 if failed else 0


# (name, object, mutation, expected status, expected message); {path} is the mutant's path and
# {interp} the library's. A library case's message is dlerror's text; a program case's is its
# standard error. The program cases run the program through the library as a command ("direct")
# or let the kernel map it with the library as its interpreter ("kernel").
TABLE = [
    ("bad magic", "lib", lambda e, d: put(d, "<B", 1, ord("F")), 2,
     "Error loading shared library {path}: Exec format error: not an ELF object"),
    ("32-bit class", "lib", lambda e, d: put(d, "<B", 4, 1), 2,
     "Error loading shared library {path}: Exec format error: not a 64-bit object"),
    ("big-endian", "lib", lambda e, d: put(d, "<B", 5, 2), 2,
     "Error loading shared library {path}: Exec format error: not a little-endian object"),
    ("machine x86-64", "lib", lambda e, d: put(d, "<H", 18, 62), 2,
     "Error loading shared library {path}: Exec format error: not an AArch64 object"),
    ("machine i386", "lib", lambda e, d: put(d, "<H", 18, 3), 2,
     "Error loading shared library {path}: Exec format error: not an AArch64 object"),
    ("machine 0", "lib", lambda e, d: put(d, "<H", 18, 0), 2,
     "Error loading shared library {path}: Exec format error: not an AArch64 object"),
    ("ET_EXEC through dlopen", "lib", lambda e, d: put(d, "<H", 16, 2), 2,
     "Error loading shared library {path}: Exec format error: not a shared library"),
    ("position-independent executable through dlopen", "pie", None, 2,
     "Error loading shared library {path}: Exec format error: not a shared library (a position-independent executable)"),
    ("GNU hash table with 0 buckets", "lib", gnu_hash_zero_buckets, 2,
     "Error loading shared library {path}: Exec format error: malformed GNU hash table"),
    ("overlapping PT_LOADs", "lib", overlap, 2,
     "Error loading shared library {path}: Exec format error: overlapping or unordered segments"),
    ("duplicated PT_LOAD", "lib", duplicate, 2,
     "Error loading shared library {path}: Exec format error: overlapping or unordered segments"),
    ("PT_LOAD at offset 2^40", "lib", lambda e, d: put(d, "<Q", load_header(e, d, 1) + 8, 1 << 40), 2,
     "Error loading shared library {path}: Exec format error: segment outside the file"),
    ("PT_LOAD file size above memory size", "lib",
     lambda e, d: put(d, "<Q", load_header(e, d, 1) + 32, struct.unpack_from("<Q", d, load_header(e, d, 1) + 40)[0] + 8), 2,
     "Error loading shared library {path}: Exec format error: segment file size above its memory size"),
    ("truncated inside the data segment", "lib", "truncate", 2,
     "Error loading shared library {path}: Exec format error: segment outside the file"),
    ("e_phnum 0xffff", "lib", lambda e, d: put(d, "<H", 56, 0xFFFF), 2,
     "Error loading shared library {path}: Exec format error: program headers outside the file"),
    ("e_phentsize 32", "lib", lambda e, d: put(d, "<H", 54, 32), 2,
     "Error loading shared library {path}: Exec format error: bad program header size"),
    ("RELATIVE relocation with symbol 0xffffff", "lib", lambda e, d: put(d, "<I", rela_entry(e, 1027) + 12, 0xFFFFFF), 2,
     "Error relocating {path}: symbol index 16777215 out of range"),
    ("relocation outside every segment", "lib", lambda e, d: put(d, "<Q", rela_entry(e, 1027), 0x40000000), 2,
     "Error relocating {path}: relocation target 0x40000000 outside the writable segments"),
    ("relocation into the text segment", "lib", lambda e, d: put(d, "<Q", rela_entry(e, 1027), 0x100), 2,
     "Error relocating {path}: relocation target 0x100 outside the writable segments"),
    ("PT_TLS outside every PT_LOAD", "lib", lambda e, d: put(d, "<Q", phdr_of(e, PT_TLS) + 16, 1 << 40), 2,
     "Error loading shared library {path}: Exec format error: TLS image outside the loadable segments"),
    ("PT_TLS file size above memory size", "lib", lambda e, d: put(d, "<Q", phdr_of(e, PT_TLS) + 32, 0x1000), 2,
     "Error loading shared library {path}: Exec format error: TLS file size above its memory size"),
    ("no PT_TLS", "lib", lambda e, d: put(d, "<I", phdr_of(e, PT_TLS), 0), 2,
     "Error relocating {path}: mut_tls: TLS relocation against a module without thread-local storage"),
    ("PT_GNU_RELRO of absurd size", "lib", lambda e, d: put(d, "<Q", phdr_of(e, PT_GNU_RELRO) + 40, 1 << 40), 2,
     "Error loading shared library {path}: Exec format error: RELRO range outside the loadable segments"),
    ("DT_NEEDED outside the string table", "lib", needed_outside, 2,
     "Error loading shared library {path}: Exec format error: name outside the string table"),
    ("program: PT_GNU_RELRO of absurd size, direct", "direct",
     lambda e, d: put(d, "<Q", phdr_of(e, PT_GNU_RELRO) + 40, 1 << 40), 1,
     "{interp}: {path}: Not a valid dynamic program"),
    ("program: PT_GNU_RELRO of absurd size, kernel-mapped", "kernel",
     lambda e, d: put(d, "<Q", phdr_of(e, PT_GNU_RELRO) + 40, 1 << 30), 127,
     "{interp}: {path}: Not a valid dynamic program"),
    ("program: PT_TLS outside every PT_LOAD, kernel-mapped", "kernel",
     lambda e, d: put(d, "<Q", phdr_of(e, PT_TLS) + 16, 1 << 40), 127,
     "{interp}: {path}: Not a valid dynamic program"),
    ("program: relocation outside every segment", "direct", lambda e, d: put(d, "<Q", rela_entry(e, 1027), 0x40000000), 127,
     "Error relocating {path}: relocation target 0x40000000 outside the writable segments"),
    ("program: machine x86-64", "direct", lambda e, d: put(d, "<H", 18, 62), 1,
     "{interp}: {path}: Not a valid dynamic program"),
]


def table_cases(args, work, runner):
    """The specific cases written into work: (name, command, status, message, reads stdout)."""
    lib = Elf(open(os.path.join(args.dir, "libmut.so"), "rb").read())
    prog = Elf(open(os.path.join(args.dir, "mut_prog"), "rb").read())
    out = []
    for i, (name, kind, change, status, message) in enumerate(TABLE):
        base = lib if kind == "lib" else prog
        d = bytearray(base.data)
        if change == "truncate":
            end = [p for p in base.phdrs if p[0] == PT_LOAD][-1]
            d = d[:end[2] + end[5] // 2]
        elif change:
            change(base, d)
        path = os.path.join(work, f"case{i}" + (".so" if kind in ("lib", "pie") else ""))
        with open(path, "wb") as f:
            f.write(d)
        os.chmod(path, 0o755)
        if kind in ("lib", "pie"):
            command = runner + [args.interp, os.path.join(args.dir, "mut_host"), path]
        elif kind == "direct":
            command = runner + command_for("prog", args.interp, args.dir, path)
        else:
            command = runner + [path]
        out.append((name, command, status, message.format(path=path, interp=args.interp), kind in ("lib", "pie")))
    return out


def check_table_case(name, status, want_status, out, err, want, library):
    text = out.strip() if library else err.strip()
    if library and text.startswith("refused: "):
        text = text[len("refused: "):]
    good = status == want_status and text == want
    print(f"{'ok  ' if good else 'FAIL'} {name}: {status} {text}")
    if not good:
        print(f"     expected: {want_status} {want}")
    return good


def run_table(args):
    runner = [] if os.uname().machine == "aarch64" else ["qemu-aarch64"]
    work = tempfile.mkdtemp(prefix="table.", dir=args.dir)
    failures = 0
    for name, command, status, want, library in table_cases(args, work, runner):
        r = subprocess.run(command, capture_output=True, text=True, timeout=60, cwd=work, preexec_fn=no_core_files)
        failures += not check_table_case(name, r.returncode, status, r.stdout, r.stderr, want, library)
    for f in os.listdir(work):
        os.unlink(os.path.join(work, f))
    os.rmdir(work)
    return 1 if failures else 0


def run_vm(args):
    """A sample of the mutants and the specific cases on a real kernel, in one boot of the VM runner."""
    work = os.path.join(args.dir, "vm")
    results = os.path.join(args.dir, "vm-results")
    os.makedirs(work)
    os.makedirs(results)
    find_libc_range([] if os.uname().machine == "aarch64" else ["qemu-aarch64"], args)
    entries = []  # (name, command, check)
    for name, command, status, want, library in table_cases(args, work, []):
        entries.append((name, command, ("table", status, want, library)))
    for index, kind, category, code, data in cases(args):
        path = os.path.join(work, f"{kind}{index}" + (".so" if kind == "lib" else ""))
        with open(path, "wb") as f:
            f.write(data)
        os.chmod(path, 0o755)
        entries.append((f"{kind}{index}", command_for(kind, args.interp, args.dir, path),
                        ("mutant", index, kind, category, code, path)))
    with open(os.path.join(args.dir, "vm.list"), "w") as f:
        for name, command, _ in entries:
            f.write("\t".join([name.replace(" ", "_")] + command) + "\n")
    env = dict(os.environ, KEST_VM_FILES=args.dir)
    r = subprocess.run([args.vm, "--sysroot", args.sysroot, "--timeout", "30", "batch", "--list",
                        os.path.join(args.dir, "vm.list"), "--results", results], env=env, capture_output=True, text=True)
    if r.returncode != 0:
        print(r.stdout + r.stderr)
        print("FAIL: the VM did not run the batch")
        return 1

    def decoded(name):
        try:
            return base64.b64decode(open(name).read()).decode(errors="replace")
        except FileNotFoundError:
            return ""

    failed = False
    outcomes = ["ok", "refused", "differs", "code", "LOADER"]
    table = {}
    for i, (name, command, check) in enumerate(entries):
        try:
            how, value = open(os.path.join(results, f"{i}.status")).read().split()[:2]
        except FileNotFoundError:
            print(f"FAIL: {name}: no result")
            failed = True
            continue
        out, err = decoded(os.path.join(results, f"{i}.out64")), decoded(os.path.join(results, f"{i}.err64"))
        status = int(value) if how == "exit" else -int(value) if how == "signal" else -9
        if check[0] == "table":
            failed |= not check_table_case(name + " (VM)", status, check[1], out, err, check[2], check[3])
            continue
        _, index, kind, category, code, path = check
        timed_out = how == "timeout"

        def locate():
            # Where a program crashed before its constructors: as under the emulator.
            runner = [] if os.uname().machine == "aarch64" else ["qemu-aarch64"]
            emulated = runner + command_for(kind, args.interp, args.dir, path)
            status2, out2, err2, t2 = run_case(emulated, args.timeout, work)
            return "outside" if classify(kind, status2, out2, err2, code, t2, path,
                                         lambda: emulator_locate(emulated)) == "code" else None

        outcome = classify(kind, status, out, err, code, timed_out, path, locate)
        table.setdefault((kind, category), dict.fromkeys(outcomes, 0))[outcome] += 1
        if outcome == "LOADER" or (category == "original" and outcome != "ok"):
            failed = True
            print(f"FAIL: {name} ({category}) on the VM: {outcome}: {how} {value} out={out.strip()[:200]!r} err={err.strip()[:300]!r}")
    print_table(table, outcomes, None)
    return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["run", "table", "vm"])
    parser.add_argument("--vm", help="the VM runner (vm mode)")
    parser.add_argument("--sysroot", help="the sysroot for the VM (vm mode)")
    parser.add_argument("--interp", required=True)
    parser.add_argument("--dir", required=True)
    parser.add_argument("--out")
    parser.add_argument("--libs", type=int, default=2000)
    parser.add_argument("--progs", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--timeout", type=float, default=10)
    parser.add_argument("--table")
    parser.add_argument("--show", type=int, default=0)
    parser.add_argument("--only", help="KIND:INDEX, one case alone (its mutant is kept in DIR)")
    args = parser.parse_args()
    return {"run": run, "table": run_table, "vm": run_vm}[args.mode](args)


if __name__ == "__main__":
    sys.exit(main())
