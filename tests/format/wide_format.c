/* The wide halves of printf, scanf and number scanning: swprintf agrees with snprintf on random
 * conversions, swscanf with sscanf, wcstod and wcstol with strtod and strtol; wide strings and
 * characters in both directions, truncation, and the wide-only rules. */
#include <errno.h>
#include <inttypes.h>
#include <locale.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "ktest.h"

/* Compares the narrow and wide stdio and number-parsing functions by feeding both the same input
   and checking the results, return counts and stop positions. Two tests draw random cases and the
   others use fixed cases with known answers. main selects a UTF-8 locale before anything else,
   because the expected results for non-ASCII text depend on it. The generator state is shared: the
   printf test runs first, so changing how many numbers it draws also changes the inputs of the
   scanf test. */
static unsigned long long state = 12345;
/* Uses the top 31 bits, since the low bits of such a generator repeat with short periods. n must
   be nonzero, and 1u << 31 returns all 31 bits. */
static unsigned rnd(unsigned n) {
  state = state * 6364136223846793005ull + 1442695040888963407ull;
  return (unsigned)((state >> 33) % n);
}

/* Maps each byte to one wide character without decoding UTF-8, so it matches real wide output only
   for ASCII. The zero is stored before the loop tests it, so out needs strlen(in) + 1 elements. */
static void widen(wchar_t *out, const char *in) {
  while ((*out++ = (unsigned char)*in++)) {}
}

/* Random numeric conversions through both engines: the wide text is the byte text widened. */
static void swprintf_matches_snprintf(void) {
  static const char *const conv[] = {"d", "i", "u", "x", "X", "o", "e", "f", "g", "a", "E", "G", "ld", "lld",
                                     "hhd", "zu", "jx", "c", "s", "p", "Le"};
  static const char *const flags[] = {"", "-", "+", " ", "#", "0", "-0", "+ "};
  for (int i = 0; i < 3000; i++) {
    char fmt[40], out[256];
    wchar_t wfmt[40], wout[256], expect[256];
    const char *c = conv[rnd(21)];
    /* A drawn width of 0 is read as the zero flag, as in "<%0.5d>". */
    snprintf(fmt, sizeof fmt, "<%%%s%u.%u%s>", flags[rnd(8)], rnd(20), rnd(12), c);
    if (rnd(4) == 0) snprintf(fmt, sizeof fmt, "[%%%s%s]", flags[rnd(8)], c);
    widen(wfmt, fmt);
    /* The product of two 31-bit numbers stays below 2^62, so neither the conversion to signed nor
       the negation can overflow. */
    long long v = (long long)((unsigned long long)rnd(1u << 31) * rnd(1u << 31)) * (rnd(2) ? 1 : -1);
    double d = (double)v / (1 + rnd(100000));
    int rb, rw;
    if (c[0] == 'e' || c[0] == 'f' || c[0] == 'g' || c[0] == 'a' || c[0] == 'E' || c[0] == 'G') {
      rb = snprintf(out, sizeof out, fmt, d);
      rw = swprintf(wout, 256, wfmt, d);
    } else if (c[0] == 'L') {
      rb = snprintf(out, sizeof out, fmt, (long double)d);
      rw = swprintf(wout, 256, wfmt, (long double)d);
    } else if (c[0] == 's') {
      rb = snprintf(out, sizeof out, fmt, "text");
      rw = swprintf(wout, 256, wfmt, "text");
    } else if (c[0] == 'p') {
      rb = snprintf(out, sizeof out, fmt, (void *)(long)v);
      rw = swprintf(wout, 256, wfmt, (void *)(long)v);
    } else if (c[0] == 'c') {
      int ch = 'A' + (int)rnd(26);
      rb = snprintf(out, sizeof out, fmt, ch);
      rw = swprintf(wout, 256, wfmt, ch);
    } else {
      rb = snprintf(out, sizeof out, fmt, v);
      rw = swprintf(wout, 256, wfmt, v);
    }
    widen(expect, out);
    if (rb != rw || wcscmp(expect, wout) != 0) {
      /* A negated string literal is 0, so this check fails whenever it is reached. The loop then
         stops at the first mismatch, after printing the case. */
      KT_CHECK(!"swprintf differs from snprintf");
      kt_write(2, fmt);
      kt_write(2, " -> ");
      kt_write(2, out);
      kt_write(2, "\n");
      return;
    }
  }
}

static void wide_printf_rules(void) {
  wchar_t w[32];
  /* Width and precision count wide characters, even for %s with UTF-8 bytes: 2+1+3+1+3+1+2 is 13.
     The two-byte \xc3\xa9 is one character and gets two spaces of padding. */
  KT_CHECK_EQ(swprintf(w, 32, L"%ls|%-3lc|%3s|%.2s", L"\x20ac\xe9", 0xe9, "\xc3\xa9", "\xe2\x82\xac" "ab"), 13);
  KT_CHECK(wcscmp(w, L"\x20ac\xe9|\xe9  |  \xe9|\x20ac" L"a") == 0);
  KT_CHECK_EQ(swprintf(w, 32, L"%S", L"x"), 1);
  KT_CHECK_EQ(swprintf(w, 32, L"%C", (wint_t)0x20ac), 1);
  KT_CHECK(w[0] == 0x20ac);
  /* Four characters and the terminator need five elements. Where snprintf would truncate and
     return the full length, swprintf fails. */
  KT_CHECK_EQ(swprintf(w, 4, L"abcd"), -1); /* n equal to the length */
  KT_CHECK_EQ(swprintf(w, 5, L"abcd"), 4);
  KT_CHECK_EQ(swprintf(w, 0, L"x"), -1);
  int n = -1;
  KT_CHECK_EQ(swprintf(w, 32, L"\x20ac%d%n!", 42, &n), 4);
  KT_CHECK_EQ(n, 3); /* wide characters, not bytes */
  KT_CHECK_EQ(swprintf(w, 32, L"%2$d %1$ls", L"a", 7), 3);
  KT_CHECK(wcscmp(w, L"7 a") == 0);
  KT_CHECK_EQ(swprintf(w, 32, L"%y"), -1);
  KT_CHECK_EQ(swprintf(w, 32, L"%s", "\xff"), -1); /* not UTF-8 */
  /* 2.25 is exact in binary, so it is a true tie and rounds to the even digit, 2.2. */
  KT_CHECK_EQ(swprintf(w, 32, L"%5.1f%%", 2.25), 6);
  KT_CHECK(wcscmp(w, L"  2.2%") == 0);
}

static void swscanf_matches_sscanf(void) {
  for (int i = 0; i < 2000; i++) {
    char text[64], fmt[16];
    wchar_t wtext[64], wfmt[16];
    static const char *const conv[] = {"%d", "%x", "%i", "%3d", "%lf", "%g", "%5lg", "%s", "%3s", "%[a-f]", "%*d%n"};
    const char *c = conv[rnd(11)];
    /* The added %n compares how much input was consumed. It is not reached after a failed
       conversion, which leaves the count at its initial -1. */
    snprintf(fmt, sizeof fmt, "%s%%n", c);
    int len = (int)rnd(12);
    static const char alphabet[] = " 0123456789abcdefx.+-eE";
    for (int k = 0; k < len; k++) text[k] = alphabet[rnd(sizeof alphabet - 1)];
    text[len] = 0;
    widen(wtext, text);
    widen(wfmt, fmt);
    char bb[64] = "", wb[64] = "";
    union { int i; double d; } a = {0}, b = {0};
    int na = -1, nb = -1, ra, rb;
    if (strchr(c, 's') || strchr(c, '[')) {
      ra = sscanf(text, fmt, bb, &na);
      rb = swscanf(wtext, wfmt, wb, &nb); /* without l the destination holds bytes */
    } else if (strchr(c, '*')) {
      /* This format already ends in %n, so with the added one it stores the count twice and needs
         two pointers. */
      ra = sscanf(text, fmt, &na, &na);
      rb = swscanf(wtext, wfmt, &nb, &nb);
    } else {
      ra = sscanf(text, fmt, &a, &na);
      rb = swscanf(wtext, wfmt, &b, &nb);
    }
    if (ra != rb || na != nb || memcmp(&a, &b, sizeof a) || strcmp(bb, wb)) {
      KT_CHECK(!"swscanf differs from sscanf");
      kt_write(2, fmt);
      kt_write(2, " on [");
      kt_write(2, text);
      kt_write(2, "]\n");
      return;
    }
  }
}

static void wide_scanf_rules(void) {
  wchar_t ws[16];
  char s[16];
  wchar_t c;
  int n;
  KT_CHECK_EQ(swscanf(L"\x20ac\xe9 x", L"%ls%n", ws, &n), 1);
  KT_CHECK(wcscmp(ws, L"\x20ac\xe9") == 0 && n == 2);
  KT_CHECK_EQ(swscanf(L"\x20ac\xe9 x", L"%s", s), 1);
  KT_CHECK_STR(s, "\xe2\x82\xac\xc3\xa9");
  KT_CHECK_EQ(swscanf(L"a\x3000" L"b", L"%ls", ws), 1); /* ideographic space ends %s */
  KT_CHECK(wcscmp(ws, L"a") == 0);
  KT_CHECK_EQ(swscanf(L"\xe9\xe8z", L"%l[\xe8-\xe9]%lc", ws, &c), 2);
  KT_CHECK(wcscmp(ws, L"\xe9\xe8") == 0 && c == L'z');
  /* A ] directly after the opening bracket and a - just before the closing one are ordinary
     members, so the set is those two characters and the scan stops at a. */
  KT_CHECK_EQ(swscanf(L"]-a", L"%l[]-]", ws), 1);
  KT_CHECK(wcscmp(ws, L"]-") == 0);
  KT_CHECK_EQ(swscanf(L"abc", L"%l[a", ws), -1);
  wchar_t *m = 0;
  KT_CHECK_EQ(swscanf(L"\x20ac\x20ac\x20ac", L"%mls", &m), 1);
  KT_CHECK(m && wcscmp(m, L"\x20ac\x20ac\x20ac") == 0);
  free(m);
  char *mb = 0;
  KT_CHECK_EQ(swscanf(L"\x20ac\x20ac\x20ac\x20ac\x20ac\x20ac\x20ac\x20ac\x20ac\x20ac\x20ac", L"%ms", &mb), 1);
  KT_CHECK(mb && strlen(mb) == 33);
  free(mb);
  /* A literal after the last conversion cannot change the result: 1 is returned whether it matches
     or not. */
  KT_CHECK_EQ(swscanf(L"12 \x20ac", L"%d \x20ac", &n), 1);
  KT_CHECK_EQ(swscanf(L"12 \xe9", L"%d \x20ac", &n), 1);
  KT_CHECK_EQ(swscanf(L"", L"%d", &n), -1);
  /* Getting one of three characters is a matching failure, 0, unlike the empty input above, which
     gives -1. */
  KT_CHECK_EQ(swscanf(L"7", L"%3c", s), 0);
}

static void wide_numbers(void) {
  static const char *const texts[] = {"  -0x1A", "0x", "08", "1e", "1e+", "infinit", "nan(abc)", "0x.8p1",
                                      "1e400", "4.9406564584124654e-324", "  +12abc", "", "-", ".5", "123456789012345678901234"};
  for (unsigned i = 0; i < sizeof texts / sizeof *texts; i++) {
    wchar_t w[64];
    widen(w, texts[i]);
    char *e1;
    wchar_t *e2;
    /* The parsers set errno only on error, so it is cleared before each call to keep an earlier
       ERANGE from leaking in. */
    errno = 0;
    double a = strtod(texts[i], &e1);
    int err1 = errno;
    errno = 0;
    double b = wcstod(w, &e2);
    /* Comparing bytes tells -0 from 0; NaNs are accepted with differing bits. */
    KT_CHECK(memcmp(&a, &b, sizeof a) == 0 || (isnan(a) && isnan(b)));
    KT_CHECK_EQ(e1 - texts[i], e2 - w);
    KT_CHECK_EQ(err1, errno);
    errno = 0;
    long x = strtol(texts[i], &e1, 0);
    err1 = errno;
    errno = 0;
    long y = wcstol(w, &e2, 0);
    KT_CHECK(x == y && e1 - texts[i] == e2 - w && err1 == errno);
  }
  wchar_t *end;
  /* \x0663 is a digit in Unicode but not to wcstol, which stops in front of it. */
  static const wchar_t arabic[] = L"12\x0663";
  KT_CHECK_EQ(wcstol(arabic, &end, 10), 12);
  KT_CHECK(end == arabic + 2);
  static const wchar_t spaced[] = L"\x3000\x2003-7z";
  KT_CHECK_EQ(wcstol(spaced, &end, 10), -7);
  KT_CHECK(end == spaced + 4);
  /* With no number found, end goes back to the start of the string, not past the skipped space. */
  static const wchar_t none[] = L"\x3000z";
  KT_CHECK(wcstod(none, &end) == 0 && end == none);
  KT_CHECK(wcstoull(L"18446744073709551615", 0, 10) == 18446744073709551615ull);
  KT_CHECK(wcstoimax(L"-9223372036854775808", 0, 10) == INTMAX_MIN);
  KT_CHECK(wcstoumax(L"ff", 0, 16) == 255);
  KT_CHECK(wcstof(L"0.1", 0) == 0.1f);
  KT_CHECK(wcstold(L"0.1", 0) == 0.1L);
}

int main(void) {
  KT_CHECK(setlocale(LC_ALL, "C.UTF-8") != 0);
  swprintf_matches_snprintf();
  wide_printf_rules();
  swscanf_matches_sscanf();
  wide_scanf_rules();
  wide_numbers();
  return kt_finish();
}
