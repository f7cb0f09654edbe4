// write, writev, pwrite, pwritev, pwritev2: cancellation points.
#include <sys/uio.h>

#include "runtime/cancellable_syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// Each call passes its arguments straight to cancellable and gives the raw result to
// finish_syscall, which yields the ssize_t the caller gets.
KEST_EXPORT ssize_t write(int fd, const void *buf, size_t count) {
  return finish_syscall(cancellable(SYS_write, fd, buf, count));
}

KEST_EXPORT ssize_t writev(int fd, const struct iovec *iov, int count) {
  return finish_syscall(cancellable(SYS_writev, fd, iov, count));
}

KEST_EXPORT ssize_t pwrite(int fd, const void *buf, size_t count, off_t offset) {
  return finish_syscall(cancellable(SYS_pwrite64, fd, buf, count, offset));
}

// The kernel takes the position as two words; a 64-bit off_t fits whole in the low one, so the
// high one is 0.
KEST_EXPORT ssize_t pwritev(int fd, const struct iovec *iov, int count, off_t offset) {
  return finish_syscall(cancellable(SYS_pwritev, fd, iov, count, offset, 0));
}

// The 0 must stay before flags, since it fills the position's high word.
KEST_EXPORT ssize_t pwritev2(int fd, const struct iovec *iov, int count, off_t offset, int flags) {
  return finish_syscall(cancellable(SYS_pwritev2, fd, iov, count, offset, 0, flags));
}

}
