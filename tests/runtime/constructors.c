// test: vm
/* A static program runs its .preinit_array, constructors (by priority, then in order) and, at exit,
 * its destructors in the reverse order, after the exit handlers. */
#include <stdlib.h>

#include "ktest.h"

static char trace[64];
static int at;
static void mark(char c) { trace[at++] = c; }

static void preinit(int argc, char **argv, char **envp) {
  (void)argv;
  (void)envp;
  mark(argc >= 1 ? 'p' : '?');
}
__attribute__((section(".preinit_array"), used)) static void (*const preinit_entry)(int, char **, char **) = preinit;

__attribute__((constructor(200))) static void second(void) { mark('2'); }
__attribute__((constructor(101))) static void first(void) { mark('1'); }
__attribute__((constructor)) static void last(void) { mark('c'); }

static int print_at_exit;
__attribute__((destructor(101))) static void destroy_first_built(void) {
  if (print_at_exit) kt_write(1, "d101\n");
}
__attribute__((destructor)) static void destroy_last_built(void) {
  if (print_at_exit) kt_write(1, "d\n");
}
static void handler(void) { kt_write(1, "handler\n"); }

static int child(void *arg) {
  (void)arg;
  print_at_exit = 1;
  atexit(handler);
  exit(0);
}

int main(void) {
  struct kt_child c;
  trace[at] = 0;
  KT_CHECK_STR(trace, "p12c");
  KT_CHECK_EQ(kt_run_child(child, 0, &c), 0);
  KT_CHECK_STR(c.out, "handler\nd\nd101\n");
  return kt_finish();
}
