// membarrier, with the private expedited barrier emulated by signalling every other thread when
// the kernel cannot do it.
#include <errno.h>
#include <semaphore.h>
#include <signal.h>

#include "process/signal_kernel.h"
#include "runtime/syscall.h"
#include "support/export.h"
#include "sys/wrappers.h"
#include "thread/thread.h"
#include "thread/thread_list.h"

namespace kest {
namespace {

constexpr int membarrier_cmd_private_expedited = 8;
// The library's signal for calls that every thread must run.
constexpr int all_threads_signal = 34;

sem_t *barrier_semaphore;

// Taking the signal is itself the barrier: the kernel orders the thread's memory accesses
// around the signal delivery.
void barrier_handler(int) { sem_post(barrier_semaphore); }

}  // namespace

long emulate_private_expedited() {
  u64 saved_mask;
  block_application_signals(&saved_mask);
  lock_thread_list();
  sem_t done;
  sem_init(&done, 0, 0);
  barrier_semaphore = &done;
  struct sigaction sa = {};
  sa.sa_handler = barrier_handler;
  sa.sa_mask.__bits[0] = ~0UL;
  sa.sa_flags = SA_RESTART | SA_ONSTACK;
  install_signal_action(all_threads_signal, &sa, nullptr);
  thread_descriptor *self = current_thread();
  int signalled = 0;
  for (thread_descriptor *t = self->list_next; t != self; t = t->list_next)
    if (raw_syscall(SYS_tkill, t->kernel_tid, all_threads_signal) == 0) ++signalled;
  u8 old_state = exchange_cancel_state(cancel_disabled);
  while (signalled) {
    if (sem_wait(&done) == 0) --signalled;
  }
  exchange_cancel_state(old_state);
  sa.sa_handler = SIG_IGN;
  install_signal_action(all_threads_signal, &sa, nullptr);
  sem_destroy(&done);
  barrier_semaphore = nullptr;
  unlock_thread_list();
  restore_signal_mask(&saved_mask);
  return 0;
}

}  // namespace kest

using namespace kest;

extern "C" KEST_EXPORT int membarrier(int cmd, unsigned flags) {
  long r = raw_syscall(SYS_membarrier, cmd, flags, 0);
  if (r < 0 && cmd == membarrier_cmd_private_expedited && flags == 0) r = emulate_private_expedited();
  return (int)finish_syscall(r);
}
