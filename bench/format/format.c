/* Formatted output and number scanning: snprintf of integers, strings and typical doubles,
 * strtod of short and 17-digit decimals, strtol. With an argument of letters only the benchmarks
 * with those letters run (a = the first, b = the second, ...; "-" runs none), for instruction
 * counts of single benchmarks (a run with one letter minus the run with "-"). */
#include <stdio.h>
#include <stdlib.h>

#include "bench.h"

#define N 20000

static const double typical[8] = {3.14159, 1234.5678, 0.001953125, 2.718281828459045,
                                  6.02214076e23, 1.5e-7, 42.0, 299792.458};
static const char *const short_texts[8] = {"3.14159", "1234.5678", "0.5", "2.75",
                                           "6.022e23", "1.5e-7", "42", "299792.458"};
/* Every text carries 17 significant digits, trailing zeros included, so strtod gets full-length
   input even for a short value: 1234.5678 is padded to 1234.5678000000000. */
static const char *const long_texts[8] = {"3.1415926535897931", "1234.5678000000000",
                                          "0.0019531250000000000", "2.7182818284590451",
                                          "6.0221407599999999e+23", "1.4999999999999999e-07",
                                          "42.000000000000000", "299792.45799999998"};
/* Parsed with base 0, so 0x7fff is read as hexadecimal. The sixth entry is the smallest 64-bit
   long and converts without overflow. */
static const char *const integer_texts[8] = {"0", "42", "-17", "123456789", "2147483647",
                                             "-9223372036854775808", "0x7fff", "  99999"};

static char buf[128];
static const char *selection;
static int bench_index;

/* Must run once per BENCH, in source order: the counter advances even for a skipped job, which
   ties letters to positions. With "c" the first two calls return 0 and the third, snprintf %s,
   runs. A BENCH inserted in the middle shifts the letters of those after it. */
static int selected(void) {
  int letter = 'a' + bench_index++;
  if (!selection) return 1;
  for (const char *s = selection; *s; s++)
    if (*s == letter) return 1;
  return 0;
}

/* The break leaves the do block, so an unselected job neither reads the clock nor prints. expr is
   evaluated on each pass and may use the loop's i. */
#define BENCH(name, expr)                                        \
  do {                                                           \
    if (!selected()) break;                                      \
    unsigned long t0 = bench_now_ns();                           \
    for (int i = 0; i < N; i++) {                                \
      BENCH_KEEP(expr);                                          \
      BENCH_CLOBBER();                                           \
    }                                                            \
    bench_report(name, bench_now_ns() - t0, N);                  \
  } while (0)

int main(int argc, char **argv) {
  if (argc > 1) selection = argv[1];
  /* Volatile makes each pass load the value again, so the compiler cannot treat the argument as a
     known constant. */
  volatile int vi = 123456789;
  volatile long double ld = 3.14159265358979323846L;
  BENCH("snprintf %d", snprintf(buf, sizeof buf, "%d", vi + i));
  BENCH("snprintf %x", snprintf(buf, sizeof buf, "%x", vi + i));
  BENCH("snprintf %s", snprintf(buf, sizeof buf, "%s", short_texts[i & 7]));
  BENCH("snprintf %.17g", snprintf(buf, sizeof buf, "%.17g", typical[i & 7]));
  BENCH("snprintf %e", snprintf(buf, sizeof buf, "%e", typical[i & 7]));
  BENCH("snprintf %f", snprintf(buf, sizeof buf, "%f", typical[i & 7]));
  BENCH("snprintf %Lf", snprintf(buf, sizeof buf, "%Lf", ld));
  BENCH("snprintf mixed line", snprintf(buf, sizeof buf, "%s=%d (%5.2f%%)\n", "key", vi, typical[i & 7]));
  {
    /* Opened and closed even when the job is not selected, so this cost is also in the "-" run and
       cancels in the subtraction. */
    FILE *null = fopen("/dev/null", "w");
    BENCH("fprintf line to a file", fprintf(null, "%s=%d (%.2f)\n", "key", vi + i, typical[i & 7]));
    fclose(null);
  }
  BENCH("strtod short", strtod(short_texts[i & 7], 0));
  BENCH("strtod 17 digits", strtod(long_texts[i & 7], 0));
  BENCH("strtol", strtol(integer_texts[i & 7], 0, 0));
  return 0;
}
