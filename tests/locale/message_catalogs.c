/* gettext and catgets over real catalogues: domains bound to directories, the locale directories
 * tried in order (modifier, territory, language), plural forms by each catalogue's rule, the
 * untranslated text whenever something is missing or wrong, errno kept; X/Open catalogues through
 * NLSPATH. The catalogues are made by message_catalogs.sh. */
#include <errno.h>
#include <libintl.h>
#include <locale.h>
#include <nl_types.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ktest.h"

static const char *dir;

static void domains(void) {
  KT_CHECK_STR(ngettext("file", "files", 1), "file");
  KT_CHECK_STR(ngettext("file", "files", 2), "files");
  KT_CHECK_STR(textdomain(0), "messages");
  KT_CHECK_STR(textdomain("app"), "app");
  KT_CHECK_STR(textdomain(0), "app");
  char longname[300];
  memset(longname, 'd', sizeof longname - 1);
  longname[sizeof longname - 1] = 0;
  errno = 0;
  KT_CHECK(textdomain(longname) == 0 && errno == EINVAL);
  KT_CHECK(bindtextdomain("app", 0) == 0);
  KT_CHECK_STR(bindtextdomain("app", dir), dir);
  KT_CHECK_STR(bindtextdomain("app", 0), dir);
  KT_CHECK_STR(bindtextdomain("other", dir), dir);
  KT_CHECK(bind_textdomain_codeset("app", "utf-8") == 0);
  errno = 0;
  KT_CHECK(bind_textdomain_codeset("app", "ISO-8859-1") == 0 && errno == EINVAL);
}

static void locale_directories(void) {
  /* In the C locale nothing is translated. */
  KT_CHECK_STR(gettext("hello"), "hello");
  KT_CHECK(setlocale(LC_ALL, "de_DE.UTF-8@euro") != 0);
  KT_CHECK_STR(gettext("hello"), "Hallo (Euro)");        /* de_DE@euro first */
  KT_CHECK_STR(gettext("only here"), "only here");       /* one catalogue per domain and locale */
  KT_CHECK_STR(dgettext("other", "hello"), "Hallo (de)"); /* down to the language */
  KT_CHECK_STR(dngettext("other", "file", "files", 1), "Datei");
  KT_CHECK_STR(dngettext("other", "file", "files", 5), "Dateien"); /* the default rule n != 1 */
  KT_CHECK(setlocale(LC_ALL, "de_DE.UTF-8") != 0);
  KT_CHECK_STR(gettext("only here"), "nur hier");
  KT_CHECK_STR(dcgettext("app", "only here", LC_TIME), "only here"); /* no LC_TIME catalogue */
  KT_CHECK_STR(dcgettext("app", "only here", 9), "only here");
  errno = 1234;
  KT_CHECK_STR(dgettext("nobody", "hello"), "hello");
  KT_CHECK_EQ(errno, 1234);
}

static void plural_rules(void) {
  /* The three forms of Russian. */
  KT_CHECK(setlocale(LC_MESSAGES, "ru_RU.UTF-8") != 0);
  static const struct { unsigned long n; const char *form; } cases[] = {
      {1, "файл"}, {2, "файла"}, {4, "файла"}, {5, "файлов"}, {11, "файлов"}, {12, "файлов"},
      {21, "файл"}, {22, "файла"}, {101, "файл"}, {111, "файлов"}, {0, "файлов"}};
  for (unsigned i = 0; i < sizeof cases / sizeof *cases; i++)
    KT_CHECK_STR(ngettext("file", "files", cases[i].n), cases[i].form);
  /* A rule that divides by zero for n = 3 leaves that n untranslated. */
  KT_CHECK(setlocale(LC_MESSAGES, "xx") != 0);
  KT_CHECK_STR(ngettext("file", "files", 3), "files");
  KT_CHECK_STR(ngettext("file", "files", 4), "form0"); /* 10/1 % 2 */
  KT_CHECK_STR(ngettext("file", "files", 5), "form1"); /* 10/2 % 2 */
  /* Rebinding the domain elsewhere turns the catalogues off. */
  bindtextdomain("app", "/nonexistent");
  KT_CHECK_STR(ngettext("file", "files", 5), "files");
  bindtextdomain("app", dir);
  KT_CHECK_STR(ngettext("file", "files", 5), "form1");
}

static void xopen_catalogues(void) {
  char path[512];
  snprintf(path, sizeof path, "%s/%%l/%%N.cat", dir);
  setenv("NLSPATH", path, 1);
  setenv("LANG", "fr_FR.UTF-8", 1);
  nl_catd c = catopen("greet", 0);
  KT_CHECK(c != (nl_catd)-1);
  if (c == (nl_catd)-1) return;
  KT_CHECK_STR(catgets(c, 1, 1, "x"), "bonjour");
  KT_CHECK_STR(catgets(c, 1, 3, "x"), "salut");
  KT_CHECK_STR(catgets(c, 2, 1, "x"), "deux");
  errno = 0;
  KT_CHECK_STR(catgets(c, 1, 2, "missing"), "missing");
  KT_CHECK_EQ(errno, ENOMSG);
  KT_CHECK_STR(catgets(c, 3, 1, "no set"), "no set");
  KT_CHECK_EQ(catclose(c), 0);
  errno = 0;
  KT_CHECK(catopen("bad", 0) == (nl_catd)-1 && errno == ENOENT);
  KT_CHECK(catopen("absent", 0) == (nl_catd)-1);
  snprintf(path, sizeof path, "%s/fr/greet.cat", dir);
  c = catopen(path, 0); /* a name with a slash is the path itself */
  KT_CHECK(c != (nl_catd)-1);
  if (c != (nl_catd)-1) catclose(c);
  snprintf(path, sizeof path, "%s/%%q/%%N.cat:%s/%%l/%%N.cat", dir, dir);
  setenv("NLSPATH", path, 1); /* an unknown sequence abandons only its own template */
  c = catopen("greet", 0);
  KT_CHECK(c != (nl_catd)-1);
  if (c != (nl_catd)-1) catclose(c);
  unsetenv("NLSPATH");
  KT_CHECK(catopen("greet", 0) == (nl_catd)-1);
}

int main(int argc, char **argv) {
  if (argc < 2) {
    kt_write(2, "usage: message_catalogs DIRECTORY (run through message_catalogs.sh)\n");
    return 1;
  }
  dir = argv[1];
  domains();
  locale_directories();
  plural_rules();
  xopen_catalogues();
  return kt_finish();
}
