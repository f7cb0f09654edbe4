/* A preloaded malloc that counts its calls and hands them to the next malloc. */
#include <dlfcn.h>
#include <stddef.h>
static void *(*next_malloc)(size_t);
static long calls;
void *malloc(size_t n) {
  if (!next_malloc) next_malloc = (void *(*)(size_t))dlsym(RTLD_NEXT, "malloc");
  ++calls;
  return next_malloc(n);
}
long wrapped_calls(void) { return calls; }
void *wrapped_next(void) { return (void *)next_malloc; }
