/* RTLD_NEXT and RTLD_DEFAULT with and without a preloaded malloc that wraps the next one.
   Prints the number of wrapped calls seen after the program's own allocations. */
#include <dlfcn.h>
#include <stdlib.h>
#include "ktest.h"
int main(void) {
  void *self = dlopen("libc.so.6", RTLD_NOW);
  void *own = dlsym(self, "malloc");
  void *chosen = dlsym(RTLD_DEFAULT, "malloc");
  long (*calls)(void) = (long (*)(void))dlsym(RTLD_DEFAULT, "wrapped_calls");
  void *(*next)(void) = (void *(*)(void))dlsym(RTLD_DEFAULT, "wrapped_next");
  long before, i;
  static void *volatile kept[5];
  KT_CHECK(own != NULL);
  /* The program's next module in load order is the preload when there is one, else a library. */
  KT_CHECK(dlsym(RTLD_NEXT, "malloc") == chosen);
  if (!calls) {
    KT_CHECK(chosen == own);
    kt_write(1, "not wrapped\n");
    return kt_finish();
  }
  KT_CHECK(chosen != own);
  KT_CHECK(dlsym(RTLD_NEXT, "wrapped_calls") == (void *)calls);
  before = calls();
  for (i = 0; i < 5; i++) kept[i] = malloc(16 + i);
  for (i = 0; i < 5; i++) free(kept[i]);
  KT_CHECK_EQ(calls() - before, 5);
  /* The wrapper's RTLD_NEXT, from inside the preload, reached this library's malloc. */
  KT_CHECK(next() == own);
  kt_write(1, "wrapped\n");
  return kt_finish();
}
