// A table of strings kept as one block of text and 16-bit offsets into it. It holds no pointers,
// so the shared library needs no relocation for it when it is loaded (a table of pointers costs one
// relative relocation per entry at every start). Made at compile time from a list of literals:
//
//   constexpr const char *names_list[] = {"one", "two"};
//   constexpr auto names = make_string_pool<string_pool_bytes(names_list)>(names_list);
//   names[1]  // "two"
//
// The list itself is used only while compiling and is not emitted.
#pragma once

#include "support/types.h"

namespace kest {

template <usize Count, usize Bytes> struct string_pool {
  char text[Bytes];
  u16 offset[Count];
  static constexpr usize size() { return Count; }
  constexpr const char *operator[](usize i) const { return text + offset[i]; }
};

template <usize Count> constexpr usize string_pool_bytes(const char *const (&list)[Count]) {
  usize bytes = 0;
  for (const char *s : list) {
    while (*s++) ++bytes;
    ++bytes;
  }
  return bytes;
}

template <usize Bytes, usize Count>
constexpr string_pool<Count, Bytes> make_string_pool(const char *const (&list)[Count]) {
  static_assert(Bytes <= 0xFFFF, "offsets are 16 bits");
  string_pool<Count, Bytes> pool{};
  usize at = 0;
  for (usize i = 0; i < Count; ++i) {
    pool.offset[i] = (u16)at;
    for (const char *s = list[i];; ++s) {
      pool.text[at++] = *s;
      if (!*s) break;
    }
  }
  return pool;
}

}  // namespace kest
