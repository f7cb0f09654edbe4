// sendfile, splice, tee, vmsplice and copy_file_range: copies between descriptors in the kernel.
#include <fcntl.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// Passes each copy request to the kernel with its arguments unchanged, and finish_syscall turns
// the answer into the usual result and errno. The count returned can be smaller than the one asked
// for, so a caller with more to move calls again.
KEST_EXPORT ssize_t sendfile(int out_fd, int in_fd, off_t *offset, size_t count) {
  return finish_syscall(raw_syscall(SYS_sendfile, out_fd, in_fd, offset, count));
}

// A null offset means the descriptor's own file position is used and advanced.
KEST_EXPORT ssize_t splice(int in_fd, off_t *in_offset, int out_fd, off_t *out_offset, size_t count,
                           unsigned flags) {
  return finish_syscall(raw_syscall(SYS_splice, in_fd, in_offset, out_fd, out_offset, count, flags));
}

KEST_EXPORT ssize_t tee(int in_fd, int out_fd, size_t count, unsigned flags) {
  return finish_syscall(raw_syscall(SYS_tee, in_fd, out_fd, count, flags));
}

// Here count is the number of iovec entries, while the result is in bytes.
KEST_EXPORT ssize_t vmsplice(int fd, const struct iovec *iov, size_t count, unsigned flags) {
  return finish_syscall(raw_syscall(SYS_vmsplice, fd, iov, count, flags));
}

KEST_EXPORT ssize_t copy_file_range(int in_fd, off_t *in_offset, int out_fd, off_t *out_offset, size_t count,
                                    unsigned flags) {
  return finish_syscall(raw_syscall(SYS_copy_file_range, in_fd, in_offset, out_fd, out_offset, count, flags));
}

}
