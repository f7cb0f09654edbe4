// link, linkat, symlink, symlinkat, readlink and readlinkat.
#include <fcntl.h>
#include <unistd.h>

#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

KEST_EXPORT int linkat(int old_dir, const char *old_path, int new_dir, const char *new_path, int flags) {
  return (int)finish_syscall(raw_syscall(SYS_linkat, old_dir, old_path, new_dir, new_path, flags));
}

KEST_EXPORT int link(const char *old_path, const char *new_path) {
  return linkat(AT_FDCWD, old_path, AT_FDCWD, new_path, 0);
}

KEST_EXPORT int symlinkat(const char *target, int dirfd, const char *path) {
  return (int)finish_syscall(raw_syscall(SYS_symlinkat, target, dirfd, path));
}

KEST_EXPORT int symlink(const char *target, const char *path) { return symlinkat(target, AT_FDCWD, path); }

// The kernel refuses a zero-sized buffer with EINVAL; a one-byte one is passed on as it is.
KEST_EXPORT ssize_t readlinkat(int dirfd, const char *__restrict path, char *__restrict buf, size_t size) {
  return finish_syscall(raw_syscall(SYS_readlinkat, dirfd, path, buf, size));
}

KEST_EXPORT ssize_t readlink(const char *__restrict path, char *__restrict buf, size_t size) {
  return readlinkat(AT_FDCWD, path, buf, size);
}

}
