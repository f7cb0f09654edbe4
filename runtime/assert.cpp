// __assert_fail: "Assertion failed: %s (%s: %s: %d)\n" on standard error, then abort.
#include "runtime/syscall.h"
#include "support/export.h"

extern "C" [[noreturn]] void abort(void);

namespace kest {
namespace {

struct io_vector {
  const void *base;
  usize length;
};

usize text_length(const char *s) {
  usize n = 0;
  while (s[n]) ++n;
  return n;
}

// Decimal text of a signed int, written backwards from `end`; returns the first character.
char *format_int(int value, char *end) {
  unsigned long v = value < 0 ? -(long)value : value;
  do *--end = (char)('0' + v % 10);
  while (v /= 10);
  if (value < 0) *--end = '-';
  return end;
}

}  // namespace
}  // namespace kest

using namespace kest;

extern "C" [[noreturn]] KEST_EXPORT void __assert_fail(const char *expression, const char *file, unsigned line,
                                                       const char *function) {
  char number[16];
  char *digits = format_int((int)line, number + sizeof number);
  const char *parts[] = {"Assertion failed: ", expression, " (", file, ": ", function, ": ", digits, ")\n"};
  io_vector iov[9];
  for (int i = 0; i < 9; ++i) {
    const char *p = parts[i] ? parts[i] : "(null)";
    iov[i] = {p, i == 7 ? (usize)(number + sizeof number - digits) : text_length(p)};
  }
  // One writev, so the line is not interleaved with other writers; a short write is not retried.
  raw_syscall(SYS_writev, 2, iov, 9);
  abort();
}
