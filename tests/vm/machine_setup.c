// test: vm-only
/*
 * The test machine offers what the library's tests expect of a Linux system: /proc, /dev with
 * /dev/null and pseudo-terminals, tmpfs on /tmp and /dev/shm, a working loopback interface,
 * a seeded random generator and a wall clock set from the machine's clock.
 * Freestanding: its own entry point and raw system calls.
 */

typedef unsigned long u64;
typedef long i64;

// Returns the kernel's raw result: errors come back as small negative numbers and no errno is set,
// which is why callers test for values below zero. Callers fill unused arguments with 0.
static i64 sc(i64 n, i64 a, i64 b, i64 c, i64 d, i64 e, i64 f)
{
    register i64 x8 __asm__("x8") = n;
    register i64 x0 __asm__("x0") = a;
    register i64 x1 __asm__("x1") = b;
    register i64 x2 __asm__("x2") = c;
    register i64 x3 __asm__("x3") = d;
    register i64 x4 __asm__("x4") = e;
    register i64 x5 __asm__("x5") = f;
    // The kernel reads and writes buffers whose addresses travel as plain integers. The memory
    // clobber makes the compiler reload them afterwards; without it, buf in fs_type could still be
    // taken as all zero.
    __asm__ volatile("svc #0"
                     : "+r"(x0)
                     : "r"(x8), "r"(x1), "r"(x2), "r"(x3), "r"(x4), "r"(x5)
                     : "memory", "cc");
    return x0;
}

// System call numbers are those of AArch64 and differ on other architectures. The flags with a
// leading zero are octal.
enum {
    SYS_statfs = 43, SYS_openat = 56, SYS_close = 57, SYS_write = 64, SYS_exit_group = 94,
    SYS_clock_gettime = 113, SYS_socket = 198, SYS_bind = 200, SYS_getsockname = 204,
    SYS_sendto = 206, SYS_recvfrom = 207, SYS_getrandom = 278,
    AT_FDCWD = -100, O_RDONLY = 0, O_WRONLY = 1, O_RDWR = 2, O_CREAT = 0100, O_EXCL = 0200,
    O_NOCTTY = 0400, AF_INET = 2, SOCK_DGRAM = 2, GRND_NONBLOCK = 1,
};

static const i64 TMPFS_MAGIC = 0x01021994, PROC_MAGIC = 0x9fa0, DEVPTS_MAGIC = 0x1cd1;

static u64 len(const char *s)
{
    u64 n = 0;
    while (s[n])
        n++;
    return n;
}

static void say(const char *s) { sc(SYS_write, 1, (i64)s, (i64)len(s), 0, 0, 0); }

// Gives the file system's magic number, or -1 on failure, which equals none of the constants it is
// compared with. The 15 words make 120 bytes, the full size the kernel writes.
static i64 fs_type(const char *path)
{
    i64 buf[15] = { 0 }; /* struct statfs: f_type comes first */
    return sc(SYS_statfs, (i64)path, (i64)buf, 0, 0, 0, 0) < 0 ? -1 : buf[0];
}

// The mode 0600 matters only with O_CREAT. A created file stays behind, so a check using O_EXCL
// needs a path that does not exist yet.
static int opens(const char *path, int flags)
{
    i64 fd = sc(SYS_openat, AT_FDCWD, (i64)path, flags, 0600, 0, 0);
    if (fd < 0)
        return 0;
    sc(SYS_close, fd, 0, 0, 0, 0, 0);
    return 1;
}

static int loopback_carries_datagrams(void)
{
    // Laid out as a 16-byte sockaddr_in. Port 0 lets the kernel pick a free port at bind.
    struct { unsigned short family, port; unsigned addr; char zero[8]; } a = { AF_INET, 0, 0, { 0 } };
    a.addr = 0x0100007f; /* 127.0.0.1 in network order */
    unsigned alen = sizeof a;
    i64 fd = sc(SYS_socket, AF_INET, SOCK_DGRAM, 0, 0, 0, 0);
    if (fd < 0)
        return 0;
    // The order matters: getsockname overwrites a with the port chosen by bind, so sendto
    // addresses the socket itself.
    int ok = sc(SYS_bind, fd, (i64)&a, sizeof a, 0, 0, 0) == 0 &&
             sc(SYS_getsockname, fd, (i64)&a, (i64)&alen, 0, 0, 0) == 0 &&
             sc(SYS_sendto, fd, (i64)"ping", 4, 0, (i64)&a, sizeof a) == 4;
    char got[8];
    // The receive blocks, so it is skipped when an earlier step failed and nothing was sent.
    ok = ok && sc(SYS_recvfrom, fd, (i64)got, sizeof got, 0, 0, 0) == 4 && got[0] == 'p' && got[3] == 'g';
    sc(SYS_close, fd, 0, 0, 0, 0, 0);
    return ok;
}

static int random_ready(void)
{
    unsigned char b[16];
    // Before the generator is seeded this flag turns waiting into an error, so the result differs
    // from 16.
    return sc(SYS_getrandom, (i64)b, sizeof b, GRND_NONBLOCK, 0, 0, 0) == (i64)sizeof b;
}

static int clock_set(void)
{
    // Starting from zero makes a failed call read as a clock that is not set.
    i64 ts[2] = { 0, 0 };
    sc(SYS_clock_gettime, 0 /* CLOCK_REALTIME */, (i64)ts, 0, 0, 0, 0);
    return ts[0] > 1700000000; /* later than November 2023 */
}

void setup_main(void)
{
    // All checks run while this array is initialised, before the first line is printed. C does not
    // fix their order, so no check may depend on another.
    struct { const char *what; int ok; } checks[] = {
        { "/proc is procfs", fs_type("/proc") == PROC_MAGIC },
        { "/proc/self/exe opens", opens("/proc/self/exe", O_RDONLY) },
        { "/dev/null opens for writing", opens("/dev/null", O_WRONLY) },
        { "/dev/ptmx gives a pseudo-terminal", opens("/dev/ptmx", O_RDWR | O_NOCTTY) },
        { "/dev/pts is devpts", fs_type("/dev/pts") == DEVPTS_MAGIC },
        { "/tmp is tmpfs", fs_type("/tmp") == TMPFS_MAGIC },
        { "/tmp takes new files", opens("/tmp/machine_setup", O_WRONLY | O_CREAT | O_EXCL) },
        { "/dev/shm is tmpfs", fs_type("/dev/shm") == TMPFS_MAGIC },
        { "/dev/shm takes new files", opens("/dev/shm/machine_setup", O_WRONLY | O_CREAT | O_EXCL) },
        { "loopback carries datagrams", loopback_carries_datagrams() },
        { "getrandom does not block", random_ready() },
        { "the wall clock is set", clock_set() },
    };
    int failed = 0;
    for (unsigned i = 0; i < sizeof checks / sizeof checks[0]; i++) {
        say(checks[i].ok ? "ok: " : "FAILED: ");
        say(checks[i].what);
        say("\n");
        failed |= !checks[i].ok;
    }
    sc(SYS_exit_group, failed, 0, 0, 0, 0, 0);
}

// Zeroed x29 and x30 end the chain of stack frames. The final branch to itself keeps execution
// from running past the end should setup_main return.
__asm__(".text\n.globl _start\n.type _start, %function\n_start:\n"
        "  mov x29, #0\n  mov x30, #0\n  bl setup_main\n  b .\n");
