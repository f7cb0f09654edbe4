// lseek.
#include <unistd.h>

#include "runtime/syscall.h"
#include "support/export.h"

// Hands the seek to the kernel and returns the resulting offset or error.
extern "C" KEST_EXPORT off_t lseek(int fd, off_t offset, int whence) {
  return kest::finish_syscall(kest::raw_syscall(SYS_lseek, fd, offset, whence));
}
