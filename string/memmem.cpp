// memmem: the first needle byte with memchr, short needles with a sliding window, longer ones with
// the candidate filter and, should that give up, the two-way search.
#include "string/string_core.h"
#include "string/candidate_filter.h"
#include "string/two_way.h"

namespace kest {

namespace {

// Needles of 2, 3 and 4 bytes, h at a match of the first needle byte with at least l bytes left
// before end: a window of the last l bytes, packed big-endian like the needle.
const u8 *window_search(const u8 *h, const u8 *end, const u8 *n, unsigned l) {
  const u32 mask = l == 4 ? ~u32(0) : (u32(1) << (8 * l)) - 1;
  u32 nw = 0, hw = 0;
  for (unsigned i = 0; i < l; ++i) {
    nw = nw << 8 | n[i];
    hw = hw << 8 | h[i];
  }
  const u8 *p = h + l;  // the byte after the window
  while (hw != nw) {
    if (p == end) return nullptr;
    hw = (hw << 8 | *p++) & mask;
  }
  return p - l;
}

}  // namespace

void *memmem(const void *hs, usize hl, const void *ns, usize nl) {
  const u8 *h = static_cast<const u8 *>(hs), *n = static_cast<const u8 *>(ns);
  if (nl == 0) return const_cast<u8 *>(h);
  if (hl < nl) return nullptr;
  const u8 *end = h + hl;
  if (nl >= 5) {
    // The filter looks for the first byte itself, together with the last.
    filter_result r = filter_candidates(h, end, n, nl);
    if (r.match || usize(end - r.resume) < nl) return const_cast<u8 *>(r.match);
    return const_cast<u8 *>(two_way_search<u8>(r.resume, end, true, n, nl));
  }
  const u8 *first = static_cast<const u8 *>(memchr(h, n[0], hl));
  if (!first || nl == 1) return const_cast<u8 *>(first);
  if (usize(end - first) < nl) return nullptr;
  return const_cast<u8 *>(window_search(first, end, n, unsigned(nl)));
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" KEST_EXPORT KEST_STRING_SHELL KEST_PAGE_SAFE(512) void *memmem(const void *h, size_t hl, const void *n, size_t nl) {
  return kest::memmem(h, hl, n, nl);
}
#endif
