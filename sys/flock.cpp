// flock.
#include <sys/file.h>

#include "runtime/syscall.h"
#include "support/export.h"

// Hands the whole-file lock request to the kernel and converts its result.
extern "C" KEST_EXPORT int flock(int fd, int operation) {
  return (int)kest::finish_syscall(kest::raw_syscall(SYS_flock, fd, operation));
}
