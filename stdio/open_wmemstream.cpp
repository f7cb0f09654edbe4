// open_wmemstream: open_memstream for wide characters. The stream is wide and unbuffered: every
// write brings the multibyte bytes of the wide output functions straight to the hook, which
// converts them back (in the stream's own encoding, with a conversion state of its own, so a
// character split across writes is completed by the next one) into a growing buffer of wide
// characters. Position, length and the caller's size count wide characters.
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "stdio/wide_stream.h"
#include "support/export.h"

using namespace kest;

namespace {

struct wide_dynamic_state {
  wchar_t **buffer_slot;
  usize *size_slot;
  usize position;
  wchar_t *memory;
  usize length;
  usize capacity;  // in wide characters
  mbstate_t conversion;
};

struct wide_dynamic_block {
  FILE file;
  wide_dynamic_state state;
  unsigned char no_buffer[unget_reserve];
};

wide_dynamic_state &state_of(FILE *f) { return *static_cast<wide_dynamic_state *>(f->hook_data); }

bool grow(wide_dynamic_state &s, usize needed) {
  if (needed < s.capacity) return true;
  usize capacity = (2 * s.capacity + 1) | (needed + 1);
  if (capacity > (usize)SSIZE_MAX / sizeof(wchar_t)) return false;
  auto *grown = static_cast<wchar_t *>(realloc(s.memory, capacity * sizeof(wchar_t)));
  if (!grown) return false;
  memset(grown + s.capacity, 0, (capacity - s.capacity) * sizeof(wchar_t));
  s.memory = grown;
  s.capacity = capacity;
  *s.buffer_slot = grown;
  return true;
}

usize wide_dynamic_write(FILE *f, const unsigned char *src, usize n) {
  wide_dynamic_state &s = state_of(f);
  if (!flush_pending_through_hook(f)) return 0;
  // At most one wide character per byte.
  if (n > (usize)SSIZE_MAX / sizeof(wchar_t) - s.position || !grow(s, s.position + n)) {
    f->stream_flags |= stream_error;
    return 0;
  }
  stream_locale_scope encoding(f);
  const char *p = reinterpret_cast<const char *>(src);
  const char *end = p + n;
  while (p < end) {
    const char *next = p;
    usize count = mbsnrtowcs(s.memory + s.position, &next, (usize)(end - p), s.capacity - s.position, &s.conversion);
    if (count == (usize)-1) {
      f->stream_flags |= stream_error;
      return 0;
    }
    s.position += count;
    if (next) break;  // all converted (an incomplete character waits in the state)
    // A null character ended the conversion: it is part of the contents too.
    ++s.position;
    p += strnlen(p, (usize)(end - p)) + 1;
  }
  if (s.position >= s.length) s.length = s.position;
  *s.size_slot = s.position;
  return n;
}

i64 wide_dynamic_seek(FILE *f, i64 offset, int whence) {
  wide_dynamic_state &s = state_of(f);
  return seek_in_memory(&s.position, s.length, SSIZE_MAX, offset, whence);
}

}  // namespace

extern "C" KEST_EXPORT FILE *open_wmemstream(wchar_t **buffer, size_t *size) noexcept {
  auto *block = static_cast<wide_dynamic_block *>(malloc(sizeof(wide_dynamic_block)));
  if (!block) return nullptr;
  auto *memory = static_cast<wchar_t *>(malloc(sizeof(wchar_t)));
  if (!memory) {
    free(block);
    return nullptr;
  }
  *memory = 0;
  FILE *f = &block->file;
  init_hooked_stream(f, stream_no_read, block->no_buffer + unget_reserve, 0);
  wide_dynamic_state &s = block->state;
  s = {buffer, size, 0, memory, 0, 1, {}};
  *buffer = memory;
  *size = 0;
  f->hook_data = &s;
  f->read_hook = write_only_read;
  f->write_hook = wide_dynamic_write;
  f->seek_hook = wide_dynamic_seek;
  f->close_hook = memory_stream_close;
  orient_stream(f, 1);
  return open_list_add(f);
}
