// mmap, munmap and mprotect.
//
// munmap and MAP_FIXED mappings first wait until no thread is touching memory that may be unmapped
// under it (the unmap guard: an exiting thread's robust-list entries, process-shared objects).
#include <errno.h>
#include <sys/mman.h>

#include "runtime/syscall.h"
#include "runtime/thread_descriptor.h"
#include "support/export.h"
#include "thread/thread.h"

using namespace kest;

extern "C" {

KEST_EXPORT void *mmap(void *addr, size_t length, int prot, int flags, int fd, off_t offset) {
  if (offset & 4095) return (void *)finish_syscall(-EINVAL);
  if (length >= 0x7fffffffffffffffUL) return (void *)finish_syscall(-ENOMEM);
  if (flags & MAP_FIXED) unmap_guard_wait();
  long r = raw_syscall(SYS_mmap, addr, length, prot, flags, fd, offset);
  // An anonymous mapping the kernel refuses for lack of room answers EPERM; the caller's view is
  // that memory ran out.
  if (r == -EPERM && !addr && (flags & MAP_ANONYMOUS) && !(flags & MAP_FIXED)) r = -ENOMEM;
  return (void *)finish_syscall(r);
}

KEST_EXPORT int munmap(void *addr, size_t length) {
  unmap_guard_wait();
  return (int)finish_syscall(raw_syscall(SYS_munmap, addr, length));
}

// The range is widened to whole pages.
KEST_EXPORT int mprotect(void *addr, size_t length, int prot) {
  uptr page = libc_globals.page_bytes ? libc_globals.page_bytes : 4096;
  uptr start = align_down((uptr)addr, page);
  uptr end = align_up((uptr)addr + length, page);
  return (int)finish_syscall(raw_syscall(SYS_mprotect, start, end - start, prot));
}

}
