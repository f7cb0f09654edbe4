// sync, syncfs and sync_file_range.
#include <fcntl.h>
#include <unistd.h>

#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// Thin wrappers that hand their arguments to the kernel unchanged; sync has no result to report,
// so it alone skips finish_syscall.
KEST_EXPORT void sync(void) { raw_syscall(SYS_sync); }

KEST_EXPORT int syncfs(int fd) { return (int)finish_syscall(raw_syscall(SYS_syncfs, fd)); }

KEST_EXPORT int sync_file_range(int fd, off_t offset, off_t length, unsigned flags) {
  return (int)finish_syscall(raw_syscall(SYS_sync_file_range, fd, offset, length, flags));
}

}
