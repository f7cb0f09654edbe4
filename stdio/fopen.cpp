// fopen, fdopen and the mode-string rules.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>

#include "runtime/cancellable_syscall.h"
#include "stdio/stream.h"
#include "support/export.h"

namespace kest {
namespace {

bool has(const char *s, char c) {
  for (; *s; ++s)
    if (*s == c) return true;
  return false;
}

bool valid_first(const char *mode) { return *mode == 'r' || *mode == 'w' || *mode == 'a'; }

// The record, the unget reserve and the buffer, in one block.
struct file_block {
  FILE file;
  unsigned char reserve[unget_reserve];
  unsigned char buffer[default_buffer_size];
};

}  // namespace

// Returns -1 for a bad first letter; unknown later letters are ignored. For example, "w+" gives
// O_RDWR, O_CREAT and O_TRUNC, and "ae" gives O_WRONLY, O_CLOEXEC, O_CREAT and O_APPEND.
int mode_to_open_flags(const char *mode) {
  if (!valid_first(mode)) return -1;
  int flags = has(mode, '+') ? O_RDWR : *mode == 'r' ? O_RDONLY : O_WRONLY;
  if (has(mode, 'x')) flags |= O_EXCL;
  if (has(mode, 'e')) flags |= O_CLOEXEC;
  if (*mode != 'r') flags |= O_CREAT;
  if (*mode == 'w') flags |= O_TRUNC;
  if (*mode == 'a') flags |= O_APPEND;
  return flags;
}

}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT FILE *fdopen(int fd, const char *mode) {
  if (!valid_first(mode)) {
    current_thread()->errno_value = EINVAL;
    return nullptr;
  }
  // Through the public malloc, so a program with its own allocator gets its own memory.
  auto *block = static_cast<file_block *>(malloc(sizeof(file_block)));
  // The descriptor stays open on failure and still belongs to the caller; fopen relies on this.
  if (!block) return nullptr;
  FILE *f = &block->file;
  *f = {};
  if (!has(mode, '+')) f->stream_flags = *mode == 'r' ? stream_no_write : stream_no_read;
  if (has(mode, 'e')) raw_syscall(SYS_fcntl, fd, F_SETFD, FD_CLOEXEC);
  if (*mode == 'a') {
    long fl = raw_syscall(SYS_fcntl, fd, F_GETFL);
    // The existing status flags are kept, since F_SETFL replaces the whole set. After fopen the
    // flag is already there, so this matters for descriptors opened elsewhere.
    if (fl >= 0 && !(fl & O_APPEND)) raw_syscall(SYS_fcntl, fd, F_SETFL, fl | O_APPEND);
    f->stream_flags |= stream_append;
  }
  f->descriptor = fd;
  f->buffer = block->buffer;
  f->buffer_size = default_buffer_size;
  // No byte equals -1, so a newline doesn't trigger a flush unless the terminal check below
  // succeeds. Read-only streams skip that check.
  f->line_break = -1;
  if (!(f->stream_flags & stream_no_write)) {
    struct winsize ws;
    if (raw_syscall(SYS_ioctl, fd, TIOCGWINSZ, &ws) == 0) f->line_break = '\n';
  }
  f->read_hook = fd_read_hook;
  f->write_hook = fd_write_hook;
  f->seek_hook = fd_seek_hook;
  f->close_hook = fd_close_hook;
  f->lock_owner = libc_globals.ever_threaded ? 0 : -1;
  // The record joins the list last: from then on a flush of all streams in another thread can
  // reach it, so its hooks, buffer and lock state must be complete.
  return open_list_add(f);
}

KEST_EXPORT FILE *fopen(const char *__restrict path, const char *__restrict mode) {
  int flags = mode_to_open_flags(mode);
  if (flags < 0) {
    current_thread()->errno_value = EINVAL;
    return nullptr;
  }
  long fd = cancellable(SYS_openat, AT_FDCWD, path, flags | O_LARGEFILE, 0666);
  if (fd < 0) {
    finish_syscall(fd);
    return nullptr;
  }
  if (flags & O_CLOEXEC) raw_syscall(SYS_fcntl, fd, F_SETFD, FD_CLOEXEC);
  FILE *f = fdopen((int)fd, mode);
  // The mode was checked above, so it isn't the cause here. The descriptor has no stream to own it
  // and is closed, with the errno of the failure kept for the caller.
  if (!f) {
    int saved = current_thread()->errno_value;
    raw_syscall(SYS_close, fd);
    current_thread()->errno_value = saved;
  }
  return f;
}

}
