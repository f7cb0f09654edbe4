// statfs, fstatfs, statvfs and fstatvfs: the kernel's file-system record, and the POSIX record
// derived from it field by field.
#include <sys/statfs.h>
#include <sys/statvfs.h>

#include "runtime/syscall.h"
#include "support/export.h"

namespace kest {
namespace {

// The kernel's record on this architecture (every word 64 bits).
struct kernel_statfs {
  long type;
  long bsize;
  unsigned long blocks;
  unsigned long bfree;
  unsigned long bavail;
  unsigned long files;
  unsigned long ffree;
  int fsid[2];
  long namelen;
  long frsize;
  long flags;
  long spare[4];
};

// The kernel's mount-flag bit that only says the flags field is filled in.
constexpr long statfs_flags_valid = 0x20;

void to_statfs(const kernel_statfs &k, struct statfs *st) {
  *st = {};
  st->f_type = k.type;
  st->f_bsize = k.bsize;
  st->f_blocks = k.blocks;
  st->f_bfree = k.bfree;
  st->f_bavail = k.bavail;
  st->f_files = k.files;
  st->f_ffree = k.ffree;
  st->f_fsid.__val[0] = k.fsid[0];
  st->f_fsid.__val[1] = k.fsid[1];
  st->f_namelen = k.namelen;
  st->f_frsize = k.frsize;
  st->f_flags = k.flags;
}

// Older kernels leave the fragment size and the flags empty: the block size and "no flags" stand in.
void to_statvfs(const kernel_statfs &k, struct statvfs *st) {
  *st = {};
  st->f_bsize = (unsigned long)k.bsize;
  st->f_frsize = (unsigned long)(k.frsize ? k.frsize : k.bsize);
  st->f_blocks = k.blocks;
  st->f_bfree = k.bfree;
  st->f_bavail = k.bavail;
  st->f_files = k.files;
  st->f_ffree = k.ffree;
  st->f_favail = k.ffree;
  st->f_fsid = (unsigned long)(unsigned)k.fsid[0] | (unsigned long)(unsigned)k.fsid[1] << 32;
  st->f_flag = (k.flags & statfs_flags_valid) ? (unsigned long)(k.flags & ~statfs_flags_valid) : 0;
  st->f_namemax = (unsigned long)k.namelen;
}

}  // namespace
}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT int statfs(const char *path, struct statfs *st) {
  kernel_statfs k;
  long r = raw_syscall(SYS_statfs, path, &k);
  if (r == 0) to_statfs(k, st);
  return (int)finish_syscall(r);
}

KEST_EXPORT int fstatfs(int fd, struct statfs *st) {
  kernel_statfs k;
  long r = raw_syscall(SYS_fstatfs, fd, &k);
  if (r == 0) to_statfs(k, st);
  return (int)finish_syscall(r);
}

KEST_EXPORT int statvfs(const char *__restrict path, struct statvfs *__restrict st) {
  kernel_statfs k;
  long r = raw_syscall(SYS_statfs, path, &k);
  if (r == 0) to_statvfs(k, st);
  return (int)finish_syscall(r);
}

KEST_EXPORT int fstatvfs(int fd, struct statvfs *st) {
  kernel_statfs k;
  long r = raw_syscall(SYS_fstatfs, fd, &k);
  if (r == 0) to_statvfs(k, st);
  return (int)finish_syscall(r);
}

}
