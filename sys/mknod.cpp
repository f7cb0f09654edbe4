// mknod, mknodat, mkfifo, mkfifoat and the obsolete __xmknod names.
#include <fcntl.h>
#include <sys/stat.h>

#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

KEST_EXPORT int mknodat(int dirfd, const char *path, mode_t mode, dev_t dev) {
  return (int)finish_syscall(raw_syscall(SYS_mknodat, dirfd, path, mode, dev));
}

KEST_EXPORT int mknod(const char *path, mode_t mode, dev_t dev) { return mknodat(AT_FDCWD, path, mode, dev); }

KEST_EXPORT int mkfifoat(int dirfd, const char *path, mode_t mode) {
  return mknodat(dirfd, path, mode | S_IFIFO, 0);
}

KEST_EXPORT int mkfifo(const char *path, mode_t mode) { return mkfifoat(AT_FDCWD, path, mode); }

// The version argument of the old names is ignored; the device is passed by address.
KEST_EXPORT int __xmknod(int, const char *path, mode_t mode, dev_t *dev) { return mknod(path, mode, *dev); }
KEST_EXPORT int __xmknodat(int, int dirfd, const char *path, mode_t mode, dev_t *dev) {
  return mknodat(dirfd, path, mode, *dev);
}

}
