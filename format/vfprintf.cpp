// vfprintf, fprintf, vprintf, printf: formatted output to a stream.
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>

#include "format/format.h"
#include "format/stream_format.h"
#include "stdio/stream.h"
#include "support/export.h"

namespace kest {

namespace {

// The engine's sink over a stream. A stream that is not line-buffered lends the free part of its
// buffer as the window the engine fills directly; a line-buffered one takes every piece through
// stream_write_bytes, which looks for the line breaks.
struct stream_sink {
  format_sink base;  // first member: the hook gets a pointer to it
  FILE *f;
};

void open_window(stream_sink *s) {
  FILE *f = s->f;
  if (f->line_break < 0 && f->write_end) {
    s->base.pos = reinterpret_cast<char *>(f->write_pos);
    s->base.end = reinterpret_cast<char *>(f->write_end);
  } else {
    s->base.pos = s->base.end = nullptr;
  }
}

void close_window(stream_sink *s) {
  if (s->base.pos) s->f->write_pos = reinterpret_cast<unsigned char *>(s->base.pos);
}

bool write_to_stream(format_sink *base, const char *bytes, usize n) {
  stream_sink *s = reinterpret_cast<stream_sink *>(base);
  close_window(s);
  stream_write_bytes(reinterpret_cast<const unsigned char *>(bytes), n, s->f);
  open_window(s);
  return !(s->f->stream_flags & stream_error);
}

}  // namespace

// The output pass on a locked stream, with the argument list after the typing pass. Returns the
// count or -1.
static int format_to_stream(FILE *f, const char *format, va_list *ap, argument_slot *slots, u8 *classes,
                            format_context &ctx) {
  u32 old_error = f->stream_flags & stream_error;
  f->stream_flags &= ~stream_error;

  // An unbuffered stream gets a buffer for the length of the call, so that a formatted line
  // costs one write instead of one per piece.
  unsigned char lent[80];
  unsigned char *saved = nullptr;
  bool lending = !f->buffer_size;
  if (lending) {
    saved = f->buffer;
    f->buffer = lent;
    f->buffer_size = sizeof lent;
    f->write_pos = f->write_base = f->write_end = nullptr;
  }

  int r;
  if (!f->write_end && stream_to_write(f)) {
    r = -1;
  } else {
    stream_sink s{{nullptr, nullptr, write_to_stream, false}, f};
    open_window(&s);
    r = format_engine(&s.base, format, ap, slots, classes, ctx);
    close_window(&s);
  }

  if (lending) {
    if (f->write_end) f->write_hook(f, nullptr, 0);
    if (!f->write_pos) r = -1;
    f->buffer = saved;
    f->buffer_size = 0;
    f->write_pos = f->write_base = f->write_end = nullptr;
  }
  if (f->stream_flags & stream_error) r = -1;
  f->stream_flags |= old_error;
  return r;
}

// Both passes; the stream is locked for the output pass only (by `lock`, or by the caller).
static int print_to_stream(FILE *f, const char *format, va_list ap, bool lock) {
  thread_descriptor *self = current_thread();
  format_context ctx{self->errno_value, 0};
  argument_slot slots[positional_limit + 1];
  u8 classes[positional_limit + 1] = {};
  va_list ap2;
  va_copy(ap2, ap);
  // The typing pass runs before the stream is locked: it touches nothing but the arguments.
  int r = format_engine(nullptr, format, &ap2, slots, classes, ctx);
  if (r >= 0) {
    if (lock) {
      stream_guard g(f);
      r = format_to_stream(f, format, &ap2, slots, classes, ctx);
    } else {
      r = format_to_stream(f, format, &ap2, slots, classes, ctx);
    }
  }
  va_end(ap2);
  if (r < 0 && ctx.error_number) self->errno_value = ctx.error_number;
  return r;
}

int locked_vfprintf(FILE *f, const char *format, va_list ap) { return print_to_stream(f, format, ap, false); }

int locked_fprintf(FILE *f, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  int r = print_to_stream(f, format, ap, false);
  va_end(ap);
  return r;
}

}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT int vfprintf(FILE *__restrict f, const char *__restrict format, va_list ap) {
  return print_to_stream(f, format, ap, true);
}

KEST_EXPORT int fprintf(FILE *__restrict f, const char *__restrict format, ...) {
  va_list ap;
  va_start(ap, format);
  int r = vfprintf(f, format, ap);
  va_end(ap);
  return r;
}

KEST_EXPORT int vprintf(const char *__restrict format, va_list ap) { return vfprintf(stdout, format, ap); }

KEST_EXPORT int printf(const char *__restrict format, ...) {
  va_list ap;
  va_start(ap, format);
  int r = vfprintf(stdout, format, ap);
  va_end(ap);
  return r;
}

}
