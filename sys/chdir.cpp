// chdir, fchdir, chroot, getcwd and umask.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/syscall.h"
#include "support/export.h"
#include "sys/descriptor_path.h"

using namespace kest;

extern "C" {

KEST_EXPORT int chdir(const char *path) { return (int)finish_syscall(raw_syscall(SYS_chdir, path)); }

// An O_PATH descriptor is refused with EBADF although it is valid: its /proc path answers.
KEST_EXPORT int fchdir(int fd) {
  long r = raw_syscall(SYS_fchdir, fd);
  if (r != -EBADF || raw_syscall(SYS_fcntl, fd, F_GETFD) < 0) return (int)finish_syscall(r);
  char proc[descriptor_path_size];
  return (int)finish_syscall(raw_syscall(SYS_chdir, descriptor_path(proc, fd)));
}

KEST_EXPORT int chroot(const char *path) { return (int)finish_syscall(raw_syscall(SYS_chroot, path)); }

// Without a buffer the name is built on the stack and handed back in a fresh allocation. The
// kernel reports a directory outside the caller's root as "(unreachable)/...": no usable name.
KEST_EXPORT char *getcwd(char *buf, size_t size) {
  char local[4096];
  char *out = buf;
  if (!buf) {
    out = local;
    size = sizeof local;
  } else if (size == 0) {
    finish_syscall(-EINVAL);
    return nullptr;
  }
  long r = raw_syscall(SYS_getcwd, out, size);
  if (r < 0) {
    finish_syscall(r);
    return nullptr;
  }
  if (r == 0 || out[0] != '/') {
    finish_syscall(-ENOENT);
    return nullptr;
  }
  return buf ? buf : strdup(local);
}

KEST_EXPORT mode_t umask(mode_t mask) { return (mode_t)raw_syscall(SYS_umask, mask & 0777); }

}
