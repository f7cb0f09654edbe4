// test: vm
/* The run-time loading interface without libraries of its own, linked dynamically and statically:
   the program's handle, lookups in the global scope, the error texts and their one-time delivery,
   handle checks. A static program has no loader: opening any file fails and nothing is found, but
   the handle checks and texts are the same. */
#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include "ktest.h"

static int has_interpreter(struct dl_phdr_info *info, size_t size, void *data) {
  int i;
  (void)size;
  for (i = 0; i < info->dlpi_phnum; i++)
    if (info->dlpi_phdr[i].p_type == PT_INTERP) *(int *)data = 1;
  return 1; /* the program is reported first: nothing else to see */
}

int main(void) {
  int dynamic = 0;
  void *self = dlopen(NULL, RTLD_LAZY);
  struct link_map *map = NULL;
  static char not_a_handle[16];

  KT_CHECK_EQ(dl_iterate_phdr(has_interpreter, &dynamic), 1);
  KT_CHECK(dlerror() == NULL);
  KT_CHECK(self != NULL);
  KT_CHECK(dlopen(NULL, RTLD_NOW | RTLD_GLOBAL) == self);
  KT_CHECK_EQ(dlclose(self), 0);
  KT_CHECK_EQ(dlinfo(self, RTLD_DI_LINKMAP, &map), 0);
  KT_CHECK(map == (struct link_map *)self);
  KT_CHECK(dlerror() == NULL);

  KT_CHECK_EQ(dlclose(not_a_handle), 1);
  KT_CHECK(kt_starts_with(dlerror(), "Invalid library handle 0x"));
  KT_CHECK(dlerror() == NULL);
  KT_CHECK_EQ(dlclose(NULL), 1);
  KT_CHECK_STR(dlerror(), "Invalid library handle 0x0");
  KT_CHECK_EQ(dlinfo(self, 7, &map), -1);
  KT_CHECK_STR(dlerror(), "Unsupported request 7");
  KT_CHECK(dlsym(RTLD_DEFAULT, "not_defined_anywhere") == NULL);
  KT_CHECK_STR(dlerror(), "Symbol not found: not_defined_anywhere");
  KT_CHECK(dlerror() == NULL);

  if (dynamic) {
    void *libc = dlopen("libc.so.6", RTLD_NOW);
    Dl_info info;
    KT_CHECK(libc != NULL);
    KT_CHECK(dlsym(self, "dlsym") != NULL);
    KT_CHECK(dlsym(RTLD_DEFAULT, "dlsym") == dlsym(libc, "dlsym"));
    KT_CHECK(dlsym(RTLD_NEXT, "dlsym") == dlsym(libc, "dlsym"));
    KT_CHECK_EQ(dladdr(dlsym(libc, "dlerror"), &info), 1);
    KT_CHECK_STR(info.dli_sname, "dlerror");
    KT_CHECK(dlopen("./not-there.so", RTLD_NOW) == NULL);
    KT_CHECK_STR(dlerror(), "Error loading shared library ./not-there.so: No such file or directory");
  } else {
    Dl_info info;
    KT_CHECK(dlopen("libc.so.6", RTLD_NOW) == NULL);
    KT_CHECK_STR(dlerror(), "Error loading shared library libc.so.6: Function not implemented");
    KT_CHECK(dlsym(self, "dlsym") == NULL);
    KT_CHECK_STR(dlerror(), "Symbol not found: dlsym");
    KT_CHECK_EQ(dladdr((void *)&main, &info), 0);
  }
  KT_CHECK(dlerror() == NULL);
  return kt_finish();
}
