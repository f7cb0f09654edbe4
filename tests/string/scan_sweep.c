/* The scanning functions against the plain definitions, position by position: every start
 * alignment 0..63, every length 0..300, the looked-for byte at every position (with a second
 * occurrence later, so that first and last differ) and just outside the range, target bytes with
 * the high bit set among background bytes that differ from them in one bit. Then ranges that
 * start right after or end right before an inaccessible page, where reading one aligned block
 * too many kills the test: memchr, strnlen and wmemchr with their bound at the page end and no
 * terminator, memrchr and wcsrchr starting at the page start. */
#define _GNU_SOURCE
#include <string.h>
#include <wchar.h>

#include "ktest.h"
#include "guarded_page.h"
#include "library_calls.h"

#define PAGE 4096
#define MAXLEN 300
#define ALIGNS 64

static int report(const char *what, unsigned long align, unsigned long len) {
  if (!kt_failures) return 0;
  kt_write(2, "  (");
  kt_write(2, what);
  kt_write(2, ": alignment ");
  kt_write_long(2, (long)align);
  kt_write(2, ", length ");
  kt_write_long(2, (long)len);
  kt_write(2, ")\n");
  return 1;
}

/* Targets and the background bytes around them: never 0, never the target, often one bit away. */
static const unsigned char targets[] = {0x80, 0xff, 0x01, 'x', 0xfe, 0x7f};
#define NTARGETS (sizeof targets / sizeof targets[0])

static unsigned char background(unsigned long i, unsigned char c) {
  unsigned char b = (unsigned char)(c ^ (1u << (i % 8)));
  if (i % 5 == 3) b = (unsigned char)(0x80 + i % 128);
  if (b == 0 || b == c) b = (unsigned char)(c ^ 0x40);
  return b ? b : 0x41;
}

static char area[ALIGNS + MAXLEN + 64] __attribute__((aligned(64)));

static char *fill(unsigned long align, unsigned long len, unsigned char c) {
  char *s = area + 16 + align;
  unsigned long i;
  for (i = 0; i < sizeof area; i++) area[i] = (char)background(i, c);
  s[len] = 0;
  return s;
}

static void bytes(void) {
  unsigned long align, len, k;
  for (align = 0; align < ALIGNS; align++)
    for (len = 0; len <= MAXLEN; len++) {
      unsigned char c = targets[(align + len) % NTARGETS];
      char *s = fill(align, len, c);
      KT_CHECK_EQ(strlen(s), len);
      KT_CHECK_EQ(strnlen(s, len), len);
      KT_CHECK_EQ(strnlen(s, len + 1), len);
      KT_CHECK_EQ(strnlen(s, (unsigned long)-1), len);
      KT_CHECK_EQ(strnlen(s, len / 2), len / 2);
      KT_CHECK(strchr(s, c) == 0);
      KT_CHECK(strchr(s, 0) == s + len);
      KT_CHECK(strchrnul(s, c) == s + len);
      KT_CHECK(strrchr(s, c) == 0);
      KT_CHECK(strrchr(s, 0) == s + len);
      KT_CHECK(memchr(s, 0, len + 1) == s + len);
      KT_CHECK(memrchr(s, 0, len + 1) == s + len);
      /* The target just outside the range on both sides. */
      s[-1] = (char)c;
      s[len] = (char)c;
      KT_CHECK(memchr(s, c, len) == 0);
      KT_CHECK(memrchr(s, c, len) == 0);
      KT_CHECK(memchr(s, c + 256, len) == 0); /* only the low byte of c counts */
      s[len] = 0;
      s[-1] = (char)background(15 + align, c);
      for (k = 0; k < len; k++) {
        unsigned long k2 = k + 1 + (k * 7 + len) % 40;
        char *last = s + k;
        s[k] = (char)c;
        if (k2 < len) {
          s[k2] = (char)c;
          last = s + k2;
        }
        KT_CHECK(strchr(s, c) == s + k);
        KT_CHECK(strchrnul(s, c - 256) == s + k);
        KT_CHECK(strrchr(s, c) == last);
        KT_CHECK(memchr(s, c, len) == s + k);
        KT_CHECK(memchr(s, c, k + 1) == s + k);
        KT_CHECK(memchr(s, c, k) == 0);
        KT_CHECK(memrchr(s, c, len) == last);
        KT_CHECK(memrchr(s + k, c, len - k) == last);
        KT_CHECK(memrchr(s + k + 1, c, len - k - 1) == (last == s + k ? 0 : last));
        /* The terminator right after the first match and before the second. */
        KT_CHECK(strnlen(s, k) == k);
        s[k] = (char)background(16 + align + k, c);
        if (k2 < len) s[k2] = (char)background(16 + align + k2, c);
        if (kt_failures) break;
      }
      if (report("bytes", align, len)) return;
    }
}

static wchar_t warea[ALIGNS / 4 + MAXLEN + 16] __attribute__((aligned(64)));

static const wchar_t wtargets[] = {0x80, 0xffffffffu, 0x80000000u, L'x', 0x100};
#define NWTARGETS (sizeof wtargets / sizeof wtargets[0])

/* Elements that share bytes with the target: the same low byte, or the target with one bit of a
 * higher byte flipped. */
static wchar_t wbackground(unsigned long i, wchar_t c) {
  wchar_t b = c ^ (wchar_t)(0x100u << (i % 24));
  if (i % 3 == 1) b = c ^ 0x80000000u;
  if (b == 0 || b == c) b = 0x41;
  return b;
}

static wchar_t *wfill(unsigned long align, unsigned long len, wchar_t c) {
  wchar_t *s = warea + 4 + align;
  unsigned long i;
  for (i = 0; i < sizeof warea / sizeof warea[0]; i++) warea[i] = wbackground(i, c);
  s[len] = 0;
  return s;
}

static void wide(void) {
  unsigned long align, len, k;
  for (align = 0; align < ALIGNS / 4; align++)
    for (len = 0; len <= MAXLEN; len++) {
      wchar_t c = wtargets[(align + len) % NWTARGETS];
      wchar_t *s = wfill(align, len, c);
      KT_CHECK_EQ(wcslen(s), len);
      KT_CHECK_EQ(wcsnlen(s, len), len);
      KT_CHECK_EQ(wcsnlen(s, len + 1), len);
      KT_CHECK_EQ(wcsnlen(s, (unsigned long)-1), len);
      KT_CHECK_EQ(wcsnlen(s, len / 2), len / 2);
      KT_CHECK(wcschr(s, c) == 0);
      KT_CHECK(wcschr(s, 0) == s + len);
      KT_CHECK(wcsrchr(s, c) == 0);
      KT_CHECK(wcsrchr(s, 0) == s + len);
      KT_CHECK(wmemchr(s, 0, len + 1) == s + len);
      s[-1] = c;
      s[len] = c;
      KT_CHECK(wmemchr(s, c, len) == 0);
      s[len] = 0;
      s[-1] = wbackground(1, c);
      for (k = 0; k < len; k++) {
        unsigned long k2 = k + 1 + (k * 5 + len) % 12;
        wchar_t *last = s + k;
        s[k] = c;
        if (k2 < len) {
          s[k2] = c;
          last = s + k2;
        }
        KT_CHECK(wcschr(s, c) == s + k);
        KT_CHECK(wcsrchr(s, c) == last);
        KT_CHECK(wmemchr(s, c, len) == s + k);
        KT_CHECK(wmemchr(s, c, k) == 0);
        KT_CHECK(wcsnlen(s, k) == k);
        s[k] = wbackground(k + 7, c);
        if (k2 < len) s[k2] = wbackground(k2 + 7, c);
        if (kt_failures) break;
      }
      if (report("wide", align, len)) return;
    }
}

static void page_edges(char *page) {
  unsigned long len, off;
  memset(page, 'a', PAGE);
  /* Ranges ending at the page end: no terminator anywhere near, the bound is all that stops. */
  for (len = 0; len <= MAXLEN; len++) {
    char *s = page + PAGE - len;
    KT_CHECK_EQ(strnlen(s, len), len);
    KT_CHECK(memchr(s, 0x80, len) == 0);
    KT_CHECK(memrchr(s, 0x80, len) == 0);
    if (len) {
      s[len - 1] = (char)0x80;
      KT_CHECK(memchr(s, 0x80, len) == s + len - 1);
      KT_CHECK(memrchr(s, 0x80, len) == s + len - 1);
      s[0] = (char)0xff;
      KT_CHECK(memrchr(s, 0xff, len) == s);
      s[len - 1] = 'a';
      s[0] = 'a';
    }
    if (report("page end", 0, len)) return;
  }
  /* Ranges starting at every offset after the page start: the backward scans stop at the start. */
  for (off = 0; off < ALIGNS; off++)
    for (len = 0; len <= MAXLEN; len += 1 + len / 16) {
      char *s = page + off;
      s[len] = 0;
      KT_CHECK(memrchr(s, 0x80, len) == 0);
      KT_CHECK(strrchr(s, 0x80) == 0);
      KT_CHECK(strrchr(s, 'a') == (len ? s + len - 1 : 0));
      if (len) {
        s[0] = (char)0x80;
        KT_CHECK(memrchr(s, 0x80, len) == s);
        KT_CHECK(strrchr(s, 0x80) == s);
        s[0] = 'a';
      }
      s[len] = 'a';
      if (report("page start", off, len)) return;
    }
}

static void wide_page_edges(char *page) {
  wchar_t *w = (wchar_t *)page, *end = w + PAGE / 4;
  unsigned long len, i;
  for (i = 0; i < PAGE / 4; i++) w[i] = 0x80000080u;
  for (len = 0; len <= MAXLEN; len++) {
    wchar_t *s = end - len;
    KT_CHECK_EQ(wcsnlen(s, len), len);
    KT_CHECK(wmemchr(s, 0x80, len) == 0);
    if (len) {
      s[len - 1] = 0x80;
      KT_CHECK(wmemchr(s, 0x80, len) == s + len - 1);
      s[len - 1] = 0x80000080u;
    }
    /* A terminated string ending at the page end, and one starting at the page start. */
    if (len) {
      s[len - 1] = 0;
      KT_CHECK_EQ(wcslen(s), len - 1);
      KT_CHECK(wcschr(s, 0x80) == 0);
      KT_CHECK(wcsrchr(s, 0x80000080u) == (len > 1 ? s + len - 2 : 0));
      s[len - 1] = 0x80000080u;
      w[len - 1] = 0;
      KT_CHECK(wcsrchr(w, 0x80000080u) == (len > 1 ? w + len - 2 : 0));
      KT_CHECK(wcsrchr(w, 0x80) == 0);
      w[len - 1] = 0x80000080u;
    }
    if (report("wide page edges", 0, len)) return;
  }
}

int main(void) {
  char *page = middle_page();
  if (!page) {
    kt_write(2, "mmap failed\n");
    return 1;
  }
  bytes();
  wide();
  page_edges(page);
  wide_page_edges(page);
  return kt_finish();
}
