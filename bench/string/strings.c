/* String and memory functions: time per call for each function at sizes from 8 bytes to 1 MiB,
 * with the pointers 16-byte aligned ("a") and misaligned ("u": the first pointer 1 byte past a
 * 16-byte boundary, the second 3 bytes past one).
 *
 * Output lines are "function.alignment.size<TAB>picoseconds-per-call" (see main for the optional
 * arguments). Every call is real: the
 * sizes and pointers pass through an empty asm statement, so the compiler can neither inline the
 * function nor hoist it out of the loop. */
#define _GNU_SOURCE
#include <string.h>
#include <wchar.h>

/* Under an emulator a loop that straddles a page boundary runs several times slower (translated
 * blocks are chained only within a page). Aligning every timed loop to 128 bytes keeps each one
 * inside a page in both builds, whatever else differs in their layout. */
#pragma GCC optimize("align-loops=128")

#include "bench.h"

#define MAX_SIZE (1UL << 20)
#define SLACK 256

static char buf_a[MAX_SIZE + SLACK] __attribute__((aligned(64)));
static char buf_b[MAX_SIZE + SLACK] __attribute__((aligned(64)));
static wchar_t buf_w[(MAX_SIZE + SLACK) / 4] __attribute__((aligned(64)));

static const unsigned long sizes[] = {8, 32, 128, 1024, 16384, MAX_SIZE};
#define NSIZES (sizeof sizes / sizeof sizes[0])

/* Roughly the same number of bytes per measurement whatever the size (8 MiB), but at least 25
 * calls. */
static unsigned long iterations(unsigned long n) {
  unsigned long it = (8UL << 20) / (n + 32);
  return it < 25 ? 25 : it;
}

#define OPAQUE(x) __asm__ __volatile__("" : "+r"(x))

static void fill_letters(char *p, unsigned long n) {
  unsigned long x = 12345;
  for (unsigned long i = 0; i < n; i++) {
    x = x * 6364136223846793005UL + 1442695040888963407UL;
    p[i] = (char)('a' + (x >> 33) % 26);
  }
}

static void fill_same(char *p, unsigned long n, char c) {
  for (unsigned long i = 0; i < n; i++) p[i] = c;
}

static const char *align_name(int u) { return u ? "u" : "a"; }

static void report(const char *fn, int u, unsigned long n, unsigned long ns, unsigned long it) {
  char name[64], *p = name;
  const char *parts[3];
  char num[24], *q = num + sizeof num;
  unsigned long v = n;
  *--q = 0;
  do *--q = (char)('0' + v % 10); while (v /= 10);
  parts[0] = fn;
  parts[1] = align_name(u);
  parts[2] = q;
  for (int i = 0; i < 3; i++) {
    for (const char *s = parts[i]; *s; s++) *p++ = *s;
    if (i < 2) *p++ = '.';
  }
  *p = 0;
  bench_report(name, ns, it);
}

/* One measurement: ROUNDS timed loops of BODY, each run it/ROUNDS times with n, a and b as its
 * inputs; the fastest loop counts, which filters out the moments when the shared machine was busy
 * with something else. */
#define ROUNDS 5
#define MEASURE(fn, u, n, BODY)                                        \
  do {                                                                 \
    unsigned long it_ = iterations(n) / ROUNDS, best_ = ~0UL;          \
    int rounds_ = ROUNDS;                                              \
    if (only && !same_name(only, fn)) break;                           \
    if (only_size && only_size != (n)) break;                          \
    if (fixed_calls >= 0) {                                            \
      it_ = (unsigned long)fixed_calls;                                \
      rounds_ = 1;                                                     \
    }                                                                  \
    bench_mark();                                                      \
    for (int r_ = 0; r_ < rounds_; r_++) {                             \
      unsigned long t0_ = bench_now_ns(), t_;                          \
      for (unsigned long i_ = 0; i_ < it_; i_++) {                     \
        char *a = a0, *b = b0;                                         \
        unsigned long len = (n);                                       \
        OPAQUE(a);                                                     \
        OPAQUE(b);                                                     \
        OPAQUE(len);                                                   \
        BODY;                                                          \
        BENCH_CLOBBER();                                               \
      }                                                                \
      t_ = bench_now_ns() - t0_;                                       \
      if (t_ < best_) best_ = t_;                                      \
    }                                                                  \
    report(fn, u, n, best_, it_);                                      \
  } while (0)

static int same_name(const char *a, const char *b) {
  while (*a && *a == *b) a++, b++;
  return *a == *b;
}

static unsigned long parse_number(const char *s) {
  unsigned long v = 0;
  while (*s >= '0' && *s <= '9') v = v * 10 + (unsigned long)(*s++ - '0');
  return v;
}

/* Arguments, all optional: a function name ("all" for every one), a size (0 for every one), a
 * number of calls, and an alignment ("a" or "u"; both without it). With the number of calls the program makes exactly that many calls of each
 * selected case, untimed: running it with N and with 0 under an instruction counter gives the
 * instructions per call. */
int main(int argc, char **argv) {
  const char *only = argc > 1 && !same_name(argv[1], "all") ? argv[1] : 0;
  unsigned long only_size = argc > 2 ? parse_number(argv[2]) : 0;
  long fixed_calls = argc > 3 ? (long)parse_number(argv[3]) : -1;
  const char *only_align = argc > 4 ? argv[4] : 0; /* "a" or "u" */
  for (unsigned s = 0; s < NSIZES; s++) {
    unsigned long n = sizes[s];
    for (int u = 0; u < 2; u++) {
      if (only_align && (only_align[0] == 'u') != u) continue;
      char *a0 = buf_a + (u ? 1 : 0), *b0 = buf_b + (u ? 3 : 0);

      fill_letters(buf_b, MAX_SIZE + SLACK);
      MEASURE("memcpy", u, n, BENCH_KEEP(memcpy(a, b, len)));
      /* Overlapping, destination above the source: the backward direction. */
      MEASURE("memmove", u, n, BENCH_KEEP(memmove(b + 32, b, len)));
      MEASURE("memset", u, n, BENCH_KEEP(memset(a, 0x5a, len)));
      MEASURE("memset0", u, n, BENCH_KEEP(memset(a, 0, len)));

      /* Equal blocks and strings: the whole length is compared. */
      fill_letters(a0, MAX_SIZE + SLACK - 4);
      fill_letters(b0, MAX_SIZE + SLACK - 4);
      MEASURE("memcmp", u, n, BENCH_KEEP(memcmp(a, b, len)));
      a0[n] = b0[n] = 0;
      MEASURE("strcmp", u, n, BENCH_KEEP(strcmp(a, b)));
      MEASURE("strncmp", u, n, BENCH_KEEP(strncmp(a, b, len)));

      /* One string of n bytes without 'z' except at its last byte, after n 'a's elsewhere. */
      fill_same(buf_a, MAX_SIZE + SLACK, 'a');
      a0[n - 1] = 'z';
      a0[n] = 0;
      MEASURE("memchr", u, n, BENCH_KEEP(memchr(a, 'z', len)));
      MEASURE("strlen", u, n, BENCH_KEEP(strlen(a)));
      MEASURE("strnlen", u, n, BENCH_KEEP(strnlen(a, len)));
      MEASURE("strchr", u, n, BENCH_KEEP(strchr(a, 'z')));
      a0[n - 1] = 'a';
      a0[0] = 'z';
      MEASURE("strrchr", u, n, BENCH_KEEP(strrchr(a, 'z')));
      a0[0] = 'a';
      MEASURE("strcpy", u, n, BENCH_KEEP(strcpy(b, a)));
      /* stpcpy as strcpy; strncpy from a string of half the bound, so that one half is copied
       * and the other filled with zeros. */
      MEASURE("stpcpy", u, n, BENCH_KEEP(stpcpy(b, a)));
      a0[n / 2] = 0;
      MEASURE("strncpy", u, n, BENCH_KEEP(strncpy(b, a, len)));
      a0[n / 2] = 'a';

      /* memrchr: the only 'z' is the first byte, so the whole block is scanned backward.
       * strchrnul: no 'z', the terminator ends the scan. The wide scans: n bytes of L'a'
       * (n / 4 elements, the "u" string one element past a 16-byte boundary), the L'z' looked
       * for in the last element. */
      a0[0] = 'z';
      MEASURE("memrchr", u, n, BENCH_KEEP(memrchr(a, 'z', len)));
      a0[0] = 'a';
      MEASURE("strchrnul", u, n, BENCH_KEEP(strchrnul(a, 'z')));
      {
        char *a0 = (char *)(buf_w + u);
        wchar_t *w = buf_w + u;
        unsigned long wn = n / 4;
        for (unsigned long i = 0; i < wn; i++) w[i] = L'a';
        w[wn - 1] = L'z';
        w[wn] = 0;
        MEASURE("wcslen", u, n, BENCH_KEEP(wcslen((const wchar_t *)(void *)a)));
        MEASURE("wmemchr", u, n, BENCH_KEEP(wmemchr((const wchar_t *)(void *)a, L'z', len / 4)));
        MEASURE("wcschr", u, n, BENCH_KEEP(wcschr((const wchar_t *)(void *)a, L'z')));
      }

      /* Pseudo-random letters with a needle at the end; its first letter occurs every 26 bytes
       * on average, so the search itself runs, not just the scan for that letter. */
      fill_letters(buf_a, MAX_SIZE + SLACK);
      {
        static const char needle[] = "needle";
        unsigned long nl = sizeof needle - 1;
        for (unsigned long i = 0; i < nl; i++) a0[n - nl + i] = needle[i];
        a0[n] = 0;
        MEASURE("strstr", u, n, BENCH_KEEP(strstr(a, needle)));
        MEASURE("memmem", u, n, BENCH_KEEP(memmem(a, len, needle, nl)));
      }
    }
  }
  return 0;
}
