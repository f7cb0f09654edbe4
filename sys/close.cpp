// close.
#include <errno.h>

#include "runtime/cancellable_syscall.h"
#include "support/atomic.h"
#include "support/export.h"
#include "sys/aio.h"

using namespace kest;

// The descriptor's asynchronous requests are cancelled (or, when they cannot be, waited for)
// first. The descriptor is gone after an interrupted close as well, so EINTR is reported as success.
extern "C" KEST_EXPORT int close(int fd) {
  if (atomic_load(&aio_queue_count)) cancel_descriptor_requests(fd);
  long r = cancellable(SYS_close, fd);
  if (r == -EINTR) r = 0;
  return (int)finish_syscall(r);
}
