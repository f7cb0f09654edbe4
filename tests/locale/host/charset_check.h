// The conversion engine's invariants over any input: a conversion split at any input point or
// stopped by any output size and then resumed gives the same output and the same end as one call.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "locale/charset.h"

namespace charset_check {

inline const char *const names[] = {
    "utf8",  "wchart",   "ucs2be", "ucs2le", "utf16be", "utf16le",   "utf32be", "utf32le", "ascii",
    "utf16", "utf32",    "ucs2",   "latin1", "iso88597", "cp1252",   "koi8r",   "ibm1047", "iso885911",
    "eucjp", "shiftjis", "iso2022jp", "gb18030", "gbk",   "gb2312",  "big5",    "euckr"};
inline constexpr unsigned name_count = sizeof(names) / sizeof(names[0]);
inline constexpr unsigned target_count = name_count - 5;  // the last five are sources only

struct outcome {
  std::vector<uint8_t> out;
  size_t consumed;
  long status;  // the engine's result
};

// Runs the conversion over `in` in pieces: input cut at `split`, output limited to `room` bytes
// on the first call; each stop with EINVAL (at the cut) or E2BIG resumes.
inline outcome run(unsigned from, unsigned to, const uint8_t *data, size_t n, size_t split, size_t room) {
  uint32_t fpos = uint32_t(kest::find_charset(names[from])), tpos = uint32_t(kest::find_charset(names[to]));
  uint32_t state = 0;
  outcome o{{}, 0, 0};
  size_t at = 0;
  bool first = true;
  for (;;) {
    size_t end = first && split < n ? split : n;
    size_t cap = first ? room : 16 * (n - at) + 16;
    std::vector<uint8_t> in(data + at, data + end);  // exact sizes: overreads are caught
    std::vector<uint8_t> out(cap);
    kest::conversion_buffers b = {in.data(), in.size(), out.data(), out.size()};
    long r = long(kest::convert_charset(fpos, tpos, &state, &b));
    size_t used = size_t(b.in - in.data()), wrote = size_t(b.out - out.data());
    if (used > in.size() || wrote > out.size() || b.in_left != in.size() - used || b.out_left != out.size() - wrote)
      std::abort();
    o.out.insert(o.out.end(), out.data(), out.data() + wrote);
    at += used;
    bool resumable = first && ((r == -EINVAL && end < n) || r == -E2BIG || (r >= 0 && end < n));
    first = false;
    if (resumable) continue;
    o.status = r < 0 ? r : 0;
    o.consumed = at;
    return o;
  }
}

// One conversion checked three ways; aborts on a difference.
inline void check(unsigned from, unsigned to, const uint8_t *data, size_t n, size_t split, size_t room) {
  outcome whole = run(from, to, data, n, n, 16 * n + 16);
  if (whole.status >= 0 && whole.consumed != n) std::abort();
  if (whole.status == -E2BIG) std::abort();
  outcome cut = run(from, to, data, n, split, 16 * n + 16);
  outcome small = run(from, to, data, n, n, room);
  for (const outcome *o : {&cut, &small})
    if (o->out != whole.out || o->consumed != whole.consumed || o->status != whole.status) std::abort();
}

}  // namespace charset_check
