/* Opens a library whose constructor opens another library that needs the first one. */
#include <dlfcn.h>
#include "say.h"
int main(void) {
  void *p = dlopen("./libdlp.so", RTLD_NOW);
  int (*f)(void);
  if (!p) {
    say(dlerror());
    return 1;
  }
  f = (int (*)(void))dlsym(dlopen("./libdlq.so", RTLD_NOLOAD), "q_value");
  say("main q_value ");
  say_number(f ? f() : -1);
  say("\n");
  return 0;
}
