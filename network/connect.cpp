// connect: a cancellation point.
#include <sys/socket.h>

#include "runtime/cancellable_syscall.h"
#include "support/export.h"

using namespace kest;

// Issues connect through the cancellable system call path; finish_syscall produces the value the
// program sees.
extern "C" KEST_EXPORT int connect(int fd, const struct sockaddr *addr, socklen_t len) {
  return (int)finish_syscall(cancellable(SYS_connect, fd, addr, len));
}
