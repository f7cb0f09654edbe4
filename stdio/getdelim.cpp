// getdelim, getline and fgetln.
#include <errno.h>
#include <stdint.h>
#include <stdlib.h>

#include "stdio/stream.h"
#include "support/export.h"

using namespace kest;

namespace {

ssize_t fail_with(FILE *f, int error) {
  set_byte_orientation(f);
  f->stream_flags |= stream_error;
  current_thread()->errno_value = error;
  return -1;
}

}  // namespace

extern "C" {

KEST_EXPORT ssize_t getdelim(char **__restrict line, size_t *__restrict size, int delim, FILE *__restrict f) {
  stream_guard g(f);
  if (!line || !size) return fail_with(f, EINVAL);
  if (!*line) *size = 0;
  // The delimiter is compared as an unsigned char on every path.
  const unsigned char delimiter = (unsigned char)delim;
  usize i = 0;
  for (;;) {
    usize k = 0;
    bool found = false;
    if (f->read_pos != f->read_end) {
      usize avail = (usize)(f->read_end - f->read_pos);
      const unsigned char *d = find_byte(f->read_pos, delimiter, avail);
      found = d != nullptr;
      k = found ? (usize)(d - f->read_pos) + 1 : avail;
    }
    if (i + k >= *size) {
      usize m = i + k + 2;
      if (!found && m < SIZE_MAX / 4) m += m / 2;
      auto *grown = static_cast<char *>(realloc(*line, m));
      if (!grown) {
        m = i + k + 2;
        grown = static_cast<char *>(realloc(*line, m));
      }
      if (!grown) {
        // Keep what still fits in the old buffer.
        usize fit = *size - i;
        if (fit > k) fit = k;
        copy_bytes(*line + i, f->read_pos, fit);
        f->read_pos += fit;
        return fail_with(f, ENOMEM);
      }
      *line = grown;
      *size = m;
    }
    copy_bytes(*line + i, f->read_pos, k);
    f->read_pos += k;
    i += k;
    if (found) break;
    int c = getc_fast(f);
    if (c == EOF) {
      if (!i || !(f->stream_flags & stream_eof)) return -1;
      break;
    }
    // No room for the byte and the terminator: put it back and handle it after growing.
    if (i + 1 >= *size) {
      *--f->read_pos = (unsigned char)c;
      continue;
    }
    (*line)[i++] = (char)c;
    if (c == delimiter) break;
  }
  (*line)[i] = 0;
  return (ssize_t)i;
}

KEST_EXPORT ssize_t getline(char **__restrict line, size_t *__restrict size, FILE *__restrict f) {
  return getdelim(line, size, '\n', f);
}

// The line stays in the stream buffer when it is all there; otherwise it is gathered in the
// stream's own line buffer. Not NUL-terminated in the first case; valid until the next operation.
KEST_EXPORT char *fgetln(FILE *f, size_t *length) {
  stream_guard g(f);
  int c = getc_fast(f);
  if (c == EOF) return nullptr;
  ungetc(c, f);
  usize avail = (usize)(f->read_end - f->read_pos);
  if (const unsigned char *nl = find_byte(f->read_pos, '\n', avail)) {
    char *text = reinterpret_cast<char *>(f->read_pos);
    *length = (usize)(nl - f->read_pos) + 1;
    f->read_pos += *length;
    return text;
  }
  size_t cap = 0;
  ssize_t n = getline(&f->line_buffer, &cap, f);
  if (n > 0) {
    *length = (usize)n;
    return f->line_buffer;
  }
  return nullptr;
}

}
