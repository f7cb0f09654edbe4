// test: vm
/* Signal dispositions, sets, masks, delivery and descriptions. */
#define _GNU_SOURCE
#include <errno.h>
#include <signal.h>
#include <stddef.h>

#include "ktest.h"

// Exercises the signal interface one area at a time, mixing library calls with raw system calls
// where the library would refuse or hide something. The handlers count and with_info leave their
// traces in file-wide variables, which the test functions read back after each delivery. The
// functions run in a fixed order in one process, so dispositions and masks carry over: delivery
// needs SIGUSR1 and SIGUSR2 still at their defaults and unblocked, and the handler it leaves on
// SIGUSR1 is still there when waiting runs. Only the psignal check runs in a child, so that its
// error output can be compared as text.
char *strsignal(int);

// Volatile because handlers change these between two ordinary statements; otherwise the compiler
// could reuse a value read before the signal.
static volatile int hits;
static volatile int last_code;
static volatile int last_value;
static void count(int sig) {
  (void)sig;
  hits++;
}
static void with_info(int sig, siginfo_t *info, void *ctx) {
  (void)sig;
  (void)ctx;
  last_code = info->si_code;
  last_value = info->si_value.sival_int;
  hits++;
}

// Signals 32 to 34 are kept out of the program's reach: installing, querying, adding and removing
// them must all fail, just as for the out-of-range numbers 0 and 65.
static void reserved_signals(void) {
  struct sigaction sa = {0};
  sigset_t s;
  int n;
  sa.sa_handler = count;
  errno = 0;
  KT_CHECK_EQ(sigaction(33, &sa, 0), -1);
  KT_CHECK_EQ(errno, EINVAL);
  KT_CHECK_EQ(sigaction(32, &sa, 0), -1);
  KT_CHECK_EQ(sigaction(34, 0, &sa), -1);
  KT_CHECK_EQ(sigaction(65, &sa, 0), -1);
  KT_CHECK_EQ(sigaction(0, &sa, 0), -1);
  sigemptyset(&s);
  KT_CHECK_EQ(sigaddset(&s, 34), -1);
  KT_CHECK_EQ(sigaddset(&s, 65), -1);
  KT_CHECK_EQ(sigdelset(&s, 32), -1);
  KT_CHECK_EQ(sigismember(&s, 33), 0);
  // Signal n lives in bit n - 1, so bit 32 is signal 33. The word is written directly because
  // sigaddset would refuse that number.
  s.__bits[0] = 1UL << 32;
  KT_CHECK_EQ(sigismember(&s, 33), 1); /* allowed: it only reads the bit */
  KT_CHECK_EQ(sigismember(&s, 0), 0);
  KT_CHECK_EQ(sigismember(&s, 65), 0);
  sigfillset(&s);
  for (n = 1; n <= 64; n++) KT_CHECK_EQ(sigismember(&s, n), !(n >= 32 && n <= 34));
  KT_CHECK_EQ(SIGRTMIN, 35);
  KT_CHECK_EQ(SIGRTMAX, 64);
  KT_CHECK(signal(33, count) == SIG_ERR);
}

static void set_operations(void) {
  // With a = {SIGINT, 40} and b = {40, SIGHUP}, the intersection is {40} and the union holds all
  // three. Signal 40 also covers the upper half of the 64-bit word.
  sigset_t a, b, c;
  sigemptyset(&a);
  KT_CHECK(sigisemptyset(&a));
  sigaddset(&a, SIGINT);
  sigaddset(&a, 40);
  sigemptyset(&b);
  sigaddset(&b, 40);
  sigaddset(&b, SIGHUP);
  sigandset(&c, &a, &b);
  KT_CHECK(sigismember(&c, 40) && !sigismember(&c, SIGINT) && !sigismember(&c, SIGHUP));
  sigorset(&c, &a, &b);
  KT_CHECK(sigismember(&c, 40) && sigismember(&c, SIGINT) && sigismember(&c, SIGHUP));
  sigdelset(&c, 40);
  KT_CHECK(!sigismember(&c, 40));
  KT_CHECK(!sigisemptyset(&c));
}

static void masks_hide_reserved(void) {
  sigset_t full, old, none;
  // Three one-bits shifted by 31 fill bits 31 to 33, which are signals 32, 33 and 34.
  unsigned long reserved = 7UL << 31;
  /* Block the reserved signals behind the library's back: they must not show. */
  syscall(SYS_rt_sigprocmask, SIG_BLOCK, &reserved, 0, 8);
  sigfillset(&full);
  KT_CHECK_EQ(pthread_sigmask(SIG_BLOCK, &full, &old), 0);
  // A null set changes nothing, so this reads back the mask that the call before it put in force.
  KT_CHECK_EQ(pthread_sigmask(SIG_BLOCK, 0, &old), 0);
  KT_CHECK(!sigismember(&old, 32) && !sigismember(&old, 33) && !sigismember(&old, 34));
  KT_CHECK(sigismember(&old, SIGUSR1));
  // pthread_sigmask returns the error number itself, while sigprocmask returns -1 and sets errno.
  KT_CHECK_EQ(pthread_sigmask(5, &full, 0), EINVAL);
  errno = 0;
  KT_CHECK_EQ(sigprocmask(7, &full, 0), -1);
  KT_CHECK_EQ(errno, EINVAL);
  KT_CHECK_EQ(pthread_sigmask(7, 0, &old), 0); /* how is ignored without a set */
  sigemptyset(&none);
  KT_CHECK_EQ(sigprocmask(SIG_SETMASK, &none, 0), 0);
  syscall(SYS_rt_sigprocmask, SIG_UNBLOCK, &reserved, 0, 8);
}

static void delivery(void) {
  struct sigaction sa = {0}, old;
  union sigval v;
  sigset_t pending, block;
  hits = 0;
  // signal returns the previous handler, so the first call must report the default and the second
  // must report count.
  KT_CHECK(signal(SIGUSR2, count) == SIG_DFL);
  KT_CHECK(signal(SIGUSR2, count) == count);
  KT_CHECK_EQ(raise(SIGUSR2), 0);
  KT_CHECK_EQ(hits, 1);

  sa.sa_sigaction = with_info;
  sa.sa_flags = SA_SIGINFO;
  KT_CHECK_EQ(sigaction(SIGUSR1, &sa, &old), 0);
  KT_CHECK(old.sa_handler == SIG_DFL);
  KT_CHECK_EQ(sigaction(SIGUSR1, 0, &old), 0);
  KT_CHECK(old.sa_sigaction == with_info);
  KT_CHECK(old.sa_flags & SA_SIGINFO);
  v.sival_int = 1234;
  // A process that signals itself with the signal unblocked has it delivered before the call
  // returns, so hits can be checked without waiting.
  KT_CHECK_EQ(sigqueue((pid_t)syscall(SYS_getpid), SIGUSR1, v), 0);
  KT_CHECK_EQ(hits, 2);
  KT_CHECK_EQ(last_code, SI_QUEUE);
  KT_CHECK_EQ(last_value, 1234);

  /* A blocked signal stays pending until unblocked. */
  KT_CHECK_EQ(sighold(SIGUSR2), 0);
  raise(SIGUSR2);
  KT_CHECK_EQ(hits, 2);
  sigpending(&pending);
  KT_CHECK(sigismember(&pending, SIGUSR2));
  // The pending signal is delivered inside this call, which is why hits goes from 2 to 3 with no
  // further raise.
  KT_CHECK_EQ(sigrelse(SIGUSR2), 0);
  KT_CHECK_EQ(hits, 3);
  KT_CHECK_EQ(sighold(33), -1);

  /* sigset with SIG_HOLD blocks and reports the previous handler; installing again unblocks. */
  KT_CHECK(sigset(SIGUSR2, SIG_HOLD) == count);
  sigprocmask(SIG_BLOCK, 0, &block);
  KT_CHECK(sigismember(&block, SIGUSR2));
  KT_CHECK(sigset(SIGUSR2, count) == SIG_HOLD);
  sigprocmask(SIG_BLOCK, 0, &block);
  KT_CHECK(!sigismember(&block, SIGUSR2));
  KT_CHECK_EQ(sigignore(SIGUSR2), 0);
  raise(SIGUSR2);
  KT_CHECK_EQ(hits, 3);

  errno = 0;
  // kill addresses a group by a negative number, so -1 negated would name process 1. The bad group
  // has to be refused first.
  KT_CHECK_EQ(killpg(-1, SIGUSR2), -1);
  KT_CHECK_EQ(errno, EINVAL);
  KT_CHECK_EQ(kill((pid_t)syscall(SYS_getpid), 0), 0);
}

static void waiting(void) {
  sigset_t set;
  siginfo_t info;
  struct timespec zero = {0, 0};
  int sig = 0;
  sigemptyset(&set);
  sigaddset(&set, SIGUSR1);
  // Blocking comes first: unblocked, SIGUSR1 would go to its handler and leave nothing for the
  // wait calls to collect.
  sigprocmask(SIG_BLOCK, &set, 0);
  errno = 0;
  KT_CHECK_EQ(sigtimedwait(&set, &info, &zero), -1);
  KT_CHECK_EQ(errno, EAGAIN);
  raise(SIGUSR1);
  KT_CHECK_EQ(sigwaitinfo(&set, &info), SIGUSR1);
  KT_CHECK_EQ(info.si_signo, SIGUSR1);
  KT_CHECK_EQ(info.si_code, SI_TKILL);
  raise(SIGUSR1);
  KT_CHECK_EQ(sigwait(&set, &sig), 0);
  KT_CHECK_EQ(sig, SIGUSR1);
  /* A failing wait reports -1 and errno, not an error number. */
  errno = 0;
  // Address 8 is not null but is not mapped either, so the kernel fails when it reads the set.
  KT_CHECK_EQ(sigwait((const sigset_t *)8, &sig), -1);
  KT_CHECK_EQ(errno, EFAULT);
  sigprocmask(SIG_UNBLOCK, &set, 0);
}

static void alternate_stack_rules(void) {
  static char small[4096], big[65536];
  stack_t ss = {small, 0, sizeof small}, old;
  errno = 0;
  KT_CHECK_EQ(sigaltstack(&ss, 0), -1);
  KT_CHECK_EQ(errno, ENOMEM);
  // The same undersized buffer is accepted now, because its size does not matter when the stack is
  // being disabled.
  ss.ss_flags = SS_DISABLE;
  KT_CHECK_EQ(sigaltstack(&ss, 0), 0);
  ss.ss_sp = big;
  ss.ss_size = sizeof big;
  ss.ss_flags = SS_ONSTACK;
  errno = 0;
  KT_CHECK_EQ(sigaltstack(&ss, 0), -1);
  KT_CHECK_EQ(errno, EINVAL);
  ss.ss_flags = 0;
  KT_CHECK_EQ(sigaltstack(&ss, &old), 0);
  KT_CHECK_EQ(sigaltstack(0, &old), 0);
  KT_CHECK(old.ss_sp == big && old.ss_size == sizeof big);
  ss.ss_flags = SS_DISABLE;
  sigaltstack(&ss, 0);
}

static void descriptions(void) {
  // Numbers outside 1 to 64 share one text. From 32 upwards the text is RT plus the number,
  // reserved signals included.
  static const struct {
    int n;
    const char *text;
  } cases[] = {{0, "Unknown signal"}, {65, "Unknown signal"}, {-1, "Unknown signal"},
               {1, "Hangup"}, {11, "Segmentation fault"}, {16, "Stack fault"},
               {31, "Bad system call"}, {32, "RT32"}, {40, "RT40"}, {64, "RT64"}};
  unsigned i;
  for (i = 0; i < sizeof cases / sizeof cases[0]; i++) KT_CHECK_STR(strsignal(cases[i].n), cases[i].text);
}

static int psignal_child(void *arg) {
  (void)arg;
  psignal(SIGSEGV, "x");
  psignal(SIGSEGV, 0);
  // An arbitrary value that psignal must leave in place; the exit status carries the result to the
  // parent.
  errno = 42;
  psignal(40, "rt");
  return errno == 42 ? 0 : 1;
}

/* A read from a pipe interrupted by a handler: restarted with SA_RESTART (signal()), failing
 * with EINTR once siginterrupt asks for it. */
static int late_writer(void *arg) {
  int fd = *(int *)arg;
  struct timespec t = {0, 200000000};
  syscall(SYS_nanosleep, &t, 0);
  syscall(SYS_write, fd, "ok", 2);
  return 0;
}

static void restart_semantics(void) {
  int fds[2];
  char buf[4];
  // Zero interval and a first expiry of 50000 microseconds: one alarm at 50 ms, well before
  // late_writer writes at 200 ms, so it lands while the read is blocked.
  long timer[4] = {0, 0, 0, 50000};
  long r;
  struct kt_child c;
  (void)c;
  KT_CHECK(signal(SIGALRM, count) != SIG_ERR);
  syscall(SYS_pipe2, fds, 0);
  hits = 0;
  {
    long pid = syscall(SYS_clone, 17, 0, 0, 0, 0);
    if (pid == 0) _exit(late_writer(&fds[1]));
    syscall(SYS_setitimer, 0, timer, 0);
    r = syscall(SYS_read, fds[0], buf, 2);
    KT_CHECK_EQ(r, 2);
    // One hit proves that the alarm really interrupted the read, which still returned both bytes.
    KT_CHECK_EQ(hits, 1);
    syscall(SYS_wait4, pid, 0, 0, 0);
  }
  KT_CHECK_EQ(siginterrupt(SIGALRM, 1), 0);
  {
    long pid = syscall(SYS_clone, 17, 0, 0, 0, 0);
    if (pid == 0) _exit(late_writer(&fds[1]));
    syscall(SYS_setitimer, 0, timer, 0);
    errno = 0;
    r = syscall(SYS_read, fds[0], buf, 2);
    KT_CHECK_EQ(r, -1);
    KT_CHECK_EQ(errno, EINTR);
    // Collects the bytes the interrupted read missed, once the writer has sent them.
    KT_CHECK_EQ(syscall(SYS_read, fds[0], buf, 2), 2);
    syscall(SYS_wait4, pid, 0, 0, 0);
  }
  signal(SIGALRM, SIG_DFL);
}

int main(void) {
  struct kt_child c;
  reserved_signals();
  set_operations();
  masks_hide_reserved();
  delivery();
  waiting();
  alternate_stack_rules();
  descriptions();
  restart_semantics();
  KT_CHECK_EQ(kt_run_child(psignal_child, 0, &c), 0);
  KT_CHECK(c.exited && c.status == 0);
  // A null prefix drops the "x: " part, leaving the bare description on the second line.
  KT_CHECK_STR(c.err, "x: Segmentation fault\nSegmentation fault\nrt: RT40\n");
  return kt_finish();
}
