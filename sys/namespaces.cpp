// clone, unshare, setns, capget, capset, init_module, delete_module, process_vm_readv and
// process_vm_writev.
#include <errno.h>
#include <sched.h>
#include <stdarg.h>
#include <sys/uio.h>

#include "runtime/syscall.h"
#include "support/export.h"
#include "sys/wrappers.h"

using namespace kest;

extern "C" {

// The child shares nothing with the library's records unless the flags say so; what it may call
// is the caller's business, as with the raw system call.
KEST_EXPORT int clone(int (*fn)(void *), void *stack, int flags, void *arg, ...) {
  // The child needs both a function to run and a stack of its own, so a null for either is refused
  // before the kernel is asked.
  if (!fn || !stack) return (int)finish_syscall(-EINVAL);
  va_list ap;
  va_start(ap, arg);
  // The order is fixed: parent_tid, tls, child_tid. The kernel uses each only when the matching
  // flag, such as CLONE_SETTLS for tls, is set.
  void *parent_tid = va_arg(ap, void *);
  void *tls = va_arg(ap, void *);
  void *child_tid = va_arg(ap, void *);
  va_end(ap);
  return (int)finish_syscall(kest_raw_clone(fn, stack, (unsigned)flags, arg, parent_tid, tls, child_tid));
}

// Acts on the calling thread; with CLONE_NEWPID it is the children created later that enter the
// new namespace.
KEST_EXPORT int unshare(int flags) { return (int)finish_syscall(raw_syscall(SYS_unshare, flags)); }

// A type of 0 accepts whatever kind of namespace fd refers to.
KEST_EXPORT int setns(int fd, int type) { return (int)finish_syscall(raw_syscall(SYS_setns, fd, type)); }

// The version in the header decides the layout of data, so the caller must fill it in first.
KEST_EXPORT int capget(void *header, void *data) { return (int)finish_syscall(raw_syscall(SYS_capget, header, data)); }

KEST_EXPORT int capset(void *header, const void *data) {
  return (int)finish_syscall(raw_syscall(SYS_capset, header, data));
}

// image is the module's contents in memory, not a path.
KEST_EXPORT int init_module(void *image, unsigned long length, const char *params) {
  return (int)finish_syscall(raw_syscall(SYS_init_module, image, length, params));
}

KEST_EXPORT int delete_module(const char *name, unsigned flags) {
  return (int)finish_syscall(raw_syscall(SYS_delete_module, name, flags));
}

// Copies from the other process into the local buffers and returns the byte count, which may be
// less than was asked for.
KEST_EXPORT ssize_t process_vm_readv(pid_t pid, const struct iovec *local, unsigned long local_count,
                                     const struct iovec *remote, unsigned long remote_count, unsigned long flags) {
  return finish_syscall(raw_syscall(SYS_process_vm_readv, pid, local, local_count, remote, remote_count, flags));
}

// The opposite direction: the local buffers are the source and the other process's memory is
// written.
KEST_EXPORT ssize_t process_vm_writev(pid_t pid, const struct iovec *local, unsigned long local_count,
                                      const struct iovec *remote, unsigned long remote_count, unsigned long flags) {
  return finish_syscall(raw_syscall(SYS_process_vm_writev, pid, local, local_count, remote, remote_count, flags));
}

}
