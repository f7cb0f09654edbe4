// format_engine: the parser and the integer, character and string conversions of the printf
// family. Floating conversions are in format_float.cpp.
#include <errno.h>

#include "format/format.h"
#include "format/format_parse.h"

namespace kest {

namespace {

// Sign and prefix pool of the integer conversions: "-", "+", " " at offsets 0, 1, 2; "0X" at 5 and
// "0x" at 7 (offset 'X' >> 4 and 'x' >> 4).
constexpr char integer_prefixes[] = "-+   0X0x";
constexpr char digit_set[] = "0123456789ABCDEF";
constexpr char null_text[] = "(null)";

// Backwards digit generation into the end of a buffer.
char *format_hex(u64 x, char *s, int lower) {
  for (; x; x >>= 4) *--s = (char)(digit_set[x & 15] | lower);
  return s;
}

char *format_octal(u64 x, char *s) {
  for (; x; x >>= 3) *--s = (char)('0' + (x & 7));
  return s;
}

char *format_decimal(u64 x, char *s) {
  for (; x > 0xffffffffu; x /= 10) *--s = (char)('0' + x % 10);
  for (u32 y = (u32)x; y; y /= 10) *--s = (char)('0' + y % 10);
  return s;
}

usize bounded_length(const char *s, usize limit) {
  usize n = 0;
  while (n < limit && s[n]) ++n;
  return n;
}

}  // namespace

void sink_fill_run(format_sink *s, char c, usize n) {
  if (s->failed) return;
  if ((usize)(s->end - s->pos) >= n) {
    __builtin_memset(s->pos, c, n);
    s->pos += n;
    return;
  }
  char block[256];
  __builtin_memset(block, c, n < sizeof block ? n : sizeof block);
  while (n && !s->failed) {
    usize k = n < sizeof block ? n : sizeof block;
    sink_write(s, block, k);
    n -= k;
  }
}

void fetch_argument(argument_slot *slot, int c, va_list *ap) {
  switch (c) {
    case class_pointer: slot->p = va_arg(*ap, void *); break;
    case class_int: slot->i = (u64)(i64)va_arg(*ap, int); break;
    case class_uint: slot->i = va_arg(*ap, unsigned int); break;
    case class_long: slot->i = (u64)(i64)va_arg(*ap, long); break;
    case class_ulong: slot->i = va_arg(*ap, unsigned long); break;
    case class_llong: slot->i = (u64)va_arg(*ap, long long); break;
    case class_ullong: slot->i = va_arg(*ap, unsigned long long); break;
    case class_short: slot->i = (u64)(i64)(short)va_arg(*ap, int); break;
    case class_ushort: slot->i = (unsigned short)va_arg(*ap, int); break;
    case class_schar: slot->i = (u64)(i64)(signed char)va_arg(*ap, int); break;
    case class_uchar: slot->i = (unsigned char)va_arg(*ap, int); break;
    case class_size: slot->i = va_arg(*ap, usize); break;
    case class_intmax: slot->i = (u64)va_arg(*ap, long); break;
    case class_uintmax: slot->i = va_arg(*ap, unsigned long); break;
    case class_ptrdiff: slot->i = (u64)va_arg(*ap, isize); break;
    case class_uintptr: slot->i = va_arg(*ap, uptr); break;
    case class_double: slot->f = va_arg(*ap, double); break;
    case class_long_double: slot->f = va_arg(*ap, f128); break;
  }
}

// Pads a field of `length` bytes with `c` up to `width`, unless the left-adjust or zero-pad flag
// is present in `flags`. Callers XOR in the flag they mean, so one routine serves leading spaces
// (flags as they are), zero padding (flags ^ zero_pad) and trailing spaces (flags ^ left_adjust).
static inline void pad_field(format_sink *s, char c, int width, int length, u32 flags) {
  if ((flags & (flag_left_adjust | flag_zero_pad)) || length >= width) return;
  sink_fill(s, c, (usize)(width - length));
}

int format_engine(format_sink *f, const char *format, va_list *ap, argument_slot *slots, u8 *classes,
                  format_context &ctx) {
  const char *s = format;
  int cnt = 0;
  int l = 0;
  bool positional = false;  // a positional conversion (or positional '*') has been seen
  char buf[3 * sizeof(u64) + 2];
  char wide_out[8];
  u32 wide_one[2];

  for (;;) {
    // The text consumed by the previous step.
    if (l > int_max - cnt) goto overflow;
    cnt += l;
    if (!*s) break;

    // Literal text up to the next '%'; each "%%" adds one '%' to the same run.
    {
      const char *a = s;
      while (*s && *s != '%') ++s;
      const char *z = s;
      while (s[0] == '%' && s[1] == '%') ++z, s += 2;
      if (z - a > int_max - cnt) goto overflow;
      l = (int)(z - a);
      if (f) sink_write(f, a, (usize)l);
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
      if (f->failed) return -1;

      u32 fl = cs.flags;
      int w = cs.width, p = cs.precision;
      bool xp = cs.explicit_precision;
      unsigned ps = cs.length_state;
      int t = cs.conversion;
      if (ps && (t & 15) == 3) t &= ~32;  // %lc, %ls
      if (fl & flag_left_adjust) fl &= ~flag_zero_pad;

      char *z = buf + sizeof buf;
      char *a = z;
      const char *text = nullptr;  // a conversion whose digits live elsewhere
      const char *prefix = integer_prefixes;
      int pl = 0;

      switch (t) {
        case 'n':
          store_count(ps, arg.p, cnt);
          l = 0;
          continue;
        case 'p':
          if (xp && p < 2 * (int)sizeof(void *)) p = 2 * (int)sizeof(void *);
          t = 'x';
          fl |= flag_alt_form;
          [[fallthrough]];
        case 'x':
        case 'X':
          a = format_hex(arg.i, z, t & 32);
          if (arg.i && (fl & flag_alt_form)) prefix += (t >> 4), pl = 2;
          goto integer_common;
        case 'o':
          a = format_octal(arg.i, z);
          if ((fl & flag_alt_form) && p < z - a + 1) p = (int)(z - a + 1);
          goto integer_common;
        case 'd':
        case 'i':
          pl = 1;
          if (arg.i > 0x7fffffffffffffffull) {
            arg.i = -arg.i;
          } else if (fl & flag_mark_positive) {
            prefix++;
          } else if (fl & flag_pad_positive) {
            prefix += 2;
          } else {
            pl = 0;
          }
          [[fallthrough]];
        case 'u':
          a = format_decimal(arg.i, z);
        integer_common:
          if (xp && p < 0) goto overflow;
          if (xp) fl &= ~flag_zero_pad;
          if (!arg.i && !p) {
            a = z;
            break;
          }
          if (p < z - a + !arg.i) p = (int)(z - a + !arg.i);
          break;
        case 'c':
        narrow_c:
          *(a = z - 1) = (char)arg.i;
          p = 1;
          fl &= ~flag_zero_pad;
          break;
        case 'm':
          text = format_error_text(ctx.saved_errno);
          goto string_common;
        case 's':
          text = arg.p ? (const char *)arg.p : null_text;
        string_common: {
          usize n = bounded_length(text, p < 0 ? (usize)int_max : (usize)p);
          if (p < 0 && text[n]) goto overflow;
          a = const_cast<char *>(text);
          z = a + n;
          p = (int)n;
          fl &= ~flag_zero_pad;
          break;
        }
        case 'C':
          if (!arg.i) goto narrow_c;
          wide_one[0] = (u32)arg.i;
          wide_one[1] = 0;
          arg.p = wide_one;
          p = -1;
          [[fallthrough]];
        case 'S': {
          static const u32 null_wide[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
          const u32 *ws = arg.p ? (const u32 *)arg.p : null_wide;
          usize limit = p < 0 ? ~(usize)0 : (usize)p;
          usize i = 0;
          int k = 0;
          for (const u32 *q = ws; i < limit && *q; i += (usize)k) {
            k = format_wide_char(wide_out, *q++);
            if (k < 0) {
              ctx.error_number = EILSEQ;
              return -1;
            }
            if ((usize)k > limit - i) break;
          }
          if (i > (usize)int_max) goto overflow;
          p = (int)i;
          fl &= ~flag_zero_pad;  // wide strings are padded with spaces only
          pad_field(f, ' ', w, p, fl);
          i = 0;
          for (const u32 *q = ws; i < (usize)p && *q;) {
            k = format_wide_char(wide_out, *q++);
            if (i + (usize)k > (usize)p) break;
            sink_write(f, wide_out, (usize)k);
            i += (usize)k;
          }
          pad_field(f, ' ', w, p, fl ^ flag_left_adjust);
          l = w > p ? w : p;
          continue;
        }
        case 'e': case 'f': case 'g': case 'a':
        case 'E': case 'F': case 'G': case 'A':
          if (xp && p < 0) goto overflow;
          l = format_float(f, arg.f, w, p, fl, t);
          if (l < 0) goto overflow;
          continue;
      }

      if (p < z - a) p = (int)(z - a);
      if (p > int_max - pl) goto overflow;
      if (w < pl + p) w = pl + p;
      if (w > int_max - cnt) goto overflow;

      pad_field(f, ' ', w, pl + p, fl);
      sink_write(f, prefix, (usize)pl);
      pad_field(f, '0', w, pl + p, fl ^ flag_zero_pad);
      sink_fill(f, '0', (usize)(p - (z - a)));
      sink_write(f, a, (usize)(z - a));
      pad_field(f, ' ', w, pl + p, fl ^ flag_left_adjust);
      l = w;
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

// The typing pass of the common formats without running the whole engine: when the first
// conversion is sequential and takes an argument (or there is none), the typing pass would parse
// it and return 0 there, and so does this. Returns 0 or -1 as the typing pass would, or 2 when the
// whole typing pass must run (a positional or argument-less first conversion, or literal text long
// enough to overflow the count).
int quick_typing_pass(const char *format, va_list *ap, u8 *classes, format_context &ctx) {
  const char *s = format;
  for (;;) {
    while (*s && *s != '%') ++s;
    if (s[0] == '%' && s[1] == '%') {
      s += 2;
      continue;
    }
    break;
  }
  if ((usize)(s - format) > (usize)int_max) return 2;
  if (!*s) return 0;
  // A bare conversion character that takes an argument: nothing to parse.
  unsigned c = (unsigned)(s[1] - 'A');
  if (c < (unsigned)state_table_columns && conversion_state_table.cell[state_bare][c] > class_no_argument) return 0;
  if ((unsigned)(s[1] - '0') < 10 && s[2] == '$') return 2;
  conversion_spec cs;
  bool positional = false;
  // The typing pass reads no slots.
  if (int e = parse_conversion(s, cs, false, positional, ap, nullptr, classes)) {
    ctx.error_number = e;
    return -1;
  }
  if (positional || cs.arg_class == class_no_argument) return 2;
  return 0;
}

}  // namespace

int format_to_sink(format_sink *sink, const char *format, va_list ap, format_context &ctx) {
  argument_slot slots[positional_limit + 1];
  u8 classes[positional_limit + 1] = {};
  va_list ap2;
  va_copy(ap2, ap);
  ctx.error_number = 0;
  int r = quick_typing_pass(format, &ap2, classes, ctx);
  if (r == 2) r = format_engine(nullptr, format, &ap2, slots, classes, ctx);
  if (r >= 0) r = format_engine(sink, format, &ap2, slots, classes, ctx);
  va_end(ap2);
  if (r >= 0 && sink->failed) r = -1;
  return r;
}

}  // namespace kest
