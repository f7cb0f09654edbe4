// fopencookie: a stream whose reads, writes, seeks and close are the program's own functions.
// Cookie streams are always locked for real: their functions may block or take locks of their own.
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "stdio/stream.h"
#include "support/export.h"

using namespace kest;

namespace {

struct cookie_stream_state {
  void *cookie;
  cookie_io_functions_t io;
};

struct cookie_stream_block {
  FILE file;
  cookie_stream_state state;
  unsigned char reserve[unget_reserve];
  unsigned char buffer[hooked_buffer_size];
};

cookie_stream_state &state_of(FILE *f) { return *static_cast<cookie_stream_state *>(f->hook_data); }

void empty_window(FILE *f) { f->read_pos = f->read_end = f->buffer; }

// One call of the user's read function; false (with the stream's indicator set) at end of file or
// on an error. A result beyond the request is taken as the request.
bool user_read(FILE *f, unsigned char *dst, usize n, usize &got) {
  cookie_stream_state &s = state_of(f);
  ssize_t r = s.io.read(s.cookie, reinterpret_cast<char *>(dst), n);
  if (r <= 0) {
    f->stream_flags |= r == 0 ? stream_eof : stream_error;
    empty_window(f);
    return false;
  }
  got = (usize)r < n ? (usize)r : n;
  return true;
}

usize cookie_read(FILE *f, unsigned char *dst, usize n) {
  cookie_stream_state &s = state_of(f);
  if (!s.io.read) {
    f->stream_flags |= stream_error;
    empty_window(f);
    return 0;
  }
  // One byte less than asked goes to the destination, so that the buffer gets at least one.
  usize m = f->buffer_size ? n - 1 : n, got = 0;
  if (m > 0 && !user_read(f, dst, m, got)) return 0;
  if (!f->buffer_size || n - got > 1) return got;
  usize k;
  if (!user_read(f, f->buffer, f->buffer_size, k)) return got;
  f->read_pos = f->buffer;
  f->read_end = f->buffer + k;
  dst[got++] = *f->read_pos++;
  return got;
}

usize cookie_write(FILE *f, const unsigned char *src, usize n) {
  cookie_stream_state &s = state_of(f);
  if (s.io.write) {
    if (!flush_pending_through_hook(f)) return 0;
    ssize_t r = s.io.write(s.cookie, reinterpret_cast<const char *>(src), n);
    if (r < 0) {
      f->stream_flags |= stream_error;
      f->write_pos = f->write_base = f->write_end = nullptr;
      return 0;
    }
    if ((usize)r < n) n = (usize)r;
  }
  // Without a write function output is discarded as if written.
  f->write_pos = f->write_base = f->buffer;
  f->write_end = f->buffer + f->buffer_size;
  return n;
}

i64 cookie_seek(FILE *f, i64 offset, int whence) {
  cookie_stream_state &s = state_of(f);
  if ((unsigned)whence > 2) {
    current_thread()->errno_value = EINVAL;
    return -1;
  }
  if (!s.io.seek) {
    current_thread()->errno_value = ENOTSUP;
    return -1;
  }
  off_t position = offset;
  int r = s.io.seek(s.cookie, &position, whence);
  if (r < 0) return r;
  return position;
}

int cookie_close(FILE *f) {
  cookie_stream_state &s = state_of(f);
  return s.io.close ? s.io.close(s.cookie) : 0;
}

}  // namespace

extern "C" KEST_EXPORT FILE *fopencookie(void *__restrict cookie, const char *__restrict mode,
                                         cookie_io_functions_t io) noexcept {
  if (*mode != 'r' && *mode != 'w' && *mode != 'a') {
    current_thread()->errno_value = EINVAL;
    return nullptr;
  }
  auto *block = static_cast<cookie_stream_block *>(malloc(sizeof(cookie_stream_block)));
  if (!block) return nullptr;
  FILE *f = &block->file;
  u32 flags = strchr(mode, '+') ? 0u : *mode == 'r' ? (u32)stream_no_write : (u32)stream_no_read;
  init_hooked_stream(f, flags, block->buffer, sizeof block->buffer);
  f->lock_owner = 0;
  block->state = {cookie, io};
  f->hook_data = &block->state;
  f->read_hook = cookie_read;
  f->write_hook = cookie_write;
  f->seek_hook = cookie_seek;
  f->close_hook = cookie_close;
  return open_list_add(f);
}
