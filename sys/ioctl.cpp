// ioctl and isatty.
#include <errno.h>
#include <stdarg.h>
#include <sys/ioctl.h>

#include "runtime/syscall.h"
#include "runtime/thread_descriptor.h"
#include "support/export.h"

using namespace kest;

extern "C" {

KEST_EXPORT int ioctl(int fd, unsigned long request, ...) {
  va_list ap;
  va_start(ap, request);
  void *arg = va_arg(ap, void *);
  va_end(ap);
  return (int)finish_syscall(raw_syscall(SYS_ioctl, fd, request, arg));
}

// A descriptor is a terminal when the terminal window size can be read from it.
KEST_EXPORT int isatty(int fd) {
  struct winsize ws;
  long r = raw_syscall(SYS_ioctl, fd, TIOCGWINSZ, &ws);
  if (r == 0) return 1;
  current_thread()->errno_value = r == -EBADF ? EBADF : ENOTTY;
  return 0;
}

}
