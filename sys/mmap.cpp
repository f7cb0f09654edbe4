// mmap, munmap, mprotect, mremap and the other calls on mappings.
//
// munmap and MAP_FIXED mappings first wait until no thread is touching memory that may be unmapped
// under it (the unmap guard: an exiting thread's robust-list entries, process-shared objects).
#include <errno.h>
#include <stdarg.h>
#include <sys/mman.h>

#include "runtime/cancellable_syscall.h"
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

KEST_EXPORT void *mremap(void *old_addr, size_t old_length, size_t new_length, int flags, ...) {
  void *new_addr = nullptr;
  if (new_length >= 0x7fffffffffffffffUL) return (void *)finish_syscall(-ENOMEM);
  if (flags & MREMAP_FIXED) {
    va_list ap;
    va_start(ap, flags);
    new_addr = va_arg(ap, void *);
    va_end(ap);
    unmap_guard_wait();
  }
  return (void *)finish_syscall(raw_syscall(SYS_mremap, old_addr, old_length, new_length, flags, new_addr));
}

KEST_EXPORT int msync(void *addr, size_t length, int flags) {
  return (int)finish_syscall(cancellable(SYS_msync, addr, length, flags));
}

KEST_EXPORT int madvise(void *addr, size_t length, int advice) {
  return (int)finish_syscall(raw_syscall(SYS_madvise, addr, length, advice));
}

// Returns the error number. Linux's MADV_DONTNEED throws private data away, which the POSIX
// advice must never do, so that advice is accepted and ignored.
KEST_EXPORT int posix_madvise(void *addr, size_t length, int advice) {
  if (advice == POSIX_MADV_DONTNEED) return 0;
  return (int)-raw_syscall(SYS_madvise, addr, length, advice);
}

KEST_EXPORT int mincore(void *addr, size_t length, unsigned char *vec) {
  return (int)finish_syscall(raw_syscall(SYS_mincore, addr, length, vec));
}

KEST_EXPORT int mlock(const void *addr, size_t length) {
  return (int)finish_syscall(raw_syscall(SYS_mlock, addr, length));
}

KEST_EXPORT int mlock2(const void *addr, size_t length, unsigned flags) {
  return (int)finish_syscall(raw_syscall(SYS_mlock2, addr, length, flags));
}

KEST_EXPORT int munlock(const void *addr, size_t length) {
  return (int)finish_syscall(raw_syscall(SYS_munlock, addr, length));
}

KEST_EXPORT int mlockall(int flags) { return (int)finish_syscall(raw_syscall(SYS_mlockall, flags)); }

KEST_EXPORT int munlockall(void) { return (int)finish_syscall(raw_syscall(SYS_munlockall)); }

KEST_EXPORT int remap_file_pages(void *addr, size_t length, int prot, size_t page_offset, int flags) {
  return (int)finish_syscall(raw_syscall(SYS_remap_file_pages, addr, length, prot, page_offset, flags));
}

KEST_EXPORT int memfd_create(const char *name, unsigned flags) {
  return (int)finish_syscall(raw_syscall(SYS_memfd_create, name, flags));
}

}
