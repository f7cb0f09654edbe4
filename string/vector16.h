// 16-byte vector operations for the comparing and copying string functions.
//
// On AArch64 they are Advanced SIMD instructions (always present there); the host test build
// spells the same operations with the compiler's generic vectors, element by element, so that
// the cores built on them run under the sanitizers with the same logic.
//
// Masks: a comparison gives 0xff in every byte where it holds and 0 elsewhere. nibble_mask
// narrows such a vector to 64 bits, four per byte (byte i in bits 4i..4i+3), so that the
// lowest-addressed marked byte is ctz / 4.
#pragma once

#include "string/string_core.h"

#ifndef KEST_HOST_TEST
#include <arm_neon.h>
#endif

namespace kest {

inline constexpr usize vector_bytes = 16;

#ifndef KEST_HOST_TEST

using v16 = uint8x16_t;

inline v16 vector_load(const void *p) { return vld1q_u8(static_cast<const u8 *>(p)); }
inline void vector_store(void *p, v16 v) { vst1q_u8(static_cast<u8 *>(p), v); }
inline v16 vector_repeat(u8 c) { return vdupq_n_u8(c); }
inline v16 vector_equal(v16 a, v16 b) { return vceqq_u8(a, b); }
inline v16 vector_is_zero(v16 a) { return vceqzq_u8(a); }
inline v16 vector_min(v16 a, v16 b) { return vminq_u8(a, b); }
inline v16 vector_max(v16 a, v16 b) { return vmaxq_u8(a, b); }
inline v16 vector_and(v16 a, v16 b) { return vandq_u8(a, b); }
inline v16 vector_or(v16 a, v16 b) { return vorrq_u8(a, b); }
inline v16 vector_xor(v16 a, v16 b) { return veorq_u8(a, b); }
// The smallest byte. (Written out so that the result is read as a whole 32-bit lane, which the
// instruction has already cleared above the byte, rather than extracted and masked again.)
inline u32 vector_min_byte(v16 a) {
  v16 m;
  __asm__("uminv %b0, %1.16b" : "=w"(m) : "w"(a));
  return vgetq_lane_u32(vreinterpretq_u32_u8(m), 0);
}
// Non-zero exactly when some byte is non-zero (pairwise maxima of the 16 bytes in 64 bits).
inline u64 vector_any(v16 a) { return vgetq_lane_u64(vreinterpretq_u64_u8(vpmaxq_u8(a, a)), 0); }
// The pairwise maxima of a and b: 16 bytes, non-zero where a or b had a non-zero pair.
inline v16 vector_fold(v16 a, v16 b) { return vpmaxq_u8(a, b); }
// The low 8 bytes as a word.
inline u64 vector_low_word(v16 a) { return vgetq_lane_u64(vreinterpretq_u64_u8(a), 0); }
inline u64 nibble_mask(v16 m) {
  return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(m), 4)), 0);
}

// A 16-byte read that may extend past the end of the object holding the string (never past the
// page that holds its current byte).
__attribute__((always_inline)) inline v16 vector_load_beyond(const void *p) { return vector_load(p); }

// Four 32-bit elements (wide characters).
using v4x32 = uint32x4_t;
inline v4x32 vector_load32(const void *p) { return vld1q_u32(static_cast<const u32 *>(p)); }
__attribute__((always_inline)) inline v4x32 vector_load32_beyond(const void *p) { return vector_load32(p); }
inline v16 vector_equal32(v4x32 a, v4x32 b) { return vreinterpretq_u8_u32(vceqq_u32(a, b)); }
inline v16 vector_is_zero32(v4x32 a) { return vreinterpretq_u8_u32(vceqzq_u32(a)); }
// Zero in every element where a and b differ or a is 0.
inline v4x32 vector_continues32(v4x32 a, v4x32 b) { return vminq_u32(vceqq_u32(a, b), a); }
inline v4x32 vector_min32(v4x32 a, v4x32 b) { return vminq_u32(a, b); }
inline u32 vector_min_element(v4x32 a) { return vminvq_u32(a); }

#else

using v16 = u8 __attribute__((vector_size(16)));

inline v16 vector_load(const void *p) {
  v16 v;
  __builtin_memcpy(&v, p, 16);
  return v;
}
inline void vector_store(void *p, v16 v) { __builtin_memcpy(p, &v, 16); }
inline v16 vector_repeat(u8 c) {
  v16 v;
  for (unsigned i = 0; i < 16; ++i) v[i] = c;
  return v;
}
inline v16 vector_equal(v16 a, v16 b) {
  v16 v;
  for (unsigned i = 0; i < 16; ++i) v[i] = a[i] == b[i] ? 0xff : 0;
  return v;
}
inline v16 vector_is_zero(v16 a) { return vector_equal(a, vector_repeat(0)); }
inline v16 vector_min(v16 a, v16 b) {
  v16 v;
  for (unsigned i = 0; i < 16; ++i) v[i] = a[i] < b[i] ? a[i] : b[i];
  return v;
}
inline v16 vector_max(v16 a, v16 b) {
  v16 v;
  for (unsigned i = 0; i < 16; ++i) v[i] = a[i] > b[i] ? a[i] : b[i];
  return v;
}
inline v16 vector_and(v16 a, v16 b) { return a & b; }
inline v16 vector_or(v16 a, v16 b) { return a | b; }
inline v16 vector_xor(v16 a, v16 b) { return a ^ b; }
inline u32 vector_min_byte(v16 a) {
  u8 m = a[0];
  for (unsigned i = 1; i < 16; ++i) m = a[i] < m ? a[i] : m;
  return m;
}
inline v16 vector_fold(v16 a, v16 b) {
  v16 v;
  for (unsigned i = 0; i < 8; ++i) {
    v[i] = a[2 * i] > a[2 * i + 1] ? a[2 * i] : a[2 * i + 1];
    v[8 + i] = b[2 * i] > b[2 * i + 1] ? b[2 * i] : b[2 * i + 1];
  }
  return v;
}
inline u64 vector_any(v16 a) {
  u64 r = 0;
  for (unsigned i = 0; i < 16; ++i) r |= a[i];
  return r;
}
inline u64 vector_low_word(v16 a) {
  u64 w;
  __builtin_memcpy(&w, &a, 8);
  return w;
}
inline u64 nibble_mask(v16 m) {
  u64 r = 0;
  for (unsigned i = 0; i < 16; ++i) r |= u64((m[i] >> 4) & 0xf) << (4 * i);
  return r;
}

__attribute__((noinline, no_sanitize("address"))) inline v16 vector_load_beyond(const void *p) {
  v16 v;
  const volatile u8 *q = static_cast<const volatile u8 *>(p);
  for (unsigned i = 0; i < 16; ++i) v[i] = q[i];
  return v;
}

using v4x32 = u32 __attribute__((vector_size(16)));
inline v4x32 vector_load32(const void *p) {
  v4x32 v;
  __builtin_memcpy(&v, p, 16);
  return v;
}
__attribute__((noinline, no_sanitize("address"))) inline v4x32 vector_load32_beyond(const void *p) {
  v4x32 v;
  const volatile u32 *q = static_cast<const volatile u32 *>(p);
  for (unsigned i = 0; i < 4; ++i) v[i] = q[i];
  return v;
}
inline v16 lanes_to_bytes(v4x32 m) {
  v16 v;
  __builtin_memcpy(&v, &m, 16);
  return v;
}
inline v4x32 vector_equal32_lanes(v4x32 a, v4x32 b) {
  v4x32 v;
  for (unsigned i = 0; i < 4; ++i) v[i] = a[i] == b[i] ? ~u32(0) : 0;
  return v;
}
inline v16 vector_equal32(v4x32 a, v4x32 b) { return lanes_to_bytes(vector_equal32_lanes(a, b)); }
inline v16 vector_is_zero32(v4x32 a) { return vector_equal32(a, v4x32{0, 0, 0, 0}); }
inline v4x32 vector_min32(v4x32 a, v4x32 b) {
  v4x32 v;
  for (unsigned i = 0; i < 4; ++i) v[i] = a[i] < b[i] ? a[i] : b[i];
  return v;
}
inline v4x32 vector_continues32(v4x32 a, v4x32 b) { return vector_min32(vector_equal32_lanes(a, b), a); }
inline u32 vector_min_element(v4x32 a) {
  u32 m = a[0];
  for (unsigned i = 1; i < 4; ++i) m = a[i] < m ? a[i] : m;
  return m;
}

#endif

// Byte index of the first marked byte of a non-zero nibble mask.
constexpr unsigned first_marked_nibble(u64 mask) { return unsigned(__builtin_ctzll(mask)) >> 2; }

// Bytes from p to the end of its 4096-byte block: 4096 is a multiple of every page size, so a
// read of that many bytes from p stays inside p's page.
inline usize page_room(const void *p) { return 4096 - (uptr(p) & 4095); }

}  // namespace kest
