// bsearch: binary search of a sorted array.
#include "search/search_core.h"

#ifndef KEST_HOST_TEST
// Probes the middle element: below it the lower half remains, above it the elements after it.
extern "C" KEST_EXPORT void *bsearch(const void *key, const void *base, size_t nel, size_t width,
                                     int (*cmp)(const void *, const void *)) {
  const unsigned char *lo = static_cast<const unsigned char *>(base);
  while (nel) {
    const unsigned char *probe = lo + nel / 2 * width;
    int sign = cmp(key, probe);
    if (sign == 0) return const_cast<unsigned char *>(probe);
    if (sign < 0) {
      nel /= 2;
    } else {
      lo = probe + width;
      nel -= nel / 2 + 1;
    }
  }
  return nullptr;
}
#endif
