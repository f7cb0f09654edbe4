// getrandom: a cancellation point, since it may block until the kernel's pool is ready.
#include <sys/random.h>

#include "runtime/cancellable_syscall.h"
#include "support/export.h"

extern "C" KEST_EXPORT ssize_t getrandom(void *buf, size_t length, unsigned flags) {
  return kest::finish_syscall(kest::cancellable(SYS_getrandom, buf, length, flags));
}
