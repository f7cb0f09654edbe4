/* Locales backed by a .mo catalogue found along KEST_LOCPATH: the library's own messages
 * (strerror, strsignal, gai_strerror, hstrerror, %m, langinfo texts) are translated; damaged catalogues translate nothing
 * and never crash. The catalogues are written by the test. */
#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <netdb.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ktest.h"

/* Sorted by strcmp, as the format requires. */
static const char *const originals[] = {"Host not found", "Interrupt", "Name does not resolve",
                                        "No such file or directory", "Operation not permitted", "Sun", "^[yY]"};
static const char *const translations[] = {"Rechner nicht gefunden", "Unterbrechung", "Name nicht aufl\xc3\xb6sbar",
                                           "Datei oder Verzeichnis nicht gefunden", "Vorgang nicht zulässig",
                                           "So", "^[jJyY]"};
enum { entries = 7 };

static unsigned put32(unsigned char *p, unsigned v, int big) {
  int i;
  for (i = 0; i < 4; i++) p[big ? 3 - i : i] = (unsigned char)(v >> (8 * i));
  return v;
}

/* Builds a catalogue in buf; returns its size. */
static size_t build_mo(unsigned char *buf, int big) {
  unsigned o = 28, t = o + 8 * entries, strings = t + 8 * entries, i;
  memset(buf, 0, 28);
  put32(buf, 0x950412de, big);
  put32(buf + 8, entries, big);
  put32(buf + 12, o, big);
  put32(buf + 16, t, big);
  for (i = 0; i < entries; i++) {
    size_t n = strlen(originals[i]);
    put32(buf + o + 8 * i, (unsigned)n, big);
    put32(buf + o + 8 * i + 4, strings, big);
    memcpy(buf + strings, originals[i], n + 1);
    strings += (unsigned)n + 1;
  }
  for (i = 0; i < entries; i++) {
    size_t n = strlen(translations[i]);
    put32(buf + t + 8 * i, (unsigned)n, big);
    put32(buf + t + 8 * i + 4, strings, big);
    memcpy(buf + strings, translations[i], n + 1);
    strings += (unsigned)n + 1;
  }
  return strings;
}

static char dir[64];

static void write_file(const char *name, const void *data, size_t n) {
  char path[128];
  snprintf(path, sizeof path, "%s/%s", dir, name);
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  KT_CHECK(fd >= 0);
  KT_CHECK_EQ(write(fd, data, n), (long)n);
  close(fd);
}

static void remove_file(const char *name) {
  char path[128];
  snprintf(path, sizeof path, "%s/%s", dir, name);
  unlink(path);
}

static void translated_messages(void) {
  KT_CHECK_STR(strerror(ENOENT), "No such file or directory");
  KT_CHECK_STR(setlocale(LC_MESSAGES, "de_DE"), "de_DE");
  KT_CHECK_STR(strerror(ENOENT), "Datei oder Verzeichnis nicht gefunden");
  KT_CHECK_STR(strerror(EPERM), "Vorgang nicht zulässig");
  KT_CHECK_STR(strerror(EBADF), "Bad file descriptor"); /* not in the catalogue */
  KT_CHECK_STR(strsignal(SIGINT), "Unterbrechung");
  KT_CHECK_STR(gai_strerror(EAI_NONAME), "Name nicht aufl\xc3\xb6sbar");
  KT_CHECK_STR(hstrerror(HOST_NOT_FOUND), "Rechner nicht gefunden");
  KT_CHECK_STR(hstrerror(TRY_AGAIN), "Try again"); /* not in the catalogue */
  KT_CHECK_STR(nl_langinfo(YESEXPR), "^[jJyY]");
  KT_CHECK_STR(nl_langinfo(ABDAY_1), "Sun"); /* LC_TIME is still C */
  char buf[128];
  errno = ENOENT;
  snprintf(buf, sizeof buf, "%m");
  KT_CHECK_STR(buf, "Datei oder Verzeichnis nicht gefunden");
  char r[16];
  KT_CHECK_EQ(strerror_r(ENOENT, r, sizeof r), ERANGE);
  KT_CHECK_STR(r, "Datei oder Verz");

  /* A locale object carries its own catalogue; the C locale translates nothing. */
  locale_t c = newlocale(LC_ALL_MASK, "C", 0);
  KT_CHECK_STR(strerror_l(ENOENT, c), "No such file or directory");
  locale_t de = newlocale(LC_ALL_MASK, "de_DE", 0);
  KT_CHECK_STR(nl_langinfo_l(ABDAY_1, de), "So");
  KT_CHECK_STR(nl_langinfo_l(CODESET, de), "UTF-8");
  setlocale(LC_MESSAGES, "C");
  KT_CHECK_STR(strerror(ENOENT), "No such file or directory");
  KT_CHECK_STR(strerror_l(ENOENT, de), "Datei oder Verzeichnis nicht gefunden");
  uselocale(de);
  KT_CHECK_STR(strerror(EPERM), "Vorgang nicht zulässig");
  uselocale(LC_GLOBAL_LOCALE);
  freelocale(de);

  /* Big-endian catalogues are read too. */
  KT_CHECK_STR(setlocale(LC_MESSAGES, "de_BE"), "de_BE");
  KT_CHECK_STR(strerror(ENOENT), "Datei oder Verzeichnis nicht gefunden");
  /* A name without a file keeps its name and translates nothing. */
  KT_CHECK_STR(setlocale(LC_MESSAGES, "xx_NONE"), "xx_NONE");
  KT_CHECK_STR(strerror(ENOENT), "No such file or directory");
  setlocale(LC_ALL, "C");
}

/* Every truncation of the catalogue, and damaged offsets and lengths: lookups either find the
 * text of the file or none, and never read outside it. */
/* A damaged catalogue may pair a message with another string of the file, but never with bytes
 * outside the file's strings. */
static int known_text(const char *s) {
  unsigned i;
  if (!strcmp(s, "No such file or directory")) return 1;
  for (i = 0; i < entries; i++)
    if (!strcmp(s, originals[i]) || !strcmp(s, translations[i])) return 1;
  return 0;
}

static void damaged_catalogues(const unsigned char *good, size_t size) {
  unsigned char bad[1024];
  char name[24];
  size_t n;
  long wrong = 0;
  for (n = 1; n < size; n += n < 48 ? 1 : 7) {
    snprintf(name, sizeof name, "cut%zu", n);
    write_file(name, good, n);
    setlocale(LC_MESSAGES, name);
    const char *s = strerror(ENOENT);
    if (!known_text(s)) wrong++;
    remove_file(name);
  }
  static const struct {
    unsigned offset, value;
  } damage[] = {
      {8, 0xffffffff}, {8, 1000000}, {12, 0xfffffff0}, {12, 29}, {16, 0xffffff00}, {16, 1024},
      {28 + 8 * 1, 0xffffffff}, {28 + 8 * 1 + 4, 0xfffffff0}, {28 + 8 * entries + 8 * 1, 900}, {28 + 8 * entries + 8 * 1 + 4, 0xfffffffc},
      {28 + 8 * 2 + 4, 2}, {12, 0}, {16, 4},
  };
  unsigned i;
  for (i = 0; i < sizeof damage / sizeof *damage; i++) {
    memcpy(bad, good, size);
    put32(bad + damage[i].offset, damage[i].value, 0);
    snprintf(name, sizeof name, "bad%u", i);
    write_file(name, bad, size);
    setlocale(LC_MESSAGES, name);
    const char *s = strerror(ENOENT);
    if (!known_text(s)) wrong++;
    strerror(EPERM);
    strsignal(SIGINT);
    remove_file(name);
  }
  /* A translation whose terminator is missing (the last string runs to the end of the file). */
  memcpy(bad, good, size);
  bad[size - 1] = 'x';
  write_file("noterm", bad, size);
  setlocale(LC_MESSAGES, "noterm");
  KT_CHECK_STR(nl_langinfo(YESEXPR), "^[yY]");
  remove_file("noterm");
  KT_CHECK_EQ(wrong, 0);
  setlocale(LC_ALL, "C");
}

int main(void) {
  unsigned char mo[1024], be[1024];
  size_t size = build_mo(mo, 0);
  build_mo(be, 1);
  snprintf(dir, sizeof dir, "/tmp/kest-locale-%d", (int)getpid());
  KT_CHECK_EQ(mkdir(dir, 0700), 0);
  write_file("de_DE", mo, size);
  write_file("de_BE", be, size);
  /* The first element does not exist; the second has the files. */
  char path[160];
  snprintf(path, sizeof path, "/nonexistent:%s", dir);
  setenv("KEST_LOCPATH", path, 1);
  translated_messages();
  damaged_catalogues(mo, size);
  remove_file("de_DE");
  remove_file("de_BE");
  rmdir(dir);
  return kt_finish();
}
