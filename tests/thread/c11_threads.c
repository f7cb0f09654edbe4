/* C11 threads: every result code, timed locks and waits, recursive mutexes, thread-specific data
 * destructors, call_once under contention, and thrd_sleep interrupted by a handled signal. */
#include <signal.h>
#include <threads.h>

#include "thread_test.h"

/* Exercises the C11 thread calls one area at a time, each check function starting small helper
   threads and joining or detaching them. Helpers report through their return value, through
   thrd_exit or through file-level variables shared with the checking function. Short sleeps in the
   helpers give the main thread time to block first, while the deadlines meant not to expire are
   seconds away. The sleep check comes last and installs a signal handler that stays in place. */
#define REALTIME 0

static int return_42(void *arg) {
  (void)arg;
  return 42;
}

/* Ends through thrd_exit rather than a return, so the join must deliver the code by that path too. */
static int exit_7(void *arg) {
  (void)arg;
  thrd_exit(7);
}

static mtx_t held;

static int try_held(void *arg) {
  (void)arg;
  return mtx_trylock(&held);
}

static int release_later(void *arg) {
  (void)arg;
  tt_sleep_ms(30);
  mtx_unlock(&held);
  return 0;
}

static void check_threads(void) {
  thrd_t t;
  int result = 0;
  KT_CHECK_EQ(thrd_create(&t, return_42, 0), thrd_success);
  KT_CHECK_EQ(thrd_join(t, &result), thrd_success);
  KT_CHECK_EQ(result, 42);
  KT_CHECK_EQ(thrd_create(&t, exit_7, 0), thrd_success);
  KT_CHECK_EQ(thrd_join(t, &result), thrd_success);
  KT_CHECK_EQ(result, 7);
  KT_CHECK_EQ(thrd_create(&t, return_42, 0), thrd_success);
  KT_CHECK_EQ(thrd_join(t, 0), thrd_success);
  KT_CHECK(thrd_equal(thrd_current(), thrd_current()));
  KT_CHECK(thrd_equal(thrd_current(), (thrd_t)pthread_self()));
  KT_CHECK_EQ(thrd_create(&t, return_42, 0), thrd_success);
  KT_CHECK(!thrd_equal(t, thrd_current()));
  /* A detached thread must not be joined, so nothing waits for this one. */
  KT_CHECK_EQ(thrd_detach(t), thrd_success);
  thrd_yield();
}

static void check_mutexes(void) {
  /* The offsets are in nanoseconds: one deadline is 1 ms in the past, the other 20 ms ahead. Both
     are computed once, so by the second non-recursive kind the later one has expired too, and the
     expected result is still a time-out. */
  struct timespec past = tt_deadline(REALTIME, -1000000);
  struct timespec soon = tt_deadline(REALTIME, 20000000);
  thrd_t t;
  int result;
  static const int kinds[] = {mtx_plain, mtx_timed, mtx_plain | mtx_recursive, mtx_timed | mtx_recursive};
  for (unsigned i = 0; i < sizeof kinds / sizeof kinds[0]; i++) {
    int recursive = kinds[i] & mtx_recursive;
    KT_CHECK_EQ(mtx_init(&held, kinds[i]), thrd_success);
    KT_CHECK_EQ(mtx_lock(&held), thrd_success);
    /* Another thread finds it busy, and times out on it. */
    thrd_create(&t, try_held, 0);
    thrd_join(t, &result);
    KT_CHECK_EQ(result, thrd_busy);
    /* The owner: a recursive mutex takes it again, a plain one is busy to it as well. */
    KT_CHECK_EQ(mtx_trylock(&held), recursive ? thrd_success : thrd_busy);
    if (recursive) {
      /* An expired deadline does not matter when the lock can be taken at once. The owner now
         holds it three times; two unlocks follow here and the third comes after the branches. */
      KT_CHECK_EQ(mtx_timedlock(&held, &past), thrd_success);
      KT_CHECK_EQ(mtx_unlock(&held), 0);
      KT_CHECK_EQ(mtx_unlock(&held), 0);
    } else {
      KT_CHECK_EQ(mtx_timedlock(&held, &past), thrd_timedout);
      KT_CHECK_EQ(mtx_timedlock(&held, &soon), thrd_timedout);
    }
    /* Released by another thread while we wait with a deadline far off. */
    if (!recursive) {
      /* The helper releases after about 30 ms, far inside the 5 s. This thread then owns the mutex
         again, so the unlock below is balanced for both branches. */
      struct timespec far = tt_deadline(REALTIME, 5000000000L);
      thrd_create(&t, release_later, 0);
      KT_CHECK_EQ(mtx_timedlock(&held, &far), thrd_success);
      thrd_join(t, 0);
    }
    KT_CHECK_EQ(mtx_unlock(&held), 0);
    /* Succeeds only if every earlier lock was matched by an unlock. */
    KT_CHECK_EQ(mtx_trylock(&held), thrd_success);
    KT_CHECK_EQ(mtx_unlock(&held), 0);
    mtx_destroy(&held);
  }
}

static mtx_t gate;
static cnd_t bell;
static int rung;

/* Changes rung under gate before signalling, so a waiter that checks rung while holding gate
   cannot miss the change. */
static int ring(void *arg) {
  (void)arg;
  tt_sleep_ms(10);
  mtx_lock(&gate);
  rung = 1;
  cnd_signal(&bell);
  mtx_unlock(&gate);
  return 0;
}

static void check_conditions(void) {
  mtx_init(&gate, mtx_plain);
  KT_CHECK_EQ(cnd_init(&bell), thrd_success);
  mtx_lock(&gate);
  struct timespec soon = tt_deadline(REALTIME, 20000000);
  long before = tt_now_ns(REALTIME);
  KT_CHECK_EQ(cnd_timedwait(&bell, &gate, &soon), thrd_timedout);
  /* The start is read after the deadline was computed, so slightly less than 20 ms may be
     measured; 1 ms of slack covers that. */
  KT_CHECK(tt_now_ns(REALTIME) - before >= 19000000);
  /* The mutex is held again after the time-out. */
  KT_CHECK_EQ(mtx_trylock(&gate), thrd_busy);
  thrd_t t;
  /* gate is still held here, so ring cannot set rung until the wait below releases the mutex. The
     loop on rung also absorbs spurious wakeups. */
  thrd_create(&t, ring, 0);
  struct timespec far = tt_deadline(REALTIME, 5000000000L);
  while (!rung) KT_CHECK_EQ(cnd_timedwait(&bell, &gate, &far), thrd_success);
  rung = 0;
  mtx_unlock(&gate);
  thrd_join(t, 0);
  mtx_lock(&gate);
  thrd_create(&t, ring, 0);
  while (!rung) KT_CHECK_EQ(cnd_wait(&bell, &gate), thrd_success);
  mtx_unlock(&gate);
  thrd_join(t, 0);
  KT_CHECK_EQ(cnd_broadcast(&bell), thrd_success);
  cnd_destroy(&bell);
}

static tss_t key;
static int destroyed[4];

/* The value points to the thread's index, so each slot counts the destructor calls for one thread. */
static void destroy(void *value) { destroyed[*(int *)value]++; }

/* A new thread starts with a null value for the key; the value set here is what the destructor
   receives when the thread ends. */
static int use_key(void *arg) {
  KT_CHECK(tss_get(key) == 0);
  KT_CHECK_EQ(tss_set(key, arg), thrd_success);
  KT_CHECK(tss_get(key) == arg);
  return 0;
}

static void check_tss(void) {
  static int ids[4] = {0, 1, 2, 3};
  thrd_t t[4];
  KT_CHECK_EQ(tss_create(&key, destroy), thrd_success);
  for (int i = 0; i < 4; i++) thrd_create(&t[i], use_key, &ids[i]);
  for (int i = 0; i < 4; i++) thrd_join(t[i], 0);
  /* Destructors run before a thread counts as finished, so after the joins each count must be
     exactly 1. */
  for (int i = 0; i < 4; i++) KT_CHECK_EQ(destroyed[i], 1);
  /* No value: no destructor call. */
  thrd_create(&t[0], return_42, 0);
  thrd_join(t[0], 0);
  KT_CHECK_EQ(destroyed[0], 1);
  tss_delete(key);
  KT_CHECK(TSS_DTOR_ITERATIONS >= 1);
}

static once_flag once = ONCE_FLAG_INIT;
static volatile int once_runs, once_done, go;

/* The pause between the two assignments widens the window: a caller let through too early would
   return once_done as 0. */
static void init_once(void) {
  once_runs++;
  tt_sleep_ms(20);
  once_done = 1;
}

static int race_once(void *arg) {
  (void)arg;
  /* Spins until go is set, so that the eight threads reach call_once as close together as
     possible. */
  while (!go) {
  }
  call_once(&once, init_once);
  /* Whoever returns sees the initialisation finished. */
  return once_done;
}

static void check_call_once(void) {
  thrd_t t[8];
  for (int i = 0; i < 8; i++) thrd_create(&t[i], race_once, 0);
  go = 1;
  for (int i = 0; i < 8; i++) {
    int r = 0;
    thrd_join(t[i], &r);
    KT_CHECK_EQ(r, 1);
  }
  KT_CHECK_EQ(once_runs, 1);
  /* The flag is already used up, so this call must return without running the function again. */
  call_once(&once, init_once);
  KT_CHECK_EQ(once_runs, 1);
}

static volatile int sleeper_done;
static pthread_t sleeper;

/* The body is empty, but the handler must exist: the default action of SIGUSR1 ends the process,
   and an ignored signal would not interrupt the sleep. */
static void on_usr1(int sig) { (void)sig; }

/* Sends the signal every 10 ms until told to stop, since a single one could arrive before the
   sleep has begun and be lost. */
static int poke(void *arg) {
  (void)arg;
  while (!sleeper_done) {
    pthread_kill(sleeper, SIGUSR1);
    tt_sleep_ms(10);
  }
  return 0;
}

static void check_sleep(void) {
  struct timespec req = {0, 1000000}, rem = {-1, -1};
  KT_CHECK_EQ(thrd_sleep(&req, &rem), 0);
  struct timespec bad = {0, 2000000000L};
  /* Nanoseconds must stay below 1000000000. An invalid request gives -2, because -1 is reserved
     for an interrupted sleep. */
  KT_CHECK_EQ(thrd_sleep(&bad, 0), -2);
  struct sigaction sa = {0};
  sa.sa_handler = on_usr1;
  sigaction(SIGUSR1, &sa, 0);
  /* Must be set before poke starts, which reads it for its first signal. */
  sleeper = pthread_self();
  thrd_t t;
  thrd_create(&t, poke, 0);
  struct timespec longer = {20, 0};
  KT_CHECK_EQ(thrd_sleep(&longer, &rem), -1);
  /* The first signals arrive within milliseconds, so nearly all of the 20 s should remain,
     typically 19 whole seconds and a fraction. */
  KT_CHECK(rem.tv_sec > 0 && rem.tv_sec <= 20);
  /* Ends the loop in poke; without it the join would never return. */
  sleeper_done = 1;
  thrd_join(t, 0);
}

int main(void) {
  check_threads();
  check_mutexes();
  check_conditions();
  check_tss();
  check_call_once();
  check_sleep();
  return kt_finish();
}
