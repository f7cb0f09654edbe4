// The memory sink behind snprintf and sprintf: the engine writes straight into the caller's
// array; what does not fit is counted and dropped, so the result is the full length.
#include "format/format.h"

namespace kest {

namespace {

bool discard_rest(format_sink *s, const char *bytes, usize n) {
  usize room = (usize)(s->end - s->pos);
  if (room > n) room = n;
  __builtin_memcpy(s->pos, bytes, room);
  s->pos += room;
  return true;  // the engine keeps counting
}

}  // namespace

int format_to_buffer(char *array, usize n, const char *format, va_list ap, format_context &ctx) {
  char dummy;
  char *target = n ? array : &dummy;
  usize capacity = n ? n - 1 : 0;
  format_sink sink{target, target + capacity, discard_rest, false};
  int r = format_to_sink(&sink, format, ap, ctx);
  *sink.pos = 0;
  return r;
}

}  // namespace kest
