/* A bounded queue between producers and consumers over one mutex and two condition variables.
 * Every item value is produced once; the consumers record each value they take in a bitmap, so a
 * lost, duplicated or torn item is caught, and the sums must match. A million items go through
 * the private condition variables; the process-shared ones and the timed waits on the monotonic
 * clock carry fewer. */
#define _GNU_SOURCE
#include "thread_test.h"

/* The queue is tiny beside the item counts, so both waits, for room and for an item, can come up
   many times in a run. */
#define CAPACITY 16
#define PRODUCERS 3
#define CONSUMERS 3

/* Once the threads run, m guards every field except limit and timed, which stay constant. The
   queued items sit at head up to head + count - 1, taken modulo CAPACITY. */
struct queue {
  pthread_mutex_t m;
  pthread_cond_t not_empty, not_full;
  long items[CAPACITY];
  int head, count;
  long next_value, limit;
  int producers_left;
  int timed;
};

static struct queue q;
static unsigned char seen[(1000000 + 7) / 8];
static volatile long consumed_sum, consumed_count, duplicates, out_of_range, wait_errors;

/* The deadline is 30 s ahead on clock 1, so it only fits condition variables that run set to that
   clock. A nonzero result is counted by the callers, which then test their condition again. */
static int wait_on(pthread_cond_t *c) {
  if (!q.timed) return pthread_cond_wait(c, &q.m);
  struct timespec at = tt_deadline(1, 30L * 1000000000L);
  return pthread_cond_timedwait(c, &q.m, &at);
}

static void *produce(void *arg) {
  (void)arg;
  for (;;) {
    pthread_mutex_lock(&q.m);
    /* The second test lets a producer stuck on a full queue leave once the others have handed out
       the last value. */
    while (q.count == CAPACITY && q.next_value < q.limit)
      if (wait_on(&q.not_full)) __atomic_fetch_add(&wait_errors, 1, __ATOMIC_RELAXED);
    /* Leaves with the mutex held; the code after the loop relies on that. */
    if (q.next_value == q.limit) break;
    long v = q.next_value++;
    /* First free slot behind the queued items: head 14 with count 5 gives 19 % 16 = 3. */
    q.items[(q.head + q.count) % CAPACITY] = v;
    q.count++;
    pthread_cond_signal(&q.not_empty);
    pthread_mutex_unlock(&q.m);
  }
  /* No signal follows the last producer, and several consumers may be asleep on an empty queue, so
     all must be woken to see that it is over. */
  if (--q.producers_left == 0) pthread_cond_broadcast(&q.not_empty);
  pthread_mutex_unlock(&q.m);
  return 0;
}

static void *consume(void *arg) {
  (void)arg;
  long sum = 0, count = 0;
  for (;;) {
    pthread_mutex_lock(&q.m);
    while (q.count == 0 && q.producers_left)
      if (wait_on(&q.not_empty)) __atomic_fetch_add(&wait_errors, 1, __ATOMIC_RELAXED);
    /* Empty here means that no producer is left either; items still queued at that point are
       drained first. */
    if (q.count == 0) {
      pthread_mutex_unlock(&q.m);
      break;
    }
    long v = q.items[q.head];
    q.head = (q.head + 1) % CAPACITY;
    q.count--;
    pthread_cond_signal(&q.not_full);
    pthread_mutex_unlock(&q.m);
    /* Must come before the bitmap access, which would otherwise index outside seen. */
    if (v < 0 || v >= q.limit) {
      __atomic_fetch_add(&out_of_range, 1, __ATOMIC_RELAXED);
      continue;
    }
    /* Runs without the mutex and eight values share a byte, hence the atomic or. The old byte it
       returns shows whether the value was taken before: 13 is bit 5 of byte 1. */
    if (__atomic_fetch_or(&seen[v / 8], (unsigned char)(1u << (v % 8)), __ATOMIC_RELAXED) & (1u << (v % 8)))
      __atomic_fetch_add(&duplicates, 1, __ATOMIC_RELAXED);
    sum += v;
    count++;
  }
  __atomic_fetch_add(&consumed_sum, sum, __ATOMIC_RELAXED);
  __atomic_fetch_add(&consumed_count, count, __ATOMIC_RELAXED);
  return 0;
}

static void run(const char *name, long items, int shared, int timed) {
  pthread_mutexattr_t ma;
  pthread_condattr_t ca;
  pthread_mutexattr_init(&ma);
  pthread_condattr_init(&ca);
  pthread_mutexattr_setpshared(&ma, shared);
  pthread_condattr_setpshared(&ca, shared);
  if (timed) pthread_condattr_setclock(&ca, 1);
  __builtin_memset(&q, 0, sizeof q);
  __builtin_memset(seen, 0, sizeof seen);
  pthread_mutex_init(&q.m, &ma);
  pthread_cond_init(&q.not_empty, &ca);
  pthread_cond_init(&q.not_full, &ca);
  q.limit = items;
  q.producers_left = PRODUCERS;
  q.timed = timed;
  consumed_sum = consumed_count = duplicates = out_of_range = wait_errors = 0;

  pthread_t t[PRODUCERS + CONSUMERS];
  /* Consumers may find the queue empty at first; they wait instead of leaving because
     producers_left is already set. */
  for (int i = 0; i < CONSUMERS; i++) t[i] = tt_start(consume, 0);
  for (int i = 0; i < PRODUCERS; i++) t[CONSUMERS + i] = tt_start(produce, 0);
  for (int i = 0; i < PRODUCERS + CONSUMERS; i++) tt_join(t[i]);

  int before = kt_failures;
  KT_CHECK_EQ(consumed_count, items);
  /* The values are 0 to items - 1, so a million items add up to 499999500000. */
  KT_CHECK_EQ(consumed_sum, items * (items - 1) / 2);
  KT_CHECK_EQ(duplicates, 0);
  KT_CHECK_EQ(out_of_range, 0);
  KT_CHECK_EQ(wait_errors, 0);
  long missing = 0;
  for (long v = 0; v < items; v++) missing += !(seen[v / 8] & (1u << (v % 8)));
  KT_CHECK_EQ(missing, 0);
  if (kt_failures != before) {
    kt_write(2, "in: ");
    kt_write(2, name);
    kt_write(2, "\n");
  }
  pthread_cond_destroy(&q.not_empty);
  pthread_cond_destroy(&q.not_full);
  pthread_mutex_destroy(&q.m);
}

int main(void) {
  run("private", 1000000, 0, 0);
  run("process-shared", 200000, 1, 0);
  run("private, timed on the monotonic clock", 200000, 0, 1);
  run("process-shared, timed on the monotonic clock", 100000, 1, 1);
  return kt_finish();
}
