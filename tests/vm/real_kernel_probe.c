// test: vm-only
// test: emulator-fails
/*
 * Passes only on a real AArch64 kernel: user-mode emulation answers set_robust_list with ENOSYS
 * and maps no vDSO, so AT_SYSINFO_EHDR is missing from the auxiliary vector.
 * Freestanding: its own entry point and raw system calls.
 */

typedef unsigned long u64;
typedef long i64;

static i64 sc3(i64 n, i64 a, i64 b, i64 c)
{
    register i64 x8 __asm__("x8") = n;
    register i64 x0 __asm__("x0") = a;
    register i64 x1 __asm__("x1") = b;
    register i64 x2 __asm__("x2") = c;
    __asm__ volatile("svc #0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2) : "memory", "cc");
    return x0;
}

enum { SYS_write = 64, SYS_exit_group = 94, SYS_set_robust_list = 99, AT_NULL = 0, AT_SYSINFO_EHDR = 33 };

static void say(const char *s)
{
    u64 n = 0;
    while (s[n])
        n++;
    sc3(SYS_write, 1, (i64)s, (i64)n);
}

struct robust_list_head {
    void *next;
    long futex_offset;
    void *pending;
};

static struct robust_list_head head;

void probe_main(u64 *sp)
{
    int failed = 0;

    head.next = &head;
    i64 r = sc3(SYS_set_robust_list, (i64)&head, sizeof head, 0);
    if (r == 0) {
        say("set_robust_list: 0\n");
    } else {
        say("set_robust_list: failed (user-mode emulation answers ENOSYS)\n");
        failed = 1;
    }

    u64 argc = sp[0];
    u64 *p = sp + 1 + argc + 1;
    while (*p)
        p++;
    const unsigned char *vdso = 0;
    for (p++; p[0] != AT_NULL; p += 2)
        if (p[0] == AT_SYSINFO_EHDR)
            vdso = (const unsigned char *)p[1];
    if (vdso && vdso[0] == 0x7f && vdso[1] == 'E' && vdso[2] == 'L' && vdso[3] == 'F') {
        say("AT_SYSINFO_EHDR: an ELF image\n");
    } else {
        say(vdso ? "AT_SYSINFO_EHDR: not an ELF image\n" : "AT_SYSINFO_EHDR: missing\n");
        failed = 1;
    }
    sc3(SYS_exit_group, failed, 0, 0);
}

__asm__(".text\n.globl _start\n.type _start, %function\n_start:\n"
        "  mov x0, sp\n  mov x29, #0\n  mov x30, #0\n  bl probe_main\n  b .\n");
