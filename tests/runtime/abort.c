// test: vm
/* abort ends the process with SIGABRT whatever the program did to the signal, and
 * __stack_chk_fail ends it at once without any handler. */
#include <stdlib.h>

#include "ktest.h"

// Passed straight to the system call, so the order and size of the fields must stay as the kernel
// reads them; the 8 given in set_disposition is the size of mask in bytes.
struct kernel_sigaction {
  void *handler;
  unsigned long flags;
  void *restorer;
  unsigned long mask;
};

static void set_disposition(int sig, void *handler) {
  struct kernel_sigaction sa = {0, 0, 0, 0};
  sa.handler = handler;
  syscall(SYS_rt_sigaction, sig, &sa, 0, 8);
}

static void returning_handler(int sig) {
  (void)sig;
  kt_write(1, "handler;");
}

static int plain(void *arg) {
  (void)arg;
  abort();
}

static int with_returning_handler(void *arg) {
  (void)arg;
  set_disposition(KT_SIGABRT, (void *)returning_handler);
  abort();
}

static int ignored(void *arg) {
  (void)arg;
  set_disposition(KT_SIGABRT, (void *)1 /* SIG_IGN */);
  abort();
}

static int blocked(void *arg) {
  // Signal n is bit n - 1 of the set, so signal 6 would be 1 << 5, or 32.
  unsigned long set = 1UL << (KT_SIGABRT - 1);
  (void)arg;
  syscall(SYS_rt_sigprocmask, 0, &set, 0, 8);
  abort();
}

static void never(int sig) {
  (void)sig;
  kt_write(1, "handler ran");
}

void __stack_chk_fail(void);

// Installs a handler for both signals the check may end with; if either ran, its text would show
// up in the child's output.
static int smashed(void *arg) {
  (void)arg;
  set_disposition(KT_SIGSEGV, (void *)never);
  set_disposition(KT_SIGTRAP, (void *)never);
  __stack_chk_fail();
  return 0;
}

int main(void) {
  static int (*const cases[])(void *) = {plain, with_returning_handler, ignored, blocked};
  struct kt_child c;
  unsigned i;
  for (i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    KT_CHECK_EQ(kt_run_child(cases[i], 0, &c), 0);
    // When the child did not exit by itself, status holds the number of the signal that ended it.
    KT_CHECK(!c.exited);
    KT_CHECK_EQ(c.status, KT_SIGABRT);
  }
  KT_CHECK_EQ(kt_run_child(with_returning_handler, 0, &c), 0);
  // Exactly one "handler;" shows that the handler ran once and that its return did not save the
  // process.
  KT_CHECK_STR(c.out, "handler;");

  KT_CHECK_EQ(kt_run_child(smashed, 0, &c), 0);
  KT_CHECK(!c.exited);
  KT_CHECK(c.status == KT_SIGSEGV || c.status == KT_SIGTRAP);
  KT_CHECK_STR(c.out, "");
  return kt_finish();
}
