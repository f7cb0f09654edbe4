// unlink, unlinkat, rmdir, renameat, mkdir and mkdirat.
#include <fcntl.h>

#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// Removes, renames and creates directory entries through the kernel's directory-relative calls.
// The forms that take just a path pass AT_FDCWD, so relative paths start at the current directory,
// and they rely on the general form to set errno.
KEST_EXPORT int unlinkat(int dirfd, const char *path, int flags) {
  return (int)finish_syscall(raw_syscall(SYS_unlinkat, dirfd, path, flags));
}

KEST_EXPORT int unlink(const char *path) { return unlinkat(AT_FDCWD, path, 0); }

// AT_REMOVEDIR makes the same kernel call remove an empty directory instead of a file.
KEST_EXPORT int rmdir(const char *path) { return unlinkat(AT_FDCWD, path, AT_REMOVEDIR); }

KEST_EXPORT int renameat(int old_dir, const char *old_path, int new_dir, const char *new_path) {
  return (int)finish_syscall(raw_syscall(SYS_renameat, old_dir, old_path, new_dir, new_path));
}

KEST_EXPORT int mkdirat(int dirfd, const char *path, mode_t mode) {
  return (int)finish_syscall(raw_syscall(SYS_mkdirat, dirfd, path, mode));
}

KEST_EXPORT int mkdir(const char *path, mode_t mode) { return mkdirat(AT_FDCWD, path, mode); }

}
