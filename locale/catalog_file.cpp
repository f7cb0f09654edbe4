// The X/Open catalogue file: big-endian words, a 20-byte header, the set table, the message table
// and the strings. Every position is checked against the file's size before it is read.
#include "locale/message_catalog.h"

namespace kest {

namespace {

u32 be_word(const unsigned char *p) { return (u32)p[0] << 24 | (u32)p[1] << 16 | (u32)p[2] << 8 | p[3]; }

constexpr usize header_size = 20;
constexpr usize entry_size = 12;

// Binary search of `count` 12-byte entries at `table` for the key in their first word.
const unsigned char *find_entry(const unsigned char *table, u32 count, u32 key) {
  u32 low = 0, high = count;
  while (low < high) {
    u32 mid = low + (high - low) / 2;
    u32 k = be_word(table + entry_size * mid);
    if (k == key) return table + entry_size * mid;
    if (k < key)
      low = mid + 1;
    else
      high = mid;
  }
  return nullptr;
}

}  // namespace

bool is_message_catalog(const unsigned char *file, usize size) {
  return size >= header_size && file[0] == 0xFF && file[1] == 0x88 && file[2] == 0xFF && file[3] == 0x89 &&
         (usize)be_word(file + 8) + header_size == size;
}

const char *find_catalog_message(const unsigned char *file, usize size, int set, int msg) {
  usize body = size - header_size;
  const unsigned char *base = file + header_size;
  u32 sets = be_word(file + 4), messages_at = be_word(file + 12), strings_at = be_word(file + 16);
  if (sets > body / entry_size || messages_at > body || strings_at > body) return nullptr;
  const unsigned char *s = find_entry(base, sets, (u32)set);
  if (!s) return nullptr;
  u32 count = be_word(s + 4), first = be_word(s + 8);
  usize messages = (body - messages_at) / entry_size;
  if (first > messages || count > messages - first) return nullptr;
  const unsigned char *m = find_entry(base + messages_at + entry_size * (usize)first, count, (u32)msg);
  if (!m) return nullptr;
  u32 offset = be_word(m + 8);
  if (offset >= body - strings_at) return nullptr;
  const unsigned char *text = base + strings_at + offset, *end = file + size;
  for (const unsigned char *p = text; p < end; ++p)
    if (!*p) return reinterpret_cast<const char *>(text);
  return nullptr;  // no terminator inside the file
}

}  // namespace kest
