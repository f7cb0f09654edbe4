/* Constructors of a chain opened at run time run dependencies first (c, b, a) and once; the
   finalisers at exit run in the reverse order (a, b, c), before the program's own. */
#include <dlfcn.h>
#include "say.h"
__attribute__((destructor)) static void program_gone(void) { say("fini program\n"); }
int main(void) {
  void *a = dlopen("./libdla.so", RTLD_NOW);
  int (*value)(void);
  if (!a) {
    say(dlerror());
    return 1;
  }
  value = (int (*)(void))dlsym(a, "a_value");
  say("value ");
  say_number(value ? value() : -1);
  say("\n");
  if (dlopen("./libdlb.so", RTLD_NOW) == 0 || dlopen("./libdla.so", RTLD_NOW) != a) return 2;
  say("main ends\n");
  return 0;
}
