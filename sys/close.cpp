// close.
#include <errno.h>

#include "runtime/cancellable_syscall.h"
#include "support/export.h"

using namespace kest;

// The descriptor is gone after an interrupted close as well, so EINTR is reported as success.
// (Asynchronous I/O, once it exists, must cancel or wait for the descriptor's requests first.)
extern "C" KEST_EXPORT int close(int fd) {
  long r = cancellable(SYS_close, fd);
  if (r == -EINTR) r = 0;
  return (int)finish_syscall(r);
}
