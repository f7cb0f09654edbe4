/* regcomp and regexec by table: leftmost-longest matches, groups, anchors, brackets, intervals,
 * back-references, case folding, every error code; regerror's texts. */
#include <locale.h>
#include <pthread.h>
#include <regex.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ktest.h"

/* A row without E uses basic syntax, where + is an ordinary character: "a+" on "aa+" matches 1,3,
   the text "a+" itself. */
#define E REG_EXTENDED
#define I REG_ICASE
#define N REG_NEWLINE

/* The flags are split as in the API: cflags goes to regcomp and eflags to regexec. */
struct match_case {
  int cflags;
  const char *pattern;
  const char *subject;
  int eflags;
  const char *expect; /* "so,eo so,eo ...", "-" for no match */
};

/* A repeated group reports its last round: "(a{1,3}){2}" on "aaaa" takes three, then one, giving
   3,4. Groups inside it are cleared for each round, so "((a)|b)+" on "ab" ends with the inner one
   at -1,-1. Back-references compare exactly even with I, so "aA" fails "\\(a\\)\\1". A subject
   with an invalid UTF-8 byte is expected not to match at all, even where an a comes before that
   byte. */
static const struct match_case cases[] = {
    /* leftmost, then longest */
    {E, "a|ab", "xab", 0, "1,3"},
    {0, "a\\|ab", "xab", 0, "1,3"},
    {E, "ab|a", "xab", 0, "1,3"},
    {E, "(wee|week)(knights|night)", "weeknights", 0, "0,10 0,3 3,10"},
    {E, "(a|ab)(c|bcd)(d*)", "abcd", 0, "0,4 0,1 1,4 4,4"},
    {E, "x*", "abc", 0, "0,0"},
    {E, "b*", "abbb", 0, "0,0"},
    {E, "b+", "abbb", 0, "1,4"},
    {0, "b\\+", "abbb", 0, "1,4"},
    {E, "ab?c", "ac abc", 0, "0,2"},
    {0, "ab\\?c", "abc", 0, "0,3"},
    {E, "(.*)c(.*)", "abcde", 0, "0,5 0,2 3,5"},
    {0, "\\(.*\\)c\\(.*\\)", "abcde", 0, "0,5 0,2 3,5"},
    {E, "(a*)*", "b", 0, "0,0 0,0"},
    {E, "(a*)+", "b", 0, "0,0 0,0"},
    {E, "(a+|b)*", "ab", 0, "0,2 1,2"},
    {E, "(a+|b)+", "ab", 0, "0,2 1,2"},
    {E, "(a|b)*c", "abc", 0, "0,3 1,2"},
    {E, "(a)|b", "b", 0, "0,1 -1,-1"},
    {E, "(a)|(b)", "b", 0, "0,1 -1,-1 0,1"},
    {0, "\\(a\\)\\|b", "b", 0, "0,1 -1,-1"},
    {E, "((a)|b)+", "ab", 0, "0,2 1,2 -1,-1"},
    {E, "(a)(b)(c)", "abc", 0, "0,3 0,1 1,2 2,3"},
    {E, "((a)(b))", "ab", 0, "0,2 0,2 0,1 1,2"},
    {E, "((a))", "a", 0, "0,1 0,1 0,1"},
    {E, "(a(b)?)+", "aba", 0, "0,3 2,3 -1,-1"},
    {E, "a(b)*", "abbb", 0, "0,4 3,4"},
    {E, "(ab)*", "ababx", 0, "0,4 2,4"},
    {E, "()", "a", 0, "0,0 0,0"},
    {E, "(|a)", "a", 0, "0,1 0,1"},
    {E, "a()b", "ab", 0, "0,2 1,1"},
    {E, "a||b", "b", 0, "0,1"},
    {E, "a||b", "c", 0, "0,0"},
    {E, "x|", "a", 0, "0,0"},
    {E, "", "abc", 0, "0,0"},
    {0, "", "abc", 0, "0,0"},
    /* any character, REG_NEWLINE */
    {E, "a.c", "abc", 0, "0,3"},
    {E, "a.c", "a\nc", 0, "0,3"},
    {E | N, "a.c", "a\nc", 0, "-"},
    {E | N, "a[^x]c", "a\nc", 0, "-"},
    {E, "a[^x]c", "a\nc", 0, "0,3"},
    /* anchors */
    {E, "^a", "a", 0, "0,1"},
    {E, "^a", "a", REG_NOTBOL, "-"},
    {E | N, "^a", "b\na", REG_NOTBOL, "2,3"},
    {E, "^a", "b\na", 0, "-"},
    {E | N, "^a", "b\na", 0, "2,3"},
    {E, "a$", "a\nb", 0, "-"},
    {E | N, "a$", "a\nb", 0, "0,1"},
    {E, "a$", "a", REG_NOTEOL, "-"},
    {E, "^$", "", 0, "0,0"},
    {E | N, "^$", "a\n\nb", 0, "2,2"},
    {E, "a^b", "a^b", 0, "-"},
    {0, "a^b", "a^b", 0, "0,3"},
    {0, "a$b", "a$b", 0, "0,3"},
    {0, "^*a", "*a", 0, "0,2"},
    {0, "\\(^a\\)", "a", 0, "0,1 0,1"},
    {0, "\\(a$\\)", "a", 0, "0,1 0,1"},
    {0, "x\\|^a", "a", 0, "0,1"},
    {E, "(^a|b)", "ab", 0, "0,1 0,1"},
    {E, "b$|a", "ab", 0, "0,1"},
    /* word assertions */
    {E, "\\<a", "ba a", 0, "3,4"},
    {E, "a\\>", "ab a", 0, "3,4"},
    {E, "\\ba", "ba a", 0, "3,4"},
    {E, "\\Ba", "ba", 0, "1,2"},
    {E, "\\b", "  ", 0, "0,0"},
    {E, "\\B", "", 0, "-"},
    {E, "a\\b", "a", 0, "0,1"},
    {E, "\\w+", "  ab_1 ", 0, "2,6"},
    {E, "\\W+", "ab  c", 0, "2,4"},
    {E, "\\s+", "ab \t c", 0, "2,5"},
    {E, "\\S+", "  ab ", 0, "2,4"},
    {E, "\\d+", "ab123c", 0, "2,5"},
    {E, "\\D+", "12ab3", 0, "2,4"},
    {E, "a\\tb", "a\tb", 0, "0,3"},
    {E, "\\x41\\x{42}", "AB", 0, "0,2"},
    {E, "\\x{1F600}", "x\xF0\x9F\x98\x80", 0, "1,5"},
    /* brackets */
    {E, "[abc]+", "xcab", 0, "1,4"},
    {E, "[^abc]+", "abxyc", 0, "2,4"},
    {E, "[]a]+", "a]]b", 0, "0,3"},
    {E, "[^]a]+", "a]xb", 0, "2,4"},
    {E, "[a-]+", "x-a-", 0, "1,4"},
    {E, "[-a]+", "x-a-", 0, "1,4"},
    {E, "[a-c]+", "xbcad", 0, "1,4"},
    {E, "[a-z--0]+", "a-0/", 0, "0,4"},
    {E, "[[:digit:]]+", "ab12", 0, "2,4"},
    {E, "[[:alpha:][:digit:]]+", "-a1-", 0, "1,3"},
    {E, "[^[:alpha:]]+", "ab12c", 0, "2,4"},
    {E, "[^[:alpha:][:space:]]+", "a 12 b", 0, "2,4"},
    {E, "[[:upper:]]+", "abCDe", 0, "2,4"},
    {E | I, "[[:upper:]]+", "abCDe", 0, "0,5"},
    {E | I, "[^[:lower:]]+", "ab12", 0, "2,4"},
    {E, "[.]", "a.", 0, "1,2"},
    {E, "[*+?{]+", "a*+?{", 0, "1,5"},
    {E, "[\\]+", "a\\\\", 0, "1,3"},
    {E, "[\xC3\xA9]", "e\xC3\xA9", 0, "1,3"},
    {E, "[\xC3\xA0-\xC3\xBF]+", "a\xC3\xA9\xC3\xA8", 0, "1,5"},
    /* case folding */
    {E | I, "abc", "xAbC", 0, "1,4"},
    {E | I, "[a-c]+", "xAbC", 0, "1,4"},
    {E | I, "[^a]", "Ab", 0, "1,2"},
    {E | I, "\xC3\xA9", "\xC3\x89", 0, "0,2"},
    {0 | I, "\\(a\\)\\1", "aA", 0, "-"},
    {0 | I, "\\(a\\)\\1", "Aa", 0, "-"},
    {0 | I, "\\(a\\)\\1", "AA", 0, "0,2 0,1"},
    /* intervals */
    {E, "a{2}", "aaa", 0, "0,2"},
    {0, "a\\{2\\}", "aaa", 0, "0,2"},
    {E, "a{2,}", "aaaa", 0, "0,4"},
    {E, "a{2,3}", "aaaa", 0, "0,3"},
    {0, "a\\{2,3\\}", "aaaa", 0, "0,3"},
    {E, "a{0}b", "aab", 0, "2,3"},
    {E, "(a){0}b", "ab", 0, "1,2 -1,-1"},
    {E, "a{0,1}", "aa", 0, "0,1"},
    {E, "(a{1,3}){2}", "aaaa", 0, "0,4 3,4"},
    {E, "(ab){1,2}", "ababab", 0, "0,4 2,4"},
    {E, "(a|b){3}", "abab", 0, "0,3 2,3"},
    {E, "a{1,2}{2}", "aaaaa", 0, "0,4"},
    {E, "a**", "aa", 0, "0,2"},
    {E, "(a+)+", "aa", 0, "0,2 0,2"},
    {0, "a{2}", "a{2}", 0, "0,4"},
    {E, "x{255}", "x", 0, "-"},
    /* back-references */
    {0, "\\(.\\)\\1", "xaax", 0, "1,3 1,2"},
    {0, "\\(a*\\)b\\1", "aaaab", 0, "4,5 4,4"},
    {0, "\\(a*\\)b\\1", "aabaa", 0, "0,5 0,2"},
    {0, "\\(a\\)\\(b\\)\\2\\1", "abba", 0, "0,4 0,1 1,2"},
    {0, "\\(a\\|b\\)*\\1", "abb", 0, "0,3 1,2"},
    {0, "\\([ab]*\\)\\1", "abab", 0, "0,4 0,2"},
    {0, "^\\(.*\\)\\1$", "abcabc", 0, "0,6 0,3"},
    {0, "\\(x\\)*\\1", "y", 0, "-"},
    {E, "(a)\\1", "a1", 0, "0,2 0,1"},
    {0, "\\(a*\\)\\1*x", "", 0, "-"},
    {0, "\\(a*\\)\\1*x", "aaaax", 0, "0,5 0,4"},
    {0, "\\(a*\\)*\\1", "b", 0, "0,0 0,0"},
    /* escapes */
    {E, "\\(", "(", 0, "0,1"},
    {E, "a\\|b", "a|b", 0, "0,3"},
    {E, "\\.", "a.", 0, "1,2"},
    {0, "\\.", "a.", 0, "1,2"},
    {E, ")", "a)", 0, "1,2"},
    {0, "a+", "aa+", 0, "1,3"},
    {0, "a|b", "a|b", 0, "0,3"},
    {0, "*a", "*a", 0, "0,2"},
    {0, "\\(*a\\)", "*a", 0, "0,2 0,2"},
    /* multibyte subjects report byte offsets */
    {E, "b", "\xC3\xA9" "b", 0, "2,3"},
    {E, ".b", "\xC3\xA9" "b", 0, "0,3"},
    {E, "a", "\xC3\xA9\xFF" "a", 0, "-"},
    {E, "a", "a\xFF", 0, "-"},
    {E | REG_NOSUB, "a+", "baa", 0, "0,0"},
};

/* error is the exact code wanted from regcomp; such a pattern is never run against a subject. */
struct error_case {
  int cflags;
  const char *pattern;
  int error;
};

/* Several patterns are broken in more than one way, and the rows fix which code wins: "[[:alpha]"
   is a class error, not a missing bracket, and "a{1" is a bad interval, while the unclosed
   "\\x{41" is a brace error. The largest count is 255, so "a{256}" is refused here while "x{255}"
   compiles in the table above. */
static const struct error_case errors[] = {
    {E, "a\xFF", REG_BADPAT},
    {E, "[\xFF]", REG_BADPAT},
    {E, "[[.a.]]", REG_ECOLLATE},
    {E, "[[=a=]]", REG_ECOLLATE},
    {E, "[[:nosuch:]]", REG_ECTYPE},
    {E, "[[:alphaalphaalpha:]]", REG_ECTYPE},
    {E, "[[:alpha]", REG_ECTYPE},
    {E, "a\\", REG_EESCAPE},
    {0, "a\\", REG_EESCAPE},
    {0, "\\(a\\)\\2", REG_ESUBREG},
    {0, "a\\1", REG_ESUBREG},
    {E, "[a", REG_EBRACK},
    {E, "[^", REG_EBRACK},
    {E, "[]", REG_EBRACK},
    {E, "[a-", REG_EBRACK},
    {E, "(a", REG_EPAREN},
    {E, "((a)", REG_EPAREN},
    {0, "\\(a", REG_EPAREN},
    {0, "a\\)", REG_EPAREN},
    {E, "\\x{41", REG_EBRACE},
    {E, "a{,3}", REG_BADBR},
    {E, "a{3,2}", REG_BADBR},
    {E, "a{256}", REG_BADBR},
    {E, "a{1", REG_BADBR},
    {E, "a{1,2", REG_BADBR},
    {E, "a{x}", REG_BADBR},
    {0, "a\\{3,2\\}", REG_BADBR},
    {0, "a\\{1}", REG_BADBR},
    {E, "[z-a]", REG_ERANGE},
    {E, "[a-c-e]", REG_ERANGE},
    {E, "*a", REG_BADRPT},
    {E, "a|*b", REG_BADRPT},
    {E, "(*a)", REG_BADRPT},
    {E, "+", REG_BADRPT},
    {E, "?", REG_BADRPT},
    {E, "{1}", REG_BADRPT},
    {0, "\\{1\\}", REG_BADRPT},
    {0, "\\+a", REG_BADRPT},
};

/* Compiles the pattern, runs it once and writes the result in the notation of expect, so a single
   strcmp covers the match, its groups and the no-match case. */
static void check_case(const struct match_case *c) {
  regex_t re;
  regmatch_t m[10];
  int r = regcomp(&re, c->pattern, c->cflags);
  /* Each pattern in this table is meant to compile. After a failure there is nothing to run or to
     free. */
  if (r) {
    kt_fail_at(__FILE__, __LINE__, c->pattern);
    return;
  }
  /* The filler is neither -1 nor a plausible offset, so an entry that regexec fails to write shows
     up in the text below. */
  memset(m, 0x55, sizeof m);
  r = regexec(&re, c->subject, 10, m, c->eflags);
  char got[200] = "-";
  if (r == 0) {
    if (c->cflags & REG_NOSUB) {
      /* With REG_NOSUB the offsets are not reported, so a fixed "0,0" stands for a match: "a+" on
         "baa" expects that, not 1,3. */
      strcpy(got, "0,0");
    } else {
      /* re_nsub leaves out the whole match, hence the 1. The sum must stay within the ten entries
         of m, so a pattern here can have nine groups at most. */
      size_t n = re.re_nsub + 1, len = 0;
      got[0] = 0;
      for (size_t i = 0; i < n; i++)
        len += (size_t)snprintf(got + len, sizeof got - len, "%s%ld,%ld", i ? " " : "", (long)m[i].rm_so,
                                (long)m[i].rm_eo);
      /* regexec has to set the entries beyond the last group to -1; if one is not, the added text
         makes the comparison fail. */
      for (size_t i = n; i < 10; i++)
        if (m[i].rm_so != -1 || m[i].rm_eo != -1) strcat(got, " (unused entries not unset)");
    }
  } else if (r != REG_NOMATCH) {
    /* got starts as "-", which is left alone for REG_NOMATCH; another code is spelled out so that
       it cannot pass as no match. */
    snprintf(got, sizeof got, "error %d", r);
  }
  if (strcmp(got, c->expect)) {
    char msg[400];
    snprintf(msg, sizeof msg, "/%s/ flags %d on \"%s\": got %s, want %s", c->pattern, c->cflags, c->subject,
             got, c->expect);
    kt_fail_at(__FILE__, __LINE__, msg);
  }
  regfree(&re);
}

static void error_codes(void) {
  for (size_t i = 0; i < sizeof errors / sizeof *errors; i++) {
    regex_t re;
    int r = regcomp(&re, errors[i].pattern, errors[i].cflags);
    /* The exact code is compared, so a pattern refused for the wrong reason fails as well. */
    if (r != errors[i].error) {
      char msg[200];
      snprintf(msg, sizeof msg, "/%s/ flags %d: got %d, want %d", errors[i].pattern, errors[i].cflags, r,
               errors[i].error);
      kt_fail_at(__FILE__, __LINE__, msg);
    }
    /* Only an unexpected success leaves something to free. */
    if (!r) regfree(&re);
  }
}

static void messages(void) {
  char buf[64];
  /* regerror returns the size the whole text needs with its terminator: "No match" has 8
     characters, so 9. */
  KT_CHECK_EQ(regerror(REG_NOMATCH, 0, buf, sizeof buf), 9);
  KT_CHECK_STR(buf, "No match");
  KT_CHECK_EQ(regerror(REG_BADRPT, 0, buf, sizeof buf), 44);
  KT_CHECK_STR(buf, "Repetition not preceded by valid expression");
  memset(buf, 'x', sizeof buf);
  /* A buffer of one byte has room for the terminator alone. The return value is still the full
     size, and the x in buf[1] shows that nothing was written past the end. */
  KT_CHECK_EQ(regerror(REG_EBRACK, 0, buf, 1), 12);
  KT_CHECK_EQ(buf[0], 0);
  KT_CHECK_EQ(buf[1], 'x');
  KT_CHECK_EQ(regerror(99, 0, buf, sizeof buf), 14);
  KT_CHECK_STR(buf, "Unknown error");
  /* With size 0 nothing is stored, so a null buffer is allowed and the call just asks for the
     length; 14 is "Unknown error" and its terminator. */
  KT_CHECK_EQ(regerror(-1, 0, 0, 0), 14);
}

/* Large bounded repetitions compile within the limits or fail cleanly. */
static void large_repetitions(void) {
  static const char *patterns[] = {"(a{1,100}){1,100}", "(a{255}){255}", "((a{0,255}){0,255}){0,255}",
                                   "(((a{255}){255}){255}){255}"};
  for (size_t i = 0; i < sizeof patterns / sizeof *patterns; i++) {
    regex_t re;
    int r = regcomp(&re, patterns[i], REG_EXTENDED);
    /* Either outcome is accepted, because whether such a pattern fits depends on the compiler's
       limits; any other code is a failure. */
    KT_CHECK(r == 0 || r == REG_ESPACE);
    if (r == 0) {
      regmatch_t m[2];
      /* Patterns 1 and 3 have exact counts and need at least 255 * 255 = 65025 characters, so
         "aaa" is too short. The other two accept between one or zero and many, so they match. */
      KT_CHECK_EQ(regexec(&re, "aaa", 2, m, 0), i == 1 || i == 3 ? REG_NOMATCH : 0);
      regfree(&re);
    }
  }
  /* deep nesting runs on the compiler's own stack, not the machine's */
  static char deep[60001];
  for (int i = 0; i < 20000; i++) deep[i] = '(';
  deep[20000] = 'a';
  /* The closing parentheses fill indexes 20001 to 40000. The array is static and starts as zeros,
     so the string is already terminated at 40001. */
  for (int i = 0; i < 20000; i++) deep[20001 + i] = ')';
  regex_t re;
  int r = regcomp(&re, deep, REG_EXTENDED);
  KT_CHECK(r == 0 || r == REG_ESPACE);
  if (!r) regfree(&re);
}

/* One compiled expression used by several threads at once. */
static regex_t shared;
/* Threads call this with their number in arg. They only read shared, and each call keeps its
   offsets in its own m. When i plus the number is odd the subject matches, otherwise it does not,
   so at the same i neighbouring threads take different paths through the expression. */
static void *match_many(void *arg) {
  long bad = 0;
  for (int i = 0; i < 2000; i++) {
    regmatch_t m[3];
    const char *subject = (i + (long)arg) % 2 ? "xx key=123 yy" : "no match here";
    int r = regexec(&shared, subject, 3, m, 0);
    /* In "xx key=123 yy" the word key covers 3 to 6 and the digits 7 to 10. An offset leaking from
       another thread's call would be counted as bad. */
    if ((i + (long)arg) % 2)
      bad += r != 0 || m[1].rm_so != 3 || m[1].rm_eo != 6 || m[2].rm_so != 7 || m[2].rm_eo != 10;
    else
      bad += r != REG_NOMATCH;
  }
  /* The count of wrong results travels back as the pointer value, so the checks run in the main
     thread after the join. */
  return (void *)bad;
}

static void threads(void) {
  /* The expression must be compiled before the first thread starts and freed only after the last
     one has been joined, since all four use it without a lock. */
  KT_CHECK_EQ(regcomp(&shared, "([a-z]+)=([0-9]+)", REG_EXTENDED), 0);
  pthread_t t[4];
  for (long i = 0; i < 4; i++) KT_CHECK_EQ(pthread_create(&t[i], 0, match_many, (void *)i), 0);
  for (int i = 0; i < 4; i++) {
    void *bad;
    KT_CHECK_EQ(pthread_join(t[i], &bad), 0);
    KT_CHECK_EQ((long)bad, 0);
  }
  regfree(&shared);
}

int main(void) {
  /* Needed before any pattern is compiled: in UTF-8 "." takes both bytes of C3 A9, so ".b" on that
     character and b gives 0,3. */
  KT_CHECK(setlocale(LC_CTYPE, "C.UTF-8") != 0);
  for (size_t i = 0; i < sizeof cases / sizeof *cases; i++) check_case(&cases[i]);
  error_codes();
  messages();
  large_repetitions();
  threads();
  return kt_finish();
}
