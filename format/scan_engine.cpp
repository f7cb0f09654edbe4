// scan_engine: the byte scanf engine.
//
// The stream is read only through the limited reader, so that a field width is a limit of the
// reader and the one byte of lookahead every conversion needs is a push-back into the stream's
// own buffer. Numbers go to scan_integer and scan_float without partial matches: a number that
// fails after consuming bytes leaves them consumed, and the conversion is a matching failure.
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <wchar.h>

#include "format/limited_reader.h"
#include "format/scan_engine.h"
#include "format/scan_number.h"
#include "runtime/thread_descriptor.h"

namespace kest {

void store_integer(void *dest, int size, unsigned long long v) {
  if (!dest) return;
  switch (size) {
    case scan_size_hh: *static_cast<char *>(dest) = (char)v; break;
    case scan_size_h: *static_cast<short *>(dest) = (short)v; break;
    case scan_size_none: *static_cast<int *>(dest) = (int)v; break;
    case scan_size_l:
    case scan_size_ll: *static_cast<unsigned long long *>(dest) = v; break;
    default: break;
  }
}

void *nth_argument(va_list ap, unsigned n) {
  va_list copy;
  va_copy(copy, ap);
  for (unsigned i = 1; i < n; ++i) (void)va_arg(copy, void *);
  void *p = va_arg(copy, void *);
  va_end(copy);
  return p;
}

namespace {

inline bool is_scan_space(int c) { return c == ' ' || (unsigned)(c - '\t') < 5; }

// Skips white space in the input and gives back the first other byte; returns the bytes skipped.
i64 skip_input_space(FILE *f) {
  set_input_limit(f, 0);
  while (is_scan_space(limited_getc(f))) {}
  limited_unget(f);
  return consumed_count(f);
}

enum class outcome { ok, matching_failure, input_failure };

// The accepted bytes of one 's', 'c' or '[' conversion, indexed by the reader's value plus one:
// entry 0 stands for the end of input and is never set. Returns the format position after the
// set, or null for an unterminated set.
const char *build_scanset(u8 (&set)[257], char conversion, const char *p) {
  if (conversion == 'c') {
    __builtin_memset(set + 1, 1, 256);
  } else if (conversion == 's') {
    __builtin_memset(set + 1, 1, 256);
    set[1 + ' '] = 0;
    for (int c = '\t'; c <= '\r'; ++c) set[1 + c] = 0;
  } else {
    u8 member = 1;
    if (*p == '^') member = 0, ++p;
    __builtin_memset(set + 1, !member, 256);
    if (*p == ']' || *p == '-') set[1 + (u8)*p++] = member;
    for (; *p != ']'; ++p) {
      if (!*p) return nullptr;
      if (*p == '-' && p[1] && p[1] != ']') {
        for (unsigned c = (u8)p[-1]; c <= (u8)p[1]; ++c) set[1 + c] = member;
        ++p;
        continue;
      }
      set[1 + (u8)*p] = member;
    }
    ++p;
  }
  set[0] = 0;
  return p;
}

// Room for `count` more elements of `element` bytes at index `used` of an allocating conversion.
bool grow_allocation(void **buffer, usize *room, usize used, usize element) {
  if (used < *room) return true;
  usize next = 2 * *room + 1;
  if (next < *room || next > ~(usize)0 / element) return false;
  void *p = realloc(*buffer, next * element);
  if (!p) return false;
  *buffer = p;
  *room = next;
  return true;
}

// An 's', 'c' or '[' conversion: reads accepted bytes up to the reader's limit and stores them as
// bytes, or as wide characters (decoded with a state of its own) for size l.
outcome scan_bytes(FILE *f, const u8 (&set)[257], char conversion, i64 width, bool wide, bool allocate,
                   void *dest) {
  usize element = wide ? sizeof(wchar_t) : 1;
  void *buffer = nullptr;
  usize room = 0, used = 0;
  if (allocate && dest) {
    room = conversion == 'c' ? (usize)width + 1 : 31;
    buffer = malloc(room * element);
    if (!buffer) return outcome::input_failure;
  } else if (dest) {
    buffer = dest;
    room = ~(usize)0;
  }
  mbstate_t state = {};
  int c;
  while (set[(c = limited_getc(f)) + 1]) {
    wchar_t wc = (wchar_t)c;
    if (wide) {
      char byte = (char)c;
      usize r = mbrtowc(&wc, &byte, 1, &state);
      if (r == (usize)-1) {
        if (allocate) free(buffer);
        return outcome::input_failure;
      }
      if (r == (usize)-2) continue;
    }
    if (!buffer) continue;
    if (allocate && !grow_allocation(&buffer, &room, used, element)) {
      free(buffer);
      return outcome::input_failure;
    }
    if (wide)
      static_cast<wchar_t *>(buffer)[used++] = wc;
    else
      static_cast<char *>(buffer)[used++] = (char)c;
  }
  limited_unget(f);
  i64 consumed = consumed_count(f);
  if (wide && !mbsinit(&state)) {
    if (allocate) free(buffer);
    return outcome::input_failure;
  }
  if (!consumed || (conversion == 'c' && consumed < width)) {
    if (allocate) free(buffer);
    return outcome::matching_failure;
  }
  if (!buffer) return outcome::ok;
  if (conversion != 'c') {
    if (allocate && !grow_allocation(&buffer, &room, used, element)) {
      free(buffer);
      return outcome::input_failure;
    }
    if (wide)
      static_cast<wchar_t *>(buffer)[used] = 0;
    else
      static_cast<char *>(buffer)[used] = 0;
  }
  if (allocate) *static_cast<void **>(dest) = buffer;
  return outcome::ok;
}

outcome scan_number(FILE *f, char conversion, int size, void *dest) {
  int err = 0;
  if (conversion == 'a' || conversion == 'e' || conversion == 'f' || conversion == 'g' || conversion == 'A' ||
      conversion == 'E' || conversion == 'F' || conversion == 'G') {
    if (size != scan_size_none && size != scan_size_l && size != scan_size_L) return outcome::matching_failure;
    f128 v = scan_float(f, size, false, err);
    if (!consumed_count(f)) return outcome::matching_failure;
    if (err) current_thread()->errno_value = err;
    if (!dest) return outcome::ok;
    if (size == scan_size_none)
      *static_cast<float *>(dest) = f128_to_float(v);
    else if (size == scan_size_l)
      *static_cast<double *>(dest) = f128_to_double(v);
    else
      *static_cast<long double *>(dest) = v;
    return outcome::ok;
  }
  unsigned base = 10;
  if (conversion == 'p' || conversion == 'x' || conversion == 'X')
    base = 16;
  else if (conversion == 'o')
    base = 8;
  else if (conversion == 'i')
    base = 0;
  u64 v = scan_integer(f, base, false, ~0ull, err);
  if (!consumed_count(f)) return outcome::matching_failure;
  if (conversion == 'p') {
    if (dest) *static_cast<void **>(dest) = reinterpret_cast<void *>(v);
  } else {
    store_integer(dest, size, v);
  }
  return outcome::ok;
}

}  // namespace

int scan_engine(FILE *f, const char *format, va_list ap) {
  stream_guard guard(f);
  int matches = 0;
  bool input_failed = false;
  i64 pos = 0;
  if (!f->read_pos) stream_to_read(f);
  if (!f->read_pos) return -1;

  const char *p = format;
  while (*p) {
    if (is_scan_space((u8)*p)) {
      while (is_scan_space((u8)*p)) ++p;
      pos += skip_input_space(f);
      continue;
    }
    if (*p != '%' || p[1] == '%') {
      char expected = *p;
      if (*p == '%') {
        pos += skip_input_space(f);
        p += 2;
      } else {
        ++p;
      }
      set_input_limit(f, 0);
      int c = limited_getc(f);
      if (c != (u8)expected) {
        limited_unget(f);
        input_failed = c < 0;
        break;
      }
      ++pos;
      continue;
    }

    // A conversion: destination, width, allocation, size, conversion character.
    ++p;
    scan_conversion spec = parse_scan_conversion(p, ap, &ap);
    if (!spec.conversion) {
      input_failed = true;
      break;
    }
    void *dest = spec.dest;
    i64 width = spec.width;
    bool allocate = spec.allocate;
    int size = spec.size;
    char conversion = (char)spec.conversion;
    if (conversion == 'n') {
      store_integer(dest, size, (u64)pos);
      continue;
    }
    if (conversion != 'c' && conversion != '[') pos += skip_input_space(f);
    if (conversion == 'c' && !width) width = 1;

    set_input_limit(f, width);
    if (limited_getc(f) < 0) {
      input_failed = true;
      break;
    }
    limited_unget(f);

    outcome result;
    if (conversion == 's' || conversion == 'c' || conversion == '[') {
      u8 set[257];
      const char *after = build_scanset(set, conversion, p);
      if (!after) {
        input_failed = true;
        break;
      }
      p = after;
      result = scan_bytes(f, set, conversion, width, size == scan_size_l, allocate, dest);
    } else {
      result = scan_number(f, conversion, size, dest);
    }
    if (result != outcome::ok) {
      input_failed = result == outcome::input_failure;
      break;
    }
    pos += consumed_count(f);
    if (dest) ++matches;
  }
  if (input_failed && !matches) return -1;
  return matches;
}

}  // namespace kest
