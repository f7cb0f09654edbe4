/* The run-time loading interface on what every program already has loaded: symbol lookups in the
   global scope and through a handle (found and not found), RTLD_NEXT, dladdr, a dlopen of a
   library already loaded, and a walk of dl_iterate_phdr. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>

#include "bench.h"

static const char *const names[] = {"malloc", "free", "strlen", "memcpy", "getenv", "exit", "dlsym", "atexit"};
#define NAMES (sizeof names / sizeof names[0])

static int count_modules(struct dl_phdr_info *info, size_t size, void *data) {
  (void)info, (void)size;
  ++*(int *)data;
  return 0;
}

int main(void) {
  void *libc = dlopen("libc.so.6", RTLD_NOW);
  unsigned long i, n = 20000, t;
  Dl_info info;
  if (!libc) return 1;

  t = bench_now_ns();
  for (i = 0; i < n; i++) BENCH_KEEP(dlsym(RTLD_DEFAULT, names[i % NAMES]));
  bench_report("dlsym RTLD_DEFAULT, found", bench_now_ns() - t, n);

  t = bench_now_ns();
  for (i = 0; i < n; i++) BENCH_KEEP(dlsym(libc, names[i % NAMES]));
  bench_report("dlsym handle, found", bench_now_ns() - t, n);

  t = bench_now_ns();
  for (i = 0; i < n; i++) BENCH_KEEP(dlsym(RTLD_NEXT, names[i % NAMES]));
  bench_report("dlsym RTLD_NEXT, found", bench_now_ns() - t, n);

  t = bench_now_ns();
  for (i = 0; i < n; i++) {
    BENCH_KEEP(dlsym(RTLD_DEFAULT, "no_such_symbol_at_all"));
    BENCH_KEEP(dlerror());
  }
  bench_report("dlsym not found + dlerror", bench_now_ns() - t, n);

  {
    void *address = dlsym(libc, "getenv");
    t = bench_now_ns();
    for (i = 0; i < n / 10; i++) BENCH_KEEP(dladdr((char *)address + 8, &info));
    bench_report("dladdr in the C library", bench_now_ns() - t, n / 10);
  }

  t = bench_now_ns();
  for (i = 0; i < n; i++) BENCH_KEEP(dlopen("libc.so.6", RTLD_NOW));
  bench_report("dlopen of a loaded library", bench_now_ns() - t, n);

  t = bench_now_ns();
  for (i = 0; i < n; i++) {
    int modules = 0;
    dl_iterate_phdr(count_modules, &modules);
    BENCH_KEEP(modules);
  }
  bench_report("dl_iterate_phdr walk", bench_now_ns() - t, n);
  return 0;
}
