// wcsftime and wcsftime_l: strftime's conversions, widened.
#include <stdlib.h>
#include <wchar.h>

#include "runtime/thread_descriptor.h"
#include "support/export.h"
#include "time/time_core.h"

using namespace kest;

namespace {

bool is_digit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Returns the count of wide characters before the terminator. A result of 0 also means that the
// output did not fit or a conversion failed.
size_t format_wide(wchar_t *s, size_t n, const wchar_t *f, const struct tm *tm, locale_t locale) {
  usize l = 0;
  char buffer[100];
  wchar_t wide[100];
  for (; l < n; ++f) {
    if (!*f) {
      s[l] = 0;
      return l;
    }
    if (*f != L'%') {
      s[l++] = *f;
      continue;
    }
    ++f;
    int pad = 0;
    if (*f == L'-' || *f == L'_' || *f == L'0') pad = (int)*f++;
    bool plus = *f == L'+';
    if (plus) ++f;
    bool has_width = is_digit(*f);
    usize width = 0;
    while (is_digit(*f)) {
      // Once width reaches 2^40 further digits are consumed but ignored, so a long digit run
      // cannot overflow it.
      if (width < ((usize)1 << 40)) width = width * 10 + (usize)(*f - L'0');
      ++f;
    }
    if (has_width) {
      if (*f == L'C' || *f == L'F' || *f == L'G' || *f == L'Y') {
        // At least 1, since writing a sign below takes one off this unsigned value.
        if (!width) width = 1;
      } else {
        has_width = false;
      }
    }
    if (*f == L'E' || *f == L'O') {
      ++f;
      has_width = false;
    }
    usize k;
    const char *t = *f > 0x7f ? nullptr : format_one_conversion(buffer, &k, (int)*f, tm, locale, pad, validated_zone_name);
    if (!t) break;
    // The text in the multibyte encoding of the current locale, widened with mbstowcs.
    char text[100];
    // Leaves room for the terminator that mbstowcs needs to find the end.
    if (k > 99) k = 99;
    __builtin_memcpy(text, t, k);
    text[k] = 0;
    // From here k counts wide characters, not bytes.
    k = mbstowcs(wide, text, 100);
    if (k == (usize)-1) break;
    const wchar_t *w = wide;
    if (has_width) {
      while (k && (*w == L'+' || *w == L'-')) ++w, --k;
      while (k > 1 && *w == L'0') ++w, --k;
      // Beyond year 9999: "%+8Y" for 12345 writes the sign, lowers width to 7, then adds two
      // zeros, giving "+0012345".
      if (plus && tm->tm_year > 8099) {
        s[l++] = L'+';
        --width;
      } else if (tm->tm_year < -1900) {
        s[l++] = L'-';
        --width;
      }
      for (; width > k && l < n; --width) s[l++] = L'0';
    }
    if (k > n - l) k = n - l;
    for (usize i = 0; i < k; ++i) s[l++] = w[i];
  }
  if (n) {
    // Text that fills all n places loses its last character to the terminator: "abcd" with n = 4
    // leaves "abc" and returns 0.
    if (l == n) l = n - 1;
    s[l] = 0;
  }
  return 0;
}

}  // namespace

extern "C" {

KEST_EXPORT size_t wcsftime_l(wchar_t *__restrict s, size_t n, const wchar_t *__restrict format,
                              const struct tm *__restrict tm, locale_t locale) {
  return format_wide(s, n, format, tm, locale);
}

KEST_EXPORT size_t wcsftime(wchar_t *__restrict s, size_t n, const wchar_t *__restrict format,
                            const struct tm *__restrict tm) {
  return format_wide(s, n, format, tm, current_thread()->current_locale);
}

}
