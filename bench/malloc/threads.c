/* Threads handing blocks to each other: every thread allocates a block, writes it, swaps it into a
 * shared exchange and frees the block it got back, which another thread allocated. The first
 * argument is the number of threads (default 4, at most 16); with 1 the same work runs on one
 * thread. Prints "producer_consumer_Nthreads<TAB>picoseconds-per-op" (per malloc/free pair). */
#include <pthread.h>
#include <stdlib.h>

#include "bench.h"

enum { max_threads = 16, ops_per_thread = 200000, slots = 1024 };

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

int main(int argc, char **argv) {
  int threads = 4;
  if (argc > 1) {
    threads = 0;
    for (const char *a = argv[1]; *a >= '0' && *a <= '9'; a++) threads = threads * 10 + (*a - '0');
    if (threads < 1 || threads > max_threads) return 2;
  }
  char name[32] = "producer_consumer_";
  int k = 18;
  if (threads >= 10) name[k++] = (char)('0' + threads / 10);
  name[k++] = (char)('0' + threads % 10);
  for (const char *s = "threads"; *s; s++) name[k++] = *s;
  name[k] = 0;
  pthread_t t[max_threads];
  unsigned long t0 = bench_now_ns();
  for (long i = 0; i < threads; i++) pthread_create(&t[i], 0, work, (void *)i);
  for (int i = 0; i < threads; i++) pthread_join(t[i], 0);
  bench_report(name, bench_now_ns() - t0, (unsigned long)threads * ops_per_thread);
  for (int i = 0; i < slots; i++) free(exchange[i]);
  return 0;
}
