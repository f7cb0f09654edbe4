// open_memstream: a write-only stream into a buffer that grows as needed. The buffer belongs to the
// caller (from the public malloc family); after every fflush and after fclose the caller's pointer
// and size describe it: the size is the current position, and a NUL follows the contents.
#include <errno.h>
#include <limits.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "stdio/stream.h"
#include "support/export.h"

using namespace kest;

namespace {

struct dynamic_stream_state {
  char **buffer_slot;
  usize *size_slot;
  usize position;
  char *memory;
  usize length;
  usize capacity;
};

struct dynamic_stream_block {
  FILE file;
  dynamic_stream_state state;
  unsigned char buffer[hooked_buffer_size];
};

dynamic_stream_state &state_of(FILE *f) { return *static_cast<dynamic_stream_state *>(f->hook_data); }

usize dynamic_write(FILE *f, const unsigned char *src, usize n) {
  dynamic_stream_state &s = state_of(f);
  if (!flush_pending_through_hook(f)) return 0;
  if (n > (usize)SSIZE_MAX - s.position) goto fail;
  if (s.position + n >= s.capacity) {
    usize capacity = (2 * s.capacity + 1) | (s.position + n + 1);
    char *grown = static_cast<char *>(realloc(s.memory, capacity));
    if (!grown) goto fail;
    memset(grown + s.capacity, 0, capacity - s.capacity);
    s.memory = grown;
    s.capacity = capacity;
    *s.buffer_slot = grown;
  }
  copy_bytes(s.memory + s.position, src, n);
  s.position += n;
  if (s.position >= s.length) s.length = s.position;
  *s.size_slot = s.position;
  f->write_pos = f->write_base = f->buffer;
  f->write_end = f->buffer + f->buffer_size;
  return n;
fail:
  f->stream_flags |= stream_error;
  f->write_pos = f->write_base = f->write_end = nullptr;
  return 0;
}

i64 dynamic_seek(FILE *f, i64 offset, int whence) {
  dynamic_stream_state &s = state_of(f);
  return seek_in_memory(&s.position, s.length, SSIZE_MAX, offset, whence);
}

}  // namespace

extern "C" KEST_EXPORT FILE *open_memstream(char **buffer, size_t *size) noexcept {
  auto *block = static_cast<dynamic_stream_block *>(malloc(sizeof(dynamic_stream_block)));
  if (!block) return nullptr;
  char *memory = static_cast<char *>(malloc(1));
  if (!memory) {
    free(block);
    return nullptr;
  }
  *memory = 0;
  FILE *f = &block->file;
  init_hooked_stream(f, stream_no_read, block->buffer, sizeof block->buffer);
  f->orientation = -1;
  dynamic_stream_state &s = block->state;
  s = {buffer, size, 0, memory, 0, 1};
  *buffer = memory;
  *size = 0;
  f->hook_data = &s;
  f->read_hook = write_only_read;
  f->write_hook = dynamic_write;
  f->seek_hook = dynamic_seek;
  f->close_hook = memory_stream_close;
  return open_list_add(f);
}
