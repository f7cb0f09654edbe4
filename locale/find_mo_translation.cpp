// find_mo_translation: binary search in a GNU .mo catalogue. Pure, and safe on any bytes: every
// table and string position is checked against the catalogue's size before it is read.
#include "locale/locale_object.h"

namespace kest {

namespace {

u32 word(const u8 *p, bool swap) {
  u32 w;
  __builtin_memcpy(&w, p, 4);
  return swap ? __builtin_bswap32(w) : w;
}

// The string of table entry i (length, offset) or null when it does not lie inside the file
// with its terminator.
const char *entry_string(const u8 *mo, usize size, u32 table, u32 i, bool swap) {
  u32 length = word(mo + table + 8 * usize(i), swap);
  u32 offset = word(mo + table + 8 * usize(i) + 4, swap);
  if (offset >= size || length >= size - offset || mo[offset + length]) return nullptr;
  return reinterpret_cast<const char *>(mo + offset);
}

int compare(const char *a, const char *b) {
  while (*a && *a == *b) ++a, ++b;
  return int(static_cast<u8>(*a)) - int(static_cast<u8>(*b));
}

}  // namespace

const char *find_mo_translation(const void *catalogue, usize size, const char *key) {
  const u8 *mo = static_cast<const u8 *>(catalogue);
  if (size < 20) return nullptr;
  bool swap = word(mo, false) != 0x950412de;
  u32 n = word(mo + 8, swap), originals = word(mo + 12, swap), translations = word(mo + 16, swap);
  // Both tables of n eight-byte entries must lie inside the file.
  if (n >= size / 4 || originals >= size - 4 * usize(n) || translations >= size - 4 * usize(n) ||
      (originals & 3) || (translations & 3))
    return nullptr;
  if (usize(originals) + 8 * usize(n) > size || usize(translations) + 8 * usize(n) > size) return nullptr;
  u32 base = 0;
  while (n) {
    u32 i = base + n / 2;
    const char *s = entry_string(mo, size, originals, i, swap);
    if (!s) return nullptr;
    int c = compare(key, s);
    if (c == 0) return entry_string(mo, size, translations, i, swap);
    if (n == 1) return nullptr;
    if (c < 0) {
      n /= 2;
    } else {
      base += n / 2;
      n -= n / 2;
    }
  }
  return nullptr;
}

}  // namespace kest
