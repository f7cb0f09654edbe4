/* Byte and wide classification, case mapping and widths: the fixed rules and a few table entries
 * (the host tests sweep every code point). */
#include <ctype.h>
#include <locale.h>
#include <stdio.h>
#include <wchar.h>
#include <wctype.h>

#include "ktest.h"

/* Mismatches over the whole range are counted in bad and checked once after the loop. The expected
   values come from plain ASCII arithmetic, and the tables are then compared with the functions
   tested just before. The range starts at -128 because the tables are also indexed with negative
   values. */
static void bytes(void) {
  int c;
  long bad = 0;
  for (c = -128; c < 256; c++) {
    int ascii = c >= 0 && c < 128;
    /* Setting bit 32 folds upper case onto lower: 'A' is 0x41 and becomes 0x61, so one range test
       covers both cases. */
    int alpha = ascii && ((c | 32) >= 'a' && (c | 32) <= 'z');
    int digit = c >= '0' && c <= '9';
    if (!!isalpha(c) != alpha || !!isdigit(c) != digit || !!isalnum(c) != (alpha || digit)) bad++;
    if (!!isprint(c) != (c >= 32 && c < 127) || !!isgraph(c) != (c > 32 && c < 127)) bad++;
    if (!!iscntrl(c) != ((c >= 0 && c < 32) || c == 127)) bad++;
    if (!!ispunct(c) != (isgraph(c) && !isalnum(c))) bad++;
    if (!!isspace(c) != (c == ' ' || (c >= 9 && c <= 13))) bad++;
    if (toupper(c) != (c >= 'a' && c <= 'z' ? c - 32 : c)) bad++;
    if (tolower(c) != (c >= 'A' && c <= 'Z' ? c + 32 : c)) bad++;
    /* The traditional tables agree with the functions. */
    unsigned short bits = (*__ctype_b_loc())[c];
    /* The functions may return any nonzero value for true, so both sides are reduced to 0 or 1
       before comparing. */
    if (!!(bits & 0x0400) != !!isalpha(c) || !!(bits & 0x0004) != !!ispunct(c) ||
        !!(bits & 0x4000) != !!isprint(c) || !!(bits & 0x2000) != !!isspace(c))
      bad++;
    /* Outside ASCII the functions return c unchanged but the tables hold 0, so entry 0xe9 is 0
       while toupper(0xe9) is 0xe9. */
    if ((*__ctype_toupper_loc())[c] != (ascii ? toupper(c) : 0)) bad++;
    if ((*__ctype_tolower_loc())[c] != (ascii ? tolower(c) : 0)) bad++;
  }
  KT_CHECK_EQ(bad, 0);
  /* Whole entries are compared here, which also covers bits the loop does not look at. */
  KT_CHECK_EQ((*__ctype_b_loc())['A'], 0xd508);
  KT_CHECK_EQ((*__ctype_b_loc())['0'], 0xd808);
  KT_CHECK_EQ((*__ctype_b_loc())['!'], 0xc004);
  KT_CHECK_EQ((*__ctype_b_loc())[' '], 0x6001);
  KT_CHECK_EQ((*__ctype_b_loc())['\t'], 0x2003);
  KT_CHECK_EQ((*__ctype_b_loc())[EOF], 0);
  /* Not even in a UTF-8 locale are high bytes letters. */
  setlocale(LC_ALL, "C.UTF-8");
  KT_CHECK(!isalpha(0xe9));
  KT_CHECK_EQ(toupper(0xe9), 0xe9);
  KT_CHECK(isascii(127) && !isascii(128) && toascii(0xc1) == 0x41);
  locale_t cl = newlocale(LC_ALL_MASK, "C", 0);
  KT_CHECK(isalpha_l('q', cl) && !isdigit_l('q', cl) && toupper_l('q', cl) == 'Q');
}

static void wide(void) {
  KT_CHECK(iswalpha(0xe9) && towupper(0xe9) == 0xc9 && towlower(0xc9) == 0xe9);
  KT_CHECK(!iswspace(0xa0) && iswspace(0x3000) && !iswspace(0x2007) && !iswspace(0));
  KT_CHECK_EQ(wcwidth(0x300), 0);
  KT_CHECK_EQ(wcwidth(0x4e00), 2);
  KT_CHECK_EQ(wcwidth(0x7f), -1);
  KT_CHECK_EQ(wcwidth(0x9f), -1);
  KT_CHECK_EQ(wcwidth(0xfffe), -1);
  KT_CHECK_EQ(wcwidth(0), 0);
  KT_CHECK_EQ(wcwidth(0x20000), 2);
  KT_CHECK_EQ(wcwidth(0xe0001), 0);
  KT_CHECK_EQ(wcwidth(0xe007f), 1);
  KT_CHECK_EQ(wcwidth(0xe01ef), 1);
  KT_CHECK_EQ(wcwidth(0x10fffd), 1);
  /* Widths add up as 1 + 2 + 0 = 3. With a limit of 2 the combining mark is not reached, and the
     sum is still 3. */
  KT_CHECK_EQ(wcswidth(L"a\x4e00\x300", 8), 3);
  KT_CHECK_EQ(wcswidth(L"a\x4e00\x300", 2), 3);
  /* One character without a width makes the whole result -1, despite the valid 'a' before it. */
  KT_CHECK_EQ(wcswidth(L"a\x7f", 8), -1);
  KT_CHECK(!iswprint(0x2028) && !iswprint(0xd800) && iswcntrl(0x2028) && iswprint(0x10fffd) &&
           !iswprint(0x1fffe) && !iswprint(0x110000));
  KT_CHECK(!iswgraph(0x3000) && iswgraph(0x4e00));
  KT_CHECK_EQ(wctype("xdigit"), 12);
  KT_CHECK(iswctype('f', 12) && !iswctype('g', 12) && !iswctype('f', 13));
  KT_CHECK_EQ(wctype("foo"), 0);
  KT_CHECK(towupper(0xdf) == 0x1e9e && towlower(0x1e9e) == 0xdf);
  /* 0x1c5 is a titlecase letter with distinct mappings in both directions, and it must count as
     upper and lower at once. */
  KT_CHECK(towupper(0x1c5) == 0x1c4 && towlower(0x1c5) == 0x1c6 && iswupper(0x1c5) && iswlower(0x1c5));
  KT_CHECK(towlower(0x130) == 0x69 && towupper(0x131) == 0x49 && towupper(0x3c2) == 0x3a3);
  KT_CHECK(iswpunct(0x300) && iswalpha(0x4e00) && iswalpha(0x2a700) && !iswalpha(0x30000));
  KT_CHECK(!iswdigit(0x660) && !iswalnum(0x660) && iswxdigit('F'));
  wctrans_t up = wctrans("toupper"), down = wctrans("tolower");
  KT_CHECK(up && down && !wctrans("totitle"));
  /* A zero handle, which wctrans gives for an unknown name, leaves the character as it is. */
  KT_CHECK(towctrans('a', up) == 'A' && towctrans(0x410, down) == 0x430 && towctrans('a', 0) == 'a');
  KT_CHECK(towupper(0x10428) == 0x10400 && towlower(0x1e900) == 0x1e922);
  KT_CHECK(towupper(WEOF) == WEOF && !iswalpha(WEOF));
}

int main(void) {
  bytes();
  wide();
  return kt_finish();
}
