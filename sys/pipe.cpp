// pipe and pipe2.
#include <errno.h>
#include <fcntl.h>

#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// AArch64 has only pipe2; pipe is pipe2 without flags.
KEST_EXPORT int pipe(int fds[2]) { return (int)finish_syscall(raw_syscall(SYS_pipe2, fds, 0)); }

KEST_EXPORT int pipe2(int fds[2], int flags) {
  if (!flags) return pipe(fds);
  long r = raw_syscall(SYS_pipe2, fds, flags);
  // Any other result is final, success included.
  if (r != -ENOSYS) return (int)finish_syscall(r);
  // Only these two flags can be added afterwards with fcntl.
  if (flags & ~(O_CLOEXEC | O_NONBLOCK)) return (int)finish_syscall(-EINVAL);
  r = raw_syscall(SYS_pipe2, fds, 0);
  if (r < 0) return (int)finish_syscall(r);
  for (int i = 0; i < 2; ++i) {
    // Close-on-exec belongs to the descriptor and non-blocking to the open file, hence two
    // different fcntl commands, applied to both ends.
    if (flags & O_CLOEXEC) raw_syscall(SYS_fcntl, fds[i], F_SETFD, FD_CLOEXEC);
    if (flags & O_NONBLOCK) raw_syscall(SYS_fcntl, fds[i], F_SETFL, O_NONBLOCK | O_LARGEFILE);
  }
  return 0;
}

}
