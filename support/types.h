// Fixed-width integer names for library-internal code, straight from the compiler's predefined
// types so that internal headers do not depend on the public ones.
#pragma once

namespace kest {
using i8 = __INT8_TYPE__;
using i16 = __INT16_TYPE__;
using i32 = __INT32_TYPE__;
using i64 = __INT64_TYPE__;
using u8 = __UINT8_TYPE__;
using u16 = __UINT16_TYPE__;
using u32 = __UINT32_TYPE__;
using u64 = __UINT64_TYPE__;
using usize = __SIZE_TYPE__;
using isize = __PTRDIFF_TYPE__;
using uptr = __UINTPTR_TYPE__;

inline constexpr i32 int_min = -__INT_MAX__ - 1;
inline constexpr i32 int_max = __INT_MAX__;

constexpr uptr align_up(uptr v, uptr a) { return (v + a - 1) & ~(a - 1); }
constexpr uptr align_down(uptr v, uptr a) { return v & ~(a - 1); }
}  // namespace kest
