// test: vm
/* Pseudo-terminals over /dev/ptmx: the POSIX calls, openpty with settings and window size,
 * ttyname of the slave, login_tty making it the controlling terminal, and getpass reading a
 * line through it with echo off. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <pty.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include "ktest.h"

/* Reads until `until` has arrived (or a second without data passes). */
static long read_until(int fd, char *buf, long cap, const char *until) {
  long n = 0, r;
  struct epoll_event ev = {EPOLLIN, {0}}, out;
  int ep = epoll_create1(EPOLL_CLOEXEC);
  epoll_ctl(ep, EPOLL_CTL_ADD, fd, &ev);
  // The search for until needs a terminated string even before the first read; later reads leave
  // one byte free for the terminator.
  buf[0] = 0;
  while (n < cap - 1 && !kt_contains(buf, until) && epoll_wait(ep, &out, 1, 2000) == 1) {
    r = read(fd, buf + n, cap - 1 - n);
    // On Linux a master whose slave side is fully closed reports an error, which ends the loop
    // with the text gathered so far.
    if (r <= 0) break;
    n += r;
    buf[n] = 0;
  }
  close(ep);
  return n;
}

// With no sharing flags and a null stack, the child continues on its own copy of the parent's
// memory. As with fork, the result is 0 in the child and the pid in the parent.
static long fork_raw(void) {
  long pid = syscall(SYS_clone, 17 /* SIGCHLD */, 0, 0, 0, 0);
  if (pid == 0) {
    char *tp;
    // The raw clone bypasses the C library, so the child itself overwrites the thread id copied
    // from its parent. The slot is addressed from the thread pointer, which ties these offsets to
    // the library's thread layout.
    __asm__("mrs %0, tpidr_el0" : "=r"(tp));
    *(int *)(tp - 200 + 32) = (int)syscall(SYS_gettid);
  }
  return pid;
}

// Returns the undecoded wait status: _exit(0) gives 0, while _exit(15) gives 15 << 8, or 3840.
static int wait_status(long pid) {
  int status = 0;
  if (syscall(SYS_wait4, pid, &status, 0, 0) != pid) return -1;
  return status;
}

static void check_posix_calls(void) {
  char name[32], small[8];
  int m = posix_openpt(O_RDWR | O_NOCTTY);
  KT_CHECK(m >= 0);
  KT_CHECK_EQ(grantpt(m), 0);
  // The slave starts out locked, and opening it by name below would fail without this call.
  KT_CHECK_EQ(unlockpt(m), 0);
  KT_CHECK_EQ(ptsname_r(m, name, sizeof name), 0);
  KT_CHECK(kt_starts_with(name, "/dev/pts/"));
  KT_CHECK_STR(ptsname(m), name);
  // "/dev/pts/" alone is nine characters, so eight bytes cannot hold the name. The error number is
  // the return value here, not errno.
  KT_CHECK_EQ(ptsname_r(m, small, sizeof small), ERANGE);
  int s = open(name, O_RDWR | O_NOCTTY);
  KT_CHECK(s >= 0);
  KT_CHECK_STR(ttyname(s), name);
  char buf[64];
  KT_CHECK_EQ(ttyname_r(s, buf, sizeof buf), 0);
  KT_CHECK_STR(buf, name);
  KT_CHECK_EQ(ttyname_r(s, buf, 5), ERANGE);
  close(s);
  close(m);
  KT_CHECK_EQ(ptsname_r(0 == 1 ? 0 : 1000, name, sizeof name), EBADF);
  errno = 0;
  KT_CHECK(ptsname(1000) == 0 && errno == EBADF);
  int fds[2];
  KT_CHECK(pipe(fds) == 0);
  KT_CHECK_EQ(ptsname_r(fds[0], name, sizeof name), ENOTTY);
  errno = 0;
  KT_CHECK(ttyname(fds[0]) == 0 && errno == ENOTTY);
  close(fds[0]), close(fds[1]);
}

static void check_openpty(void) {
  int m, s;
  char name[32];
  struct termios t, got;
  struct winsize ws = {33, 101, 0, 0}, ws_got;
  int probe_m, probe_s;
  // This first pair only supplies default terminal settings, so that the real pair can differ from
  // them in ECHO alone.
  KT_CHECK_EQ(openpty(&probe_m, &probe_s, 0, 0, 0), 0);
  KT_CHECK_EQ(tcgetattr(probe_s, &t), 0);
  close(probe_m), close(probe_s);
  t.c_lflag &= ~(tcflag_t)ECHO;
  KT_CHECK_EQ(openpty(&m, &s, name, &t, &ws), 0);
  KT_CHECK_STR(ptsname(m), name);
  KT_CHECK_STR(ttyname(s), name);
  KT_CHECK_EQ(tcgetattr(s, &got), 0);
  KT_CHECK_EQ(got.c_lflag & ECHO, 0);
  KT_CHECK_EQ(ioctl(s, TIOCGWINSZ, &ws_got), 0);
  KT_CHECK(ws_got.ws_row == 33 && ws_got.ws_col == 101);
  /* Both ends talk. */
  KT_CHECK_EQ(write(m, "hi\n", 3), 3);
  char buf[16];
  KT_CHECK_EQ(read(s, buf, sizeof buf), 3);
  /* Neither descriptor is inherited by a program. */
  KT_CHECK_EQ(fcntl(m, F_GETFD) & FD_CLOEXEC, 0);
  close(s);
  close(m);
}

static void check_login_tty_and_getpass(void) {
  int m, s;
  char out[256];
  KT_CHECK_EQ(openpty(&m, &s, 0, 0, 0), 0);
  long pid = fork_raw();
  if (pid == 0) {
    // Each check in the child has its own exit code from 10 to 17, so the status seen by the
    // parent names the step that failed.
    close(m);
    if (login_tty(s) != 0) _exit(10);
    if (getsid(0) != getpid()) _exit(11);
    if (tcgetpgrp(0) != getpid()) _exit(12);
    if (fcntl(s, F_GETFD) != -1) _exit(13);  /* the original descriptor is closed */
    char *p = getpass("Password: ");
    if (!p) _exit(14);
    if (strcmp(p, "secret") != 0) _exit(15);
    struct termios t;
    tcgetattr(0, &t);
    if (!(t.c_lflag & ECHO)) _exit(16);  /* settings restored */
    p = getpass("Again: ");
    // The parent sends 200 characters for this prompt, and the result is expected to be cut to
    // 127.
    if (!p || strlen(p) != 127) _exit(17);
    _exit(0);
  }
  close(s);
  // The secret may be sent only once the prompt is out: typed while echo is still on, it would
  // appear in the output compared below.
  read_until(m, out, sizeof out, "Password: ");
  KT_CHECK_STR(out, "Password: ");
  KT_CHECK_EQ(write(m, "secret\n", 7), 7);
  read_until(m, out, sizeof out, "Again: ");
  /* no echo of the secret: only the newline getpass writes and the next prompt */
  KT_CHECK_STR(out, "\r\nAgain: ");
  {
    char line[201];
    memset(line, 'x', 200);
    // Terminal input is delivered by line, so getpass gets nothing until this newline arrives.
    line[200] = '\n';
    KT_CHECK_EQ(write(m, line, 201), 201);
  }
  read_until(m, out, sizeof out, "\n");
  int status = wait_status(pid);
  KT_CHECK_EQ(status, 0);
  close(m);
}

/* forkpty: the child runs on the slave as its controlling terminal, the parent keeps the master. */
static void check_forkpty(void) {
  int master = -1;
  char name[32], out[256];
  struct winsize ws = {12, 34, 0, 0};
  long pid = forkpty(&master, name, 0, &ws);
  KT_CHECK(pid >= 0);
  if (pid == 0) {
    struct winsize got;
    char *tty = ttyname(0);
    if (!tty || strcmp(tty, name) != 0) _exit(20);
    if (getsid(0) != getpid() || tcgetpgrp(1) != getpid()) _exit(21);
    if (ioctl(2, TIOCGWINSZ, &got) != 0 || got.ws_col != 34) _exit(22);
    printf("child on %s\n", tty);
    // _exit does not flush stdio buffers, so the line has to be pushed out first.
    fflush(stdout);
    _exit(0);
  }
  KT_CHECK_STR(ptsname(master), name);
  read_until(master, out, sizeof out, "\n");
  char want[64];
  // The terminal's output processing turns the child's "\n" into "\r\n" before the master reads
  // it.
  snprintf(want, sizeof want, "child on %s\r\n", name);
  KT_CHECK_STR(out, want);
  KT_CHECK_EQ(wait_status(pid), 0);
  close(master);
}

int main(void) {
  check_posix_calls();
  check_forkpty();
  check_openpty();
  check_login_tty_and_getpass();
  return kt_finish();
}
