/* A constructor that calls dlopen: it opens libdlq.so, which needs this library, whose
   construction is still under way on the same thread (dlopen must skip it, not wait for it). */
#include <dlfcn.h>
#include "say.h"
int p_value(void) { return 5; }
__attribute__((constructor)) static void built(void) {
  say("ctor p begins\n");
  void *q = dlopen("./libdlq.so", RTLD_NOW);
  if (!q) {
    say(dlerror());
    say("\n");
    return;
  }
  int (*f)(void) = (int (*)(void))dlsym(q, "q_value");
  say("q_value ");
  say_number(f ? f() : -1);
  say("\nctor p ends\n");
}
