// Two-way substring search (Crochemore and Perrin), shared by strstr, memmem and wcsstr.
//
// The needle n[0..l) is split at a critical factorisation: the maximal suffix under the element
// order and under its reverse, keeping the one that starts later. Each window of the haystack is
// compared right half first (from ms+1 up), then left half (from ms down). A periodic needle
// remembers, after a full-match shift by its period, how much of the window is already known to
// match (mem); any other needle shifts by more than either half. The search is linear in the
// haystack and uses a constant amount of stack.
//
// For bytes a bad-character step comes first: a table indexed by the last byte of the window
// says how far the window can move before that byte could line up with its last occurrence in
// the needle (the whole needle's length for a byte that does not occur in it).
//
// The haystack end is either known (memmem) or found lazily (strstr, wcsstr): the search looks for
// the terminator only in steps of (l | 63) elements ahead of the window, so a long haystack is not
// measured beyond the match.
#pragma once

#include "string/string_core.h"

namespace kest {

template <class T>
struct two_way_elements;

template <>
struct two_way_elements<u8> {
  static constexpr bool has_shift_table = true;
  static const u8 *find_zero(const u8 *p, usize n) { return static_cast<const u8 *>(memchr(p, 0, n)); }
};

// Wide elements are compared in wchar_t's own order: any total order gives a valid factorisation.
template <>
struct two_way_elements<wchar_t> {
  static constexpr bool has_shift_table = false;
  static const wchar_t *find_zero(const wchar_t *p, usize n) { return wmemchr(p, 0, n); }
};

// The start ms of the maximal suffix of n[0..l) and its period p, under the element order
// (reverse = false) or its reverse (reverse = true). ms is -1 (as usize) for the whole needle.
template <class T>
void maximal_suffix(const T *n, usize l, bool reverse, usize &ms_out, usize &p_out) {
  usize ip = usize(-1), jp = 0, k = 1, p = 1;
  while (jp + k < l) {
    T a = n[ip + k], b = n[jp + k];
    if (a == b) {
      if (k == p) {
        jp += p;
        k = 1;
      } else {
        ++k;
      }
    } else if (reverse ? a < b : a > b) {
      jp += k;
      k = 1;
      p = jp - ip;
    } else {
      ip = jp++;
      k = p = 1;
    }
  }
  ms_out = ip;
  p_out = p;
}

// The first occurrence of n[0..l) (l >= 1) in the haystack at h. known_end: the haystack holds
// at least the elements below it; end_is_final: it is the end of the haystack (memmem), otherwise
// the haystack ends at its first zero element, at or after known_end.
template <class T>
__attribute__((noinline)) KEST_PAGE_SAFE(2048) const T *two_way_search(const T *h, const T *known_end, bool end_is_final,
                                                                  const T *n, usize l) {
  using traits = two_way_elements<T>;
  // For bytes: how far the window may move when its last byte is c, that is the distance from
  // the last occurrence of c in the needle to the needle's end, or l for a byte not in it. An
  // entry of 0 says c is the needle's last byte. Entries saturate at 255: a shorter move is
  // always safe, and only 0 means 0.
  u8 skip[traits::has_shift_table ? 256 : 1];
  if constexpr (traits::has_shift_table) {
    memset(skip, l < 255 ? int(l) : 255, sizeof skip);
    for (usize i = 0; i < l; ++i) {
      usize d = l - 1 - i;
      skip[n[i]] = d < 255 ? u8(d) : u8(255);
    }
  }

  usize ms, p, ms2, p2;
  maximal_suffix(n, l, false, ms, p);
  maximal_suffix(n, l, true, ms2, p2);
  if (ms2 + 1 > ms + 1) {
    ms = ms2;
    p = p2;
  }

  // Periodic: the part before the split recurs p elements later.
  usize mem0;
  bool periodic = true;
  for (usize i = 0; i < ms + 1; ++i)
    if (n[i] != n[i + p]) {
      periodic = false;
      break;
    }
  if (periodic) {
    mem0 = l - p;
  } else {
    mem0 = 0;
    usize left = ms + 1, right = l - ms - 1;
    p = (left > right ? left : right) + 1;
  }

  const T *z = known_end;
  usize mem = 0;
  for (;;) {
    // Make sure a whole window lies before the end.
    if (usize(z - h) < l) {
      if (end_is_final) return nullptr;
      usize grow = l | 63;
      const T *z2 = traits::find_zero(z, grow);
      if (z2) {
        z = z2;
        end_is_final = true;
        if (usize(z - h) < l) return nullptr;
      } else {
        z += grow;
      }
    }

    if constexpr (traits::has_shift_table) {
      usize k = skip[h[l - 1]];
      if (k) {
        h += k > mem ? k : mem;
        mem = 0;
        // Keep moving while whole windows are known to fit; most windows end here. Four moves
        // at a time without a test in between: a move of 0 leaves h on a window whose last byte
        // is the needle's, and every later move is 0 too, so testing the last one suffices. No
        // move is longer than max_skip.
        const T *last_start = z - l;
        const usize max_skip = l < 255 ? l : 255;
        if (usize(last_start - h) >= 3 * max_skip && h <= last_start) {
          const T *last_unrolled = last_start - 3 * max_skip;
          while (h <= last_unrolled) {
            h += skip[h[l - 1]];
            h += skip[h[l - 1]];
            h += skip[h[l - 1]];
            k = skip[h[l - 1]];
            if (!k) break;
            h += k;
          }
        }
        while (h <= last_start) {
          k = skip[h[l - 1]];
          if (!k) break;
          h += k;
        }
        if (h > last_start) continue;
      }
    }

    // Right half.
    usize k = ms + 1 > mem ? ms + 1 : mem;
    while (k < l && n[k] == h[k]) ++k;
    if (k < l) {
      h += k - ms;
      mem = 0;
      continue;
    }
    // Left half.
    for (k = ms + 1; k > mem && n[k - 1] == h[k - 1]; --k) {
    }
    if (k <= mem) return h;
    h += p;
    mem = mem0;
  }
}

}  // namespace kest
