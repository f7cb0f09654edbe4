// read, readv, pread, preadv, preadv2: cancellation points.
#include <sys/uio.h>

#include "runtime/cancellable_syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

KEST_EXPORT ssize_t read(int fd, void *buf, size_t count) { return finish_syscall(cancellable(SYS_read, fd, buf, count)); }

KEST_EXPORT ssize_t readv(int fd, const struct iovec *iov, int count) {
  return finish_syscall(cancellable(SYS_readv, fd, iov, count));
}

KEST_EXPORT ssize_t pread(int fd, void *buf, size_t count, off_t offset) {
  return finish_syscall(cancellable(SYS_pread64, fd, buf, count, offset));
}

// The kernel takes the offset as two words (low, high); on a 64-bit system the high word is 0.
KEST_EXPORT ssize_t preadv(int fd, const struct iovec *iov, int count, off_t offset) {
  return finish_syscall(cancellable(SYS_preadv, fd, iov, count, offset, 0));
}

KEST_EXPORT ssize_t preadv2(int fd, const struct iovec *iov, int count, off_t offset, int flags) {
  return finish_syscall(cancellable(SYS_preadv2, fd, iov, count, offset, 0, flags));
}

}
