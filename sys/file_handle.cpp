// name_to_handle_at and open_by_handle_at.
#include <fcntl.h>

#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// Translates between paths and file handles: one call asks the kernel for the handle of a path,
// the other opens a descriptor from such a handle.
KEST_EXPORT int name_to_handle_at(int dirfd, const char *path, struct file_handle *handle, int *mount_id, int flags) {
  return (int)finish_syscall(raw_syscall(SYS_name_to_handle_at, dirfd, path, handle, mount_id, flags));
}

KEST_EXPORT int open_by_handle_at(int mount_fd, struct file_handle *handle, int flags) {
  return (int)finish_syscall(raw_syscall(SYS_open_by_handle_at, mount_fd, handle, flags | O_LARGEFILE));
}

}
