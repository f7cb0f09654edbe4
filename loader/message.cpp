// The loader's message formatter (pure: it only fills a buffer).
#include "loader/message.h"

#include "runtime/error_table.h"

namespace kest {

namespace {

// Counts every character but stores only those that fit, so length ends as the size of the whole
// text even when the buffer cuts it.
struct sink {
  char *out;
  usize capacity;
  usize length;

  void put(char c) {
    // Adding to length instead of subtracting from capacity keeps a capacity of 0 from wrapping.
    // With capacity 4, indexes 0 to 2 are stored and 3 is left for the terminator.
    if (length + 1 < capacity) out[length] = c;
    ++length;
  }
  void put(const char *s, usize n) {
    for (usize i = 0; i < n; ++i) put(s[i]);
  }
  void put(const char *s) {
    for (; *s; ++s) put(*s);
  }
  // Digits come out lowest first and are put in reverse; the do loop makes 0 print as one digit.
  void put_unsigned(unsigned long v, unsigned base) {
    char digits[24];
    usize n = 0;
    do {
      unsigned d = (unsigned)(v % base);
      digits[n++] = (char)(d < 10 ? '0' + d : 'a' + d - 10);
      v /= base;
    } while (v);
    while (n) put(digits[--n]);
  }
};

}  // namespace

usize format_message(char *out, usize capacity, const char *format, int error_number, __builtin_va_list args) {
  sink s{out, capacity, 0};
  for (const char *f = format; *f; ++f) {
    if (*f != '%') {
      s.put(*f);
      continue;
    }
    ++f;
    if (*f == '%') {
      s.put('%');
    } else if (*f == 's') {
      const char *t = __builtin_va_arg(args, const char *);
      s.put(t ? t : "(null)");
    } else if (f[0] == '.' && f[1] == '*' && f[2] == 's') {
      int n = __builtin_va_arg(args, int);
      const char *t = __builtin_va_arg(args, const char *);
      // The count is tested before t[i], so a text of n bytes needs no terminator.
      for (int i = 0; i < n && t[i]; ++i) s.put(t[i]);
      f += 2;
    } else if (*f == 'd') {
      int v = __builtin_va_arg(args, int);
      if (v < 0) s.put('-');
      // Negating as unsigned long also covers the lowest int: -2147483648 gives 2147483648, which
      // an int cannot hold.
      s.put_unsigned(v < 0 ? 0UL - (unsigned long)v : (unsigned long)v, 10);
    } else if (f[0] == 'z' && f[1] == 'u') {
      s.put_unsigned(__builtin_va_arg(args, unsigned long), 10);
      ++f;
    } else if (*f == 'p') {
      s.put("0x");
      s.put_unsigned((unsigned long)__builtin_va_arg(args, void *), 16);
    } else if (*f == 'm') {
      s.put(error_message_text(error_number));
    } else {
      // Not a conversion this formatter knows: keep the text as it is.
      s.put('%');
      // A lone '%' at the end leaves f on the terminator, and the loop's ++f would step past it.
      if (!*f) break;
      s.put(*f);
    }
  }
  if (capacity) out[s.length < capacity ? s.length : capacity - 1] = 0;
  return s.length;
}

usize format_into(char *out, usize capacity, const char *format, ...) {
  __builtin_va_list args;
  __builtin_va_start(args, format);
  usize n = format_message(out, capacity, format, 0, args);
  __builtin_va_end(args);
  return n;
}

}  // namespace kest
