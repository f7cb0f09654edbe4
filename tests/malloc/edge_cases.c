/* The malloc family at its edges: sizes, alignments, in-place realloc, overflow and errno. */
#include <errno.h>
#include <malloc.h>
#include <stdint.h>
#include <stdlib.h>

#include "ktest.h"

/* Hides a value from the compiler's size and lifetime warnings. */
static size_t opaque_size(size_t v) { __asm__("" : "+r"(v)); return v; }
static void *opaque_pointer(void *v) { __asm__("" : "+r"(v)); return v; }

/* Byte i holds seed + i * 7 modulo 256. As 7 is odd, the pattern repeats only after 256 bytes, so
   data copied to a slightly wrong offset no longer matches. */
static void fill(unsigned char *p, size_t n, unsigned seed) {
  for (size_t i = 0; i < n; i++) p[i] = (unsigned char)(seed + i * 7);
}

/* Needs the seed given to fill, but n may be smaller than the filled length, which is how a shrunk
   block is checked. */
static int intact(const unsigned char *p, size_t n, unsigned seed) {
  for (size_t i = 0; i < n; i++)
    if (p[i] != (unsigned char)(seed + i * 7)) return 0;
  return 1;
}

static void zero_size_is_unique_and_empty(void) {
  void *a = malloc(0), *b = malloc(0);
  KT_CHECK(a && b && a != b);
  /* The usable size is the requested size, not the room in the slot, hence 0 even for a block that
     has an address. */
  KT_CHECK_EQ(malloc_usable_size(a), 0);
  KT_CHECK_EQ(malloc_usable_size(NULL), 0);
  free(a);
  free(b);
  free(NULL);
}

static void usable_size_is_the_request(void) {
  /* Several sizes sit on either side of a limit. Four bytes of each slot are not available to the
     request, so 12 fits a 16-byte slot and 13 does not, and 28 fits 32 bytes and 29 does not.
     131051 is the last size served from a slab, and 131052 gets a direct mapping. */
  static const size_t sizes[] = {1, 11, 12, 13, 16, 28, 29, 100, 1000, 4095, 4096, 65536, 131051, 131052, 200000,
                                 1 << 22};
  for (unsigned i = 0; i < sizeof sizes / sizeof sizes[0]; i++) {
    unsigned char *p = malloc(sizes[i]);
    KT_CHECK(p != NULL);
    if (!p) continue;
    KT_CHECK_EQ((uintptr_t)p % 16, 0);
    KT_CHECK_EQ(malloc_usable_size(p), sizes[i]);
    fill(p, sizes[i], i);
    KT_CHECK(intact(p, sizes[i], i));
    free(p);
  }
}

static void realloc_in_place_and_moving(void) {
  /* 100 bytes sit in a 112-byte slot (class 6): growing to 104 stays. */
  unsigned char *p = malloc(100);
  fill(p, 100, 3);
  unsigned char *q = realloc(p, 104);
  KT_CHECK(q == p);
  KT_CHECK_EQ(malloc_usable_size(q), 104);
  /* Only the first 100 bytes were written; the four gained by growing have no defined content. */
  KT_CHECK(intact(q, 100, 3));
  /* Shrinking by one class stays, by two or more moves. */
  q = realloc(q, 90);
  KT_CHECK(q == p);
  /* 40 + 4 bytes need a 48-byte slot (class 2), four classes below the current one, while 90 + 4
     fitted class 5, just one below. */
  q = realloc(q, 40);
  KT_CHECK(q != p);
  KT_CHECK(intact(q, 40, 3));
  free(q);

  /* Class 20 (1152-byte slots) shrunk to one byte moves. */
  p = malloc(1100);
  fill(p, 1100, 9);
  q = realloc(p, 1);
  KT_CHECK(q != p);
  KT_CHECK_EQ(q[0], 9);
  KT_CHECK_EQ(malloc_usable_size(q), 1);
  free(q);

  /* realloc(NULL, n) allocates. */
  p = realloc(NULL, 50);
  KT_CHECK(p && malloc_usable_size(p) == 50);

  /* Growing through the direct-map threshold and far beyond keeps the data. */
  fill(p, 50, 1);
  size_t n = 50;
  while (n < (size_t)8 << 20) {
    /* Grows by half each time, 50, 76, 115, 173 and so on, and the + 1 offsets the rounding down
       of the division. */
    n = n * 3 / 2 + 1;
    p = realloc(p, n);
    KT_CHECK(p != NULL);
    if (!p) return;
    KT_CHECK_EQ(malloc_usable_size(p), n);
  }
  KT_CHECK(intact(p, 50, 1));
  /* A direct mapping shrunk but still above the threshold, then below it. */
  p = realloc(p, 300000);
  KT_CHECK(intact(p, 50, 1));
  KT_CHECK_EQ(malloc_usable_size(p), 300000);
  p = realloc(p, 131051);
  KT_CHECK(intact(p, 50, 1));
  KT_CHECK_EQ(malloc_usable_size(p), 131051);
  free(p);

  errno = 0;
  p = malloc(10);
  /* The result is not assigned to p, because a failed realloc leaves the old block allocated and p
     is still needed to check and free it. */
  KT_CHECK(realloc(opaque_pointer(p), opaque_size((size_t)-1)) == NULL);
  KT_CHECK_EQ(errno, ENOMEM);
  KT_CHECK_EQ(malloc_usable_size(p), 10); /* untouched */
  free(p);
}

static void alignment_rules(void) {
  /* An error of 0 means the call must succeed, which includes alignments 0, 1 and 2. 3 and 24 are
     not powers of two. In the last case size plus alignment would wrap around to 3996, so the sum
     cannot be used unchecked. */
  static const struct {
    size_t align, n;
    int error;
  } cases[] = {
      {0, 24, 0},      {1, 1, 0},          {2, 5, 0},        {16, 100, 0},    {32, 1, 0},     {64, 1000, 0},
      {4096, 10, 0},   {8192, 70000, 0},   {65536, 8, 0},    {1 << 20, 100, 0}, {1 << 21, 300000, 0},
      {3, 8, EINVAL},  {24, 8, EINVAL},    {(size_t)1 << 36, 8, ENOMEM}, {4096, (size_t)-100, ENOMEM},
  };
  for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    errno = 0;
    unsigned char *p = aligned_alloc(cases[i].align, cases[i].n);
    if (cases[i].error) {
      KT_CHECK(p == NULL);
      KT_CHECK_EQ(errno, cases[i].error);
      continue;
    }
    KT_CHECK(p != NULL);
    if (!p) continue;
    /* Every block is aligned to at least 16, and raising the value also avoids a remainder by zero
       for alignment 0. */
    size_t a = cases[i].align < 16 ? 16 : cases[i].align;
    KT_CHECK_EQ((uintptr_t)p % a, 0);
    KT_CHECK_EQ(malloc_usable_size(p), cases[i].n);
    fill(p, cases[i].n, i);
    /* One byte more than the request may stay in place or move. Only the data is checked
       afterwards, since realloc does not promise to keep a larger alignment. */
    unsigned char *q = realloc(p, cases[i].n + 1);
    KT_CHECK(intact(q, cases[i].n, i));
    free(q);
  }

  /* A recognisable value that shows whether a failing call stores to p. Alignment 4 is refused for
     being smaller than a pointer, and 12 for not being a power of two. */
  void *p = (void *)1;
  KT_CHECK_EQ(posix_memalign(&p, 4, 16), EINVAL);
  KT_CHECK(p == (void *)1);
  KT_CHECK_EQ(posix_memalign(&p, 12, 16), EINVAL);
  KT_CHECK_EQ(posix_memalign(&p, 8, 16), 0);
  KT_CHECK_EQ((uintptr_t)p % 16, 0);
  free(p);
  KT_CHECK_EQ(posix_memalign(&p, 256, 1000), 0);
  KT_CHECK_EQ((uintptr_t)p % 256, 0);
  free(p);

  p = memalign(128, 50);
  KT_CHECK_EQ((uintptr_t)p % 128, 0);
  free(p);
  p = valloc(5000);
  KT_CHECK_EQ((uintptr_t)p % 4096, 0);
  KT_CHECK_EQ(malloc_usable_size(p), 5000);
  free(p);
}

static void overflow_and_huge_requests(void) {
  /* The middle value is one more than the largest acceptable request, which is tried further down. */
  static const size_t huge[] = {(size_t)-1, 0x7FFFFFFFFFFFEFFFul, (size_t)1 << 63};
  for (unsigned i = 0; i < 3; i++) {
    errno = 0;
    KT_CHECK(malloc(opaque_size(huge[i])) == NULL);
    KT_CHECK_EQ(errno, ENOMEM);
  }
  errno = 0;
  /* The product is 2 to the 64th, which wraps to 0; without an overflow check this would succeed
     as an empty block. */
  KT_CHECK(calloc(opaque_size((size_t)1 << 33), (size_t)1 << 31) == NULL);
  KT_CHECK_EQ(errno, ENOMEM);
  errno = 0;
  KT_CHECK(reallocarray(NULL, opaque_size((size_t)1 << 40), (size_t)1 << 30) == NULL);
  KT_CHECK_EQ(errno, ENOMEM);
  /* The largest acceptable request fails only because no such mapping can be made. */
  errno = 0;
  KT_CHECK(malloc(opaque_size(0x7FFFFFFFFFFFEFFEul)) == NULL);
  KT_CHECK_EQ(errno, ENOMEM);
  unsigned *a = reallocarray(NULL, 100, sizeof(unsigned));
  KT_CHECK(a && malloc_usable_size(a) == 400);
  free(a);
  void *z = calloc(0, 5);
  KT_CHECK(z != NULL);
  free(z);
}

static void calloc_zeroes_reused_memory(void) {
  static const size_t sizes[] = {1, 40, 500, 3000, 5000, 20000, 100000, 131051, 400000};
  for (unsigned i = 0; i < sizeof sizes / sizeof sizes[0]; i++) {
    /* Dirty a block of the same size first so calloc is likely to get the same slot back. */
    unsigned char *d = malloc(sizes[i]);
    for (size_t k = 0; k < sizes[i]; k++) d[k] = 0xA5;
    free(d);
    unsigned char *p = calloc(1, sizes[i]);
    KT_CHECK(p != NULL);
    size_t bad = 0;
    /* Counting the nonzero bytes gives one check per block instead of one per byte. */
    for (size_t k = 0; k < sizes[i]; k++) bad += p[k] != 0;
    KT_CHECK_EQ(bad, 0);
    KT_CHECK_EQ(malloc_usable_size(p), sizes[i]);
    /* Now dirty it in the middle only and let calloc reuse it. */
    for (size_t k = sizes[i] / 3; k < sizes[i] / 2 + 1 && k < sizes[i]; k++) p[k] = 1;
    /* For 40 bytes the loop above dirtied bytes 13 to 20; for a single byte it still dirtied byte
       0. */
    free(p);
    p = calloc(sizes[i], 1);
    bad = 0;
    for (size_t k = 0; k < sizes[i]; k++) bad += p[k] != 0;
    KT_CHECK_EQ(bad, 0);
    free(p);
  }
}

static void many_live_blocks_keep_their_data(void) {
  enum { count = 3000 };
  static unsigned char *blocks[count];
  static size_t sizes[count];
  unsigned seed = 12345;
  for (int round = 0; round < 6; round++) {
    for (int i = 0; i < count; i++) {
      /* The static array starts out null, so round 0 fills every entry; later rounds replace about
         a third. The seed is fixed, so each run makes the same sequence of requests. */
      if (blocks[i] && (seed = seed * 1103515245 + 12345) % 3 == 0) {
        KT_CHECK(intact(blocks[i], sizes[i], (unsigned)i));
        free(blocks[i]);
        blocks[i] = NULL;
      }
      if (!blocks[i]) {
        seed = seed * 1103515245 + 12345;
        /* The shift drops the low bits, which vary least in this kind of generator. Round 3 mixes
           in sizes up to 39999, and a size of 0 is possible. */
        sizes[i] = (seed >> 8) % (round == 3 ? 40000 : 2000);
        blocks[i] = malloc(sizes[i]);
        KT_CHECK(blocks[i] != NULL);
        /* Seeding with the index gives neighbouring entries different patterns, so a block that
           overwrites another shows up. */
        fill(blocks[i], sizes[i], (unsigned)i);
      }
    }
  }
  for (int i = 0; i < count; i++) {
    KT_CHECK(intact(blocks[i], sizes[i], (unsigned)i));
    KT_CHECK_EQ(malloc_usable_size(blocks[i]), sizes[i]);
    free(blocks[i]);
  }
}

int main(void) {
  zero_size_is_unique_and_empty();
  usable_size_is_the_request();
  realloc_in_place_and_moving();
  alignment_rules();
  overflow_and_huge_requests();
  calloc_zeroes_reused_memory();
  many_live_blocks_keep_their_data();
  return kt_finish();
}
