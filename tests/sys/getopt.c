/* The option scanners as programs use them: clusters, optional and required arguments, "--",
 * abbreviations and ambiguity, single-dash long options, permutation of non-options, the quiet
 * ':' mode, the exact diagnostics, and rescanning after optind = 0. */
#define _GNU_SOURCE
#include <getopt.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "ktest.h"

/* Runs a table of command lines through getopt, getopt_long and getopt_long_only and compares a
   text trace of each scan, plus what it wrote to stderr, with the expected strings. check_scans
   hands each row to run_case in a child, because optind, the position inside a cluster and
   flag_value are process-wide and run_case does not reset them. scan_state then checks how those
   globals move and restart within one process, and check_getsubopt covers the suboption splitter
   separately. */
enum { SHORT, LONG, LONG_ONLY };

struct scan_case {
  int mode;
  const char *optstring;
  const char *args;    /* argv[1..], separated by blanks; argv[0] is "p" */
  const char *trace;   /* results, then "| optind" and the final argv */
  const char *diagnostics;
};

/* Written by the scanner when --flag matches; run_case expects it to change from 0 to 7. */
static int flag_value;

/* The row order is part of the expected traces: "#2" means the match was "output". "verbose" and
   "version" share a prefix so that --ver is ambiguous and --verb is not. "xray" returns 'X', not
   'x', so a trace shows whether -x matched as a long or a short option. */
static const struct option long_table[] = {
    {"verbose", no_argument, 0, 'v'},  {"version", no_argument, 0, 'V'}, {"output", required_argument, 0, 'o'},
    {"color", optional_argument, 0, 'c'}, {"flag", no_argument, &flag_value, 7}, {"xray", no_argument, 0, 'X'},
    {0, 0, 0, 0}};

/* A trace lists one item per call: the option character, "=" and its argument, "#" and the
   long_table row. Errors read "?/" or ":/" and optopt in decimal, so ":/97" is a missing argument
   for 'a'. After "|" come optind and argv as the scanner left it: "file -x" ending in "2 p -x
   file" shows that -x was moved ahead of the operand. */
static const struct scan_case cases[] = {
    /* getopt */
    {SHORT, "ab", "-ab", "a b | 2 p -ab", ""},
    {SHORT, ":a:", "-a", ":/97 | 3 p -a", ""},
    {SHORT, "a:", "-a", "?/97 | 3 p -a", "p: option requires an argument: a\n"},
    {SHORT, "a", "-x", "?/120 | 2 p -x", "p: unrecognized option: x\n"},
    {SHORT, ":a", "-x", "?/120 | 2 p -x", ""},
    {SHORT, "a:", "-:", "?/58 | 2 p -:", "p: unrecognized option: :\n"},
    {SHORT, "a::", "-afoo", "a=foo | 2 p -afoo", ""},
    {SHORT, "a::", "-a foo", "a | 2 p -a foo", ""},
    {SHORT, "ab:c", "-acbval x", "a c b=val | 2 p -acbval x", ""},
    {SHORT, "a:b", "-a -b", "a=-b | 3 p -a -b", ""},
    {SHORT, "a", "-- -a", "| 2 p -- -a", ""},
    {SHORT, "a", "- -a", "| 1 p - -a", ""},
    {SHORT, "a", "x -a", "| 1 p x -a", ""},
    {SHORT, "-a", "x -a y", "1=x a 1=y | 4 p x -a y", ""},
    {SHORT, "+a", "-a x -a", "a | 2 p -a x -a", ""},
    {SHORT, "\xc3\xa9:", "-\xc3\xa9v", "233=v | 2 p -\xc3\xa9v", ""},
    {SHORT, "a", "-\xc3\xbc", "?/252 | 2 p -\xc3\xbc", "p: unrecognized option: \xc3\xbc\n"},
    {SHORT, "a", "-\xff", "?/65533 | 2 p -\xff", "p: unrecognized option: \xff\n"},
    {SHORT, "a", "-\xc3\xbc", "?/57283 ?/57276 | 2 p -\xc3\xbc", "p: unrecognized option: \xc3\np: unrecognized option: \xbc\n"},
    /* getopt_long */
    {LONG, "", "--ver", "?/0 | 2 p --ver", "p: option is ambiguous: ver\n"},
    {LONG, "", "--verb", "v#0 | 2 p --verb", ""},
    {LONG, "", "--version", "V#1 | 2 p --version", ""},
    {LONG, "", "--out=f --output g", "o=f#2 o=g#2 | 4 p --out=f --output g", ""},
    {LONG, "", "--output", "?/111 | 2 p --output", "p: option requires an argument: output\n"},
    {LONG, ":", "--output", ":/111 | 2 p --output", ""},
    {LONG, "", "--verbose=1", "?/118 | 2 p --verbose=1", "p: option does not take an argument: verbose\n"},
    {LONG, "", "--color --color=red --color blue", "c#3 c=red#3 c#3 | 4 p --color --color=red --color blue", ""},
    {LONG, "", "--flag", "0#4 | 2 p --flag", ""},
    {LONG, "", "--nope=3", "?/0 | 2 p --nope=3", "p: unrecognized option: nope=3\n"},
    {LONG, ":", "--nope --ver", "?/0 ?/0 | 3 p --nope --ver", ""},
    {LONG, "x", "file -x", "x | 2 p -x file", ""},
    {LONG, "o:vx", "a -o out b -vx c -- d -v", "o=out v x | 5 p -o out -vx -- a b c d -v", ""},
    {LONG, "o:", "a - --output=z b", "o=z#2 | 2 p --output=z a - b", ""},
    {LONG, "o:", "a -o", "?/111 | 2 p -o a", "p: option requires an argument: o\n"},
    {LONG, "+x", "file -x", "| 1 p file -x", ""},
    {LONG, "-x", "file -x", "1=file x | 3 p file -x", ""},
    {LONG, "v", "-v", "v | 2 p -v", ""},
    /* getopt_long_only */
    {LONG_ONLY, "", "-verbose -xr", "v#0 X#5 | 3 p -verbose -xr", ""},
    {LONG_ONLY, "x", "-x", "x | 2 p -x", ""},
    {LONG_ONLY, "", "-x", "X#5 | 2 p -x", ""},
    {LONG_ONLY, "v", "-ve", "v ?/101 | 2 p -ve", "p: unrecognized option: e\n"},
    {LONG_ONLY, "a", "-q --ver", "?/113 ?/0 | 3 p -q --ver",
     "p: unrecognized option: q\np: option is ambiguous: ver\n"},
    {LONG_ONLY, "", "-output=a", "o=a#2 | 2 p -output=a", ""},
};

static char trace[512];
/* Position in cases of the row that runs in the C locale; inserting a row before it means raising
   this number. Row 16 scans the same two bytes in UTF-8 and gets one character, 252, where row 18
   gets two separate errors. */
static const unsigned c_locale_case = 18;

/* Cuts off text that does not fit, leaving room for the terminator. */
static void append(const char *s) { strncat(trace, s, sizeof trace - strlen(trace) - 1); }

/* Scans one row, building the trace in the shared buffer and printing it to stdout, where
   check_scans picks it up. */
static int run_case(void *arg) {
  const struct scan_case *c = arg;
  /* Option characters are multibyte characters of the locale: UTF-8 here, bytes in the C locale. */
  setlocale(LC_CTYPE, c == &cases[c_locale_case] ? "C" : "C.UTF-8");
  char words[256], *argv[16], item[80];
  int argc = 1, r, index;
  /* strtok writes into its input, so it works on a copy of the literal. Splitting on blanks means
     that a row cannot express an empty argument or one containing a blank. */
  strcpy(words, c->args);
  argv[0] = "p";
  for (char *w = strtok(words, " "); w; w = strtok(0, " ")) argv[argc++] = w;
  argv[argc] = 0;
  trace[0] = 0;
  /* Bounds a scanner that never returns -1; the trace then ends after 20 items and fails the
     comparison instead of hanging. */
  for (int guard = 0; guard < 20; guard++) {
    /* Short options leave index alone, so -1 marks a result that did not come from long_table.
       optarg is cleared as well, so that an argument from the previous call cannot show up in this
       item. */
    index = -1;
    optarg = 0;
    if (c->mode == SHORT) r = getopt(argc, argv, c->optstring);
    else if (c->mode == LONG) r = getopt_long(argc, argv, c->optstring, long_table, &index);
    else r = getopt_long_only(argc, argv, c->optstring, long_table, &index);
    if (r == -1) break;
    if (r == '?' || r == ':') snprintf(item, sizeof item, "%c/%d", r, optopt);
    else if (r > ' ' && r < 127) snprintf(item, sizeof item, "%c", r);
    else snprintf(item, sizeof item, "%d", r);
    append(item);
    if (optarg && r != '?' && r != ':') append("="), append(optarg);
    if (index >= 0 && r != '?' && r != ':') snprintf(item, sizeof item, "#%d", index), append(item);
    /* A result of 0 is the --flag row, whose value must already have been stored through the
       pointer. */
    if (r == 0 && flag_value != 7) append("(flag not set)");
    append(" ");
  }
  snprintf(item, sizeof item, "| %d", optind);
  append(item);
  for (int i = 0; i < argc; i++) append(" "), append(argv[i]);
  fputs(trace, stdout);
  fflush(stdout);
  return 0;
}

static void check_scans(void) {
  static struct kt_child child;
  for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    KT_CHECK(kt_run_child(run_case, (void *)&cases[i], &child) == 0);
    /* Both streams must match exactly, so an unexpected diagnostic fails a row even when its trace
       is right. */
    if (!kt_streq(child.out, cases[i].trace) || !kt_streq(child.err, cases[i].diagnostics)) {
      kt_fail_at(__FILE__, __LINE__, cases[i].args);
      kt_write(2, "    trace: \""), kt_write(2, child.out), kt_write(2, "\"\n    want:  \"");
      kt_write(2, cases[i].trace), kt_write(2, "\"\n    stderr: \""), kt_write(2, child.err), kt_write(2, "\"\n");
    }
  }
}

/* optind advances only after the last character of a cluster; optind = 0 restarts a scan,
 * even in the middle of a cluster; opterr = 0 silences diagnostics. */
static int scan_state(void *unused) {
  /* One cluster and one single option: after 'a' the scan is still inside argv[1], so optind stays
     1 until 'b' is taken. */
  char *argv[] = {"p", "-ab", "-c", 0};
  (void)unused;
  /* The count is this function's result, so it starts at zero and main expects a child status of
     0. */
  kt_failures = 0;
  optind = 0;
  KT_CHECK_EQ(getopt(3, argv, "abc"), 'a');
  KT_CHECK_EQ(optind, 1);
  KT_CHECK_EQ(getopt(3, argv, "abc"), 'b');
  KT_CHECK_EQ(optind, 2);
  KT_CHECK_EQ(getopt(3, argv, "abc"), 'a' + 2);
  KT_CHECK_EQ(getopt(3, argv, "abc"), -1);
  optind = 0;
  KT_CHECK_EQ(getopt(3, argv, "abc"), 'a');
  /* Set in the middle of "-ab": the next result must be 'a' again, not 'b', so the position inside
     the cluster is forgotten too. */
  optind = 0;
  KT_CHECK_EQ(getopt(3, argv, "abc"), 'a');
  KT_CHECK_EQ(getopt(3, argv, "abc"), 'b');
  /* The other way to restart: optreset together with optind = 1, again from a point where an
     ordinary call would go on to "-c". */
  optreset = 1;
  optind = 1;
  KT_CHECK_EQ(getopt(3, argv, "abc"), 'a');
  opterr = 0;
  optind = 0;
  /* 'a' is not in "x", so this is an error that would normally print; main checks that the child's
     stderr is empty. */
  KT_CHECK_EQ(getopt(3, argv, "x"), '?');
  KT_CHECK_EQ(optopt, 'a');
  return kt_failures;
}

static void check_getsubopt(void) {
  /* The text is a writable array because getsubopt ends tokens in place. value starts as a
     non-null pointer so that the null check proves it was written. */
  char text[] = "ro,size=10,bogus,sizex=3,", *p = text, *value = (char *)1;
  char *const tokens[] = {"ro", "size", "sizex", 0};
  KT_CHECK_EQ(getsubopt(&p, tokens, &value), 0);
  KT_CHECK(value == 0);
  KT_CHECK_EQ(getsubopt(&p, tokens, &value), 1);
  KT_CHECK_STR(value, "10");
  KT_CHECK_EQ(getsubopt(&p, tokens, &value), -1);
  KT_CHECK(value == 0);
  /* "sizex" must give 2: matching "size" as a mere prefix would give 1. */
  KT_CHECK_EQ(getsubopt(&p, tokens, &value), 2);
  KT_CHECK_STR(value, "3");
  /* The trailing comma leaves an empty last token, which matches nothing, and p stops at the
     terminator. */
  KT_CHECK_EQ(getsubopt(&p, tokens, &value), -1);
  KT_CHECK(*p == 0);
}

int main(void) {
  static struct kt_child child;
  check_scans();
  KT_CHECK(kt_run_child(scan_state, 0, &child) == 0);
  KT_CHECK_EQ(child.status, 0);
  KT_CHECK_STR(child.err, "");
  check_getsubopt();
  return kt_finish();
}
