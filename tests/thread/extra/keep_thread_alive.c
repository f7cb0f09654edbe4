/* Linked into another test program: from its constructors on, the process has a second thread
 * that stays alive until the process ends, so every internal lock of the library is really taken
 * while the test runs. The thread blocks every signal, so that signals sent to the process still
 * reach the test's own thread. */
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

static volatile int never;

static void *stay(void *arg) {
  (void)arg;
  for (;;) syscall(SYS_futex, &never, 128 /* FUTEX_WAIT_PRIVATE */, 0, 0, 0, 0);
  return 0;
}

__attribute__((constructor(101))) static void start_extra_thread(void) {
  unsigned long all = ~0UL, old;
  pthread_t t;
  /* The new thread starts with this mask (the library leaves only its own signals open). */
  syscall(SYS_rt_sigprocmask, 0 /* SIG_BLOCK */, &all, &old, 8);
  if (pthread_create(&t, 0, stay, 0) != 0) _exit(99);
  syscall(SYS_rt_sigprocmask, 2 /* SIG_SETMASK */, &old, 0, 8);
}
