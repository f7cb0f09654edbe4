// test: vm
/*
 * An AArch64 program starts an AArch64 child with execve (itself, through argv[0]) and checks
 * what the child received and how it ended: a normal exit status and a death by signal.
 * Under user-mode emulation this needs the emulator registered for AArch64 programs.
 * Freestanding: its own entry point and raw system calls.
 */

typedef unsigned long u64;
typedef long i64;

static i64 sc(i64 n, i64 a, i64 b, i64 c, i64 d, i64 e)
{
    register i64 x8 __asm__("x8") = n;
    register i64 x0 __asm__("x0") = a;
    register i64 x1 __asm__("x1") = b;
    register i64 x2 __asm__("x2") = c;
    register i64 x3 __asm__("x3") = d;
    register i64 x4 __asm__("x4") = e;
    __asm__ volatile("svc #0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2), "r"(x3), "r"(x4) : "memory", "cc");
    return x0;
}

enum {
    SYS_write = 64, SYS_exit_group = 94, SYS_kill = 129, SYS_getpid = 172, SYS_clone = 220,
    SYS_execve = 221, SYS_wait4 = 260, SIGUSR1 = 10, SIGCHLD = 17,
};

static u64 len(const char *s)
{
    u64 n = 0;
    while (s[n])
        n++;
    return n;
}

static int same(const char *a, const char *b)
{
    while (*a && *a == *b)
        a++, b++;
    return *a == *b;
}

static void say(const char *s) { sc(SYS_write, 1, (i64)s, (i64)len(s), 0, 0); }

static const char child_argv0[] = "exec-child-argv0";
static const char child_env[] = "KEST_EXEC_CHILD=1";

/* The child checks its arguments and environment, then ends as its first argument says. */
static void child(u64 argc, char **argv, char **envp)
{
    if (argc != 3 || !same(argv[0], child_argv0) || !same(argv[1], "child")) {
        say("child: wrong arguments\n");
        sc(SYS_exit_group, 3, 0, 0, 0, 0);
    }
    if (!envp[0] || !same(envp[0], child_env) || envp[1]) {
        say("child: wrong environment\n");
        sc(SYS_exit_group, 4, 0, 0, 0, 0);
    }
    if (same(argv[2], "signal"))
        sc(SYS_kill, sc(SYS_getpid, 0, 0, 0, 0, 0), SIGUSR1, 0, 0, 0);
    sc(SYS_exit_group, 42, 0, 0, 0, 0);
}

/* Starts the child; returns its wait status, or -1 when it could not be started. */
static int run(const char *self, const char *how)
{
    char *argv[] = { (char *)child_argv0, (char *)"child", (char *)how, 0 };
    char *envp[] = { (char *)child_env, 0 };
    i64 pid = sc(SYS_clone, SIGCHLD, 0, 0, 0, 0);
    if (pid == 0) {
        i64 r = sc(SYS_execve, (i64)self, (i64)argv, (i64)envp, 0, 0);
        say(r == -8 ? "execve: ENOEXEC (no emulator registered for AArch64 programs?)\n"
                    : "execve failed\n");
        sc(SYS_exit_group, 127, 0, 0, 0, 0);
    }
    if (pid < 0)
        return -1;
    int status = 0;
    if (sc(SYS_wait4, pid, (i64)&status, 0, 0, 0) != pid)
        return -1;
    return status;
}

void exec_main(u64 *sp)
{
    u64 argc = sp[0];
    char **argv = (char **)(sp + 1);
    char **envp = argv + argc + 1;
    if (argc >= 2 && same(argv[1], "child"))
        child(argc, argv, envp);

    static const struct { const char *how; int status; const char *what; } cases[] = {
        { "exit", 42 << 8, "child exited with status 42\n" },
        { "signal", SIGUSR1, "child was killed by SIGUSR1\n" },
    };
    int failed = 0;
    for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        int status = run(argv[0], cases[i].how);
        if (status == cases[i].status) {
            say(cases[i].what);
        } else {
            say("unexpected result for case \"");
            say(cases[i].how);
            say("\"\n");
            failed = 1;
        }
    }
    sc(SYS_exit_group, failed, 0, 0, 0, 0);
}

__asm__(".text\n.globl _start\n.type _start, %function\n_start:\n"
        "  mov x0, sp\n  mov x29, #0\n  mov x30, #0\n  bl exec_main\n  b .\n");
