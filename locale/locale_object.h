// The locale subsystem's private declarations: locale objects, category maps, message translation
// and the two encodings (UTF-8 and the byte-transparent C encoding).
#pragma once

#include "support/types.h"

#ifndef KEST_HOST_TEST
#include "runtime/internal_lock.h"
#include "runtime/thread_descriptor.h"
#endif

// Declarations of the library's own internal names: referred to directly, not through the GOT.
#pragma GCC visibility push(hidden)

namespace kest {

inline constexpr int category_count = 6;  // LC_CTYPE .. LC_MESSAGES; LC_ALL is 6
inline constexpr usize locale_name_size = 24;  // at most 23 characters and a terminator

// One named locale for one or more categories: its .mo-format catalogue (possibly the empty
// built-in one) and its name. Created on first use of a name, shared, never freed.
struct locale_category_map {
  const void *map_data;
  usize map_size;
  char locale_name[locale_name_size];
  locale_category_map *next_map;
};
static_assert(sizeof(locale_category_map) == 48);

// Looks `key` up in the .mo catalogue of `size` bytes; returns the translation or null. Every
// offset is checked against the size, so any file contents are safe.
const char *find_mo_translation(const void *catalogue, usize size, const char *key);

}  // namespace kest

#ifndef KEST_HOST_TEST
// A locale object: a map per category, null meaning the C locale for that category.
struct __locale_struct {
  const kest::locale_category_map *category[kest::category_count];
};
static_assert(sizeof(__locale_struct) == 48);

namespace kest {

static_assert(sizeof(locale_record) == sizeof(__locale_struct));

extern const locale_category_map builtin_utf8_map;
extern __locale_struct c_locale_object;
extern __locale_struct utf8_locale_object;

// Guards global_locale, the list of loaded maps and the lazily built default objects.
extern internal_lock locale_state_lock;

inline __locale_struct *global_locale_object() {
  return reinterpret_cast<__locale_struct *>(&libc_globals.global_locale);
}

inline __locale_struct *current_locale() { return current_thread()->current_locale; }

// LC_GLOBAL_LOCALE (-1) stands for the global locale wherever a locale_t is accepted.
inline const __locale_struct *locale_or_global(const __locale_struct *loc) {
  return reinterpret_cast<uptr>(loc) == ~uptr(0) ? global_locale_object() : loc;
}

// UTF-8 when the locale has an LC_CTYPE map, else the C encoding (one byte per character).
inline bool current_is_utf8() { return current_locale()->category[0] != nullptr; }

// The map for `name` in `category`, null for the C locale; the caller holds locale_state_lock.
const locale_category_map *resolve_category(int category, const char *name);

// The translation of `text` in the map's catalogue, or `text` itself.
const char *translate_message(const char *text, const locale_category_map *map);
// The translation through the calling thread's LC_MESSAGES map.
const char *translate_current_message(const char *text);
// Through the LC_MESSAGES map of `loc` (LC_GLOBAL_LOCALE accepted).
const char *translate_message_in(const char *text, const __locale_struct *loc);

}  // namespace kest
#endif

#pragma GCC visibility pop
