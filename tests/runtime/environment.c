/* The environment functions and their ownership rules. The program supplies its own malloc
 * family, so the test also shows that the library allocates and frees through the public,
 * interposable names, and it can count exactly which blocks are freed. */
#define _GNU_SOURCE
#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

#include "ktest.h"

extern char **environ;

/* ---- a recording allocator: a bump arena that never reuses memory ---- */

static char arena[1 << 20];
static unsigned long arena_used;
static void *freed[256];
static int freed_count;

static unsigned long *header(void *p) { return (unsigned long *)p - 2; }

void *malloc(size_t n) {
  unsigned long *h;
  n = (n + 15) & ~15UL;
  if (arena_used + n + 16 > sizeof arena) {
    errno = ENOMEM;
    return 0;
  }
  h = (unsigned long *)(arena + arena_used);
  h[0] = n;
  arena_used += n + 16;
  return h + 2;
}

void free(void *p) {
  if (!p) return;
  if (freed_count < 256) freed[freed_count] = p;
  freed_count++;
}

void *calloc(size_t a, size_t b) {
  char *p = malloc(a * b);
  size_t i;
  if (p)
    for (i = 0; i < a * b; i++) p[i] = 0;
  return p;
}

void *realloc(void *p, size_t n) {
  char *q;
  size_t i, old;
  if (!p) return malloc(n);
  old = header(p)[0];
  if (n <= old) return p;
  q = malloc(n);
  if (!q) return 0;
  for (i = 0; i < old; i++) q[i] = ((char *)p)[i];
  free(p);
  return q;
}

static int times_freed(void *p) {
  int i, n = 0;
  for (i = 0; i < freed_count && i < 256; i++) n += freed[i] == p;
  return n;
}

static int in_arena(const void *p) { return (const char *)p >= arena && (const char *)p < arena + sizeof arena; }

static int count_entries(const char *name_eq) {
  int n = 0;
  char **e;
  for (e = environ; e && *e; e++) n += kt_starts_with(*e, name_eq);
  return n;
}

int main(void) {
  static char kernel_like_a[] = "DUP=1", kernel_like_b[] = "OTHER=x", kernel_like_c[] = "DUP=2";
  static char *fake_kernel_env[] = {kernel_like_a, kernel_like_b, kernel_like_c, 0};
  static char program_buffer[] = "PUT=first";
  char *first, *second;
  char **kernel_array;

  /* The kernel's array stands in as a program-installed one: it is copied, never freed. */
  environ = fake_kernel_env;
  kernel_array = environ;

  /* getenv: names with '=' and the empty name find nothing */
  KT_CHECK_STR(getenv("OTHER"), "x");
  KT_CHECK(getenv("OTHER=x") == NULL);
  KT_CHECK(getenv("OTH") == NULL);
  KT_CHECK(getenv("") == NULL);
  KT_CHECK_STR(getenv("DUP"), "1");

  /* setenv's string lives in allocated memory and is freed exactly once when replaced */
  KT_CHECK_EQ(setenv("A", "1", 1), 0);
  KT_CHECK(environ != kernel_array && in_arena(environ)); /* the array was copied on growth */
  KT_CHECK_EQ(times_freed(kernel_array), 0);
  first = getenv("A") - 2;
  KT_CHECK(in_arena(first));
  KT_CHECK_STR(first, "A=1");
  KT_CHECK_EQ(setenv("A", "2", 1), 0);
  KT_CHECK_STR(getenv("A"), "2");
  KT_CHECK_EQ(times_freed(first), 1);
  KT_CHECK_EQ(setenv("A", "3", 0), 0); /* no overwrite */
  KT_CHECK_STR(getenv("A"), "2");
  second = getenv("A") - 2;
  KT_CHECK_EQ(unsetenv("A"), 0);
  KT_CHECK(getenv("A") == NULL);
  KT_CHECK_EQ(times_freed(second), 1);
  KT_CHECK_EQ(times_freed(first), 1);

  /* invalid names */
  errno = 0;
  KT_CHECK_EQ(setenv("B=C", "1", 1), -1);
  KT_CHECK_EQ(errno, EINVAL);
  KT_CHECK_EQ(setenv("", "1", 1), -1);
  KT_CHECK_EQ(setenv(NULL, "1", 1), -1);
  KT_CHECK_EQ(unsetenv(""), -1);
  KT_CHECK_EQ(unsetenv("X=Y"), -1);
  KT_CHECK_EQ(errno, EINVAL);

  /* putenv: the program's buffer is the entry itself and is never freed */
  KT_CHECK_EQ(putenv(program_buffer), 0);
  KT_CHECK_STR(getenv("PUT"), "first");
  program_buffer[4] = 'F';
  KT_CHECK_STR(getenv("PUT"), "First");
  KT_CHECK_EQ(setenv("PUT", "replaced", 1), 0); /* replacing a program string frees nothing */
  KT_CHECK_EQ(times_freed(program_buffer), 0);
  first = getenv("PUT") - 4;
  KT_CHECK_EQ(putenv(program_buffer), 0); /* putenv replaces a setenv string: that one is freed */
  KT_CHECK_EQ(times_freed(first), 1);
  KT_CHECK_EQ(putenv((char *)"PUT"), 0); /* a bare name removes the variable */
  KT_CHECK(getenv("PUT") == NULL);
  KT_CHECK_EQ(times_freed(program_buffer), 0);
  KT_CHECK_EQ(putenv((char *)"=x"), -1);

  /* every duplicate is removed; the kernel's strings are not freed */
  KT_CHECK_EQ(count_entries("DUP="), 2);
  KT_CHECK_EQ(unsetenv("DUP"), 0);
  KT_CHECK_EQ(count_entries("DUP="), 0);
  KT_CHECK_EQ(times_freed(kernel_like_a) + times_freed(kernel_like_c), 0);
  KT_CHECK_STR(getenv("OTHER"), "x");

  /* clearenv leaves environ null and frees only the library's strings */
  KT_CHECK_EQ(setenv("C", "1", 1), 0);
  first = getenv("C") - 2;
  KT_CHECK_EQ(clearenv(), 0);
  KT_CHECK(environ == NULL);
  KT_CHECK(getenv("OTHER") == NULL);
  KT_CHECK_EQ(times_freed(first), 1);
  KT_CHECK_EQ(times_freed(kernel_like_b), 0);
  KT_CHECK_EQ(unsetenv("C"), 0); /* nothing to do */

  /* a fresh one-entry array after clearenv */
  KT_CHECK_EQ(setenv("D", "4", 1), 0);
  KT_CHECK(environ != NULL && environ[1] == NULL);
  KT_CHECK_STR(environ[0], "D=4");

  /* many variables: the array grows by reallocation, every value stays */
  {
    char name[3] = "V0", value[2] = "0";
    int i;
    for (i = 0; i < 40; i++) {
      name[1] = (char)('0' + i % 10);
      name[0] = (char)('E' + i / 10);
      value[0] = (char)('a' + i % 26);
      KT_CHECK_EQ(setenv(name, value, 1), 0);
    }
    KT_CHECK_STR(getenv("E3"), "d");
    KT_CHECK_STR(getenv("H9"), "n");
    KT_CHECK_STR(getenv("D"), "4");
  }

  /* secure_getenv answers like getenv in an ordinary process */
  KT_CHECK_STR(secure_getenv("D"), "4");
  return kt_finish();
}
