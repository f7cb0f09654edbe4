/* Mutual exclusion under contention, for every mutex kind: N threads each make M increments of a
 * plain counter inside the critical section (a load and a store with room between them), through
 * lock, trylock and timedlock in turn. The total must be exactly N x M, and no thread may ever find
 * another inside. Spin locks, write-locked read-write locks and a semaphore used as a lock take
 * the same test. */
// test: vm
#define _GNU_SOURCE
#include <semaphore.h>

#include "thread_test.h"

// Runs one contention test over a table of locks. For each entry main sets the current subject,
// clears the tallies, prepares the lock and starts the workers, which call enter and leave around
// the increment and pick the lock operations from the current subject. The locks and tallies are
// globals reused by each entry, so main changes them only while no worker runs and reads the
// totals after joining them all. Kinds the kernel cannot provide are reported and skipped.
#define THREADS 4
// Per thread, so a full run must count to 4 x 40000 = 160000, and a priority-inheriting one to 4 x
// 10000 = 40000.
#define ROUNDS 40000

enum { use_mutex, use_spin, use_rwlock, use_sem };

struct subject {
  const char *name;
  int how;
  // Read only for mutexes. A type of -1 asks for the static initializer and ignores the other
  // three; robust is a flag, and pshared is passed on as the attribute value.
  int type, robust, protocol, pshared;
};

static const struct subject subjects[] = {
    {"normal (static initializer)", use_mutex, -1, 0, 0, 0},
    {"normal", use_mutex, PTHREAD_MUTEX_NORMAL, 0, PTHREAD_PRIO_NONE, 0},
    {"normal process-shared", use_mutex, PTHREAD_MUTEX_NORMAL, 0, PTHREAD_PRIO_NONE, 1},
    {"recursive", use_mutex, PTHREAD_MUTEX_RECURSIVE, 0, PTHREAD_PRIO_NONE, 0},
    {"errorcheck", use_mutex, PTHREAD_MUTEX_ERRORCHECK, 0, PTHREAD_PRIO_NONE, 0},
    {"errorcheck process-shared", use_mutex, PTHREAD_MUTEX_ERRORCHECK, 0, PTHREAD_PRIO_NONE, 1},
    {"robust normal", use_mutex, PTHREAD_MUTEX_NORMAL, 1, PTHREAD_PRIO_NONE, 0},
    {"robust recursive process-shared", use_mutex, PTHREAD_MUTEX_RECURSIVE, 1, PTHREAD_PRIO_NONE, 1},
    {"priority-inheriting", use_mutex, PTHREAD_MUTEX_NORMAL, 0, PTHREAD_PRIO_INHERIT, 0},
    {"priority-inheriting recursive", use_mutex, PTHREAD_MUTEX_RECURSIVE, 0, PTHREAD_PRIO_INHERIT, 0},
    {"priority-inheriting errorcheck shared", use_mutex, PTHREAD_MUTEX_ERRORCHECK, 0, PTHREAD_PRIO_INHERIT, 1},
    {"robust priority-inheriting", use_mutex, PTHREAD_MUTEX_NORMAL, 1, PTHREAD_PRIO_INHERIT, 0},
    {"spin lock", use_spin, 0, 0, 0, 0},
    {"read-write lock (writers)", use_rwlock, 0, 0, 0, 0},
    {"semaphore of one", use_sem, 0, 0, 0, 0},
};

static const struct subject *current;
static pthread_mutex_t mutex;
static pthread_spinlock_t spin;
static pthread_rwlock_t rwlock;
static sem_t sem;
// Volatile but not atomic on purpose: only the lock under test protects it, so a lock that lets
// two threads in can lose increments.
static volatile long counter;
static volatile int inside;
static volatile int overlaps;
static volatile int errors;

static void enter(int round) {
  int r = 0;
  switch (current->how) {
    case use_mutex:
      // Rounds 0, 3, 6 lock, rounds 1, 4, 7 spin on trylock, and rounds 2, 5, 8 use a timed lock,
      // so the three ways in compete with each other.
      if (round % 3 == 0) {
        r = pthread_mutex_lock(&mutex);
      } else if (round % 3 == 1) {
        while ((r = pthread_mutex_trylock(&mutex)) == EBUSY) {}
      } else {
        // Far longer than any expected wait; if a wakeup is lost, the timeout is counted as an
        // error instead of hanging the test.
        struct timespec at = tt_deadline(0, 60L * 1000000000L);
        r = pthread_mutex_timedlock(&mutex, &at);
      }
      // Recursive kinds are taken twice, which leave() matches with two unlocks; the first of them
      // must not let another thread in.
      if (r == 0 && current->type == PTHREAD_MUTEX_RECURSIVE) r = pthread_mutex_lock(&mutex);
      break;
    case use_spin:
      // Odd rounds block in the lock call and even rounds spin on trylock.
      r = round & 1 ? pthread_spin_lock(&spin) : 0;
      if (!(round & 1))
        while (pthread_spin_trylock(&spin)) {}
      break;
    case use_rwlock:
      if (round & 1)
        r = pthread_rwlock_wrlock(&rwlock);
      else
        while ((r = pthread_rwlock_trywrlock(&rwlock)) == EBUSY) {}
      break;
    case use_sem:
      r = sem_wait(&sem);
      break;
  }
  // Atomic because a thread whose lock call failed is not protected by the lock. It still goes on
  // into the critical section.
  if (r) __atomic_fetch_add(&errors, 1, __ATOMIC_RELAXED);
}

static void leave(void) {
  int r = 0;
  switch (current->how) {
    case use_mutex:
      if (current->type == PTHREAD_MUTEX_RECURSIVE) r = pthread_mutex_unlock(&mutex);
      r |= pthread_mutex_unlock(&mutex);
      break;
    case use_spin: r = pthread_spin_unlock(&spin); break;
    case use_rwlock: r = pthread_rwlock_unlock(&rwlock); break;
    case use_sem: r = sem_post(&sem); break;
  }
  if (r) __atomic_fetch_add(&errors, 1, __ATOMIC_RELAXED);
}

static void *worker(void *arg) {
  long rounds = (long)arg;
  for (int i = 0; i < rounds; i++) {
    enter(i);
    // The exchange returns the old value, so a 1 means another thread has entered and not yet
    // left. Relaxed order keeps this check from supplying the ordering the lock should give.
    if (__atomic_exchange_n(&inside, 1, __ATOMIC_RELAXED)) overlaps = overlaps + 1;
    long v = counter;
    // Keeps the compiler from moving memory accesses across this point, so the load and the store
    // stay apart.
    __asm__ __volatile__("" ::: "memory");
    // Every 64th round gives up the processor with the lock held, 625 times in 40000 rounds, so
    // that others run into a held lock even on one processor.
    if ((i & 63) == 0) syscall(SYS_sched_yield);
    counter = v + 1;
    // Must come before leave(); cleared afterwards, it could erase the next owner's mark or be
    // seen by it as a false overlap.
    __atomic_store_n(&inside, 0, __ATOMIC_RELAXED);
    leave();
  }
  return 0;
}

/* Sets up the lock; returns 0 when the kernel lacks what the kind needs. */
static int prepare(const struct subject *s) {
  pthread_mutexattr_t a;
  int r;
  // Mutexes match no case here and carry on below.
  switch (s->how) {
    case use_spin: return pthread_spin_init(&spin, 0) == 0;
    case use_rwlock: return pthread_rwlock_init(&rwlock, 0) == 0;
    case use_sem: return sem_init(&sem, 0, 1) == 0;
  }
  if (s->type < 0) {
    pthread_mutex_t initial = PTHREAD_MUTEX_INITIALIZER;
    // The initializer macro is meant for a declaration, so a fresh local is built and copied over
    // the global before any thread uses it.
    mutex = initial;
    return 1;
  }
  pthread_mutexattr_init(&a);
  KT_CHECK_EQ(pthread_mutexattr_settype(&a, s->type), 0);
  KT_CHECK_EQ(pthread_mutexattr_setpshared(&a, s->pshared), 0);
  if (s->robust && (r = pthread_mutexattr_setrobust(&a, PTHREAD_MUTEX_ROBUST)) != 0) {
    // ENOSYS is the only acceptable reason to skip; another error counts as a failure as well.
    KT_CHECK_EQ(r, ENOSYS);
    return 0;
  }
  if (s->protocol && (r = pthread_mutexattr_setprotocol(&a, s->protocol)) != 0) {
    KT_CHECK_EQ(r, ENOSYS);
    return 0;
  }
  KT_CHECK_EQ(pthread_mutex_init(&mutex, &a), 0);
  return 1;
}

int main(void) {
  for (unsigned k = 0; k < sizeof subjects / sizeof subjects[0]; k++) {
    const struct subject *s = &subjects[k];
    current = s;
    counter = 0;
    overlaps = 0;
    errors = 0;
    if (!prepare(s)) {
      kt_write(1, "skipped (no kernel support): ");
      tt_note(s->name);
      continue;
    }
    /* Every contended priority-inheriting lock and unlock is a system call: fewer rounds. */
    long rounds = s->protocol ? ROUNDS / 4 : ROUNDS;
    pthread_t t[THREADS];
    for (int i = 0; i < THREADS; i++) t[i] = tt_start(worker, (void *)rounds);
    for (int i = 0; i < THREADS; i++) tt_join(t[i]);
    // Prints the subject's name first, since the checks below do not say which lock they were
    // testing.
    if (counter != THREADS * rounds || overlaps || errors) {
      kt_write(2, "failed: ");
      kt_write(2, s->name);
      kt_write(2, "\n");
    }
    KT_CHECK_EQ(counter, THREADS * rounds);
    KT_CHECK_EQ(overlaps, 0);
    KT_CHECK_EQ(errors, 0);
    // The same mutex object is initialised again for the next subject, so it is destroyed first;
    // success also shows that nobody still holds it.
    if (s->how == use_mutex) KT_CHECK_EQ(pthread_mutex_destroy(&mutex), 0);
  }
  return kt_finish();
}
