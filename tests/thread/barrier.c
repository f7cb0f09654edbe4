/* Barriers reused for many rounds: nobody leaves a round before everybody has arrived, exactly one
 * thread per round is the serial thread, and no thread of the next round gets through early.
 * Private and process-shared barriers, the latter also between processes. */
// test: vm
#define _GNU_SOURCE
#include "thread_test.h"

#define THREADS 5
#define ROUNDS 3000

static pthread_barrier_t b;
static volatile int arrived_round[THREADS];
static volatile int serials[ROUNDS];
static volatile int early, errors;

static void *runner(void *arg) {
  long me = (long)arg;
  for (int round = 0; round < ROUNDS; round++) {
    arrived_round[me] = round;
    int r = pthread_barrier_wait(&b);
    if (r == PTHREAD_BARRIER_SERIAL_THREAD)
      __atomic_fetch_add(&serials[round], 1, __ATOMIC_RELAXED);
    else if (r != 0)
      __atomic_fetch_add(&errors, 1, __ATOMIC_RELAXED);
    /* Everybody has arrived at this round, and nobody can be further than the next one. */
    for (int i = 0; i < THREADS; i++) {
      int seen = arrived_round[i];
      if (seen != round && seen != round + 1) __atomic_fetch_add(&early, 1, __ATOMIC_RELAXED);
    }
  }
  return 0;
}

static void rounds(int shared) {
  pthread_barrierattr_t a;
  pthread_barrierattr_init(&a);
  KT_CHECK_EQ(pthread_barrierattr_setpshared(&a, shared), 0);
  KT_CHECK_EQ(pthread_barrier_init(&b, &a, THREADS), 0);
  early = errors = 0;
  for (int i = 0; i < ROUNDS; i++) serials[i] = 0;
  pthread_t t[THREADS];
  for (long i = 0; i < THREADS; i++) t[i] = tt_start(runner, (void *)i);
  for (int i = 0; i < THREADS; i++) tt_join(t[i]);
  int wrong = 0;
  for (int i = 0; i < ROUNDS; i++) wrong += serials[i] != 1;
  KT_CHECK_EQ(wrong, 0);
  KT_CHECK_EQ(early, 0);
  KT_CHECK_EQ(errors, 0);
  KT_CHECK_EQ(pthread_barrier_destroy(&b), 0);
}

static void counts(void) {
  pthread_barrier_t one;
  KT_CHECK_EQ(pthread_barrier_init(&one, 0, 0), EINVAL);
  KT_CHECK_EQ(pthread_barrier_init(&one, 0, 0x80000000u), EINVAL);
  KT_CHECK_EQ(pthread_barrier_init(&one, 0, 1), 0);
  for (int i = 0; i < 3; i++) KT_CHECK_EQ(pthread_barrier_wait(&one), PTHREAD_BARRIER_SERIAL_THREAD);
  pthread_barrierattr_t a;
  int v = -1;
  pthread_barrierattr_init(&a);
  KT_CHECK_EQ(pthread_barrierattr_getpshared(&a, &v), 0);
  KT_CHECK_EQ(v, PTHREAD_PROCESS_PRIVATE);
  KT_CHECK_EQ(pthread_barrierattr_setpshared(&a, 2), EINVAL);
  KT_CHECK_EQ(pthread_barrierattr_setpshared(&a, PTHREAD_PROCESS_SHARED), 0);
  KT_CHECK_EQ(pthread_barrierattr_getpshared(&a, &v), 0);
  KT_CHECK_EQ(v, PTHREAD_PROCESS_SHARED);
  KT_CHECK_EQ(pthread_barrier_init(&one, &a, 1), 0);
  KT_CHECK_EQ(pthread_barrier_wait(&one), PTHREAD_BARRIER_SERIAL_THREAD);
  KT_CHECK_EQ(pthread_barrier_destroy(&one), 0);
  KT_CHECK_EQ(pthread_barrierattr_destroy(&a), 0);
}

/* Between processes: the parent and two children share a barrier in shared memory. */
struct shared_area {
  pthread_barrier_t b;
  volatile int step[3];
  volatile int serial_total, bad;
};

static struct shared_area *area;

static int child_body(void *arg) {
  long me = (long)arg;
  for (int round = 0; round < 500; round++) {
    area->step[me] = round;
    int r = pthread_barrier_wait(&area->b);
    if (r == PTHREAD_BARRIER_SERIAL_THREAD) __atomic_fetch_add(&area->serial_total, 1, __ATOMIC_RELAXED);
    for (int i = 0; i < 3; i++)
      if (area->step[i] != round && area->step[i] != round + 1) __atomic_fetch_add(&area->bad, 1, __ATOMIC_RELAXED);
  }
  return 0;
}

/* Runs a child process (a plain clone) without capturing its output. */
static long spawn(int (*fn)(void *), void *arg) {
  long pid = syscall(SYS_clone, 17, 0, 0, 0, 0);
  if (pid == 0) {
    char *tp;
    __asm__("mrs %0, tpidr_el0" : "=r"(tp));
    *(int *)(tp - 200 + 32) = (int)syscall(SYS_gettid);
    _exit(fn(arg));
  }
  return pid;
}

static void between_processes(void) {
  area = tt_shared_pages(4096);
  pthread_barrierattr_t a;
  pthread_barrierattr_init(&a);
  pthread_barrierattr_setpshared(&a, PTHREAD_PROCESS_SHARED);
  pthread_barrier_init(&area->b, &a, 3);
  long p1 = spawn(child_body, (void *)1), p2 = spawn(child_body, (void *)2);
  child_body((void *)0);
  int status1 = -1, status2 = -1;
  syscall(SYS_wait4, p1, &status1, 0, 0);
  syscall(SYS_wait4, p2, &status2, 0, 0);
  KT_CHECK_EQ(status1, 0);
  KT_CHECK_EQ(status2, 0);
  KT_CHECK_EQ(area->serial_total, 500);
  KT_CHECK_EQ(area->bad, 0);
  KT_CHECK_EQ(pthread_barrier_destroy(&area->b), 0);
  tt_unmap(area, 4096);
}

int main(void) {
  counts();
  between_processes(); /* before any thread exists, so the children start with one thread */
  rounds(0);
  rounds(1);
  return kt_finish();
}
