/* Opens the library at run time, so a debugger learns of it only through the rendezvous. */
#include <dlfcn.h>
int main(void) {
  void *h = dlopen("./lib/libdebugged.so", RTLD_NOW);
  int (*f)(int) = h ? (int (*)(int))dlsym(h, "debug_target") : 0;
  return f && f(14) == 42 ? 0 : 1;
}
