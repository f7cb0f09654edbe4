// fstatat, fstat, stat, lstat and the obsolete __xstat names.
#include <errno.h>
#include <fcntl.h>
#include <stddef.h>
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

// On AArch64 the kernel's record and struct stat have one layout, checked here field by field, so
// the kernel fills the caller's record directly (it writes nothing when the call fails, and zeroes
// what it does not fill).
#define KEST_SAME_FIELD(k, u) \
  static_assert(offsetof(kernel_stat, k) == offsetof(struct stat, u) && sizeof(kernel_stat::k) == sizeof(stat::u))
KEST_SAME_FIELD(dev, st_dev);
KEST_SAME_FIELD(ino, st_ino);
KEST_SAME_FIELD(mode, st_mode);
KEST_SAME_FIELD(nlink, st_nlink);
KEST_SAME_FIELD(uid, st_uid);
KEST_SAME_FIELD(gid, st_gid);
KEST_SAME_FIELD(rdev, st_rdev);
KEST_SAME_FIELD(size, st_size);
KEST_SAME_FIELD(blksize, st_blksize);
KEST_SAME_FIELD(blocks, st_blocks);
KEST_SAME_FIELD(atime_sec, st_atim.tv_sec);
KEST_SAME_FIELD(atime_nsec, st_atim.tv_nsec);
KEST_SAME_FIELD(mtime_sec, st_mtim.tv_sec);
KEST_SAME_FIELD(mtime_nsec, st_mtim.tv_nsec);
KEST_SAME_FIELD(ctime_sec, st_ctim.tv_sec);
KEST_SAME_FIELD(ctime_nsec, st_ctim.tv_nsec);
#undef KEST_SAME_FIELD
static_assert(sizeof(kernel_stat) == sizeof(struct stat));

inline long kernel_fstatat(int fd, const char *path, struct stat *st, int flags) {
  return raw_syscall(SYS_newfstatat, fd, path, st, flags);
}

// fstat of a descriptor. An O_PATH descriptor may be refused with EBADF although it is valid:
// then the empty-path form, and failing that the descriptor's /proc path, answer.
[[gnu::noinline, gnu::cold]] long stat_refused_descriptor(int fd, struct stat *st) {
  if (raw_syscall(SYS_fcntl, fd, F_GETFD) < 0) return -EBADF;
  long r = kernel_fstatat(fd, "", st, AT_EMPTY_PATH);
  if (r != -EINVAL) return r;
  char path[descriptor_path_size];
  return kernel_fstatat(AT_FDCWD, descriptor_path(path, fd), st, 0);
}

inline long stat_descriptor(int fd, struct stat *st) {
  long r = kernel_fstatat(fd, "", st, AT_EMPTY_PATH);
  if (r == -EBADF) [[unlikely]]
    return stat_refused_descriptor(fd, st);
  return r;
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
