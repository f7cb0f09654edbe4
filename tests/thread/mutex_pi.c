/* Priority-inheriting mutexes: the lock word holds the owner's thread id as the kernel's PI futex
 * protocol wants it, a blocked locker is queued in the kernel (which sets the waiters bit), the
 * kernel hands the mutex over at unlock, and a low-priority owner runs at the priority of the
 * real-time thread it blocks (checked where real-time priorities may be set). */
// test: vm
#define _GNU_SOURCE
#include "thread_test.h"

static int lock_word(pthread_mutex_t *m) { return ((volatile int *)m)[1]; }

static pthread_mutex_t make(int type) {
  pthread_mutexattr_t a;
  pthread_mutex_t m;
  pthread_mutexattr_init(&a);
  pthread_mutexattr_settype(&a, type);
  pthread_mutexattr_setprotocol(&a, PTHREAD_PRIO_INHERIT);
  pthread_mutex_init(&m, &a);
  return m;
}

struct shared {
  pthread_mutex_t m;
  volatile int turn, rounds, tid, errors;
};

/* Two threads take turns: each waits for its turn while holding nothing, then locks. */
static void *alternate(void *arg) {
  struct shared *s = arg;
  int me = __atomic_fetch_add(&s->tid, 1, __ATOMIC_RELAXED);
  for (int i = 0; i < s->rounds; i++) {
    while (__atomic_load_n(&s->turn, __ATOMIC_ACQUIRE) % 2 != me) syscall(SYS_sched_yield);
    if (pthread_mutex_lock(&s->m)) s->errors++;
    if ((lock_word(&s->m) & 0x3fffffff) != gettid()) s->errors++;
    __atomic_fetch_add(&s->turn, 1, __ATOMIC_RELEASE);
    if (pthread_mutex_unlock(&s->m)) s->errors++;
  }
  return 0;
}

struct blocked {
  pthread_mutex_t *m;
  volatile int started, result;
};

static void *lock_once(void *arg) {
  struct blocked *b = arg;
  b->started = 1;
  b->result = pthread_mutex_lock(b->m);
  if (b->result == 0) b->result = (lock_word(b->m) & 0x3fffffff) == gettid() ? 0 : -1;
  pthread_mutex_unlock(b->m);
  return 0;
}

static void handover(void) {
  pthread_mutex_t m = make(PTHREAD_MUTEX_NORMAL);
  KT_CHECK_EQ(lock_word(&m), 0);
  KT_CHECK_EQ(pthread_mutex_lock(&m), 0);
  KT_CHECK_EQ(lock_word(&m), gettid());
  struct blocked b = {&m, 0, -2};
  pthread_t t = tt_start(lock_once, &b);
  /* The kernel marks the word once the other thread sleeps in it. */
  for (int i = 0; i < 2000 && lock_word(&m) >= 0; i++) tt_sleep_ms(1);
  KT_CHECK_EQ(lock_word(&m), (int)(0x80000000u | (unsigned)gettid()));
  KT_CHECK_EQ(pthread_mutex_unlock(&m), 0);
  tt_join(t);
  KT_CHECK_EQ(b.result, 0);
  KT_CHECK_EQ(lock_word(&m), 0);
}

static void deadlock(void) {
  pthread_mutex_t m = make(PTHREAD_MUTEX_ERRORCHECK);
  KT_CHECK_EQ(pthread_mutex_lock(&m), 0);
  KT_CHECK_EQ(pthread_mutex_lock(&m), EDEADLK);
  KT_CHECK_EQ(pthread_mutex_trylock(&m), EBUSY);
  KT_CHECK_EQ(pthread_mutex_unlock(&m), 0);
  KT_CHECK_EQ(pthread_mutex_unlock(&m), EPERM);
}

struct timed_arg {
  pthread_mutex_t *m;
  struct timespec at;
  int clock, result;
  long waited;
};

static void *timed_lock(void *p) {
  struct timed_arg *a = p;
  a->result = a->clock == 0 ? pthread_mutex_timedlock(a->m, &a->at) : pthread_mutex_clocklock(a->m, a->clock, &a->at);
  /* How long after the deadline the call returned (the thread may start late on a busy machine,
   * so the time spent inside the call says nothing). */
  a->waited = tt_now_ns(a->clock) - (a->at.tv_sec * 1000000000L + a->at.tv_nsec);
  if (a->result == 0) pthread_mutex_unlock(a->m);
  return 0;
}

static void timeouts(void) {
  pthread_mutex_t m = make(PTHREAD_MUTEX_NORMAL);
  KT_CHECK_EQ(pthread_mutex_lock(&m), 0);
  for (int clock = 0; clock < 2; clock++) {
    struct timed_arg a = {&m, tt_deadline(clock, 60000000), clock, -1, 0};
    tt_join(tt_start(timed_lock, &a));
    KT_CHECK_EQ(a.result, ETIMEDOUT);
    KT_CHECK(a.waited >= 0);
    KT_CHECK(a.waited < 5000000000L);
  }
  struct timed_arg late = {&m, tt_deadline(0, -5000000), 0, -1, 0};
  tt_join(tt_start(timed_lock, &late));
  KT_CHECK_EQ(late.result, ETIMEDOUT);
  KT_CHECK_EQ(pthread_mutex_unlock(&m), 0);
  /* Free: the deadline does not matter. */
  struct timed_arg free_lock = {&m, tt_deadline(0, -5000000), 0, -1, 0};
  tt_join(tt_start(timed_lock, &free_lock));
  KT_CHECK_EQ(free_lock.result, 0);
}

static void recursion(void) {
  pthread_mutex_t m = make(PTHREAD_MUTEX_RECURSIVE);
  for (int i = 0; i < 5; i++) KT_CHECK_EQ(pthread_mutex_lock(&m), 0);
  KT_CHECK_EQ(pthread_mutex_trylock(&m), 0);
  for (int i = 0; i < 6; i++) KT_CHECK_EQ(pthread_mutex_unlock(&m), 0);
  KT_CHECK_EQ(pthread_mutex_unlock(&m), EPERM);
  KT_CHECK_EQ(lock_word(&m), 0);
}

/* Priority inheritance itself: a SCHED_OTHER owner blocking a SCHED_FIFO thread runs at the
 * latter's priority until it unlocks. Read from the kernel's view of the thread (field 18 of
 * /proc/self/task/TID/stat is the priority: -1 - rt_priority for real-time). */
static long stat_priority(int tid) {
  char path[64] = "/proc/self/task/", buf[512];
  int n = 16;
  char digits[12];
  int d = 0;
  do digits[d++] = (char)('0' + tid % 10);
  while (tid /= 10);
  while (d) path[n++] = digits[--d];
  __builtin_memcpy(path + n, "/stat", 6);
  int fd = (int)syscall(SYS_openat, -100, path, 0, 0);
  if (fd < 0) return 1000;
  long len = syscall(SYS_read, fd, buf, sizeof buf - 1);
  syscall(SYS_close, fd);
  if (len <= 0) return 1000;
  buf[len] = 0;
  char *p = buf;
  while (*p && *p != ')') p++;
  int field = 2;
  long value = 0, sign = 1;
  for (; *p; p++) {
    if (*p == ' ') {
      field++;
      continue;
    }
    if (field == 18) {
      if (*p == '-')
        sign = -1;
      else
        value = value * 10 + (*p - '0');
    }
  }
  return sign * value;
}

struct boost {
  pthread_mutex_t m;
  volatile int owner_tid, owner_locked, release, high_started;
  long boosted;
};

static void *low_owner(void *arg) {
  struct boost *b = arg;
  b->owner_tid = gettid();
  pthread_mutex_lock(&b->m);
  b->owner_locked = 1;
  while (!b->release) syscall(SYS_sched_yield);
  b->boosted = stat_priority(gettid());
  pthread_mutex_unlock(&b->m);
  return 0;
}

static void *high_locker(void *arg) {
  struct boost *b = arg;
  b->high_started = 1;
  pthread_mutex_lock(&b->m);
  pthread_mutex_unlock(&b->m);
  return 0;
}

static void inheritance(void) {
  struct boost b;
  __builtin_memset(&b, 0, sizeof b);
  b.m = make(PTHREAD_MUTEX_NORMAL);
  pthread_attr_t a;
  pthread_attr_init(&a);
  pthread_attr_setinheritsched(&a, PTHREAD_EXPLICIT_SCHED);
  pthread_attr_setschedpolicy(&a, SCHED_FIFO);
  struct sched_param p = {10};
  pthread_attr_setschedparam(&a, &p);
  pthread_t low = tt_start(low_owner, &b);
  while (!b.owner_locked) syscall(SYS_sched_yield);
  pthread_t high;
  int r = pthread_create(&high, &a, high_locker, &b);
  if (r) {
    KT_CHECK(r == EPERM || r == EINVAL);
    tt_note("skipped: priority boost (no real-time priorities here)");
    b.release = 1;
    tt_join(low);
    return;
  }
  while (!b.high_started) syscall(SYS_sched_yield);
  tt_sleep_ms(50);
  b.release = 1;
  tt_join(low);
  tt_join(high);
  KT_CHECK_EQ(b.boosted, -1 - 10);
}

int main(void) {
  pthread_mutexattr_t a;
  pthread_mutexattr_init(&a);
  int r = pthread_mutexattr_setprotocol(&a, PTHREAD_PRIO_INHERIT);
  if (r) {
    KT_CHECK_EQ(r, ENOSYS);
    return tt_skip("no priority-inheriting futexes in this kernel");
  }
  handover();
  deadlock();
  timeouts();
  recursion();
  struct shared s;
  __builtin_memset(&s, 0, sizeof s);
  s.m = make(PTHREAD_MUTEX_NORMAL);
  s.rounds = 2000;
  pthread_t t1 = tt_start(alternate, &s), t2 = tt_start(alternate, &s);
  tt_join(t1);
  tt_join(t2);
  KT_CHECK_EQ(s.turn, 4000);
  KT_CHECK_EQ(s.errors, 0);
  inheritance();
  return kt_finish();
}
