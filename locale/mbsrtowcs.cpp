// mbsrtowcs, mbsnrtowcs and mbstowcs: multibyte strings to wide strings.
#include <errno.h>
#include <stdlib.h>
#include <wchar.h>

#include "locale/locale_object.h"
#include "locale/multibyte.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// Returns the number of wide characters without the terminator. With a null dst it only counts and
// leaves *src alone.
KEST_EXPORT size_t mbsrtowcs(wchar_t *__restrict dst, const char **__restrict src, size_t n,
                             mbstate_t *__restrict ps) {
  const u8 *s = reinterpret_cast<const u8 *>(*src);
  bool utf8 = current_is_utf8();
  if (!dst) {
    // With no destination there is no limit, so only the terminator or an error ends the count. In
    // the C encoding every byte is one character, and strlen is enough.
    n = usize(-1);
    if (!utf8) return __builtin_strlen(reinterpret_cast<const char *>(s));
  }
  usize count = 0;
  u32 wc = 0;
  if (ps && i32(ps->__state) < 0) {  // finish the character an earlier call began
    if (n == 0) return 0;
    u32 low, high;
    continuation_range(ps->__state, &low, &high);
    // No length is known, but a terminator is not a valid continuation byte, so a character cut
    // short ends as an error.
    usize r = utf8_continue(s, usize(-1), &ps->__state, &wc, low, high);
    if (r == conversion_error) {
      errno = EILSEQ;
      return r;
    }
    s += r;
    if (dst) dst[0] = wchar_t(wc);
    count = 1;
  }
  while (count < n) {
    // Aligned runs of ASCII four bytes at a time.
    if (!(reinterpret_cast<uptr>(s) & 3)) {
      // An aligned word cannot cross a page, so reading it may pass the terminator without
      // faulting. ascii_word has to refuse a word with a zero byte, since the terminator is only
      // looked for below.
      while (n - count >= 4) {
        u32 w = *reinterpret_cast<const u32 *>(s);
        if (!ascii_word(w)) break;
        if (dst) {
          dst[count] = s[0];
          dst[count + 1] = s[1];
          dst[count + 2] = s[2];
          dst[count + 3] = s[3];
        }
        s += 4;
        count += 4;
      }
      // The run may have filled dst exactly; going on would write one element too many.
      if (count == n) break;
    }
    u32 b = *s;
    if (b == 0) {
      if (dst) {
        dst[count] = 0;
        *src = nullptr;
      }
      return count;
    }
    if (b < 0x80) {
      if (dst) dst[count] = wchar_t(b);
      ++s;
      ++count;
      continue;
    }
    u32 st = 0;
    usize r = decode_one(s, usize(-1), &st, &wc, utf8);
    if (r == conversion_error) {
      errno = EILSEQ;
      // The caller finds *src at the first byte of the character that failed.
      if (dst) *src = reinterpret_cast<const char *>(s);
      return r;
    }
    if (dst) dst[count] = wchar_t(wc);
    s += r;
    ++count;
  }
  if (dst) *src = reinterpret_cast<const char *>(s);
  // The limit was reached before the terminator, so dst is not terminated.
  return n;
}

KEST_EXPORT size_t mbsnrtowcs(wchar_t *__restrict dst, const char **__restrict src, size_t nms, size_t wn,
                              mbstate_t *__restrict ps) {
  static mbstate_t internal;
  if (!ps) ps = &internal;
  const char *s = *src;
  wchar_t scratch[256];
  usize count = 0;
  if (!dst) wn = usize(-1);
  // Whole chunks while they certainly end within the nms bytes: a character takes at most 4.
  while (s && wn && (nms >= 132 || wn <= nms / 4)) {
    // At most 4 bytes per character keeps the chunk inside the input: nms = 200 allows 50
    // characters, which take no more than 200 bytes.
    usize chunk = nms / 4;
    if (chunk > wn) chunk = wn;
    if (!dst && chunk > 256) chunk = 256;
    if (chunk == 0) break;
    const char *t = s;
    // When counting, scratch is passed instead of null, because mbsrtowcs moves t only if it has a
    // destination. That is why the chunk is capped at 256 then.
    usize r = mbsrtowcs(dst ? dst : scratch, &t, chunk, ps);
    if (r == conversion_error) {
      if (dst) *src = t;
      return r;
    }
    count += r;
    if (dst) {
      dst += r;
      wn -= r;
    }
    if (!t) {
      s = nullptr;
      break;
    }
    nms -= usize(t - s);
    s = t;
  }
  // Then one character at a time; an incomplete one at the end stays in the state.
  while (s && wn && nms) {
    wchar_t wc;
    usize r = mbrtowc(dst ? dst : &wc, s, nms, ps);
    if (r == conversion_error) {
      if (dst) *src = s;
      return r;
    }
    if (r == conversion_incomplete) {
      // All the remaining bytes are consumed: ps holds the partial character, and the next call
      // must continue after them.
      s += nms;
      break;
    }
    if (r == 0) {
      s = nullptr;
      break;
    }
    s += r;
    nms -= r;
    ++count;
    if (dst) {
      ++dst;
      --wn;
    }
  }
  if (dst) *src = s;
  return count;
}

KEST_EXPORT size_t mbstowcs(wchar_t *__restrict dst, const char *__restrict src, size_t n) {
  // A fresh state for each call, and a local pointer because mbsrtowcs updates the one it is
  // given.
  mbstate_t st = {};
  const char *s = src;
  return mbsrtowcs(dst, &s, n, &st);
}

}
