// ungetc: bytes are pushed back in front of read_pos, into the buffer or its 8-byte reserve.
#include "stdio/stream.h"
#include "support/export.h"

using namespace kest;

extern "C" KEST_EXPORT int ungetc(int c, FILE *f) {
  if (c == EOF) return EOF;
  stream_guard g(f);
  if (!f->read_pos) stream_to_read(f);
  if (!f->read_pos || f->read_pos <= f->buffer - unget_reserve) return EOF;
  *--f->read_pos = (unsigned char)c;
  f->stream_flags &= ~stream_eof;
  return (unsigned char)c;
}
