// wcslen, wcsnlen and wmemchr: Advanced SIMD over aligned 16-byte blocks, four elements each
// (string/vector_scan.h); element loops for a string that is not 4-aligned, and elsewhere (the
// host test build on other processors).
#include "string/string_core.h"
#include "string/vector_scan.h"

namespace kest {

namespace {

usize wcslen_elements(const wchar_t *s) {
  const wchar_t *p = s;
  while (*p) ++p;
  return usize(p - s);
}

wchar_t *wmemchr_elements(const wchar_t *s, wchar_t c, usize n) {
  for (; n; --n, ++s)
    if (*s == c) return const_cast<wchar_t *>(s);
  return nullptr;
}

}  // namespace

#if KEST_VECTOR_SCAN
KEST_PAGE_SAFE(512) usize wcslen(const wchar_t *s) {
  if (uptr(s) & 3) return wcslen_elements(s);
  const u8 *p = reinterpret_cast<const u8 *>(s);
  return usize(vector_scan::find_zero<u32>(p) - p) / 4;
}

KEST_PAGE_SAFE(1024) wchar_t *wmemchr(const wchar_t *s, wchar_t c, usize n) {
  if (uptr(s) & 3) return wmemchr_elements(s, c, n);
  // No object reaches 2^60 elements (see find_match).
  if (n > usize(1) << 60) n = usize(1) << 60;
  const u8 *p = vector_scan::find_match<u32>(reinterpret_cast<const u8 *>(s), u32(c), n * 4);
  return reinterpret_cast<wchar_t *>(const_cast<u8 *>(p));
}
#else
usize wcslen(const wchar_t *s) { return wcslen_elements(s); }

wchar_t *wmemchr(const wchar_t *s, wchar_t c, usize n) { return wmemchr_elements(s, c, n); }
#endif

usize wcsnlen(const wchar_t *s, usize max) {
  const wchar_t *z = wmemchr(s, 0, max);
  return z ? usize(z - s) : max;
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" {
KEST_EXPORT KEST_STRING_SHELL KEST_PAGE_SAFE(512) size_t wcslen(const wchar_t *s) { return kest::wcslen(s); }
KEST_EXPORT KEST_STRING_SHELL KEST_PAGE_SAFE(1024) wchar_t *wmemchr(const wchar_t *s, wchar_t c, size_t n) { return kest::wmemchr(s, c, n); }
KEST_EXPORT KEST_STRING_SHELL KEST_PAGE_SAFE(1024) size_t wcsnlen(const wchar_t *s, size_t max) { return kest::wcsnlen(s, max); }
}
#endif
