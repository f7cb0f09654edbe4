// The socket calls that never block: plain system calls.
#include <sys/ioctl.h>
#include <sys/socket.h>

#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

namespace {
// The request sockatmark passes to ioctl; the kernel answers by storing an int through the third
// argument.
constexpr unsigned long siocatmark = 0x8905;
}

extern "C" {

KEST_EXPORT int bind(int fd, const struct sockaddr *addr, socklen_t len) noexcept {
  return (int)finish_syscall(raw_syscall(SYS_bind, fd, addr, len));
}

KEST_EXPORT int listen(int fd, int backlog) noexcept {
  return (int)finish_syscall(raw_syscall(SYS_listen, fd, backlog));
}

KEST_EXPORT int shutdown(int fd, int how) noexcept {
  return (int)finish_syscall(raw_syscall(SYS_shutdown, fd, how));
}

// len works both ways: the caller sets it to the room at addr, and the kernel replaces it with the
// address's real length. A result larger than the room means the address was cut short.
KEST_EXPORT int getsockname(int fd, struct sockaddr *__restrict addr, socklen_t *__restrict len) noexcept {
  return (int)finish_syscall(raw_syscall(SYS_getsockname, fd, addr, len));
}

KEST_EXPORT int getpeername(int fd, struct sockaddr *__restrict addr, socklen_t *__restrict len) noexcept {
  return (int)finish_syscall(raw_syscall(SYS_getpeername, fd, addr, len));
}

// As with getsockname, len carries the size of value in and the size of the result out.
KEST_EXPORT int getsockopt(int fd, int level, int name, void *__restrict value,
                           socklen_t *__restrict len) noexcept {
  return (int)finish_syscall(raw_syscall(SYS_getsockopt, fd, level, name, value, len));
}

KEST_EXPORT int setsockopt(int fd, int level, int name, const void *value, socklen_t len) noexcept {
  return (int)finish_syscall(raw_syscall(SYS_setsockopt, fd, level, name, value, len));
}

// The kernel fills mark only when the ioctl succeeds, so mark is read only if r is not negative.
// The result is 1 at the mark, 0 elsewhere and -1 on failure.
KEST_EXPORT int sockatmark(int fd) noexcept {
  int mark;
  long r = raw_syscall(SYS_ioctl, fd, siocatmark, &mark);
  return r < 0 ? (int)finish_syscall(r) : mark;
}

}
