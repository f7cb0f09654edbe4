// statx.
#include <sys/stat.h>

#include "runtime/syscall.h"
#include "support/export.h"

// Hands all five arguments to the kernel unchanged; finish_syscall turns the raw result into the C
// return value.
extern "C" KEST_EXPORT int statx(int dirfd, const char *__restrict path, int flags, unsigned mask,
                                 struct statx *__restrict st) {
  return (int)kest::finish_syscall(kest::raw_syscall(SYS_statx, dirfd, path, flags, mask, st));
}
