// strstr and strcasestr.
#include "string/string_core.h"
#include "string/candidate_filter.h"
#include "string/two_way.h"

namespace kest {

namespace {

// Needles of 2, 3 and 4 bytes: a window of the last bytes read, packed big-endian like the needle,
// slides one byte at a time. h points at a match of the first needle byte.
const u8 *window_search(const u8 *h, const u8 *n, unsigned l) {
  const u32 mask = l == 4 ? ~u32(0) : (u32(1) << (8 * l)) - 1;
  u32 nw = 0, hw = 0;
  for (unsigned i = 0; i < l; ++i) {
    nw = nw << 8 | n[i];
    if (!h[i]) return nullptr;
    hw = hw << 8 | h[i];
  }
  const u8 *p = h + l - 1;  // last byte of the window
  while (hw != nw) {
    u8 c = *++p;
    if (!c) return nullptr;
    hw = (hw << 8 | c) & mask;
  }
  return p - (l - 1);
}

}  // namespace

char *strstr(const char *hs, const char *ns) {
  const u8 *n = reinterpret_cast<const u8 *>(ns);
  if (!n[0]) return const_cast<char *>(hs);
  const u8 *h = reinterpret_cast<const u8 *>(strchr(hs, n[0]));
  if (!h || !n[1]) return reinterpret_cast<char *>(const_cast<u8 *>(h));
  if (!n[2]) return reinterpret_cast<char *>(const_cast<u8 *>(window_search(h, n, 2)));
  if (!n[3]) return reinterpret_cast<char *>(const_cast<u8 *>(window_search(h, n, 3)));
  if (!n[4]) return reinterpret_cast<char *>(const_cast<u8 *>(window_search(h, n, 4)));
  // The needle's length, walking the haystack beside it: a haystack that ends first cannot hold
  // it, and one that matches all the way holds it right here.
  usize l = 0;
  unsigned differ = 0;
  for (; n[l]; ++l) {
    if (!h[l]) return nullptr;
    differ |= h[l] ^ n[l];
  }
  if (!differ) return reinterpret_cast<char *>(const_cast<u8 *>(h));
  // The haystack is measured ahead of the windows in growing stretches (so that a long haystack
  // is not measured far beyond an early match), and each stretch goes through the candidate
  // filter; should the filter give up, the two-way search takes over.
  const u8 *z = h + l;
  for (usize stretch = 256;; stretch = stretch < 65536 ? 2 * stretch : stretch) {
    const u8 *end = static_cast<const u8 *>(memchr(z, 0, stretch));
    const u8 *known = end ? end : z + stretch;
    filter_result r = filter_candidates(h, known, n, l);
    if (r.match) return reinterpret_cast<char *>(const_cast<u8 *>(r.match));
    h = r.resume;
    if (usize(known - h) >= l)
      return reinterpret_cast<char *>(const_cast<u8 *>(two_way_search<u8>(h, known, end != nullptr, n, l)));
    if (end) return nullptr;
    z = known;
  }
}

char *strcasestr(const char *h, const char *n) {
  usize l = strlen(n);
  if (l == 0) return const_cast<char *>(h);
  for (; *h; ++h)
    if (!strncasecmp(h, n, l)) return const_cast<char *>(h);
  return nullptr;
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" {
KEST_EXPORT KEST_STRING_SHELL KEST_PAGE_SAFE(1024) char *strstr(const char *h, const char *n) { return kest::strstr(h, n); }
KEST_EXPORT KEST_STRING_SHELL char *strcasestr(const char *h, const char *n) { return kest::strcasestr(h, n); }
}
#endif
