/* Many threads: a thousand created and joined one after another, a hundred alive at once, and
 * detached ones; afterwards the process has exactly the mappings it started with. */
// test: vm
#define _GNU_SOURCE
#include "thread_test.h"

static volatile int release, alive;

static void *count_self(void *arg) {
  __atomic_fetch_add(&alive, 1, __ATOMIC_SEQ_CST);
  while (!release) tt_sleep_ms(1);
  __atomic_fetch_sub(&alive, 1, __ATOMIC_SEQ_CST);
  return arg;
}

static void *identity(void *arg) { return arg; }

int main(void) {
  long start = tt_mapping_count();
  KT_CHECK(start > 0);

  for (long i = 0; i < 1000; i++) {
    pthread_t t = tt_start(identity, (void *)i);
    if ((long)tt_join(t) != i) {
      KT_CHECK(0);
      break;
    }
  }
  KT_CHECK_EQ(tt_mapping_count(), start);

  pthread_t t[100];
  release = 0;
  for (long i = 0; i < 100; i++) t[i] = tt_start(count_self, (void *)i);
  for (int i = 0; i < 5000 && alive < 100; i++) tt_sleep_ms(1);
  KT_CHECK_EQ(alive, 100);
  KT_CHECK(tt_mapping_count() > start);
  release = 1;
  for (long i = 0; i < 100; i++) KT_CHECK_EQ((long)tt_join(t[i]), i);
  KT_CHECK_EQ(alive, 0);
  KT_CHECK_EQ(tt_mapping_count(), start);

  /* Detached threads unmap themselves. */
  pthread_attr_t a;
  pthread_attr_init(&a);
  pthread_attr_setdetachstate(&a, PTHREAD_CREATE_DETACHED);
  release = 1;
  for (int round = 0; round < 10; round++) {
    for (int i = 0; i < 50; i++) {
      pthread_t d;
      KT_CHECK_EQ(pthread_create(&d, &a, count_self, 0), 0);
    }
  }
  for (int i = 0; i < 5000 && (alive || tt_mapping_count() != start); i++) tt_sleep_ms(1);
  KT_CHECK_EQ(tt_mapping_count(), start);
  return kt_finish();
}
