// inotify_init, inotify_init1, inotify_add_watch, inotify_rm_watch, fanotify_init and fanotify_mark.
#include <fcntl.h>
#include <sys/fanotify.h>
#include <sys/inotify.h>

#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

KEST_EXPORT int inotify_init1(int flags) { return (int)finish_syscall(raw_syscall(SYS_inotify_init1, flags)); }

KEST_EXPORT int inotify_init(void) { return inotify_init1(0); }

KEST_EXPORT int inotify_add_watch(int fd, const char *path, uint32_t mask) {
  return (int)finish_syscall(raw_syscall(SYS_inotify_add_watch, fd, path, mask));
}

KEST_EXPORT int inotify_rm_watch(int fd, int wd) { return (int)finish_syscall(raw_syscall(SYS_inotify_rm_watch, fd, wd)); }

// The event descriptors the kernel opens for the listener get O_LARGEFILE like every other.
KEST_EXPORT int fanotify_init(unsigned flags, unsigned event_flags) {
  return (int)finish_syscall(raw_syscall(SYS_fanotify_init, flags, event_flags | O_LARGEFILE));
}

KEST_EXPORT int fanotify_mark(int fd, unsigned flags, uint64_t mask, int dirfd, const char *path) {
  return (int)finish_syscall(raw_syscall(SYS_fanotify_mark, fd, flags, mask, dirfd, path));
}

}
