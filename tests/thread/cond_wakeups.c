/* Who a signal or broadcast wakes. A broadcast wakes every thread waiting at that moment, and
 * they all get through the mutex again (the hand-over chain works with every mutex kind); a
 * thread that starts waiting afterwards is not woken; a signal wakes exactly one; a signal sent
 * while a waiter is timing out is never lost while another thread waits. */
// test: vm
#define _GNU_SOURCE
#include "thread_test.h"

#define WAITERS 12

struct mutex_kind {
  const char *name;
  int type, protocol, pshared;
};
static const struct mutex_kind kinds[] = {
    {"normal", PTHREAD_MUTEX_NORMAL, PTHREAD_PRIO_NONE, 0},
    {"errorcheck", PTHREAD_MUTEX_ERRORCHECK, PTHREAD_PRIO_NONE, 0},
    {"recursive", PTHREAD_MUTEX_RECURSIVE, PTHREAD_PRIO_NONE, 0},
    {"normal process-shared", PTHREAD_MUTEX_NORMAL, PTHREAD_PRIO_NONE, 1},
    {"errorcheck process-shared", PTHREAD_MUTEX_ERRORCHECK, PTHREAD_PRIO_NONE, 1},
    {"priority-inheriting", PTHREAD_MUTEX_NORMAL, PTHREAD_PRIO_INHERIT, 0},
};

// Shared by all the tests and rebuilt by setup, so each test joins its threads before main
// destroys them.
static pthread_mutex_t m;
static pthread_cond_t c;

// Returns 0 if the protocol is refused, before m and c are initialised, so the caller then has
// nothing to destroy.
static int setup(const struct mutex_kind *k, int shared_cond) {
  pthread_mutexattr_t ma;
  pthread_condattr_t ca;
  pthread_mutexattr_init(&ma);
  pthread_mutexattr_settype(&ma, k->type);
  pthread_mutexattr_setpshared(&ma, k->pshared);
  if (k->protocol && pthread_mutexattr_setprotocol(&ma, k->protocol)) return 0;
  pthread_condattr_init(&ca);
  pthread_condattr_setpshared(&ca, shared_cond);
  pthread_mutex_init(&m, &ma);
  pthread_cond_init(&c, &ca);
  return 1;
}

/* ---- Broadcast rounds ---------------------------------------------------------------------- */

static volatile int generation, arrived, woken, errors;
#define ROUNDS 150

// Holds the mutex from one wait to the next, so once arrived is raised the mutex only comes free
// when this thread is queued on c. Comparing generation with the round number sends a thread woken
// without a new round back to waiting.
static void *round_waiter(void *arg) {
  (void)arg;
  pthread_mutex_lock(&m);
  for (int round = 1; round <= ROUNDS; round++) {
    arrived++;
    while (generation < round) {
      // The 20 s limit turns a lost wakeup into a counted error instead of a hang.
      struct timespec at = tt_deadline(0, 20L * 1000000000L);
      int r = pthread_cond_timedwait(&c, &m, &at);
      if (r) {
        errors++;
        // Leaves only the inner loop: woken is still raised for this round, so errors has to be
        // checked separately.
        break;
      }
    }
    woken++;
  }
  pthread_mutex_unlock(&m);
  return 0;
}

static void broadcast_rounds(const struct mutex_kind *k, int shared_cond) {
  generation = arrived = woken = errors = 0;
  pthread_t t[WAITERS];
  for (int i = 0; i < WAITERS; i++) t[i] = tt_start(round_waiter, 0);
  for (int round = 1; round <= ROUNDS; round++) {
    /* Once every waiter has arrived under the mutex, all of them are queued. */
    pthread_mutex_lock(&m);
    // arrived is never reset between rounds: round 3 needs 36 arrivals. The mutex is let go on
    // each turn so that waiters can get in.
    while (arrived < round * WAITERS) {
      pthread_mutex_unlock(&m);
      syscall(SYS_sched_yield);
      pthread_mutex_lock(&m);
    }
    // Set under the mutex before the broadcast, so that woken threads find their round complete.
    generation = round;
    KT_CHECK_EQ(pthread_cond_broadcast(&c), 0);
    pthread_mutex_unlock(&m);
  }
  for (int i = 0; i < WAITERS; i++) tt_join(t[i]);
  if (woken != ROUNDS * WAITERS || errors) {
    kt_write(2, "broadcast rounds failed with ");
    kt_write(2, k->name);
    kt_write(2, shared_cond ? " (shared)\n" : " (private)\n");
  }
  KT_CHECK_EQ(woken, ROUNDS * WAITERS);
  KT_CHECK_EQ(errors, 0);
}

/* ---- Exactly one, and not those who come later ----------------------------------------------- */

static volatile int tokens, taken, waiting;

// waiting goes up under the mutex before the first wait and down only once a token is taken, so a
// thread woken without a token still counts as waiting.
static void *token_taker(void *arg) {
  (void)arg;
  pthread_mutex_lock(&m);
  waiting++;
  while (!tokens) pthread_cond_wait(&c, &m);
  tokens--;
  taken++;
  waiting--;
  pthread_mutex_unlock(&m);
  return 0;
}

// Returns once n threads have released the mutex inside their wait, which means that a signal sent
// afterwards finds them queued.
static void wait_until_waiting(int n) {
  pthread_mutex_lock(&m);
  while (waiting < n) {
    pthread_mutex_unlock(&m);
    syscall(SYS_sched_yield);
    pthread_mutex_lock(&m);
  }
  pthread_mutex_unlock(&m);
}

static void signal_one(void) {
  tokens = taken = waiting = 0;
  KT_CHECK_EQ(pthread_cond_signal(&c), 0); /* nobody waits: nothing happens */
  KT_CHECK_EQ(pthread_cond_broadcast(&c), 0);
  pthread_t t[WAITERS];
  for (int i = 0; i < WAITERS; i++) t[i] = tt_start(token_taker, 0);
  wait_until_waiting(WAITERS);
  // Each step offers one token with one signal. After the second, taken must be 2 and waiting 10.
  for (int k = 1; k <= 3; k++) {
    pthread_mutex_lock(&m);
    tokens++;
    pthread_cond_signal(&c);
    pthread_mutex_unlock(&m);
    tt_sleep_ms(30);
    pthread_mutex_lock(&m);
    KT_CHECK_EQ(taken, k);
    KT_CHECK_EQ(waiting, WAITERS - k);
    pthread_mutex_unlock(&m);
  }
  pthread_mutex_lock(&m);
  // Enough tokens for the nine threads still waiting; with fewer, the joins below would never
  // return.
  tokens += WAITERS - 3;
  pthread_cond_broadcast(&c);
  pthread_mutex_unlock(&m);
  for (int i = 0; i < WAITERS; i++) tt_join(t[i]);
  KT_CHECK_EQ(taken, WAITERS);
}

// Reports the wait's result, or -1 if it came back clearly before its 100 ms were over. The
// deadline is on clock 0, the elapsed time is measured on clock 1.
static void *late_waiter(void *arg) {
  long *result = arg;
  pthread_mutex_lock(&m);
  struct timespec at = tt_deadline(0, 100000000);
  long t0 = tt_now_ns(1);
  *result = pthread_cond_timedwait(&c, &m, &at);
  if (tt_now_ns(1) - t0 < 90000000) *result = -1;
  pthread_mutex_unlock(&m);
  return 0;
}

static void broadcast_is_not_remembered(void) {
  tokens = taken = waiting = 0;
  pthread_t t[4];
  for (int i = 0; i < 4; i++) t[i] = tt_start(token_taker, 0);
  wait_until_waiting(4);
  pthread_mutex_lock(&m);
  tokens = 4;
  pthread_cond_broadcast(&c);
  pthread_mutex_unlock(&m);
  // A start value that the waiter never stores, so a result that was not written fails the check
  // too.
  long late = -2;
  // Starts after the broadcast, while the four woken threads may still be on their way out. If it
  // picked up a wakeup meant for them, its result would not be ETIMEDOUT.
  pthread_t l = tt_start(late_waiter, &late);
  for (int i = 0; i < 4; i++) tt_join(t[i]);
  tt_join(l);
  KT_CHECK_EQ(late, ETIMEDOUT);
}

/* ---- Signals racing with timeouts ------------------------------------------------------------ */

static volatile int pending, stop, spurious, absorbed;

// Tests stop and enters the wait under one hold of the mutex, so the final broadcast cannot slip
// in between. A return with neither pending nor stop set counts as spurious.
static void *steady_waiter(void *arg) {
  (void)arg;
  pthread_mutex_lock(&m);
  while (!stop) {
    pthread_cond_wait(&c, &m);
    if (pending) pending = 0, absorbed++;
    else if (!stop) spurious++;
  }
  pthread_mutex_unlock(&m);
  return 0;
}

static void *hasty_waiter(void *arg) {
  long seed = (long)arg;
  pthread_mutex_lock(&m);
  while (!stop) {
    seed = seed * 1103515245 + 12345;
    // Less than 0.2 ms from now, so timeouts keep meeting signals. Seed 1 gives 110654 ns for its
    // first wait.
    struct timespec at = tt_deadline(0, (seed >> 8) % 200000);
    int r = pthread_cond_timedwait(&c, &m, &at);
    // A waiter that reports a timeout leaves pending alone. Had it used up the signal as well,
    // pending would stay set and the sender would notice.
    if (r == 0) {
      if (pending) pending = 0, absorbed++;
      else if (!stop) spurious++;
    }
  }
  pthread_mutex_unlock(&m);
  return 0;
}

// Sends one signal at a time and waits until a waiter clears pending, so absorbed can be compared
// with the number of signals.
static void racing_timeouts(int signals, int shared) {
  pending = stop = spurious = absorbed = 0;
  pthread_t steady = tt_start(steady_waiter, 0), hasty[3];
  for (long i = 0; i < 3; i++) hasty[i] = tt_start(hasty_waiter, (void *)(i + 1));
  // Gives the steady waiter time to reach its wait; a signal sent while nobody waits has no
  // effect.
  tt_sleep_ms(20);
  int lost = 0;
  for (int i = 0; i < signals && !lost; i++) {
    pthread_mutex_lock(&m);
    pending = 1;
    pthread_cond_signal(&c);
    /* The steady waiter always waits: some waiter must take this signal. */
    long t0 = tt_now_ns(1);
    while (pending) {
      pthread_mutex_unlock(&m);
      syscall(SYS_sched_yield);
      pthread_mutex_lock(&m);
      // After 10 s the signal counts as lost; clearing pending ends this loop and lost ends the
      // outer one.
      if (tt_now_ns(1) - t0 > 10000000000L) lost = 1, pending = 0;
    }
    pthread_mutex_unlock(&m);
  }
  pthread_mutex_lock(&m);
  // Set before the broadcast and under the mutex, so the waiters leave their loops and do not
  // count this wakeup as spurious.
  stop = 1;
  pthread_cond_broadcast(&c);
  pthread_mutex_unlock(&m);
  tt_join(steady);
  for (int i = 0; i < 3; i++) tt_join(hasty[i]);
  KT_CHECK_EQ(lost, 0);
  KT_CHECK_EQ(absorbed, signals);
  /* A shared waiter that read the sequence just before a signal may return as well. */
  if (!shared) KT_CHECK_EQ(spurious, 0);
}

int main(void) {
  for (int shared = 0; shared < 2; shared++) {
    for (unsigned k = 0; k < sizeof kinds / sizeof kinds[0]; k++) {
      if (!setup(&kinds[k], shared)) continue;
      broadcast_rounds(&kinds[k], shared);
      pthread_cond_destroy(&c);
      pthread_mutex_destroy(&m);
    }
    // The loop above destroyed both objects, so the remaining tests need a fresh pair, with the
    // normal mutex.
    setup(&kinds[0], shared);
    signal_one();
    broadcast_is_not_remembered();
    racing_timeouts(shared ? 2000 : 5000, shared);
    pthread_cond_destroy(&c);
  }
  return kt_finish();
}
