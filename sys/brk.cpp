// brk and sbrk: the program break.
#include <errno.h>
#include <unistd.h>

#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// The kernel answers with the break it ended up with; one short of the request means no memory.
KEST_EXPORT int brk(void *end) {
  uptr r = (uptr)raw_syscall(SYS_brk, end);
  return r < (uptr)end ? (int)finish_syscall(-ENOMEM) : 0;
}

KEST_EXPORT void *sbrk(intptr_t increment) {
  uptr old_end = (uptr)raw_syscall(SYS_brk, 0);
  if (!increment) return (void *)old_end;
  uptr want = old_end + (uptr)increment;
  if ((increment > 0 && want < old_end) || (increment < 0 && want > old_end))
    return (void *)finish_syscall(-ENOMEM);
  if ((uptr)raw_syscall(SYS_brk, want) != want) return (void *)finish_syscall(-ENOMEM);
  return (void *)old_end;
}

}
