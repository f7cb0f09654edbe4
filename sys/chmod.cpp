// chmod, fchmod, fchmodat and lchmod.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "runtime/syscall.h"
#include "support/export.h"
#include "sys/descriptor_path.h"

namespace kest {
namespace {

// Without the flag-taking kernel call, a mode change that must not follow a final symbolic link
// is done through an O_PATH descriptor of the file itself, after making sure it is no link: the
// mode of a link cannot be changed on Linux.
long chmod_nofollow(int dirfd, const char *path, mode_t mode) {
  struct stat st;
  long r = raw_syscall(SYS_newfstatat, dirfd, path, &st, AT_SYMLINK_NOFOLLOW);
  if (r < 0) return r;
  if (S_ISLNK(st.st_mode)) return -EOPNOTSUPP;
  long fd = raw_syscall(SYS_openat, dirfd, path, O_RDONLY | O_PATH | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fd == -ELOOP ? -EOPNOTSUPP : fd;
  char proc[descriptor_path_size];
  descriptor_path(proc, (int)fd);
  r = raw_syscall(SYS_newfstatat, AT_FDCWD, proc, &st, 0);
  if (r == 0 && S_ISLNK(st.st_mode)) r = -EOPNOTSUPP;
  if (r == 0) r = raw_syscall(SYS_fchmodat, AT_FDCWD, proc, mode);
  raw_syscall(SYS_close, fd);
  return r;
}

long change_mode_at(int dirfd, const char *path, mode_t mode, int flags) {
  if (!flags) return raw_syscall(SYS_fchmodat, dirfd, path, mode);
  long r = raw_syscall(SYS_fchmodat2, dirfd, path, mode, flags);
  if (r != -ENOSYS) return r;
  if (flags != AT_SYMLINK_NOFOLLOW) return -EINVAL;
  return chmod_nofollow(dirfd, path, mode);
}

}  // namespace
}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT int fchmodat(int dirfd, const char *path, mode_t mode, int flags) {
  return (int)finish_syscall(change_mode_at(dirfd, path, mode, flags));
}

KEST_EXPORT int chmod(const char *path, mode_t mode) {
  return (int)finish_syscall(raw_syscall(SYS_fchmodat, AT_FDCWD, path, mode));
}

KEST_EXPORT int lchmod(const char *path, mode_t mode) {
  return (int)finish_syscall(change_mode_at(AT_FDCWD, path, mode, AT_SYMLINK_NOFOLLOW));
}

// An O_PATH descriptor is refused with EBADF although it is valid: its /proc path answers.
KEST_EXPORT int fchmod(int fd, mode_t mode) {
  long r = raw_syscall(SYS_fchmod, fd, mode);
  if (r != -EBADF || raw_syscall(SYS_fcntl, fd, F_GETFD) < 0) return (int)finish_syscall(r);
  char proc[descriptor_path_size];
  return (int)finish_syscall(raw_syscall(SYS_fchmodat, AT_FDCWD, descriptor_path(proc, fd), mode));
}

}
