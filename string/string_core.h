// Private declarations of the string subsystem: the word-at-a-time helpers and the pure cores.
//
// Every function of the subsystem is a pure core in namespace kest with the C function's own name
// and signature (kest::strlen, kest::memchr, ...). The exported C symbol is a thin shell defined
// next to its core, inside `#ifndef KEST_HOST_TEST`, and marked KEST_STRING_SHELL so that the
// core is compiled into it (no extra call). The host test build compiles every file of string/
// with KEST_HOST_TEST defined, which leaves the shells out: the cores then run beside the host's
// own C library without colliding with it, under the sanitizers.
//
// memcpy, memmove and memset are assembly (arch/aarch64/lib/) and have no core here; cores call
// them through their C names.
#pragma once

#include "support/types.h"

#ifdef KEST_HOST_TEST
#include <stddef.h>
#include <string.h>
#include <wchar.h>
#else
#include <string.h>
#include <strings.h>
#include <wchar.h>
#include "support/export.h"
#endif

// Marks an exported shell: the cores it calls are inlined into it.
#define KEST_STRING_SHELL __attribute__((flatten))

// Functions with hot loops are aligned to a power of two no smaller than their code, so that no
// link places one across a 4 KiB boundary. On hardware this costs only padding; under the
// emulator that runs the tests and benchmarks, which chains translated blocks only within a
// page, a loop across a page boundary runs several times slower. The string/layout test checks
// that each of these functions still fits its alignment.
#define KEST_PAGE_SAFE(n) __attribute__((aligned(n)))

namespace kest {

// ---- Word-at-a-time scanning -------------------------------------------------------------------
//
// A 64-bit word x contains a zero byte exactly when (x - ones) & ~x & highs is non-zero. The lowest
// set bit of that mask marks the first (lowest-addressed, the platform being little-endian) zero
// byte; bits above it can be false alarms caused by the borrow, so a backward scan uses the exact
// form instead. To look for a byte c, XOR the word with c repeated eight times first.

inline constexpr u64 word_ones = 0x0101010101010101;
inline constexpr u64 word_highs = 0x8080808080808080;

constexpr u64 repeat_byte(u8 c) { return word_ones * c; }

// Non-zero exactly when x has a zero byte; the lowest set bit is bit 7 of the first zero byte.
constexpr u64 zero_byte_mask(u64 x) { return (x - word_ones) & ~x & word_highs; }

// Bit 7 of every zero byte of x, and no other bit.
constexpr u64 zero_byte_mask_exact(u64 x) {
  constexpr u64 low7 = ~word_highs;
  return ~(((x & low7) + low7) | x | low7);
}

// The low k bytes set (k = 0..7): OR-ed into the aligned word holding a string's first byte, it
// makes the bytes before the string non-zero.
constexpr u64 low_bytes(unsigned k) { return (u64(1) << (8 * k)) - 1; }

// Byte index of the lowest / highest set bit of a non-zero mask.
constexpr unsigned first_marked_byte(u64 mask) { return unsigned(__builtin_ctzll(mask)) >> 3; }
constexpr unsigned last_marked_byte(u64 mask) { return unsigned(63 - __builtin_clzll(mask)) >> 3; }

// An aligned word (or block) read may extend past the end of the object that holds the string or
// the match, but never past the aligned word itself, so it never leaves the page. The compiler
// cannot see the object from a pointer argument; the host build keeps the address sanitizer from
// checking these loads, which are the one place where the functions read beyond an object.
#ifdef KEST_HOST_TEST
#define KEST_BEYOND_END __attribute__((noinline, no_sanitize("address"))) inline
#else
#define KEST_BEYOND_END __attribute__((always_inline)) inline
#endif

using word_alias = u64 __attribute__((may_alias, aligned(8)));

// The 8-byte word at p, which must be 8-aligned; it may reach past the end of the object.
KEST_BEYOND_END u64 load_aligned_word(const void *p) {
  return *static_cast<const word_alias *>(p);
}

// 8 bytes at any address, all inside the object.
inline u64 load_word(const void *p) {
  u64 w;
  __builtin_memcpy(&w, p, 8);
  return w;
}

inline void store_word(void *p, u64 w) { __builtin_memcpy(p, &w, 8); }

// ---- Cores -------------------------------------------------------------------------------------

// memory
void *memccpy(void *__restrict d, const void *__restrict s, int c, usize n);
void *memchr(const void *s, int c, usize n);
void *memrchr(const void *s, int c, usize n);
int memcmp(const void *a, const void *b, usize n);
void *memmem(const void *h, usize hl, const void *n, usize nl);
void swab(const void *__restrict s, void *__restrict d, isize n);

// byte strings
usize strlen(const char *s);
usize strnlen(const char *s, usize max);
char *stpcpy(char *__restrict d, const char *__restrict s);
char *strcpy(char *__restrict d, const char *__restrict s);
char *strcat(char *__restrict d, const char *__restrict s);
char *strncpy(char *__restrict d, const char *__restrict s, usize n);
char *stpncpy(char *__restrict d, const char *__restrict s, usize n);
char *strncat(char *__restrict d, const char *__restrict s, usize n);
usize strlcpy(char *__restrict d, const char *__restrict s, usize size);
usize strlcat(char *__restrict d, const char *__restrict s, usize size);
int strcmp(const char *a, const char *b);
int strncmp(const char *a, const char *b, usize n);
int strcasecmp(const char *a, const char *b);
int strncasecmp(const char *a, const char *b, usize n);
char *strchr(const char *s, int c);
char *strchrnul(const char *s, int c);
char *strrchr(const char *s, int c);
usize strspn(const char *s, const char *accept);
usize strcspn(const char *s, const char *reject);
char *strpbrk(const char *s, const char *set);
char *strtok(char *__restrict s, const char *__restrict delim);
char *strtok_r(char *__restrict s, const char *__restrict delim, char **__restrict save);
char *strsep(char **sp, const char *delim);
char *strstr(const char *h, const char *n);
char *strcasestr(const char *h, const char *n);
int strverscmp(const char *l, const char *r);
char *strdup(const char *s);
char *strndup(const char *s, usize n);

// wide strings: elements are unsigned 32-bit values (the host's wchar_t may be signed; the cores
// convert every element to u32 before comparing)
usize wcslen(const wchar_t *s);
usize wcsnlen(const wchar_t *s, usize max);
wchar_t *wcscpy(wchar_t *__restrict d, const wchar_t *__restrict s);
wchar_t *wcpcpy(wchar_t *__restrict d, const wchar_t *__restrict s);
wchar_t *wcscat(wchar_t *__restrict d, const wchar_t *__restrict s);
wchar_t *wcsncpy(wchar_t *__restrict d, const wchar_t *__restrict s, usize n);
wchar_t *wcpncpy(wchar_t *__restrict d, const wchar_t *__restrict s, usize n);
wchar_t *wcsncat(wchar_t *__restrict d, const wchar_t *__restrict s, usize n);
int wcscmp(const wchar_t *a, const wchar_t *b);
int wcsncmp(const wchar_t *a, const wchar_t *b, usize n);
int wmemcmp(const wchar_t *a, const wchar_t *b, usize n);
int wcscasecmp(const wchar_t *a, const wchar_t *b);
int wcsncasecmp(const wchar_t *a, const wchar_t *b, usize n);
wchar_t *wcschr(const wchar_t *s, wchar_t c);
wchar_t *wcsrchr(const wchar_t *s, wchar_t c);
usize wcsspn(const wchar_t *s, const wchar_t *accept);
usize wcscspn(const wchar_t *s, const wchar_t *reject);
wchar_t *wcspbrk(const wchar_t *s, const wchar_t *set);
wchar_t *wcstok(wchar_t *__restrict s, const wchar_t *__restrict delim, wchar_t **__restrict save);
wchar_t *wcsstr(const wchar_t *__restrict h, const wchar_t *__restrict n);
wchar_t *wcsdup(const wchar_t *s);
wchar_t *wmemchr(const wchar_t *s, wchar_t c, usize n);
wchar_t *wmemcpy(wchar_t *__restrict d, const wchar_t *__restrict s, usize n);
wchar_t *wmemmove(wchar_t *d, const wchar_t *s, usize n);
wchar_t *wmemset(wchar_t *d, wchar_t c, usize n);

}  // namespace kest
