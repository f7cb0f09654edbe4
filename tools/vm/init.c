/*
 * /init of the test virtual machine.
 *
 * A static AArch64 program without any C library: its own entry point and raw system calls.
 * It prepares the file systems the tests expect, runs every program of the batch file in turn
 * (each in a fresh /tmp, with a time limit, its standard output and standard error captured in
 * files), reports each result on the console and powers the machine off.
 *
 * Batch file /kest-vm/batch: NUL-terminated fields.
 *   "kest-vm-batch-2", timeout (seconds), output cap (bytes), envc, envc environment strings,
 *   count, then per program: working directory, program path, argc, argc arguments.
 *
 * Console protocol (each line starts with "@kest-vm "; other lines are kernel or stray output):
 *   @kest-vm start <milliseconds since boot>
 *   @kest-vm <index> out <base64 of up to 57 bytes of standard output>
 *   @kest-vm <index> err <base64 of up to 57 bytes of standard error>
 *   @kest-vm <index> end <how> <value> outlen <bytes> errlen <bytes> truncated <0|1> ms <run time>
 *       how: "exit" (value = status), "signal" (value = signal number), "timeout" (value = limit)
 *   @kest-vm done <milliseconds since boot>
 */

typedef unsigned long u64;
typedef long i64;

enum {
    SYS_dup3 = 24, SYS_ioctl = 29, SYS_mkdirat = 34, SYS_symlinkat = 36, SYS_umount2 = 39,
    SYS_mount = 40, SYS_chdir = 49, SYS_openat = 56, SYS_close = 57, SYS_getdents64 = 61,
    SYS_read = 63, SYS_write = 64, SYS_readlinkat = 78, SYS_sync = 81, SYS_exit = 93, SYS_clock_gettime = 113, SYS_kill = 129,
    SYS_rt_sigprocmask = 135, SYS_rt_sigtimedwait = 137, SYS_reboot = 142, SYS_setsid = 157,
    SYS_sethostname = 161, SYS_socket = 198, SYS_clone = 220, SYS_execve = 221, SYS_wait4 = 260,
};

enum {
    AT_FDCWD = -100, O_RDONLY = 0, O_WRONLY = 1, O_RDWR = 2, O_CREAT = 0100, O_NOCTTY = 0400,
    O_TRUNC = 01000, O_CLOEXEC = 02000000, EINTR = 4, EAGAIN = 11, ECHILD = 10, SIGKILL = 9,
    SIGCHLD = 17, WNOHANG = 1, MNT_DETACH = 2, MS_BIND = 4096, MS_REC = 16384, CLOCK_MONOTONIC = 1,
    CLOCK_BOOTTIME = 7, O_DIRECTORY = 040000, DT_DIR = 4, DT_LNK = 10,
};

struct timespec { i64 tv_sec; i64 tv_nsec; };

static inline i64 sc(i64 n, i64 a, i64 b, i64 c, i64 d, i64 e, i64 f)
{
    register i64 x8 __asm__("x8") = n;
    register i64 x0 __asm__("x0") = a;
    register i64 x1 __asm__("x1") = b;
    register i64 x2 __asm__("x2") = c;
    register i64 x3 __asm__("x3") = d;
    register i64 x4 __asm__("x4") = e;
    register i64 x5 __asm__("x5") = f;
    __asm__ volatile("svc #0"
                     : "+r"(x0)
                     : "r"(x8), "r"(x1), "r"(x2), "r"(x3), "r"(x4), "r"(x5)
                     : "memory", "cc");
    return x0;
}
#define SC0(n) sc(n, 0, 0, 0, 0, 0, 0)
#define SC1(n, a) sc(n, (i64)(a), 0, 0, 0, 0, 0)
#define SC2(n, a, b) sc(n, (i64)(a), (i64)(b), 0, 0, 0, 0)
#define SC3(n, a, b, c) sc(n, (i64)(a), (i64)(b), (i64)(c), 0, 0, 0)
#define SC4(n, a, b, c, d) sc(n, (i64)(a), (i64)(b), (i64)(c), (i64)(d), 0, 0)
#define SC5(n, a, b, c, d, e) sc(n, (i64)(a), (i64)(b), (i64)(c), (i64)(d), (i64)(e), 0)

/* The compiler may turn loops and aggregate copies into calls to these. */
void *memset(void *d, int c, u64 n)
{
    unsigned char *p = d;
    while (n--)
        *p++ = (unsigned char)c;
    return d;
}
void *memcpy(void *d, const void *s, u64 n)
{
    unsigned char *p = d;
    const unsigned char *q = s;
    while (n--)
        *p++ = *q++;
    return d;
}

static u64 str_len(const char *s)
{
    u64 n = 0;
    while (s[n])
        n++;
    return n;
}

static int console = 2;
static char line[4096];
static u64 line_len;

static void write_all(int fd, const char *p, u64 n)
{
    while (n) {
        i64 r = SC3(SYS_write, fd, p, n);
        if (r == -EINTR || r == -EAGAIN)
            continue;
        if (r <= 0)
            return;
        p += r;
        n -= (u64)r;
    }
}

static void flush(void)
{
    write_all(console, line, line_len);
    line_len = 0;
}

static void put_bytes(const char *p, u64 n)
{
    while (n) {
        if (line_len == sizeof line)
            flush();
        u64 k = sizeof line - line_len;
        if (k > n)
            k = n;
        memcpy(line + line_len, p, k);
        line_len += k;
        p += k;
        n -= k;
    }
}

static void put(const char *s) { put_bytes(s, str_len(s)); }

static void put_num(i64 v)
{
    char b[24];
    int i = sizeof b;
    u64 u = v < 0 ? -(u64)v : (u64)v;
    do {
        b[--i] = (char)('0' + u % 10);
        u /= 10;
    } while (u);
    if (v < 0)
        b[--i] = '-';
    put_bytes(b + i, sizeof b - (u64)i);
}

static void say2(const char *what, const char *detail, i64 err)
{
    put("kest-vm init: ");
    put(what);
    put(detail);
    if (err) {
        put(": error ");
        put_num(-err);
    }
    put("\n");
    flush();
}

static void say(const char *what, i64 err) { say2(what, "", err); }

static i64 now_ms(int clock)
{
    struct timespec ts;
    SC2(SYS_clock_gettime, clock, &ts);
    return ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

static void power_off(void)
{
    flush();
    SC0(SYS_sync);
    SC4(SYS_reboot, 0xfee1dead, 672274793, 0x4321fedc, 0);
    for (;;)
        SC1(SYS_exit, 1);
}

static void make_dir(const char *path, int mode) { SC3(SYS_mkdirat, AT_FDCWD, path, mode); }

static void mount_fs(const char *type, const char *dir, int mode, const char *options)
{
    make_dir(dir, mode);
    i64 r = SC5(SYS_mount, type, dir, type, 0, options);
    if (r < 0)
        say2("cannot mount ", dir, r);
}

static void link_to(const char *target, const char *path) { SC3(SYS_symlinkat, target, AT_FDCWD, path); }

/* Bring up the loopback interface; the kernel gives it 127.0.0.1 and ::1 once it is up. */
static void loopback_up(void)
{
    struct { char name[16]; short flags; char pad[22]; } ifr;
    memset(&ifr, 0, sizeof ifr);
    ifr.name[0] = 'l';
    ifr.name[1] = 'o';
    i64 fd = SC3(SYS_socket, 2 /* AF_INET */, 2 /* SOCK_DGRAM */ | O_CLOEXEC, 0);
    if (fd < 0) {
        say("no socket for the loopback interface", fd);
        return;
    }
    i64 r = SC3(SYS_ioctl, fd, 0x8913 /* SIOCGIFFLAGS */, &ifr);
    if (r >= 0) {
        ifr.flags |= 1; /* IFF_UP */
        r = SC3(SYS_ioctl, fd, 0x8914 /* SIOCSIFFLAGS */, &ifr);
    }
    if (r < 0)
        say("cannot bring up the loopback interface", r);
    SC1(SYS_close, fd);
}

/* Host files that live below /tmp on the host are in the initramfs there too; the fresh /tmp of
 * each program gets them back as bind mounts of the originals kept in /kest-vm/tmp. */
static char tmp_names[16384];
static u64 tmp_names_len;

static void keep_tmp_contents(void)
{
    make_dir("/kest-vm/tmp", 0755);
    if (SC5(SYS_mount, "/tmp", "/kest-vm/tmp", 0, MS_BIND, 0) < 0)
        return;
    i64 fd = SC4(SYS_openat, AT_FDCWD, "/kest-vm/tmp", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0)
        return;
    static char buf[8192];
    for (;;) {
        i64 n = SC3(SYS_getdents64, fd, buf, sizeof buf);
        if (n <= 0)
            break;
        for (i64 off = 0; off < n;) {
            unsigned short reclen = *(unsigned short *)(buf + off + 16);
            unsigned char type = *(unsigned char *)(buf + off + 18);
            const char *name = buf + off + 19;
            off += reclen;
            if (name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2])))
                continue;
            u64 len = str_len(name);
            if (tmp_names_len + len + 2 > sizeof tmp_names)
                break;
            tmp_names[tmp_names_len++] = (char)type;
            memcpy(tmp_names + tmp_names_len, name, len + 1);
            tmp_names_len += len + 1;
        }
    }
    SC1(SYS_close, fd);
}

static void path_join(char *out, u64 size, const char *dir, const char *name)
{
    u64 i = 0;
    for (; *dir && i + 1 < size; dir++)
        out[i++] = *dir;
    for (; *name && i + 1 < size; name++)
        out[i++] = *name;
    out[i] = 0;
}

static void fresh_tmp(void)
{
    SC2(SYS_umount2, "/tmp", MNT_DETACH);
    SC5(SYS_mount, "tmpfs", "/tmp", "tmpfs", 0, "mode=1777");
    for (u64 i = 0; i < tmp_names_len;) {
        unsigned char type = (unsigned char)tmp_names[i++];
        const char *name = tmp_names + i;
        i += str_len(name) + 1;
        char from[512], to[512];
        path_join(from, sizeof from, "/kest-vm/tmp/", name);
        path_join(to, sizeof to, "/tmp/", name);
        if (type == DT_LNK) {
            char target[512];
            i64 n = SC4(SYS_readlinkat, AT_FDCWD, from, target, sizeof target - 1);
            if (n > 0) {
                target[n] = 0;
                SC3(SYS_symlinkat, target, AT_FDCWD, to);
            }
            continue;
        }
        if (type == DT_DIR)
            make_dir(to, 0755);
        else
            SC1(SYS_close, SC4(SYS_openat, AT_FDCWD, to, O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        SC5(SYS_mount, from, to, 0, MS_BIND | MS_REC, 0);
    }
}

static void prepare_system(void)
{
    mount_fs("devtmpfs", "/dev", 0755, "mode=0755");
    /* Descriptors 0 to 2 are taken (by the console the kernel opened, else /dev/null), so that
     * nothing opened later lands there by accident. */
    for (;;) {
        i64 fd = SC4(SYS_openat, AT_FDCWD, "/dev/null", O_RDWR, 0);
        if (fd < 0)
            break;
        if (fd > 2) {
            SC1(SYS_close, fd);
            break;
        }
    }
    /* Results go to a virtio serial port when the machine has one (binary-clean, fast and free of
     * kernel messages), else to the console. */
    i64 fd = SC4(SYS_openat, AT_FDCWD, "/dev/vport0p1", O_WRONLY | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0)
        fd = SC4(SYS_openat, AT_FDCWD, "/dev/console", O_WRONLY | O_NOCTTY | O_CLOEXEC, 0);
    if (fd >= 0)
        console = (int)fd;
    mount_fs("proc", "/proc", 0555, 0);
    mount_fs("sysfs", "/sys", 0555, 0);
    mount_fs("devpts", "/dev/pts", 0755, "mode=0620,ptmxmode=0666");
    mount_fs("tmpfs", "/dev/shm", 01777, "mode=1777");
    keep_tmp_contents();
    mount_fs("tmpfs", "/tmp", 01777, "mode=1777");
    mount_fs("tmpfs", "/run", 0755, "mode=0755");
    link_to("/proc/self/fd", "/dev/fd");
    link_to("/proc/self/fd/0", "/dev/stdin");
    link_to("/proc/self/fd/1", "/dev/stdout");
    link_to("/proc/self/fd/2", "/dev/stderr");
    SC2(SYS_sethostname, "kest-vm", 7);
    loopback_up();
}

static char batch[1 << 20];
static u64 batch_len, batch_pos;

static const char *field(void)
{
    if (batch_pos >= batch_len)
        return 0;
    const char *f = batch + batch_pos;
    while (batch_pos < batch_len && batch[batch_pos])
        batch_pos++;
    batch_pos++;
    return f;
}

static i64 number(const char *s)
{
    i64 v = 0;
    if (!s)
        return -1;
    for (; *s >= '0' && *s <= '9'; s++)
        v = v * 10 + (*s - '0');
    return v;
}

static int read_batch(void)
{
    i64 fd = SC4(SYS_openat, AT_FDCWD, "/kest-vm/batch", O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) {
        say("no batch file", fd);
        return 0;
    }
    for (;;) {
        i64 r = SC3(SYS_read, fd, batch + batch_len, sizeof batch - 1 - batch_len);
        if (r <= 0)
            break;
        batch_len += (u64)r;
    }
    SC1(SYS_close, fd);
    batch[batch_len] = 0;
    const char *magic = field();
    static const char want[] = "kest-vm-batch-2";
    for (u64 i = 0; i < sizeof want; i++)
        if (!magic || magic[i] != want[i]) {
            say("bad batch file", 0);
            return 0;
        }
    return 1;
}

static const char base64_digits[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

/* Sends a captured output file as base64 lines; returns the number of bytes sent. */
static u64 send_file(const char *path, i64 index, const char *tag, u64 cap, int *truncated)
{
    i64 fd = SC4(SYS_openat, AT_FDCWD, path, O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    static unsigned char in[57 * 64];
    u64 total = 0, have = 0, pos = 0;
    int eof = 0;
    for (;;) {
        if (!eof && have - pos < 57) {
            memcpy(in, in + pos, have - pos);
            have -= pos;
            pos = 0;
            i64 r = SC3(SYS_read, fd, in + have, sizeof in - have);
            if (r <= 0)
                eof = 1;
            else
                have += (u64)r;
            continue;
        }
        if (pos == have)
            break;
        u64 n = have - pos < 57 ? have - pos : 57;
        if (total + n > cap) {
            n = cap - total;
            *truncated = 1;
        }
        if (n) {
            char out[80];
            u64 o = 0;
            const unsigned char *p = in + pos;
            for (u64 i = 0; i < n; i += 3) {
                unsigned v = (unsigned)p[i] << 16;
                if (i + 1 < n)
                    v |= (unsigned)p[i + 1] << 8;
                if (i + 2 < n)
                    v |= p[i + 2];
                out[o++] = base64_digits[v >> 18];
                out[o++] = base64_digits[(v >> 12) & 63];
                out[o++] = i + 1 < n ? base64_digits[(v >> 6) & 63] : '=';
                out[o++] = i + 2 < n ? base64_digits[v & 63] : '=';
            }
            put("@kest-vm ");
            put_num(index);
            put(" ");
            put(tag);
            put(" ");
            put_bytes(out, o);
            put("\n");
        }
        total += n;
        pos += n;
        if (*truncated)
            break;
    }
    SC1(SYS_close, fd);
    return total;
}

/* Reaps every child that has ended; returns 1 when `pid` was among them, with its status. */
static int reap(i64 pid, int *status)
{
    int found = 0;
    for (;;) {
        int st = 0;
        i64 r = SC4(SYS_wait4, -1, &st, WNOHANG, 0);
        if (r <= 0)
            return found;
        if (r == pid) {
            *status = st;
            found = 1;
        }
    }
}

static void kill_everything(void)
{
    /* As process 1, kill(-1) reaches every process but this one. */
    SC2(SYS_kill, -1, SIGKILL);
    for (;;) {
        i64 r = SC4(SYS_wait4, -1, 0, 0, 0);
        if (r == -EINTR)
            continue;
        if (r < 0)
            break;
    }
}

static void run_child(const char *cwd, const char *path, char **argv, char **envp)
{
    u64 empty = 0;
    SC4(SYS_rt_sigprocmask, 2 /* SIG_SETMASK */, &empty, 0, 8);
    SC0(SYS_setsid);
    i64 in = SC4(SYS_openat, AT_FDCWD, "/dev/null", O_RDONLY, 0);
    i64 out = SC4(SYS_openat, AT_FDCWD, "/kest-vm/out", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    i64 err = SC4(SYS_openat, AT_FDCWD, "/kest-vm/err", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    SC3(SYS_dup3, in, 0, 0);
    SC3(SYS_dup3, out, 1, 0);
    SC3(SYS_dup3, err, 2, 0);
    for (i64 fd = 3; fd < 16; fd++)
        SC1(SYS_close, fd);
    i64 r = SC1(SYS_chdir, cwd);
    if (r < 0) {
        make_dir(cwd, 0755);
        SC1(SYS_chdir, cwd);
    }
    r = SC3(SYS_execve, path, argv, envp);
    console = 2;
    say2("cannot execute ", path, r);
    SC1(SYS_exit, 127);
}

static char *args[4096];
static char *envs[256];

static void run_batch(void)
{
    i64 timeout = number(field());
    u64 cap = (u64)number(field());
    i64 envc = number(field());
    if (envc < 0 || envc > 255)
        envc = 0;
    for (i64 i = 0; i < envc; i++)
        envs[i] = (char *)field();
    envs[envc] = 0;
    i64 count = number(field());
    for (i64 index = 0; index < count; index++) {
        const char *cwd = field();
        const char *path = field();
        i64 argc = number(field());
        if (!cwd || !path || argc < 1 || argc >= (i64)(sizeof args / sizeof *args)) {
            say("bad batch entry", 0);
            return;
        }
        for (i64 i = 0; i < argc; i++)
            args[i] = (char *)field();
        args[argc] = 0;

        /* Every program starts with an empty /tmp and /dev/shm. */
        fresh_tmp();
        SC2(SYS_umount2, "/dev/shm", MNT_DETACH);
        SC5(SYS_mount, "tmpfs", "/dev/shm", "tmpfs", 0, "mode=1777");

        i64 start = now_ms(CLOCK_MONOTONIC);
        i64 deadline = start + timeout * 1000;
        i64 pid = SC5(SYS_clone, SIGCHLD, 0, 0, 0, 0);
        if (pid == 0)
            run_child(cwd, path, args, envs);
        int status = 0, done = 0, timed_out = 0;
        if (pid < 0) {
            say("cannot fork", pid);
            status = 127 << 8;
            done = 1;
        }
        while (!done) {
            done = reap(pid, &status);
            if (done)
                break;
            i64 left = deadline - now_ms(CLOCK_MONOTONIC);
            if (left <= 0) {
                timed_out = 1;
                break;
            }
            u64 set = 1ul << (SIGCHLD - 1);
            struct timespec ts = { left / 1000, (left % 1000) * 1000000 };
            SC4(SYS_rt_sigtimedwait, &set, 0, &ts, 8);
        }
        i64 ms = now_ms(CLOCK_MONOTONIC) - start;
        kill_everything();

        int truncated = 0;
        u64 outlen = send_file("/kest-vm/out", index, "out", cap, &truncated);
        u64 errlen = send_file("/kest-vm/err", index, "err", cap, &truncated);
        put("@kest-vm ");
        put_num(index);
        if (timed_out) {
            put(" end timeout ");
            put_num(timeout);
        } else if ((status & 0x7f) == 0) {
            put(" end exit ");
            put_num((status >> 8) & 0xff);
        } else {
            put(" end signal ");
            put_num(status & 0x7f);
        }
        put(" outlen ");
        put_num((i64)outlen);
        put(" errlen ");
        put_num((i64)errlen);
        put(" truncated ");
        put_num(truncated);
        put(" ms ");
        put_num(ms);
        put("\n");
        flush();
    }
}

void start_init(void)
{
    u64 chld = 1ul << (SIGCHLD - 1);
    SC4(SYS_rt_sigprocmask, 0 /* SIG_BLOCK */, &chld, 0, 8);
    prepare_system();
    put("\n@kest-vm start ");
    put_num(now_ms(CLOCK_BOOTTIME));
    put("\n");
    flush();
    if (read_batch())
        run_batch();
    put("@kest-vm done ");
    put_num(now_ms(CLOCK_BOOTTIME));
    put("\n");
    power_off();
}

__asm__(".text\n"
        ".globl _start\n"
        ".type _start, %function\n"
        "_start:\n"
        "  mov x29, #0\n"
        "  mov x30, #0\n"
        "  bl start_init\n"
        "  b .\n");
