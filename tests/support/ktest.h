/* Small test support for target tests: checks that report file and line, and a child-process
 * runner that captures a child's output and how it ended. Header-only and built on raw system
 * calls, so it depends on nothing beyond syscall() and _exit(). */
#ifndef KTEST_H
#define KTEST_H

/* Not every test uses every helper. */
#define KT_HELPER static __attribute__((unused))

#include <sys/syscall.h>
#include <unistd.h>

KT_HELPER int kt_failures;

KT_HELPER unsigned long kt_strlen(const char *s) {
  unsigned long n = 0;
  while (s[n]) n++;
  return n;
}

KT_HELPER int kt_streq(const char *a, const char *b) {
  if (!a || !b) return a == b;
  while (*a && *a == *b) a++, b++;
  return *a == *b;
}

KT_HELPER int kt_starts_with(const char *s, const char *prefix) {
  while (*prefix && *s == *prefix) s++, prefix++;
  return *prefix == 0;
}

KT_HELPER int kt_contains(const char *hay, const char *needle) {
  unsigned long n = kt_strlen(needle), i;
  for (; *hay; hay++) {
    for (i = 0; i < n && hay[i] == needle[i]; i++) {}
    if (i == n) return 1;
  }
  return n == 0;
}

KT_HELPER void kt_write(int fd, const char *s) { syscall(SYS_write, fd, s, kt_strlen(s)); }

KT_HELPER void kt_write_long(int fd, long v) {
  char buf[24], *p = buf + sizeof buf;
  unsigned long u = v < 0 ? -(unsigned long)v : (unsigned long)v;
  *--p = 0;
  do *--p = (char)('0' + u % 10); while (u /= 10);
  if (v < 0) *--p = '-';
  kt_write(fd, p);
}

KT_HELPER void kt_fail_at(const char *file, int line, const char *what) {
  kt_write(2, file);
  kt_write(2, ":");
  kt_write_long(2, line);
  kt_write(2, ": check failed: ");
  kt_write(2, what);
  kt_write(2, "\n");
  kt_failures++;
}

#define KT_CHECK(cond) ((cond) ? (void)0 : kt_fail_at(__FILE__, __LINE__, #cond))

#define KT_CHECK_EQ(a, b)                                                  \
  do {                                                                     \
    long kt_a_ = (long)(a), kt_b_ = (long)(b);                             \
    if (kt_a_ != kt_b_) {                                                  \
      kt_fail_at(__FILE__, __LINE__, #a " == " #b);                        \
      kt_write(2, "    left: "); kt_write_long(2, kt_a_);                 \
      kt_write(2, "  right: "); kt_write_long(2, kt_b_); kt_write(2, "\n"); \
    }                                                                      \
  } while (0)

#define KT_CHECK_STR(a, b)                                                         \
  do {                                                                             \
    const char *kt_a_ = (a), *kt_b_ = (b);                                         \
    if (!kt_streq(kt_a_, kt_b_)) {                                                 \
      kt_fail_at(__FILE__, __LINE__, #a " equals " #b);                            \
      kt_write(2, "    left: \""); kt_write(2, kt_a_ ? kt_a_ : "(null)");          \
      kt_write(2, "\"  right: \""); kt_write(2, kt_b_ ? kt_b_ : "(null)");         \
      kt_write(2, "\"\n");                                                         \
    }                                                                              \
  } while (0)

/* Result for main: prints a summary line and gives 0 only if every check passed. */
KT_HELPER int kt_finish(void) {
  if (kt_failures) {
    kt_write_long(2, kt_failures);
    kt_write(2, " check(s) failed\n");
  }
  return kt_failures ? 1 : 0;
}

/* ---- children ---- */

#define KT_OUTPUT_MAX 8192

struct kt_child {
  int exited;      /* 1 if it called exit, 0 if a signal ended it */
  int status;      /* exit status, or the signal number */
  int core;        /* 1 if it dumped core */
  long out_len, err_len;
  char out[KT_OUTPUT_MAX]; /* what it wrote on descriptor 1, NUL-terminated */
  char err[KT_OUTPUT_MAX]; /* and on descriptor 2 */
};

KT_HELPER long kt_read_all(int fd, char *buf, long cap) {
  long n = 0, r;
  while (n < cap - 1 && (r = syscall(SYS_read, fd, buf + n, cap - 1 - n)) > 0) n += r;
  /* drain what does not fit */
  { char sink[256]; while (syscall(SYS_read, fd, sink, sizeof sink) > 0) {} }
  buf[n] = 0;
  return n;
}

/* Runs fn(arg) in a child process (a plain fork: clone with SIGCHLD) with its standard output and
 * error captured; the child exits with fn's result. Returns 0, or -1 if the child could not start. */
KT_HELPER int kt_run_child(int (*fn)(void *), void *arg, struct kt_child *c) {
  int out[2], err[2], status = 0;
  long pid;
  if (syscall(SYS_pipe2, out, 0) != 0 || syscall(SYS_pipe2, err, 0) != 0) return -1;
  pid = syscall(SYS_clone, 17 /* SIGCHLD */, 0, 0, 0, 0);
  if (pid < 0) return -1;
  if (pid == 0) {
    /* A raw clone does not do what the library's fork does for the child: record the child's own
     * thread ID in its thread descriptor (32 bytes into the 200-byte descriptor that ends at the
     * thread pointer), which raise and abort use. */
    char *tp;
    __asm__("mrs %0, tpidr_el0" : "=r"(tp));
    *(int *)(tp - 200 + 32) = (int)syscall(SYS_gettid);
    syscall(SYS_dup3, out[1], 1, 0);
    syscall(SYS_dup3, err[1], 2, 0);
    syscall(SYS_close, out[0]);
    syscall(SYS_close, err[0]);
    syscall(SYS_close, out[1]);
    syscall(SYS_close, err[1]);
    _exit(fn(arg));
  }
  syscall(SYS_close, out[1]);
  syscall(SYS_close, err[1]);
  /* Standard output first, then error: the tests keep both small enough for the pipe buffer. */
  c->out_len = kt_read_all(out[0], c->out, KT_OUTPUT_MAX);
  c->err_len = kt_read_all(err[0], c->err, KT_OUTPUT_MAX);
  syscall(SYS_close, out[0]);
  syscall(SYS_close, err[0]);
  if (syscall(SYS_wait4, pid, &status, 0, 0) != pid) return -1;
  c->exited = (status & 0x7f) == 0;
  c->status = c->exited ? (status >> 8) & 0xff : status & 0x7f;
  c->core = (status & 0x80) != 0;
  return 0;
}

#define KT_SIGABRT 6
#define KT_SIGTRAP 5
#define KT_SIGSEGV 11

#endif
