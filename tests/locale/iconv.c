/* iconv: names, the Unicode encodings, stateful sources, errors with exact progress, every split
 * point of multibyte input across two calls and every too-short output buffer. */
#include <errno.h>
#include <iconv.h>
#include <stdlib.h>
#include <string.h>

#include "ktest.h"

/* One call over the whole of `in` into a buffer of `room` bytes. */
struct result {
  /* What iconv returned: the number of irreversible conversions, or (size_t)-1 on failure. */
  size_t r;
  /* Zero unless the call failed, since errno means nothing after a success. */
  int err;
  size_t used;    /* input bytes consumed */
  size_t wrote;   /* output bytes written */
  char out[256];
};

/* The handle is neither reset nor closed here, so shift state and byte order carry over from one
   run to the next; the split and state checks depend on that. `room` must not exceed sizeof
   res.out. */
static struct result run(iconv_t cd, const char *in, size_t n, size_t room) {
  struct result res;
  memset(&res, 0, sizeof res);
  char *ip = (char *)in, *op = res.out;
  size_t il = n, ol = room;
  errno = 0;
  res.r = iconv(cd, &ip, &il, &op, &ol);
  res.err = res.r == (size_t)-1 ? errno : 0;
  /* Progress is measured by how far iconv moved the pointers, and the checks below require the
     remaining counts to agree with it, on failing calls too. */
  res.used = (size_t)(ip - in);
  res.wrote = (size_t)(op - res.out);
  KT_CHECK_EQ(il, n - res.used);
  KT_CHECK_EQ(ol, room - res.wrote);
  return res;
}

/* GBK and EUC-KR are accepted as a source but refused as a target, so the order of the two names
   matters in this table. */
static void check_names(void) {
  static const struct {
    const char *to, *from;
    int ok;
  } names[] = {
      {"UTF-8", "ISO-8859-1", 1}, {"utf8", "latin1", 1}, {"Latin-1", "UTF-8", 1},
      {"", "", 1},                {"GBK", "UTF-8", 0},   {"UTF-8", "GBK", 1},
      {"UTF-8", "big5", 1},       {"EUC-KR", "UTF-8", 0}, {"UTF-8", "CP949", 1},
      {"utf8:", "UTF-8", 0},      {"UTF-8[", "UTF-8", 0}, {"no-such-set", "UTF-8", 0},
      {"ASCII//TRANSLIT", "UTF-8", 1}, {"UTF-8", "ISO-8859-15//IGNORE", 1},
      {"ISO_8859-10", "UTF-8", 1}, {"iso8859-1", "windows-1252", 1}, {"ISO-8859-12", "UTF-8", 0},
      {"UCS-4LE", "wchar_t", 1},  {"IBM-1047", "US-ASCII", 1}, {"ISO-2022-JP", "SJIS", 1},
  };
  for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
    /* Cleared so that EINVAL can only come from this iconv_open. */
    errno = 0;
    iconv_t cd = iconv_open(names[i].to, names[i].from);
    if (names[i].ok) {
      KT_CHECK(cd != (iconv_t)-1);
      /* Only a handle that was really opened may be closed. */
      if (cd != (iconv_t)-1) KT_CHECK_EQ(iconv_close(cd), 0);
    } else {
      KT_CHECK(cd == (iconv_t)-1);
      KT_CHECK_EQ(errno, EINVAL);
    }
  }
  /* Same conversion under both spellings. */
  iconv_t a = iconv_open("UTF-8", "ISO-8859-1"), b = iconv_open("utf8", "latin1");
  /* Two Latin-1 bytes above 0x7F become two bytes each in UTF-8, hence the four bytes expected
     from both handles. */
  struct result ra = run(a, "\xe9\xff", 2, 16), rb = run(b, "\xe9\xff", 2, 16);
  KT_CHECK_EQ(ra.wrote, 4);
  KT_CHECK(rb.wrote == 4 && memcmp(ra.out, rb.out, 4) == 0 && memcmp(ra.out, "\xc3\xa9\xc3\xbf", 4) == 0);
  iconv_close(a);
  iconv_close(b);
}

/* A conversion given as its characters: input pieces and the output of each. */
struct piece {
  /* A piece is consumed whole or not at all. Its output may be empty, as for a byte order mark or
     an escape sequence in the source. */
  const char *in;
  /* Lengths are stored because the data contains zero bytes, which would end a C string early. */
  unsigned in_len;
  const char *out;
  unsigned out_len;
};
/* A case holds at most five pieces, and the six-element offset arrays in check_split rely on that
   limit. `irreversible` is the return value expected when the whole input is converted in one
   call. */
struct split_case {
  const char *to, *from;
  struct piece p[5];
  unsigned count;
  size_t irreversible;
};

/* Works only on string literals: sizeof counts embedded zeros, and the -1 drops just the closing
   one, so "A\0" has length 2. */
#define P(i, o) {i, sizeof(i) - 1, o, sizeof(o) - 1}

/* When ISO-2022-JP is the target, each non-ASCII character carries its own escape and the return
   to ASCII, so each piece's output stands alone. Substitutes differ: an unmappable character
   becomes '*' and is counted, while UCS-2BE gets U+FFFD and a count of 0. In the last row one Big5
   character gives two '*' but counts once. */
static const struct split_case split_cases[] = {
    {"UTF-16LE", "UTF-8", {P("A", "A\0"), P("\xc3\xa9", "\xe9\0"), P("\xe2\x82\xac", "\xac\x20"),
                           P("\xf0\x9f\x98\x80", "\x3d\xd8\x00\xde")}, 4, 0},
    {"UTF-8", "UTF-16LE", {P("\x3d\xd8\x00\xde", "\xf0\x9f\x98\x80"), P("A\0", "A")}, 2, 0},
    {"UTF-8", "UTF-32BE", {P("\0\x01\xf6\x00", "\xf0\x9f\x98\x80"), P("\0\0\0A", "A")}, 2, 0},
    {"UTF-8", "Shift_JIS", {P("A", "A"), P("\x82\xa0", "\xe3\x81\x82"), P("\xb1", "\xef\xbd\xb1"),
                            P("\x88\x9f", "\xe4\xba\x9c")}, 4, 0},
    {"UTF-8", "EUC-JP", {P("\xa4\xa2", "\xe3\x81\x82"), P("\x8e\xb1", "\xef\xbd\xb1"), P("z", "z")}, 3, 0},
    {"UTF-8", "GB18030", {P("\x81\x30\x81\x30", "\xc2\x80"), P("\xb0\xa1", "\xe5\x95\x8a"),
                          P("\x90\x30\x81\x30", "\xf0\x90\x80\x80"), P("q", "q")}, 4, 0},
    {"UTF-16BE", "BIG5", {P("\xa4\x40", "\x4e\x00"), P("\x88\x62", "\x00\xca\x03\x04"), P("!", "\0!")}, 3, 0},
    {"UTF-8", "EUC-KR", {P("\xb0\xa1", "\xea\xb0\x80"), P("\x81\x41", "\xea\xb0\x82"), P("k", "k")}, 3, 0},
    {"UTF-8", "ISO-2022-JP", {P("\x1b$B", ""), P("\x24\x22", "\xe3\x81\x82"), P("\x1b(B", ""), P("A", "A")}, 4, 0},
    {"UTF-8", "UTF-16", {P("\xff\xfe", ""), P("A\0", "A"), P("\x3d\xd8\x00\xde", "\xf0\x9f\x98\x80")}, 3, 0},
    {"UTF-8", "UTF-32", {P("\0\0\xfe\xff", ""), P("\0\0\0A", "A")}, 2, 0},
    {"ISO-2022-JP", "UTF-8", {P("A", "A"), P("\xe3\x81\x82", "\x1b$B\x24\x22\x1b(B"),
                              P("\xef\xbd\xb1", "\x1b(I\x31\x1b(B"), P("\xc2\xa5", "\x1b(J\\\x1b(B")}, 4, 0},
    {"SHIFT_JIS", "UTF-8", {P("\xe3\x81\x82", "\x82\xa0"), P("\xc2\xa5", "\\"), P("\xc3\xa9", "*")}, 3, 2},
    {"UCS-2BE", "UTF-8", {P("\xf0\x9f\x98\x80", "\xff\xfd"), P("a", "\0a")}, 2, 0},
    {"ASCII", "UTF-8", {P("\xc3\xa9", "*"), P("x", "x")}, 2, 1},
    {"EUC-JP", "SHIFT_JIS", {P("\x82\xa0", "\xa4\xa2"), P("\xb1", "\x8e\xb1"), P("\x88\x9f", "\xb0\xa1")}, 3, 0},
    {"KOI8-R", "ISO-8859-5", {P("\xb0", "\xe1"), P("\xd0", "\xc1")}, 2, 0},
    {"EUC-JP", "BIG5", {P("\xa4\x40", "\xb0\xec"), P("\x88\x62", "**")}, 2, 1},
};

/* Every input split point: the first call stops at the last complete character (EINVAL inside
 * one), the second finishes. */
static void check_split(const struct split_case *c) {
  char in[64], want[128];
  /* bound[i] and obound[i] are the input and output offsets after the first i pieces, so they mark
     the only places where a partial conversion may stop. */
  size_t bound[6], obound[6], n = 0, m = 0;
  bound[0] = obound[0] = 0;
  for (unsigned i = 0; i < c->count; ++i) {
    memcpy(in + n, c->p[i].in, c->p[i].in_len);
    memcpy(want + m, c->p[i].out, c->p[i].out_len);
    n += c->p[i].in_len;
    m += c->p[i].out_len;
    bound[i + 1] = n;
    obound[i + 1] = m;
  }
  iconv_t cd = iconv_open(c->to, c->from);
  KT_CHECK(cd != (iconv_t)-1);
  if (cd == (iconv_t)-1) return;
  /* The uncut conversion must be right first, because the partial runs below are compared with the
     same expected bytes. */
  struct result whole = run(cd, in, n, sizeof whole.out);
  KT_CHECK_EQ(whole.r, c->irreversible);
  KT_CHECK(whole.used == n && whole.wrote == m && memcmp(whole.out, want, m) == 0);
  for (size_t s = 1; s < n; ++s) {
    /* The handle is reused, so the byte order or shift state left by the previous round has to be
       cleared. */
    iconv(cd, NULL, NULL, NULL, NULL);
    /* k becomes the number of complete pieces in the first s bytes. In the first case the input
       offsets are 0, 1, 3, 6, 10, so s = 4 gives k = 2: 3 bytes used, 4 written, and EINVAL for
       the cut third character. */
    size_t k = 0;
    while (bound[k + 1] <= s) ++k;
    struct result first = run(cd, in, s, sizeof first.out);
    KT_CHECK_EQ(first.used, bound[k]);
    /* A cut exactly between two pieces is no error. */
    KT_CHECK_EQ(first.err, bound[k] == s ? 0 : EINVAL);
    KT_CHECK_EQ(first.wrote, obound[k]);
    /* There must be no reset before this call: the source's byte order or shift state was set by
       the first part. Input starts at the first unconsumed byte, so the cut character is given
       again in full. */
    struct result rest = run(cd, in + first.used, n - first.used, sizeof rest.out);
    KT_CHECK_EQ(rest.err, 0);
    KT_CHECK(first.wrote + rest.wrote == m && memcmp(first.out, want, first.wrote) == 0 &&
             memcmp(rest.out, want + first.wrote, rest.wrote) == 0);
  }
  /* Every output size short of the whole: E2BIG after exactly the characters that fit (and any
   * escape that follows them), then the rest with room. */
  for (size_t room = 0; room < m; ++room) {
    iconv(cd, NULL, NULL, NULL, NULL);
    /* k becomes the number of pieces whose output fits. Pieces without output always fit: for the
       ISO-2022-JP source the output offsets are 0, 0, 3, 3, 4, so room 0 still consumes the first
       escape, and room 3 consumes the character and the escape after it. */
    size_t k = 0;
    while (k < c->count && obound[k + 1] <= room) ++k;
    struct result first = run(cd, in, n, room);
    KT_CHECK_EQ(first.err, E2BIG);
    KT_CHECK_EQ(first.used, bound[k]);
    /* A character that does not fit completely writes nothing. With Big5 to EUC-JP and room 3,
       only the first character's 2 bytes appear, not half of the "**" that follows. */
    KT_CHECK_EQ(first.wrote, obound[k]);
    struct result rest = run(cd, in + first.used, n - first.used, sizeof rest.out);
    KT_CHECK_EQ(rest.err, 0);
    KT_CHECK(first.wrote + rest.wrote == m && memcmp(rest.out, want + first.wrote, rest.wrote) == 0);
  }
  iconv_close(cd);
}

/* Invalid input in the middle: the call stops before it, with what came before converted. */
static const struct {
  const char *to, *from, *in;
  /* `stop` is the offset where the faulty character starts, and exactly that many bytes must be
     consumed. */
  unsigned len, stop;
  /* EILSEQ is for bytes that can never become valid, EINVAL for input that merely ends too soon. A
     UTF-16 high surrogate at the end gives EINVAL, but the same surrogate followed by 'A' gives
     EILSEQ. */
  int err;
} bad_cases[] = {
    {"UTF-16LE", "UTF-8", "A\xff" "B", 3, 1, EILSEQ},
    {"UTF-16LE", "UTF-8", "A\xc0\x80", 3, 1, EILSEQ},
    {"UTF-16LE", "UTF-8", "A\xed\xa0\x80", 4, 1, EILSEQ},
    {"UTF-16LE", "UTF-8", "A\xf4\x90\x80\x80", 5, 1, EILSEQ},
    {"UTF-16LE", "UTF-8", "A\xe2\x82", 3, 1, EINVAL},
    {"UTF-16LE", "UTF-8", "A\xe2", 2, 1, EINVAL},
    {"UTF-8", "UTF-16LE", "A\0\0\xdc", 4, 2, EILSEQ},
    {"UTF-8", "UTF-16LE", "A\0\0\xd8" "A\0", 6, 2, EILSEQ},
    {"UTF-8", "UTF-16LE", "A\0\0\xd8", 4, 2, EINVAL},
    {"UTF-8", "UCS-2LE", "A\0\0\xd8\0\xdc", 6, 2, EILSEQ},
    {"UTF-8", "UTF-32LE", "A\0\0\0\0\0\x11\0", 8, 4, EILSEQ},
    {"UTF-8", "UTF-32BE", "\0\0\0A\0\0\xd8\0", 8, 4, EILSEQ},
    {"UTF-8", "UTF-32BE", "\0\0\0A\0\0", 6, 4, EINVAL},
    {"UTF-8", "ASCII", "ab\x80", 3, 2, EILSEQ},
    {"UTF-8", "SHIFT_JIS", "a\x80", 2, 1, EILSEQ},
    {"UTF-8", "SHIFT_JIS", "a\x82\x7f", 3, 1, EILSEQ},
    {"UTF-8", "SHIFT_JIS", "a\xf0\x40", 3, 1, EILSEQ},
    {"UTF-8", "EUC-JP", "a\xa9\xa1", 3, 1, EILSEQ},
    {"UTF-8", "EUC-JP", "a\x8e\xe0", 3, 1, EILSEQ},
    {"UTF-8", "ISO-2022-JP", "a\x1b(X", 4, 1, EILSEQ},
    {"UTF-8", "ISO-2022-JP", "a\x1b(", 3, 1, EINVAL},
    {"UTF-8", "ISO-2022-JP", "a\xa4", 2, 1, EILSEQ},
    {"UTF-8", "ISO-2022-JP", "\x1b(I\x60", 4, 3, EILSEQ},
    {"UTF-8", "GB2312", "a\x81\x40", 3, 1, EILSEQ},
    {"UTF-8", "GBK", "a\x81\x7f", 3, 1, EILSEQ},
    {"UTF-8", "GB18030", "a\x81\x30\x81\x2f", 5, 1, EILSEQ},
    {"UTF-8", "GB18030", "a\x84\x31\xa5\x30", 5, 1, EILSEQ},
    {"UTF-8", "GB18030", "a\x81\x30\x81", 4, 1, EINVAL},
    {"UTF-8", "BIG5", "a\xa1\x30", 3, 1, EILSEQ},
    {"UTF-8", "BIG5", "a\x80\x40", 3, 1, EILSEQ},
    {"UTF-8", "EUC-KR", "a\xc7\x41", 3, 1, EILSEQ},
    {"UTF-8", "EUC-KR", "a\xc6\x53", 3, 1, EILSEQ},
    {"UTF-8", "ISO-8859-3", "a\xa5", 2, 1, EILSEQ},
    {"UTF-8", "CP1252", "a\x81", 2, 1, EILSEQ},
};

static void check_bad(void) {
  for (size_t i = 0; i < sizeof bad_cases / sizeof bad_cases[0]; ++i) {
    iconv_t cd = iconv_open(bad_cases[i].to, bad_cases[i].from);
    KT_CHECK(cd != (iconv_t)-1);
    /* sizeof needs only the type of r, so naming it in its own initializer reads nothing. */
    struct result r = run(cd, bad_cases[i].in, bad_cases[i].len, sizeof r.out);
    KT_CHECK_EQ(r.r, (size_t)-1);
    KT_CHECK_EQ(r.err, bad_cases[i].err);
    KT_CHECK_EQ(r.used, bad_cases[i].stop);
    iconv_close(cd);
  }
}

static void check_state(void) {
  /* The byte order chosen by the first mark holds for the rest of the handle's life. */
  iconv_t cd = iconv_open("UTF-8", "UTF-16");
  struct result r = run(cd, "\xff\xfe\x41\x00", 4, 16);
  KT_CHECK(r.r == 0 && r.wrote == 1 && r.out[0] == 'A');
  /* There is no mark in this call. Read as big-endian, the bytes would be U+4200 and give three
     bytes instead of 'B'. */
  r = run(cd, "\x42\x00", 2, 16);
  KT_CHECK(r.wrote == 1 && r.out[0] == 'B');
  /* A zero count changes nothing; a null input restores the initial state. */
  char *ip = (char *)"", *op = r.out;
  size_t il = 0, ol = 16;
  /* The input pointer is valid and only the count is zero, so this is not a reset; the next run
     must still read little-endian. */
  KT_CHECK_EQ(iconv(cd, &ip, &il, &op, &ol), 0);
  r = run(cd, "\x43\x00", 2, 16);
  KT_CHECK(r.wrote == 1 && r.out[0] == 'C');
  KT_CHECK_EQ(iconv(cd, NULL, NULL, NULL, NULL), 0);
  /* After the reset the mark is forgotten, and unmarked input is read as big-endian, so the bytes
     are now in the other order. */
  r = run(cd, "\x00\x41", 2, 16);
  KT_CHECK(r.wrote == 1 && r.out[0] == 'A');
  iconv_close(cd);

  cd = iconv_open("UTF-8", "ISO-2022-JP");
  r = run(cd, "\x1b$B", 3, 16);
  /* An escape alone is consumed without output. Its effect shows only in the next call, where 24
     22 is read as one two-byte character. */
  KT_CHECK(r.r == 0 && r.used == 3 && r.wrote == 0);
  r = run(cd, "\x24\x22", 2, 16);
  KT_CHECK(r.wrote == 3 && memcmp(r.out, "\xe3\x81\x82", 3) == 0);
  /* The other form of reset: a valid pointer to a null input pointer, instead of a null argument. */
  ip = NULL;
  KT_CHECK_EQ(iconv(cd, &ip, &il, NULL, NULL), 0);
  r = run(cd, "\x24\x22", 2, 16);
  /* Back in the initial ASCII state, the same two bytes are simply '$' and '"'. */
  KT_CHECK(r.wrote == 2 && memcmp(r.out, "$\"", 2) == 0);
  r = run(cd, "\x1b(J\\~\x1b(I\x21", 9, 16);
  KT_CHECK(r.wrote == 8 && memcmp(r.out, "\xc2\xa5\xe2\x80\xbe\xef\xbd\xa1", 8) == 0);
  iconv_close(cd);

  /* Plain conversions: no mark is big-endian, substitution counts, EBCDIC, wchar_t. */
  cd = iconv_open("UTF-32LE", "UCS-2");
  r = run(cd, "\x00\x41", 2, 16);
  KT_CHECK(r.wrote == 4 && memcmp(r.out, "A\0\0\0", 4) == 0);
  iconv_close(cd);
  cd = iconv_open("ASCII", "UTF-8");
  r = run(cd, "\xc3\xa9", 2, 16);
  KT_CHECK(r.r == 1 && r.wrote == 1 && r.out[0] == '*');
  iconv_close(cd);
  cd = iconv_open("IBM1047", "UTF-8");
  r = run(cd, "A\xe2\x82\xac", 4, 16);
  /* 'A' is C1 in EBCDIC. The euro sign has no place in this set, so it becomes '*', which is 5C
     here, and is counted once. */
  KT_CHECK(r.r == 1 && r.wrote == 2 && memcmp(r.out, "\xc1\x5c", 2) == 0);
  iconv_close(cd);
  cd = iconv_open("WCHAR_T", "UTF-8");
  r = run(cd, "\xe2\x82\xac", 3, 16);
  /* Reading the output as a wchar_t checks the native byte order as well as the value. */
  KT_CHECK(r.wrote == 4 && *(wchar_t *)r.out == 0x20ac);
  iconv_close(cd);
  /* Bad handles. */
  errno = 0;
  /* This is the value a failed iconv_open returns, so using it must fail with EBADF. */
  KT_CHECK_EQ(iconv((iconv_t)-1, NULL, NULL, NULL, NULL), (size_t)-1);
  KT_CHECK_EQ(errno, EBADF);
}

/* Each group opens and closes its own handles, so no conversion state passes from one to the next. */
int main(void) {
  check_names();
  for (size_t i = 0; i < sizeof split_cases / sizeof split_cases[0]; ++i) check_split(&split_cases[i]);
  check_bad();
  check_state();
  return kt_finish();
}
