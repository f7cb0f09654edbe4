/* The scanf engine: matches and return values, widths, %n, sets, allocation, positional
 * destinations, input versus matching failure and the one byte of push-back left in a stream. */
#include <errno.h>
#include <math.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <unistd.h>

#include "ktest.h"

/* Through a pointer, so that the compiler cannot check or fold the calls. */
static int (*volatile sscanf_p)(const char *, const char *, ...) = sscanf;

static void returns_and_widths(void) {
  int a = -1, b = -1, n = -1;
  char s[32];
  KT_CHECK_EQ(sscanf_p("42 abc", "%d%s", &a, s), 2);
  KT_CHECK_EQ(a, 42);
  KT_CHECK_STR(s, "abc");
  KT_CHECK_EQ(sscanf_p("", "%d", &a), -1);
  KT_CHECK_EQ(sscanf_p("   ", "%d", &a), -1);
  KT_CHECK_EQ(sscanf_p("abc", "%d", &a), 0);
  KT_CHECK_EQ(sscanf_p("", ""), 0);
  KT_CHECK_EQ(sscanf_p("12345", "%3d%d", &a, &b), 2);
  KT_CHECK(a == 123 && b == 45);
  KT_CHECK_EQ(sscanf_p("7 8", "%*d %d", &a), 1);
  KT_CHECK_EQ(a, 8);
  KT_CHECK_EQ(sscanf_p("  xy 5", " xy%n %d", &n, &a), 1);
  KT_CHECK_EQ(n, 4);
  KT_CHECK_EQ(a, 5);
  /* %n at the end, after a field that stopped at the string's end. */
  KT_CHECK_EQ(sscanf_p("abc", "%s%n", s, &n), 1);
  KT_CHECK_EQ(n, 3);
  signed char hh;
  short h;
  long l;
  long long ll;
  intmax_t j;
  size_t z;
  KT_CHECK_EQ(sscanf_p("300 70000 -9000000000 0x7fffffffffffffff 077 18446744073709551615", "%hhd %hd %ld %lli %jo %zu", &hh, &h,
                       &l, &ll, &j, &z),
              6);
  KT_CHECK_EQ(hh, 44);
  KT_CHECK_EQ(h, 4464);
  KT_CHECK(l == -9000000000L);
  KT_CHECK(ll == 0x7fffffffffffffffLL);
  KT_CHECK_EQ(j, 63);
  KT_CHECK(z == SIZE_MAX);
  unsigned u;
  KT_CHECK_EQ(sscanf_p("-1", "%u", &u), 1);
  KT_CHECK(u == 0xffffffffu);
  KT_CHECK_EQ(sscanf_p("0x", "%x", &u), 0); /* "0x" without a digit: nothing taken */
  KT_CHECK_EQ(sscanf_p("-", "%d", &a), 0);
  /* %Ld consumes the number, stores nothing, still counts. */
  a = 99;
  KT_CHECK_EQ(sscanf_p("17 3", "%Ld %d", &ll, &a), 2);
  KT_CHECK_EQ(a, 3);
  void *p = 0;
  KT_CHECK_EQ(sscanf_p("0x1f", "%p", &p), 1);
  KT_CHECK(p == (void *)0x1f);
  KT_CHECK_EQ(sscanf_p("abc", "%p", &p), 1);
  KT_CHECK(p == (void *)0xabc);
}

static void floats(void) {
  float f;
  double d;
  long double ld;
  KT_CHECK_EQ(sscanf_p("1.5 -2.25e3 0x1p-1074 inf", "%f %lf %Lf %la", &f, &d, &ld, &d), 4);
  KT_CHECK(f == 1.5f);
  KT_CHECK(ld == 0x1p-1074L);
  KT_CHECK(isinf(d));
  KT_CHECK_EQ(sscanf_p("nan(12)x", "%lg%n", &d, &(int){0}), 1);
  KT_CHECK(isnan(d));
  errno = 0;
  KT_CHECK_EQ(sscanf_p("1e999", "%lf", &d), 1);
  KT_CHECK(isinf(d) && errno == ERANGE);
  /* A float with the h modifier is not a conversion the scanner has: nothing consumed. */
  KT_CHECK_EQ(sscanf_p("1.0", "%hf", &f), 0);
  KT_CHECK_EQ(sscanf_p("1.25", "%3f", &f), 1);
  KT_CHECK(f == 1.2f);
  KT_CHECK_EQ(sscanf_p(".", "%f", &f), 0);
}

static void strings_and_sets(void) {
  char s[16], t[16];
  memset(s, 'z', sizeof s);
  KT_CHECK_EQ(sscanf_p("abcdefg", "%5c", s), 1);
  KT_CHECK(memcmp(s, "abcdez", 6) == 0); /* not terminated */
  KT_CHECK_EQ(sscanf_p("abc", "%5c", s), 0);
  KT_CHECK_EQ(sscanf_p(" x", "%c", s), 1);
  KT_CHECK_EQ(s[0], ' ');
  KT_CHECK_EQ(sscanf_p("a,b", "%[^,],%s", s, t), 2);
  KT_CHECK_STR(s, "a");
  KT_CHECK_STR(t, "b");
  KT_CHECK_EQ(sscanf_p("]x", "%[]]", s), 1);
  KT_CHECK_STR(s, "]");
  KT_CHECK_EQ(sscanf_p("abcd", "%[a-c]", s), 1);
  KT_CHECK_STR(s, "abc");
  KT_CHECK_EQ(sscanf_p("-a-", "%[-a]", s), 1);
  KT_CHECK_STR(s, "-a-");
  KT_CHECK_EQ(sscanf_p("ab-", "%[ab-]", s), 1);
  KT_CHECK_STR(s, "ab-");
  KT_CHECK_EQ(sscanf_p("xyz", "%[a-", s), -1);  /* unterminated set: a format failure */
  KT_CHECK_EQ(sscanf_p("", "%[a-", s), -1);
  KT_CHECK_EQ(sscanf_p("1 xyz", "%d %[a-", &(int){0}, s), 1);
  KT_CHECK_EQ(sscanf_p("hello world", "%3s%s", s, t), 2);
  KT_CHECK_STR(s, "hel");
  KT_CHECK_STR(t, "lo");
  KT_CHECK_EQ(sscanf_p("\xff\x80q", "%[\x80-\xff]", s), 1);
  KT_CHECK_STR(s, "\xff\x80");
}

static void allocation(void) {
  char *s = (char *)1, *t = 0;
  /* A string longer than the first allocation, so that it grows. */
  char in[200];
  memset(in, 'k', 199);
  in[199] = 0;
  KT_CHECK_EQ(sscanf_p(in, "%ms", &s), 1);
  KT_CHECK(s && strlen(s) == 199);
  free(s);
  s = (char *)1;
  KT_CHECK_EQ(sscanf_p("123", "%m[a-z]", &s), 0);
  KT_CHECK(s == (char *)1); /* nothing stored on a matching failure */
  KT_CHECK_EQ(sscanf_p("abc", "%3mc", &t), 1);
  KT_CHECK(t && memcmp(t, "abc", 3) == 0);
  free(t);
  KT_CHECK_EQ(sscanf_p("q", "%*ms"), 0);
}

static void positional(void) {
  int a = 0, b = 0;
  KT_CHECK_EQ(sscanf_p("1 2", "%2$d %1$d", &a, &b), 2);
  KT_CHECK(a == 2 && b == 1);
}

static void literals(void) {
  int a = 0;
  KT_CHECK_EQ(sscanf_p("x=5", "x=%d", &a), 1);
  KT_CHECK_EQ(a, 5);
  KT_CHECK_EQ(sscanf_p("y=5", "x=%d", &a), 0);
  KT_CHECK_EQ(sscanf_p("x", "x=%d", &a), -1);
  KT_CHECK_EQ(sscanf_p("5  %", "%d %%", &a), 1);
  KT_CHECK_EQ(sscanf_p("5 $", "%d %%", &a), 1);
  KT_CHECK_EQ(sscanf_p("1", "%d %y", &a), 1); /* an unknown conversion ends the call */
}

/* The string is read in windows and never past its NUL: strings that end right before an
 * inaccessible page are scanned at every length, and a long one gives every byte to %n. */
static void no_read_past_nul(void) {
  long page = (long)getauxval(AT_PAGESZ);
  char *map = mmap(0, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  KT_CHECK(map != MAP_FAILED);
  if (map == MAP_FAILED) return;
  KT_CHECK_EQ(mprotect(map + page, page, PROT_NONE), 0);
  char *end = map + page - 1;
  memset(map, '7', page);
  *end = 0;
  for (int len = 0; len < 600; ++len) {
    long v = -1;
    int n = -1;
    int r = sscanf_p(end - len, "%ld%n", &v, &n);
    if (len == 0) {
      KT_CHECK_EQ(r, -1);
    } else {
      KT_CHECK_EQ(r, 1);
      KT_CHECK_EQ(n, len);
    }
  }
  int n = 0;
  long v;
  KT_CHECK_EQ(sscanf_p(map, "%ld%n", &v, &n), 1);
  KT_CHECK_EQ(n, (int)(page - 1));
  munmap(map, 2 * page);
}

/* A stream keeps exactly what the engine did not consume. */
static void stream_push_back(void) {
  char name[64];
  snprintf(name, sizeof name, "/tmp/scanf_edges_%d", (int)getpid());
  int fd = open(name, O_RDWR | O_CREAT | O_TRUNC, 0600);
  KT_CHECK(fd >= 0);
  static const char text[] = "12 ab 3.5x rest";
  KT_CHECK_EQ(write(fd, text, sizeof text - 1), (long)sizeof text - 1);
  close(fd);
  FILE *f = fopen(name, "r");
  unlink(name);
  KT_CHECK(f != 0);
  if (!f) return;
  int a;
  char s[8];
  double d;
  KT_CHECK_EQ(fscanf(f, "%d %s %lf", &a, s, &d), 3);
  KT_CHECK_EQ(getc(f), 'x');
  KT_CHECK_EQ(fscanf(f, "%d", &a), 0);
  KT_CHECK_EQ(getc(f), 'r');
  KT_CHECK_EQ(fscanf(f, "%s", s), 1);
  KT_CHECK_EQ(fscanf(f, "%s", s), -1);
  KT_CHECK(feof(f));
  fclose(f);
}

int main(void) {
  returns_and_widths();
  floats();
  strings_and_sets();
  allocation();
  positional();
  literals();
  no_read_past_nul();
  stream_push_back();
  return kt_finish();
}
