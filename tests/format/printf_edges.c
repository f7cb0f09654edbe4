/* The printf engine through snprintf: the documented edge cases, error results, positional
 * arguments, %n widths, truncation, and floating conversions in all four rounding modes. */
#include <errno.h>
#include <float.h>
#include <limits.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "ktest.h"


/* Formats values through the library's snprintf, vsnprintf and sprintf and compares the text, the
   return value and errno with fixed expectations. Most results land in this one buffer, either
   through fmt, which returns it, or by a direct call, so a result has to be checked before the
   next call overwrites it. The size leaves room for the longest text, the 4933 digits of LDBL_MAX.
   main runs the groups one after another; rounding_modes comes last, changes the processor's
   rounding mode and puts it back to nearest before kt_finish reports. */
static char out[8192];

/* Called through pointers so that the compiler neither folds the calls nor checks their formats:
 * the library's code has to run. */
static int (*volatile snprintf_p)(char *, size_t, const char *, ...) = snprintf;
static int (*volatile vsnprintf_p)(char *, size_t, const char *, va_list) = vsnprintf;
static int (*volatile sprintf_p)(char *, const char *, ...) = sprintf;
#define snprintf snprintf_p
#define vsnprintf vsnprintf_p
#define sprintf sprintf_p

/* Returns the shared buffer, so two results can't be held side by side. The count from vsnprintf
   is dropped; checks that need it call snprintf directly. */
static const char *fmt(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  vsnprintf(out, sizeof out, format, ap);
  va_end(ap);
  return out;
}

/* FPCR.RMode (bits 23:22): 0 nearest, 1 toward +inf, 2 toward -inf, 3 toward zero. */
static void set_rounding(unsigned mode) {
  unsigned long fpcr;
  __asm__ volatile("mrs %0, fpcr" : "=r"(fpcr));
  /* Only the two mode bits change and the rest of the register is kept. Mode 3 sets 0xC00000; a
     mode above 3 would spill into bit 24. */
  fpcr = (fpcr & ~(3ul << 22)) | ((unsigned long)mode << 22);
  __asm__ volatile("msr fpcr, %0" : : "r"(fpcr));
}

static void integers(void) {
  KT_CHECK_STR(fmt("%5.3d", 7), "  007");
  KT_CHECK_STR(fmt("%-5d|", 7), "7    |");
  KT_CHECK_STR(fmt("%05d", -7), "-0007");
  KT_CHECK_STR(fmt("%+d", 0), "+0");
  KT_CHECK_STR(fmt("% d", 5), " 5");
  /* Zero with precision 0 has no digits at all, yet # with o still has to produce one 0, as the
     next check shows. */
  KT_CHECK_STR(fmt("[%.0d]", 0), "[]");
  KT_CHECK_STR(fmt("%#.0o", 0), "0");
  KT_CHECK_STR(fmt("%#x", 0), "0");
  KT_CHECK_STR(fmt("%#x", 255), "0xff");
  KT_CHECK_STR(fmt("%#o", 8), "010");
  KT_CHECK_STR(fmt("%ld %lu", LONG_MIN, ULONG_MAX), "-9223372036854775808 18446744073709551615");
  /* The arguments arrive as int and are cut to the named width: 384 is 0x180, whose low byte 0x80
     reads as -128, and 98304 is 0x18000, whose low half 0x8000 reads as -32768. */
  KT_CHECK_STR(fmt("%hhd %hhu %hd %hu", 384, -1, 98304, -1), "-128 255 -32768 65535");
  KT_CHECK_STR(fmt("%jd %zu %td %zx", (intmax_t)-3, (size_t)4, (ptrdiff_t)-5, (size_t)255), "-3 4 -5 ff");
  /* A precision switches the 0 flag off, so the width of 8 is filled with spaces; + wins over the
     space flag. */
  KT_CHECK_STR(fmt("%08.3x|%-#8X|%+ d", 0xab, 0xab, 1), "     0ab|0XAB    |+1");
  /* A negative width argument means left alignment in its absolute value: -4 gives "3   ". */
  KT_CHECK_STR(fmt("%*d|%-*d|%*d", 4, 1, 4, 2, -4, 3), "   1|2   |3   ");
  /* A negative precision argument counts as no precision, so -1 prints a plain 5. */
  KT_CHECK_STR(fmt("%.*d|%.*d", 3, 5, -1, 5), "005|5");
  KT_CHECK_STR(fmt("%'d", 1234567), "1234567");
}

static void pointers_strings_chars(void) {
  int x;
  char expect[32];
  unsigned long v = (unsigned long)&x;
  int i = 30;
  expect[31] = 0;
  /* Hex digits fill the array from index 30 downwards, lowest first, without leading zeros.
     Sixteen digits would end at index 15, leaving 14 and 13 for the prefix; i finally marks the
     start of the text. */
  for (; v; v >>= 4) expect[i--] = "0123456789abcdef"[v & 15];
  expect[i--] = 'x';
  expect[i] = '0';
  KT_CHECK_STR(fmt("%p", (void *)0), "0");
  KT_CHECK_STR(fmt("%p", (void *)&x), expect + i);
  /* With a precision given, even a small one, the full 16 digits are expected, whereas plain %p
     above prints significant digits only. */
  KT_CHECK_STR(fmt("%.3p", (void *)0x1234), "0x0000000000001234");
  KT_CHECK_STR(fmt("%s", (char *)0), "(null)");
  KT_CHECK_STR(fmt("%.3s", "abcdef"), "abc");
  KT_CHECK_STR(fmt("%5s|%-5s|%.0s|", "ab", "ab", "ab"), "   ab|ab   ||");
  KT_CHECK_STR(fmt("%c%3c%-3c|", 'a', 'b', 'c'), "a  bc  |");
  KT_CHECK_STR(fmt("%lc|%ls|%5ls|%.2ls", (unsigned)'w', L"wide", L"ab", L"xyz"), "w|wide|   ab|xy");
  KT_CHECK_STR(fmt("%05ls|%03lc|%-4lc|", L"ab", (unsigned)'c', (unsigned)'d'), "   ab|  c|d   |");
  /* The NUL character counts as output, which a string comparison could not show, so the length is
     checked. */
  KT_CHECK_EQ(snprintf(out, sizeof out, "%c", 0), 1);
  KT_CHECK_STR(fmt("%%|%%%%|a%%b"), "%|%%|a%b");
}

static void error_text(void) {
  errno = ENOENT;
  /* %m prints the text for errno and takes no argument, so the trailing 0 goes unused. The text
     has 25 characters; width 28 adds three spaces. */
  KT_CHECK_STR(fmt("%m|%.6m|%-28m|", 0), "No such file or directory|No suc|No such file or directory   |");
  errno = 0;
  KT_CHECK_STR(fmt("[%m]"), "[No error information]");
}

static void positional(void) {
  KT_CHECK_STR(fmt("%2$s %1$s", "a", "b"), "b a");
  /* Argument 1 is used twice, and the width of argument 2 comes from argument 3: 7 in 4 columns. */
  KT_CHECK_STR(fmt("%1$d %1$x %2$*3$d|", 255, 7, 4), "255 ff    7|");
  KT_CHECK_STR(fmt("%3$.*1$f %2$s", 2, "s", 3.14159), "3.14 s");
  KT_CHECK_STR(fmt("%1$Lf", 1.5L), "1.500000");
}

static void failures(void) {
  /* The C standard leaves such formats undefined; this pins the library's answer, -1 with EINVAL.
     "%1$s %3$s" gives argument 2 no type, so argument 3 can't be located; others mix numbered with
     plain conversions, break off early or pair a length with the wrong conversion. */
  static const char *const invalid[] = {
      "%1$s %3$s", "%10$d", "%Ld", "%b", "%q", "%hf", "%zs", "%1$d %d", "%d %1$d", "%0$d", "%1$m", "%", "%l",
      "%1$*d", "%*1$d", "%5%",
  };
  unsigned i;
  for (i = 0; i < sizeof invalid / sizeof invalid[0]; i++) {
    /* Without the reset, EINVAL left by the previous row would satisfy the check. */
    errno = 0;
    /* The same three ints go to each format, so those with %s must be rejected before 1 is used as
       a string address. */
    KT_CHECK_EQ(snprintf(out, sizeof out, invalid[i], 1, 2, 3), -1);
    KT_CHECK_EQ(errno, EINVAL);
  }
  errno = 0;
  KT_CHECK_EQ(snprintf(out, sizeof out, "%.2147483648d", 1), -1);
  KT_CHECK_EQ(errno, EOVERFLOW);
  errno = 0;
  KT_CHECK_EQ(snprintf(out, sizeof out, "%2147483648d", 1), -1);
  KT_CHECK_EQ(errno, EOVERFLOW);
  errno = 0;
  /* The width alone brings the count to INT_MAX, and one more digit no longer fits the int result.
     Size 0 means nothing is stored; the check after it shows that exactly INT_MAX is still valid. */
  KT_CHECK_EQ(snprintf(0, 0, "%2147483647d%d", 1, 1), -1);
  KT_CHECK_EQ(errno, EOVERFLOW);
  KT_CHECK_EQ(snprintf(0, 0, "%2147483647d", 1), INT_MAX);
  /* Text before the point of failure stays. */
  KT_CHECK_EQ(snprintf(out, sizeof out, "ab%d%b", 1), -1);
  KT_CHECK_STR(out, "ab1");
}

static void counts_and_truncation(void) {
  signed char hh = 0x55;
  short h = 0;
  int n = 0;
  long l = 0;
  long long ll = 0;
  size_t z = 0;
  intmax_t j = 0;
  long double L = 7;
  int after = 0x7a7a7a7a;
  unsigned char bytes[8] = {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
  /* The %n conversions print nothing, so they all see a count of 3. %Ln stores nothing, and L
     keeps its 7. */
  KT_CHECK_STR(fmt("abc%hhn%hn%n%ln%lln%zn%jn%Ln", &hh, &h, &n, &l, &ll, &z, &j, &L), "abc");
  KT_CHECK(hh == 3 && h == 3 && n == 3 && l == 3 && ll == 3 && z == 3 && j == 3 && L == 7);
  /* The count 300 is stored as one byte, 300 - 256 = 44. A wider store would also change bytes[1]. */
  fmt("%300d%hhn", 1, (signed char *)bytes);
  KT_CHECK(bytes[0] == 300 % 256 && bytes[1] == 0x11);
  KT_CHECK(after == 0x7a7a7a7a);

  {
    char b[4] = {'x', 'x', 'x', 'x'};
    /* Three characters and the terminator fit; the result is still 5, the length of the whole
       text. */
    KT_CHECK_EQ(snprintf(b, 4, "%s", "hello"), 5);
    KT_CHECK(b[0] == 'h' && b[1] == 'e' && b[2] == 'l' && b[3] == 0);
  }
  KT_CHECK_EQ(snprintf(0, 0, "%d", 12345), 5);
  {
    char b[1] = {'x'};
    KT_CHECK_EQ(snprintf(b, 1, "abc"), 3);
    KT_CHECK(b[0] == 0);
  }
  KT_CHECK_EQ(sprintf(out, "%d-%s", 42, "x"), 4);
  KT_CHECK_STR(out, "42-x");
}

static void floats(void) {
  /* Exact ties go to the even digit (0.5 to 0, 2.5 to 2, 0.25 to 0.2), but 0.35 is stored slightly
     below its decimal value and gives 0.3. Rounding comes before the exponent is settled: 9.96
     with one decimal becomes 10.0 and so 1.0e+01. */
  static const struct {
    const char *format;
    double value;
    const char *expect;
  } cases[] = {
      {"%f", 0.1, "0.100000"},
      {"%.20f", 0.1, "0.10000000000000000555"},
      {"%.0f", 0.5, "0"},
      {"%.0f", 1.5, "2"},
      {"%.0f", 2.5, "2"},
      {"%e", 0.0, "0.000000e+00"},
      {"%g", 100000.0, "100000"},
      {"%g", 1000000.0, "1e+06"},
      {"%g", 0.0001, "0.0001"},
      {"%g", 0.00001, "1e-05"},
      {"%#g", 1.0, "1.00000"},
      {"%a", 1.0, "0x1p+0"},
      {"%.1a", 1.5, "0x1.8p+0"},
      {"%A", 0.5, "0X1P-1"},
      {"%f", 1.0 / 0.0, "inf"},
      {"%F", 1.0 / 0.0, "INF"},
      {"%05f", 1.0 / 0.0, "  inf"},
      {"%-6f|", -1.0 / 0.0, "-inf  |"},
      {"%+e", __builtin_nan(""), "+nan"},
      {"%.17g", 0.1, "0.10000000000000001"},
      {"%.3e", 5e-324, "4.941e-324"},
      {"%g", DBL_MAX, "1.79769e+308"},
      {"%.0e", 5e-324, "5e-324"},
      {"%010.2f", -3.14159, "-000003.14"},
      {"%+.1e", 9.96, "+1.0e+01"},
      {"%.3g", 0.0009996, "0.001"},
      {"%#.3g", 0.0009996, "0.00100"},
      {"%.0a", 1.5, "0x2p+0"},
      {"%.3a", 1.0 / 3, "0x1.555p-2"},
      {"%a", 5e-324, "0x1p-1074"},
      {"%.1f", 0.25, "0.2"},
      {"%.1f", 0.35, "0.3"},
      {"%.2f", 1e-10, "0.00"},
      {"%g", 0.0, "0"},
      {"%#.0f", 3.0, "3."},
      {"%#.0e", 3.0, "3.e+00"},
      {"%.3e", 9.9996e100, "1.000e+101"},
      {"%.2g", 9.96e200, "1e+201"},
      {"%.0f", 9.5e15, "9500000000000000"},
      {"%.40f", 1e-30, "0.0000000000000000000000000000010000000000"},
  };
  unsigned i;
  for (i = 0; i < sizeof cases / sizeof cases[0]; i++) KT_CHECK_STR(fmt(cases[i].format, cases[i].value), cases[i].expect);
  /* long double has 112 fraction bits here, hence 28 hexadecimal digits after the point. */
  KT_CHECK_STR(fmt("%Lg %La", 1.0L / 3, 1.0L / 3), "0.333333 0x1.5555555555555555555555555555p-2");
  KT_CHECK_STR(fmt("%.36Le", 0.1L), "1.000000000000000000000000000000000048e-01");
  KT_CHECK_STR(fmt("%Lg", LDBL_MIN), "3.3621e-4932");
  KT_CHECK_STR(fmt("%La", LDBL_TRUE_MIN), "0x1p-16494");
}

/* %Lf of LDBL_MAX: all 4933 integer digits, checked by length, prefix, suffix and digit sum. */
static void largest_long_double(void) {
  int n = snprintf(out, sizeof out, "%.0Lf", LDBL_MAX);
  int i, sum = 0;
  KT_CHECK_EQ(n, 4933);
  KT_CHECK(kt_starts_with(out, "1189731495357231765085759326628007016196469052641694045529698884212163579755312392324974"));
  KT_CHECK_STR(out + n - 20, "72381760403137363968");
  for (i = 0; i < n; i++) sum += out[i] - '0';
  KT_CHECK_EQ(sum, 22349);
}

static void rounding_modes(void) {
  static const struct {
    const char *format;
    double value;
    /* The columns follow the mode numbers of set_rounding, so m selects both the mode and the
       expected text. Upward means toward +inf: -1.09375 lies midway between -0x1.2p+0 and
       -0x1.1p+0 and goes to the latter. */
    const char *expect[4]; /* nearest, upward, downward, toward zero */
  } cases[] = {
      {"%.0f", 0.5, {"0", "1", "0", "0"}},
      {"%.0f", -0.5, {"-0", "-0", "-1", "-0"}},
      {"%.0f", 1.5, {"2", "2", "1", "1"}},
      {"%.2f", 0.125, {"0.12", "0.13", "0.12", "0.12"}},
      {"%.1f", 0.05, {"0.1", "0.1", "0.0", "0.0"}},
      {"%.3e", 1.0005, {"1.000e+00", "1.001e+00", "1.000e+00", "1.000e+00"}},
      {"%.3e", -1.0005, {"-1.000e+00", "-1.000e+00", "-1.001e+00", "-1.000e+00"}},
      {"%.0f", 1e-300, {"0", "1", "0", "0"}},
      {"%.0f", -1e-300, {"-0", "-0", "-1", "-0"}},
      {"%.3g", 99.95, {"100", "100", "99.9", "99.9"}},
      {"%.1a", 1.03125, {"0x1.0p+0", "0x1.1p+0", "0x1.0p+0", "0x1.0p+0"}},
      {"%.1a", -1.09375, {"-0x1.2p+0", "-0x1.1p+0", "-0x1.2p+0", "-0x1.1p+0"}},
      {"%.0a", 1.5, {"0x2p+0", "0x2p+0", "0x1p+0", "0x1p+0"}},
      {"%.1f", 9.96, {"10.0", "10.0", "9.9", "9.9"}},
  };
  unsigned i, m;
  for (m = 0; m < 4; m++) {
    set_rounding(m);
    for (i = 0; i < sizeof cases / sizeof cases[0]; i++) {
      snprintf(out, sizeof out, cases[i].format, cases[i].value);
      /* Names the row's format and the mode on a mismatch, as the same check runs for each pair of
         them. */
      if (!kt_streq(out, cases[i].expect[m])) {
        kt_write(2, cases[i].format);
        kt_write(2, " in rounding mode ");
        kt_write_long(2, m);
        kt_write(2, ":\n");
      }
      KT_CHECK_STR(out, cases[i].expect[m]);
    }
    /* A long double conversion rounds in the mode too. */
    snprintf(out, sizeof out, "%.0Lf", 2.5L);
    /* 2.5 is a tie that nearest resolves to the even 2, so only upward gives 3. */
    KT_CHECK_STR(out, m == 1 ? "3" : "2");
  }
  set_rounding(0);
}

int main(void) {
  integers();
  pointers_strings_chars();
  error_text();
  positional();
  failures();
  counts_and_truncation();
  floats();
  largest_long_double();
  rounding_modes();
  return kt_finish();
}
