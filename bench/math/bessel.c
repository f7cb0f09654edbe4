/* Throughput of the Bessel functions over arrays of typical arguments: j0 j1 y0 y1 jn(5, x)
 * yn(5, x) and their float forms on (0, 50], where the polynomial pieces, the zeros and the start
 * of the asymptotic region all occur, and j0 y0 on [50, 10^4] for the asymptotic form alone. */
#include <math.h>

#include "bench.h"

#define N 1024
static double xd[N], bd[N];
static float xf[N];

static unsigned long rng_state = 88172645463325252UL;
static double uniform(double lo, double hi) {
  rng_state ^= rng_state << 13;
  rng_state ^= rng_state >> 7;
  rng_state ^= rng_state << 17;
  return lo + (hi - lo) * (double)(rng_state >> 11) * 0x1p-53;
}

/* With an argument, only the benchmark of that name runs ("none": only the set-up), so that the
 * instruction count of one function can be taken as the difference of two runs. */
static const char *only;
static int wanted(const char *name) {
  const char *a = only, *b = name;
  if (!only) return 1;
  while (*a && *a == *b) a++, b++;
  return *a == *b;
}

#define BENCH1(name, type, expr, reps)                        \
  if (wanted(name)) do {                                      \
    type acc = 0;                                             \
    unsigned long t0 = bench_now_ns();                        \
    for (int r = 0; r < reps; r++)                            \
      for (int i = 0; i < N; i++) acc += expr;                \
    unsigned long t1 = bench_now_ns();                        \
    BENCH_KEEP(acc);                                          \
    bench_report(name, t1 - t0, (unsigned long)reps * N);     \
  } while (0)

#define REPS 50

int main(int argc, char **argv) {
  only = argc > 1 ? argv[1] : 0;
  for (int i = 0; i < N; i++) {
    xd[i] = uniform(0x1p-10, 50);
    bd[i] = uniform(50, 1e4);
    xf[i] = (float)xd[i];
  }
  BENCH1("j0", double, j0(xd[i]), REPS);
  BENCH1("j1", double, j1(xd[i]), REPS);
  BENCH1("y0", double, y0(xd[i]), REPS);
  BENCH1("y1", double, y1(xd[i]), REPS);
  BENCH1("jn5", double, jn(5, xd[i]), REPS);
  BENCH1("yn5", double, yn(5, xd[i]), REPS);
  BENCH1("j0-large", double, j0(bd[i]), REPS);
  BENCH1("y0-large", double, y0(bd[i]), REPS);
  BENCH1("j0f", float, j0f(xf[i]), REPS);
  BENCH1("j1f", float, j1f(xf[i]), REPS);
  BENCH1("y0f", float, y0f(xf[i]), REPS);
  BENCH1("y1f", float, y1f(xf[i]), REPS);
  BENCH1("jn5f", float, jnf(5, xf[i]), REPS);
  BENCH1("yn5f", float, ynf(5, xf[i]), REPS);
  return 0;
}
