/* Workloads that empty and refill many size classes at once, where an allocator that returns
 * empty slabs eagerly could map and unmap at a high rate. Run one per process (the name is the
 * first argument); count the memory system calls of a run with the emulator's -strace (see run).
 *
 * rounds_200x200: 200 rounds; each allocates 200 blocks of 16-2015 bytes (uniform), writes
 *   one byte of each and frees them all.
 * gc_generations: 300 collection cycles of a garbage-collected interpreter's heap: each cycle
 *   allocates 2,000 objects (three in four of 16-120 bytes, the rest 120-3000 bytes; one in
 *   fifty 4-40 KiB), then frees every young object but one in twenty, which survives into the
 *   old generation; an old generation above 2,000 objects is halved at random.
 * Prints "name<TAB>picoseconds-per-op" (one op: one malloc and its free). */
#include <stdlib.h>

#include "bench.h"


static int streq(const char *a, const char *b) {
  while (*a && *a == *b) a++, b++;
  return *a == *b;
}

static void rounds_200x200(void) {
  enum { rounds = 200, blocks = 200 };
  static char *p[blocks];
  unsigned long t0 = bench_now_ns();
  for (int r = 0; r < rounds; r++) {
    for (int i = 0; i < blocks; i++) {
      p[i] = malloc(16 + bench_random() % 2000);
      p[i][0] = (char)i;
    }
    BENCH_CLOBBER();
    for (int i = 0; i < blocks; i++) free(p[i]);
  }
  bench_report("rounds_200x200_16_2015", bench_now_ns() - t0, (unsigned long)rounds * blocks);
}

static unsigned long object_size(void) {
  unsigned long r = bench_random();
  if (r % 50 == 0) return 4096 + (r >> 8) % 36864;
  if (r % 4 != 0) return 16 + (r >> 8) % 105;
  return 120 + (r >> 8) % 2881;
}

static void gc_generations(void) {
  enum { cycles = 300, young_count = 2000, old_limit = 2000 };
  static char *young[young_count], *old[old_limit + young_count];
  unsigned long old_count = 0, ops = 0;
  unsigned long t0 = bench_now_ns();
  for (int c = 0; c < cycles; c++) {
    for (int i = 0; i < young_count; i++) {
      unsigned long n = object_size();
      young[i] = malloc(n);
      young[i][0] = 1;
      young[i][n - 1] = 2;
    }
    ops += young_count;
    BENCH_CLOBBER();
    for (int i = 0; i < young_count; i++) {
      if (bench_random() % 20 == 0) old[old_count++] = young[i];
      else free(young[i]);
    }
    if (old_count > old_limit) {
      unsigned long kept = 0;
      for (unsigned long i = 0; i < old_count; i++) {
        if (bench_random() % 2) old[kept++] = old[i];
        else free(old[i]);
      }
      old_count = kept;
    }
  }
  bench_report("gc_generations_300", bench_now_ns() - t0, ops);
  for (unsigned long i = 0; i < old_count; i++) free(old[i]);
}

int main(int argc, char **argv) {
  const char *w = argc > 1 ? argv[1] : "";
  if (streq(w, "rounds")) rounds_200x200();
  else if (streq(w, "gc")) gc_generations();
  else {
    bench_puts("workloads: rounds gc\n");
    return 2;
  }
  return 0;
}
