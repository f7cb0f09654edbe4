// getauxval: a value from the auxiliary vector; AT_SECURE answers from the secure-mode flag.
#include <errno.h>

#include "loader/elf.h"
#include "runtime/thread_descriptor.h"
#include "support/export.h"

using namespace kest;

extern "C" {

KEST_EXPORT unsigned long getauxval(unsigned long type) {
  if (type == elf::at_secure) return libc_globals.secure_mode;
  if (const uptr *a = libc_globals.aux_vector)
    for (; a[0] != elf::at_null; a += 2)
      if (a[0] == type) return a[1];
  current_thread()->errno_value = ENOENT;
  return 0;
}
KEST_ALIAS(getauxval, __getauxval);

}
