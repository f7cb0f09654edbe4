/* Four threads handing blocks to each other: every thread allocates a block, writes it, swaps it
 * into a shared exchange and frees the block it got back, which another thread allocated. Needs
 * POSIX threads, so it builds against kest only once the library has them; against the peer it
 * runs now (cc -O2 -pthread). Prints "producer_consumer_4threads<TAB>picoseconds-per-op". */
#include <pthread.h>
#include <stdlib.h>

#include "bench.h"

enum { threads = 4, ops_per_thread = 200000, slots = 1024 };

static void *volatile exchange[slots];

static void *work(void *arg) {
  unsigned long seed = 0x9E3779B97F4A7C15UL * ((unsigned long)(size_t)arg + 1);
  for (int i = 0; i < ops_per_thread; i++) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    char *p = malloc(16 + (seed >> 40) % 2048);
    p[0] = (char)i;
    void *q = __atomic_exchange_n(&exchange[(seed >> 8) % slots], p, __ATOMIC_ACQ_REL);
    free(q);
  }
  return 0;
}

int main(void) {
  pthread_t t[threads];
  unsigned long t0 = bench_now_ns();
  for (long i = 0; i < threads; i++) pthread_create(&t[i], 0, work, (void *)i);
  for (int i = 0; i < threads; i++) pthread_join(t[i], 0);
  bench_report("producer_consumer_4threads", bench_now_ns() - t0, (unsigned long)threads * ops_per_thread);
  for (int i = 0; i < slots; i++) free(exchange[i]);
  return 0;
}
