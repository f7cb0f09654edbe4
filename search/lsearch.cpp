// lsearch and lfind: linear search, lsearch appending the key when it is absent.
#include "search/search_core.h"

#ifndef KEST_HOST_TEST
extern "C" {

KEST_EXPORT void *lfind(const void *key, const void *base, size_t *nelp, size_t width,
                        int (*cmp)(const void *, const void *)) {
  const unsigned char *p = static_cast<const unsigned char *>(base);
  // The count is read once, up front; at zero the loop ends before cmp is ever called.
  for (size_t i = 0, n = *nelp; i < n; ++i, p += width)
    if (cmp(key, p) == 0) return const_cast<unsigned char *>(p);
  return nullptr;
}

KEST_EXPORT void *lsearch(const void *key, void *base, size_t *nelp, size_t width,
                          int (*cmp)(const void *, const void *)) {
  if (void *found = lfind(key, base, nelp, width, cmp)) return found;
  // The caller must leave room for one more element: with *nelp 3 and width 4, the key is copied
  // to bytes 12 to 15.
  void *end = static_cast<unsigned char *>(base) + *nelp * width;
  memcpy(end, key, width);
  // Counting the new element lets later searches find it.
  ++*nelp;
  return end;
}

}
#endif
