// fcntl: most commands pass through; F_SETFL, F_SETLKW, F_GETOWN and F_DUPFD_CLOEXEC need care.
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>

#include "runtime/cancellable_syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" KEST_EXPORT int fcntl(int fd, int cmd, ...) {
  va_list ap;
  va_start(ap, cmd);
  unsigned long arg = va_arg(ap, unsigned long);
  va_end(ap);
  switch (cmd) {
    case F_SETFL:
      arg |= O_LARGEFILE;
      break;
    case F_SETLKW:
      return (int)finish_syscall(cancellable(SYS_fcntl, fd, cmd, arg));
    case F_GETOWN: {
      // Plain F_GETOWN cannot return a negative process-group id without it looking like an error.
      struct f_owner_ex owner;
      long r = raw_syscall(SYS_fcntl, fd, F_GETOWN_EX, &owner);
      if (r == -EINVAL) return (int)finish_syscall(raw_syscall(SYS_fcntl, fd, F_GETOWN));
      if (r < 0) return (int)finish_syscall(r);
      return owner.type == F_OWNER_PGRP ? -owner.pid : owner.pid;
    }
    case F_DUPFD_CLOEXEC: {
      long r = raw_syscall(SYS_fcntl, fd, F_DUPFD_CLOEXEC, arg);
      if (r != -EINVAL) return (int)finish_syscall(r);
      // Either the argument was bad or the kernel does not know the command: a probe with
      // argument 0 tells which.
      long probe = raw_syscall(SYS_fcntl, fd, F_DUPFD_CLOEXEC, 0);
      if (probe >= 0) {
        raw_syscall(SYS_close, probe);
        return (int)finish_syscall(-EINVAL);
      }
      if (probe != -EINVAL) return (int)finish_syscall(-EINVAL);
      r = raw_syscall(SYS_fcntl, fd, F_DUPFD, arg);
      if (r >= 0) raw_syscall(SYS_fcntl, r, F_SETFD, FD_CLOEXEC);
      return (int)finish_syscall(r);
    }
    default:
      break;
  }
  return (int)finish_syscall(raw_syscall(SYS_fcntl, fd, cmd, arg));
}
