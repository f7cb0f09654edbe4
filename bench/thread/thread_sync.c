/* Thread creation and the synchronisation primitives, uncontended and contended. */
#include <pthread.h>
#include <semaphore.h>

#include "bench.h"

/* Times each primitive first from a single thread, then lets threads compete for it or hand
   control back and forth. The mutex here serves the plain, contended and condition-variable runs,
   which follow one another and join their threads before returning, so one benchmark's threads
   never disturb the next. The counter is the work done inside the locks. The table at the end
   fixes the order, and main runs all of it or the entry that matches the argument. */
static pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
static volatile long counter;

static void mutex_uncontended(void) {
  const unsigned long n = 2000000;
  unsigned long t0 = bench_now_ns();
  for (unsigned long i = 0; i < n; i++) {
    pthread_mutex_lock(&m);
    counter++;
    pthread_mutex_unlock(&m);
  }
  bench_report("mutex lock+unlock, uncontended", bench_now_ns() - t0, n);
}

static void mutex_errorcheck_uncontended(void) {
  pthread_mutexattr_t a;
  pthread_mutex_t e;
  pthread_mutexattr_init(&a);
  /* This type makes the mutex track its owner, so that relocking or a foreign unlock returns an
     error. The loop otherwise matches mutex_uncontended, so the difference in time is the cost of
     that checking. */
  pthread_mutexattr_settype(&a, PTHREAD_MUTEX_ERRORCHECK);
  pthread_mutex_init(&e, &a);
  const unsigned long n = 2000000;
  unsigned long t0 = bench_now_ns();
  for (unsigned long i = 0; i < n; i++) {
    pthread_mutex_lock(&e);
    counter++;
    pthread_mutex_unlock(&e);
  }
  bench_report("errorcheck mutex lock+unlock, uncontended", bench_now_ns() - t0, n);
}

#define CONTENDERS 4
#define CONTENDED_ROUNDS 200000
static void *contend(void *arg) {
  (void)arg;
  for (int i = 0; i < CONTENDED_ROUNDS; i++) {
    pthread_mutex_lock(&m);
    counter++;
    pthread_mutex_unlock(&m);
  }
  return 0;
}

static void mutex_contended(void) {
  pthread_t t[CONTENDERS];
  /* The clock starts before the threads exist, so their creation and joining are spread over the 4
     * 200000 = 800000 reported pairs. */
  unsigned long t0 = bench_now_ns();
  for (int i = 0; i < CONTENDERS; i++) pthread_create(&t[i], 0, contend, 0);
  for (int i = 0; i < CONTENDERS; i++) pthread_join(t[i], 0);
  bench_report("mutex lock+unlock, 4 threads contending", bench_now_ns() - t0,
               (unsigned long)CONTENDERS * CONTENDED_ROUNDS);
}

/* One condition variable serves both directions: there are two threads, and the one that signals
   has just changed turn, so only the other can be waiting. */
static pthread_cond_t ping = PTHREAD_COND_INITIALIZER;
/* Whose move it is: 1 for ponger, 0 for cond_ping_pong. It changes under m once the thread is
   running. */
static volatile int turn;
#define PINGS 50000
static void *ponger(void *arg) {
  (void)arg;
  pthread_mutex_lock(&m);
  for (int i = 0; i < PINGS; i++) {
    while (turn != 1) pthread_cond_wait(&ping, &m);
    /* Handing the turn back before signalling lets the other side's loop end when it wakes. This
       thread then finds turn at 0 and waits, which releases m. */
    turn = 0;
    pthread_cond_signal(&ping);
  }
  pthread_mutex_unlock(&m);
  return 0;
}

static void cond_ping_pong(void) {
  pthread_t t;
  /* Must precede the thread's creation, as ponger may test turn at once. */
  turn = 0;
  pthread_create(&t, 0, ponger, 0);
  unsigned long t0 = bench_now_ns();
  pthread_mutex_lock(&m);
  for (int i = 0; i < PINGS; i++) {
    /* If ponger has not reached its wait yet, the signal is lost but turn is not: it finds 1 and
       skips waiting. */
    turn = 1;
    pthread_cond_signal(&ping);
    while (turn != 0) pthread_cond_wait(&ping, &m);
  }
  pthread_mutex_unlock(&m);
  pthread_join(t, 0);
  bench_report("condition variable ping-pong, round trip", bench_now_ns() - t0, PINGS);
}

static void *nothing(void *arg) { return arg; }

static void create_join(void) {
  const unsigned long n = 3000;
  unsigned long t0 = bench_now_ns();
  /* Each thread is joined before the next is created, so at most one extra thread exists at a
     time. */
  for (unsigned long i = 0; i < n; i++) {
    pthread_t t;
    pthread_create(&t, 0, nothing, 0);
    pthread_join(t, 0);
  }
  bench_report("pthread_create+pthread_join", bench_now_ns() - t0, n);
}

static pthread_once_t once = PTHREAD_ONCE_INIT;
static void init_once(void) { counter++; }

static void once_fast_path(void) {
  /* Runs the initialiser outside the timing, leaving the loop to measure just the completed case. */
  pthread_once(&once, init_once);
  const unsigned long n = 10000000;
  unsigned long t0 = bench_now_ns();
  for (unsigned long i = 0; i < n; i++) pthread_once(&once, init_once);
  bench_report("pthread_once, already done", bench_now_ns() - t0, n);
}

static void sem_uncontended(void) {
  sem_t s;
  sem_init(&s, 0, 0);
  const unsigned long n = 2000000;
  unsigned long t0 = bench_now_ns();
  for (unsigned long i = 0; i < n; i++) {
    /* Posting first raises the count from 0 to 1, so the wait takes it without blocking. */
    sem_post(&s);
    sem_wait(&s);
  }
  bench_report("sem_post+sem_wait, uncontended", bench_now_ns() - t0, n);
}

/* One semaphore per direction. With a single one, a thread could consume its own post and the
   strict alternation would be lost. */
static sem_t sa, sb;
#define SEM_PINGS 50000
static void *sem_ponger(void *arg) {
  (void)arg;
  for (int i = 0; i < SEM_PINGS; i++) {
    sem_wait(&sa);
    sem_post(&sb);
  }
  return 0;
}

static void sem_ping_pong(void) {
  sem_init(&sa, 0, 0);
  sem_init(&sb, 0, 0);
  pthread_t t;
  pthread_create(&t, 0, sem_ponger, 0);
  unsigned long t0 = bench_now_ns();
  for (int i = 0; i < SEM_PINGS; i++) {
    sem_post(&sa);
    sem_wait(&sb);
  }
  pthread_join(t, 0);
  bench_report("semaphore ping-pong, round trip", bench_now_ns() - t0, SEM_PINGS);
}

static void rwlock_read_uncontended(void) {
  pthread_rwlock_t l = PTHREAD_RWLOCK_INITIALIZER;
  const unsigned long n = 2000000;
  unsigned long t0 = bench_now_ns();
  for (unsigned long i = 0; i < n; i++) {
    pthread_rwlock_rdlock(&l);
    /* Incrementing under a read lock is sound only because a single thread runs here. */
    counter++;
    pthread_rwlock_unlock(&l);
  }
  bench_report("rwlock rdlock+unlock, uncontended", bench_now_ns() - t0, n);
}

static const struct {
  const char *name;
  void (*run)(void);
} benchmarks[] = {
    {"mutex", mutex_uncontended},
    {"errorcheck", mutex_errorcheck_uncontended},
    {"once", once_fast_path},
    {"sem", sem_uncontended},
    {"rwlock", rwlock_read_uncontended},
    {"contended", mutex_contended},
    {"cond", cond_ping_pong},
    {"sempingpong", sem_ping_pong},
    {"create", create_join},
};

static int same(const char *a, const char *b) {
  while (*a && *a == *b) a++, b++;
  /* Equal only if both strings ended together: "sem" against "sempingpong" stops at the terminator
     and 'p', so it does not match. */
  return *a == *b;
}

/* With an argument, runs only the benchmark of that name ("none": nothing, for a baseline). */
int main(int argc, char **argv) {
  for (unsigned i = 0; i < sizeof benchmarks / sizeof benchmarks[0]; i++)
    if (argc < 2 || same(argv[1], benchmarks[i].name)) benchmarks[i].run();
  BENCH_KEEP(counter);
  return 0;
}
