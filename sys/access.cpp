// access, faccessat and eaccess.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "process/signal_kernel.h"
#include "runtime/syscall.h"
#include "support/export.h"
#include "sys/wrappers.h"

namespace kest {
namespace {

constexpr unsigned long clone_vm = 0x100;
constexpr unsigned long wait_clone_children = 0x80000000;  // __WCLONE

struct access_request {
  int dirfd;
  const char *path;
  int amode;
  int pipe_write;
};

// Runs in the helper, which shares the caller's memory but has its own credentials: with the real
// ids set to the effective ones the plain check answers for the effective ids. Every signal is
// blocked, so nothing else runs on the small stack.
int access_helper(void *arg) {
  auto *req = static_cast<access_request *>(arg);
  long r = raw_syscall(SYS_setresgid, raw_syscall(SYS_getegid), -1, -1);
  if (r == 0) r = raw_syscall(SYS_setresuid, raw_syscall(SYS_geteuid), -1, -1);
  if (r == 0) r = raw_syscall(SYS_faccessat, req->dirfd, req->path, req->amode);
  int error = (int)-r;
  raw_syscall(SYS_write, req->pipe_write, &error, sizeof error);
  return 0;
}

}  // namespace

long access_as_effective_ids(int dirfd, const char *path, int amode) {
  u64 saved_mask;
  block_all_signals(&saved_mask);
  int fds[2];
  long r = raw_syscall(SYS_pipe2, fds, O_CLOEXEC);
  if (r < 0) {
    restore_signal_mask(&saved_mask);
    return r;
  }
  alignas(16) char stack[2048];
  access_request req = {dirfd, path, amode, fds[1]};
  long pid = kest_raw_clone(access_helper, stack + sizeof stack, clone_vm, &req, nullptr, nullptr, nullptr);
  int error = 0;
  long got = 0;
  if (pid > 0) {
    raw_syscall(SYS_close, fds[1]);
    fds[1] = -1;
    got = raw_syscall(SYS_read, fds[0], &error, sizeof error);
    while (raw_syscall(SYS_wait4, pid, nullptr, wait_clone_children, nullptr) == -EINTR) {}
  }
  raw_syscall(SYS_close, fds[0]);
  if (fds[1] >= 0) raw_syscall(SYS_close, fds[1]);
  restore_signal_mask(&saved_mask);
  if (got != (long)sizeof error) return -EBUSY;
  return -error;
}

}  // namespace kest

using namespace kest;

extern "C" {

// With flags the newer call is needed. When the kernel lacks it, AT_EACCESS is answered by the
// plain call as long as the real and effective ids agree, and by a helper process otherwise.
KEST_EXPORT int faccessat(int dirfd, const char *path, int amode, int flags) {
  if (!flags) return (int)finish_syscall(raw_syscall(SYS_faccessat, dirfd, path, amode));
  long r = raw_syscall(SYS_faccessat2, dirfd, path, amode, flags);
  if (r != -ENOSYS) return (int)finish_syscall(r);
  if (flags & ~AT_EACCESS) return (int)finish_syscall(-EINVAL);
  if (raw_syscall(SYS_getuid) == raw_syscall(SYS_geteuid) && raw_syscall(SYS_getgid) == raw_syscall(SYS_getegid))
    return (int)finish_syscall(raw_syscall(SYS_faccessat, dirfd, path, amode));
  return (int)finish_syscall(access_as_effective_ids(dirfd, path, amode));
}

KEST_EXPORT int access(const char *path, int amode) { return faccessat(AT_FDCWD, path, amode, 0); }

KEST_EXPORT int eaccess(const char *path, int amode) { return faccessat(AT_FDCWD, path, amode, AT_EACCESS); }
KEST_EXPORT int euidaccess(const char *path, int amode) { return eaccess(path, amode); }

}
