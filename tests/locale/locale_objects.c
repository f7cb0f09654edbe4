/* setlocale and the locale objects: names from the environment, composite names, bad names,
 * per-thread locales, and the C conventions (langinfo, localeconv, collation, strfmon). */
#include <errno.h>
#include <langinfo.h>
#include <limits.h>
#include <locale.h>
#include <monetary.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "ktest.h"

static void clear_environment(void) {
  static const char *const names[] = {"LC_ALL", "LC_CTYPE", "LC_NUMERIC", "LC_TIME", "LC_COLLATE",
                                      "LC_MONETARY", "LC_MESSAGES", "LANG", "KEST_LOCPATH"};
  unsigned i;
  for (i = 0; i < sizeof names / sizeof *names; i++) unsetenv(names[i]);
}

static void names_from_environment(void) {
  clear_environment();
  KT_CHECK_STR(setlocale(LC_ALL, 0), "C");
  KT_CHECK_EQ(MB_CUR_MAX, 1);
  KT_CHECK_STR(setlocale(LC_ALL, ""), "C.UTF-8;C;C;C;C;C");
  KT_CHECK_EQ(MB_CUR_MAX, 4);
  KT_CHECK_STR(setlocale(LC_ALL, "C"), "C");
  KT_CHECK_EQ(MB_CUR_MAX, 1);
  KT_CHECK_STR(setlocale(LC_ALL, "C.UTF-8"), "C.UTF-8;C;C;C;C;C");
  KT_CHECK_STR(setlocale(LC_ALL, "POSIX"), "C");

  /* LANG, overridden by a category's own variable, overridden by LC_ALL. */
  setenv("LANG", "xx_LANG", 1);
  KT_CHECK_STR(setlocale(LC_ALL, ""), "xx_LANG");
  KT_CHECK_EQ(MB_CUR_MAX, 4); /* a name without catalogue behaves as C.UTF-8 */
  KT_CHECK_STR(nl_langinfo(CODESET), "UTF-8");
  setenv("LC_TIME", "xx_TIME", 1);
  KT_CHECK_STR(setlocale(LC_ALL, ""), "xx_LANG;xx_LANG;xx_TIME;xx_LANG;xx_LANG;xx_LANG");
  KT_CHECK_STR(setlocale(LC_TIME, 0), "xx_TIME");
  KT_CHECK_STR(nl_langinfo(LC_TIME << 16 | 0xffff), "xx_TIME");
  setenv("LC_MESSAGES", "", 1); /* empty counts as unset */
  KT_CHECK_STR(setlocale(LC_MESSAGES, ""), "xx_LANG");
  setenv("LC_ALL", "xx_ALL", 1);
  KT_CHECK_STR(setlocale(LC_ALL, ""), "xx_ALL");
  KT_CHECK_STR(setlocale(LC_NUMERIC, ""), "xx_ALL");
  clear_environment();

  /* A composite name is accepted back and gives the same state. */
  const char *composite = "C.UTF-8;C;de_DE;C;fr_FR.UTF-8;C";
  KT_CHECK_STR(setlocale(LC_ALL, composite), composite);
  char saved[160];
  strcpy(saved, setlocale(LC_ALL, 0));
  KT_CHECK_STR(setlocale(LC_ALL, "C"), "C");
  KT_CHECK_STR(setlocale(LC_ALL, saved), composite);
  KT_CHECK_STR(setlocale(LC_TIME, 0), "de_DE");
  KT_CHECK_STR(setlocale(LC_CTYPE, 0), "C.UTF-8");
  /* Fewer parts: the last one applies to the remaining categories. */
  KT_CHECK_STR(setlocale(LC_ALL, "C;de_DE"), "C;de_DE;de_DE;de_DE;de_DE;de_DE");

  /* Categories out of range; a query does not change anything. */
  KT_CHECK(setlocale(7, "C") == 0);
  KT_CHECK(setlocale(-1, "C") == 0);
  KT_CHECK_STR(setlocale(LC_ALL, 0), "C;de_DE;de_DE;de_DE;de_DE;de_DE");

  /* Names that could leave the catalogue directory or overflow the record become C.UTF-8. */
  static const char *const bad[] = {"../../etc/passwd", "de/../../x", ".hidden", "a/b",
                                    "abcdefghijklmnopqrstuvw", "abcdefghijklmnopqrstuvwxyz0123456789"};
  unsigned i;
  for (i = 0; i < sizeof bad / sizeof *bad; i++) {
    KT_CHECK_STR(setlocale(LC_MESSAGES, bad[i]), "C");
    KT_CHECK_STR(setlocale(LC_CTYPE, bad[i]), "C.UTF-8");
  }
  KT_CHECK_STR(setlocale(LC_MESSAGES, "abcdefghijklmnopqrstuv"), "abcdefghijklmnopqrstuv");
  /* A part longer than a name keeps the part before it. */
  KT_CHECK_STR(setlocale(LC_ALL, "de_DE;abcdefghijklmnopqrstuvwxyz0123456789"), "de_DE");
  setlocale(LC_ALL, "C");
}

static void locale_objects(void) {
  locale_t c1 = newlocale(LC_ALL_MASK, "C", 0), c2 = newlocale(LC_ALL_MASK, "C", 0);
  KT_CHECK(c1 != 0 && c1 == c2);
  freelocale(c1); /* a constant object: nothing happens */
  KT_CHECK(newlocale(LC_ALL_MASK, "C", 0) == c1);
  locale_t u = newlocale(LC_CTYPE_MASK, "C.UTF-8", c1);
  KT_CHECK(u != 0 && u != c1 && u == newlocale(LC_ALL_MASK, "C.UTF-8", 0));
  KT_CHECK_STR(nl_langinfo_l(CODESET, u), "UTF-8");
  KT_CHECK_STR(nl_langinfo_l(CODESET, c1), "ASCII");
  locale_t mixed = newlocale(LC_TIME_MASK, "de_DE", u);
  KT_CHECK(mixed != 0 && mixed != u);
  KT_CHECK_STR(nl_langinfo_l(LC_TIME << 16 | 0xffff, mixed), "de_DE");
  locale_t again = newlocale(LC_MESSAGES_MASK, "fr_FR", mixed); /* a heap base is reused */
  KT_CHECK(again == mixed);
  KT_CHECK_STR(nl_langinfo_l(LC_MESSAGES << 16 | 0xffff, again), "fr_FR");
  locale_t copy = duplocale(again);
  KT_CHECK(copy != 0 && copy != again);
  KT_CHECK_STR(nl_langinfo_l(LC_TIME << 16 | 0xffff, copy), "de_DE");
  freelocale(copy);
  freelocale(again);
  errno = 0;
  KT_CHECK(newlocale(LC_ALL_MASK, 0, 0) == 0);
  KT_CHECK_EQ(errno, EINVAL);
  KT_CHECK(newlocale(1 << 12, "C", 0) == 0);

  /* uselocale: query, switch, back to the global locale. */
  KT_CHECK(uselocale(0) == LC_GLOBAL_LOCALE);
  KT_CHECK(uselocale(u) == LC_GLOBAL_LOCALE);
  KT_CHECK(uselocale(0) == u);
  KT_CHECK_EQ(MB_CUR_MAX, 4);
  KT_CHECK(uselocale(LC_GLOBAL_LOCALE) == u);
  KT_CHECK(uselocale(0) == LC_GLOBAL_LOCALE);
  KT_CHECK_EQ(MB_CUR_MAX, 1);
  locale_t g = duplocale(LC_GLOBAL_LOCALE);
  KT_CHECK_STR(nl_langinfo_l(CODESET, g), "ASCII");
  freelocale(g);
}

/* One thread keeps a UTF-8 locale of its own while the main thread flips the global locale. */
static locale_t thread_locale;
static volatile int stop_flipping;

static void *own_locale_thread(void *arg) {
  long bad = 0, i;
  (void)arg;
  uselocale(thread_locale);
  for (i = 0; i < 20000; i++) {
    wchar_t wc;
    if (MB_CUR_MAX != 4 || mbrtowc(&wc, "\xc3\xa9", 2, 0) != 2 || wc != 0xe9) bad++;
  }
  stop_flipping = 1;
  return (void *)bad;
}

static void per_thread_locale(void) {
  thread_locale = newlocale(LC_ALL_MASK, "C.UTF-8", 0);
  pthread_t t;
  KT_CHECK_EQ(pthread_create(&t, 0, own_locale_thread, 0), 0);
  long flips = 0;
  while (!stop_flipping) {
    setlocale(LC_ALL, flips & 1 ? "C" : "C.UTF-8");
    flips++;
  }
  void *bad;
  KT_CHECK_EQ(pthread_join(t, &bad), 0);
  KT_CHECK_EQ((long)bad, 0);
  setlocale(LC_ALL, "C");
  KT_CHECK_EQ(MB_CUR_MAX, 1);
}

static void c_conventions(void) {
  KT_CHECK_STR(nl_langinfo(CODESET), "ASCII");
  KT_CHECK_STR(nl_langinfo(RADIXCHAR), ".");
  KT_CHECK_STR(nl_langinfo(THOUSEP), "");
  KT_CHECK_STR(nl_langinfo(ABDAY_1), "Sun");
  KT_CHECK_STR(nl_langinfo(MON_12), "December");
  KT_CHECK_STR(nl_langinfo(D_T_FMT), "%a %b %e %T %Y");
  KT_CHECK_STR(nl_langinfo(T_FMT_AMPM), "%I:%M:%S %p");
  KT_CHECK_STR(nl_langinfo(ALT_DIGITS), "0123456789");
  KT_CHECK_STR(nl_langinfo(ERA_T_FMT), "%H:%M:%S");
  KT_CHECK_STR(nl_langinfo(YESEXPR), "^[yY]");
  KT_CHECK_STR(nl_langinfo(NOSTR), "no");
  KT_CHECK_STR(nl_langinfo(CRNCYSTR), "");
  KT_CHECK_STR(nl_langinfo(0x7fffffff), "");
  KT_CHECK_STR(nl_langinfo(LC_COLLATE << 16 | 0xffff), "C");

  struct lconv *lc = localeconv();
  KT_CHECK_STR(lc->decimal_point, ".");
  KT_CHECK_STR(lc->thousands_sep, "");
  KT_CHECK_STR(lc->currency_symbol, "");
  KT_CHECK_EQ(lc->frac_digits, CHAR_MAX);
  KT_CHECK_EQ(lc->int_n_sign_posn, CHAR_MAX);

  KT_CHECK(strcoll("abc", "abd") < 0 && strcoll("b", "a") > 0 && strcoll("x", "x") == 0);
  KT_CHECK(strcoll("\xe9", "z") > 0); /* code order */
  char buf[8];
  memset(buf, '#', sizeof buf);
  KT_CHECK_EQ(strxfrm(buf, "hello", 5), 5);
  KT_CHECK_EQ(buf[0], '#'); /* does not fit: untouched */
  KT_CHECK_EQ(strxfrm(buf, "hello", 6), 5);
  KT_CHECK_STR(buf, "hello");
  KT_CHECK_EQ(strxfrm(0, "abc", 0), 3);
  wchar_t wbuf[8];
  KT_CHECK_EQ(wcsxfrm(wbuf, L"hello", 3), 5);
  KT_CHECK(wbuf[0] == 'h' && wbuf[1] == 'e' && wbuf[2] == 0);
  KT_CHECK_EQ(wcsxfrm(wbuf, L"hi", 8), 2);
  KT_CHECK(wcscmp(wbuf, L"hi") == 0);
  KT_CHECK(wcscoll(L"a", L"b") < 0);

  KT_CHECK_EQ(strfmon(buf, sizeof buf, "%n", 1234.5), 7);
  KT_CHECK_STR(buf, "1234.50");
  char big[64];
  KT_CHECK_EQ(strfmon(big, sizeof big, "[%#5.1n] %% [%10n] [%-10n]", 3.25, 1.0, 2.0), 31);
  KT_CHECK_STR(big, "[    3.2] % [      1.00] [2.00]");
  errno = 0;
  KT_CHECK_EQ(strfmon(buf, 4, "%n", 1234.5), -1);
  KT_CHECK_EQ(errno, E2BIG);
  KT_CHECK_EQ(strfmon(buf, 3, "abcdef"), 3); /* ordinary text stops where the room ends */
}

int main(void) {
  names_from_environment();
  locale_objects();
  per_thread_locale();
  c_conventions();
  return kt_finish();
}
