// readdir and readdir_r.
#include <errno.h>
#include <string.h>

#include "runtime/syscall.h"
#include "support/export.h"
#include "sys/directory_stream.h"

using namespace kest;

extern "C" {

// Refills the buffer with one getdents64 call when it is used up. ENOENT means the directory was
// removed while open: that is the end of the stream, not an error.
KEST_EXPORT struct dirent *readdir(DIR *d) {
  if (d->buffer_position >= d->buffer_end) {
    long r = raw_syscall(SYS_getdents64, d->fd, d->buffer, sizeof d->buffer);
    if (r <= 0) {
      if (r < 0 && r != -ENOENT) finish_syscall(r);
      return nullptr;
    }
    d->buffer_end = (int)r;
    d->buffer_position = 0;
  }
  auto *e = reinterpret_cast<struct dirent *>(d->buffer + d->buffer_position);
  d->buffer_position += e->d_reclen;
  d->position = e->d_off;
  return e;
}

KEST_EXPORT int readdir_r(DIR *__restrict d, struct dirent *__restrict entry, struct dirent **__restrict result) {
  lock_guard g(d->lock);
  i32 &error = current_thread()->errno_value;
  i32 saved = error;
  error = 0;
  struct dirent *e = readdir(d);
  if (error) return error;
  error = saved;
  if (e) memcpy(entry, e, e->d_reclen);
  *result = e ? entry : nullptr;
  return 0;
}

}
