/* What each mutex kind answers: busy, deadlock, permission and timeout results, the attribute
 * checks and the static initialisers. */
// test: vm
#define _GNU_SOURCE
#include "thread_test.h"

// Runs each mutex kind through two scripted scenarios and compares each return code with an exact
// expected errno. The attribute checks run first, because they also find out whether priority
// inheritance is available and leave the answer in a flag that decides which kinds main may try.
// For each kind, one scenario has a helper thread hold the mutex while the main thread tries to
// get in, and the other has the main thread hold it while it relocks and short-lived threads try
// to lock or unlock it. Helper threads report through a shared struct or through their thread
// return value, so results are read only after a join.
_Static_assert(sizeof(pthread_mutex_t) == 40, "pthread_mutex_t is 40 bytes");
_Static_assert(sizeof(pthread_attr_t) == 56, "pthread_attr_t is 56 bytes");
_Static_assert(sizeof(pthread_cond_t) == 48, "pthread_cond_t is 48 bytes");
_Static_assert(sizeof(pthread_rwlock_t) == 56, "pthread_rwlock_t is 56 bytes");
_Static_assert(sizeof(pthread_barrier_t) == 32, "pthread_barrier_t is 32 bytes");

// Set by attributes() and read by main(), so attributes() has to run first; left at 0, the PI
// kinds would be skipped.
static int have_pi;

// Returns 1 with the mutex ready, or 0 when the protocol is refused or the init fails. Protocol 0
// leaves the attribute at its default.
static int make(pthread_mutex_t *m, int type, int protocol) {
  pthread_mutexattr_t a;
  pthread_mutexattr_init(&a);
  pthread_mutexattr_settype(&a, type);
  if (protocol && pthread_mutexattr_setprotocol(&a, protocol)) return 0;
  return pthread_mutex_init(m, &a) == 0;
}

/* A thread that holds a mutex until told to let go. */
struct holder {
  pthread_mutex_t *m;
  // Volatile because both threads spin on these flags. A release value of 1 means unlock and end;
  // another nonzero value means end with the mutex still held.
  volatile int holding, release, result;
};

static void *hold(void *arg) {
  struct holder *h = arg;
  // The lock result is stored but not acted on, so holding is raised even after a failure and
  // start_holder cannot spin for ever.
  h->result = pthread_mutex_lock(h->m);
  h->holding = 1;
  while (!h->release) syscall(SYS_sched_yield);
  // OR-ing the unlock result in lets one zero test cover both calls.
  if (h->release == 1) h->result |= pthread_mutex_unlock(h->m);
  return 0;
}

static pthread_t start_holder(struct holder *h, pthread_mutex_t *m) {
  h->m = m;
  // Cleared before the thread starts; clearing later could wipe out a holding flag already raised
  // and hang the wait below.
  h->holding = h->release = h->result = 0;
  pthread_t t = tt_start(hold, h);
  while (!h->holding) syscall(SYS_sched_yield);
  // On return the other thread has made its lock call. It keeps using h and m, so the caller must
  // join it before either goes out of scope.
  return t;
}

// The error number travels in the thread's return pointer, and callers cast it back to long. A
// successful trylock leaves the mutex locked after the thread has ended.
static void *try_lock(void *m) { return (void *)(long)pthread_mutex_trylock(m); }
static void *unlock(void *m) { return (void *)(long)pthread_mutex_unlock(m); }

struct kind {
  const char *name;
  int type, protocol;
};
static const struct kind kinds[] = {
    {"normal", PTHREAD_MUTEX_NORMAL, 0},
    {"recursive", PTHREAD_MUTEX_RECURSIVE, 0},
    {"errorcheck", PTHREAD_MUTEX_ERRORCHECK, 0},
    {"normal PI", PTHREAD_MUTEX_NORMAL, PTHREAD_PRIO_INHERIT},
    {"recursive PI", PTHREAD_MUTEX_RECURSIVE, PTHREAD_PRIO_INHERIT},
    {"errorcheck PI", PTHREAD_MUTEX_ERRORCHECK, PTHREAD_PRIO_INHERIT},
};

/* Held by another thread: trylock is busy, timed locks time out or reject the deadline. */
static void held_elsewhere(const struct kind *k) {
  pthread_mutex_t m;
  struct holder h;
  if (!make(&m, k->type, k->protocol)) return;
  pthread_t t = start_holder(&h, &m);
  KT_CHECK_EQ(pthread_mutex_trylock(&m), EBUSY);

  // One millisecond in the past: the call must give up at once, and the one-second bound below
  // only catches a real wait.
  struct timespec past = tt_deadline(0, -1000000);
  long t0 = tt_now_ns(1);
  KT_CHECK_EQ(pthread_mutex_timedlock(&m, &past), ETIMEDOUT);
  KT_CHECK(tt_now_ns(1) - t0 < 1000000000L);

  struct timespec soon = tt_deadline(0, 50000000);
  t0 = tt_now_ns(1);
  KT_CHECK_EQ(pthread_mutex_timedlock(&m, &soon), ETIMEDOUT);
  // The clock is read after the deadline was computed, so slightly less than 50 ms may be
  // measured; 45 ms leaves room for that.
  KT_CHECK(tt_now_ns(1) - t0 >= 45000000);

  struct timespec mono = tt_deadline(1, 30000000);
  KT_CHECK_EQ(pthread_mutex_clocklock(&m, 1, &mono), ETIMEDOUT);
  // The deadline has already passed here, so EINVAL rather than ETIMEDOUT shows that the clock id
  // is judged before the time.
  KT_CHECK_EQ(pthread_mutex_clocklock(&m, 2, &mono), EINVAL);

  struct timespec bad = tt_deadline(0, 1000000000);
  // One more than the largest valid nanosecond count, 999999999. The mutex is still held, so the
  // call cannot succeed without looking at the deadline.
  bad.tv_nsec = 1000000000;
  KT_CHECK_EQ(pthread_mutex_timedlock(&m, &bad), EINVAL);

  h.release = 1;
  tt_join(t);
  KT_CHECK_EQ(h.result, 0);
  // The failed attempts above must leave nothing behind: once the holder is gone the mutex is free
  // and works normally.
  KT_CHECK_EQ(pthread_mutex_trylock(&m), 0);
  KT_CHECK_EQ(pthread_mutex_unlock(&m), 0);
  KT_CHECK_EQ(pthread_mutex_destroy(&m), 0);
}

/* Relocking and unlocking by the owner and by others. */
static void ownership(const struct kind *k) {
  pthread_mutex_t m;
  if (!make(&m, k->type, k->protocol)) return;
  KT_CHECK_EQ(pthread_mutex_lock(&m), 0);
  struct timespec soon = tt_deadline(0, 20000000);
  // Only the recursive and error-checking kinds are relocked with pthread_mutex_lock; on a normal
  // mutex that call would never return, so the default case uses a timed lock.
  switch (k->type) {
    case PTHREAD_MUTEX_RECURSIVE:
      KT_CHECK_EQ(pthread_mutex_trylock(&m), 0);
      KT_CHECK_EQ(pthread_mutex_lock(&m), 0);
      // The fourth hold: lock, trylock, lock, timedlock. The three unlocks that follow bring the
      // count from 4 down to 1.
      KT_CHECK_EQ(pthread_mutex_timedlock(&m, &soon), 0);
      KT_CHECK_EQ(pthread_mutex_unlock(&m), 0);
      KT_CHECK_EQ(pthread_mutex_unlock(&m), 0);
      KT_CHECK_EQ(pthread_mutex_unlock(&m), 0);
      /* Still held once: another thread finds it busy and may not unlock it. */
      KT_CHECK_EQ((long)tt_join(tt_start(try_lock, &m)), EBUSY);
      KT_CHECK_EQ((long)tt_join(tt_start(unlock, &m)), EPERM);
      KT_CHECK_EQ(pthread_mutex_unlock(&m), 0);
      // The count reached 0 with the previous unlock, so the former owner is now refused like
      // anybody else.
      KT_CHECK_EQ(pthread_mutex_unlock(&m), EPERM);
      break;
    case PTHREAD_MUTEX_ERRORCHECK:
      KT_CHECK_EQ(pthread_mutex_lock(&m), EDEADLK);
      KT_CHECK_EQ(pthread_mutex_timedlock(&m, &soon), EDEADLK);
      // Trylock reports EBUSY even to the owner, while the blocking calls report EDEADLK.
      KT_CHECK_EQ(pthread_mutex_trylock(&m), EBUSY);
      KT_CHECK_EQ((long)tt_join(tt_start(unlock, &m)), EPERM);
      KT_CHECK_EQ(pthread_mutex_unlock(&m), 0);
      KT_CHECK_EQ(pthread_mutex_unlock(&m), EPERM);
      break;
    default:
      /* The owner relocking a normal mutex deadlocks until the deadline. */
      KT_CHECK_EQ(pthread_mutex_trylock(&m), EBUSY);
      KT_CHECK_EQ(pthread_mutex_timedlock(&m, &soon), ETIMEDOUT);
      // With priority inheritance the lock records its owner, so even the normal type refuses an
      // unlock from another thread.
      if (k->protocol) {
        KT_CHECK_EQ((long)tt_join(tt_start(unlock, &m)), EPERM);
        KT_CHECK_EQ(pthread_mutex_unlock(&m), 0);
      } else {
        /* A plain normal mutex has no owner: anyone may release it. */
        KT_CHECK_EQ((long)tt_join(tt_start(unlock, &m)), 0);
        // This thread ends with the mutex locked, and the unlock below then releases a lock the
        // main thread never took.
        KT_CHECK_EQ((long)tt_join(tt_start(try_lock, &m)), 0);
        KT_CHECK_EQ(pthread_mutex_unlock(&m), 0);
      }
      break;
  }
  // Each case ends with the mutex released, so it must be free here; a refused unlock must not
  // have damaged its state.
  KT_CHECK_EQ(pthread_mutex_trylock(&m), 0);
  KT_CHECK_EQ(pthread_mutex_unlock(&m), 0);
}

static void initialisers(void) {
  pthread_mutex_t plain = PTHREAD_MUTEX_INITIALIZER;
  pthread_mutex_t recursive = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
  pthread_mutex_t checking = PTHREAD_ERRORCHECK_MUTEX_INITIALIZER_NP;
  pthread_mutex_t zero;
  // A mutex of all zero bytes must behave as a plain normal one, including EBUSY when its owner
  // tries again.
  __builtin_memset(&zero, 0, sizeof zero);
  KT_CHECK_EQ(pthread_mutex_lock(&plain), 0);
  KT_CHECK_EQ(pthread_mutex_trylock(&plain), EBUSY);
  KT_CHECK_EQ(pthread_mutex_unlock(&plain), 0);
  KT_CHECK_EQ(pthread_mutex_lock(&recursive), 0);
  KT_CHECK_EQ(pthread_mutex_lock(&recursive), 0);
  KT_CHECK_EQ(pthread_mutex_unlock(&recursive), 0);
  KT_CHECK_EQ(pthread_mutex_unlock(&recursive), 0);
  KT_CHECK_EQ(pthread_mutex_unlock(&recursive), EPERM);
  KT_CHECK_EQ(pthread_mutex_lock(&checking), 0);
  KT_CHECK_EQ(pthread_mutex_lock(&checking), EDEADLK);
  KT_CHECK_EQ(pthread_mutex_unlock(&checking), 0);
  KT_CHECK_EQ(pthread_mutex_lock(&zero), 0);
  KT_CHECK_EQ(pthread_mutex_trylock(&zero), EBUSY);
  KT_CHECK_EQ(pthread_mutex_unlock(&zero), 0);
}

static void attributes(void) {
  pthread_mutexattr_t a;
  int v;
  KT_CHECK_EQ(pthread_mutexattr_init(&a), 0);
  static const struct {
    int (*get)(const pthread_mutexattr_t *, int *);
    int expected;
  } defaults[] = {
      {pthread_mutexattr_gettype, PTHREAD_MUTEX_DEFAULT},
      {pthread_mutexattr_getrobust, PTHREAD_MUTEX_STALLED},
      {pthread_mutexattr_getprotocol, PTHREAD_PRIO_NONE},
      {pthread_mutexattr_getpshared, PTHREAD_PROCESS_PRIVATE},
  };
  for (unsigned i = 0; i < sizeof defaults / sizeof defaults[0]; i++) {
    // A value none of the defaults has, so a getter that returns 0 without storing anything is
    // caught.
    v = -1;
    KT_CHECK_EQ(defaults[i].get(&a, &v), 0);
    KT_CHECK_EQ(v, defaults[i].expected);
  }
  KT_CHECK_EQ(pthread_mutexattr_settype(&a, 3), EINVAL);
  KT_CHECK_EQ(pthread_mutexattr_settype(&a, -1), EINVAL);
  KT_CHECK_EQ(pthread_mutexattr_settype(&a, PTHREAD_MUTEX_ERRORCHECK), 0);
  KT_CHECK_EQ(pthread_mutexattr_gettype(&a, &v), 0);
  KT_CHECK_EQ(v, PTHREAD_MUTEX_ERRORCHECK);
  // A protocol that is known but not supported gives ENOTSUP, while an unknown number gives
  // EINVAL.
  KT_CHECK_EQ(pthread_mutexattr_setprotocol(&a, PTHREAD_PRIO_PROTECT), ENOTSUP);
  KT_CHECK_EQ(pthread_mutexattr_setprotocol(&a, 3), EINVAL);
  KT_CHECK_EQ(pthread_mutexattr_setpshared(&a, 2), EINVAL);
  KT_CHECK_EQ(pthread_mutexattr_setpshared(&a, PTHREAD_PROCESS_SHARED), 0);
  KT_CHECK_EQ(pthread_mutexattr_getpshared(&a, &v), 0);
  KT_CHECK_EQ(v, PTHREAD_PROCESS_SHARED);
  KT_CHECK_EQ(pthread_mutexattr_setrobust(&a, 2), EINVAL);
  int r = pthread_mutexattr_setrobust(&a, PTHREAD_MUTEX_ROBUST);
  // ENOSYS is accepted because support depends on the kernel. A refused call must leave the old
  // value in place, which the getter confirms.
  KT_CHECK(r == 0 || r == ENOSYS);
  KT_CHECK_EQ(pthread_mutexattr_getrobust(&a, &v), 0);
  KT_CHECK_EQ(v, r == 0 ? PTHREAD_MUTEX_ROBUST : PTHREAD_MUTEX_STALLED);
  /* The answer is cached: asking again gives the same. */
  KT_CHECK_EQ(pthread_mutexattr_setrobust(&a, PTHREAD_MUTEX_ROBUST), r);
  KT_CHECK_EQ(pthread_mutexattr_setrobust(&a, PTHREAD_MUTEX_STALLED), 0);
  KT_CHECK_EQ(pthread_mutexattr_getrobust(&a, &v), 0);
  KT_CHECK_EQ(v, PTHREAD_MUTEX_STALLED);
  r = pthread_mutexattr_setprotocol(&a, PTHREAD_PRIO_INHERIT);
  KT_CHECK(r == 0 || r == ENOSYS);
  // PI support gets the same treatment as robustness, and the answer is kept for main().
  have_pi = r == 0;
  KT_CHECK_EQ(pthread_mutexattr_getprotocol(&a, &v), 0);
  KT_CHECK_EQ(v, r == 0 ? PTHREAD_PRIO_INHERIT : PTHREAD_PRIO_NONE);
  KT_CHECK_EQ(pthread_mutexattr_destroy(&a), 0);

  pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
  // This mutex has no priority ceiling, so it can be neither read nor changed.
  KT_CHECK_EQ(pthread_mutex_getprioceiling(&m, &v), EINVAL);
  KT_CHECK_EQ(pthread_mutex_setprioceiling(&m, 1, &v), EINVAL);
  /* Only a robust mutex left by a dead owner can be made consistent. */
  KT_CHECK_EQ(pthread_mutex_lock(&m), 0);
  KT_CHECK_EQ(pthread_mutex_consistent(&m), EINVAL);
  KT_CHECK_EQ(pthread_mutex_unlock(&m), 0);
}

int main(void) {
  attributes();
  initialisers();
  for (unsigned i = 0; i < sizeof kinds / sizeof kinds[0]; i++) {
    if (kinds[i].protocol && !have_pi) {
      kt_write(1, "skipped (no PI futexes): ");
      tt_note(kinds[i].name);
      continue;
    }
    // Comparing the failure count before and after lets main name the kind, which the shared
    // checks cannot do themselves.
    int before = kt_failures;
    held_elsewhere(&kinds[i]);
    ownership(&kinds[i]);
    if (kt_failures != before) {
      kt_write(2, "in kind: ");
      kt_write(2, kinds[i].name);
      kt_write(2, "\n");
    }
  }
  return kt_finish();
}
