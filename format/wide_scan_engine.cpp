// wide_scan_engine: the wide scanf engine.
//
// Characters, strings and sets are matched here, a wide character at a time; numbers are handed
// to the byte engine on the same stream (their characters are all ASCII, one byte each in every
// encoding), through a rebuilt byte conversion that also reports how much it consumed.
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>
#include <wctype.h>

#include "format/scan_engine.h"
#include "stdio/wide_stream.h"

namespace kest {

namespace {

// The next wide character: a buffered ASCII byte directly, anything else through fgetwc.
wint_t get_wide(FILE *f) {
  // A byte of 128 or more may belong to a multibyte character and needs the decoder; an empty
  // buffer takes the same path.
  if (f->read_pos != f->read_end && *f->read_pos < 128) return *f->read_pos++;
  return getwc_unlocked_body(f);
}

// Gives back a character just read: an ASCII one is still in the buffer in front of read_pos.
void unget_wide(wint_t c, FILE *f) {
  // At end of input nothing was taken, so there is nothing to give back. Callers rely on this and
  // pass WEOF freely.
  if (c == WEOF) return;
  // Stepping back writes nothing, so the byte before read_pos must already be c; otherwise ungetwc
  // has to put it back.
  if (c < 128 && f->read_pos && f->read_pos > f->buffer - unget_reserve && f->read_pos[-1] == c) {
    --f->read_pos;
    return;
  }
  ungetwc(c, f);
}

// The white space that ends a %s field.
bool ends_string(wint_t c) {
  switch (c) {
    case ' ': case '\t': case '\n': case '\r': case '\v': case '\f': case 0x85: case 0x2028: case 0x2029:
    case 0x205f: case 0x3000:
      return true;
    default:
      // 0x2007 is left out, so a figure space stays part of the field.
      return (c >= 0x2000 && c <= 0x2006) || (c >= 0x2008 && c <= 0x200a);
  }
}

// A scan set of the format, from after the '[' to its ']'.
struct wide_set {
  // Both point into the format string, which is not copied; end is the position of the closing
  // ']'.
  const wchar_t *begin, *end;  // the members, without the leading '^'
  bool invert;
};

// Parses the set at p (after '['); returns the position after its ']', or null when unterminated.
const wchar_t *parse_wide_set(const wchar_t *p, wide_set &set) {
  set.invert = *p == L'^';
  if (set.invert) ++p;
  set.begin = p;
  // A ']' or '-' in first place is a member, not syntax: in "[]a]" the set is ']' and 'a', and the
  // second ']' closes it.
  if (*p == L']' || *p == L'-') ++p;
  while (*p && *p != L']') ++p;
  if (!*p) return nullptr;
  set.end = p;
  return p + 1;
}

bool in_set(const wide_set &set, wint_t c) {
  bool found = false;
  const wchar_t *p = set.begin;
  // Takes the leading ']' or '-' literally, to agree with parse_wide_set.
  if (p < set.end && (*p == L']' || *p == L'-')) {
    found = (wint_t)*p == c;
    ++p;
  }
  for (; !found && p < set.end; ++p) {
    // A '-' between two members is a range. For "a-f" the 'a' is tested alone, then the '-' tests
    // a to f and steps over the 'f'. A final '-' stands for itself.
    if (*p == L'-' && p + 1 < set.end && p > set.begin) {
      found = (wint_t)p[-1] <= c && c <= (wint_t)p[1];
      ++p;
      continue;
    }
    found = (wint_t)*p == c;
  }
  return found != set.invert;
}

// The two failures both stop the scan, but only input_failure can turn the engine's result into
// -1.
enum class outcome { ok, matching_failure, input_failure };

// Matches one %c, %s or %[ field. consumed counts wide characters read, while used counts elements
// stored, which are bytes when wide is false. A null dest means the field is read and dropped.
outcome scan_wide_text(FILE *f, wchar_t conversion, const wide_set &set, i64 width, bool wide, bool allocate,
                       void *dest, i64 &consumed) {
  usize element = wide ? sizeof(wchar_t) : 1;
  void *buffer = nullptr;
  usize room = 0, used = 0;
  if (allocate && dest) {
    room = conversion == L'c' ? (usize)width + 1 : 31;
    // One character may need 4 bytes in narrow form, the same margin the loop below keeps.
    if (!wide && room < 4) room = 4;
    buffer = malloc(room * element);
    if (!buffer) return outcome::input_failure;
  } else if (dest) {
    buffer = dest;
    // The size of the caller's buffer is unknown, so room is set to the maximum and the growth
    // steps are tied to allocate.
    room = ~(usize)0;
  }
  auto fail = [&](outcome o) {
    if (allocate) free(buffer);
    return o;
  };
  consumed = 0;
  while (width <= 0 || consumed < width) {
    wint_t c = get_wide(f);
    if (c == WEOF) break;
    bool member = conversion == L'c' || (conversion == L's' ? !ends_string(c) : in_set(set, c));
    if (!member) {
      unget_wide(c, f);
      break;
    }
    ++consumed;
    if (!buffer) continue;
    if (wide) {
      if (allocate && used == room) {
        usize next = 2 * room + 1;
        // q is kept apart from buffer because a failed realloc leaves the old block alive, and
        // fail() must still free it.
        void *q = realloc(buffer, next * element);
        if (!q) return fail(outcome::input_failure);
        buffer = q, room = next;
      }
      static_cast<wchar_t *>(buffer)[used++] = (wchar_t)c;
    } else {
      if (allocate && room - used < 4) {
        usize next = 2 * room + 1;
        void *q = realloc(buffer, next);
        if (!q) return fail(outcome::input_failure);
        buffer = q, room = next;
      }
      int n = wctomb(static_cast<char *>(buffer) + used, (wchar_t)c);
      if (n < 0) return fail(outcome::input_failure);
      used += (usize)n;
    }
  }
  // %c needs its full width, so %5c with 3 characters left fails; %s and %[ need at least one.
  if (!consumed || (conversion == L'c' && consumed < width)) return fail(outcome::matching_failure);
  if (!buffer) return outcome::ok;
  if (conversion != L'c') {
    // The last character may have filled the block exactly, leaving no element for the terminator.
    if (allocate && used == room) {
      void *q = realloc(buffer, (room + 1) * element);
      if (!q) return fail(outcome::input_failure);
      buffer = q;
    }
    if (wide)
      static_cast<wchar_t *>(buffer)[used] = 0;
    else
      static_cast<char *>(buffer)[used] = 0;
  }
  // The caller's pointer is set on success alone; on failure the block is freed and the pointer
  // stays untouched.
  if (allocate) *static_cast<void **>(dest) = buffer;
  return outcome::ok;
}

// A number through the byte engine: "%[*][width]<size><conversion>%lln".
outcome scan_wide_number(FILE *f, wchar_t conversion, int size, i64 width, void *dest, i64 &consumed) {
  // Indexed by size + 2, so size -2 gives "hh", 0 gives "" and 3 gives "ll".
  static const char *const size_prefix[] = {"hh", "h", "", "l", "L", "ll"};
  char spec[48];
  // The precision picks "%" or "%*", and "%.0d" prints nothing for width 0. Width 5, size 1 and
  // 'd' give "%5ld%lln", or "%*5ld%lln" without a dest.
  snprintf(spec, sizeof spec, "%.*s%.0d%s%c%%lln", dest ? 1 : 2, "%*", (int)width, size_prefix[size + 2],
           (char)conversion);
  // Stays 0 when the number does not match, as %lln is then not reached. That tells failure from
  // success even for a suppressed field, where fscanf returns 0 both ways.
  long long count = 0;
  int r = dest ? fscanf(f, spec, dest, &count) : fscanf(f, spec, &count);
  if (r < 0) return outcome::input_failure;
  if (!count) return outcome::matching_failure;
  consumed = count;
  return outcome::ok;
}

i64 skip_wide_space(FILE *f) {
  i64 n = 0;
  wint_t c;
  while ((c = get_wide(f)) != WEOF && iswspace(c)) ++n;
  unget_wide(c, f);
  return n;
}

}  // namespace

int wide_scan_engine(FILE *f, const wchar_t *format, va_list ap) {
  stream_guard guard(f);
  orient_stream(f, 1);
  int matches = 0;
  bool input_failed = false;
  // Wide characters consumed so far, the value %n stores.
  i64 pos = 0;
  const wchar_t *p = format;
  while (*p) {
    if (iswspace((wint_t)*p)) {
      while (iswspace((wint_t)*p)) ++p;
      pos += skip_wide_space(f);
      continue;
    }
    if (*p != L'%' || p[1] == L'%') {
      wchar_t expected = *p;
      if (*p == L'%') {
        // "%%" skips white space first; other literals must match at once.
        pos += skip_wide_space(f);
        p += 2;
      } else {
        ++p;
      }
      wint_t c = get_wide(f);
      if (c != (wint_t)expected) {
        unget_wide(c, f);
        input_failed = c == WEOF;
        break;
      }
      ++pos;
      continue;
    }

    ++p;
    // p must come back just past the conversion letter, since a set is parsed from there and the
    // loop resumes there.
    scan_conversion spec = parse_scan_conversion(p, ap, &ap);
    if (!spec.conversion) {
      input_failed = true;
      break;
    }
    void *dest = spec.dest;
    i64 width = spec.width;
    bool allocate = spec.allocate;
    int size = spec.size;
    wchar_t conversion = (wchar_t)spec.conversion;
    // Handled before the peek below, so %n works at end of input, and it does not count as a
    // match.
    if (conversion == L'n') {
      store_integer(dest, size, (u64)pos);
      continue;
    }
    if (conversion != L'c' && conversion != L'[') pos += skip_wide_space(f);
    // Peeks one character so that end of input is reported as an input failure, not a mismatch.
    wint_t first = get_wide(f);
    if (first == WEOF) {
      input_failed = true;
      break;
    }
    unget_wide(first, f);

    outcome result;
    i64 consumed = 0;
    if (conversion == L's' || conversion == L'c' || conversion == L'[') {
      wide_set set{nullptr, nullptr, false};
      if (conversion == L'[') {
        const wchar_t *after = parse_wide_set(p, set);
        if (!after) {
          input_failed = true;
          break;
        }
        p = after;
      }
      if (conversion == L'c' && width < 1) width = 1;
      result = scan_wide_text(f, conversion, set, width, size == scan_size_l, allocate, dest, consumed);
    } else {
      result = scan_wide_number(f, conversion, size, width, dest, consumed);
    }
    if (result != outcome::ok) {
      input_failed = result == outcome::input_failure;
      break;
    }
    pos += consumed;
    if (dest) ++matches;
  }
  // "%d %d" on "7" returns 1, not -1, because one value was already stored.
  if (input_failed && !matches) return -1;
  return matches;
}

}  // namespace kest
