// wcsstr and wcswcs: the two-way search on wide elements.
#include "string/string_core.h"
#include "string/two_way.h"

namespace kest {

wchar_t *wcsstr(const wchar_t *__restrict h, const wchar_t *__restrict n) {
  if (!n[0]) return const_cast<wchar_t *>(h);
  h = wcschr(h, n[0]);
  if (!h || !n[1]) return const_cast<wchar_t *>(h);
  // The needle's length, walking the haystack beside it: a haystack that ends first cannot hold it.
  usize l = 0;
  for (; n[l]; ++l)
    if (!h[l]) return nullptr;
  return const_cast<wchar_t *>(two_way_search<wchar_t>(h, h + l, false, n, l));
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" KEST_EXPORT KEST_STRING_SHELL wchar_t *wcsstr(const wchar_t *__restrict h, const wchar_t *__restrict n) {
  return kest::wcsstr(h, n);
}
KEST_ALIAS(wcsstr, wcswcs);
#endif
