// iconv_open, iconv and iconv_close. A handle is packed, (source << 16) | (target << 1) | 1 with
// the positions of the sets' type bytes in charset_table, unless the source needs a conversion
// state (byte-order detection, ISO-2022-JP shifts): then it points to a stateful_converter.
#include <errno.h>
#include <iconv.h>
#include <stdlib.h>

#include "locale/charset.h"
#include "support/export.h"

using namespace kest;

namespace {

struct stateful_converter {
  uptr packed;
  u32 state;
};
static_assert(sizeof(stateful_converter) == 16);

inline bool is_packed(iconv_t cd) { return reinterpret_cast<uptr>(cd) & 1; }

}  // namespace

extern "C" {

KEST_EXPORT iconv_t iconv_open(const char *to, const char *from) {
  int target = find_charset(to);
  int source = find_charset(from);
  if (target < 0 || source < 0 || charset_type_at(u32(target)) >= charset_first_source_only) {
    errno = EINVAL;
    return reinterpret_cast<iconv_t>(-1);
  }
  uptr packed = uptr(source) << 16 | uptr(target) << 1 | 1;
  if (!charset_is_stateful(charset_type_at(u32(source)))) return reinterpret_cast<iconv_t>(packed);
  auto *s = static_cast<stateful_converter *>(malloc(sizeof(stateful_converter)));
  if (!s) return reinterpret_cast<iconv_t>(-1);
  s->packed = packed;
  s->state = 0;
  return s;
}

KEST_EXPORT size_t iconv(iconv_t cd, char **__restrict in, size_t *__restrict inleft, char **__restrict out,
                         size_t *__restrict outleft) {
  if (cd == reinterpret_cast<iconv_t>(-1) || !cd) {
    errno = EBADF;
    return size_t(-1);
  }
  uptr packed;
  u32 none = 0;
  u32 *state = &none;
  if (is_packed(cd)) {
    packed = reinterpret_cast<uptr>(cd);
  } else {
    auto *s = static_cast<stateful_converter *>(cd);
    packed = s->packed;
    state = &s->state;
  }
  // A null input returns the handle to its initial state.
  if (!in || !*in) {
    *state = 0;
    return 0;
  }
  if (!inleft || *inleft == 0) return 0;
  conversion_buffers b = {reinterpret_cast<const u8 *>(*in), *inleft, nullptr, 0};
  if (out && *out && outleft) {
    b.out = reinterpret_cast<u8 *>(*out);
    b.out_left = *outleft;
  }
  isize r = convert_charset(u32(packed >> 16), u32(packed >> 1) & 0x7FFF, state, &b);
  *in = const_cast<char *>(reinterpret_cast<const char *>(b.in));
  *inleft = b.in_left;
  if (b.out) {
    *out = reinterpret_cast<char *>(b.out);
    *outleft = b.out_left;
  }
  if (r < 0) {
    errno = int(-r);
    return size_t(-1);
  }
  return size_t(r);
}

KEST_EXPORT int iconv_close(iconv_t cd) {
  if (!is_packed(cd) && cd != reinterpret_cast<iconv_t>(-1)) free(cd);
  return 0;
}

}
