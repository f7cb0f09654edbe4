// utimensat, futimens and the microsecond forms utime, utimes, futimes, lutimes and futimesat.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <utime.h>

#include "runtime/syscall.h"
#include "support/export.h"

namespace kest {
namespace {

// Microseconds become nanoseconds; null still means "now" for both times.
long set_times_us(int dirfd, const char *path, const struct timeval *tv, int flags) {
  if (!tv) return raw_syscall(SYS_utimensat, dirfd, path, nullptr, flags);
  struct timespec ts[2];
  for (int i = 0; i < 2; ++i) {
    // Checked before scaling, so the largest accepted value, 999999, becomes 999999000 and stays
    // below one second. The error is returned in the kernel's negative form because the callers
    // pass it to finish_syscall.
    if (tv[i].tv_usec < 0 || tv[i].tv_usec >= 1000000) return -EINVAL;
    ts[i].tv_sec = tv[i].tv_sec;
    ts[i].tv_nsec = tv[i].tv_usec * 1000;
  }
  return raw_syscall(SYS_utimensat, dirfd, path, ts, flags);
}

}  // namespace
}  // namespace kest

using namespace kest;

extern "C" {

// The times go through untouched, so the special values UTIME_NOW and UTIME_OMIT reach the kernel.
KEST_EXPORT int utimensat(int dirfd, const char *path, const struct timespec times[2], int flags) {
  return (int)finish_syscall(raw_syscall(SYS_utimensat, dirfd, path, times, flags));
}

// The kernel takes a null path with a descriptor as "this descriptor".
KEST_EXPORT int futimens(int fd, const struct timespec times[2]) {
  return (int)finish_syscall(raw_syscall(SYS_utimensat, fd, nullptr, times, 0));
}

KEST_EXPORT int utime(const char *path, const struct utimbuf *times) {
  // Null means "now" and must be handled before the record is read.
  if (!times) return (int)finish_syscall(raw_syscall(SYS_utimensat, AT_FDCWD, path, nullptr, 0));
  // The kernel expects the access time first and the modification time second; this form carries
  // whole seconds.
  struct timespec ts[2] = {{times->actime, 0}, {times->modtime, 0}};
  return (int)finish_syscall(raw_syscall(SYS_utimensat, AT_FDCWD, path, ts, 0));
}

KEST_EXPORT int utimes(const char *path, const struct timeval times[2]) {
  return (int)finish_syscall(set_times_us(AT_FDCWD, path, times, 0));
}

// The flag changes the times of a symbolic link itself, where utimes follows it.
KEST_EXPORT int lutimes(const char *path, const struct timeval times[2]) {
  return (int)finish_syscall(set_times_us(AT_FDCWD, path, times, AT_SYMLINK_NOFOLLOW));
}

// The null path makes the kernel act on the descriptor, as in futimens.
KEST_EXPORT int futimes(int fd, const struct timeval times[2]) {
  return (int)finish_syscall(set_times_us(fd, nullptr, times, 0));
}

KEST_EXPORT int futimesat(int dirfd, const char *path, const struct timeval times[2]) {
  return (int)finish_syscall(set_times_us(dirfd, path, times, 0));
}

}
