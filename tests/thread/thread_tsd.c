/* Thread-specific data: key numbers, values private to each thread, destructors run in rounds at
 * thread exit (at most four, as long as destructors store new values), deleted keys cleared in
 * every thread, and the 128-key limit. */
#define _GNU_SOURCE
#include <limits.h>

#include "thread_test.h"

static pthread_key_t k_a, k_b;
static volatile int calls_a, calls_b;
static void *last_a;

static void destroy_a(void *v) {
  calls_a++;
  last_a = v;
}

/* Stores a fresh value each time it runs: it is called again in the next round. */
static void destroy_b(void *v) {
  calls_b++;
  pthread_setspecific(k_b, (void *)((long)v + 1));
}

static void *use_keys(void *arg) {
  KT_CHECK(pthread_getspecific(k_a) == 0);
  KT_CHECK_EQ(pthread_setspecific(k_a, arg), 0);
  KT_CHECK(pthread_getspecific(k_a) == arg);
  if (arg == (void *)2) pthread_setspecific(k_b, (void *)100);
  return 0;
}

static void destructor_rounds(void) {
  KT_CHECK_EQ(pthread_key_create(&k_a, destroy_a), 0);
  KT_CHECK_EQ(pthread_key_create(&k_b, destroy_b), 0);
  calls_a = calls_b = 0;
  tt_join(tt_start(use_keys, (void *)1));
  KT_CHECK_EQ(calls_a, 1);
  KT_CHECK(last_a == (void *)1);
  KT_CHECK_EQ(calls_b, 0);
  calls_a = 0;
  tt_join(tt_start(use_keys, (void *)2));
  KT_CHECK_EQ(calls_a, 1);
  KT_CHECK_EQ(calls_b, PTHREAD_DESTRUCTOR_ITERATIONS);
  /* The main thread's values are its own. */
  KT_CHECK(pthread_getspecific(k_a) == 0);
  pthread_setspecific(k_a, (void *)5);
  tt_join(tt_start(use_keys, (void *)3));
  KT_CHECK(pthread_getspecific(k_a) == (void *)5);
  pthread_setspecific(k_a, 0);
  pthread_key_delete(k_a);
  pthread_key_delete(k_b);
}

/* A null value is never destroyed; neither is a value of a key without destructor. */
static pthread_key_t plain;
static void *set_null_and_plain(void *arg) {
  pthread_setspecific(k_a, (void *)1);
  pthread_setspecific(k_a, 0);
  pthread_setspecific(plain, arg);
  return 0;
}

static void nothing_to_destroy(void) {
  pthread_key_create(&k_a, destroy_a);
  pthread_key_create(&plain, 0);
  calls_a = 0;
  tt_join(tt_start(set_null_and_plain, (void *)7));
  KT_CHECK_EQ(calls_a, 0);
  pthread_key_delete(k_a);
  pthread_key_delete(plain);
}

/* Deleting a key clears it in every thread. */
static volatile int phase;
static void *hold_value(void *arg) {
  pthread_key_t *k = arg;
  pthread_setspecific(*k, (void *)9);
  phase = 1;
  while (phase != 2) syscall(SYS_sched_yield);
  void *v = pthread_getspecific(*k);
  return v;
}

static void delete_clears_everywhere(void) {
  pthread_key_t k;
  pthread_key_create(&k, destroy_a);
  phase = 0;
  calls_a = 0;
  pthread_t t = tt_start(hold_value, &k);
  while (phase != 1) syscall(SYS_sched_yield);
  pthread_setspecific(k, (void *)8);
  KT_CHECK_EQ(pthread_key_delete(k), 0);
  KT_CHECK(pthread_getspecific(k) == 0);
  /* The same number comes back, empty in every thread. */
  pthread_key_t again;
  KT_CHECK_EQ(pthread_key_create(&again, 0), 0);
  KT_CHECK_EQ(again, k);
  phase = 2;
  KT_CHECK(tt_join(t) == 0);
  KT_CHECK_EQ(calls_a, 0);
  pthread_key_delete(again);
}

/* Key numbers: the search starts at the last key handed out. Runs first, in a fresh process. */
static void numbering(void) {
  pthread_key_t a, b, c, d, e;
  KT_CHECK_EQ(pthread_key_create(&a, 0), 0);
  KT_CHECK_EQ(pthread_key_create(&b, 0), 0);
  KT_CHECK_EQ(pthread_key_create(&c, 0), 0);
  KT_CHECK_EQ(a, 0);
  KT_CHECK_EQ(b, 1);
  KT_CHECK_EQ(c, 2);
  pthread_key_delete(c);
  KT_CHECK_EQ(pthread_key_create(&d, 0), 0);
  KT_CHECK_EQ(d, 2);
  pthread_key_delete(a);
  KT_CHECK_EQ(pthread_key_create(&e, 0), 0);
  KT_CHECK_EQ(e, 3);
  pthread_key_delete(b);
  pthread_key_delete(d);
  pthread_key_delete(e);
}

static void limit(void) {
  pthread_key_t keys[PTHREAD_KEYS_MAX + 1];
  int made = 0;
  while (made < PTHREAD_KEYS_MAX + 1 && pthread_key_create(&keys[made], 0) == 0) made++;
  KT_CHECK_EQ(made, PTHREAD_KEYS_MAX);
  pthread_key_t k;
  KT_CHECK_EQ(pthread_key_create(&k, 0), EAGAIN);
  for (int i = 0; i < made; i++) pthread_key_delete(keys[i]);
  KT_CHECK_EQ(pthread_key_create(&k, 0), 0);
  pthread_key_delete(k);
}

int main(void) {
  numbering();
  destructor_rounds();
  nothing_to_destroy();
  delete_clears_everywhere();
  limit();
  return kt_finish();
}
