// wcschr and wcsrchr: both find the terminator when asked for 0. Advanced SIMD over aligned
// 16-byte blocks (string/vector_scan.h); element loops for a string that is not 4-aligned, and
// elsewhere (the host test build on other processors).
#include "string/string_core.h"
#include "string/vector_scan.h"

namespace kest {

namespace {

wchar_t *wcschr_elements(const wchar_t *s, wchar_t c) {
  for (;; ++s) {
    if (*s == c) return const_cast<wchar_t *>(s);
    if (!*s) return nullptr;
  }
}

wchar_t *wcsrchr_elements(const wchar_t *s, wchar_t c) {
  const wchar_t *p = s + wcslen(s);
  for (;; --p) {
    if (*p == c) return const_cast<wchar_t *>(p);
    if (p == s) return nullptr;
  }
}

}  // namespace

#if KEST_VECTOR_SCAN
KEST_PAGE_SAFE(512) wchar_t *wcschr(const wchar_t *s, wchar_t c) {
  if (uptr(s) & 3) return wcschr_elements(s, c);
  const u8 *p = vector_scan::find_match_or_zero<u32>(reinterpret_cast<const u8 *>(s), u32(c));
  const wchar_t *w = reinterpret_cast<const wchar_t *>(p);
  return *w == c ? const_cast<wchar_t *>(w) : nullptr;
}

// One pass forward: the last match is known when the terminator is.
KEST_PAGE_SAFE(1024) wchar_t *wcsrchr(const wchar_t *s, wchar_t c) {
  if (uptr(s) & 3) return wcsrchr_elements(s, c);
  const u8 *p = vector_scan::find_last_before_zero<u32>(reinterpret_cast<const u8 *>(s), u32(c));
  return reinterpret_cast<wchar_t *>(const_cast<u8 *>(p));
}
#else
wchar_t *wcschr(const wchar_t *s, wchar_t c) { return wcschr_elements(s, c); }

wchar_t *wcsrchr(const wchar_t *s, wchar_t c) { return wcsrchr_elements(s, c); }
#endif

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" {
KEST_EXPORT KEST_STRING_SHELL KEST_PAGE_SAFE(512) wchar_t *wcschr(const wchar_t *s, wchar_t c) { return kest::wcschr(s, c); }
KEST_EXPORT KEST_STRING_SHELL KEST_PAGE_SAFE(1024) wchar_t *wcsrchr(const wchar_t *s, wchar_t c) { return kest::wcsrchr(s, c); }
}
#endif
