// Advanced SIMD scanning over aligned 16-byte blocks: the forward and backward searches behind
// strlen, strnlen, memchr, memrchr, strchr, strchrnul, strrchr and their wide forms.
//
// Every block read is 16-byte aligned, and groups of two or four blocks are read only from a 32- or
// 64-byte boundary, so a read never crosses a page boundary: the unbounded scans read no further
// than the aligned group that holds the terminator, the bounded ones no further than the block
// that holds the last byte of the range (memchr) or the first (memrchr). A compared block (each lane all ones or all zeros) is narrowed to a
// 64-bit mask with four bits per byte (shift each 16-bit lane right by 4 and keep its low byte):
// bits 4i..4i+3 stand for byte i, so the lowest set bit gives the first event and the highest the
// last one, and masks are shifted by whole bytes to drop the bytes outside the range.
//
// The scans are templates over the element: u8 for the byte functions, u32 for the wide ones
// (whose strings are 4-aligned, so a block holds whole elements). Positions are byte pointers;
// the looked-for value is passed as u32 whatever the element (the byte compare uses its low 8
// bits, as the C functions convert it to unsigned char).
//
// Only for AArch64; elsewhere (the host test build on other processors) KEST_VECTOR_SCAN is 0
// and the callers keep their portable word-at-a-time or element loops.
#pragma once

#include "string/string_core.h"

#if defined(__aarch64__) && defined(__ARM_NEON)
#define KEST_VECTOR_SCAN 1
#include <arm_neon.h>

namespace kest::vector_scan {

using block = uint8x16_t;

// The aligned block at p; it may reach past the end of the object (see KEST_BEYOND_END).
KEST_BEYOND_END block load_block(const u8 *p) { return vld1q_u8(p); }

// Four bits per byte of a compare result.
inline u64 block_mask(block eq) {
  return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(eq), 4)), 0);
}

// Byte offset of the first marked byte of a non-zero mask, and the last marked byte of a
// non-zero mask of the block at p (the highest bit of byte i's four is 4i+3, so the count of
// leading zeros is 60-4i).
inline unsigned first_marked(u64 m) { return unsigned(__builtin_ctzll(m)) >> 2; }
inline const u8 *last_marked(const u8 *p, u64 m) { return p + 15 - (unsigned(__builtin_clzll(m)) >> 2); }

// The first element of E at or below the byte q.
template <class E> const u8 *element_at(const u8 *q) {
  return reinterpret_cast<const u8 *>(uptr(q) & ~uptr(sizeof(E) - 1));
}

inline const u8 *align_block(const u8 *p) { return reinterpret_cast<const u8 *>(align_down(uptr(p), 16)); }

// The compares, per element width. match_or_zero marks the lanes equal to rep or zero: the lanes
// equal to rep are all ones, which is at least any value, and a zero lane is at least only zero.
template <class E> struct lanes;

template <> struct lanes<u8> {
  // One instruction from the argument register (the compiler would go through a vector lane).
  static block dup(u32 c) {
    block r;
    __asm__("dup %0.16b, %w1" : "=w"(r) : "r"(c));
    return r;
  }
  static block eq(block a, block r) { return vceqq_u8(a, r); }
  static block zero(block a) { return vceqzq_u8(a); }
  static block min_pairs(block a, block b) { return vpminq_u8(a, b); }
  static block match_or_zero(block a, block r) { return vcgeq_u8(vceqq_u8(a, r), a); }
};

template <> struct lanes<u32> {
  static uint32x4_t w(block a) { return vreinterpretq_u32_u8(a); }
  static block b(uint32x4_t a) { return vreinterpretq_u8_u32(a); }
  static block dup(u32 c) { return b(vdupq_n_u32(c)); }
  static block eq(block a, block r) { return b(vceqq_u32(w(a), w(r))); }
  static block zero(block a) { return b(vceqzq_u32(w(a))); }
  static block min_pairs(block x, block y) { return b(vpminq_u32(w(x), w(y))); }
  static block match_or_zero(block a, block r) { return b(vcgeq_u32(vceqq_u32(w(a), w(r)), w(a))); }
};

// The first block whose test fires at or after s: the block holding s, three single blocks (so
// that short strings end at the least cost), then pairs of blocks from a 32-byte boundary (a
// pair never straddles a page boundary; when the singles end 16 bytes past one, the first pair
// tests their last block again, which costs less than a test of the alignment). single(v) marks the events of a block; pair(a, b) is non-zero
// where either block has one.
template <class Single, class Pair> const u8 *scan_forward(const u8 *s, Single single, Pair pair) {
  const u8 *p = align_block(s);
  // Shifting by four bits per byte before s drops those bytes.
  u64 m = block_mask(single(load_block(p))) >> ((uptr(s) * 4) & 63);
  if (m) return s + first_marked(m);
#pragma GCC unroll 3
  for (int i = 0; i < 3; i++) {
    p += 16;
    m = block_mask(single(load_block(p)));
    if (m) return p + first_marked(m);
  }
  p = reinterpret_cast<const u8 *>(align_down(uptr(p) + 16, 32));
  block a, b;
  for (;;) {
    a = load_block(p);
    b = load_block(p + 16);
    if (block_mask(pair(a, b))) break;
    p += 32;
  }
  m = block_mask(single(a));
  if (m) return p + first_marked(m);
  return p + 16 + first_marked(block_mask(single(b)));
}

// The first zero element at or after s (strlen, wcslen): as scan_forward, but four blocks per
// iteration from a 64-byte boundary, since their test is the cheapest: a pairwise minimum is
// zero exactly where either element of the pair is, so one compare covers all four.
template <class E> const u8 *find_zero(const u8 *s) {
  using L = lanes<E>;
  const u8 *p = align_block(s);
  u64 m = block_mask(L::zero(load_block(p))) >> ((uptr(s) * 4) & 63);
  if (m) return s + first_marked(m);
#pragma GCC unroll 3
  for (int i = 0; i < 3; i++) {
    p += 16;
    m = block_mask(L::zero(load_block(p)));
    if (m) return p + first_marked(m);
  }
  p = reinterpret_cast<const u8 *>(align_down(uptr(p) + 16, 64));
  block a, b, c, d;
  for (;;) {
    a = load_block(p);
    b = load_block(p + 16);
    c = load_block(p + 32);
    d = load_block(p + 48);
    if (block_mask(L::zero(L::min_pairs(L::min_pairs(a, b), L::min_pairs(c, d))))) break;
    p += 64;
  }
  if ((m = block_mask(L::zero(a)))) return p + first_marked(m);
  if ((m = block_mask(L::zero(b)))) return p + 16 + first_marked(m);
  if ((m = block_mask(L::zero(c)))) return p + 32 + first_marked(m);
  return p + 48 + first_marked(block_mask(L::zero(d)));
}

// The first element at or after s that equals c or is zero (strchrnul, wcschr).
template <class E> const u8 *find_match_or_zero(const u8 *s, u32 c) {
  using L = lanes<E>;
  const block rep = L::dup(c);
  return scan_forward(
      s, [rep](block v) { return L::match_or_zero(v, rep); },
      [rep](block a, block b) { return vorrq_u8(L::match_or_zero(a, rep), L::match_or_zero(b, rep)); });
}

// The last element equal to c before the first zero element at or after s, or null (strrchr and
// wcsrchr): one pass forward, remembering the last block that held c. For c = 0 the terminator
// is its own last match.
template <class E> const u8 *find_last_before_zero(const u8 *s, u32 c) {
  using L = lanes<E>;
  const block rep = L::dup(c);
  const u8 *p = align_block(s);
  const u8 *last_p = nullptr;  // the block of the last match so far, and its matches
  u64 last_m = 0;
  // A block holding the terminator: its matches up to the terminator (the first marked byte of
  // z and the three bits above it), else the last match before the block.
  auto finish = [&](const u8 *q, u64 z, u64 mc) -> const u8 * {
    mc &= ((z & -z) << 4) - 1;
    if (mc) return element_at<E>(last_marked(q, mc));
    return last_m ? element_at<E>(last_marked(last_p, last_m)) : nullptr;
  };
  {
    block v = load_block(p);
    // Only the bytes from s on.
    const u64 from_s = ~u64(0) << ((uptr(s) * 4) & 63);
    u64 z = block_mask(L::zero(v)) & from_s;
    u64 mc = block_mask(L::eq(v, rep)) & from_s;
    if (z) return finish(p, z, mc);
    if (mc) last_p = p, last_m = mc;
  }
  // Returns true when the block at q holds the terminator, the result then in *out.
  auto step = [&](const u8 *q, block v, const u8 **out) -> bool {
    u64 z = block_mask(L::zero(v)), mc = block_mask(L::eq(v, rep));
    if (z) {
      *out = finish(q, z, mc);
      return true;
    }
    if (mc) last_p = q, last_m = mc;
    return false;
  };
  const u8 *out;
  // Three single blocks, then pairs from a 32-byte boundary (see scan_forward; a block tested
  // again only records its match again).
  p += 16;
#pragma GCC unroll 3
  for (int i = 0; i < 3; i++, p += 16) {
    block v = load_block(p);
    if (block_mask(L::match_or_zero(v, rep)) && step(p, v, &out)) return out;
  }
  p = reinterpret_cast<const u8 *>(align_down(uptr(p), 32));
  for (;;) {
    // The pairs without a match or the terminator, in a loop of their own.
    block a, b;
    for (;;) {
      a = load_block(p);
      b = load_block(p + 16);
      if (__builtin_expect(block_mask(vorrq_u8(L::match_or_zero(a, rep), L::match_or_zero(b, rep))) != 0, 0)) break;
      p += 32;
    }
    if (step(p, a, &out) || step(p + 16, b, &out)) return out;
    p += 32;
  }
}

// The first element equal to c among the n bytes from s (memchr, wmemchr; n a multiple of the
// element size), or null. The block holding the last byte is tested with a mask of the bytes up
// to it; every block before it lies wholly inside the range.
template <class E> const u8 *find_match(const u8 *s, u32 c, usize n) {
  using L = lanes<E>;
  if (n == 0) return nullptr;
  const block rep = L::dup(c);
  // The first block: a match decides at once, inside the range or not.
  const u8 *p = align_block(s);
  u64 m = block_mask(L::eq(load_block(p), rep)) >> ((uptr(s) * 4) & 63);
  if (m) {
    unsigned i = first_marked(m);
    return i < n ? s + i : nullptr;
  }
  if (n <= 16 - (uptr(s) & 15)) return nullptr;
  // The last byte of the range; a bound past the end of the address space (strnlen with SIZE_MAX)
  // cannot be reached before the element is found and stands for the last byte there is.
  uptr e;
  if (__builtin_add_overflow(uptr(s), n - 1, &e)) e = ~uptr(0);
  const u8 *const last = reinterpret_cast<const u8 *>(align_down(e, 16));
  const u64 up_to_e = ~u64(0) >> ((~e * 4) & 63);
  // One single block, then pairs from a 32-byte boundary while both blocks lie before the last
  // one (see scan_forward: for a bounded scan, where each block costs a test of the bound, more
  // single blocks cost more than they save), then the one or two blocks left.
  p += 16;
  m = block_mask(L::eq(load_block(p), rep));
  if (p == last) {
    m &= up_to_e;
    return m ? p + first_marked(m) : nullptr;
  }
  if (m) return p + first_marked(m);
  const u8 *q = reinterpret_cast<const u8 *>(align_down(uptr(p) + 16, 32));
  if (uptr(last) - uptr(q) >= 32) {
    const uptr final_pair = uptr(last) - 32;  // the last pair before the last block
    for (p = q; uptr(p) <= final_pair; p += 32) {
      block ma = L::eq(load_block(p), rep);
      block mb = L::eq(load_block(p + 16), rep);
      if (block_mask(vorrq_u8(ma, mb))) {
        m = block_mask(ma);
        if (m) return p + first_marked(m);
        return p + 16 + first_marked(block_mask(mb));
      }
    }
  } else {
    p += 16;
  }
  for (;; p += 16) {
    m = block_mask(L::eq(load_block(p), rep));
    if (p == last) {
      m &= up_to_e;
      return m ? p + first_marked(m) : nullptr;
    }
    if (m) return p + first_marked(m);
  }
}

// The last element equal to c among the n bytes from s (memrchr), or null. The last marked byte
// of an element is its last byte; element_at gives its first.
template <class E> const u8 *find_last(const u8 *s, u32 c, usize n) {
  using L = lanes<E>;
  if (n == 0) return nullptr;
  const block rep = L::dup(c);
  const u8 *end = s + n;
  // The block holding s: only the bytes from s on.
  auto holding_s = [s](const u8 *q, u64 m) -> const u8 * {
    m &= ~u64(0) << ((uptr(s) * 4) & 63);
    return m ? element_at<E>(last_marked(q, m)) : nullptr;
  };
  // The block holding the last byte: only the bytes below the end.
  const u8 *p = align_block(end - 1);
  u64 m = block_mask(L::eq(load_block(p), rep)) & (~u64(0) >> ((-uptr(end) * 4) & 63));
  if (uptr(p) <= uptr(s)) return holding_s(p, m);
  if (m) return element_at<E>(last_marked(p, m));
  // One single block, then pairs below a 32-byte boundary while both blocks lie wholly inside
  // the range (when p is 16 past a boundary, the first pair tests block p again), then the one
  // or two blocks left.
  p -= 16;
  m = block_mask(L::eq(load_block(p), rep));
  if (uptr(p) <= uptr(s)) return holding_s(p, m);
  if (m) return element_at<E>(last_marked(p, m));
  if (uptr(p) - uptr(s) >= 32) {
    for (p = reinterpret_cast<const u8 *>(align_up(uptr(p), 32)); uptr(p) >= uptr(s) + 32; p -= 32) {
      block ma = L::eq(load_block(p - 32), rep);
      block mb = L::eq(load_block(p - 16), rep);
      if (block_mask(vorrq_u8(ma, mb))) {
        m = block_mask(mb);
        if (m) return element_at<E>(last_marked(p - 16, m));
        return element_at<E>(last_marked(p - 32, block_mask(ma)));
      }
    }
  }
  while (uptr(p) > uptr(s)) {
    p -= 16;
    m = block_mask(L::eq(load_block(p), rep));
    if (uptr(p) <= uptr(s)) return holding_s(p, m);
    if (m) return element_at<E>(last_marked(p, m));
  }
  return nullptr;
}

}  // namespace kest::vector_scan

#else
#define KEST_VECTOR_SCAN 0
#endif
