// Robust mutexes whose owner ends while holding them: the next locker gets EOWNERDEAD and owns the
// mutex; unlocking it without pthread_mutex_consistent makes it not recoverable for good.
//
// A thread's own exit releases what it holds without the kernel's help, so where the kernel has no
// robust lists (the emulator) the probe's cached answer is overridden and that half still runs.
// A process that dies holding a process-shared mutex needs the kernel: that half is skipped there.
// test: vm
#include <errno.h>
#include <pthread.h>

#include "ktest.h"
#include "thread/thread.h"

namespace {

bool kernel_robust_lists = true;

pthread_mutex_t make(int type, bool robust = true, int protocol = PTHREAD_PRIO_NONE, bool shared = false) {
  pthread_mutexattr_t a;
  pthread_mutexattr_init(&a);
  pthread_mutexattr_settype(&a, type);
  if (robust) KT_CHECK_EQ(pthread_mutexattr_setrobust(&a, PTHREAD_MUTEX_ROBUST), 0);
  if (protocol) KT_CHECK_EQ(pthread_mutexattr_setprotocol(&a, protocol), 0);
  pthread_mutexattr_setpshared(&a, shared);
  pthread_mutex_t m;
  pthread_mutex_init(&m, &a);
  return m;
}

struct dying_owner {
  pthread_mutex_t *locks[4];
  int count;
  int depth;      // how often to lock each (recursive kinds)
  int unlock_at;  // index of a mutex released again before the end, -1 for none
  bool use_exit;  // pthread_exit rather than return
};

void *lock_and_die(void *arg) {
  auto *d = static_cast<dying_owner *>(arg);
  for (int i = 0; i < d->count; ++i)
    for (int k = 0; k < d->depth; ++k) KT_CHECK_EQ(pthread_mutex_lock(d->locks[i]), 0);
  if (d->unlock_at >= 0)
    for (int k = 0; k < d->depth; ++k) KT_CHECK_EQ(pthread_mutex_unlock(d->locks[d->unlock_at]), 0);
  if (d->use_exit) pthread_exit(nullptr);
  return nullptr;
}

void run_dying_owner(dying_owner *d) {
  pthread_t t;
  KT_CHECK_EQ(pthread_create(&t, nullptr, lock_and_die, d), 0);
  KT_CHECK_EQ(pthread_join(t, nullptr), 0);
}

// EOWNERDEAD, then either consistent (normal again) or not (not recoverable).
void owner_died(int type, int protocol, bool make_consistent) {
  pthread_mutex_t m = make(type, true, protocol);
  dying_owner d = {{&m}, 1, type == PTHREAD_MUTEX_RECURSIVE ? 3 : 1, -1, make_consistent};
  run_dying_owner(&d);
  KT_CHECK_EQ(pthread_mutex_lock(&m), EOWNERDEAD);
  // Owned now, but inconsistent until declared otherwise.
  KT_CHECK_EQ(pthread_mutex_trylock(&m), type == PTHREAD_MUTEX_RECURSIVE ? 0 : EBUSY);
  if (type == PTHREAD_MUTEX_RECURSIVE) KT_CHECK_EQ(pthread_mutex_unlock(&m), 0);
  if (make_consistent) {
    KT_CHECK_EQ(pthread_mutex_consistent(&m), 0);
    KT_CHECK_EQ(pthread_mutex_consistent(&m), EINVAL);
    KT_CHECK_EQ(pthread_mutex_unlock(&m), 0);
    KT_CHECK_EQ(pthread_mutex_lock(&m), 0);
    KT_CHECK_EQ(pthread_mutex_unlock(&m), 0);
    KT_CHECK_EQ(pthread_mutex_trylock(&m), 0);
    KT_CHECK_EQ(pthread_mutex_unlock(&m), 0);
  } else {
    KT_CHECK_EQ(pthread_mutex_unlock(&m), 0);
    struct timespec past = {0, 0};
    KT_CHECK_EQ(pthread_mutex_lock(&m), ENOTRECOVERABLE);
    KT_CHECK_EQ(pthread_mutex_trylock(&m), ENOTRECOVERABLE);
    KT_CHECK_EQ(pthread_mutex_timedlock(&m, &past), ENOTRECOVERABLE);
    KT_CHECK_EQ(pthread_mutex_unlock(&m), EPERM);
  }
}

// Several held at once, one of them released before the end: the list stays sound.
void several_held() {
  pthread_mutex_t m[4] = {make(PTHREAD_MUTEX_NORMAL), make(PTHREAD_MUTEX_ERRORCHECK),
                          make(PTHREAD_MUTEX_RECURSIVE), make(PTHREAD_MUTEX_NORMAL)};
  for (int released = -1; released < 4; ++released) {
    for (auto &x : m) pthread_mutex_consistent(&x);
    dying_owner d = {{&m[0], &m[1], &m[2], &m[3]}, 4, 1, released, false};
    run_dying_owner(&d);
    for (int i = 0; i < 4; ++i) {
      int r = pthread_mutex_lock(&m[i]);
      KT_CHECK_EQ(r, i == released ? 0 : EOWNERDEAD);
      if (r == EOWNERDEAD) KT_CHECK_EQ(pthread_mutex_consistent(&m[i]), 0);
    }
    for (int i = 3; i >= 0; --i) KT_CHECK_EQ(pthread_mutex_unlock(&m[i]), 0);
  }
}

// A thread asleep in pthread_mutex_lock when the owner goes.
struct sleeper_case {
  pthread_mutex_t *m;
  volatile int locked, release;
  int result;
};

void *owner_until_told(void *arg) {
  auto *s = static_cast<sleeper_case *>(arg);
  pthread_mutex_lock(s->m);
  s->locked = 1;
  while (!s->release) sched_yield();
  return nullptr;
}

void *blocked_locker(void *arg) {
  auto *s = static_cast<sleeper_case *>(arg);
  s->result = pthread_mutex_lock(s->m);
  if (s->result == EOWNERDEAD) pthread_mutex_consistent(s->m);
  pthread_mutex_unlock(s->m);
  return nullptr;
}

void waiter_woken(int protocol) {
  pthread_mutex_t m = make(PTHREAD_MUTEX_NORMAL, true, protocol);
  sleeper_case s = {&m, 0, 0, -1};
  pthread_t owner, waiter;
  pthread_create(&owner, nullptr, owner_until_told, &s);
  while (!s.locked) sched_yield();
  pthread_create(&waiter, nullptr, blocked_locker, &s);
  struct timespec pause = {0, 50000000};
  syscall(SYS_nanosleep, &pause, nullptr);
  s.release = 1;
  pthread_join(owner, nullptr);
  pthread_join(waiter, nullptr);
  KT_CHECK_EQ(s.result, EOWNERDEAD);
}

// Not robust: a mutex left by a dead owner can never be locked again.
void stalled() {
  pthread_mutex_t m = make(PTHREAD_MUTEX_ERRORCHECK, false);
  dying_owner d = {{&m}, 1, 1, -1, false};
  run_dying_owner(&d);
  struct timespec past = {0, 0};
  KT_CHECK_EQ(pthread_mutex_trylock(&m), EBUSY);
  KT_CHECK_EQ(pthread_mutex_timedlock(&m, &past), ETIMEDOUT);
}

void consistent_rules() {
  pthread_mutex_t m = make(PTHREAD_MUTEX_NORMAL);
  KT_CHECK_EQ(pthread_mutex_consistent(&m), EINVAL);  // no owner
  KT_CHECK_EQ(pthread_mutex_lock(&m), 0);
  KT_CHECK_EQ(pthread_mutex_consistent(&m), EINVAL);  // owner alive
  KT_CHECK_EQ(pthread_mutex_unlock(&m), 0);
  dying_owner d = {{&m}, 1, 1, -1, false};
  run_dying_owner(&d);
  KT_CHECK_EQ(pthread_mutex_lock(&m), EOWNERDEAD);
  KT_CHECK_EQ(pthread_mutex_consistent(&m), 0);
  KT_CHECK_EQ(pthread_mutex_unlock(&m), 0);
}

// ---- Process-shared: the owner is another process that dies --------------------------------------

struct shared_page {
  pthread_mutex_t m;
  volatile int locked;
};

int child_locks_and_dies(void *arg) {
  auto *p = static_cast<shared_page *>(arg);
  if (pthread_mutex_lock(&p->m)) return 2;
  p->locked = 1;
  // Killed with the lock held: no library code runs after this.
  syscall(SYS_kill, syscall(SYS_getpid), 9);
  return 3;
}

void process_died() {
  void *page = (void *)syscall(SYS_mmap, 0, 4096, 3, 0x21, -1, 0);
  auto *p = static_cast<shared_page *>(page);
  p->m = make(PTHREAD_MUTEX_NORMAL, true, PTHREAD_PRIO_NONE, true);
  p->locked = 0;
  kt_child c;
  KT_CHECK_EQ(kt_run_child(child_locks_and_dies, p, &c), 0);
  KT_CHECK(!c.exited && c.status == 9);
  KT_CHECK_EQ(p->locked, 1);
  KT_CHECK_EQ(pthread_mutex_lock(&p->m), EOWNERDEAD);
  KT_CHECK_EQ(pthread_mutex_consistent(&p->m), 0);
  KT_CHECK_EQ(pthread_mutex_unlock(&p->m), 0);
  KT_CHECK_EQ(pthread_mutex_lock(&p->m), 0);
  KT_CHECK_EQ(pthread_mutex_unlock(&p->m), 0);
  pthread_mutex_destroy(&p->m);
  syscall(SYS_munmap, page, 4096);
}

}  // namespace

int main() {
  pthread_mutexattr_t probe;
  pthread_mutexattr_init(&probe);
  int r = pthread_mutexattr_setrobust(&probe, PTHREAD_MUTEX_ROBUST);
  if (r == ENOSYS) {
    kernel_robust_lists = false;
    kest::robust_list_support = 0;
    kt_write(1, "no robust lists in this kernel: thread-exit cases only\n");
  } else {
    KT_CHECK_EQ(r, 0);
  }
  pthread_mutexattr_t pi;
  pthread_mutexattr_init(&pi);
  bool have_pi = pthread_mutexattr_setprotocol(&pi, PTHREAD_PRIO_INHERIT) == 0;

  static const int types[] = {PTHREAD_MUTEX_NORMAL, PTHREAD_MUTEX_RECURSIVE, PTHREAD_MUTEX_ERRORCHECK};
  static const int protocols[] = {PTHREAD_PRIO_NONE, PTHREAD_PRIO_INHERIT};
  for (int protocol : protocols) {
    if (protocol && !have_pi) continue;
    for (int type : types) {
      owner_died(type, protocol, true);
      owner_died(type, protocol, false);
    }
    waiter_woken(protocol);
  }
  several_held();
  stalled();
  consistent_rules();
  if (kernel_robust_lists)
    process_died();
  else
    kt_write(1, "skipped: a process dying with a process-shared mutex held (needs the kernel)\n");
  return kt_finish();
}
