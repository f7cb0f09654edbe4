/* Multibyte conversion in UTF-8 (RFC 3629) and in the C locale's byte encoding. */
#include <errno.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <uchar.h>
#include <wchar.h>

#include "ktest.h"

/* Sequences and what strict UTF-8 makes of them: the character, or -1 for an encoding error
 * detected at byte `bad` (the index of the first byte that cannot belong to the sequence). */
static const struct {
  const char *bytes;
  long wc;
  int bad;
} utf8_cases[] = {
    {"\x41", 0x41, 0},
    {"\x7f", 0x7f, 0},
    {"\xc2\x80", 0x80, 0},
    {"\xdf\xbf", 0x7ff, 0},
    {"\xe0\xa0\x80", 0x800, 0},
    {"\xe2\x82\xac", 0x20ac, 0},
    {"\xed\x9f\xbf", 0xd7ff, 0},
    {"\xee\x80\x80", 0xe000, 0},
    {"\xef\xbf\xbf", 0xffff, 0},
    {"\xf0\x90\x80\x80", 0x10000, 0},
    {"\xf0\x9f\x98\x80", 0x1f600, 0},
    {"\xf4\x8f\xbf\xbf", 0x10ffff, 0},
    /* Overlong forms of every length. */
    {"\xc0\x80", -1, 0},
    {"\xc1\xbf", -1, 0},
    {"\xe0\x80\x80", -1, 1},
    {"\xe0\x9f\xbf", -1, 1},
    {"\xf0\x80\x80\x80", -1, 1},
    {"\xf0\x8f\xbf\xbf", -1, 1},
    /* Surrogates and values above U+10FFFF. */
    {"\xed\xa0\x80", -1, 1},
    {"\xed\xbf\xbf", -1, 1},
    {"\xf4\x90\x80\x80", -1, 1},
    {"\xf5\x80\x80\x80", -1, 0},
    {"\xf7\xbf\xbf\xbf", -1, 0},
    {"\xf8\x88\x80\x80\x80", -1, 0},
    {"\xff", -1, 0},
    /* Lone continuation bytes and sequences cut by a non-continuation byte. */
    {"\x80", -1, 0},
    {"\xbf", -1, 0},
    {"\xc2\x41", -1, 1},
    {"\xe2\x82\x41", -1, 2},
    {"\xf0\x9f\x98\xc0", -1, 3},
    {"\xe2\x28\xa1", -1, 1},
};

static void utf8_single_calls(void) {
  unsigned i;
  for (i = 0; i < sizeof utf8_cases / sizeof *utf8_cases; i++) {
    const char *s = utf8_cases[i].bytes;
    size_t len = strlen(s);
    mbstate_t st;
    wchar_t wc = 0;
    memset(&st, 0, sizeof st);
    errno = 0;
    size_t r = mbrtowc(&wc, s, len, &st);
    if (utf8_cases[i].wc >= 0) {
      KT_CHECK_EQ(r, len);
      KT_CHECK_EQ(wc, utf8_cases[i].wc);
      /* Encoding gives the same bytes back. */
      char out[8];
      KT_CHECK_EQ(wcrtomb(out, wc, 0), len);
      KT_CHECK(memcmp(out, s, len) == 0);
      KT_CHECK_EQ(mbtowc(&wc, s, len), (long)len);
      KT_CHECK_EQ(mbtowc(&wc, s, len - 1), -1); /* n = 0 included */
    } else {
      KT_CHECK_EQ(r, (size_t)-1);
      KT_CHECK_EQ(errno, EILSEQ);
      KT_CHECK(mbsinit(&st)); /* the state is reset: the next call starts afresh */
      KT_CHECK_EQ(mbrtowc(&wc, "A", 1, &st), 1);
      KT_CHECK_EQ(wc, 'A');
      KT_CHECK_EQ(mbtowc(&wc, s, len), -1);
    }
    /* Byte by byte: -2 until the character completes or the first bad byte fails. */
    memset(&st, 0, sizeof st);
    size_t k;
    for (k = 0; k < len; k++) {
      r = mbrtowc(&wc, s + k, 1, &st);
      if (utf8_cases[i].wc >= 0 && k + 1 == len) {
        KT_CHECK_EQ(r, 1);
        KT_CHECK_EQ(wc, utf8_cases[i].wc);
      } else if (utf8_cases[i].wc < 0 && (int)k == utf8_cases[i].bad) {
        KT_CHECK_EQ(r, (size_t)-1);
        break;
      } else {
        KT_CHECK_EQ(r, (size_t)-2);
      }
    }
    /* Every truncation point of a valid sequence is incomplete; mbrlen agrees. */
    if (utf8_cases[i].wc >= 0) {
      for (k = 1; k < len; k++) {
        memset(&st, 0, sizeof st);
        KT_CHECK_EQ(mbrtowc(&wc, s, k, &st), (size_t)-2);
        KT_CHECK(!mbsinit(&st));
        /* Split at every byte: the rest completes the character in a second call. */
        KT_CHECK_EQ(mbrtowc(&wc, s + k, len - k, &st), len - k);
        KT_CHECK_EQ(wc, utf8_cases[i].wc);
        KT_CHECK(mbsinit(&st));
        memset(&st, 0, sizeof st);
        KT_CHECK_EQ(mbrlen(s, k, &st), (size_t)-2);
        /* A null string with a partial character pending is an error and resets the state. */
        errno = 0;
        KT_CHECK_EQ(mbrtowc(0, 0, 0, &st), (size_t)-1);
        KT_CHECK_EQ(errno, EILSEQ);
        KT_CHECK(mbsinit(&st));
      }
    }
  }
  /* Every overlong encoding of every value of two, three and four bytes. */
  long bad = 0;
  unsigned v;
  for (v = 0; v < 0x800; v++) {
    char b[4] = {(char)(0xe0 | (v >> 12)), (char)(0x80 | ((v >> 6) & 63)), (char)(0x80 | (v & 63)), 0};
    if (mbrtowc(0, b, 3, 0) != (size_t)-1) bad++;
    if (v < 0x80) {
      char c[2] = {(char)(0xc0 | (v >> 6)), (char)(0x80 | (v & 63))};
      if (mbrtowc(0, c, 2, 0) != (size_t)-1) bad++;
    }
  }
  for (v = 0; v < 0x10000; v += 7) {
    char b[4] = {(char)0xf0, (char)(0x80 | ((v >> 12) & 63)), (char)(0x80 | ((v >> 6) & 63)),
                 (char)(0x80 | (v & 63))};
    if (mbrtowc(0, b, 4, 0) != (size_t)-1) bad++;
  }
  KT_CHECK_EQ(bad, 0);
  /* Every scalar value round-trips through wcrtomb and mbrtowc; surrogates do not encode. */
  for (v = 0; v < 0x110000; v++) {
    char out[4];
    wchar_t back;
    size_t n = wcrtomb(out, (wchar_t)v, 0);
    if (v >= 0xd800 && v < 0xe000) {
      if (n != (size_t)-1) bad++;
      continue;
    }
    if (n != (v < 0x80 ? 1u : v < 0x800 ? 2u : v < 0x10000 ? 3u : 4u)) bad++;
    if (mbrtowc(&back, out, n, 0) != (v ? n : 0) || (unsigned)back != v) bad++;
  }
  KT_CHECK_EQ(bad, 0);
  errno = 0;
  KT_CHECK_EQ(wcrtomb((char[4]){0}, 0x110000, 0), (size_t)-1);
  KT_CHECK_EQ(errno, EILSEQ);
  KT_CHECK_EQ(wctomb(0, 'a'), 0);
  KT_CHECK_EQ(mbtowc(0, 0, 0), 0);
  KT_CHECK_EQ(mbtowc(0, "\xe2\x82\xac", 0), -1);
  KT_CHECK_EQ(mbrtowc(0, "a", 0, 0), (size_t)-2);
  KT_CHECK_EQ(btowc(0xe9), WEOF);
  KT_CHECK_EQ(btowc(EOF), WEOF);
  KT_CHECK_EQ(btowc('a'), 'a');
  KT_CHECK_EQ(wctob(0xe9), EOF);
  KT_CHECK_EQ(wctob(0xdfff), EOF);
  KT_CHECK_EQ(MB_CUR_MAX, 4);
}

static void utf16_units(void) {
  mbstate_t st;
  char16_t u;
  memset(&st, 0, sizeof st);
  KT_CHECK_EQ(mbrtoc16(&u, "\xf0\x9f\x98\x80", 4, &st), 4);
  KT_CHECK_EQ(u, 0xd83d);
  KT_CHECK_EQ(mbrtoc16(&u, "", 0, &st), (size_t)-3);
  KT_CHECK_EQ(u, 0xde00);
  KT_CHECK(mbsinit(&st));
  KT_CHECK_EQ(mbrtoc16(&u, "\xe2\x82\xac", 3, &st), 3);
  KT_CHECK_EQ(u, 0x20ac);
  char out[8];
  KT_CHECK_EQ(c16rtomb(out, 0xd83d, &st), 0);
  KT_CHECK_EQ(c16rtomb(out, 0xde00, &st), 4);
  KT_CHECK(memcmp(out, "\xf0\x9f\x98\x80", 4) == 0);
  KT_CHECK_EQ(c16rtomb(out, 0xd83d, &st), 0);
  KT_CHECK_EQ(c16rtomb(out, 'a', &st), (size_t)-1); /* a high surrogate must be followed by a low one */
  KT_CHECK(mbsinit(&st));
  KT_CHECK_EQ(c16rtomb(out, 0xdc00, &st), (size_t)-1); /* a lone low surrogate has no UTF-8 form */
  KT_CHECK_EQ(c16rtomb(0, 0, &st), 1);
  char32_t c32;
  KT_CHECK_EQ(mbrtoc32(&c32, "\xf4\x8f\xbf\xbf", 4, &st), 4);
  KT_CHECK_EQ(c32, 0x10ffff);
  KT_CHECK_EQ(c32rtomb(out, 0x10ffff, &st), 4);
  KT_CHECK_EQ(mbrtoc32(0, 0, 0, &st), 0);
}

/* A mixed string of 1- to 4-byte characters, converted with mbsnrtowcs stopping at every byte
 * length: the characters wholly inside the limit are delivered, a cut one stays in the state and
 * completes in the next call. */
static void string_conversions(void) {
  static const char text[] = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80z\xe4\xb8\x80 end";
  static const wchar_t wide[] = {'a', 0xe9, 0x20ac, 0x1f600, 'z', 0x4e00, ' ', 'e', 'n', 'd', 0};
  static const unsigned char ends[] = {1, 3, 6, 10, 11, 14, 15, 16, 17, 18};
  size_t len = strlen(text), cut, i;
  for (cut = 0; cut <= len + 1; cut++) {
    wchar_t out[16];
    mbstate_t st;
    memset(&st, 0, sizeof st);
    const char *src = text;
    size_t whole = 0;
    for (i = 0; i < 10 && ends[i] <= cut; i++) whole++;
    size_t r = mbsnrtowcs(out, &src, cut, 16, &st);
    if (cut > len) {
      KT_CHECK_EQ(r, 10);
      KT_CHECK(src == 0);
    } else {
      KT_CHECK_EQ(r, whole);
      KT_CHECK(src == text + cut);
      KT_CHECK(wmemcmp(out, wide, whole) == 0);
      /* The rest, with the carried state. */
      size_t r2 = mbsnrtowcs(out + whole, &src, 64, 16, &st);
      KT_CHECK_EQ(r2, 10 - whole);
      KT_CHECK(src == 0);
      KT_CHECK(wmemcmp(out, wide, 11) == 0);
      /* Counting only. */
      src = text;
      memset(&st, 0, sizeof st);
      KT_CHECK_EQ(mbsnrtowcs(0, &src, cut, 0, &st), whole);
      KT_CHECK(src == text);
    }
  }
  /* mbsrtowcs stopping at every output count, and in the middle of a long ASCII run. */
  char longer[600];
  memset(longer, 'x', sizeof longer);
  memcpy(longer + 300, "\xe2\x82\xac", 3);
  longer[599] = 0;
  for (i = 0; i < 600; i += 37) {
    wchar_t out[600];
    const char *src = longer;
    size_t r = mbsrtowcs(out, &src, i, 0);
    KT_CHECK_EQ(r, i < 597 ? i : 597);
  }
  KT_CHECK_EQ(mbstowcs(0, longer, 0), 597);
  KT_CHECK_EQ(mbstowcs(0, "ab\xff", 0), (size_t)-1);
  {
    wchar_t out[8];
    const char *src = "ab\xe2\x28";
    errno = 0;
    KT_CHECK_EQ(mbsrtowcs(out, &src, 8, 0), (size_t)-1);
    KT_CHECK_EQ(errno, EILSEQ);
    KT_CHECK(src != 0 && src[0] == '\xe2'); /* left at the offending character */
  }
  /* wcsrtombs with little room: a character is stored only if it fits whole. */
  {
    static const wchar_t w[] = {'a', 0x20ac, 'b', 0};
    char out[8];
    const wchar_t *src = w;
    memset(out, '#', sizeof out);
    KT_CHECK_EQ(wcsrtombs(out, &src, 3, 0), 1);
    KT_CHECK(src == w + 1 && out[1] == '#');
    src = w;
    KT_CHECK_EQ(wcsrtombs(out, &src, 4, 0), 4);
    KT_CHECK(src == w + 2);
    src = w;
    KT_CHECK_EQ(wcsrtombs(out, &src, 8, 0), 5);
    KT_CHECK(src == 0 && strcmp(out, "a\xe2\x82\xac" "b") == 0);
    KT_CHECK_EQ(wcstombs(0, w, 0), 5);
    src = w;
    KT_CHECK_EQ(wcsnrtombs(out, &src, 2, 8, 0), 4);
    KT_CHECK(src == w + 2);
    static const wchar_t bad[] = {'a', 0xd800, 0};
    src = bad;
    KT_CHECK_EQ(wcsrtombs(out, &src, 8, 0), (size_t)-1);
    KT_CHECK(src == bad + 1);
    KT_CHECK_EQ(wcstombs(0, bad, 0), (size_t)-1);
  }
}

/* The C locale: every byte is a character, and only U+DF80..U+DFFF map back to high bytes. */
static void byte_encoding(void) {
  KT_CHECK_STR(setlocale(LC_ALL, "C"), "C");
  KT_CHECK_EQ(MB_CUR_MAX, 1);
  unsigned b;
  long bad = 0;
  for (b = 1; b < 256; b++) {
    char s[2] = {(char)b, 0}, out[4];
    wchar_t wc;
    unsigned want = b < 0x80 ? b : 0xdf80 + (b - 0x80);
    if (mbrtowc(&wc, s, 1, 0) != 1 || (unsigned)wc != want) bad++;
    if (wcrtomb(out, wc, 0) != 1 || (unsigned char)out[0] != b) bad++;
    if (btowc((int)b) != want || wctob(want) != (int)b) bad++;
  }
  KT_CHECK_EQ(bad, 0);
  char out[4];
  errno = 0;
  KT_CHECK_EQ(wcrtomb(out, 0xe9, 0), (size_t)-1);
  KT_CHECK_EQ(errno, EILSEQ);
  KT_CHECK_EQ(wcrtomb(out, 0xdf7f, 0), (size_t)-1);
  KT_CHECK_EQ(wctob(0xe9), EOF);
  KT_CHECK_EQ(mbstowcs(0, "\xff\xfe\x80", 0), 3);
  wchar_t w[4];
  KT_CHECK_EQ(mbstowcs(w, "\xff\xfe", 4), 2);
  KT_CHECK(w[0] == 0xdfff && w[1] == 0xdffe && w[2] == 0);
  char back[4];
  KT_CHECK_EQ(wcstombs(back, w, 4), 2);
  KT_CHECK(strcmp(back, "\xff\xfe") == 0);
  /* A lone low surrogate in the byte range converts here. */
  mbstate_t st;
  memset(&st, 0, sizeof st);
  KT_CHECK_EQ(c16rtomb(out, 0xdf80, &st), 1);
  KT_CHECK_EQ((unsigned char)out[0], 0x80);
}

/* The printf engine's %lc and %ls encode in the current locale. */
static void printf_wide(void) {
  char buf[32];
  static const wchar_t w[] = {'a', 0xe9, 0x20ac, 0};
  setlocale(LC_ALL, "C.UTF-8");
  KT_CHECK_EQ(snprintf(buf, sizeof buf, "%ls|%lc", w, (wint_t)0x1f600), 11);
  KT_CHECK_STR(buf, "a\xc3\xa9\xe2\x82\xac|\xf0\x9f\x98\x80");
  KT_CHECK_EQ(snprintf(buf, sizeof buf, "[%.3ls]", w), 5); /* precision in bytes, whole characters */
  KT_CHECK_STR(buf, "[a\xc3\xa9]");
  setlocale(LC_ALL, "C");
  errno = 0;
  KT_CHECK_EQ(snprintf(buf, sizeof buf, "%ls", w), -1);
  KT_CHECK_EQ(errno, EILSEQ);
  static const wchar_t bytes[] = {'a', 0xdfe9, 0};
  KT_CHECK_EQ(snprintf(buf, sizeof buf, "%ls", bytes), 2);
  KT_CHECK_STR(buf, "a\xe9");
}

int main(void) {
  printf_wide();
  KT_CHECK(setlocale(LC_ALL, "C.UTF-8") != 0);
  utf8_single_calls();
  utf16_units();
  string_conversions();
  byte_encoding();
  return kt_finish();
}
