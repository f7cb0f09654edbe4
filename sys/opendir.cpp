// opendir and fdopendir.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "runtime/syscall.h"
#include "support/export.h"
#include "sys/directory_stream.h"

namespace kest {

// Wraps a directory descriptor, opened here from a path or handed in by the caller, in a stream
// for readdir. Both routes end in the same allocation, whose zeroed buffer positions make the
// first readdir fetch entries from the kernel.
DIR *new_directory_stream(int fd) {
  auto *d = static_cast<directory_stream *>(calloc(1, sizeof(directory_stream)));
  if (d) d->fd = fd;
  return d;
}

}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT DIR *opendir(const char *path) {
  long fd = raw_syscall(SYS_openat, AT_FDCWD, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    finish_syscall(fd);
    return nullptr;
  }
  DIR *d = new_directory_stream((int)fd);
  // No stream owns the descriptor yet, so it would leak; the raw call leaves the errno from calloc
  // in place.
  if (!d) raw_syscall(SYS_close, fd);
  return d;
}

// An O_PATH descriptor cannot be read, so it is refused like a descriptor that is not open.
KEST_EXPORT DIR *fdopendir(int fd) {
  struct stat st;
  if (fstat(fd, &st) < 0) return nullptr;
  long flags = raw_syscall(SYS_fcntl, fd, F_GETFL);
  if (flags < 0 || flags & O_PATH) {
    finish_syscall(flags < 0 ? flags : -EBADF);
    return nullptr;
  }
  if (!S_ISDIR(st.st_mode)) {
    finish_syscall(-ENOTDIR);
    return nullptr;
  }
  DIR *d = new_directory_stream(fd);
  // Done only once the stream exists, so after a failure the caller still has its descriptor
  // unchanged.
  if (d) raw_syscall(SYS_fcntl, fd, F_SETFD, FD_CLOEXEC);
  return d;
}

}
