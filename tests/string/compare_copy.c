/* The comparing and copying functions (memcmp, strcmp, strncmp, stpcpy, strcpy, stpncpy, strncpy,
 * wcscmp, wmemcmp) and the candidate scan of strstr and memmem, which read 16 bytes at a time:
 * - every pair of alignments 0-15 of the two strings, lengths 0-300 (above 96 every fifth length
 *   for each pair), the first difference or a terminator at every position (every one in the first 36 and the last 34 bytes, and both
 *   sides of every 16-byte step between), with bytes on both sides of 0x80 (comparisons are unsigned);
 * - copies that write exactly their bytes, at every alignment of source and destination;
 * - strings, bounds and blocks that end just before an inaccessible page (source, destination or
 *   either operand of a comparison), where a read or write past the end kills the test. */
#define _GNU_SOURCE
#include <string.h>

#include "ktest.h"
#include "guarded_page.h"
#include "library_calls.h"

#define PAGE 4096
#define MAXLEN 300
#define GUARD 48

static unsigned char buf_x[MAXLEN + 64] __attribute__((aligned(64)));
static unsigned char buf_y[MAXLEN + 64] __attribute__((aligned(64)));
static unsigned char src[MAXLEN + 64] __attribute__((aligned(64)));
static unsigned char dst[MAXLEN + 2 * GUARD + 64] __attribute__((aligned(64)));

/* Non-zero bytes of every value, 0x80 and above included. */
static unsigned char byte_at(unsigned long i) { return (unsigned char)(1 + (i * 167 + 13) % 255); }

static int want_difference(unsigned char x, unsigned char y) { return (int)x - (int)y; }

static int stop(const char *what, unsigned long aa, unsigned long ab, unsigned long len, unsigned long pos) {
  if (!kt_failures) return 0;
  kt_write(2, "  (");
  kt_write(2, what);
  kt_write(2, " alignments ");
  kt_write_long(2, (long)aa);
  kt_write(2, ",");
  kt_write_long(2, (long)ab);
  kt_write(2, " length ");
  kt_write_long(2, (long)len);
  kt_write(2, " position ");
  kt_write_long(2, (long)pos);
  kt_write(2, ")\n");
  return 1;
}

/* Positions of the first difference tried in a string of len bytes. */
static int position_tried(unsigned long pos, unsigned long len) {
  unsigned long k = pos & 15;
  return pos < 36 || pos + 34 > len || k == 0 || k == 15;
}

static const unsigned char pairs[][2] = {{0x80, 0x7f}, {0x7f, 0x80}, {0xff, 0x01}, {0x01, 0xff}, {'a', 'b'}, {0xff, 0xfe}};
#define NPAIRS (sizeof pairs / sizeof pairs[0])

static void comparisons(void) {
  unsigned long aa, ab, len, pos, i;
  for (aa = 0; aa < 16; aa++)
    for (ab = 0; ab < 16; ab++)
      for (len = 0; len <= MAXLEN; len++) {
        unsigned char *x = buf_x + aa, *y = buf_y + ab;
        for (i = 0; i < len; i++) x[i] = y[i] = byte_at(i + len);
        x[len] = y[len] = 0;
        /* Different bytes after the terminators (and after the blocks) must not matter. */
        for (i = len + 1; i < len + 20; i++) x[i] = 0x55, y[i] = 0xaa;
        KT_CHECK_EQ(strcmp((char *)x, (char *)y), 0);
        KT_CHECK_EQ(strncmp((char *)x, (char *)y, len), 0);
        KT_CHECK_EQ(strncmp((char *)x, (char *)y, len + 1), 0);
        KT_CHECK_EQ(strncmp((char *)x, (char *)y, len + 100), 0);
        KT_CHECK_EQ(memcmp(x, y, len), 0);
        KT_CHECK_EQ(memcmp(x, y, len + 1), 0);
        /* Long strings add nothing new at every length: each alignment pair takes every fifth. */
        if (len > 96 && (len + aa + ab) % 5) continue;
        for (pos = 0; pos < len; pos++) {
          const unsigned char *p = pairs[(pos + len) % NPAIRS];
          unsigned char keep = x[pos];
          int want = want_difference(p[0], p[1]);
          if (!position_tried(pos, len)) continue;
          x[pos] = p[0];
          y[pos] = p[1];
          KT_CHECK_EQ(strcmp((char *)x, (char *)y), want);
          KT_CHECK_EQ(strncmp((char *)y, (char *)x, len), -want);
          KT_CHECK_EQ(strncmp((char *)x, (char *)y, pos + (len & 1)), len & 1 ? want : 0);
          KT_CHECK_EQ(memcmp(x, y, len), want);
          KT_CHECK_EQ(memcmp(y, x, pos + (len & 1)), len & 1 ? -want : 0);
          /* A terminator at pos in one string: the other's byte there decides. */
          x[pos] = 0;
          y[pos] = p[1];
          KT_CHECK_EQ(strcmp((char *)x, (char *)y), -(int)p[1]);
          KT_CHECK_EQ(strncmp((char *)y, (char *)x, len + 7), p[1]);
          /* Terminators at pos in both: equal, whatever follows. */
          y[pos] = 0;
          if (pos + 1 < len) x[pos + 1] ^= 0x40;
          KT_CHECK_EQ(strcmp((char *)y, (char *)x), 0);
          KT_CHECK_EQ(strncmp((char *)x, (char *)y, len), 0);
          if (pos + 1 < len) x[pos + 1] ^= 0x40;
          x[pos] = y[pos] = keep;
          if (stop("comparison", aa, ab, len, pos)) return;
        }
      }
}

/* dst holds 0xee around [ab, ab + n) where the copy may write, which must hold want and then
 * zeros. */
static int copied(unsigned long ab, unsigned long n, const unsigned char *want, unsigned long nwant) {
  unsigned long i;
  for (i = GUARD - 40; i < GUARD + ab; i++)
    if (dst[i] != 0xee) return 0;
  for (i = 0; i < n; i++)
    if (dst[GUARD + ab + i] != (i < nwant ? want[i] : 0)) return 0;
  for (i = GUARD + ab + n; i < GUARD + ab + n + 40; i++)
    if (dst[i] != 0xee) return 0;
  return 1;
}

static void clear_destination(unsigned long n) { memset(dst, 0xee, 2 * GUARD + 16 + n); }

static void copies(void) {
  unsigned long aa, ab, len, k;
  for (aa = 0; aa < 16; aa++)
    for (ab = 0; ab < 16; ab++)
      for (len = 0; len <= MAXLEN; len++) {
        unsigned char *s = src + aa;
        char *d = (char *)dst + GUARD + ab;
        unsigned long i;
        for (i = 0; i < len; i++) s[i] = byte_at(i + 3 * len);
        s[len] = 0;
        for (i = len + 1; i < len + 40; i++) s[i] = 0x77;
        clear_destination(len + 1);
        KT_CHECK(stpcpy(d, (char *)s) == d + len);
        KT_CHECK(copied(ab, len + 1, s, len + 1));
        clear_destination(len + 1);
        KT_CHECK(strcpy(d, (char *)s) == d);
        KT_CHECK(copied(ab, len + 1, s, len + 1));
        /* Bounds below, at and beyond the string's length: copy, then zeros up to the bound. */
        for (k = 0; k < 6; k++) {
          static const long delta[] = {-1000, -17, -1, 0, 1, 45};
          long nl = (long)len + delta[k];
          unsigned long n = nl < 0 ? (k == 0 ? 0 : len / 2) : (unsigned long)nl;
          unsigned long c = n < len ? n : len;
          clear_destination(n);
          KT_CHECK(stpncpy(d, (char *)s, n) == d + c);
          KT_CHECK(copied(ab, n, s, c));
          clear_destination(n);
          KT_CHECK(strncpy(d, (char *)s, n) == d);
          KT_CHECK(copied(ab, n, s, c));
        }
        if (stop("copy", aa, ab, len, 0)) return;
      }
}

static char *page_a, *page_b;

/* Page ends: one operand ends in the last bytes of its page, the other is an ordinary string at
 * every alignment, equal to it or longer. */
static void page_ends(void) {
  static char other[MAXLEN + 64] __attribute__((aligned(64)));
  unsigned long len, al, i;
  for (len = 0; len <= MAXLEN; len++) {
    char *a = page_a + PAGE - len - 1;
    memset(page_a, 'Z', PAGE);
    for (i = 0; i < len; i++) a[i] = (char)byte_at(i);
    a[len] = 0;
    for (al = 0; al < 16; al++) {
      char *b = other + al;
      memcpy(b, a, len);
      b[len] = 'q';
      b[len + 1] = 0;
      KT_CHECK_EQ(strcmp(a, b), -'q');
      KT_CHECK_EQ(strcmp(b, a), 'q');
      KT_CHECK_EQ(strncmp(a, b, len + 100), -'q');
      KT_CHECK_EQ(strncmp(b, a, len + 1), 'q');
      b[len] = 0;
      KT_CHECK_EQ(strcmp(a, b), 0);
      KT_CHECK_EQ(strncmp(b, a, ~0UL), 0);
      if (len) {
        b[len - 1] = (char)0x80;
        KT_CHECK_EQ(strcmp(b, a), 0x80 - (int)(unsigned char)a[len - 1]);
        KT_CHECK_EQ(strncmp(a, b, len), (int)(unsigned char)a[len - 1] - 0x80);
        KT_CHECK_EQ(memcmp(a, b, len), (int)(unsigned char)a[len - 1] - 0x80);
      }
    }
    /* Copies from a source, and into a destination, that end at the page end. */
    {
      char *d = page_b + PAGE - len - 1;
      KT_CHECK(stpcpy(d, a) == d + len);
      KT_CHECK(memcmp(d, a, len + 1) == 0);
      KT_CHECK(strcpy(d, a) == d);
      KT_CHECK(stpncpy(d, a, len + 1) == d + len);
      KT_CHECK(memcmp(d, a, len + 1) == 0);
      /* An unterminated source of exactly n bytes at the page end, into a destination of n. */
      a[len] = 'u';
      d = page_b + PAGE - len;
      KT_CHECK(stpncpy(d, a + 1, len) == d + len);
      KT_CHECK(memcmp(d, a + 1, len) == 0);
      KT_CHECK(strncpy(d, a + 1, len) == d);
      KT_CHECK(strncmp(d, a + 1, len) == 0);
      KT_CHECK(strncmp(a + 1, d, len) == 0);
      KT_CHECK(memcmp(a + 1, d, len) == 0);
      a[len] = 0;
      /* Zeros that reach the page end. */
      d = page_b + PAGE - len - 40;
      KT_CHECK(strncpy(d, a, len + 40) == d && d[len + 39] == 0 && d[len] == 0);
      KT_CHECK(stpncpy(d, a, len + 40) == d + len);
    }
    /* The candidate scan of strstr and memmem on haystacks that end at the page end, the match
     * (or a near miss) in the last bytes. */
    {
      static const char needle[] = "\x80needle\xff";
      unsigned long nl = sizeof needle - 1;
      char *h = page_a + PAGE - len - 1;
      memset(h, 'e', len);
      h[len] = 0;
      if (len >= nl) {
        memcpy(h + len - nl, needle, nl);
        KT_CHECK(strstr(h, needle) == h + len - nl);
        KT_CHECK(memmem(h, len, needle, nl) == h + len - nl);
        KT_CHECK(memmem(h, len - 1, needle, nl) == 0);
        h[len - 1] = 'e';
        KT_CHECK(strstr(h, needle) == 0);
        KT_CHECK(memmem(h, len, needle, nl) == 0);
      }
    }
    if (stop("page end", 0, 0, len, 0)) return;
  }
}

/* The candidate scan: a needle whose first and last bytes occur everywhere, and a match at every
 * position of haystacks up to 300 bytes. */
static void searches(void) {
  static char hay[MAXLEN + 64] __attribute__((aligned(64)));
  static const char needle[] = "ab\x90xyb";
  unsigned long nl = sizeof needle - 1, len, pos, al;
  for (al = 0; al < 16; al += 5)
    for (len = nl; len <= MAXLEN; len += len < 80 ? 1 : 13)
      for (pos = 0; pos + nl <= len; pos++) {
        char *h = hay + al;
        unsigned long i;
        for (i = 0; i < len; i++) h[i] = i % 3 ? 'a' : 'b';
        h[len] = 0;
        memcpy(h + pos, needle, nl);
        KT_CHECK(strstr(h, needle) == h + pos);
        KT_CHECK(memmem(h, len, needle, nl) == h + pos);
        KT_CHECK(memmem(h, pos + nl - 1, needle, nl) == 0);
        if (stop("search", al, 0, len, pos)) return;
      }
}

/* wcscmp and wmemcmp: every element alignment of both strings within 16 bytes, lengths 0-80, the
 * first difference at every position, elements compared as unsigned; strings at page ends. */
static void wide(void) {
  static wchar_t wx[80 + 16] __attribute__((aligned(16))), wy[80 + 16] __attribute__((aligned(16)));
  static const unsigned wpairs[][2] = {{0x80000000u, 0x31}, {0x31, 0x80000000u}, {0xffffffffu, 1}, {0x7fffffffu, 0x80000000u}};
  unsigned long aa, ab, len, pos, i;
  for (aa = 0; aa < 4; aa++)
    for (ab = 0; ab < 4; ab++)
      for (len = 0; len <= 80; len++) {
        wchar_t *x = wx + aa, *y = wy + ab;
        for (i = 0; i < len; i++) x[i] = y[i] = (wchar_t)(0x10000 * i + 0x61 + len);
        x[len] = y[len] = 0;
        x[len + 1] = 5;
        y[len + 1] = 6;
        KT_CHECK_EQ(wcscmp(x, y), 0);
        KT_CHECK_EQ(wmemcmp(x, y, len), 0);
        KT_CHECK_EQ(wmemcmp(x, y, len + 2), -1);
        for (pos = 0; pos < len; pos++) {
          const unsigned *p = wpairs[(pos + len) % 4];
          wchar_t keep = x[pos];
          int want = p[0] < p[1] ? -1 : 1;
          x[pos] = (wchar_t)p[0];
          y[pos] = (wchar_t)p[1];
          KT_CHECK_EQ(wcscmp(x, y), want);
          KT_CHECK_EQ(wcscmp(y, x), -want);
          KT_CHECK_EQ(wmemcmp(x, y, len), want);
          KT_CHECK_EQ(wmemcmp(y, x, pos + 1), -want);
          KT_CHECK_EQ(wmemcmp(x, y, pos), 0);
          x[pos] = 0;
          KT_CHECK_EQ(wcscmp(x, y), -1);
          y[pos] = 0;
          KT_CHECK_EQ(wcscmp(x, y), 0);
          x[pos] = y[pos] = keep;
          if (stop("wide", aa, ab, len, pos)) return;
        }
      }
  for (len = 0; len <= 80; len++) {
    wchar_t *s = (wchar_t *)(page_a + PAGE) - len - 1, *t = wx + len % 4;
    for (i = 0; i < len; i++) s[i] = t[i] = (wchar_t)(0x80000000u + i);
    s[len] = 0;
    t[len] = 7;
    t[len + 1] = 0;
    KT_CHECK_EQ(wcscmp(s, t), -1);
    KT_CHECK_EQ(wcscmp(t, s), 1);
    t[len] = 0;
    KT_CHECK_EQ(wcscmp(s, t), 0);
    KT_CHECK_EQ(wmemcmp(s, t, len + 1), 0);
    if (stop("wide page end", 0, 0, len, 0)) return;
  }
}

int main(void) {
  page_a = middle_page();
  page_b = middle_page();
  if (!page_a || !page_b) {
    kt_write(2, "mmap failed\n");
    return 1;
  }
  comparisons();
  copies();
  page_ends();
  searches();
  wide();
  return kt_finish();
}
