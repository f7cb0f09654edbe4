// test: vm
// The system-call frame, errno, internal locks and the futex helpers, seen from inside the library.
#include <errno.h>

#include "ktest.h"
#include "process/signal_kernel.h"
#include "runtime/futex.h"
#include "runtime/internal_lock.h"
#include "runtime/syscall.h"
#include "runtime/thread_descriptor.h"

using namespace kest;

extern "C" int *__errno_location(void);

static void raw_result_boundaries() {
  errno = 0;
  KT_CHECK_EQ(finish_syscall(-4096), -4096);
  KT_CHECK_EQ(errno, 0);
  KT_CHECK_EQ(finish_syscall(-4095), -1);
  KT_CHECK_EQ(errno, 4095);
  KT_CHECK_EQ(finish_syscall(-1), -1);
  KT_CHECK_EQ(errno, 1);
  errno = 0;
  KT_CHECK_EQ(finish_syscall(0), 0);
  KT_CHECK_EQ(finish_syscall(0x7fff00001000L), 0x7fff00001000L);  // an address is success
  KT_CHECK_EQ(errno, 0);
}

static void syscall_entry() {
  KT_CHECK_EQ(syscall(SYS_getpid), raw_syscall(SYS_getpid));
  KT_CHECK(syscall(SYS_getpid) > 0);
  errno = 0;
  KT_CHECK_EQ(syscall(SYS_close, -1), -1);
  KT_CHECK_EQ(errno, EBADF);
  // All six arguments travel: a pipe made with pipe2 flags O_CLOEXEC reports it back through fcntl.
  int fds[2];
  KT_CHECK_EQ(syscall(SYS_pipe2, fds, 02000000, 0, 0, 0, 0), 0);
  KT_CHECK_EQ(syscall(SYS_fcntl, fds[0], 1 /* F_GETFD */), 1);
  syscall(SYS_close, fds[0]);
  syscall(SYS_close, fds[1]);
}

static void errno_lives_in_the_descriptor() {
  thread_descriptor *td = current_thread();
  KT_CHECK(__errno_location() == &td->errno_value);
  KT_CHECK((char *)arch::thread_pointer() - (char *)__errno_location() == 200 - 36);
  KT_CHECK(td->self_ptr == td);
  KT_CHECK(td->list_next == td && td->list_prev == td);
  KT_CHECK_EQ(td->join_state, join_joinable);
  KT_CHECK_EQ(td->kernel_tid, raw_syscall(SYS_gettid));
  KT_CHECK(td->robust_list.list == &td->robust_list);
  KT_CHECK_EQ(td->stack_top, 0);
  KT_CHECK_EQ(libc_globals.thread_pointer_ok, 1);
}

static void locks_single_threaded_and_switching() {
  internal_lock word = 0;
  KT_CHECK_EQ(libc_globals.locks_required, 0);
  internal_lock_acquire(&word);
  KT_CHECK_EQ(word, 0);
  internal_lock_release(&word);
  KT_CHECK_EQ(word, 0);

  // Locking on: a real acquisition reads INT_MIN+1 and a release gives 0.
  libc_globals.locks_required = 1;
  internal_lock_acquire(&word);
  KT_CHECK_EQ(word, int_min + 1);
  // The last extra thread exits while the lock is held: its release must still work.
  libc_globals.locks_required = -1;
  internal_lock_release(&word);
  KT_CHECK_EQ(word, 0);
  KT_CHECK_EQ(libc_globals.locks_required, -1);
  // The next acquisition is still real and resets the mode.
  internal_lock_acquire(&word);
  KT_CHECK_EQ(word, int_min + 1);
  KT_CHECK_EQ(libc_globals.locks_required, 0);
  internal_lock_release(&word);
  KT_CHECK_EQ(word, 0);
  // From now on single-threaded again.
  internal_lock_acquire(&word);
  KT_CHECK_EQ(word, 0);
  internal_lock_release(&word);
}

struct kts {
  long sec, nsec;
};

static kts now_monotonic() {
  kts t;
  raw_syscall(SYS_clock_gettime, 1, &t);
  return t;
}

static void timed_waits() {
  volatile i32 word = 5;
  kts past = {0, 0};
  KT_CHECK_EQ(futex_timed_wait(&word, 5, 1, (const struct timespec *)&past, 1), ETIMEDOUT);
  kts bad = {now_monotonic().sec + 10, 1000000000};
  KT_CHECK_EQ(futex_timed_wait(&word, 5, 1, (const struct timespec *)&bad, 1), EINVAL);
  kts negative = {now_monotonic().sec + 10, -1};
  KT_CHECK_EQ(futex_timed_wait(&word, 5, 1, (const struct timespec *)&negative, 1), EINVAL);
  // A word that already differs: the kernel answers EAGAIN, which is reported as a wake-up.
  kts soon = now_monotonic();
  soon.sec += 5;
  KT_CHECK_EQ(futex_timed_wait(&word, 6, 1, (const struct timespec *)&soon, 1), 0);
  // A real timeout.
  kts t = now_monotonic();
  t.nsec += 20000000;
  if (t.nsec >= 1000000000) t.sec++, t.nsec -= 1000000000;
  KT_CHECK_EQ(futex_timed_wait(&word, 5, 1, (const struct timespec *)&t, 1), ETIMEDOUT);
  kts after = now_monotonic();
  KT_CHECK(after.sec > t.sec || (after.sec == t.sec && after.nsec >= t.nsec));
  // Bad clock.
  KT_CHECK_EQ(futex_timed_wait(&word, 5, 12345, (const struct timespec *)&soon, 1), EINVAL);
}

// An interval timer interrupts a long wait; EINTR is reported only once eintr_reporting is set.
static void on_alarm(int) {}

static int interrupted_wait() {
  kernel_sigaction sa = {(void *)on_alarm, 0, nullptr, 0};
  raw_syscall(SYS_rt_sigaction, 14, &sa, 0, kernel_sigset_bytes);
  volatile i32 word = 1;
  long timer[4] = {0, 0, 0, 50000};  // it_interval, it_value = 50 ms
  kts t = now_monotonic();
  t.sec += 3;
  raw_syscall(SYS_setitimer, 0, timer, 0);
  int first = futex_timed_wait(&word, 1, 1, (const struct timespec *)&t, 1);
  eintr_reporting = 1;
  raw_syscall(SYS_setitimer, 0, timer, 0);
  int second = futex_timed_wait(&word, 1, 1, (const struct timespec *)&t, 1);
  KT_CHECK_EQ(first, 0);
  KT_CHECK_EQ(second, EINTR);
  return kt_failures;
}

static void wake_without_waiters() {
  volatile i32 word = 0;
  futex_wake(&word, 1, 1);
  futex_wake(&word, 1, 0);
  // futex_wait_spin returns at once when the word already differs.
  volatile i32 waiters = 0;
  futex_wait_spin(&word, &waiters, 1, 1);
  KT_CHECK_EQ(waiters, 0);
}

int main() {
  raw_result_boundaries();
  syscall_entry();
  errno_lives_in_the_descriptor();
  locks_single_threaded_and_switching();
  timed_waits();
  wake_without_waiters();
  kt_child c;
  KT_CHECK_EQ(kt_run_child([](void *) { return interrupted_wait(); }, nullptr, &c), 0);
  KT_CHECK(c.exited);
  KT_CHECK_EQ(c.status, 0);
  if (c.err_len) kt_write(2, c.err);
  return kt_finish();
}
