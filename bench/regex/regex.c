/* Regular expressions, fnmatch and glob, kest against the peer: regcomp of a dozen typical
 * patterns; regexec line by line over a 10 MB text with literal, alternation, class-heavy,
 * anchored and group-capturing patterns; a back-reference pattern; fnmatch and glob over a tree
 * of 10,000 files. An argument names one job ("list" prints them). */
#define _GNU_SOURCE
#include <fcntl.h>
#include <fnmatch.h>
#include <glob.h>
#include <locale.h>
#include <regex.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "bench.h"

/* Vocabulary of the generated text. The scan patterns depend on it: "kernel" feeds the literal
   job, "2024-05-17" the class-heavy one, "id=4711" the groups and "abcabc" the back-reference, so
   dropping a word can leave a job with nothing to match. */
static const char *words[] = {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "error",
                              "warning", "info", "2024-05-17", "12:34:56", "user", "id=4711", "path",
                              "/usr/lib", "value", "abcabc", "x86_64", "kernel", "Module", "READY"};

/* The text is one block and lines[] points into it, so the block must outlive every scan. */
static char *text;
static char **lines;
static size_t nlines, text_bytes;

/* Works in two passes: the first writes random words and counts the lines, the second cuts the
   text into separate strings. The count gives the exact size of lines[], as no word contains a
   newline. */
static void make_text(size_t bytes) {
  text = malloc(bytes + 64);
  size_t n = 0, nl = 0;
  while (n < bytes) {
    /* Between 4 and 11 words, since the remainder is 0 to 7. */
    size_t line_words = 4 + bench_random() % 8;
    for (size_t w = 0; w < line_words; w++) {
      const char *s = words[bench_random() % (sizeof words / sizeof *words)];
      size_t l = strlen(s);
      memcpy(text + n, s, l);
      n += l;
      text[n++] = w + 1 < line_words ? ' ' : '\n';
    }
    nl++;
  }
  /* This terminator ends the splitting loop below: after the last newline p lands here. */
  text[n] = 0;
  text_bytes = n;
  lines = malloc(nl * sizeof *lines);
  char *p = text;
  nlines = 0;
  while (*p) {
    lines[nlines++] = p;
    /* Cannot come back null, because the first pass ended each line with a newline. Overwriting it
       gives regexec a string of its own per line, so ^ and $ anchor at line ends without
       REG_NEWLINE. */
    char *e = strchr(p, '\n');
    *e = 0;
    p = e + 1;
  }
}

static const char *compile_patterns[] = {
    "hello",        "^[a-z]+$",           "(foo|bar|baz)+",  "[[:alpha:]_][[:alnum:]_]*", "a.*b.*c",
    "([0-9]{1,3}\\.){3}[0-9]{1,3}",       "^(GET|POST) /[^ ]* HTTP/1\\.[01]$", "(a|b)*abb",
    "[[:space:]]*#.*", "x{2,5}y?z+",      "([^:]*):([^:]*):([0-9]+)", "\\<(the|a|an)\\>"};

/* Times regcomp and regfree together, 12 patterns by 200 rounds, so 2400 operations. A pattern
   that fails to compile still counts as one but is not freed, since regfree needs a compiled
   pattern. */
static void bench_compile(void) {
  size_t n = sizeof compile_patterns / sizeof *compile_patterns, reps = 200;
  unsigned long t = bench_now_ns();
  for (size_t r = 0; r < reps; r++)
    for (size_t i = 0; i < n; i++) {
      regex_t re;
      if (regcomp(&re, compile_patterns[i], REG_EXTENDED) == 0) regfree(&re);
    }
  bench_report("regcomp of 12 patterns", bench_now_ns() - t, n * reps);
}

/* One regexec job. nmatch may not exceed the 4 entries of the match array in bench_scan. */
struct scan_job {
  const char *name;
  const char *pattern;
  int cflags;
  size_t nmatch;
};

/* REG_NOSUB jobs ask only whether a line matches, so regexec ignores the match array. "groups"
   needs 4 entries, the whole match plus three groups. "backref" is written in basic syntax, hence
   the escaped parentheses and no REG_EXTENDED. */
static const struct scan_job scans[] = {
    {"literal", "kernel", REG_EXTENDED | REG_NOSUB, 0},
    {"alternation", "error|warning|READY", REG_EXTENDED | REG_NOSUB, 0},
    {"class-heavy", "[[:digit:]]+-[[:digit:]]+-[[:digit:]]+ [[:alpha:]]+", REG_EXTENDED | REG_NOSUB, 0},
    {"anchored", "^the .*dog$", REG_EXTENDED | REG_NOSUB, 0},
    {"groups", "([a-z]+)=([0-9]+) ([a-z]+)", REG_EXTENDED, 4},
    {"backref", "\\(abc\\)\\1", 0, 2},
};

static void bench_scan(const struct scan_job *j) {
  regex_t re;
  regmatch_t m[4];
  if (regcomp(&re, j->pattern, j->cflags)) {
    bench_puts("regcomp failed\n");
    return;
  }
  /* The missing REG_EXTENDED flag marks the back-reference job, which scans only a tenth of the
     lines. The result is per KB actually scanned, so it still compares with the others. */
  size_t count = 0, limit = j->cflags & REG_EXTENDED ? nlines : nlines / 10;
  size_t bytes = 0;
  unsigned long t = bench_now_ns();
  for (size_t i = 0; i < limit; i++) {
    count += regexec(&re, lines[i], j->nmatch, m, 0) == 0;
    /* The added 1 stands for the newline that make_text replaced. */
    bytes += strlen(lines[i]) + 1;
  }
  unsigned long ns = bench_now_ns() - t;
  char name[64];
  snprintf(name, sizeof name, "regexec %s (per KB)", j->name);
  bench_report(name, ns, bytes / 1024);
  BENCH_KEEP(count);
  regfree(&re);
}

static const char *tree = "/tmp/kest-bench-glob";

/* Creates 100 directories of 100 empty files; a file number divisible by 3 gets .txt, the others
   .c. Errors from mkdir are ignored and O_CREAT opens an existing file, so a later run reuses the
   tree. */
static void make_tree(void) {
  char p[256];
  mkdir(tree, 0755);
  for (int d = 0; d < 100; d++) {
    snprintf(p, sizeof p, "%s/d%02d", tree, d);
    mkdir(p, 0755);
    for (int f = 0; f < 100; f++) {
      snprintf(p, sizeof p, "%s/d%02d/file%03d.%s", tree, d, f, f % 3 ? "c" : "txt");
      int fd = open(p, O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
      if (fd >= 0) syscall(SYS_close, fd);
    }
  }
}

/* Matches generated names only and needs no files on disk. The snprintf is inside the timed loop
   and so part of the figure. */
static void bench_fnmatch(void) {
  static const char *pats[] = {"*.c", "file0[0-4]?.txt", "*[[:digit:]]*.t?t", "d*/file*"};
  char name[64];
  size_t ops = 0, hits = 0;
  unsigned long t = bench_now_ns();
  for (int r = 0; r < 4; r++)
    for (int d = 0; d < 100; d++)
      for (int f = 0; f < 100; f++) {
        snprintf(name, sizeof name, "file%03d.%s", f, f % 3 ? "c" : "txt");
        /* Only the last pattern uses FNM_PATHNAME, and it never matches, as the names hold no
           slash. The second one hits 17 names per directory: 000 to 048 in steps of 3. */
        hits += fnmatch(pats[r], name, r == 3 ? FNM_PATHNAME : 0) == 0;
        ops++;
      }
  bench_report("fnmatch (10,000 names x 4)", bench_now_ns() - t, ops);
  BENCH_KEEP(hits);
}

static void bench_glob(void) {
  char pat[256];
  /* In a fresh tree this finds 1300 paths: 20 numbers per directory end in 0 or 5, and the 7
     divisible by 15 are .txt files. */
  snprintf(pat, sizeof pat, "%s/d*/file*[05].c", tree);
  unsigned long t = bench_now_ns();
  glob_t g;
  size_t found = 0;
  for (int r = 0; r < 3; r++) {
    if (glob(pat, 0, 0, &g) == 0) {
      found += g.gl_pathc;
      globfree(&g);
    }
  }
  bench_report("glob over 10,000 files", bench_now_ns() - t, 3);
  BENCH_KEEP(found);
}

static int eq(const char *a, const char *b) { return strcmp(a, b) == 0; }

int main(int argc, char **argv) {
  const char *only = argc > 1 ? argv[1] : 0;
  /* Printed by "list" only; the scan names must be kept in step with scans[] by hand. */
  static const char *jobs[] = {"compile", "literal", "alternation", "class-heavy", "anchored", "groups",
                               "backref", "fnmatch", "glob"};
  if (only && eq(only, "list")) {
    for (size_t i = 0; i < sizeof jobs / sizeof *jobs; i++) printf("%s\n", jobs[i]);
    return 0;
  }
  /* Must come before the first regcomp, because character classes and multibyte decoding follow
     the current LC_CTYPE. */
  setlocale(LC_CTYPE, "C.UTF-8");
  if (!only || eq(only, "compile")) bench_compile();
  /* "none" runs no job at all, which gives the baseline for the jobs that need no text. */
  if (!only || !(eq(only, "compile") || eq(only, "fnmatch") || eq(only, "glob") || eq(only, "none"))) {
    /* "text" builds the text and scans nothing: the baseline of the scan jobs */
    make_text(10u << 20);
    for (size_t i = 0; i < sizeof scans / sizeof *scans; i++)
      if (!only || eq(only, scans[i].name)) bench_scan(&scans[i]);
  }
  if (!only || eq(only, "fnmatch")) bench_fnmatch();
  if (!only || eq(only, "glob")) {
    make_tree();
    bench_glob();
  }
  return 0;
}
