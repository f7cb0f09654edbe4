/* Sorting, searching and random numbers: qsort of ints and 64-byte records in four input shapes
 * and three sizes, bsearch, tsearch/tfind, hsearch, and the rand/random/lrand48 loops. Built
 * against kest and against the peer from this one source.
 *   sort        every job, timed
 *   sort JOB    one job only (for counting its instructions); JOB is a name printed by "sort list" */
#define _GNU_SOURCE
#include <search.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "bench.h"

/* With an 8-byte long this is 64 bytes. Only the key is compared, but qsort has to keep the
   payload with it. */
struct record {
  unsigned long key;
  unsigned char payload[56];
};

/* Yields 1, 0 or -1 from two comparisons. Returning x - y instead could overflow for ints far
   apart. */
static int compare_ints(const void *a, const void *b) {
  int x = *(const int *)a, y = *(const int *)b;
  return (x > y) - (x < y);
}

/* Same scheme as for ints; here a difference of two unsigned longs would not fit the int result. */
static int compare_records(const void *a, const void *b) {
  unsigned long x = ((const struct record *)a)->key, y = ((const struct record *)b)->key;
  return (x > y) - (x < y);
}


enum { RANDOM, SORTED, REVERSED, FEW };
static const char *shape_names[] = {"random", "sorted", "reversed", "few"};

/* Gives element i of an n-element input. Random keys keep at most 31 bits of a 64-bit value, so
   they stay non-negative as int. Reversed runs from n down to 1, and the default case draws from 0
   to 3, so nearly all elements are duplicates. */
static unsigned long key_for(int shape, unsigned long i, unsigned long n) {
  switch (shape) {
    case RANDOM: return bench_random() >> 33;
    case SORTED: return i;
    case REVERSED: return n - i;
    default: return bench_random() % 4;
  }
}

/* Work arrays allocated once in main with room for 1,000,000 elements each. The int array is also
   reused by the bsearch and tree jobs. */
static int *ints;
static struct record *records;

/* Sorts `reps` fresh arrays of n elements; returns the time spent in qsort. */
static unsigned long sort_ints(int shape, unsigned long n, int reps) {
  unsigned long total = 0, i;
  for (int r = 0; r < reps; r++) {
    /* Refilled in each round because qsort leaves the array sorted; the clock starts only after
       this. */
    for (i = 0; i < n; i++) ints[i] = (int)key_for(shape, i, n);
    unsigned long t = bench_now_ns();
    qsort(ints, n, sizeof *ints, compare_ints);
    total += bench_now_ns() - t;
    BENCH_KEEP(ints[n / 2]);
  }
  return total;
}

/* Counterpart of sort_ints for the records; filling again stays outside the measured time. */
static unsigned long sort_records(int shape, unsigned long n, int reps) {
  unsigned long total = 0, i;
  for (int r = 0; r < reps; r++) {
    for (i = 0; i < n; i++) {
      records[i].key = key_for(shape, i, n);
      records[i].payload[0] = (unsigned char)i;
    }
    unsigned long t = bench_now_ns();
    qsort(records, n, sizeof *records, compare_records);
    total += bench_now_ns() - t;
    BENCH_KEEP(records[n / 2].key);
  }
  return total;
}

/* A nonzero records field selects sort_records. n must not exceed the 1,000,000 elements allocated
   in main. */
struct sort_job {
  const char *name;
  int records, shape;
  unsigned long n;
  int reps;
};

/* 10^6 elements only where it tells something new, so that a run stays short. */
static const struct sort_job sort_jobs[] = {
    {"qsort int 1e3 random", 0, RANDOM, 1000, 40},     {"qsort int 1e3 sorted", 0, SORTED, 1000, 40},
    {"qsort int 1e3 reversed", 0, REVERSED, 1000, 40}, {"qsort int 1e3 few", 0, FEW, 1000, 40},
    {"qsort int 1e5 random", 0, RANDOM, 100000, 1},    {"qsort int 1e5 sorted", 0, SORTED, 100000, 1},
    {"qsort int 1e5 reversed", 0, REVERSED, 100000, 1}, {"qsort int 1e5 few", 0, FEW, 100000, 1},
    {"qsort int 1e6 random", 0, RANDOM, 1000000, 1},   {"qsort int 1e6 sorted", 0, SORTED, 1000000, 1},
    {"qsort rec64 1e3 random", 1, RANDOM, 1000, 20},   {"qsort rec64 1e3 sorted", 1, SORTED, 1000, 20},
    {"qsort rec64 1e5 random", 1, RANDOM, 100000, 1},  {"qsort rec64 1e5 sorted", 1, SORTED, 100000, 1},
    {"qsort rec64 1e5 reversed", 1, REVERSED, 100000, 1}, {"qsort rec64 1e5 few", 1, FEW, 100000, 1},
    {"qsort rec64 1e6 random", 1, RANDOM, 1000000, 1},
};

/* Also the number of elements put into ints[], so it has to fit that allocation. */
#define LOOKUPS 100000

static void bench_bsearch(void) {
  unsigned long i, t, hits = 0;
  /* Even numbers 0 to 199998, already ascending as bsearch requires. Keys are drawn from 0 to
     199999, so the odd ones miss. */
  for (i = 0; i < LOOKUPS; i++) ints[i] = (int)(2 * i);
  t = bench_now_ns();
  for (i = 0; i < 2 * LOOKUPS; i++) {
    int key = (int)(bench_random() % (2 * LOOKUPS));
    hits += bsearch(&key, ints, LOOKUPS, sizeof *ints, compare_ints) != 0;
  }
  bench_report("bsearch 1e5 (half hits)", bench_now_ns() - t, 2 * LOOKUPS);
  BENCH_KEEP(hits);
}

/* The tree stores integers cast to pointers, so this compares the pointer values themselves and
   must not dereference them. */
static int compare_pointers(const void *a, const void *b) {
  unsigned long x = (unsigned long)a, y = (unsigned long)b;
  return (x > y) - (x < y);
}

/* tdestroy calls this for each key; the keys are plain numbers, so there is nothing to release. */
static void no_free(void *p) { (void)p; }

/* Builds one tree and then looks up the same keys in the opposite order. A repeated random key
   finds its existing node, so the tree can hold fewer than 100,000 nodes. */
static void bench_trees(void) {
  void *root = 0;
  unsigned long i, t, found = 0;
  for (i = 0; i < LOOKUPS; i++) ints[i] = (int)(bench_random() >> 34);
  t = bench_now_ns();
  for (i = 0; i < LOOKUPS; i++) tsearch((void *)(unsigned long)ints[i], &root, compare_pointers);
  bench_report("tsearch 1e5 random keys", bench_now_ns() - t, LOOKUPS);
  t = bench_now_ns();
  /* The result is a pointer to the node, not the key, so key 0 counts as found too. */
  for (i = 0; i < LOOKUPS; i++) found += tfind((void *)(unsigned long)ints[LOOKUPS - 1 - i], &root, compare_pointers) != 0;
  bench_report("tfind 1e5", bench_now_ns() - t, LOOKUPS);
  BENCH_KEEP(found);
  tdestroy(root, no_free);
}

/* Static because the hash table refers to these strings until hdestroy. */
static char keys[LOOKUPS][12];

static void bench_hash(void) {
  unsigned long i, t, found = 0;
  ENTRY item;
  /* The modulus is prime and larger than LOOKUPS, so the keys are distinct but scattered; i = 1
     gives "k427799". The longest takes 9 bytes with its terminator. */
  for (i = 0; i < LOOKUPS; i++) snprintf(keys[i], sizeof keys[i], "k%lu", i * 2654435761UL % 1000003);
  /* Asks for 150,000 entries, so that the table is at most about two thirds full. hsearch works on
     a single table per process, hence the hdestroy at the end. */
  hcreate(LOOKUPS * 3 / 2);
  t = bench_now_ns();
  for (i = 0; i < LOOKUPS; i++) {
    item.key = keys[i];
    item.data = 0;
    hsearch(item, ENTER);
  }
  bench_report("hsearch ENTER 1e5", bench_now_ns() - t, LOOKUPS);
  t = bench_now_ns();
  for (i = 0; i < LOOKUPS; i++) {
    item.key = keys[LOOKUPS - 1 - i];
    found += hsearch(item, FIND) != 0;
  }
  bench_report("hsearch FIND 1e5", bench_now_ns() - t, LOOKUPS);
  BENCH_KEEP(found);
  hdestroy();
}

#define DRAWS 1000000

/* Draws from each generator in its default state, as nothing here seeds them. One sum runs through
   all three loops so that each result is used. */
static void bench_generators(void) {
  unsigned long i, t, sum = 0;
  t = bench_now_ns();
  for (i = 0; i < DRAWS; i++) sum += (unsigned long)rand();
  bench_report("rand", bench_now_ns() - t, DRAWS);
  t = bench_now_ns();
  for (i = 0; i < DRAWS; i++) sum += (unsigned long)random();
  bench_report("random", bench_now_ns() - t, DRAWS);
  t = bench_now_ns();
  for (i = 0; i < DRAWS; i++) sum += (unsigned long)lrand48();
  bench_report("lrand48", bench_now_ns() - t, DRAWS);
  BENCH_KEEP(sum);
}

/* The loop stops at the first difference or at the end of a, so the last test is true only if both
   strings end there; "sort" and "sorted" differ. */
static int eq(const char *a, const char *b) {
  while (*a && *a == *b) a++, b++;
  return *a == *b;
}

/* Job names for the command line: the sort job names with spaces as dashes. */
static void dashed(const char *s, char *out) {
  while (*s) *out++ = *s == ' ' ? '-' : *s, s++;
  *out = 0;
}

int main(int argc, char **argv) {
  const char *only = argc > 1 ? argv[1] : 0;
  char name[64];
  unsigned long k;
  /* Sized for the largest job, even when only a small one is selected. */
  ints = malloc(1000000 * sizeof *ints);
  records = malloc(1000000 * sizeof *records);
  for (k = 0; k < sizeof sort_jobs / sizeof *sort_jobs; k++) {
    const struct sort_job *j = &sort_jobs[k];
    /* The command line is matched against the dashed form, "qsort-int-1e3-random", while the
       report keeps the name with spaces. */
    dashed(j->name, name);
    if (only && eq(only, "list")) {
      bench_puts(name);
      bench_puts("\n");
      continue;
    }
    if (only && !eq(only, name)) continue;
    unsigned long ns = j->records ? sort_records(j->shape, j->n, j->reps) : sort_ints(j->shape, j->n, j->reps);
    /* Operations are elements sorted, not qsort calls: 1000 elements by 40 rounds count as 40,000,
       which makes the sizes comparable. */
    bench_report(j->name, ns, j->n * j->reps);
    (void)shape_names;
  }
  /* The loop above has printed the sort jobs; these four names are fixed and must agree with the
     tests below. */
  if (only && eq(only, "list")) {
    bench_puts("bsearch\ntrees\nhash\ngenerators\n");
    return 0;
  }
  if (!only || eq(only, "bsearch")) bench_bsearch();
  if (!only || eq(only, "trees")) bench_trees();
  if (!only || eq(only, "hash")) bench_hash();
  if (!only || eq(only, "generators")) bench_generators();
  return 0;
}
