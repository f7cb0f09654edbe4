// dup, dup2 and dup3.
#include <errno.h>
#include <fcntl.h>

#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

KEST_EXPORT int dup(int fd) { return (int)finish_syscall(raw_syscall(SYS_dup, fd)); }

// EBUSY is the kernel's transient answer while the target descriptor is being opened by another
// thread: it is retried.
KEST_EXPORT int dup3(int old_fd, int new_fd, int flags) {
  long r;
  do r = raw_syscall(SYS_dup3, old_fd, new_fd, flags);
  while (r == -EBUSY);
  return (int)finish_syscall(r);
}

// dup3 rejects equal descriptors; dup2 answers them after checking the descriptor is open.
KEST_EXPORT int dup2(int old_fd, int new_fd) {
  if (old_fd == new_fd) {
    long r = raw_syscall(SYS_fcntl, old_fd, F_GETFD);
    return (int)finish_syscall(r < 0 ? r : old_fd);
  }
  long r;
  do r = raw_syscall(SYS_dup3, old_fd, new_fd, 0);
  while (r == -EBUSY);
  return (int)finish_syscall(r);
}

}
