// The process-wide threading state seen from inside the library: locks_required and the thread
// count through creation, exit and a failed creation; internal locks that change hands across
// those moments; the thread list; and the descriptor a new thread gets.
#include <errno.h>
#include <pthread.h>

#include "ktest.h"
#include "runtime/internal_lock.h"
#include "thread/thread.h"

using namespace kest;

namespace {

volatile int go, started;
constinit internal_lock test_lock = 0;

void *park(void *) {
  started = 1;
  while (!go) sched_yield();
  return nullptr;
}

void *inspect(void *arg) {
  auto *out = static_cast<thread_descriptor *>(arg);
  *out = *current_thread();
  return current_thread();
}

void *hold_test_lock(void *) {
  internal_lock_acquire(&test_lock);
  started = 1;
  while (!go) sched_yield();
  internal_lock_release(&test_lock);
  return nullptr;
}

}  // namespace

int main() {
  thread_descriptor *self = current_thread();
  // A single thread: locking is off and locks are never touched.
  KT_CHECK_EQ(libc_globals.locks_required, 0);
  KT_CHECK_EQ(libc_globals.ever_threaded, 0);
  KT_CHECK_EQ(libc_globals.extra_thread_count, 0);
  KT_CHECK(self->tsd_slots == nullptr);
  KT_CHECK(self->list_next == self && self->list_prev == self);
  internal_lock_acquire(&test_lock);
  KT_CHECK_EQ(test_lock, 0);
  internal_lock_release(&test_lock);

  // One extra thread: locking on, the new thread in the list after its creator.
  go = 0;
  started = 0;
  pthread_t t;
  KT_CHECK_EQ(pthread_create(&t, nullptr, park, nullptr), 0);
  auto *td = reinterpret_cast<thread_descriptor *>(t);
  KT_CHECK_EQ(libc_globals.locks_required, 1);
  KT_CHECK_EQ(libc_globals.ever_threaded, 1);
  KT_CHECK_EQ(libc_globals.extra_thread_count, 1);
  KT_CHECK(self->tsd_slots == main_thread_tsd);
  KT_CHECK(self->list_next == td && td->list_prev == self);
  KT_CHECK(td->list_next == self && self->list_prev == td);
  while (!started) sched_yield();
  internal_lock_acquire(&test_lock);
  KT_CHECK_EQ(test_lock, int_min + 1);
  internal_lock_release(&test_lock);
  KT_CHECK_EQ(test_lock, 0);
  go = 1;
  KT_CHECK_EQ(pthread_join(t, nullptr), 0);

  // The last extra thread gone: -1 until the next acquisition, which turns locking off again.
  KT_CHECK_EQ(libc_globals.locks_required, -1);
  KT_CHECK_EQ(libc_globals.extra_thread_count, 0);
  KT_CHECK(self->list_next == self && self->list_prev == self);
  internal_lock_acquire(&test_lock);
  KT_CHECK_EQ(libc_globals.locks_required, 0);
  KT_CHECK_EQ(test_lock, int_min + 1);  // this one was really taken
  internal_lock_release(&test_lock);
  KT_CHECK_EQ(test_lock, 0);

  // A lock taken by a thread that then leaves is released by it properly even after locking went
  // off for the rest of the process.
  go = 0;
  started = 0;
  KT_CHECK_EQ(pthread_create(&t, nullptr, hold_test_lock, nullptr), 0);
  while (!started) sched_yield();
  KT_CHECK(test_lock < 0);
  go = 1;
  KT_CHECK_EQ(pthread_join(t, nullptr), 0);
  KT_CHECK_EQ(test_lock, 0);

  // A refused creation leaves everything as it was.
  internal_lock_acquire(&test_lock);
  internal_lock_release(&test_lock);
  KT_CHECK_EQ(libc_globals.locks_required, 0);
  pthread_attr_t a;
  pthread_attr_init(&a);
  pthread_attr_setinheritsched(&a, PTHREAD_EXPLICIT_SCHED);
  struct sched_param p = {99};
  pthread_attr_setschedpolicy(&a, SCHED_OTHER);
  pthread_attr_setschedparam(&a, &p);
  KT_CHECK_EQ(pthread_create(&t, &a, park, nullptr), EINVAL);
  KT_CHECK_EQ(libc_globals.locks_required, 0);
  KT_CHECK_EQ(libc_globals.extra_thread_count, 0);
  KT_CHECK(self->list_next == self);

  // What a new thread's descriptor holds.
  thread_descriptor seen;
  pthread_attr_init(&a);
  pthread_attr_setstacksize(&a, 65536);
  pthread_attr_setguardsize(&a, 4096);
  KT_CHECK_EQ(pthread_create(&t, &a, inspect, &seen), 0);
  void *reported;
  KT_CHECK_EQ(pthread_join(t, &reported), 0);
  KT_CHECK(reported == reinterpret_cast<void *>(t));
  KT_CHECK(seen.self_ptr == reinterpret_cast<thread_descriptor *>(t));
  KT_CHECK(seen.kernel_tid > 0 && seen.kernel_tid != self->kernel_tid);
  KT_CHECK_EQ(seen.join_state, join_joinable);
  KT_CHECK_EQ(seen.guard_length, 4096);
  KT_CHECK(seen.stack_length >= 65536);
  KT_CHECK(seen.mapping_start != nullptr);
  KT_CHECK_EQ((uptr)seen.stack_top - (uptr)seen.mapping_start, seen.guard_length + seen.stack_length);
  KT_CHECK_EQ((uptr)seen.mapping_start + seen.mapping_length - (uptr)seen.tsd_slots, tsd_area_size);
  KT_CHECK(seen.stack_canary == self->stack_canary);
  KT_CHECK(seen.current_locale == reinterpret_cast<__locale_struct *>(&libc_globals.global_locale));
  KT_CHECK(seen.robust_list.list == &reinterpret_cast<thread_descriptor *>(t)->robust_list);
  KT_CHECK(seen.cleanup_chain == nullptr);
  KT_CHECK_EQ((uptr)(reinterpret_cast<thread_descriptor *>(t) + 1) % libc_globals.static_tls_align, 0);
  return kt_finish();
}
