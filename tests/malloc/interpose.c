/* A program with its own malloc, free and realloc: the library's calloc, reallocarray and the
 * aligned family reach the program's functions through the public names, calloc zeroes what it
 * gets, and aligned_alloc refuses (it cannot align another allocator's memory). The static link
 * itself shows that the library's definitions give way without duplicate-symbol errors. */
#include <errno.h>
#include <malloc.h>
#include <stdlib.h>

#include "ktest.h"

static unsigned char arena[1 << 20] __attribute__((aligned(16)));
static size_t arena_used;
static int malloc_calls, free_calls, realloc_calls;

void *malloc(size_t n) {
  malloc_calls++;
  size_t *p = (size_t *)(arena + arena_used);
  arena_used += (n + sizeof(size_t) + 15) & ~(size_t)15;
  if (arena_used > sizeof arena) return NULL;
  *p = n;
  return p + 1;
}

void free(void *p) {
  if (p) free_calls++;
}

void *realloc(void *p, size_t n) {
  realloc_calls++;
  unsigned char *q = malloc(n);
  if (p && q) {
    size_t old = ((size_t *)p)[-1];
    for (size_t i = 0; i < old && i < n; i++) q[i] = ((unsigned char *)p)[i];
  }
  return q;
}

int main(void) {
  for (size_t i = 0; i < sizeof arena; i++) arena[i] = 0xAA;

  unsigned char *c = calloc(10, 30);
  KT_CHECK(c >= arena && c < arena + sizeof arena);
  KT_CHECK_EQ(malloc_calls, 1);
  int bad = 0;
  for (int i = 0; i < 300; i++) bad += c[i] != 0;
  KT_CHECK_EQ(bad, 0);
  /* Large enough that the library's own allocator would know it fresh: still zeroed. */
  unsigned char *big = calloc(1, 200000);
  KT_CHECK(big >= arena && big < arena + sizeof arena);
  bad = 0;
  for (int i = 0; i < 200000; i++) bad += big[i] != 0;
  KT_CHECK_EQ(bad, 0);

  int *r = reallocarray(NULL, 4, sizeof(int));
  KT_CHECK_EQ(realloc_calls, 1);
  KT_CHECK(r != NULL && (unsigned char *)r >= arena);
  free(r);
  KT_CHECK_EQ(free_calls, 1);

  errno = 0;
  KT_CHECK(aligned_alloc(64, 10) == NULL);
  KT_CHECK_EQ(errno, ENOMEM);
  errno = 0;
  KT_CHECK(memalign(32, 10) == NULL);
  KT_CHECK_EQ(errno, ENOMEM);
  errno = 0;
  KT_CHECK(valloc(10) == NULL);
  KT_CHECK_EQ(errno, ENOMEM);
  void *p = NULL;
  KT_CHECK_EQ(posix_memalign(&p, 64, 10), ENOMEM);
  KT_CHECK(p == NULL);
  /* The argument checks still come first. */
  errno = 0;
  KT_CHECK(aligned_alloc(3, 10) == NULL);
  KT_CHECK_EQ(errno, EINVAL);
  return kt_finish();
}
