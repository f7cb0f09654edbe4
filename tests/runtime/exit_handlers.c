// test: vm
/* Exit handlers, quick-exit handlers, _Exit and the order of constructors, handlers and
 * destructors at exit. Each case runs in a child whose output is compared. */
#include <stdlib.h>

#include "ktest.h"

static void out(const char *s) { kt_write(1, s); }

static void a(void) { out("A"); }
static void b(void) { out("B"); }
static void c(void) { out("C"); }

static int three_in_reverse(void *arg) {
  (void)arg;
  atexit(a);
  atexit(b);
  atexit(c);
  exit(3);
}

static int counter = 0;
static void numbered(void *arg) {
  long n = (long)arg;
  kt_write_long(1, n);
  out(",");
  counter++;
}
extern int __cxa_atexit(void (*)(void *), void *, void *);

/* The 33rd registration needs a second block; all run, newest first. */
static int thirty_three_exit(void *arg) {
  long i;
  (void)arg;
  for (i = 1; i <= 33; i++)
    if (__cxa_atexit(numbered, (void *)i, 0) != 0) return 99;
  exit(0);
}

static void registers_more(void) {
  out("R");
  atexit(b);
}

static int handler_registers_handler(void *arg) {
  (void)arg;
  atexit(a);
  atexit(registers_more);
  atexit(c);
  exit(0);
}

static void q(void) { out("q"); }
static void q2(void) { out("2"); }

static int quick(void *arg) {
  int i, r = 0;
  (void)arg;
  atexit(a); /* must not run */
  for (i = 0; i < 31; i++) r |= at_quick_exit(q);
  r |= at_quick_exit(q2);
  if (r != 0) return 98;
  if (at_quick_exit(q) != -1) return 97;
  quick_exit(5);
}

static int plain_exit_skips_handlers(void *arg) {
  (void)arg;
  atexit(a);
  _Exit(7);
}

static int large_status(void *arg) {
  (void)arg;
  exit(256 + 42); /* only the low 8 bits reach the parent */
}

/* Constructors and destructors of the program itself. */
static void before_main(void) __attribute__((constructor));
static void before_main(void) { counter = 100; }

static void after_exit(void) __attribute__((destructor));
static int print_destructor = 0;
static void after_exit(void) {
  if (print_destructor) out("D");
}

static int destructor_runs_last(void *arg) {
  (void)arg;
  print_destructor = 1;
  atexit(a);
  out("M");
  return 0;
}

static int destructor_exit(void *arg) {
  destructor_runs_last(arg);
  exit(0);
}

int main(void) {
  struct kt_child ch;
  long i;
  char expect[256], *p;

  KT_CHECK_EQ(counter, 100); /* the constructor ran before main */

  KT_CHECK_EQ(kt_run_child(three_in_reverse, 0, &ch), 0);
  KT_CHECK(ch.exited && ch.status == 3);
  KT_CHECK_STR(ch.out, "CBA");

  KT_CHECK_EQ(kt_run_child(thirty_three_exit, 0, &ch), 0);
  KT_CHECK(ch.exited && ch.status == 0);
  p = expect;
  for (i = 33; i >= 1; i--) {
    if (i >= 10) *p++ = (char)('0' + i / 10);
    *p++ = (char)('0' + i % 10);
    *p++ = ',';
  }
  *p = 0;
  KT_CHECK_STR(ch.out, expect);

  KT_CHECK_EQ(kt_run_child(handler_registers_handler, 0, &ch), 0);
  KT_CHECK_STR(ch.out, "CRBA");

  KT_CHECK_EQ(kt_run_child(quick, 0, &ch), 0);
  KT_CHECK(ch.exited);
  KT_CHECK_EQ(ch.status, 5);
  KT_CHECK_STR(ch.out, "2qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq");

  KT_CHECK_EQ(kt_run_child(plain_exit_skips_handlers, 0, &ch), 0);
  KT_CHECK(ch.exited && ch.status == 7);
  KT_CHECK_STR(ch.out, "");

  KT_CHECK_EQ(kt_run_child(large_status, 0, &ch), 0);
  KT_CHECK(ch.exited && ch.status == 42);

  KT_CHECK_EQ(kt_run_child(destructor_exit, 0, &ch), 0);
  KT_CHECK_STR(ch.out, "MAD");
  return kt_finish();
}
