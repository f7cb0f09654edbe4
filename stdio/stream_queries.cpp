// The stream-introspection extensions used by portability libraries. No locking.
#include <stdio_ext.h>

#include "stdio/stream.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// A stream that cannot read counts as writing even while idle; one open both ways counts only once
// stream_to_write has set write_end.
KEST_EXPORT int __fwriting(FILE *f) { return (f->stream_flags & stream_no_read) || f->write_end; }
KEST_EXPORT int __freading(FILE *f) { return (f->stream_flags & stream_no_write) || f->read_end; }
KEST_EXPORT int __freadable(FILE *f) { return !(f->stream_flags & stream_no_read); }
KEST_EXPORT int __fwritable(FILE *f) { return !(f->stream_flags & stream_no_write); }
KEST_EXPORT int __flbf(FILE *f) { return f->line_break >= 0; }
KEST_EXPORT size_t __fbufsize(FILE *f) { return f->buffer_size; }
KEST_EXPORT size_t __fpending(FILE *f) { return f->write_end ? (usize)(f->write_pos - f->write_base) : 0; }
KEST_EXPORT size_t __freadahead(FILE *f) { return f->read_end ? (usize)(f->read_end - f->read_pos) : 0; }

// With nothing buffered, or on an idle stream where both pointers are null, the result is null and
// *size is left unwritten.
KEST_EXPORT const char *__freadptr(FILE *f, size_t *size) {
  if (f->read_pos == f->read_end) return nullptr;
  *size = (usize)(f->read_end - f->read_pos);
  return reinterpret_cast<const char *>(f->read_pos);
}

// n must not exceed the size __freadptr gave: past read_end, the inequality test in getc_fast
// would keep reading beyond the buffered input.
KEST_EXPORT void __freadptrinc(FILE *f, size_t n) { f->read_pos += n; }
KEST_EXPORT void __fseterr(FILE *f) { f->stream_flags |= stream_error; }

// Buffered data in either direction is discarded.
KEST_EXPORT int fpurge(FILE *f) {
  // Null pointers make the stream idle, so the next transfer has to enter through stream_to_read
  // or stream_to_write again.
  f->write_pos = f->write_base = f->write_end = nullptr;
  f->read_pos = f->read_end = nullptr;
  return 0;
}
KEST_EXPORT void __fpurge(FILE *f) { fpurge(f); }

KEST_EXPORT int __fsetlocking(FILE *, int) { return 0; }

}
