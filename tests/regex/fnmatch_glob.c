/* fnmatch by table, glob on a directory tree built here, wordexp through the shell. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <glob.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wordexp.h>

#include "ktest.h"

#define P FNM_PATHNAME
#define D FNM_PERIOD
#define L FNM_LEADING_DIR
#define C FNM_CASEFOLD
#define X FNM_NOESCAPE

/* The match field is 1 where a match is expected and 0 where it is not, the reverse of fnmatch's
   own 0 for a match. The rows with bytes above 0x7F need the UTF-8 locale that main sets first:
   "?" then takes the two bytes C3 A9 as one character, and "a\xFF" is expected not to match even
   itself, since FF is no valid UTF-8. */
static const struct {
  const char *pattern, *string;
  int flags, match;
} fn_cases[] = {
    {"abc", "abc", 0, 1},      {"abc", "abd", 0, 0},         {"a?c", "abc", 0, 1},
    {"a*", "a", 0, 1},         {"a*c", "abbbc", 0, 1},       {"a*c", "abbbd", 0, 0},
    {"*", "", 0, 1},           {"?", "", 0, 0},              {"*a*b*", "xaybz", 0, 1},
    {"*a*b", "xaybz", 0, 0},   {"a*b*c", "abcbc", 0, 1},     {"[abc]", "b", 0, 1},
    {"[!abc]", "b", 0, 0},     {"[^abc]", "d", 0, 1},        {"[a-c]x", "bx", 0, 1},
    {"[]]", "]", 0, 1},        {"[]a]", "a", 0, 1},          {"[-a]", "-", 0, 1},
    {"[a-]", "-", 0, 1},       {"[!]]", "]", 0, 0},          {"[[:digit:]]", "5", 0, 1},
    {"[[:alpha:]]", "5", 0, 0}, {"[", "[", 0, 1},            {"[ab", "[ab", 0, 1},
    {"a[", "a[", 0, 1},        {"\\*", "*", 0, 1},           {"\\*", "a", 0, 0},
    {"\\*", "\\*", X, 1},      {"a\\", "a\\", 0, 1},         {"*", "a/b", 0, 1},
    {"*", "a/b", P, 0},        {"a/*", "a/b", P, 1},         {"a?b", "a/b", P, 0},
    {"a[/]b", "a/b", P, 0},    {"*/*", "a/b", P, 1},         {"*", ".x", D, 0},
    {".*", ".x", D, 1},        {"?x", ".x", D, 0},           {"[.]x", ".x", D, 0},
    {"*", ".x", 0, 1},         {"a/*", "a/.x", P | D, 0},    {"a/.*", "a/.x", P | D, 1},
    {"*/x", ".a/x", P | D, 0}, {"a*", "a/.x", D, 1},         {"a", "a/b/c", L, 1},
    {"a/b", "a/b/c", P | L, 1}, {"a/*", "a/b/c", P | L, 1},  {"a", "a/b", P, 0},
    {"ab", "a/b", L, 0},       {"ABC", "abc", C, 1},         {"[A-C]x", "bX", C, 1},
    {"abc", "ABC", 0, 0},      {"\xC3\xA9", "\xC3\xA9", 0, 1}, {"?", "\xC3\xA9", 0, 1},
    {"[\xC3\xA0-\xC3\xBF]", "\xC3\xA9", 0, 1}, {"\xC3\x89", "\xC3\xA9", C, 1},
    {"*\xC3\xA9", "x\xC3\xA9", 0, 1}, {"a\xFF", "a\xFF", 0, 0},
};

static void fnmatch_table(void) {
  for (size_t i = 0; i < sizeof fn_cases / sizeof *fn_cases; i++) {
    int r = fnmatch(fn_cases[i].pattern, fn_cases[i].string, fn_cases[i].flags);
    if ((r == 0) != fn_cases[i].match) {
      char msg[200];
      snprintf(msg, sizeof msg, "fnmatch(\"%s\", \"%s\", %d) = %d", fn_cases[i].pattern, fn_cases[i].string,
               fn_cases[i].flags, r);
      /* The line number is the same for all rows, so the message has to carry the pattern, string
         and flags to show which row failed. */
      kt_fail_at(__FILE__, __LINE__, msg);
    }
    /* An error code would pass the test above in a row that expects no match; this check accepts
       nothing but the two regular answers. */
    KT_CHECK(r == 0 || r == FNM_NOMATCH);
  }
}

/* Empty until glob_tree fills it; make, joined and expect_glob all build or strip paths with it,
   so none of them is useful before that. */
static char root[64];

/* Creates an empty file, or a directory when dir is nonzero. The parent must exist already, so
   "dir" has to be made before "dir/x1". */
static void make(const char *rel, int dir) {
  char p[256];
  snprintf(p, sizeof p, "%s/%s", root, rel);
  if (dir)
    KT_CHECK_EQ(mkdir(p, 0755), 0);
  else {
    int fd = open(p, O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    KT_CHECK(fd >= 0);
    close(fd);
  }
}

/* Counts calls of count_errors and is never reset there, so a caller sets it to 0 before the glob
   it wants to measure. */
static int errors_seen;
static int count_errors(const char *path, int err) {
  (void)path;
  (void)err;
  errors_seen++;
  /* Zero tells glob to pass over the unreadable directory and keep collecting matches. */
  return 0;
}
static int stop_on_error(const char *path, int err) {
  (void)path;
  /* A nonzero answer ends the walk with GLOB_ABORTED even when GLOB_ERR is not set. */
  return err == EACCES;
}

/* the matches, relative to root, joined by spaces */
static void joined(glob_t *g, size_t from, char *out, size_t cap) {
  /* rl counts the slash after root as well, so adding it to a path leaves the part below root. */
  size_t len = 0, rl = strlen(root) + 1;
  out[0] = 0;
  /* The null slots reserved by GLOB_DOOFFS come before the matches and are not in gl_pathc: with 2
     slots and 4 matches the end index is 6. The caller passes a start that skips those slots. */
  for (size_t i = from; i < g->gl_offs + g->gl_pathc; i++) {
    const char *p = g->gl_pathv[i];
    if (!strncmp(p, root, rl - 1) && p[rl - 1] == '/') p += rl;
    len += (size_t)snprintf(out + len, cap - len, "%s%s", len ? " " : "", p);
  }
}

/* Puts root before the pattern, so the result does not depend on the working directory. The list
   is compared with want only when glob returns 0; rows that expect GLOB_NOMATCH pass "" there. */
static void expect_glob(const char *pat, int flags, int result, const char *want) {
  glob_t g;
  char full[256], got[1024];
  snprintf(full, sizeof full, "%s/%s", root, pat);
  int r = glob(full, flags, 0, &g);
  if (r != result) {
    char msg[300];
    snprintf(msg, sizeof msg, "glob(%s, %d) = %d, want %d", pat, flags, r, result);
    kt_fail_at(__FILE__, __LINE__, msg);
  }
  if (r == 0) {
    joined(&g, 0, got, sizeof got);
    if (strcmp(got, want)) {
      char msg[1200];
      snprintf(msg, sizeof msg, "glob(%s, %d): got \"%s\", want \"%s\"", pat, flags, got, want);
      kt_fail_at(__FILE__, __LINE__, msg);
    }
    KT_CHECK(g.gl_pathv[g.gl_pathc] == 0);
    globfree(&g);
  }
}

static void glob_tree(void) {
  /* mkdtemp replaces the six X characters in place, which is why the template is copied into a
     writable array. */
  strcpy(root, "/tmp/kest-glob-XXXXXX");
  KT_CHECK(mkdtemp(root) != 0);
  make("b", 0);
  make("a", 0);
  make("c.txt", 0);
  make(".hidden", 0);
  make("dir", 1);
  make("dir/x1", 0);
  make("dir/x2", 0);
  make("dir/.hx", 0);
  make("dir/sub", 1);
  make("dir/sub/deep", 0);
  make("other", 1);
  make("other/x3", 0);
  make("locked", 1);
  make("locked/inside", 0);
  make("we[ird", 0);
  char p[256], q[256];
  snprintf(p, sizeof p, "%s/dirlink", root);
  /* The link target is relative and resolves from the link's own directory, so dirlink leads to
     dir inside the tree. */
  KT_CHECK_EQ(symlink("dir", p), 0);
  snprintf(p, sizeof p, "%s/filelink", root);
  KT_CHECK_EQ(symlink("a", p), 0);
  snprintf(p, sizeof p, "%s/locked", root);
  /* The superuser can read a directory whatever its mode, so the checks that need locked to be
     unreadable are skipped for it. */
  int privileged = geteuid() == 0;
  /* p has to keep naming locked until the second chmod near the end; later paths are built in q
     and full. */
  chmod(p, 0);

  expect_glob("*", 0, 0, "a b c.txt dir dirlink filelink locked other we[ird");
  expect_glob("?", 0, 0, "a b");
  expect_glob(".*", 0, 0, ". .. .hidden");
  expect_glob("*", GLOB_PERIOD, 0, ". .. .hidden a b c.txt dir dirlink filelink locked other we[ird");
  expect_glob("*.txt", 0, 0, "c.txt");
  expect_glob("[ab]", 0, 0, "a b");
  expect_glob("[!ab]*", 0, 0, "c.txt dir dirlink filelink locked other we[ird");
  expect_glob("we[ird", 0, 0, "we[ird");
  /* A wildcard component follows dirlink, so the files of dir appear twice. Without GLOB_ERR or an
     error function, failing to read locked is passed over silently, and its one file would not
     match x* anyway. */
  expect_glob("*/x*", 0, 0, "dir/x1 dir/x2 dirlink/x1 dirlink/x2 other/x3");
  expect_glob("dir/*", 0, 0, "dir/sub dir/x1 dir/x2");
  expect_glob("dir/.*", 0, 0, "dir/. dir/.. dir/.hx");
  expect_glob("*/sub/*", 0, 0, "dir/sub/deep dirlink/sub/deep");
  expect_glob("d*", GLOB_MARK, 0, "dir/ dirlink/");
  /* GLOB_MARK looks through symbolic links: the link to a directory gets a slash, the link to a
     file does not. */
  expect_glob("*link", GLOB_MARK, 0, "dirlink/ filelink");
  expect_glob("dir", GLOB_MARK, 0, "dir/");
  expect_glob("a", 0, 0, "a");
  expect_glob("nothing*", 0, GLOB_NOMATCH, "");
  expect_glob("nothing", 0, GLOB_NOMATCH, "");
  /* A backslash with nothing after it matches no name. In the next two rows it quotes what
     follows, so "\\a" finds a, and "\\*" looks for a file really named * and finds none. */
  expect_glob("a\\", 0, GLOB_NOMATCH, "");
  expect_glob("\\a", 0, 0, "a");
  expect_glob("\\*", 0, GLOB_NOMATCH, "");
  /* The pattern has a single match because GLOB_NOSORT promises no order to compare. */
  expect_glob("b*", GLOB_NOSORT, 0, "b");

  glob_t g;
  char full[256], got[1024];
  snprintf(full, sizeof full, "%s/nothing*", root);
  /* GLOB_NOCHECK hands back the pattern itself when nothing matches, so the result is compared
     with full, root included. */
  KT_CHECK_EQ(glob(full, GLOB_NOCHECK, 0, &g), 0);
  KT_CHECK_EQ(g.gl_pathc, 1);
  KT_CHECK_STR(g.gl_pathv[0], full);
  globfree(&g);
  snprintf(full, sizeof full, "%s/a\\", root);
  KT_CHECK_EQ(glob(full, GLOB_NOCHECK, 0, &g), 0);
  KT_CHECK_STR(g.gl_pathv[0], full);
  globfree(&g);

  /* GLOB_DOOFFS and GLOB_APPEND keep the null slots and the earlier entries */
  g.gl_offs = 2;
  snprintf(full, sizeof full, "%s/[ab]", root);
  KT_CHECK_EQ(glob(full, GLOB_DOOFFS, 0, &g), 0);
  snprintf(full, sizeof full, "%s/dir/x*", root);
  /* Appending needs the result of the first call unfreed, with the same gl_offs and GLOB_DOOFFS
     given again. */
  KT_CHECK_EQ(glob(full, GLOB_DOOFFS | GLOB_APPEND, 0, &g), 0);
  KT_CHECK_EQ(g.gl_pathc, 4);
  /* Slots 0 and 1 are reserved, 2 and 3 hold a and b, 4 and 5 hold dir/x1 and dir/x2, and 6 is the
     terminator. */
  KT_CHECK(g.gl_pathv[0] == 0 && g.gl_pathv[1] == 0 && g.gl_pathv[6] == 0);
  joined(&g, 2, got, sizeof got);
  KT_CHECK_STR(got, "a b dir/x1 dir/x2");
  globfree(&g);

  /* an unreadable directory: the error function sees it; GLOB_ERR or its answer ends the walk */
  if (!privileged) {
    errors_seen = 0;
    snprintf(full, sizeof full, "%s/*/*", root);
    KT_CHECK_EQ(glob(full, 0, count_errors, &g), 0);
    /* Plain files such as a also match the first *, but they are not reported as errors; locked is
       the one directory that fails to open. */
    KT_CHECK_EQ(errors_seen, 1);
    joined(&g, 0, got, sizeof got);
    KT_CHECK_STR(got, "dir/sub dir/x1 dir/x2 dirlink/sub dirlink/x1 dirlink/x2 other/x3");
    globfree(&g);
    int r = glob(full, GLOB_ERR, 0, &g);
    KT_CHECK_EQ(r, GLOB_ABORTED);
    /* An aborted walk can leave the matches found so far in g, so it is freed after a failure too. */
    globfree(&g);
    KT_CHECK_EQ(glob(full, 0, stop_on_error, &g), GLOB_ABORTED);
    globfree(&g);
  }

  /* ~ through HOME */
  snprintf(q, sizeof q, "%s/dir", root);
  setenv("HOME", q, 1);
  KT_CHECK_EQ(glob("~/x*", GLOB_TILDE, 0, &g), 0);
  KT_CHECK_EQ(g.gl_pathc, 2);
  snprintf(full, sizeof full, "%s/dir/x1", root);
  KT_CHECK_STR(g.gl_pathv[0], full);
  globfree(&g);
  /* With GLOB_TILDE_CHECK an unknown user is a failed match, instead of the ~ being taken
     literally. */
  KT_CHECK_EQ(glob("~no-such-user-here/x", GLOB_TILDE_CHECK, 0, &g), GLOB_NOMATCH);

  /* rm must be able to list and enter locked to delete the file inside it, so the mode is restored
     first. */
  chmod(p, 0755);
  char cmd[300];
  snprintf(cmd, sizeof cmd, "rm -rf %s", root);
  KT_CHECK_EQ(system(cmd), 0);
}

/* Wraps each word in angle brackets, so that word boundaries and inner spaces show: "<a b><c>" is
   two words. As in expect_glob, want counts only on success. */
static void expect_words(const char *text, int flags, int result, const char *want) {
  wordexp_t we;
  int r = wordexp(text, &we, flags);
  if (r != result) {
    char msg[300];
    snprintf(msg, sizeof msg, "wordexp(%s, %d) = %d, want %d", text, flags, r, result);
    kt_fail_at(__FILE__, __LINE__, msg);
  }
  if (r == 0) {
    char got[512];
    size_t len = 0;
    got[0] = 0;
    for (size_t i = 0; i < we.we_wordc; i++)
      len += (size_t)snprintf(got + len, sizeof got - len, "%s<%s>", "", we.we_wordv[i]);
    if (strcmp(got, want)) {
      char msg[900];
      snprintf(msg, sizeof msg, "wordexp(%s): got %s, want %s", text, got, want);
      kt_fail_at(__FILE__, __LINE__, msg);
    }
    KT_CHECK(we.we_wordv[we.we_wordc] == 0);
    wordfree(&we);
  }
}

static void word_expansion(void) {
  setenv("KEST_WE", "one two", 1);
  expect_words("a b  c", 0, 0, "<a><b><c>");
  expect_words("'a b' \"c d\" e\\ f", 0, 0, "<a b><c d><e f>");
  expect_words("$KEST_WE", 0, 0, "<one><two>");
  expect_words("\"$KEST_WE\"", 0, 0, "<one two>");
  expect_words("x$((1+2))", 0, 0, "<x3>");
  expect_words("$(echo hi there)", 0, 0, "<hi><there>");
  expect_words("`echo hi`", 0, 0, "<hi>");
  expect_words("", 0, 0, "");
  /* WRDE_NOCMD refuses both forms of command substitution, but not the same text in single quotes,
     nor arithmetic, which runs no command. */
  expect_words("$(echo x)", WRDE_NOCMD, WRDE_CMDSUB, "");
  expect_words("`echo x`", WRDE_NOCMD, WRDE_CMDSUB, "");
  expect_words("'$(echo x)'", WRDE_NOCMD, 0, "<$(echo x)>");
  expect_words("$((2*3))", WRDE_NOCMD, 0, "<6>");
  expect_words("a;b", 0, WRDE_BADCHAR, "");
  expect_words("a;b", WRDE_NOCMD, WRDE_BADCHAR, "");
  expect_words("a|b", WRDE_NOCMD, WRDE_BADCHAR, "");
  expect_words("\"a;b\"", WRDE_NOCMD, 0, "<a;b>");
  expect_words("a\\", WRDE_NOCMD, WRDE_SYNTAX, "");
  expect_words("'abc", 0, WRDE_SYNTAX, "");
  expect_words("\"abc", 0, WRDE_SYNTAX, "");

  /* field splitting on the default IFS (the shell takes no IFS from the environment) */
  setenv("KEST_WE", "p\tq\n r  ", 1);
  /* The blanks at the end of the value only separate fields; they must not add an empty word
     before x. */
  expect_words("$KEST_WE x", 0, 0, "<p><q><r><x>");
  expect_words("a>b", 0, WRDE_BADCHAR, "");
  expect_words("a&b", 0, WRDE_BADCHAR, "");
  expect_words("{a}", 0, WRDE_BADCHAR, "");
  expect_words("(a)", 0, WRDE_BADCHAR, "");
  expect_words("a\nb", 0, WRDE_BADCHAR, "");

  wordexp_t we;
  we.we_offs = 3;
  KT_CHECK_EQ(wordexp("a b", &we, WRDE_DOOFFS), 0);
  /* The three reserved slots are not counted, so the two words sit at indexes 3 and 4. */
  KT_CHECK_EQ(we.we_wordc, 2);
  KT_CHECK(we.we_wordv[0] == 0 && we.we_wordv[2] == 0);
  KT_CHECK_STR(we.we_wordv[3], "a");
  KT_CHECK_EQ(wordexp("c", &we, WRDE_DOOFFS | WRDE_APPEND), 0);
  KT_CHECK_EQ(we.we_wordc, 3);
  /* The appended word follows the earlier two: 3 + 2 = 5, with the terminator moved to 6. */
  KT_CHECK_STR(we.we_wordv[5], "c");
  KT_CHECK(we.we_wordv[6] == 0);
  /* WRDE_REUSE drops the earlier words but keeps we_offs at 3, so the count is 4, not 7, and the
     last word lands at index 6. */
  KT_CHECK_EQ(wordexp("d e f g", &we, WRDE_DOOFFS | WRDE_REUSE), 0);
  KT_CHECK_EQ(we.we_wordc, 4);
  KT_CHECK_STR(we.we_wordv[6], "g");
  wordfree(&we);
  KT_CHECK(we.we_wordv == 0 && we.we_wordc == 0);
}

int main(void) {
  /* This has to precede the multibyte rows. Collation stays in the "C" locale, so the sorted glob
     lists come in byte order. */
  KT_CHECK(setlocale(LC_CTYPE, "C.UTF-8") != 0);
  fnmatch_table();
  glob_tree();
  word_expansion();
  return kt_finish();
}
