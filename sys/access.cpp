// access, faccessat and eaccess.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// With flags the newer call is needed. When the kernel lacks it, AT_EACCESS can still be answered
// by the plain call as long as the real and effective ids agree.
// (A process whose ids differ would need a helper process that takes the effective ids as its
// real ones; that is not done here and answers ENOSYS.)
KEST_EXPORT int faccessat(int dirfd, const char *path, int amode, int flags) {
  if (!flags) return (int)finish_syscall(raw_syscall(SYS_faccessat, dirfd, path, amode));
  long r = raw_syscall(SYS_faccessat2, dirfd, path, amode, flags);
  if (r != -ENOSYS) return (int)finish_syscall(r);
  if (flags & ~AT_EACCESS) return (int)finish_syscall(-EINVAL);
  if (raw_syscall(SYS_getuid) == raw_syscall(SYS_geteuid) && raw_syscall(SYS_getgid) == raw_syscall(SYS_getegid))
    return (int)finish_syscall(raw_syscall(SYS_faccessat, dirfd, path, amode));
  return (int)finish_syscall(-ENOSYS);
}

KEST_EXPORT int access(const char *path, int amode) { return faccessat(AT_FDCWD, path, amode, 0); }

KEST_EXPORT int eaccess(const char *path, int amode) { return faccessat(AT_FDCWD, path, amode, AT_EACCESS); }
KEST_EXPORT int euidaccess(const char *path, int amode) { return eaccess(path, amode); }

}
