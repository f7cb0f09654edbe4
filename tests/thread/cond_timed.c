/* Timed condition waits: deadlines on the clock of the attribute (or of pthread_cond_clockwait),
 * the mutex held again after a timeout, the argument checks, the attribute object, and destroying
 * a process-shared condition variable that threads still sleep on. */
#define _GNU_SOURCE
#include "thread_test.h"

struct clock_case {
  const char *name;
  int attr_clock;  /* clock given to pthread_condattr_setclock, -1: default */
  int wait_clock;  /* clock of the deadline; -1: pthread_cond_timedwait with attr_clock */
};
static const struct clock_case clock_cases[] = {
    {"default (realtime)", -1, -1},
    {"realtime attribute", 0, -1},
    {"monotonic attribute", 1, -1},
    {"clockwait monotonic on a realtime condition", -1, 1},
    {"clockwait realtime on a monotonic condition", 1, 0},
};

static void deadlines(int shared) {
  for (unsigned i = 0; i < sizeof clock_cases / sizeof clock_cases[0]; i++) {
    const struct clock_case *k = &clock_cases[i];
    pthread_condattr_t ca;
    pthread_cond_t c;
    pthread_mutexattr_t ma;
    pthread_mutex_t m;
    pthread_condattr_init(&ca);
    pthread_condattr_setpshared(&ca, shared);
    if (k->attr_clock >= 0) KT_CHECK_EQ(pthread_condattr_setclock(&ca, k->attr_clock), 0);
    pthread_cond_init(&c, &ca);
    pthread_mutexattr_init(&ma);
    pthread_mutexattr_settype(&ma, PTHREAD_MUTEX_ERRORCHECK);
    pthread_mutex_init(&m, &ma);
    int clock = k->wait_clock >= 0 ? k->wait_clock : (k->attr_clock >= 0 ? k->attr_clock : 0);
    int before = kt_failures;

    /* A deadline in the future is measured on the right clock: the monotonic clock's values lie
     * decades before the realtime clock's, so a mix-up ends the wait at once. */
    pthread_mutex_lock(&m);
    struct timespec at = tt_deadline(clock, 80000000);
    long t0 = tt_now_ns(1);
    int r = k->wait_clock >= 0 ? pthread_cond_clockwait(&c, &m, k->wait_clock, &at) : pthread_cond_timedwait(&c, &m, &at);
    long waited = tt_now_ns(1) - t0;
    KT_CHECK_EQ(r, ETIMEDOUT);
    KT_CHECK(waited >= 70000000);
    KT_CHECK(waited < 5000000000L);
    /* The mutex is ours again. */
    KT_CHECK_EQ(pthread_mutex_lock(&m), EDEADLK);

    struct timespec past = tt_deadline(clock, -1000);
    t0 = tt_now_ns(1);
    r = k->wait_clock >= 0 ? pthread_cond_clockwait(&c, &m, k->wait_clock, &past) : pthread_cond_timedwait(&c, &m, &past);
    KT_CHECK_EQ(r, ETIMEDOUT);
    KT_CHECK(tt_now_ns(1) - t0 < 1000000000L);
    KT_CHECK_EQ(pthread_mutex_unlock(&m), 0);
    if (kt_failures != before) {
      kt_write(2, "in: ");
      kt_write(2, k->name);
      kt_write(2, shared ? " (shared)\n" : " (private)\n");
    }
    pthread_cond_destroy(&c);
  }
}

static void argument_checks(void) {
  pthread_cond_t c = PTHREAD_COND_INITIALIZER;
  pthread_mutexattr_t ma;
  pthread_mutex_t checking, plain = PTHREAD_MUTEX_INITIALIZER;
  pthread_mutexattr_init(&ma);
  pthread_mutexattr_settype(&ma, PTHREAD_MUTEX_ERRORCHECK);
  pthread_mutex_init(&checking, &ma);
  struct timespec at = tt_deadline(0, 10000000);

  /* Not held by the caller: refused without waiting. */
  long t0 = tt_now_ns(1);
  KT_CHECK_EQ(pthread_cond_timedwait(&c, &checking, &at), EPERM);
  KT_CHECK_EQ(pthread_cond_wait(&c, &checking), EPERM);
  KT_CHECK(tt_now_ns(1) - t0 < 5000000);

  pthread_mutex_lock(&plain);
  struct timespec bad = at;
  bad.tv_nsec = 1000000000;
  KT_CHECK_EQ(pthread_cond_timedwait(&c, &plain, &bad), EINVAL);
  KT_CHECK_EQ(pthread_cond_clockwait(&c, &plain, 2, &at), EINVAL);
  KT_CHECK_EQ(pthread_cond_clockwait(&c, &plain, 1, &bad), EINVAL);
  KT_CHECK_EQ(pthread_mutex_trylock(&plain), EBUSY);
  pthread_mutex_unlock(&plain);
}

static void attributes(void) {
  pthread_condattr_t a;
  clockid_t clock = -1;
  int v = -1;
  KT_CHECK_EQ(pthread_condattr_init(&a), 0);
  KT_CHECK_EQ(pthread_condattr_getclock(&a, &clock), 0);
  KT_CHECK_EQ(clock, 0);
  KT_CHECK_EQ(pthread_condattr_getpshared(&a, &v), 0);
  KT_CHECK_EQ(v, PTHREAD_PROCESS_PRIVATE);
  static const struct {
    int clock, result;
  } clocks[] = {{0, 0}, {1, 0}, {2, EINVAL}, {3, EINVAL}, {-1, EINVAL}, {7, 0}};
  for (unsigned i = 0; i < sizeof clocks / sizeof clocks[0]; i++)
    KT_CHECK_EQ(pthread_condattr_setclock(&a, clocks[i].clock), clocks[i].result);
  KT_CHECK_EQ(pthread_condattr_setclock(&a, 1), 0);
  KT_CHECK_EQ(pthread_condattr_setpshared(&a, 2), EINVAL);
  KT_CHECK_EQ(pthread_condattr_setpshared(&a, PTHREAD_PROCESS_SHARED), 0);
  /* Each field keeps the other. */
  KT_CHECK_EQ(pthread_condattr_getclock(&a, &clock), 0);
  KT_CHECK_EQ(clock, 1);
  KT_CHECK_EQ(pthread_condattr_setclock(&a, 0), 0);
  KT_CHECK_EQ(pthread_condattr_getpshared(&a, &v), 0);
  KT_CHECK_EQ(v, PTHREAD_PROCESS_SHARED);
  KT_CHECK_EQ(pthread_condattr_destroy(&a), 0);
}

/* Destroying a shared condition variable wakes its sleepers and returns once they have left. */
static pthread_mutex_t dm = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t dc;
static volatile int sleeping, returned;

static void *sleeper(void *arg) {
  (void)arg;
  pthread_mutex_lock(&dm);
  sleeping++;
  pthread_cond_wait(&dc, &dm);
  returned++;
  pthread_mutex_unlock(&dm);
  return 0;
}

static void destroy_with_sleepers(void) {
  pthread_condattr_t a;
  pthread_condattr_init(&a);
  pthread_condattr_setpshared(&a, PTHREAD_PROCESS_SHARED);
  pthread_cond_init(&dc, &a);
  pthread_t t[3];
  for (int i = 0; i < 3; i++) t[i] = tt_start(sleeper, 0);
  for (;;) {
    pthread_mutex_lock(&dm);
    int n = sleeping;
    pthread_mutex_unlock(&dm);
    if (n == 3) break;
    syscall(SYS_sched_yield);
  }
  tt_sleep_ms(20);
  KT_CHECK_EQ(pthread_cond_destroy(&dc), 0);
  for (int i = 0; i < 3; i++) tt_join(t[i]);
  KT_CHECK_EQ(returned, 3);
}

int main(void) {
  deadlines(0);
  deadlines(1);
  argument_checks();
  attributes();
  destroy_with_sleepers();
  return kt_finish();
}
