// test: vm
// The emulated private expedited barrier: with several threads alive, each is signalled and
// answers, the call returns, and the all-threads signal is left ignored afterwards.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include "ktest.h"
#include "process/signal_kernel.h"
#include "sys/wrappers.h"

static int pipe_fds[2];
static volatile int started;

static void *idle(void *) {
  char c;
  __atomic_add_fetch(&started, 1, __ATOMIC_SEQ_CST);
  read(pipe_fds[0], &c, 1);  // blocked in the kernel while the barrier signals it
  return nullptr;
}

static void *spin(void *) {
  __atomic_add_fetch(&started, 1, __ATOMIC_SEQ_CST);
  for (;;) {
    char c;
    if (read(pipe_fds[0], &c, 0) < 0) break;  // running code, not blocked
    if (__atomic_load_n(&started, __ATOMIC_SEQ_CST) < 0) break;
  }
  return nullptr;
}

int main() {
  pthread_t t[4];
  KT_CHECK_EQ(pipe(pipe_fds), 0);
  KT_CHECK_EQ(pthread_create(&t[0], nullptr, idle, nullptr), 0);
  KT_CHECK_EQ(pthread_create(&t[1], nullptr, idle, nullptr), 0);
  KT_CHECK_EQ(pthread_create(&t[2], nullptr, spin, nullptr), 0);
  while (__atomic_load_n(&started, __ATOMIC_SEQ_CST) < 3) sched_yield();
  for (int i = 0; i < 50; i++) KT_CHECK_EQ(kest::emulate_private_expedited(), 0);
  KT_CHECK_EQ(write(pipe_fds[1], "xx", 2), 2);
  pthread_join(t[0], nullptr);
  pthread_join(t[1], nullptr);
  __atomic_store_n(&started, -1, __ATOMIC_SEQ_CST);
  pthread_join(t[2], nullptr);
  KT_CHECK_EQ(kest::emulate_private_expedited(), 0);  // nobody else: returns at once
  struct sigaction old;
  KT_CHECK_EQ(kest::install_signal_action(34, nullptr, &old), 0);
  KT_CHECK(old.sa_handler == SIG_IGN);
  return kt_finish();
}
