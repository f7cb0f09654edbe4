// ftruncate, truncate, fsync and fdatasync.
#include <unistd.h>

#include "runtime/cancellable_syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// Sets file lengths and flushes file data. The two sync calls can wait for the device and are
// therefore made cancellable; the truncations are plain calls.
KEST_EXPORT int ftruncate(int fd, off_t length) { return (int)finish_syscall(raw_syscall(SYS_ftruncate, fd, length)); }

KEST_EXPORT int truncate(const char *path, off_t length) {
  return (int)finish_syscall(raw_syscall(SYS_truncate, path, length));
}

KEST_EXPORT int fsync(int fd) { return (int)finish_syscall(cancellable(SYS_fsync, fd)); }

KEST_EXPORT int fdatasync(int fd) { return (int)finish_syscall(cancellable(SYS_fdatasync, fd)); }

}
