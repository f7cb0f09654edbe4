// write: one write system call.
#include "runtime/syscall.h"
#include "support/export.h"

extern "C" KEST_EXPORT long write(int fd, const void *buf, kest::usize count) {
  return kest::finish_syscall(kest::raw_syscall(SYS_write, fd, buf, count));
}
