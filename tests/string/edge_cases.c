/* The string functions as a program sees them: exact results of the comparison and search edge
 * cases, the bounded copies, swab, the tokenisers, and every alias under its own name. */
#define _GNU_SOURCE
#include <string.h>
#include <strings.h>
#include <unistd.h>
#include <wchar.h>

#pragma GCC diagnostic ignored "-Wstringop-truncation"
#include "ktest.h"
#include "library_calls.h"

/* Runs the library's string functions on small fixed inputs and checks the returned values, the
   offsets of returned pointers and the bytes left in buffers. main calls five groups in turn and
   returns what kt_finish() gives. The groups share no buffers, but inside a group many checks
   build on what an earlier one left in the same array, so their order matters. For table-driven
   searches, found pointers are turned into offsets from the haystack, with -1 for no match, so one
   number describes either outcome. */
static long offset_or_minus_one(const char *found, const char *base) { return found ? found - base : -1; }

static void comparisons(void) {
  static const struct {
    const char *a, *b;
    int want;
  } cases[] = {
      {"\x80", "\x7f", 1}, /* bytes compare as unsigned */
      {"\xff", "", 0xff},
      {"abc", "abd", -1},
      {"", "", 0},
      {"same", "same", 0},
  };
  /* Ascending order for strverscmp. A digit run that starts with zero is ordered like a fraction,
     and more leading zeros sort first, so "000" < "00" < "01" < "0". Runs without a leading zero
     compare as numbers, which puts "10" after "9". */
  static const char *const versions[] = {"000", "00", "01", "010", "09", "0", "1", "9", "10"};
  unsigned i, j;
  for (i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    KT_CHECK_EQ(strcmp(cases[i].a, cases[i].b), cases[i].want);
    /* The longest strings here have 4 characters, so a bound of 5 still takes in the terminator
       and the result must equal that of strcmp. */
    KT_CHECK_EQ(strncmp(cases[i].a, cases[i].b, 5), cases[i].want);
  }
  KT_CHECK(strcmp("\x80", "\x7f") > 0);
  KT_CHECK_EQ(strncmp("abc", "xyz", 0), 0);
  KT_CHECK_EQ(memcmp("\x80", "\x7f", 1), 1);
  KT_CHECK_EQ(bcmp("abc", "abc", 3), 0);
  KT_CHECK(bcmp("abc", "abd", 3) != 0);
  KT_CHECK_EQ(strcasecmp("HeLLo", "hello"), 0);
  KT_CHECK_EQ(strncasecmp("ABCx", "abcy", 3), 0);
  KT_CHECK_EQ(strcasecmp("a", "B"), 'a' - 'b');
  KT_CHECK_EQ(strcasecmp_l("Q", "q", 0), 0);
  KT_CHECK_EQ(__strcasecmp_l("Q", "r", 0), 'q' - 'r');
  /* A bound of 1 stops before 'x' and 'y' are compared; the next check raises it to 2, and the
     difference shows. */
  KT_CHECK_EQ(strncasecmp_l("Qx", "qy", 1, 0), 0);
  KT_CHECK_EQ(__strncasecmp_l("Qx", "qy", 2, 0), 'x' - 'y');
  /* The 9 is the length of versions and must change with it. Every pair is tried in both orders,
     and an entry against itself. Only signs are compared: i = 2, j = 5 wants (0) - (1) = -1, so
     "01" sorts before "0". */
  for (i = 0; i < 9; i++)
    for (j = 0; j < 9; j++) {
      int r = strverscmp(versions[i], versions[j]);
      KT_CHECK_EQ((r > 0) - (r < 0), (i > j) - (i < j));
    }
  KT_CHECK(strverscmp("1.01", "1.0") < 0);
  {
    /* Where wchar_t is a signed 32-bit type, the first value is negative, and a signed comparison
       would put it below 0x31. The wanted 1 and -1 also rule out returning the plain difference,
       which would be 0x7fffffcf. */
    static const wchar_t big[] = {(wchar_t)0x80000000u, 0}, one[] = {0x31, 0};
    KT_CHECK_EQ(wcscmp(big, one), 1);
    KT_CHECK_EQ(wcscmp(one, big), -1);
    KT_CHECK_EQ(wcsncmp(big, one, 1), 1);
    KT_CHECK_EQ(wmemcmp(big, one, 1), 1);
    KT_CHECK_EQ(wcscmp(L"abc", L"abc"), 0);
    KT_CHECK_EQ(wcscasecmp(L"ABC", L"abc"), 0);
    KT_CHECK_EQ(wcsncasecmp(L"ABCx", L"abcy", 3), 0);
    KT_CHECK_EQ(wcscasecmp_l(L"a", L"B", 0), -1);
    KT_CHECK_EQ(wcsncasecmp_l(L"ax", L"Ay", 1, 0), 0);
  }
}

static void searches(void) {
  /* want is the offset of the first match. Needles of 1 to 5 characters and longer ones are
     covered, as are needles longer than the haystack. In the last row each even offset up to 18
     matches 9 characters and fails on the tenth, so the search has to recover from long partial
     matches before it succeeds at 20. */
  static const struct {
    const char *h, *n;
    long want;
  } cases[] = {
      {"abcdef", "d", 3},        {"abcdef", "de", 3},        {"abcdef", "def", 3},
      {"abcdefg", "defg", 3},    {"abcdefgh", "defgh", 3},   {"aaaaaaab", "aaaab", 3},
      {"ab", "abc", -1},         {"hello", "", 0},           {"", "x", -1},
      {"xyz", "xyzxyz", -1},     {"aaa", "aaaa", -1},
      {"abababababababababababx", "abababab", 0},
      {"bababababababababababab", "abababab", 1},
      {"ababababababababababababababac", "ababababac", 20},
  };
  const char *s = "hello";
  unsigned i;
  for (i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    KT_CHECK_EQ(offset_or_minus_one(strstr(cases[i].h, cases[i].n), cases[i].h), cases[i].want);
    /* memmem gets the lengths without the terminators, so the same offsets hold as for strstr. */
    KT_CHECK_EQ(offset_or_minus_one(memmem(cases[i].h, strlen(cases[i].h), cases[i].n, strlen(cases[i].n)),
                                    cases[i].h),
                cases[i].want);
  }
  KT_CHECK(memmem("abc", 3, "abcd", 4) == 0); /* needle longer than the haystack */
  KT_CHECK(memmem(s, 5, "", 0) == s);          /* empty needle */
  KT_CHECK(memmem(s, 0, "", 0) == s);
  KT_CHECK(strchr(s, 0) == s + 5); /* the terminator */
  /* The searched value is converted to char first, so 0x100 + 'l' finds the first 'l', at offset
     2. */
  KT_CHECK(strchr(s, 0x100 + 'l') == s + 2);
  KT_CHECK(strrchr(s, 'l') == s + 3);
  KT_CHECK(index(s, 'e') == s + 1);
  KT_CHECK(rindex(s, 'o') == s + 4);
  KT_CHECK(strchrnul(s, 'z') == s + 5);
  /* The length 5 leaves the terminator out; the scan from the end meets the 'l' at offset 3 first. */
  KT_CHECK(memrchr(s, 'l', 5) == s + 3);
  KT_CHECK(strcasestr("The Fox", "fOX") != 0);
  KT_CHECK(strpbrk("key=value", "=:") != 0 && *strpbrk("key=value", "=:") == '=');
  KT_CHECK_EQ(strspn("aab", "a"), 2);
  KT_CHECK_EQ(strcspn("aab", "b"), 2);
  {
    /* Seven characters: the space is at offset 3, 't' at 4, 'w' at 5 and the terminator at 7. The
       offsets below count from these. */
    static const wchar_t w[] = L"one two";
    KT_CHECK(wcschr(w, 0) == w + 7);
    KT_CHECK(wcsrchr(w, 0) == w + 7);
    KT_CHECK(wcsstr(w, L"two") == w + 4);
    KT_CHECK(wcswcs(w, L"e t") == w + 2);
    KT_CHECK(wcsstr(w, L"") == w);
    KT_CHECK(wcspbrk(w, L" ") == w + 3);
    KT_CHECK_EQ(wcsspn(w, L"one"), 3);
    KT_CHECK_EQ(wcscspn(w, L"w"), 5);
    KT_CHECK(wmemchr(w, L't', 7) == w + 4);
  }
}

static void bounded_copies(void) {
  char d[16];
  memset(d, '#', sizeof d);
  KT_CHECK_EQ(strlcpy(d, "hello", 0), 5); /* size 0 writes nothing */
  KT_CHECK(d[0] == '#');
  /* Room for two characters and the terminator. The return value is still the full source length,
     and 5 >= 3 is how a caller learns of the truncation. */
  KT_CHECK_EQ(strlcpy(d, "hello", 3), 5);
  KT_CHECK_STR(d, "he");
  memset(d, '#', sizeof d); /* no terminator within size */
  KT_CHECK_EQ(strlcat(d, "abc", 8), 8 + 3);
  KT_CHECK(d[0] == '#' && d[7] == '#');
  strcpy(d, "ab");
  /* With "ab" in place, 5 - 2 - 1 = 2 characters fit. The result is the length the whole string
     would have had, 2 + 4 = 6. */
  KT_CHECK_EQ(strlcat(d, "cdef", 5), 6);
  KT_CHECK_STR(d, "abcd");
  memset(d, '#', sizeof d);
  /* All 6 bytes are written, three characters and three zeros, and the result points at the first
     zero. d[6] shows that the padding ends at the bound. */
  KT_CHECK(stpncpy(d, "abc", 6) == d + 3);
  KT_CHECK(d[3] == 0 && d[5] == 0 && d[6] == '#');
  /* The source fills the bound, so no terminator is written and the result is one past the last
     byte copied. */
  KT_CHECK(stpncpy(d, "abcdefgh", 4) == d + 4);
  KT_CHECK(strncpy(d, "xy", 3) == d && d[2] == 0);
  strcpy(d, "ab");
  /* The bound counts source characters only. The terminator comes on top, so this call writes 3
     bytes. */
  KT_CHECK(strncat(d, "cdef", 2) == d);
  KT_CHECK_STR(d, "abcd");
  KT_CHECK(memccpy(d, "stop!here", '!', 9) == d + 5);
  KT_CHECK(memccpy(d, "no stop", '!', 7) == 0);
  {
    /* One array serves the whole block. wcscat needs the "xyz" left by wcpcpy, and wcsncat the
       four characters after that, so these checks cannot be reordered. */
    wchar_t w[8];
    KT_CHECK(wcpncpy(w, L"ab", 5) == w + 2);
    KT_CHECK(w[2] == 0 && w[4] == 0);
    KT_CHECK(wcpcpy(w, L"xyz") == w + 3);
    KT_CHECK(wcscat(w, L"w") == w && wcslen(w) == 4);
    KT_CHECK(wcsncat(w, L"vu", 1) == w && wcslen(w) == 5);
    KT_CHECK(wcsncpy(w, L"q", 3) == w && w[1] == 0 && w[2] == 0);
    KT_CHECK(wmemset(w, L'k', 8) == w && w[7] == L'k');
    KT_CHECK(wmemcpy(w, L"abcd", 4) == w && w[3] == L'd');
    /* Source and destination overlap by three elements. Copying upwards one element at a time
       would spread 'a' over the rest; the wanted contents are a, a, b, c, d. */
    KT_CHECK(wmemmove(w + 1, w, 4) == w + 1 && w[4] == L'd' && w[1] == L'a');
    KT_CHECK(wcscpy(w, L"z") == w && wcsnlen(w, 8) == 1);
  }
}

static void swab_and_tokens(void) {
  char out[8];
  memset(out, '#', sizeof out);
  swab("abcde", out, 5); /* an odd length: the last destination byte stays untouched */
  KT_CHECK(out[0] == 'b' && out[1] == 'a' && out[2] == 'd' && out[3] == 'c' && out[4] == '#');
  swab("ab", out, -2);
  KT_CHECK(out[0] == 'b');
  {
    char s[] = "a,,b";
    /* The tokenisers write zeros over separators, so each block uses an array and not a literal.
       strsep moves p along and sets it to null after the last token, which ends the loop on the
       next call. */
    char *p = s, *t;
    int n = 0;
    while ((t = strsep(&p, ",")) != 0) n++;
    KT_CHECK_EQ(n, 3); /* strsep yields the empty token between the commas */
  }
  {
    char s[] = "a,,b";
    char *t;
    int n = 0;
    for (t = strtok(s, ","); t; t = strtok(0, ",")) n++;
    KT_CHECK_EQ(n, 2); /* strtok never does */
  }
  {
    char s[] = " x  y ";
    char *save, *t;
    int n = 0;
    /* Leading, doubled and trailing blanks yield no tokens, so only "x" and "y" count. The
       position is kept in save, and later calls pass null for the string. */
    for (t = strtok_r(s, " ", &save); t; t = strtok_r(0, " ", &save)) n++;
    KT_CHECK_EQ(n, 2);
  }
  {
    wchar_t s[] = L"p:q::r";
    wchar_t *save, *t;
    int n = 0;
    for (t = wcstok(s, L":", &save); t; t = wcstok(0, L":", &save)) n++;
    KT_CHECK_EQ(n, 3);
  }
}

/* strdup, strndup and wcsdup need the allocator; until the library has one, the program's weak
 * reference to malloc is null and these checks are skipped. */
extern void *malloc(size_t) __attribute__((weak));
extern void free(void *) __attribute__((weak));

static void duplicates(void) {
  char *p;
  wchar_t *w;
  /* Both must be present, since each copy made below is handed to free. Skipping prints a note and
     counts as no failure. */
  if (!malloc || !free) {
    kt_write(1, "strdup, strndup, wcsdup: skipped, no allocator\n");
    return;
  }
  p = strdup("copy");
  KT_CHECK_STR(p, "copy");
  free(p);
  p = strndup("abcdef", 2);
  KT_CHECK_STR(p, "ab");
  free(p);
  w = wcsdup(L"wide");
  /* The null test comes first so that a failed allocation is reported as a failed check and never
     reaches wcscmp. */
  KT_CHECK(w && wcscmp(w, L"wide") == 0);
  free(w);
}

int main(void) {
  comparisons();
  searches();
  bounded_copies();
  swab_and_tokens();
  duplicates();
  return kt_finish();
}
