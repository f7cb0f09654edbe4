// chown, fchown, lchown and fchownat.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "runtime/syscall.h"
#include "support/export.h"
#include "sys/descriptor_path.h"

using namespace kest;

extern "C" {

// Changes the owner and group of a file. The three path forms differ only in the directory and
// flags they hand to the kernel's fchownat call, while fchown tries the descriptor itself first
// and falls back to its /proc path.
KEST_EXPORT int fchownat(int dirfd, const char *path, uid_t owner, gid_t group, int flags) {
  return (int)finish_syscall(raw_syscall(SYS_fchownat, dirfd, path, owner, group, flags));
}

KEST_EXPORT int chown(const char *path, uid_t owner, gid_t group) {
  return (int)finish_syscall(raw_syscall(SYS_fchownat, AT_FDCWD, path, owner, group, 0));
}

KEST_EXPORT int lchown(const char *path, uid_t owner, gid_t group) {
  return (int)finish_syscall(raw_syscall(SYS_fchownat, AT_FDCWD, path, owner, group, AT_SYMLINK_NOFOLLOW));
}

// An O_PATH descriptor is refused with EBADF although it is valid: its /proc path answers.
KEST_EXPORT int fchown(int fd, uid_t owner, gid_t group) {
  long r = raw_syscall(SYS_fchown, fd, owner, group);
  // F_GETFD works on an O_PATH descriptor, so if it fails too, fd is not open and the first EBADF
  // stands.
  if (r != -EBADF || raw_syscall(SYS_fcntl, fd, F_GETFD) < 0) return (int)finish_syscall(r);
  char proc[descriptor_path_size];
  return (int)finish_syscall(raw_syscall(SYS_fchownat, AT_FDCWD, descriptor_path(proc, fd), owner, group, 0));
}

}
