/* Read-write locks: writers exclude everyone while readers share; the readers inside are counted
 * and a writer must never see one. Readers may join a reader while a writer waits. Timed forms,
 * the try forms and the attribute object. */
#define _GNU_SOURCE
#include "thread_test.h"

/* Each scenario sets up the one global lock `l` afresh, starts threads that work on it, joins them
   and then checks what they recorded. The stress run keeps counts of the readers and writers
   inside, so each side can detect the other, while the remaining scenarios use short sleeps to let
   a thread block before the main thread probes the lock. Because the lock and the counters are
   shared, the scenarios have to run one after another, with all threads of one joined before the
   next resets anything. */
static pthread_rwlock_t l;
static volatile int readers_inside, writers_inside, max_readers, violations, errors;
static volatile long shared_value;

/* Rotates through the blocking, try and timed forms so that all three contend with each other.
   Failures are counted rather than checked here, and exclusion() tests the totals after the joins. */
static void *reader(void *arg) {
  long rounds = (long)arg;
  for (long i = 0; i < rounds; i++) {
    int r;
    if (i % 3 == 0)
      r = pthread_rwlock_rdlock(&l);
    else if (i % 3 == 1)
      while ((r = pthread_rwlock_tryrdlock(&l)) == EBUSY) {}
    else {
      /* Thirty seconds is far longer than a turn should take, so a timeout counts as an error. */
      struct timespec at = tt_deadline(0, 30L * 1000000000L);
      r = pthread_rwlock_timedrdlock(&l, &at);
    }
    if (r) __atomic_fetch_add(&errors, 1, __ATOMIC_RELAXED);
    int now = __atomic_add_fetch(&readers_inside, 1, __ATOMIC_SEQ_CST);
    /* Each side announces itself first and looks for the other second. With sequentially
       consistent operations, at least one of two overlapping threads must see the other. */
    if (__atomic_load_n(&writers_inside, __ATOMIC_SEQ_CST)) __atomic_fetch_add(&violations, 1, __ATOMIC_RELAXED);
    int seen = max_readers;
    /* Raises the maximum without a lock. A failed exchange reloads `seen`, and the loop ends once
       another reader has stored a value at least as large. */
    while (now > seen && !__atomic_compare_exchange_n(&max_readers, &seen, now, 0, __ATOMIC_RELAXED, __ATOMIC_RELAXED)) {}
    long v = shared_value;
    if (v & 1) __atomic_fetch_add(&violations, 1, __ATOMIC_RELAXED); /* a writer's half-made update */
    /* Must come before the unlock: a writer let in straight afterwards would otherwise still see
       this reader and count a false violation. */
    __atomic_sub_fetch(&readers_inside, 1, __ATOMIC_SEQ_CST);
    if (pthread_rwlock_unlock(&l)) __atomic_fetch_add(&errors, 1, __ATOMIC_RELAXED);
  }
  return 0;
}

static void *writer(void *arg) {
  long rounds = (long)arg;
  for (long i = 0; i < rounds; i++) {
    int r;
    if (i % 3 == 0)
      r = pthread_rwlock_wrlock(&l);
    else if (i % 3 == 1)
      while ((r = pthread_rwlock_trywrlock(&l)) == EBUSY) {}
    else {
      struct timespec at = tt_deadline(1, 30L * 1000000000L);
      r = pthread_rwlock_clockwrlock(&l, 1, &at);
    }
    if (r) __atomic_fetch_add(&errors, 1, __ATOMIC_RELAXED);
    if (__atomic_add_fetch(&writers_inside, 1, __ATOMIC_SEQ_CST) != 1 || __atomic_load_n(&readers_inside, __ATOMIC_SEQ_CST))
      __atomic_fetch_add(&violations, 1, __ATOMIC_RELAXED);
    /* Two plain increments, not atomic ones: overlapping writers could lose an update, and the
       value is odd between the two steps. */
    shared_value = shared_value + 1;
    /* Every 32nd round gives up the processor while the value is odd, which widens the window for
       catching an intruder. */
    if ((i & 31) == 0) syscall(SYS_sched_yield);
    shared_value = shared_value + 1;
    __atomic_sub_fetch(&writers_inside, 1, __ATOMIC_SEQ_CST);
    if (pthread_rwlock_unlock(&l)) __atomic_fetch_add(&errors, 1, __ATOMIC_RELAXED);
  }
  return 0;
}

static void exclusion(int shared) {
  pthread_rwlockattr_t a;
  pthread_rwlockattr_init(&a);
  pthread_rwlockattr_setpshared(&a, shared);
  pthread_rwlock_init(&l, &a);
  /* Reset before any thread starts, since this function runs once for each sharing mode. */
  readers_inside = writers_inside = max_readers = violations = errors = 0;
  shared_value = 0;
  enum { R = 4, W = 2 };
  long writer_rounds = 5000, reader_rounds = 20000;
  pthread_t t[R + W];
  for (int i = 0; i < R; i++) t[i] = tt_start(reader, (void *)reader_rounds);
  for (int i = 0; i < W; i++) t[R + i] = tt_start(writer, (void *)writer_rounds);
  for (int i = 0; i < R + W; i++) tt_join(t[i]);
  KT_CHECK_EQ(violations, 0);
  KT_CHECK_EQ(errors, 0);
  /* Two increments by 2 writers over 5000 rounds give 20000; a smaller total means lost updates. */
  KT_CHECK_EQ(shared_value, 2 * W * writer_rounds);
  /* Readers really share: more than one was inside at some point. */
  KT_CHECK(max_readers > 1);
  KT_CHECK_EQ(pthread_rwlock_destroy(&l), 0);
}

/* A read lock is granted while a writer waits and another reader holds the lock. */
static volatile int writer_done;
static void *blocked_writer(void *arg) {
  (void)arg;
  pthread_rwlock_wrlock(&l);
  writer_done = 1;
  pthread_rwlock_unlock(&l);
  return 0;
}

static void *second_reader(void *arg) {
  long *result = arg;
  *result = pthread_rwlock_tryrdlock(&l);
  if (*result == 0) pthread_rwlock_unlock(&l);
  return 0;
}

static void readers_not_held_back(void) {
  pthread_rwlock_t initial = PTHREAD_RWLOCK_INITIALIZER;
  l = initial;
  writer_done = 0;
  KT_CHECK_EQ(pthread_rwlock_rdlock(&l), 0);
  pthread_t w = tt_start(blocked_writer, 0);
  tt_sleep_ms(30);
  long result = -1;
  /* The try form returns at once, so a refused reader shows up as EBUSY instead of hanging the
     join. */
  tt_join(tt_start(second_reader, &result));
  KT_CHECK_EQ(result, 0);
  /* The main thread still holds its read lock, so the writer cannot have got in. */
  KT_CHECK_EQ(writer_done, 0);
  KT_CHECK_EQ(pthread_rwlock_trywrlock(&l), EBUSY);
  KT_CHECK_EQ(pthread_rwlock_unlock(&l), 0);
  tt_join(w);
  KT_CHECK_EQ(writer_done, 1);
}

static void *timed_try(void *arg) {
  long *r = arg;
  struct timespec at = tt_deadline(0, 40000000);
  long t0 = tt_now_ns(1);
  r[0] = pthread_rwlock_timedrdlock(&l, &at);
  r[1] = tt_now_ns(1) - t0;
  at = tt_deadline(1, 40000000);
  r[2] = pthread_rwlock_clockwrlock(&l, 1, &at);
  struct timespec bad = at;
  /* One more than the largest valid nanosecond count, 999999999. The lock is held, so the call
     cannot succeed without looking at the deadline. */
  bad.tv_nsec = 1000000000;
  r[3] = pthread_rwlock_timedwrlock(&l, &bad);
  r[4] = pthread_rwlock_clockrdlock(&l, 3, &at);
  return 0;
}

static void timeouts_and_tries(void) {
  pthread_rwlock_init(&l, 0);
  KT_CHECK_EQ(pthread_rwlock_wrlock(&l), 0);
  KT_CHECK_EQ(pthread_rwlock_tryrdlock(&l), EBUSY);
  KT_CHECK_EQ(pthread_rwlock_trywrlock(&l), EBUSY);
  long r[5];
  /* Runs in another thread because the main thread owns the write lock, and POSIX allows a relock
     by the owner to fail with EDEADLK. */
  tt_join(tt_start(timed_try, r));
  KT_CHECK_EQ(r[0], ETIMEDOUT);
  /* The deadline is 40 ms away but was computed before the clock was read, so 5 ms of slack is
     allowed. */
  KT_CHECK(r[1] >= 35000000);
  KT_CHECK_EQ(r[2], ETIMEDOUT);
  KT_CHECK_EQ(r[3], EINVAL);
  KT_CHECK_EQ(r[4], EINVAL);
  KT_CHECK_EQ(pthread_rwlock_unlock(&l), 0);
  /* Readers stack up; the last one out frees the lock. */
  for (int i = 0; i < 5; i++) KT_CHECK_EQ(pthread_rwlock_tryrdlock(&l), 0);
  KT_CHECK_EQ(pthread_rwlock_trywrlock(&l), EBUSY);
  for (int i = 0; i < 5; i++) KT_CHECK_EQ(pthread_rwlock_unlock(&l), 0);
  KT_CHECK_EQ(pthread_rwlock_trywrlock(&l), 0);
  KT_CHECK_EQ(pthread_rwlock_unlock(&l), 0);

  pthread_rwlockattr_t a;
  int v = -1;
  KT_CHECK_EQ(pthread_rwlockattr_init(&a), 0);
  KT_CHECK_EQ(pthread_rwlockattr_getpshared(&a, &v), 0);
  KT_CHECK_EQ(v, PTHREAD_PROCESS_PRIVATE);
  KT_CHECK_EQ(pthread_rwlockattr_setpshared(&a, 2), EINVAL);
  KT_CHECK_EQ(pthread_rwlockattr_setpshared(&a, PTHREAD_PROCESS_SHARED), 0);
  KT_CHECK_EQ(pthread_rwlockattr_getpshared(&a, &v), 0);
  KT_CHECK_EQ(v, PTHREAD_PROCESS_SHARED);
  KT_CHECK_EQ(pthread_rwlockattr_destroy(&a), 0);
}

/* After a writer unlocks, every sleeping reader gets in. */
static volatile int readers_in;
static void *sleeping_reader(void *arg) {
  (void)arg;
  pthread_rwlock_rdlock(&l);
  /* Each reader keeps its lock until all four are inside. If the unlock let in only some of them,
     they would spin here and the test would not end. */
  __atomic_fetch_add(&readers_in, 1, __ATOMIC_SEQ_CST);
  while (__atomic_load_n(&readers_in, __ATOMIC_SEQ_CST) < 4) syscall(SYS_sched_yield);
  pthread_rwlock_unlock(&l);
  return 0;
}

static void writer_wakes_all_readers(void) {
  pthread_rwlock_init(&l, 0);
  readers_in = 0;
  pthread_rwlock_wrlock(&l);
  pthread_t t[4];
  for (int i = 0; i < 4; i++) t[i] = tt_start(sleeping_reader, 0);
  tt_sleep_ms(30);
  KT_CHECK_EQ(readers_in, 0);
  pthread_rwlock_unlock(&l);
  for (int i = 0; i < 4; i++) tt_join(t[i]);
  KT_CHECK_EQ(readers_in, 4);
}

int main(void) {
  exclusion(0);
  exclusion(1);
  readers_not_held_back();
  timeouts_and_tries();
  writer_wakes_all_readers();
  return kt_finish();
}
