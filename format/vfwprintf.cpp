// The wide printf family: wprintf, fwprintf, swprintf and their v forms.
//
// The wide engine parses with the byte engine's parser (the same state table and positional
// rules, over wide characters) and writes through the stream's wide layer: text and strings with
// fputwc, numbers by handing one rebuilt byte conversion to the byte engine on the same stream,
// whose bytes are then the multibyte form of the digits (all ASCII, so in every encoding one byte
// is one wide character).
#include <errno.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "format/format.h"
#include "format/format_parse.h"
#include "format/stream_format.h"
#include "stdio/wide_stream.h"
#include "support/export.h"

namespace kest {

namespace {

// Spaces through the byte engine, as the padding of every wide conversion.
void pad_spaces(FILE *f, int n) {
  if (n > 0) locked_fprintf(f, "%*s", n, "");
}

bool put_wide(FILE *f, wchar_t c) { return !(f->stream_flags & stream_error) && putwc_unlocked_body(c, f) != WEOF; }

// One numeric conversion rebuilt as a byte format: the flags, '*' width and precision, and the
// widest length of its kind, so that the argument can be passed as uintmax_t or long double.
int numeric_conversion(FILE *f, const conversion_spec &cs, const argument_slot &arg) {
  char spec[16], *q = spec;
  u32 fl = cs.flags;
  *q++ = '%';
  if (fl & flag_alt_form) *q++ = '#';
  if (fl & flag_mark_positive) *q++ = '+';
  if (fl & flag_left_adjust) *q++ = '-';
  if (fl & flag_pad_positive) *q++ = ' ';
  if (fl & flag_zero_pad) *q++ = '0';
  *q++ = '*';
  *q++ = '.';
  *q++ = '*';
  bool floating = false;
  switch (cs.conversion) {
    case 'a': case 'A': case 'e': case 'E': case 'f': case 'F': case 'g': case 'G':
      *q++ = 'L';
      floating = true;
      break;
    case 'p': break;  // %p takes no length modifier: the value goes as a pointer
    default: *q++ = 'j'; break;
  }
  *q++ = (char)cs.conversion;
  *q = 0;
  int p = cs.explicit_precision ? cs.precision : -1;
  if (floating) return locked_fprintf(f, spec, cs.width, p, (long double)arg.f);
  if (cs.conversion == 'p') return locked_fprintf(f, spec, cs.width, p, reinterpret_cast<void *>(arg.i));
  return locked_fprintf(f, spec, cs.width, p, (unsigned long)arg.i);
}

}  // namespace

// With a null stream this is the typing pass (as for format_engine); otherwise the output pass on
// a locked, wide-oriented stream. Returns the count of wide characters, or -1.
int wide_format_engine(FILE *f, const wchar_t *format, va_list *ap, argument_slot *slots, u8 *classes,
                       format_context &ctx) {
  const wchar_t *s = format;
  int cnt = 0, l = 0;
  bool positional = false;
  for (;;) {
    if (l > int_max - cnt) goto overflow;
    cnt += l;
    if (!*s) break;
    {
      const wchar_t *a = s;
      while (*s && *s != L'%') ++s;
      const wchar_t *z = s;
      while (s[0] == L'%' && s[1] == L'%') ++z, s += 2;
      if (z - a > int_max - cnt) goto overflow;
      l = (int)(z - a);
      if (f) {
        // The run without its "%%" pairs is the text up to s, each pair written as one '%'.
        for (const wchar_t *q = a; q < s; ++q) {
          if (*q == L'%') ++q;
          if (!put_wide(f, *q)) break;
        }
      }
      if (l) continue;
    }
    {
      conversion_spec cs;
      if (int e = parse_conversion(s, cs, f != nullptr, positional, ap, slots, classes)) {
        ctx.error_number = e;
        return -1;
      }
      argument_slot arg;
      switch (take_argument(cs, f != nullptr, positional, ap, slots, classes, arg)) {
        case argument_taken: break;
        case typing_pass_done: return 0;
        case argument_invalid: goto invalid;
      }
      if (!f) continue;
      if (f->stream_flags & stream_error) return -1;

      int t = cs.conversion;
      if (cs.length_state && (t & 15) == 3) t &= ~32;  // %lc, %ls
      int w = cs.width, p = cs.precision;
      bool left = cs.flags & flag_left_adjust;
      switch (t) {
        case 'n':
          if (arg.p) store_count(cs.length_state, arg.p, cnt);
          l = 0;
          continue;
        case 'c':
        case 'C': {
          if (w < 1) w = 1;
          wint_t c = t == 'c' ? btowc((int)(unsigned char)arg.i) : (wint_t)arg.i;
          if (!left) pad_spaces(f, w - 1);
          put_wide(f, (wchar_t)c);
          if (left) pad_spaces(f, w - 1);
          l = w;
          continue;
        }
        case 'S': {
          static const wchar_t null_wide[] = L"(null)";
          const wchar_t *ws = arg.p ? (const wchar_t *)arg.p : null_wide;
          usize n = wcsnlen(ws, p < 0 ? (usize)int_max : (usize)p);
          if (p < 0 && ws[n]) goto overflow;
          if (!left) pad_spaces(f, w - (int)n);
          for (usize i = 0; i < n && put_wide(f, ws[i]); ++i) {}
          if (left) pad_spaces(f, w - (int)n);
          l = w > (int)n ? w : (int)n;
          continue;
        }
        case 'm':
        case 's': {
          const char *text = t == 'm' ? strerror(ctx.saved_errno) : arg.p ? (const char *)arg.p : "(null)";
          // Count the characters that fit the precision, then write them.
          usize limit = p < 0 ? (usize)int_max : (usize)p, n = 0;
          const char *q = text;
          for (; n < limit && *q; ++n) {
            int k = mbtowc(nullptr, q, MB_LEN_MAX);
            if (k < 0) {
              ctx.error_number = EILSEQ;
              return -1;
            }
            q += k;
          }
          if (p < 0 && *q) goto overflow;
          if (!left) pad_spaces(f, w - (int)n);
          q = text;
          for (usize i = 0; i < n; ++i) {
            wchar_t wc;
            q += mbtowc(&wc, q, MB_LEN_MAX);
            if (!put_wide(f, wc)) break;
          }
          if (left) pad_spaces(f, w - (int)n);
          l = w > (int)n ? w : (int)n;
          continue;
        }
        default:
          if (cs.explicit_precision && p < 0) goto overflow;
          l = numeric_conversion(f, cs, arg);
          if (l < 0) return -1;
          continue;
      }
    }
  }
  if (f) return cnt;
  if (!positional) return 0;
  if (fetch_positional_arguments(ap, slots, classes) < 0) goto invalid;
  return 1;

invalid:
  ctx.error_number = EINVAL;
  return -1;
overflow:
  ctx.error_number = EOVERFLOW;
  return -1;
}

namespace {

struct wide_target {
  wchar_t *pos;
  usize capacity;
};

constexpr usize sink_failed = ~(usize)0;

// The write hook of swprintf's stream: converts the pending buffer, then the new bytes, into wide
// characters of the caller's array while room remains, keeping it terminated.
usize wide_string_sink(FILE *f, const unsigned char *bytes, usize length) {
  wide_target *t = static_cast<wide_target *>(f->hook_data);
  if (bytes != f->write_base && f->write_pos != f->write_base) {
    if (wide_string_sink(f, f->write_base, (usize)(f->write_pos - f->write_base)) == sink_failed) return sink_failed;
  }
  const unsigned char *b = bytes, *end = bytes + length;
  while (t->capacity && b < end) {
    if (*b < 128) {
      *t->pos++ = *b++;
      --t->capacity;
      continue;
    }
    wchar_t wc;
    int n = mbtowc(&wc, reinterpret_cast<const char *>(b), (usize)(end - b));
    if (n < 0) {
      f->write_pos = f->write_base = f->write_end = nullptr;
      f->stream_flags |= stream_error;
      return sink_failed;
    }
    *t->pos++ = wc;
    --t->capacity;
    b += n ? n : 1;
  }
  *t->pos = 0;
  f->write_pos = f->write_base = f->buffer;
  f->write_end = f->buffer + f->buffer_size;
  return length;
}

}  // namespace

}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT int vfwprintf(FILE *__restrict f, const wchar_t *__restrict format, va_list ap) {
  thread_descriptor *self = current_thread();
  format_context ctx{self->errno_value, 0};
  argument_slot slots[positional_limit + 1];
  u8 classes[positional_limit + 1] = {};
  va_list ap2;
  va_copy(ap2, ap);
  int r = wide_format_engine(nullptr, format, &ap2, slots, classes, ctx);
  if (r >= 0) {
    stream_guard g(f);
    orient_stream(f, 1);
    u32 old_error = f->stream_flags & stream_error;
    f->stream_flags &= ~stream_error;
    r = wide_format_engine(f, format, &ap2, slots, classes, ctx);
    if (f->stream_flags & stream_error) r = -1;
    f->stream_flags |= old_error;
  }
  va_end(ap2);
  if (r < 0 && ctx.error_number) self->errno_value = ctx.error_number;
  return r;
}

KEST_EXPORT int fwprintf(FILE *__restrict f, const wchar_t *__restrict format, ...) {
  va_list ap;
  va_start(ap, format);
  int r = vfwprintf(f, format, ap);
  va_end(ap);
  return r;
}

KEST_EXPORT int vwprintf(const wchar_t *__restrict format, va_list ap) { return vfwprintf(stdout, format, ap); }

KEST_EXPORT int wprintf(const wchar_t *__restrict format, ...) {
  va_list ap;
  va_start(ap, format);
  int r = vfwprintf(stdout, format, ap);
  va_end(ap);
  return r;
}

KEST_EXPORT int vswprintf(wchar_t *__restrict array, size_t n, const wchar_t *__restrict format, va_list ap) {
  if (!n) return -1;
  unsigned char buffer[256];
  wide_target target{array, n - 1};
  *array = 0;
  FILE f = {};
  f.buffer = buffer;
  f.buffer_size = sizeof buffer;
  f.write_hook = wide_string_sink;
  f.hook_data = &target;
  f.lock_owner = -1;
  f.line_break = -1;
  f.stream_flags = stream_no_read;
  int r = vfwprintf(&f, format, ap);
  if (f.write_pos && wide_string_sink(&f, f.write_pos, 0) == sink_failed) r = -1;
  if (r < 0 || (usize)r >= n) return -1;
  return r;
}

KEST_EXPORT int swprintf(wchar_t *__restrict array, size_t n, const wchar_t *__restrict format, ...) {
  va_list ap;
  va_start(ap, format);
  int r = vswprintf(array, n, format, ap);
  va_end(ap);
  return r;
}

}
