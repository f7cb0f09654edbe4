// The byte classification and case-mapping functions and their _l forms: ASCII only, by
// arithmetic, in every locale.
#include <ctype.h>

#include "support/export.h"

namespace {

// Setting bit 32 folds upper case onto lower case, and the unsigned subtraction wraps for anything
// below 'a', so one comparison checks both ends. 'Z' (90) becomes 122 and 122 - 97 = 25 passes;
// '@' (64) becomes 96, wraps to 0xFFFFFFFF and fails.
constexpr bool byte_alpha(unsigned c) { return (c | 32) - 'a' < 26; }
constexpr bool byte_digit(unsigned c) { return c - '0' < 10; }
constexpr bool byte_alnum(unsigned c) { return byte_alpha(c) || byte_digit(c); }
constexpr bool byte_xdigit(unsigned c) { return byte_digit(c) || (c | 32) - 'a' < 6; }
constexpr bool byte_lower(unsigned c) { return c - 'a' < 26; }
constexpr bool byte_upper(unsigned c) { return c - 'A' < 26; }
// The codes from '\t' (9) to '\r' (13) are consecutive, so the wrapped difference is below 5 for
// exactly those.
constexpr bool byte_space(unsigned c) { return c == ' ' || c - '\t' < 5; }
constexpr bool byte_blank(unsigned c) { return c == ' ' || c == '\t'; }
constexpr bool byte_cntrl(unsigned c) { return c < 32 || c == 127; }
constexpr bool byte_print(unsigned c) { return c - 32 < 95; }
constexpr bool byte_graph(unsigned c) { return c - 33 < 94; }
constexpr bool byte_punct(unsigned c) { return byte_graph(c) && !byte_alnum(c); }

}  // namespace

// The conversion to unsigned turns EOF and other negative arguments into huge values, which every
// test rejects. The result is exactly 0 or 1, and the _l form ignores its locale.
#define KEST_BYTE_CLASS(name, test)                                   \
  KEST_EXPORT int name(int c) { return test(unsigned(c)); }           \
  KEST_EXPORT int name##_l(int c, locale_t) { return test(unsigned(c)); }

extern "C" {

KEST_BYTE_CLASS(isalnum, byte_alnum);
KEST_BYTE_CLASS(isalpha, byte_alpha);
KEST_BYTE_CLASS(isblank, byte_blank);
KEST_BYTE_CLASS(iscntrl, byte_cntrl);
KEST_BYTE_CLASS(isdigit, byte_digit);
KEST_BYTE_CLASS(isgraph, byte_graph);
KEST_BYTE_CLASS(islower, byte_lower);
KEST_BYTE_CLASS(isprint, byte_print);
KEST_BYTE_CLASS(ispunct, byte_punct);
KEST_BYTE_CLASS(isspace, byte_space);
KEST_BYTE_CLASS(isupper, byte_upper);
KEST_BYTE_CLASS(isxdigit, byte_xdigit);

KEST_EXPORT int isascii(int c) { return unsigned(c) < 128; }
KEST_EXPORT int toascii(int c) { return c & 0x7F; }

// The bit is set only after the range test, since '@' | 32 would give another character; EOF and
// non-letters come back unchanged.
KEST_EXPORT int tolower(int c) { return byte_upper(unsigned(c)) ? c | 32 : c; }
KEST_EXPORT int toupper(int c) { return byte_lower(unsigned(c)) ? c & 0x5F : c; }
KEST_EXPORT int tolower_l(int c, locale_t) { return tolower(c); }
KEST_EXPORT int toupper_l(int c, locale_t) { return toupper(c); }

}

namespace {

// The traditional tables, indexed from -128 to 255: classes of the byte functions above for
// 0..127, and nothing for the rest (EOF included).
constexpr unsigned short class_bits(unsigned c) {
  // Programs using the glibc-style <ctype.h> macros test these bits themselves, so the values are
  // a binary interface and must not be renumbered. 'A' collects 0x0100, 0x0400, 0x1000, 0x4000,
  // 0x8000 and 0x0008, which makes 0xD508.
  return (byte_upper(c) ? 0x0100 : 0) | (byte_lower(c) ? 0x0200 : 0) | (byte_alpha(c) ? 0x0400 : 0) |
         (byte_digit(c) ? 0x0800 : 0) | (byte_xdigit(c) ? 0x1000 : 0) | (byte_space(c) ? 0x2000 : 0) |
         (byte_print(c) ? 0x4000 : 0) | (byte_graph(c) ? 0x8000 : 0) | (byte_blank(c) ? 0x0001 : 0) |
         (byte_cntrl(c) ? 0x0002 : 0) | (byte_punct(c) ? 0x0004 : 0) | (byte_alnum(c) ? 0x0008 : 0);
}

// Character c lives at entry[128 + c], which leaves room for negative indices; only 0..127 are
// filled, and the other entries keep the zero of entry().
template <typename T, typename F> struct byte_table {
  T entry[384];
  constexpr explicit byte_table(F f) : entry() {
    for (unsigned c = 0; c < 128; ++c) entry[128 + c] = f(c);
  }
};

constexpr auto lower_of = [](unsigned c) { return int(byte_upper(c) ? c | 32 : c); };
constexpr auto upper_of = [](unsigned c) { return int(byte_lower(c) ? c & 0x5F : c); };

constexpr byte_table<unsigned short, decltype(&class_bits)> class_table(class_bits);
constexpr byte_table<int, decltype(lower_of)> lower_table(lower_of);
constexpr byte_table<int, decltype(upper_of)> upper_table(upper_of);
static_assert(class_table.entry[128 + 'A'] == 0xD508 && class_table.entry[128 + '0'] == 0xD808);
static_assert(class_table.entry[128 + '!'] == 0xC004 && class_table.entry[128 + ' '] == 0x6001);
static_assert(class_table.entry[128 + '\t'] == 0x2003 && class_table.entry[128 + '\n'] == 0x2002);
// Entry 127 is index -1, that is EOF, which must belong to no class.
static_assert(class_table.entry[128] == 0x0002 && class_table.entry[127] == 0);

// Pointing 128 entries in lets callers index directly with -128..255.
const unsigned short *class_pointer = class_table.entry + 128;
const int *lower_pointer = lower_table.entry + 128;
const int *upper_pointer = upper_table.entry + 128;

}  // namespace

extern "C" {

// Callers dereference the result and then index it. All threads share one pointer, as the tables
// do not depend on the locale.
KEST_EXPORT const unsigned short **__ctype_b_loc() { return &class_pointer; }
KEST_EXPORT const int **__ctype_tolower_loc() { return &lower_pointer; }
KEST_EXPORT const int **__ctype_toupper_loc() { return &upper_pointer; }

}
