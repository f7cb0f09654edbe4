/* Benchmark support shared by every benchmark program. The same source is built twice, against kest
 * and against the peer C library, so it uses only what both provide: raw system calls for the clock
 * and for output. */
#ifndef KEST_BENCH_H
#define KEST_BENCH_H

#include <sys/syscall.h>
#include <unistd.h>

#define BENCH_UNUSED static __attribute__((unused))

BENCH_UNUSED unsigned long bench_strlen(const char *s) {
  unsigned long n = 0;
  while (s[n]) n++;
  return n;
}

BENCH_UNUSED void bench_puts(const char *s) { syscall(SYS_write, 1, s, bench_strlen(s)); }

BENCH_UNUSED void bench_put_ulong(unsigned long v) {
  char b[24], *p = b + sizeof b;
  *--p = 0;
  do *--p = (char)('0' + v % 10); while (v /= 10);
  bench_puts(p);
}

/* Pseudo-random numbers (xorshift), the same sequence in both builds. */
static unsigned long bench_random_state = 88172645463325252UL;
BENCH_UNUSED unsigned long bench_random(void) {
  bench_random_state ^= bench_random_state << 13;
  bench_random_state ^= bench_random_state >> 7;
  bench_random_state ^= bench_random_state << 17;
  return bench_random_state;
}

/* Monotonic time in nanoseconds. */
BENCH_UNUSED unsigned long bench_now_ns(void) {
  struct { long s, ns; } t;
  syscall(SYS_clock_gettime, 1, &t);
  return (unsigned long)t.s * 1000000000UL + (unsigned long)t.ns;
}

/* Keeps the compiler from deleting a computation whose result is otherwise unused. */
#define BENCH_KEEP(x) __asm__ __volatile__("" : : "r"(x) : "memory")
#define BENCH_CLOBBER() __asm__ __volatile__("" : : : "memory")

/* Marks the end of a benchmark's set-up: a write of nothing to standard output. bench/suite counts a
 * benchmark's instructions from the last write before its result line, so set-up done before this
 * mark is not counted. */
BENCH_UNUSED void bench_mark(void) { syscall(SYS_write, 1, "", 0); }

/* One result line: "name<TAB>nanoseconds-per-op". The runner pairs the lines of both builds. */
BENCH_UNUSED void bench_report(const char *name, unsigned long total_ns, unsigned long ops) {
  bench_puts(name);
  bench_puts("\t");
  bench_put_ulong(ops ? total_ns * 1000 / ops : 0); /* picoseconds per op, to keep small values */
  bench_puts("\n");
}

#endif
