/* Formatted input and the wide side: sscanf of %d, %lf, %s and %[a-z]; fscanf of a file of
 * numbers; swprintf of a mixed line; fgetwc and fputwc over a UTF-8 file. With an argument of digits
 * only the benchmarks with those numbers run (for instruction counts of single benchmarks). */
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <wchar.h>

#include "bench.h"

#define N 20000
#define FILE_NUMBERS 200000
#define WIDE_CHARS 400000

static const char *const ints[8] = {"0", "42", "-17", "123456789", "2147483647", "-99999", "7", "  31337"};
static const char *const doubles[8] = {"3.14159", "1234.5678", "0.5", "2.7182818284590451", "6.022e23",
                                       "1.5e-7", "42", "299792.458"};
/* Both %s and %[a-z] stop at the blank in "delta epsilon", so that entry stores only "delta". */
static const char *const words[8] = {"alpha", "beta", "gamma", "delta epsilon", "zeta", "eta", "theta", "iota"};

/* Has no selection test of its own, so the caller guards it with an if; the do-while form keeps it
   a single statement there. */
#define BENCH(name, expr)                                  \
  do {                                                     \
    unsigned long t0 = bench_now_ns();                     \
    for (int i = 0; i < N; i++) {                          \
      BENCH_KEEP(expr);                                    \
      BENCH_CLOBBER();                                     \
    }                                                      \
    bench_report(name, bench_now_ns() - t0, N);            \
  } while (0)

/* Matches one digit character, so an index must stay within 0 to 9. "78" selects jobs 7 and 8. */
static int selected(int argc, char **argv, int index) { return argc < 2 || strchr(argv[1], '0' + index); }

int main(int argc, char **argv) {
  int iv;
  double dv;
  char sv[64];
  /* Has to precede the wide jobs: the locale decides how fputwc and fgetwc encode characters. */
  setlocale(LC_ALL, "C.UTF-8");
  if (selected(argc, argv, 1)) BENCH("sscanf %d", sscanf(ints[i & 7], "%d", &iv));
  if (selected(argc, argv, 2)) BENCH("sscanf %lf", sscanf(doubles[i & 7], "%lf", &dv));
  if (selected(argc, argv, 3)) BENCH("sscanf %s", sscanf(words[i & 7], "%63s", sv));
  if (selected(argc, argv, 4)) BENCH("sscanf %[a-z]", sscanf(words[i & 7], "%63[a-z]", sv));

  char path[64];
  /* The process id keeps concurrent runs apart. Jobs 5, 7 and 8 share this one path. */
  snprintf(path, sizeof path, "/tmp/bench_scan_%d", (int)getpid());
  if (selected(argc, argv, 5)) {
    /* The file is written with the benchmark's own formatting, so that only fscanf is measured. */
    char *text = malloc((size_t)FILE_NUMBERS * 24), *q = text;
    /* A line needs at most 24 bytes, the size allotted: 10 digits for 199999 * 7919 = 1583792081
       (which also fits the int that %d reads), a blank, 5 digits for 49999, and 8 for the fraction
       with its newline. */
    for (int i = 0; i < FILE_NUMBERS; i++) {
      char digits[12], *d = digits + sizeof digits;
      unsigned v = (unsigned)i * 7919u;
      do *--d = (char)('0' + v % 10); while (v /= 10);
      while (d < digits + sizeof digits) *q++ = *d++;
      *q++ = ' ';
      /* The second number is i / 4 in quarters: i = 7 gives 7 / 4 = 1 and 7 & 3 = 3, so the line
         reads "55433 1.750000". */
      v = (unsigned)i / 4;
      d = digits + sizeof digits;
      do *--d = (char)('0' + v % 10); while (v /= 10);
      while (d < digits + sizeof digits) *q++ = *d++;
      memcpy(q, (const char *[]){".000000\n", ".250000\n", ".500000\n", ".750000\n"}[i & 3], 8);
      q += 8;
    }
    FILE *f = fopen(path, "w");
    fwrite(text, 1, (size_t)(q - text), f);
    fclose(f);
    free(text);
    f = fopen(path, "r");
    unsigned long t0 = bench_now_ns();
    long sum = 0;
    int a;
    double b;
    while (fscanf(f, "%d %lf", &a, &b) == 2) sum += a;
    bench_report("fscanf %d %lf per line", bench_now_ns() - t0, FILE_NUMBERS);
    BENCH_KEEP(sum);
    fclose(f);
  }
  if (selected(argc, argv, 6)) {
    wchar_t w[128];
    /* The 128 counts wide characters, not bytes. %ls takes the wide string, while %s takes a
       multibyte one and converts it. */
    BENCH("swprintf mixed line", swprintf(w, 128, L"%ls %d %5.2f %s", L"n\x00e4me", i, i * 0.5, "ok"));
  }
  if (selected(argc, argv, 7)) {
    FILE *f = fopen(path, "w");
    unsigned long t0 = bench_now_ns();
    /* Every fifth character is Greek, from U+03B1 to U+03C8, two bytes each in UTF-8; the others
       are a to z. */
    for (int i = 0; i < WIDE_CHARS; i++) fputwc(i % 5 ? L'a' + i % 26 : 0x3b1 + i % 24, f);
    /* Closed before the clock is read, so the last buffer flush is part of the measured time. */
    fclose(f);
    bench_report("fputwc (UTF-8, 1/5 two-byte)", bench_now_ns() - t0, WIDE_CHARS);
  }
  if (selected(argc, argv, 8)) {
    /* Reads what job 7 wrote in the same run. If the file cannot be opened, the job is skipped
       without a result line. */
    FILE *f = fopen(path, "r");
    if (f) {
      unsigned long t0 = bench_now_ns();
      unsigned long n = 0;
      wint_t c;
      while ((c = fgetwc(f)) != WEOF) n += c;
      bench_report("fgetwc (UTF-8, 1/5 two-byte)", bench_now_ns() - t0, WIDE_CHARS);
      BENCH_KEEP(n);
      fclose(f);
    }
  }
  unlink(path);
  return 0;
}
