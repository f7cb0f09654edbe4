// open, openat and creat.
#include <fcntl.h>
#include <stdarg.h>

#include "runtime/cancellable_syscall.h"
#include "support/export.h"

namespace kest {
namespace {

// O_LARGEFILE always goes to the kernel; O_CLOEXEC is also applied with F_SETFD, so that a kernel
// that ignores the open flag still hands out a close-on-exec descriptor.
int open_at(int dirfd, const char *path, int flags, unsigned mode) {
  long fd = cancellable(SYS_openat, dirfd, path, flags | O_LARGEFILE, mode);
  if (fd >= 0 && (flags & O_CLOEXEC)) raw_syscall(SYS_fcntl, fd, F_SETFD, FD_CLOEXEC);
  return (int)finish_syscall(fd);
}

// The mode argument exists only when the file may be created.
bool takes_mode(int flags) { return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE; }

}  // namespace
}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT int open(const char *path, int flags, ...) {
  unsigned mode = 0;
  if (takes_mode(flags)) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, unsigned);
    va_end(ap);
  }
  return open_at(AT_FDCWD, path, flags, mode);
}

KEST_EXPORT int openat(int dirfd, const char *path, int flags, ...) {
  unsigned mode = 0;
  if (takes_mode(flags)) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, unsigned);
    va_end(ap);
  }
  return open_at(dirfd, path, flags, mode);
}

KEST_EXPORT int creat(const char *path, mode_t mode) { return open_at(AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, mode); }

}
