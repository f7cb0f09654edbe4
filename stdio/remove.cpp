// remove and rename.
#include <errno.h>
#include <fcntl.h>

#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// A directory is removed too.
KEST_EXPORT int remove(const char *path) {
  long r = raw_syscall(SYS_unlinkat, AT_FDCWD, path, 0);
  // Only EISDIR leads to the second call, so any other failure of the first is returned as it is.
  // A directory that is not empty fails here.
  if (r == -EISDIR) r = raw_syscall(SYS_unlinkat, AT_FDCWD, path, AT_REMOVEDIR);
  return (int)finish_syscall(r);
}

KEST_EXPORT int rename(const char *old_path, const char *new_path) {
  return (int)finish_syscall(raw_syscall(SYS_renameat, AT_FDCWD, old_path, AT_FDCWD, new_path));
}

}
