// The slow paths of the limited reader over a stream.
#include "format/limited_reader.h"

namespace kest {

void set_input_limit(FILE *f, i64 limit) {
  f->limit_total = limit;
  f->limit_count = f->buffer - f->read_pos;
  if (limit && f->read_end - f->read_pos > limit)
    f->limit_end = f->read_pos + limit;
  else
    f->limit_end = f->read_end;
}

int limited_getc_slow(FILE *f) {
  i64 count = consumed_count(f);
  int c;
  // A limit of -1 marks a reader that has met its end or its limit: it stays there.
  if ((f->limit_total && count >= f->limit_total) || (c = __uflow(f)) < 0) {
    f->limit_count = f->buffer - f->read_pos + count;
    f->limit_end = f->read_pos;
    f->limit_total = -1;
    return EOF;
  }
  ++count;
  if (f->limit_total && f->read_end - f->read_pos > f->limit_total - count)
    f->limit_end = f->read_pos + (f->limit_total - count);
  else
    f->limit_end = f->read_end;
  f->limit_count = f->buffer - f->read_pos + count;
  // Without a buffer the byte came through a local variable: keep it in the unget reserve in
  // front of read_pos, so that giving it back works.
  if (f->read_pos <= f->buffer) f->read_pos[-1] = (unsigned char)c;
  return c;
}

}  // namespace kest
