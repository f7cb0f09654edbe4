// freopen: a stream record takes over a new file (or new modes of its own descriptor).
#include <errno.h>
#include <fcntl.h>

#include "runtime/syscall.h"
#include "stdio/stream.h"
#include "support/export.h"

using namespace kest;

extern "C" KEST_EXPORT FILE *freopen(const char *__restrict path, const char *__restrict mode, FILE *__restrict f) {
  int flags = mode_to_open_flags(mode);
  int taken = f->lock_owner >= 0 ? stream_lock(f) : 0;
  fflush_unlocked_stream(f);
  if (flags < 0) {
    current_thread()->errno_value = EINVAL;
    goto fail;
  }
  if (!path) {
    if (flags & O_CLOEXEC) raw_syscall(SYS_fcntl, f->descriptor, F_SETFD, FD_CLOEXEC);
    long r = raw_syscall(SYS_fcntl, f->descriptor, F_SETFL, (flags & ~(O_CREAT | O_EXCL | O_CLOEXEC)) | O_LARGEFILE);
    if (r < 0) {
      finish_syscall(r);
      goto fail;
    }
  } else {
    FILE *t = fopen(path, mode);
    if (!t) goto fail;
    if (t->descriptor == f->descriptor) {
      t->descriptor = -1;  // shared: closing the temporary must not close it
    } else {
      long r;
      do r = raw_syscall(SYS_dup3, t->descriptor, f->descriptor, flags & O_CLOEXEC);
      while (r == -EBUSY);
      if (r < 0) {
        finish_syscall(r);
        fclose(t);
        goto fail;
      }
    }
    bool user_buffering = f->stream_flags & stream_user_buffering;
    f->stream_flags = (f->stream_flags & stream_permanent) | t->stream_flags;
    f->read_hook = t->read_hook;
    f->write_hook = t->write_hook;
    f->seek_hook = t->seek_hook;
    f->close_hook = t->close_hook;
    // The terminal test was made for the new file; it holds unless the program chose the buffering.
    if (f->buffer_size && !user_buffering) f->line_break = t->line_break;
    int saved = current_thread()->errno_value;
    fclose(t);
    current_thread()->errno_value = saved;
  }
  f->orientation = 0;
  f->wide_locale = nullptr;
  if (taken) stream_unlock(f);
  return f;

fail:
  if (taken) stream_unlock(f);
  {
    int saved = current_thread()->errno_value;
    fclose(f);
    current_thread()->errno_value = saved;
  }
  return nullptr;
}
