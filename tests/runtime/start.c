// test: vm
/* What a program finds when main runs: its names, environment, stack guard, auxiliary vector and
 * thread-local storage with initial values (the program's own TLS block, laid out at start-up). */
#define _GNU_SOURCE
#include <errno.h>
#include <stdlib.h>
#include <sys/auxv.h>

#include "ktest.h"

extern char *__progname, *__progname_full;
extern char **__environ, **_environ, **___environ;
extern unsigned long __stack_chk_guard;

static _Thread_local long counter_tls = 42;
static _Thread_local char text_tls[32] = "thread-local";
static _Thread_local int zero_tls[8];

static const char *last_slash_part(const char *s) {
  const char *p = s;
  for (; *s; s++)
    if (*s == '/') p = s + 1;
  return p;
}

int main(int argc, char **argv, char **envp) {
  int i;
  KT_CHECK(argc >= 1);
  KT_CHECK(program_invocation_name == argv[0]);
  KT_CHECK(__progname_full == argv[0]);
  KT_CHECK_STR(program_invocation_short_name, last_slash_part(argv[0]));
  KT_CHECK(__progname == program_invocation_short_name);

  KT_CHECK(environ == envp);
  KT_CHECK(__environ == envp && _environ == envp && ___environ == envp);
  KT_CHECK(envp == argv + argc + 1);

  KT_CHECK_EQ((__stack_chk_guard >> 8) & 0xff, 0);
  KT_CHECK(__stack_chk_guard != 0);

  KT_CHECK_EQ(getauxval(AT_PAGESZ) % 4096, 0);
  KT_CHECK(getauxval(AT_PHDR) != 0);
  KT_CHECK_EQ(getauxval(AT_SECURE), 0);
  errno = 0;
  KT_CHECK_EQ(getauxval(1000), 0);
  KT_CHECK_EQ(errno, ENOENT);
  KT_CHECK(secure_getenv("KEST_START_TEST") == getenv("KEST_START_TEST"));

  KT_CHECK_EQ(counter_tls, 42);
  KT_CHECK_STR(text_tls, "thread-local");
  for (i = 0; i < 8; i++) KT_CHECK_EQ(zero_tls[i], 0);
  counter_tls++;
  KT_CHECK_EQ(counter_tls, 43);
  return kt_finish();
}
