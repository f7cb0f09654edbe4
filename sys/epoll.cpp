// epoll, eventfd, signalfd and timerfd.
#include <errno.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <sys/timerfd.h>

#include "process/signal_kernel.h"
#include "runtime/cancellable_syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// Wraps the kernel's epoll, eventfd, signalfd and timerfd calls. The calls that may block, which
// are the epoll waits and the eventfd reads and writes, go through cancellable, the others through
// raw_syscall, and finish_syscall makes the C result from either. epoll_create and epoll_wait are
// built on epoll_create1 and epoll_pwait.
KEST_EXPORT int epoll_create1(int flags) { return (int)finish_syscall(raw_syscall(SYS_epoll_create1, flags)); }

// The size is only a hint, but it must be positive.
KEST_EXPORT int epoll_create(int size) {
  // Checked here because epoll_create1 takes no size and so could not reject a bad one.
  if (size <= 0) return (int)finish_syscall(-EINVAL);
  return epoll_create1(0);
}

KEST_EXPORT int epoll_ctl(int epfd, int op, int fd, struct epoll_event *event) {
  return (int)finish_syscall(raw_syscall(SYS_epoll_ctl, epfd, op, fd, event));
}

KEST_EXPORT int epoll_pwait(int epfd, struct epoll_event *events, int count, int timeout, const sigset_t *mask) {
  // The kernel compares the size it is given with that of its own signal set, so sizeof(sigset_t)
  // is not used.
  return (int)finish_syscall(cancellable(SYS_epoll_pwait, epfd, events, count, timeout, mask, kernel_sigset_bytes));
}

KEST_EXPORT int epoll_wait(int epfd, struct epoll_event *events, int count, int timeout) {
  // A null mask leaves the thread's signal mask as it is during the wait.
  return epoll_pwait(epfd, events, count, timeout, nullptr);
}

KEST_EXPORT int epoll_pwait2(int epfd, struct epoll_event *events, int count, const struct timespec *timeout,
                             const sigset_t *mask) {
  return (int)finish_syscall(cancellable(SYS_epoll_pwait2, epfd, events, count, timeout, mask, kernel_sigset_bytes));
}

KEST_EXPORT int eventfd(unsigned initial, int flags) { return (int)finish_syscall(raw_syscall(SYS_eventfd2, initial, flags)); }

// A counter is read and written as one 8-byte value; anything else is a failure.
KEST_EXPORT int eventfd_read(int fd, eventfd_t *value) {
  long r = cancellable(SYS_read, fd, value, sizeof *value);
  // Success is 0, not the byte count. A negative result keeps its own error, and a short count
  // such as 4 becomes EIO.
  return r == (long)sizeof *value ? 0 : (int)finish_syscall(r < 0 ? r : -EIO);
}

KEST_EXPORT int eventfd_write(int fd, eventfd_t value) {
  long r = cancellable(SYS_write, fd, &value, sizeof value);
  return r == (long)sizeof value ? 0 : (int)finish_syscall(r < 0 ? r : -EIO);
}

KEST_EXPORT int signalfd(int fd, const sigset_t *mask, int flags) {
  // An fd of -1 asks for a new descriptor; otherwise the mask of an existing signalfd is replaced.
  return (int)finish_syscall(raw_syscall(SYS_signalfd4, fd, mask, kernel_sigset_bytes, flags));
}

KEST_EXPORT int timerfd_create(clockid_t clock, int flags) {
  return (int)finish_syscall(raw_syscall(SYS_timerfd_create, clock, flags));
}

KEST_EXPORT int timerfd_settime(int fd, int flags, const struct itimerspec *value, struct itimerspec *old) {
  return (int)finish_syscall(raw_syscall(SYS_timerfd_settime, fd, flags, value, old));
}

KEST_EXPORT int timerfd_gettime(int fd, struct itimerspec *value) {
  return (int)finish_syscall(raw_syscall(SYS_timerfd_gettime, fd, value));
}

}
