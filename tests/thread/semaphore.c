/* Unnamed semaphores: counts that survive contention, timed waits that time out, the limits and
 * error numbers, sleepers woken one per post, and a process-shared pair between processes. */
// test: vm
#define _GNU_SOURCE
#include <semaphore.h>

#include "thread_test.h"

// Single-threaded checks of limits and deadlines come first, then a hand-over between two
// processes, then contention among threads. The simpler cases reuse the global `s`, initialising
// it again each time, while token passing has its own pair and the two processes use semaphores in
// a shared page. Results are mostly judged by the final counts: a lost or invented post leaves a
// value that differs from the expected one.
_Static_assert(sizeof(sem_t) == 32, "sem_t is 32 bytes");

static sem_t s;

static void limits(void) {
  int v = -1;
  errno = 0;
  KT_CHECK_EQ(sem_init(&s, 0, 0x80000000u), -1);
  KT_CHECK_EQ(errno, EINVAL);
  KT_CHECK_EQ(sem_init(&s, 0, 0x7fffffff), 0);
  errno = 0;
  // The count is already at its maximum, 0x7fffffff. The failed post must leave it unchanged, and
  // after one trywait there is room for a post again.
  KT_CHECK_EQ(sem_post(&s), -1);
  KT_CHECK_EQ(errno, EOVERFLOW);
  KT_CHECK_EQ(sem_getvalue(&s, &v), 0);
  KT_CHECK_EQ(v, 0x7fffffff);
  KT_CHECK_EQ(sem_trywait(&s), 0);
  KT_CHECK_EQ(sem_post(&s), 0);
  KT_CHECK_EQ(sem_destroy(&s), 0);

  KT_CHECK_EQ(sem_init(&s, 0, 2), 0);
  KT_CHECK_EQ(sem_trywait(&s), 0);
  KT_CHECK_EQ(sem_wait(&s), 0);
  errno = 0;
  KT_CHECK_EQ(sem_trywait(&s), -1);
  KT_CHECK_EQ(errno, EAGAIN);
  KT_CHECK_EQ(sem_getvalue(&s, &v), 0);
  KT_CHECK_EQ(v, 0);
}

static void timeouts(void) {
  sem_init(&s, 0, 0);
  static const struct {
    int clock;
    long offset_ns;
    int use_clockwait;
    int error;
    long min_wait;
  } cases[] = {
      {0, 60000000, 0, ETIMEDOUT, 50000000},
      {0, -1000000, 0, ETIMEDOUT, 0},
      {1, 60000000, 1, ETIMEDOUT, 50000000},
      {0, 60000000, 1, ETIMEDOUT, 50000000},
      {2, 60000000, 1, EINVAL, 0},
  };
  for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    // The row with clock 2 expects the clock id itself to be refused, so its deadline is taken
    // from clock 0 and is otherwise valid.
    struct timespec at = tt_deadline(cases[i].clock == 2 ? 0 : cases[i].clock, cases[i].offset_ns);
    long t0 = tt_now_ns(1);
    errno = 0;
    int r = cases[i].use_clockwait ? sem_clockwait(&s, cases[i].clock, &at) : sem_timedwait(&s, &at);
    long waited = tt_now_ns(1) - t0;
    KT_CHECK_EQ(r, -1);
    KT_CHECK_EQ(errno, cases[i].error);
    // A 60 ms deadline must take at least 50 ms, while the one already 1 ms in the past may return
    // at once.
    KT_CHECK(waited >= cases[i].min_wait);
    KT_CHECK(waited < 5000000000L);
  }
  struct timespec bad = tt_deadline(0, 1000000);
  bad.tv_nsec = 1000000000;
  errno = 0;
  KT_CHECK_EQ(sem_timedwait(&s, &bad), -1);
  KT_CHECK_EQ(errno, EINVAL);
  /* Available: no deadline is looked at. */
  sem_post(&s);
  // The same malformed deadline that just gave EINVAL is now accepted, because the posted unit is
  // taken without waiting.
  KT_CHECK_EQ(sem_timedwait(&s, &bad), 0);
}

/* Sleepers: each post lets exactly one through; the value never reads negative. */
static volatile int passed;
static void *sleeper(void *arg) {
  (void)arg;
  if (sem_wait(&s) == 0) __atomic_fetch_add(&passed, 1, __ATOMIC_SEQ_CST);
  return 0;
}

static void sleepers(void) {
  sem_init(&s, 0, 0);
  passed = 0;
  pthread_t t[6];
  for (int i = 0; i < 6; i++) t[i] = tt_start(sleeper, 0);
  tt_sleep_ms(40);
  int v = -1;
  KT_CHECK_EQ(sem_getvalue(&s, &v), 0);
  KT_CHECK_EQ(v, 0);
  for (int k = 1; k <= 6; k++) {
    sem_post(&s);
    // Polls for about half a second at least for the k-th sleeper. The further 5 ms give a wrongly
    // woken extra thread time to show up as k + 1.
    for (int i = 0; i < 500 && passed < k; i++) tt_sleep_ms(1);
    tt_sleep_ms(5);
    KT_CHECK_EQ(passed, k);
  }
  for (int i = 0; i < 6; i++) tt_join(t[i]);
  KT_CHECK_EQ(sem_getvalue(&s, &v), 0);
  KT_CHECK_EQ(v, 0);
}

/* Many threads pass tokens through: nothing is created or lost. */
static sem_t tokens, done_tokens;
#define PASSES 30000
// Four threads compete for two tokens, spinning on odd rounds and blocking on even ones, so both
// ways of taking a unit are mixed. Each token goes back before the round is recorded.
static void *passer(void *arg) {
  (void)arg;
  for (int i = 0; i < PASSES; i++) {
    if (i & 1) {
      while (sem_trywait(&tokens)) {}
    } else {
      sem_wait(&tokens);
    }
    sem_post(&tokens);
    sem_post(&done_tokens);
  }
  return 0;
}

static void token_passing(int shared) {
  sem_init(&tokens, shared, 2);
  sem_init(&done_tokens, shared, 0);
  pthread_t t[4];
  for (int i = 0; i < 4; i++) t[i] = tt_start(passer, 0);
  for (int i = 0; i < 4; i++) tt_join(t[i]);
  int v = -1;
  sem_getvalue(&tokens, &v);
  KT_CHECK_EQ(v, 2);
  sem_getvalue(&done_tokens, &v);
  // 4 threads times 30000 rounds makes 120000 posts that nobody consumes.
  KT_CHECK_EQ(v, 4 * PASSES);
}

/* Two processes hand a turn back and forth through two shared semaphores. */
struct ping_pong {
  sem_t ping, pong;
  // Written only by the child between its wait and its post, and read by the parent after the
  // matching post, so the semaphores alone order the accesses.
  volatile int count;
};
static struct ping_pong *pp;

static int pong_side(void *arg) {
  (void)arg;
  for (int i = 0; i < 2000; i++) {
    if (sem_wait(&pp->ping)) return 1;
    pp->count++;
    sem_post(&pp->pong);
  }
  return 0;
}

static void between_processes(void) {
  pp = tt_shared_pages(4096);
  KT_CHECK_EQ(sem_init(&pp->ping, 1, 0), 0);
  KT_CHECK_EQ(sem_init(&pp->pong, 1, 0), 0);
  // Without sharing flags the child gets a copy of the address space, as with fork. Only the page
  // mapped shared beforehand is common to both.
  long pid = syscall(SYS_clone, 17, 0, 0, 0, 0);
  if (pid == 0) {
    char *tp;
    // The child's copied thread block still holds the parent's data, so the child stores its own
    // thread id there through the thread pointer. The fixed offset must follow the library's
    // thread layout.
    __asm__("mrs %0, tpidr_el0" : "=r"(tp));
    *(int *)(tp - 200 + 32) = (int)syscall(SYS_gettid);
    _exit(pong_side(0));
  }
  for (int i = 0; i < 2000; i++) {
    sem_post(&pp->ping);
    sem_wait(&pp->pong);
    // After round i the child has counted exactly i + 1 turns.
    if (pp->count != i + 1) break;
  }
  int status = -1;
  syscall(SYS_wait4, pid, &status, 0, 0);
  KT_CHECK_EQ(status, 0);
  KT_CHECK_EQ(pp->count, 2000);
  tt_unmap(pp, 4096);
}

int main(void) {
  limits();
  timeouts();
  between_processes();
  sleepers();
  token_passing(0);
  token_passing(1);
  return kt_finish();
}
