// getdents: the kernel's 64-bit directory records, read straight into the caller's buffer.
#include <dirent.h>
#include <limits.h>
#include <sys/types.h>

#include "runtime/syscall.h"
#include "support/export.h"

// The kernel takes the length as an int.
extern "C" KEST_EXPORT ssize_t getdents(int fd, void *buf, size_t len) {
  if (len > INT_MAX) len = INT_MAX;
  return kest::finish_syscall(kest::raw_syscall(SYS_getdents64, fd, buf, len));
}
