/* Throughput of the math functions over arrays of typical arguments. */
#include <math.h>

#include "bench.h"

/* Every array holds this many arguments, so 200 passes over one make 204,800 calls. */
#define N 1024
static double xd[N], yd[N], td[N], ad[N], pd[N];
static float xf[N], lf[N], tf[N], af[N], x2f[N];
static double x2d[N];

static unsigned long rng_state = 88172645463325252UL;
/* Advances a xorshift generator and keeps its top 53 bits, as many as a double holds exactly;
   times 2^-53 they give a fraction in [0, 1). The state must not become zero, since zero would
   only yield zero again. The fixed seed gives every run the same arguments. */
static double uniform(double lo, double hi) {
  rng_state ^= rng_state << 13;
  rng_state ^= rng_state >> 7;
  rng_state ^= rng_state << 17;
  return lo + (hi - lo) * (double)(rng_state >> 11) * 0x1p-53;
}

/* With an argument, only the benchmark of that name runs ("none": only the set-up), so that the
 * instruction count of one function can be taken as the difference of two runs. */
static const char *only;
/* Matches whole names, not prefixes: with the argument exp and the name exp2 the loop stops at the
   end of the first string, where the second still has a 2, so the result is 0. */
static int wanted(const char *name) {
  const char *a = only, *b = name;
  if (!only) return 1;
  while (*a && *a == *b) a++, b++;
  return *a == *b;
}

/* Sums the results in the given type, so float benchmarks accumulate in single precision.
   BENCH_KEEP gets the sum after the second clock reading, outside the timed span. */
#define BENCH1(name, type, fn, arr, reps)                     \
  if (wanted(name)) do {                                      \
    type acc = 0;                                             \
    unsigned long t0 = bench_now_ns();                        \
    for (int r = 0; r < reps; r++)                            \
      for (int i = 0; i < N; i++) acc += fn(arr[i]);          \
    unsigned long t1 = bench_now_ns();                        \
    BENCH_KEEP(acc);                                          \
    bench_report(name, t1 - t0, (unsigned long)reps * N);     \
  } while (0)

int main(int argc, char **argv) {
  only = argc > 1 ? argv[1] : 0;
  /* Filled in full whichever benchmark is wanted, so a selected one sees the same arguments as in
     a complete run. All draws share one generator: an extra draw here shifts the later values. */
  for (int i = 0; i < N; i++) {
    xd[i] = uniform(-20, 20);    /* exp */
    /* Staying above zero also lets pow raise these values to the negative fractional powers in ad
       without a NaN. */
    yd[i] = uniform(1e-3, 1e3);  /* log, sqrt */
    td[i] = uniform(-10, 10);    /* sin, cos, tan */
    ad[i] = uniform(-5, 5);      /* atan2, fma */
    pd[i] = uniform(0.1, 30);    /* lgamma */
    x2d[i] = uniform(-30, 30);   /* exp2 */
    xf[i] = (float)uniform(-20, 20);
    lf[i] = (float)uniform(1e-3, 1e3);
    tf[i] = (float)uniform(-10, 10);
    af[i] = (float)uniform(-5, 5);
    x2f[i] = (float)uniform(-30, 30);
  }
  const int reps = 200;
  BENCH1("exp", double, exp, xd, reps);
  BENCH1("exp2", double, exp2, x2d, reps);
  BENCH1("log", double, log, yd, reps);
  BENCH1("log2", double, log2, yd, reps);
  if (wanted("pow")) {
    double acc = 0;
    unsigned long t0 = bench_now_ns();
    for (int r = 0; r < reps; r++)
      for (int i = 0; i < N; i++) acc += pow(yd[i], ad[i]);
    unsigned long t1 = bench_now_ns();
    BENCH_KEEP(acc);
    bench_report("pow", t1 - t0, (unsigned long)reps * N);
  }
  BENCH1("sin", double, sin, td, reps);
  BENCH1("cos", double, cos, td, reps);
  BENCH1("tan", double, tan, td, reps);
  /* Both arrays span zero, so the pairs fall in all four quadrants. */
  if (wanted("atan2")) {
    double acc = 0;
    unsigned long t0 = bench_now_ns();
    for (int r = 0; r < reps; r++)
      for (int i = 0; i < N; i++) acc += atan2(ad[i], td[i]);
    unsigned long t1 = bench_now_ns();
    BENCH_KEEP(acc);
    bench_report("atan2", t1 - t0, (unsigned long)reps * N);
  }
  BENCH1("expf", float, expf, xf, reps);
  BENCH1("exp2f", float, exp2f, x2f, reps);
  BENCH1("logf", float, logf, lf, reps);
  BENCH1("log2f", float, log2f, lf, reps);
  if (wanted("powf")) {
    float acc = 0;
    unsigned long t0 = bench_now_ns();
    for (int r = 0; r < reps; r++)
      for (int i = 0; i < N; i++) acc += powf(lf[i], af[i]);
    unsigned long t1 = bench_now_ns();
    BENCH_KEEP(acc);
    bench_report("powf", t1 - t0, (unsigned long)reps * N);
  }
  BENCH1("sinf", float, sinf, xf, reps);
  BENCH1("cosf", float, cosf, tf, reps);
  BENCH1("tanf", float, tanf, tf, reps);
  BENCH1("sqrt", double, sqrt, yd, reps);
  /* Here each call takes the previous result as its addend, so the calls form a dependency chain. */
  if (wanted("fma")) {
    double acc = 0;
    unsigned long t0 = bench_now_ns();
    for (int r = 0; r < reps; r++)
      for (int i = 0; i < N; i++) acc = fma(ad[i], td[i], acc);
    unsigned long t1 = bench_now_ns();
    BENCH_KEEP(acc);
    bench_report("fma", t1 - t0, (unsigned long)reps * N);
  }
  /* 200 / 4 gives 50 passes, or 51,200 calls. */
  BENCH1("lgamma", double, lgamma, pd, reps / 4);
  return 0;
}
