// socket and socketpair. Kernels that do not know the type flags answer EINVAL or EPROTONOSUPPORT;
// the descriptors then get the two properties by fcntl.
#include <errno.h>
#include <fcntl.h>
#include <sys/socket.h>

#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

namespace {

constexpr int type_flags = SOCK_CLOEXEC | SOCK_NONBLOCK;

// Runs only on a descriptor that the retry has just made, so F_SETFL can write the whole status
// word without losing an earlier flag.
void apply_type_flags(int fd, int type) {
  if (type & SOCK_CLOEXEC) raw_syscall(SYS_fcntl, fd, F_SETFD, FD_CLOEXEC);
  if (type & SOCK_NONBLOCK) raw_syscall(SYS_fcntl, fd, F_SETFL, O_NONBLOCK | O_LARGEFILE);
}

// r is the raw result, a negative error number on failure. Both errors can also mean a bad domain
// or protocol, so a type without flags is not tried again: the second call would be identical.
bool retry_without_flags(long r, int type) {
  return (r == -EINVAL || r == -EPROTONOSUPPORT) && (type & type_flags);
}

}  // namespace

extern "C" {

KEST_EXPORT int socket(int domain, int type, int protocol) noexcept {
  long r = raw_syscall(SYS_socket, domain, type, protocol);
  if (retry_without_flags(r, type)) {
    r = raw_syscall(SYS_socket, domain, type & ~type_flags, protocol);
    if (r >= 0) apply_type_flags((int)r, type);
  }
  return (int)finish_syscall(r);
}

// A failed first call leaves no pair to close. The flags go on both ends, and fds is read only
// once the retry has succeeded.
KEST_EXPORT int socketpair(int domain, int type, int protocol, int fds[2]) noexcept {
  long r = raw_syscall(SYS_socketpair, domain, type, protocol, fds);
  if (retry_without_flags(r, type)) {
    r = raw_syscall(SYS_socketpair, domain, type & ~type_flags, protocol, fds);
    if (r >= 0) {
      apply_type_flags(fds[0], type);
      apply_type_flags(fds[1], type);
    }
  }
  return (int)finish_syscall(r);
}

}
