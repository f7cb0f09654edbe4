// accept and accept4: cancellation points.
#include <errno.h>
#include <fcntl.h>
#include <sys/socket.h>

#include "runtime/cancellable_syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// Waits for a connection through the cancellable system call; finish_syscall takes the raw result,
// where errors are negated errno values. accept4 builds on the same call when flags are zero or
// its own system call is refused.
KEST_EXPORT int accept(int fd, struct sockaddr *__restrict addr, socklen_t *__restrict len) {
  return (int)finish_syscall(cancellable(SYS_accept, fd, addr, len));
}

KEST_EXPORT int accept4(int fd, struct sockaddr *__restrict addr, socklen_t *__restrict len, int flags) {
  if (!flags) return accept(fd, addr, len);
  long r = cancellable(SYS_accept4, fd, addr, len, flags);
  // EINVAL is retried too; if the socket itself caused it, plain accept reports it again.
  if (r != -EINVAL && r != -ENOSYS) return (int)finish_syscall(r);
  // A kernel without accept4: the two flags are set afterwards.
  if (flags & ~(SOCK_CLOEXEC | SOCK_NONBLOCK)) return (int)finish_syscall(-EINVAL);
  r = cancellable(SYS_accept, fd, addr, len);
  if (r < 0) return (int)finish_syscall(r);
  if (flags & SOCK_CLOEXEC) raw_syscall(SYS_fcntl, r, F_SETFD, FD_CLOEXEC);
  if (flags & SOCK_NONBLOCK) raw_syscall(SYS_fcntl, r, F_SETFL, O_NONBLOCK | O_LARGEFILE);
  return (int)r;
}

}
