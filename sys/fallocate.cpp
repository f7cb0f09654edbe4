// fallocate, posix_fallocate, posix_fadvise and readahead.
#include <fcntl.h>

#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

KEST_EXPORT int fallocate(int fd, int mode, off_t offset, off_t length) {
  return (int)finish_syscall(raw_syscall(SYS_fallocate, fd, mode, offset, length));
}

// The POSIX forms return the error number and leave errno alone.
KEST_EXPORT int posix_fallocate(int fd, off_t offset, off_t length) {
  return (int)-raw_syscall(SYS_fallocate, fd, 0, offset, length);
}

KEST_EXPORT int posix_fadvise(int fd, off_t offset, off_t length, int advice) {
  return (int)-raw_syscall(SYS_fadvise64, fd, offset, length, advice);
}

KEST_EXPORT ssize_t readahead(int fd, off_t offset, size_t count) {
  return finish_syscall(raw_syscall(SYS_readahead, fd, offset, count));
}

}
