// libFuzzer target for the printf engine: any format text (with at most two conversions, so that
// the arguments passed below cover every argument the engine can fetch) into an exactly sized
// buffer. Checks memory safety (with the sanitizers) and the snprintf contract: the result does
// not depend on the buffer size, the buffer holds the terminated prefix of the full output.
#include <sys/mman.h>

#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "format/format.h"

namespace {

// Every integer-class argument is this pointer: a valid string and %n target, and as an int (width,
// precision, character) its low 32 bits are a small number.
char *arena() {
  static char *p = [] {
    // Reserve enough address space to contain a 4 GiB boundary and use the page there.
    size_t span = (size_t)1 << 33;
    char *m = (char *)mmap(nullptr, span, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (m == MAP_FAILED) abort();
    char *aligned = (char *)(((uintptr_t)m + ((uintptr_t)1 << 32) - 1) & ~(((uintptr_t)1 << 32) - 1));
    if (mprotect(aligned, 1 << 16, PROT_READ | PROT_WRITE) != 0) abort();
    return aligned + 16;
  }();
  return p;
}

int run(char *buf, size_t n, const char *format, double, ...) {
  va_list ap;
  va_start(ap, format);
  kest::format_context ctx{2, 0};
  int r = kest::format_to_buffer(buf, n, format, ap, ctx);
  va_end(ap);
  return r;
}

// Six integer registers and seven floating ones are all the engine can read: at most two
// conversions, each fetching at most a width, a precision and a value.
int format_with_arguments(char *buf, size_t n, const char *format) {
  char *a = arena();
  memcpy(a, "abc", 4);
  memset(a + 4, 0, 64);
  return run(buf, n, format, 0.0, a, a, a, a, a, a, 1.5, -0.0, 1e300, 5e-324, 123.456, -7.25, 0.1);
}

// Rejects formats the harness cannot feed safely: more than two conversions, huge widths, and a
// positional argument used twice (it could be read as an int and as a pointer, which no valid
// call does).
bool acceptable(const char *s) {
  int conversions = 0, digits = 0;
  unsigned positional_seen = 0;
  for (const char *q = s; *q; ++q) {
    if ((unsigned)(*q - '0') < 10 && q[1] == '$') {
      unsigned bit = 1u << (*q - '0');
      if (positional_seen & bit) return false;
      positional_seen |= bit;
    }
  }
  // clang's va_arg does not read a __float128 from where its callers pass it, so a long double
  // conversion would see garbage here; those conversions are covered by the oracle tests (built
  // with GCC) instead.
  for (const char *q = s; *q; ++q)
    if (*q == 'L') return false;
  for (; *s; ++s) {
    if (s[0] == '%' && s[1] == '%') {
      ++s;
      continue;
    }
    if (*s == '%' && ++conversions > 2) return false;
    digits = (unsigned)(*s - '0') < 10 ? digits + 1 : 0;
    if (digits > 4) return false;  // widths and precisions up to 9999
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1 || size > 256) return 0;
  size_t n = data[0] % 80;
  char *format = (char *)malloc(size);
  memcpy(format, data + 1, size - 1);
  format[size - 1] = 0;
  if (!acceptable(format)) {
    free(format);
    return 0;
  }
  static char full[1 << 16];
  int whole = format_with_arguments(full, sizeof full, format);
  char *buf = n ? (char *)malloc(n) : nullptr;
  int r = format_with_arguments(buf, n, format);
  if (r != whole) abort();
  if (r >= 0 && n) {
    size_t expect = (size_t)r < n - 1 ? (size_t)r : n - 1;
    if (strlen(buf) > expect) abort();
    if ((size_t)whole < sizeof full && memcmp(buf, full, expect) != 0) abort();
  }
  free(buf);
  free(format);
  return 0;
}
