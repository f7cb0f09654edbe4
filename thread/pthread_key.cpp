// Thread-specific data: 128 keys, a destructor table, and per-thread slots (in the thread's own
// mapping; the initial thread uses a static array).
#include <errno.h>
#include <threads.h>

#include "support/atomic.h"
#include "support/export.h"
#include "thread/thread.h"

namespace kest {

// Hands out small integer keys and keeps one pointer per key in every thread's slots. A key is
// taken while its entry in the shared table is non-null; one read-write lock guards the table,
// while a thread reads and stores its own values without it. Storing a new value marks the thread
// dirty, and the destructor pass runs only while that mark is set.
constinit void *main_thread_tsd[tsd_key_count] = {};

namespace {

using destructor = void (*)(void *);

void no_destructor(void *) {}

constinit destructor tsd_key_table[tsd_key_count] = {};
constinit int tsd_last_key = 0;
constinit pthread_rwlock_t tsd_key_lock = PTHREAD_RWLOCK_INITIALIZER;
constexpr int destructor_rounds = 4;

}  // namespace

void run_tsd_destructors() {
  thread_descriptor *self = current_thread();
  for (int round = 0; round < destructor_rounds && (self->flags & thread_flag_tsd_dirty); ++round) {
    pthread_rwlock_rdlock(&tsd_key_lock);
    // Cleared before the scan, so a destructor that stores a value again sets it anew and earns
    // another round, up to four in all.
    self->flags &= ~thread_flag_tsd_dirty;
    for (int k = 0; k < tsd_key_count; ++k) {
      void *value = self->tsd_slots[k];
      destructor d = tsd_key_table[k];
      self->tsd_slots[k] = nullptr;
      if (value && d && d != no_destructor) {
        // The lock is dropped for the call because a destructor may itself create or delete a key,
        // which takes the lock exclusively.
        pthread_rwlock_unlock(&tsd_key_lock);
        d(value);
        pthread_rwlock_rdlock(&tsd_key_lock);
      }
    }
    pthread_rwlock_unlock(&tsd_key_lock);
  }
}

// fork holds the key lock shared around the system call; the child reinitialises it, since readers
// of the parent may have held it too.
void tsd_key_fork_hook(int phase) {
  if (phase < 0) {
    pthread_rwlock_rdlock(&tsd_key_lock);
  } else if (phase == 0) {
    pthread_rwlock_unlock(&tsd_key_lock);
  } else {
    __builtin_memset(&tsd_key_lock, 0, sizeof tsd_key_lock);
  }
}

}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT int pthread_key_create(pthread_key_t *key, void (*d)(void *)) {
  thread_descriptor *self = current_thread();
  if (!self->tsd_slots) self->tsd_slots = main_thread_tsd;
  // Gives a key without a destructor a non-null entry too, since null means free.
  if (!d) d = no_destructor;
  pthread_rwlock_wrlock(&tsd_key_lock);
  int k = tsd_last_key;
  do {
    if (!tsd_key_table[k]) {
      tsd_key_table[k] = d;
      tsd_last_key = k;
      *key = (pthread_key_t)k;
      pthread_rwlock_unlock(&tsd_key_lock);
      return 0;
    }
    // Wraps round: with 128 keys, 127 is followed by 0.
    k = (k + 1) % tsd_key_count;
  } while (k != tsd_last_key);
  pthread_rwlock_unlock(&tsd_key_lock);
  return EAGAIN;
}

KEST_EXPORT int pthread_key_delete(pthread_key_t key) {
  u64 saved;
  block_application_signals(&saved);
  pthread_rwlock_wrlock(&tsd_key_lock);
  lock_thread_list();
  thread_descriptor *self = current_thread(), *t = self;
  do {
    if (t->tsd_slots) t->tsd_slots[key] = nullptr;
    t = t->list_next;
  } while (t != self);
  unlock_thread_list();
  // Freed last, still under the write lock, so no new key can take this number until the old
  // values are gone from the threads' slots.
  tsd_key_table[key] = nullptr;
  pthread_rwlock_unlock(&tsd_key_lock);
  restore_signal_mask(&saved);
  return 0;
}

// The key indexes the slots unchecked, so it must come from pthread_key_create.
KEST_EXPORT void *pthread_getspecific(pthread_key_t key) { return current_thread()->tsd_slots[key]; }
KEST_ALIAS(pthread_getspecific, tss_get);

KEST_EXPORT int pthread_setspecific(pthread_key_t key, const void *value) {
  thread_descriptor *self = current_thread();
  if (self->tsd_slots[key] != value) {
    self->tsd_slots[key] = const_cast<void *>(value);
    self->flags |= thread_flag_tsd_dirty;
  }
  return 0;
}

}
