// fstatat, fstat, stat, lstat and the obsolete __xstat names, with struct stat filled field by
// field from the kernel's record.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "runtime/syscall.h"
#include "support/export.h"
#include "sys/descriptor_path.h"

namespace kest {
namespace {

// The kernel's stat record on AArch64.
struct kernel_stat {
  unsigned long dev;
  unsigned long ino;
  unsigned int mode;
  unsigned int nlink;
  unsigned int uid;
  unsigned int gid;
  unsigned long rdev;
  unsigned long pad1;
  long size;
  int blksize;
  int pad2;
  long blocks;
  long atime_sec;
  unsigned long atime_nsec;
  long mtime_sec;
  unsigned long mtime_nsec;
  long ctime_sec;
  unsigned long ctime_nsec;
  unsigned int unused[2];
};

long kernel_fstatat(int fd, const char *path, struct stat *st, int flags) {
  kernel_stat k;
  long r = raw_syscall(SYS_newfstatat, fd, path, &k, flags);
  if (r < 0) return r;
  *st = {};
  st->st_dev = k.dev;
  st->st_ino = k.ino;
  st->st_mode = k.mode;
  st->st_nlink = k.nlink;
  st->st_uid = k.uid;
  st->st_gid = k.gid;
  st->st_rdev = k.rdev;
  st->st_size = k.size;
  st->st_blksize = k.blksize;
  st->st_blocks = k.blocks;
  st->st_atim.tv_sec = k.atime_sec;
  st->st_atim.tv_nsec = (long)k.atime_nsec;
  st->st_mtim.tv_sec = k.mtime_sec;
  st->st_mtim.tv_nsec = (long)k.mtime_nsec;
  st->st_ctim.tv_sec = k.ctime_sec;
  st->st_ctim.tv_nsec = (long)k.ctime_nsec;
  return 0;
}

// fstat of a descriptor. An O_PATH descriptor may be refused with EBADF although it is valid:
// then the empty-path form, and failing that the descriptor's /proc path, answer.
long stat_descriptor(int fd, struct stat *st) {
  long r = kernel_fstatat(fd, "", st, AT_EMPTY_PATH);
  if (r != -EBADF || raw_syscall(SYS_fcntl, fd, F_GETFD) < 0) return r;
  r = kernel_fstatat(fd, "", st, AT_EMPTY_PATH);
  if (r != -EINVAL) return r;
  char path[descriptor_path_size];
  return kernel_fstatat(AT_FDCWD, descriptor_path(path, fd), st, 0);
}

}  // namespace
}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT int fstatat(int fd, const char *__restrict path, struct stat *__restrict st, int flags) {
  if (fd >= 0 && path[0] == 0 && flags == AT_EMPTY_PATH) return (int)finish_syscall(stat_descriptor(fd, st));
  return (int)finish_syscall(kernel_fstatat(fd, path, st, flags));
}

KEST_EXPORT int fstat(int fd, struct stat *st) {
  if (fd < 0) return (int)finish_syscall(-EBADF);
  return (int)finish_syscall(stat_descriptor(fd, st));
}

KEST_EXPORT int stat(const char *__restrict path, struct stat *__restrict st) {
  return (int)finish_syscall(kernel_fstatat(AT_FDCWD, path, st, 0));
}

KEST_EXPORT int lstat(const char *__restrict path, struct stat *__restrict st) {
  return (int)finish_syscall(kernel_fstatat(AT_FDCWD, path, st, AT_SYMLINK_NOFOLLOW));
}

// The version argument of the old names is ignored: there is only one record layout.
KEST_EXPORT int __xstat(int, const char *path, struct stat *st) { return stat(path, st); }
KEST_EXPORT int __lxstat(int, const char *path, struct stat *st) { return lstat(path, st); }
KEST_EXPORT int __fxstat(int, int fd, struct stat *st) { return fstat(fd, st); }
KEST_EXPORT int __fxstatat(int, int fd, const char *path, struct stat *st, int flags) {
  return fstatat(fd, path, st, flags);
}

}
