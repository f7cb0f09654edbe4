// The parse of one conversion (its text after the %), shared by the byte engine and the wide engine (which
// runs the same rules over wide characters): positional prefix, flags, width, precision, and the
// length modifiers and conversion character through conversion_state_table; then the taking of
// the argument. Templates over the character type.
#pragma once

#include <errno.h>

#include "format/format.h"

namespace kest {

struct conversion_spec {
  int argpos;               // 1 to 9, or -1 for the next sequential argument
  u32 flags;
  int width;
  int precision;            // -1 when absent
  bool explicit_precision;  // a precision was written (it may still be negative: an overflow)
  unsigned arg_class;       // an argument class, class_no_argument included
  unsigned length_state;    // the parse state before the conversion character; 0 without modifier
  int conversion;           // the conversion character
};

namespace parse_detail {

template <class C> inline bool is_digit(C c) { return (unsigned)(c - '0') < 10; }

// A decimal number; -1 (after consuming all its digits) when it exceeds INT_MAX.
template <class C> inline int read_count(const C *&s) {
  int v = 0;
  for (; is_digit(*s); ++s) {
    if (v < 0 || v > int_max / 10 || (v == int_max / 10 && *s - '0' > int_max % 10))
      v = -1;
    else
      v = 10 * v + (int)(*s - '0');
  }
  return v;
}

// A width or precision given by '*' (with s after the '*'): "n$" takes argument n (recorded as an
// int in the typing pass), nothing takes the next sequential argument, which is not allowed once
// positional arguments are in use.
template <class C>
inline int star_argument(const C *&s, int &value, bool output, bool &positional, va_list *ap,
                         const argument_slot *slots, u8 *classes) {
  if (is_digit(s[0]) && s[1] == '$') {
    int n = (int)(s[0] - '0');
    if (!n) return EINVAL;
    positional = true;
    if (!output)
      classes[n] = class_int, value = 0;
    else if (!classes[n])
      return EINVAL;  // the typing pass never saw it: positional after sequential
    else
      value = (int)slots[n].i;
    s += 2;
    return 0;
  }
  if (positional) return EINVAL;
  value = output ? va_arg(*ap, int) : 0;
  return 0;
}

}  // namespace parse_detail

// Parses the conversion at s (s[0] is the '%') and leaves s after it. Returns 0, EINVAL or
// EOVERFLOW. In the output pass widths and precisions given by '*' are read from the argument list
// or the slots; in the typing pass their classes are recorded.
template <class C>
inline int parse_conversion(const C *&s, conversion_spec &cs, bool output, bool &positional, va_list *ap,
                            const argument_slot *slots, u8 *classes) {
  using namespace parse_detail;
  // The common case first: the conversion character right after the '%' (no position, flags,
  // width, precision or length modifier), which is what the full parse below yields for it.
  if ((unsigned)(s[1] - 'A') < (unsigned)state_table_columns) {
    unsigned cell = conversion_state_table.cell[state_bare][s[1] - 'A'];
    if (cell >= state_count) {
      cs.argpos = -1;
      cs.flags = 0;
      cs.width = 0;
      cs.precision = -1;
      cs.explicit_precision = false;
      cs.arg_class = cell;
      cs.length_state = state_bare;
      cs.conversion = (int)s[1];
      s += 2;
      return 0;
    }
  }
  cs.argpos = -1;
  if (is_digit(s[1]) && s[2] == '$') {
    cs.argpos = (int)(s[1] - '0');
    if (!cs.argpos) return EINVAL;
    positional = true;
    s += 3;
  } else {
    ++s;
  }

  u32 fl = 0;
  while ((unsigned)(*s - ' ') < 32 && ((1u << (*s - ' ')) & flag_mask)) fl |= 1u << (*s++ - ' ');

  int w;
  if (*s == '*') {
    ++s;
    if (int e = star_argument(s, w, output, positional, ap, slots, classes)) return e;
    if (w < 0) {
      if (w == int_min) return EOVERFLOW;
      fl |= flag_left_adjust;
      w = -w;
    }
  } else if ((w = read_count(s)) < 0) {
    return EOVERFLOW;
  }

  int p;
  bool xp;
  if (*s == '.' && s[1] == '*') {
    s += 2;
    if (int e = star_argument(s, p, output, positional, ap, slots, classes)) return e;
    xp = p >= 0;  // a negative precision from the arguments counts as absent
  } else if (*s == '.') {
    ++s;
    p = read_count(s);
    xp = true;
  } else {
    p = -1;
    xp = false;
  }

  unsigned st = state_bare, ps;
  do {
    if ((unsigned)(*s - 'A') >= (unsigned)state_table_columns) return EINVAL;
    ps = st;
    st = conversion_state_table.cell[st][*s++ - 'A'];
  } while (st - 1 < state_count - 1);
  if (st == state_bare) return EINVAL;

  cs.flags = fl;
  cs.width = w;
  cs.precision = p;
  cs.explicit_precision = xp;
  cs.arg_class = st;
  cs.length_state = ps;
  cs.conversion = (int)s[-1];
  return 0;
}

// What happens to the argument of a parsed conversion.
enum take_result { argument_taken, typing_pass_done, argument_invalid };

// Takes the conversion's argument: in the typing pass records a positional class (and reports
// typing_pass_done at the first sequential conversion: such formats need no typing pass); in the
// output pass reads the slot or fetches the next argument. Mixing positional and sequential
// arguments is invalid.
inline take_result take_argument(const conversion_spec &cs, bool output, bool positional, va_list *ap,
                                 const argument_slot *slots, u8 *classes, argument_slot &arg) {
  arg.i = 0;
  if (cs.arg_class == class_no_argument) return cs.argpos >= 0 ? argument_invalid : argument_taken;
  if (cs.argpos >= 0) {
    if (!output)
      classes[cs.argpos] = (u8)cs.arg_class;
    else if (!classes[cs.argpos])
      return argument_invalid;  // the typing pass stopped before it: positional after sequential
    else
      arg = slots[cs.argpos];
    return argument_taken;
  }
  if (positional) return argument_invalid;  // sequential after positional
  if (!output) return typing_pass_done;
  fetch_argument(&arg, (int)cs.arg_class, ap);
  return argument_taken;
}

// %n: stores the count so far through the argument, in the width its length modifier names.
inline void store_count(unsigned length_state, void *p, int cnt) {
  switch (length_state) {
    case state_bare: *(int *)p = cnt; break;
    case state_l: *(long *)p = cnt; break;
    case state_ll: *(long long *)p = cnt; break;
    case state_h: *(unsigned short *)p = (unsigned short)cnt; break;
    case state_hh: *(unsigned char *)p = (unsigned char)cnt; break;
    case state_z_or_t: *(usize *)p = (usize)cnt; break;
    case state_j: *(u64 *)p = (u64)cnt; break;
  }
}

// The end of a typing pass that saw positional conversions: fetches their arguments in order.
// Returns 1, or -1 (EINVAL) when a number below the highest one used was never used.
inline int fetch_positional_arguments(va_list *ap, argument_slot *slots, const u8 *classes) {
  int i = 1;
  for (; i <= positional_limit && classes[i]; ++i) fetch_argument(slots + i, classes[i], ap);
  for (; i <= positional_limit && !classes[i]; ++i) {}
  return i <= positional_limit ? -1 : 1;
}

}  // namespace kest
