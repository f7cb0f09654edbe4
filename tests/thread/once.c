/* pthread_once: the routine runs once however many threads race for it, latecomers return only
 * after it has finished, and a routine that ends its thread leaves the control as if it had never
 * run, so the next caller runs it again. */
#define _GNU_SOURCE
#include "thread_test.h"

static pthread_once_t once = PTHREAD_ONCE_INIT;
static volatile int runs, finished, saw_unfinished;

static void slow_init(void) {
  __atomic_fetch_add(&runs, 1, __ATOMIC_SEQ_CST);
  tt_sleep_ms(50);
  finished = 1;
}

static void *racer(void *arg) {
  (void)arg;
  KT_CHECK_EQ(pthread_once(&once, slow_init), 0);
  if (!finished) saw_unfinished = 1;
  return 0;
}

static void races(void) {
  pthread_t t[8];
  for (int i = 0; i < 8; i++) t[i] = tt_start(racer, 0);
  for (int i = 0; i < 8; i++) tt_join(t[i]);
  KT_CHECK_EQ(runs, 1);
  KT_CHECK_EQ(saw_unfinished, 0);
  KT_CHECK_EQ(pthread_once(&once, slow_init), 0);
  KT_CHECK_EQ(runs, 1);
}

static pthread_once_t aborted = PTHREAD_ONCE_INIT;
static volatile int attempts, waiter_done;

static void init_that_exits(void) {
  if (__atomic_add_fetch(&attempts, 1, __ATOMIC_SEQ_CST) == 1) {
    tt_sleep_ms(50); /* let the waiter block */
    pthread_exit(0);
  }
}

static void *first_caller(void *arg) {
  (void)arg;
  pthread_once(&aborted, init_that_exits);
  return (void *)1; /* not reached */
}

static void *second_caller(void *arg) {
  (void)arg;
  pthread_once(&aborted, init_that_exits);
  waiter_done = 1;
  return 0;
}

static void rollback(void) {
  pthread_t first = tt_start(first_caller, 0);
  tt_sleep_ms(10);
  pthread_t second = tt_start(second_caller, 0);
  KT_CHECK(tt_join(first) == 0);
  tt_join(second);
  /* The waiter was woken and ran the routine itself. */
  KT_CHECK_EQ(attempts, 2);
  KT_CHECK_EQ(waiter_done, 1);
  KT_CHECK_EQ(pthread_once(&aborted, init_that_exits), 0);
  KT_CHECK_EQ(attempts, 2);
}

int main(void) {
  races();
  rollback();
  return kt_finish();
}
