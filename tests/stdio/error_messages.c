#define _GNU_SOURCE /* program_invocation_name */
/* error and error_at_line: the message line, the error text, the count, one message per line of a
 * file when asked, the program-name hook, and the exit with a nonzero status (standard output is
 * flushed first). */
#include <errno.h>
#include <error.h>
#include <stdio.h>
#include <string.h>

#include "ktest.h"

static int plain(void *arg) {
  (void)arg;
  program_invocation_name = (char *)"prog";
  printf("pending");
  error(0, ENOENT, "cannot open %s", "x.txt");
  error(0, 0, "no error text");
  error_at_line(0, 0, "in.c", 7, "bad %d", 1);
  error_one_per_line = 1;
  error_at_line(0, 0, "in.c", 8, "first");
  error_at_line(0, 0, "in.c", 8, "repeated");
  error_at_line(0, 0, "in.c", 9, "next");
  fprintf(stderr, "count %u\n", error_message_count);
  error(3, EACCES, "fatal");
  return 0;
}

static void name_hook(void) { fputs("hooked: ", stderr); }

static int hooked(void *arg) {
  (void)arg;
  error_print_progname = name_hook;
  error(0, 0, "message");
  return 0;
}

int main(void) {
  struct kt_child c;
  KT_CHECK_EQ(kt_run_child(plain, 0, &c), 0);
  KT_CHECK(c.exited && c.status == 3);
  KT_CHECK_STR(c.out, "pending");
  char expect[512];
  snprintf(expect, sizeof expect,
           "prog: cannot open x.txt: %s\nprog: no error text\nprog:in.c:7: bad 1\nprog:in.c:8: first\n"
           "prog:in.c:9: next\ncount 5\nprog: fatal: %s\n",
           strerror(ENOENT), strerror(EACCES));
  KT_CHECK_STR(c.err, expect);
  KT_CHECK_EQ(kt_run_child(hooked, 0, &c), 0);
  KT_CHECK_STR(c.err, "hooked: message\n");
  return kt_finish();
}
