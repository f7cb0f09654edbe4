/* The three generator families through the exported functions: first values after the documented
 * seeds, initstate with every state size, setstate resuming exactly, the 48-bit family against its
 * formula, and random() under concurrent callers. */
#define _GNU_SOURCE
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#include "ktest.h"

/* ---- references written out from the definitions ---- */

static unsigned long ref_rand_state;
static int ref_rand(void) {
  ref_rand_state = ref_rand_state * 6364136223846793005UL + 1;
  return (int)(ref_rand_state >> 33);
}

struct ref_random {
  unsigned x[64];
  int n, i, j;
};

static void ref_random_seed(struct ref_random *r, int n, unsigned seed) {
  unsigned long v = seed;
  int k;
  r->n = n;
  if (n == 0) {
    r->x[0] = seed;
    return;
  }
  r->i = (n == 31 || n == 7) ? 3 : 1;
  r->j = 0;
  for (k = 0; k < n; k++) {
    v = v * 6364136223846793005UL + 1;
    r->x[k] = (unsigned)(v >> 32);
  }
  r->x[0] |= 1;
}

static long ref_random_next(struct ref_random *r) {
  long out;
  if (r->n == 0) return r->x[0] = (r->x[0] * 1103515245u + 12345u) & 0x7fffffff;
  r->x[r->i] += r->x[r->j];
  out = r->x[r->i] >> 1;
  r->i = (r->i + 1) % r->n;
  r->j = (r->j + 1) % r->n;
  return out;
}

static int degree_for(size_t size) {
  return size < 32 ? 0 : size < 64 ? 7 : size < 128 ? 15 : size < 256 ? 31 : 63;
}

/* ---- rand ---- */

static void rand_family(void) {
  int k, same = 1;
  unsigned seed, ref_seed;
  /* no srand yet: the state is 0, so the first value is 1 >> 33 = 0 */
  ref_rand_state = 0;
  for (k = 0; k < 1000; k++) same &= rand() == ref_rand();
  KT_CHECK(same);
  srand(1);
  ref_rand_state = 0;
  KT_CHECK_EQ(rand(), 0);
  ref_rand();
  for (k = 0; k < 1000; k++) same &= rand() == ref_rand();
  KT_CHECK(same);
  srand(42);
  ref_rand_state = 41;
  for (k = 0; k < 1000; k++) {
    int v = rand();
    same &= v == ref_rand() && v >= 0 && v <= RAND_MAX;
  }
  KT_CHECK(same);

  seed = ref_seed = 12345;
  for (k = 0; k < 1000; k++) {
    unsigned x;
    ref_seed = ref_seed * 1103515245u + 12345u;
    x = ref_seed;
    x ^= x >> 11;
    x ^= (x << 7) & 0x9d2c5680u;
    x ^= (x << 15) & 0xefc60000u;
    x ^= x >> 18;
    same &= rand_r(&seed) == (int)(x / 2) && seed == ref_seed;
  }
  KT_CHECK(same);
}

/* ---- random ---- */

static void random_family(void) {
  static long unseeded[200];
  static char buffers[2][400];
  struct ref_random r;
  int k, same = 1;
  size_t size;
  char *previous, *first;

  /* without srandom, the sequence of srandom(1) */
  for (k = 0; k < 200; k++) unseeded[k] = random();
  ref_random_seed(&r, 31, 1);
  for (k = 0; k < 200; k++) same &= unseeded[k] == ref_random_next(&r);
  KT_CHECK(same);
  srandom(1);
  for (k = 0; k < 200; k++) same &= random() == unseeded[k];
  KT_CHECK(same);

  /* too small: null, and the generator goes on as before */
  KT_CHECK(initstate(1, buffers[0], 7) == 0);
  KT_CHECK_EQ(random(), ref_random_next(&r));

  /* size 8: the degree-0 generator */
  first = initstate(1, buffers[0], 8);
  KT_CHECK(first != 0);
  KT_CHECK_EQ(random(), (1L * 1103515245 + 12345) & 0x7fffffff);

  /* every size from 8 to 300 and some larger, at an odd address too */
  for (size = 8; size <= 1100; size += size < 300 ? 1 : 200) {
    char *buf = buffers[size & 1] + (size & 1);
    unsigned seed = (unsigned)size * 2654435761u;
    if (size + 1 > sizeof buffers[0]) buf = malloc(size + 1) + 1;
    initstate(seed, buf, size);
    ref_random_seed(&r, degree_for(size), seed);
    for (k = 0; k < 100; k++) same &= random() == ref_random_next(&r);
    if (!same) {
      KT_CHECK(!"initstate sequence");
      kt_write_long(2, (long)size);
      kt_write(2, " bytes\n");
      same = 1;
    }
    if (size + 1 > sizeof buffers[0]) {
      /* leave the malloc'd state: switch back before freeing it */
      setstate(buffers[0]);
      free(buf - 1);
    }
  }

  /* setstate resumes a state exactly where it stopped */
  {
    static char a[128], b[64];
    struct ref_random ra, rb;
    previous = initstate(7, a, sizeof a);
    ref_random_seed(&ra, degree_for(sizeof a), 7);
    for (k = 0; k < 10; k++) same &= random() == ref_random_next(&ra);
    KT_CHECK(initstate(8, b, sizeof b) == a);
    ref_random_seed(&rb, degree_for(sizeof b), 8);
    for (k = 0; k < 5; k++) same &= random() == ref_random_next(&rb);
    KT_CHECK(setstate(a) == b);
    for (k = 0; k < 50; k++) same &= random() == ref_random_next(&ra);
    KT_CHECK(setstate(b) == a);
    for (k = 0; k < 50; k++) same &= random() == ref_random_next(&rb);
    KT_CHECK(same);
    (void)previous;
  }
}

/* ---- random under concurrent callers: the values handed out are exactly the sequence's ---- */

#define THREADS 4
#define PER_THREAD 3000
static long drawn[THREADS][PER_THREAD];

static void *draw(void *arg) {
  long *out = arg;
  int k;
  for (k = 0; k < PER_THREAD; k++) out[k] = random();
  return 0;
}

static int compare_longs(const void *a, const void *b) {
  long x = *(const long *)a, y = *(const long *)b;
  return x < y ? -1 : x > y;
}

static void random_threads(void) {
  static char state[256];
  static long expected[THREADS * PER_THREAD];
  pthread_t t[THREADS];
  struct ref_random r;
  int k, same = 1;
  initstate(99, state, sizeof state);
  ref_random_seed(&r, 63, 99);
  for (k = 0; k < THREADS * PER_THREAD; k++) expected[k] = ref_random_next(&r);
  for (k = 0; k < THREADS; k++) KT_CHECK_EQ(pthread_create(&t[k], 0, draw, drawn[k]), 0);
  for (k = 0; k < THREADS; k++) pthread_join(t[k], 0);
  qsort(drawn, THREADS * PER_THREAD, sizeof(long), compare_longs);
  qsort(expected, THREADS * PER_THREAD, sizeof(long), compare_longs);
  for (k = 0; k < THREADS * PER_THREAD; k++) same &= drawn[k / PER_THREAD][k % PER_THREAD] == expected[k];
  KT_CHECK(same);
}

/* ---- the 48-bit family ---- */

static unsigned long ref_x, ref_a = 0x5deece66dUL, ref_c = 0xb;
static unsigned long step48(void) { return ref_x = (ref_a * ref_x + ref_c) & 0xffffffffffffUL; }
static unsigned long words(const unsigned short x[3]) {
  return x[0] | (unsigned long)x[1] << 16 | (unsigned long)x[2] << 32;
}

static void rand48_family(void) {
  int k, same = 1;
  unsigned short x[3], *old;
  unsigned short params[7];

  /* no seed: X = 0 */
  ref_x = 0;
  for (k = 0; k < 300; k++) {
    switch (k % 3) {
      case 0: same &= drand48() == (double)step48() / 281474976710656.0; break;
      case 1: same &= lrand48() == (long)(step48() >> 17); break;
      case 2: same &= mrand48() == (long)(int)(unsigned)(step48() >> 16); break;
    }
  }
  KT_CHECK(same);

  srand48(0x12345678);
  ref_x = 0x12345678UL << 16 | 0x330e;
  for (k = 0; k < 100; k++) same &= lrand48() == (long)(step48() >> 17);
  KT_CHECK(same);

  /* seed48 hands back the previous X */
  x[0] = 1, x[1] = 2, x[2] = 3;
  old = seed48(x);
  KT_CHECK_EQ(words(old), ref_x);
  ref_x = words(x);
  for (k = 0; k < 100; k++) same &= mrand48() == (long)(int)(unsigned)(step48() >> 16);
  KT_CHECK(same);

  /* the caller's X with the shared multiplier and addend */
  x[0] = 0xaaaa, x[1] = 0xbbbb, x[2] = 0xcccc;
  {
    unsigned long mine = words(x), saved = ref_x;
    for (k = 0; k < 100; k++) {
      ref_x = mine;
      mine = step48();
      same &= nrand48(x) == (long)(mine >> 17) && words(x) == mine;
      ref_x = mine;
      mine = step48();
      same &= jrand48(x) == (long)(int)(unsigned)(mine >> 16);
      ref_x = mine;
      mine = step48();
      same &= erand48(x) == (double)mine / 281474976710656.0;
    }
    ref_x = saved;
    KT_CHECK(same);
    /* the shared X did not move */
    same &= lrand48() == (long)(step48() >> 17);
    KT_CHECK(same);
  }

  /* lcong48 with a = 0 and c = 5: every value is 5 >> 17 = 0 */
  params[0] = 1, params[1] = 2, params[2] = 3;
  params[3] = params[4] = params[5] = 0;
  params[6] = 5;
  lcong48(params);
  for (k = 0; k < 10; k++) same &= lrand48() == 0 && mrand48() == 0;
  x[0] = 9, x[1] = 9, x[2] = 9;
  same &= jrand48(x) == 0 && x[0] == 5 && x[1] == 0 && x[2] == 0;
  KT_CHECK(same);
  /* a new multiplier applies to erand48 as well */
  params[3] = 3, params[6] = 1;
  lcong48(params);
  x[0] = 2, x[1] = 0, x[2] = 0;
  nrand48(x);
  KT_CHECK_EQ(words(x), 7);
}

int main(void) {
  rand_family();
  random_family();
  random_threads();
  rand48_family();
  return kt_finish();
}
