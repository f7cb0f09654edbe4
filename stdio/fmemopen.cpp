// fmemopen: a stream on a fixed memory buffer (the caller's, or a private one freed with the
// stream). Writes beyond the buffer are cut short and put the stream in error.
#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "stdio/stream.h"
#include "support/export.h"

using namespace kest;

namespace {

// Position is where the next hook transfer starts, which can be ahead of the reader because
// memory_read also fills the stream buffer. Length is the end of the data, size the capacity.
struct memory_stream_state {
  usize position;
  usize length;
  usize size;
  unsigned char *memory;
  char mode;
};

struct memory_stream_block {
  FILE file;
  memory_stream_state state;
  unsigned char reserve[unget_reserve];
  unsigned char buffer[hooked_buffer_size];
};

memory_stream_state &state_of(FILE *f) { return *static_cast<memory_stream_state *>(f->hook_data); }

usize memory_read(FILE *f, unsigned char *dst, usize n) {
  memory_stream_state &s = state_of(f);
  // A position beyond the data counts as nothing available; the plain subtraction would wrap
  // around.
  usize available = s.length > s.position ? s.length - s.position : 0;
  if (n > available) {
    n = available;
    f->stream_flags |= stream_eof;
  }
  copy_bytes(dst, s.memory + s.position, n);
  s.position += n;
  available -= n;
  // What remains is read ahead into the stream buffer. With 10 bytes of data, position 0 and n =
  // 4, dst gets 4 bytes, the buffer the other 6, position becomes 10 and 4 is returned.
  usize k = available < f->buffer_size ? available : f->buffer_size;
  copy_bytes(f->buffer, s.memory + s.position, k);
  f->read_pos = f->buffer;
  f->read_end = f->buffer + k;
  s.position += k;
  return n;
}

usize memory_write(FILE *f, const unsigned char *src, usize n) {
  memory_stream_state &s = state_of(f);
  // Bytes pending in the stream buffer are older than src and must reach the memory first.
  if (!flush_pending_through_hook(f)) return 0;
  if (s.mode == 'a') s.position = s.length;
  usize room = s.size - s.position;
  usize k = n < room ? n : room;
  copy_bytes(s.memory + s.position, src, k);
  s.position += k;
  // A terminator is written just when the data grows. In an empty 8-byte memory, 5 bytes put a
  // zero at index 5; 8 bytes leave no room, so on a write-only stream the zero replaces the last
  // byte, and an update stream keeps all 8.
  if (s.position > s.length) {
    s.length = s.position;
    if (s.length < s.size) s.memory[s.length] = 0;
    else if ((f->stream_flags & stream_no_read) && s.size) s.memory[s.size - 1] = 0;
  }
  f->write_pos = f->write_base = f->buffer;
  f->write_end = f->buffer + f->buffer_size;
  if (k < n) {
    f->stream_flags |= stream_error;
    f->write_pos = f->write_base = f->write_end = nullptr;
  }
  return k;
}

i64 memory_seek(FILE *f, i64 offset, int whence) {
  memory_stream_state &s = state_of(f);
  return seek_in_memory(&s.position, s.length, s.size, offset, whence);
}


}  // namespace

extern "C" KEST_EXPORT FILE *fmemopen(void *__restrict memory, size_t size, const char *__restrict mode) noexcept {
  if (*mode != 'r' && *mode != 'w' && *mode != 'a') {
    current_thread()->errno_value = EINVAL;
    return nullptr;
  }
  if (!memory && size > PTRDIFF_MAX) {
    current_thread()->errno_value = ENOMEM;
    return nullptr;
  }
  usize extra = memory ? 0 : size;
  // Unsigned addition wraps on overflow, which shows as a sum smaller than one of its terms.
  if (sizeof(memory_stream_block) + extra < extra) {
    current_thread()->errno_value = ENOMEM;
    return nullptr;
  }
  auto *block = static_cast<memory_stream_block *>(malloc(sizeof(memory_stream_block) + extra));
  if (!block) return nullptr;
  if (!memory) {
    // Private memory lies directly behind the block in the same allocation, so it must not be
    // freed separately.
    memory = block + 1;
    memset(memory, 0, size);
  }
  bool update = strchr(mode, '+') != nullptr;
  FILE *f = &block->file;
  u32 flags = update ? 0u : *mode == 'r' ? (u32)stream_no_write : (u32)stream_no_read;
  if (*mode == 'a') flags |= stream_append;
  init_hooked_stream(f, flags, block->buffer, sizeof block->buffer);
  memory_stream_state &s = block->state;
  s = {};
  s.memory = static_cast<unsigned char *>(memory);
  s.size = size;
  s.mode = *mode;
  // Reading takes the whole size as data, zeros included. Appending starts at the first zero byte:
  // "abc" in 10 bytes gives length and position 3. Writing starts with length 0.
  if (*mode == 'r') {
    s.length = size;
  } else if (*mode == 'a') {
    s.length = s.position = strnlen(static_cast<const char *>(memory), size);
  } else if (update && size) {
    s.memory[0] = 0;
  }
  f->hook_data = &s;
  f->read_hook = memory_read;
  f->write_hook = memory_write;
  f->seek_hook = memory_seek;
  f->close_hook = memory_stream_close;
  return open_list_add(f);
}
