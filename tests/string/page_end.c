/* No scanning function reads past the page that holds the end of its string: every string here
 * ends in the last bytes of a page followed by an inaccessible one, at every offset (so it starts
 * at every alignment), and a read beyond it would kill the test with SIGSEGV. Strings that start
 * right after an inaccessible page cover the backward scans and the reads of aligned words below
 * the start. Pages come from raw mmap and mprotect calls. */
#define _GNU_SOURCE
#include <string.h>
#include <strings.h>
#include <wchar.h>

#include "ktest.h"
#include "guarded_page.h"
#include "library_calls.h"

#define PAGE 4096
#define MAXLEN 300

static char *page_a, *page_b;

/* A string of len bytes of c (and its terminator) ending at the end of the page. */
static char *at_end(char *page, unsigned long len, char c) {
  char *s = page + PAGE - len - 1;
  memset(page, 'Z', PAGE);
  memset(s, c, len);
  s[len] = 0;
  return s;
}

/* The same at the very start of the page. */
static char *at_start(char *page, unsigned long len, char c) {
  memset(page, 'Z', PAGE);
  memset(page, c, len);
  page[len] = 0;
  return page;
}

static int failures_at(unsigned long len) {
  if (kt_failures) {
    kt_write(2, "  (length ");
    kt_write_long(2, (long)len);
    kt_write(2, ")\n");
    return 1;
  }
  return 0;
}

static void byte_strings(void) {
  unsigned long len;
  char buf[MAXLEN + 16];
  for (len = 0; len <= MAXLEN; len++) {
    char *s = at_end(page_a, len, 'x');
    char *t;
    KT_CHECK_EQ(strlen(s), len);
    KT_CHECK_EQ(strnlen(s, len + 1000), len);
    KT_CHECK_EQ(strnlen(s, len + 1), len);
    KT_CHECK(strchr(s, 'q') == 0);
    KT_CHECK(strchr(s, 0) == s + len);
    KT_CHECK(strchrnul(s, 'q') == s + len);
    KT_CHECK(index(s, 'q') == 0);
    KT_CHECK(strrchr(s, 'q') == 0);
    KT_CHECK(rindex(s, 0) == s + len);
    KT_CHECK(memchr(s, 'q', len + 1) == 0);
    KT_CHECK(memchr(s, 0, len + 1) == s + len);
    KT_CHECK(memrchr(s, 'q', len + 1) == 0);
    KT_CHECK(strspn(s, "x") == len);
    KT_CHECK(strspn(s, "xy") == len);
    KT_CHECK(strcspn(s, "q") == len);
    KT_CHECK(strcspn(s, "qr") == len);
    KT_CHECK(strpbrk(s, "qr") == 0);
    KT_CHECK(strstr(s, "xq") == 0);
    KT_CHECK(strstr(s, "xxq") == 0);
    KT_CHECK(strstr(s, "xxxq") == 0);
    KT_CHECK(strstr(s, "xxxxxq") == 0);
    KT_CHECK(strcasestr(s, "XXQ") == 0);
    KT_CHECK(memmem(s, len, "xxxxxq", 6) == 0);
    KT_CHECK(memmem(s, len, "xq", 2) == 0);
    KT_CHECK(stpcpy(buf, s) == buf + len);
    KT_CHECK(strcpy(buf, s) == buf && strlen(buf) == len);
    buf[0] = 0;
    KT_CHECK(strcat(buf, s) == buf && strlen(buf) == len);
    KT_CHECK(strlcpy(buf, s, sizeof buf) == len);
    KT_CHECK(strlcat(buf, s, sizeof buf) == 2 * len || 2 * len >= sizeof buf);
    KT_CHECK(stpncpy(buf, s, len + 5) == buf + len);
    KT_CHECK(strncpy(buf, s, len + 1) == buf);
    buf[0] = 0;
    KT_CHECK(strncat(buf, s, len + 7) == buf && strlen(buf) == len);
    KT_CHECK(memccpy(buf, s, 'q', len + 1) == 0);
    KT_CHECK(memccpy(buf, s, 0, len + 1) == buf + len + 1);
    KT_CHECK(strverscmp(s, s) == 0);
    KT_CHECK(strcasecmp(s, s) == 0);
    KT_CHECK(strncasecmp(s, s, len + 10) == 0);
    /* The block functions may read exactly their n bytes. */
    KT_CHECK(memcmp(s, s, len + 1) == 0);
    t = at_end(page_b, len, 'x');
    KT_CHECK(memcmp(s, t, len + 1) == 0);
    /* Two strings each ending at its page end, at every relative alignment: see comparisons(). */
    if (failures_at(len)) return;
  }
  for (len = 0; len <= 64; len++) {
    char *s = at_start(page_a, len, 'x');
    KT_CHECK_EQ(strlen(s), len);
    KT_CHECK(strrchr(s, 'q') == 0);
    KT_CHECK(strrchr(s, 'x') == (len ? s + len - 1 : 0));
    KT_CHECK(memrchr(s, 'q', len) == 0);
    KT_CHECK(memchr(s, 'q', len) == 0);
    KT_CHECK(strchr(s, 'q') == 0);
    if (failures_at(len)) return;
  }
}

/* strcmp and strncmp read both strings in aligned words, the right one recombined: every pair of
 * lengths ending at two page ends, equal up to the shorter one's end. */
static void comparisons(void) {
  unsigned long la, lb;
  for (la = 0; la <= 70; la++)
    for (lb = 0; lb <= 70; lb++) {
      char *a = at_end(page_a, la, 'm');
      char *b = at_end(page_b, lb, 'm');
      int want = la == lb ? 0 : la < lb ? -'m' : 'm';
      KT_CHECK_EQ(strcmp(a, b), want);
      KT_CHECK_EQ(strncmp(a, b, 1000), want);
      KT_CHECK_EQ(strncmp(a, b, la < lb ? la + 1 : lb + 1), want);
      KT_CHECK_EQ(strcasecmp(a, b), want);
      if (failures_at(la * 1000 + lb)) return;
    }
  /* strncmp over unterminated arrays that end at the page end: only n bytes exist. */
  for (la = 0; la <= 70; la++) {
    char *a = page_a + PAGE - la, *b = page_b + PAGE - la;
    memset(a, 'k', la);
    memset(b, 'k', la);
    KT_CHECK_EQ(strncmp(a, b, la), 0);
    KT_CHECK_EQ(memcmp(a, b, la), 0);
    KT_CHECK(memchr(a, 'q', la) == 0);
    KT_CHECK(memrchr(a, 'q', la) == 0);
    KT_CHECK(memmem(a, la, "kkkkkq", 6) == 0);
    if (failures_at(la)) return;
  }
}

static void wide_strings(void) {
  unsigned long len, i;
  wchar_t buf[MAXLEN / 4 + 8];
  for (len = 0; len <= MAXLEN / 4; len++) {
    wchar_t *s = (wchar_t *)(page_a + PAGE) - len - 1;
    for (i = 0; i < len; i++) s[i] = L'w';
    s[len] = 0;
    KT_CHECK_EQ(wcslen(s), len);
    KT_CHECK_EQ(wcsnlen(s, len + 100), len);
    KT_CHECK(wcschr(s, L'q') == 0);
    KT_CHECK(wcschr(s, 0) == s + len);
    KT_CHECK(wcsrchr(s, L'q') == 0);
    KT_CHECK(wmemchr(s, L'q', len + 1) == 0);
    KT_CHECK(wcsspn(s, L"w") == len);
    KT_CHECK(wcscspn(s, L"qr") == len);
    KT_CHECK(wcspbrk(s, L"qr") == 0);
    KT_CHECK(wcsstr(s, L"wwq") == 0);
    KT_CHECK(wcsstr(s, L"wwwwwwq") == 0);
    KT_CHECK(wcscmp(s, s) == 0);
    KT_CHECK(wcsncmp(s, s, len + 9) == 0);
    KT_CHECK(wcscasecmp(s, s) == 0);
    KT_CHECK(wcpcpy(buf, s) == buf + len);
    KT_CHECK(wcpncpy(buf, s, len + 3) == buf + len);
    if (failures_at(len)) return;
  }
}

int main(void) {
  page_a = middle_page();
  page_b = middle_page();
  if (!page_a || !page_b) {
    kt_write(2, "mmap failed\n");
    return 1;
  }
  byte_strings();
  comparisons();
  wide_strings();
  return kt_finish();
}
