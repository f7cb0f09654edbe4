// The limited reader over a stream: the number scanners and the scanf engine read a stream through
// these four operations, which keep a byte limit (a scanf field width) and the count of consumed
// bytes in the stream's limit_end, limit_total and limit_count fields. The fast path is a pointer
// comparison and a byte load; everything else (refill, the limit, the end) is in the slow path.
// With these overloads a FILE * is a reader of scan_number.h.
#pragma once

#include "stdio/stream.h"
#include "support/types.h"

namespace kest {

// Limits the reader to `limit` more bytes (0: no limit) and restarts the consumed count.
void set_input_limit(FILE *f, i64 limit);
int limited_getc_slow(FILE *f);

inline int limited_getc(FILE *f) {
  if (f->read_pos != f->limit_end) return *f->read_pos++;
  return limited_getc_slow(f);
}

// Gives back the byte just read; after the end or the limit nothing was consumed to give back.
inline void limited_unget(FILE *f) {
  if (f->limit_total >= 0) --f->read_pos;
}

// Bytes consumed since set_input_limit: limit_count is biased so that this holds across refills.
inline i64 consumed_count(FILE *f) { return f->limit_count + (f->read_pos - f->buffer); }

}  // namespace kest
