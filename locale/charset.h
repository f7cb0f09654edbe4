// Character-set conversion: the charset table, the converter types and the conversion engine
// behind iconv. Every conversion decodes one character of the source set into a code point and
// encodes it in the target set.
#pragma once

#include "support/types.h"

namespace kest {

// Type bytes of charset_table. A type byte of 0x80 or below is a single-byte set (see
// single_byte_value); the others name a built-in converter.
enum charset_type : u8 {
  charset_utf32be = 192,
  charset_utf16le = 193,
  charset_utf16be = 194,
  charset_utf32le = 195,
  charset_ucs2be = 196,
  charset_ucs2le = 197,
  charset_wchar = 198,
  charset_ascii = 199,
  charset_utf8 = 200,
  charset_utf16 = 202,  // byte order from a byte-order mark
  charset_utf32 = 203,
  charset_ucs2 = 204,
  charset_eucjp = 208,
  charset_shiftjis = 209,
  charset_iso2022jp = 210,
  charset_gb18030 = 216,  // this and above: sources only
  charset_gbk = 217,
  charset_gb2312 = 218,
  charset_big5 = 224,
  charset_euckr = 232,
};

inline constexpr u8 charset_first_source_only = charset_gb18030;

// Position of the set's type byte in charset_table, or -1 when the name is unknown. An empty name
// is UTF-8; a suffix from "//" on ("//TRANSLIT", "//IGNORE") is accepted and ignored.
int find_charset(const char *name);
u8 charset_type_at(u32 position);

// True when a source of this type needs a conversion state.
inline bool charset_is_stateful(u8 type) {
  return type == charset_utf16 || type == charset_utf32 || type == charset_ucs2 || type == charset_iso2022jp;
}

// One conversion step over the caller's buffers. `state` is the stateful source's state (0
// initially). Returns the count of irreversible conversions, or the negative error (-EILSEQ,
// -EINVAL, -E2BIG) with the buffers left before the character concerned.
struct conversion_buffers {
  const u8 *in;
  usize in_left;
  u8 *out;
  usize out_left;
};
isize convert_charset(u32 from, u32 to, u32 *state, conversion_buffers *b);

}  // namespace kest
