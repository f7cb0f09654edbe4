// test: vm
/* A failed assertion writes one line to standard error and ends the process with SIGABRT. */
#include <assert.h>

#include "ktest.h"

static int f(void *arg) {
  (void)arg;
#line 7 "a.c"
  assert(0);
  return 0;
}

static int holds(void *arg) {
  int x = 3;
  (void)arg;
  assert(x == 3);
  return 0;
}

int main(void) {
  struct kt_child c;
  KT_CHECK_EQ(kt_run_child(f, 0, &c), 0);
  KT_CHECK(!c.exited);
  KT_CHECK_EQ(c.status, KT_SIGABRT);
  /* The emulator may append its own note about the signal; the library's line comes first. */
  KT_CHECK(kt_starts_with(c.err, "Assertion failed: 0 (a.c: f: 7)\n"));
  KT_CHECK(!kt_starts_with(c.err, "Assertion failed: 0 (a.c: f: 7)\nAssertion"));
  KT_CHECK_STR(c.out, "");

  KT_CHECK_EQ(kt_run_child(holds, 0, &c), 0);
  KT_CHECK(c.exited && c.status == 0);
  KT_CHECK_STR(c.err, "");
  return kt_finish();
}
