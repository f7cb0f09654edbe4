// The printf engine: one parser and converter for the whole printf family, writing through an
// abstract byte sink.
//
// The engine is pure: it makes no system call and reads no global state, so it is compiled for
// the host tests as well. Errors travel back in the call's format_context; the exported entry
// points turn them into errno. A sink is a small record: a window of bytes the engine may fill
// directly (pos..end, possibly empty) and a hook that takes whatever does not fit. A memory
// target exposes its array as the window; a stream exposes nothing and lets the hook do its
// buffered write; the wide family will put a converting sink in front of a wide stream.
#pragma once

#include <stdarg.h>

#include "format/binary128.h"
#include "support/types.h"

namespace kest {

struct format_sink {
  char *pos;  // next byte the engine may store directly
  char *end;  // end of that window
  // Takes `n` bytes that did not fit in the window (the window may have been changed by the
  // hook afterwards). Returns false when the destination failed; the engine then writes nothing
  // more and stops at the next conversion.
  bool (*overflow)(format_sink *self, const char *bytes, usize n);
  bool failed;
};

inline void sink_write(format_sink *s, const char *bytes, usize n) {
  if (s->failed || !n) return;
  if ((usize)(s->end - s->pos) >= n) {
    __builtin_memcpy(s->pos, bytes, n);
    s->pos += n;
    return;
  }
  if (!s->overflow(s, bytes, n)) s->failed = true;
}

// Writes `n` (nonzero) copies of one byte.
void sink_fill_run(format_sink *s, char c, usize n);

// Writes `n` copies of one byte.
inline void sink_fill(format_sink *s, char c, usize n) {
  if (n) sink_fill_run(s, c, n);
}

// Flag bits of one conversion.
enum : u32 {
  flag_alt_form = 1u << ('#' - ' '),
  flag_zero_pad = 1u << ('0' - ' '),
  flag_left_adjust = 1u << ('-' - ' '),
  flag_pad_positive = 1u << (' ' - ' '),
  flag_mark_positive = 1u << ('+' - ' '),
  flag_group = 1u << ('\'' - ' '),
};
inline constexpr u32 flag_mask =
    flag_alt_form | flag_zero_pad | flag_left_adjust | flag_pad_positive | flag_mark_positive | flag_group;

// Parse states and argument classes share the cells of conversion_state_table. A cell holding a
// parse state continues the parse; one holding an argument class ends it; 0 is invalid (a
// transition back to the bare state never happens, so bare doubles as the invalid mark).
enum format_cell : u8 {
  state_bare = 0,
  state_l,
  state_ll,
  state_h,
  state_hh,
  state_L,
  state_z_or_t,
  state_j,
  state_count,
  class_no_argument = state_count,
  class_pointer,
  class_int,
  class_uint,
  class_long,
  class_ulong,
  class_llong,
  class_ullong,
  class_short,
  class_ushort,
  class_schar,
  class_uchar,
  class_size,
  class_intmax,
  class_uintmax,
  class_ptrdiff,
  class_uintptr,
  class_double,
  class_long_double,
};

// Columns 'A' to 'z'.
inline constexpr int state_table_columns = 'z' - 'A' + 1;

struct conversion_state_table_record {
  u8 cell[state_count][state_table_columns];
};

namespace format_detail {

constexpr conversion_state_table_record build_conversion_state_table() {
  conversion_state_table_record t{};
  auto set = [&](int row, const char *chars, u8 value) {
    for (; *chars; ++chars) t.cell[row][*chars - 'A'] = value;
  };
  set(state_bare, "aAeEfFgG", class_double);
  set(state_bare, "c", class_int);
  set(state_bare, "C", class_uint);
  set(state_bare, "di", class_int);
  set(state_bare, "ouxX", class_uint);
  set(state_bare, "sSn", class_pointer);
  set(state_bare, "p", class_uintptr);
  set(state_bare, "m", class_no_argument);
  set(state_bare, "l", state_l);
  set(state_bare, "h", state_h);
  set(state_bare, "L", state_L);
  set(state_bare, "zt", state_z_or_t);
  set(state_bare, "j", state_j);
  set(state_l, "aAeEfFgG", class_double);
  set(state_l, "c", class_uint);
  set(state_l, "di", class_long);
  set(state_l, "ouxX", class_ulong);
  set(state_l, "sn", class_pointer);
  set(state_l, "l", state_ll);
  set(state_ll, "di", class_llong);
  set(state_ll, "ouxX", class_ullong);
  set(state_ll, "n", class_pointer);
  set(state_h, "di", class_short);
  set(state_h, "ouxX", class_ushort);
  set(state_h, "n", class_pointer);
  set(state_h, "h", state_hh);
  set(state_hh, "di", class_schar);
  set(state_hh, "ouxX", class_uchar);
  set(state_hh, "n", class_pointer);
  set(state_L, "aAeEfFgG", class_long_double);
  set(state_L, "n", class_pointer);
  set(state_z_or_t, "di", class_ptrdiff);
  set(state_z_or_t, "ouxX", class_size);
  set(state_z_or_t, "n", class_pointer);
  set(state_j, "di", class_intmax);
  set(state_j, "ouxX", class_uintmax);
  set(state_j, "n", class_pointer);
  return t;
}

}  // namespace format_detail

// Rows are parse states, columns the characters 'A' to 'z'. Every cell not set above is invalid,
// so %b, %q, %Ld, %hf and %zs are all invalid.
inline constexpr conversion_state_table_record conversion_state_table =
    format_detail::build_conversion_state_table();

// One fetched argument: integers widened to 64 bits, floating values to binary128, or a pointer.
union argument_slot {
  u64 i;
  f128 f;
  void *p;
};
static_assert(sizeof(argument_slot) == 16);

// Positional arguments are numbered 1 to 9 by one digit before '$'.
inline constexpr int positional_limit = 9;

struct format_context {
  int saved_errno;   // in: errno at the call, for %m
  int error_number;  // out: EINVAL or EOVERFLOW when the call fails because of the format; 0 when
                     // it failed because the sink failed (the sink's destination says why)
};

// Fetches one argument of class `c` from the list.
void fetch_argument(argument_slot *slot, int c, va_list *ap);

// Runs the engine. With a null sink this is the typing pass: it records the classes of
// positional arguments, fetches them all into `slots` and returns 1, or returns 0 at once for a
// format without positional conversions. With a sink it is the output pass and returns the
// number of bytes produced. Returns -1 on failure. `classes` must be zero-initialised before the
// typing pass and kept for the output pass, as must `slots`.
int format_engine(format_sink *sink, const char *format, va_list *ap, argument_slot *slots, u8 *classes,
                  format_context &ctx);

// Both passes over one argument list: what every byte entry point runs. Returns the count or -1.
int format_to_sink(format_sink *sink, const char *format, va_list ap, format_context &ctx);

// Converts one floating value (%a %A %e %E %f %F %g %G) with width w, precision p (-1: none),
// flags and conversion character t. Returns the field length, or -1 when it would exceed INT_MAX.
int format_float(format_sink *sink, f128 value, int w, int p, u32 flags, int t);

// The destination-independent part of vsnprintf: formats into array[0..n) (always terminated
// when n > 0) and returns the full length, or -1 with ctx.error_number set.
int format_to_buffer(char *array, usize n, const char *format, va_list ap, format_context &ctx);

// The message of an error number for %m.
const char *format_error_text(int number);

// Converts one wide character to the current locale's multibyte form; returns the byte count or
// -1 (EILSEQ) when the character has no form there.
int format_wide_char(char *out, u32 wc);

// Decides whether a number whose kept part ends in a digit of parity `odd` and whose dropped tail
// is `tail` (1: below half, 2: exactly half, 3: above half) moves away from zero in the current
// floating-point rounding mode. The decision is left to a real floating-point addition, so every
// IEEE mode is honoured without reading the mode.
bool rounds_away(bool odd, int tail, bool negative);

}  // namespace kest
