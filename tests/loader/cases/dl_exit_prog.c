/* dlopen while the program exits: from an exit handler it still works (finalisation has not
   begun); from a finaliser it fails with its message. */
#include <dlfcn.h>
#include <stdlib.h>
#include "say.h"
static void handler(void) {
  say(dlopen("./libdlc.so", RTLD_NOW) ? "atexit: opened\n" : "atexit: failed\n");
}
__attribute__((destructor)) static void program_gone(void) {
  void *h = dlopen("./libdlprovider.so", RTLD_NOW);
  const char *e = dlerror();
  say("destructor: ");
  say(h ? "opened" : e ? e : "(no message)");
  say("\n");
  say(dlerror() ? "second dlerror not null\n" : "second dlerror null\n");
}
int main(void) {
  atexit(handler);
  say("main\n");
  return 0;
}
