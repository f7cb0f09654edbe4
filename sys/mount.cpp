// mount, umount, umount2, pivot_root, swapon, swapoff and quotactl.
#include <sys/mount.h>
#include <sys/quota.h>
#include <sys/swap.h>

#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// The form of data depends on the file-system type; it is handed to the kernel untouched.
KEST_EXPORT int mount(const char *source, const char *target, const char *type, unsigned long flags,
                      const void *data) {
  return (int)finish_syscall(raw_syscall(SYS_mount, source, target, type, flags, data));
}

KEST_EXPORT int umount2(const char *target, int flags) {
  return (int)finish_syscall(raw_syscall(SYS_umount2, target, flags));
}

// With no flags, a mount still in use is refused with EBUSY rather than detached.
KEST_EXPORT int umount(const char *target) { return umount2(target, 0); }

// new_root must be a mount point, and put_old, where the old root is moved, must lie at or beneath
// it.
KEST_EXPORT int pivot_root(const char *new_root, const char *put_old) {
  return (int)finish_syscall(raw_syscall(SYS_pivot_root, new_root, put_old));
}

KEST_EXPORT int swapon(const char *path, int flags) { return (int)finish_syscall(raw_syscall(SYS_swapon, path, flags)); }

KEST_EXPORT int swapoff(const char *path) { return (int)finish_syscall(raw_syscall(SYS_swapoff, path)); }

// cmd combines the operation with the quota type, and the operation decides what addr points to.
KEST_EXPORT int quotactl(int cmd, const char *special, int id, char *addr) {
  return (int)finish_syscall(raw_syscall(SYS_quotactl, cmd, special, id, addr));
}

}
