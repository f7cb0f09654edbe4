// Name and path rules of the loader: the names that mean this library, search-path elements,
// $ORIGIN expansion and the traditional large-file names. Pure string work.
#include "loader/loader.h"
#include "loader/memory.h"

namespace kest {

namespace {

// The library stems this library provides itself, each followed by its dot.
constexpr char reserved_stems[] = "c.pthread.rt.m.dl.util.xnet.";

// Functions whose traditional "64" names are the same functions here. Fixed-width entries: the
// table holds no pointers, so it needs no relocation at start.
constexpr char large_file_names[][16] = {
    "aio_cancel", "aio_error", "aio_fsync", "aio_read", "aio_return", "aio_suspend", "aio_write", "alphasort",
    "creat", "fallocate", "fgetpos", "fopen", "freopen", "fseeko", "fsetpos", "fstat", "fstatat", "fstatfs",
    "fstatvfs", "ftello", "ftruncate", "ftw", "getdents", "getrlimit", "glob", "globfree", "lio_listio",
    "lockf", "lseek", "lstat", "mkostemp", "mkostemps", "mkstemp", "mkstemps", "mmap", "nftw", "open",
    "openat", "posix_fadvise", "posix_fallocate", "pread", "preadv", "prlimit", "pwrite", "pwritev",
    "readdir", "scandir", "sendfile", "setrlimit", "stat", "statfs", "statvfs", "tmpfile", "truncate",
    "versionsort", "__fxstat", "__fxstatat", "__lxstat", "__xstat"};

// Sets *skip to the length of the token at p, and leaves it unset when there is none. The sizing
// and the expanding pass both use it, so they agree on what a token is.
bool origin_at(const char *p, usize *skip) {
  if (ldmem::starts_with(p, "$ORIGIN")) {
    *skip = 7;
    return true;
  }
  if (ldmem::starts_with(p, "${ORIGIN}")) {
    *skip = 9;
    return true;
  }
  return false;
}

}  // namespace

int reserved_library_index(const char *name) {
  if (!ldmem::starts_with(name, "lib")) return -1;
  const char *rest = name + 3;
  int index = 0;
  for (const char *stem = reserved_stems; *stem; ++index) {
    usize n = 0;
    while (stem[n] != '.') ++n;
    // The dot is compared too, so "libm.so.6" gives 3 while "libmagic.so" does not match the stem
    // "m". A short name stops at its terminator, which differs from every stem byte.
    if (ldmem::equal_n(rest, stem, n + 1)) return index;
    stem += n + 1;
  }
  return -1;
}

// Runs of separators are skipped, so an empty element is not returned: "a::b" gives "a", "b", then
// false. The element points into the caller's string and ends by its length, not by a terminator.
bool next_path_element(const char **cursor, const char **element, usize *length) {
  const char *p = *cursor;
  while (*p == ':' || *p == '\n') ++p;
  if (!*p) {
    *cursor = p;
    return false;
  }
  const char *start = p;
  while (*p && *p != ':' && *p != '\n') ++p;
  *element = start;
  *length = (usize)(p - start);
  *cursor = p;
  return true;
}

// Gives an upper bound, since the tokens' own bytes stay counted: "$ORIGIN/lib" with a 4-byte
// directory gives 11 + 4 + 1 = 16, though 9 are used. 0 means a '$' that starts no known token, or
// an overflow; a valid result is at least 1.
usize expanded_origin_size(const char *raw, usize dir_length) {
  usize count = 0, raw_length = 0;
  for (const char *p = raw; *p; ++p, ++raw_length) {
    if (*p != '$') continue;
    usize skip;
    if (!origin_at(p, &skip)) return 0;
    ++count;
  }
  usize grow, total;
  if (__builtin_mul_overflow(count, dir_length, &grow) || __builtin_add_overflow(raw_length, grow, &total) ||
      __builtin_add_overflow(total, 1, &total))
    return 0;
  return total;
}

// The caller provides the room expanded_origin_size reports; nothing here checks it.
void expand_origin_into(char *out, const char *raw, const char *dir, usize dir_length) {
  for (const char *p = raw; *p;) {
    usize skip;
    if (*p == '$' && origin_at(p, &skip)) {
      ldmem::copy(out, dir, dir_length);
      out += dir_length;
      p += skip;
    } else {
      *out++ = *p++;
    }
  }
  *out = 0;
}

bool large_file_stem(const char *name, char out[16]) {
  usize n = 0;
  while (n < 16 && name[n]) ++n;
  // Keeps every later copy within out: at most 15 characters remain, so a stem has at most 13.
  // Note that out may be written even when the result is false.
  if (n >= 16) return false;
  // Here the "64" is not at the end, so the suffix rule below would miss it. The 10 bytes include
  // the terminator.
  if (ldmem::equal(name, "readdir64_r")) {
    ldmem::copy(out, "readdir_r", 10);
    return true;
  }
  if (n < 3 || name[n - 2] != '6' || name[n - 1] != '4') return false;
  ldmem::copy(out, name, n - 2);
  out[n - 2] = 0;
  for (const char(&candidate)[16] : large_file_names)
    if (ldmem::equal(out, candidate)) return true;
  return false;
}

u32 gnu_hash_of(const char *name) {
  u32 h = 5381;
  // Two bytes a step: h * 33 * 33 + a * 33 + b.
  const u8 *p = (const u8 *)name;
  for (;;) {
    u32 a = p[0];
    if (!a) return h;
    u32 b = p[1];
    // The second byte is read only after the first proved nonzero, so an odd-length name is not
    // read past its terminator.
    if (!b) return h * 33 + a;
    h = h * 1089 + a * 33 + b;
    p += 2;
  }
}

u32 sysv_hash_of(const char *name) {
  u32 h = 0;
  for (const u8 *p = (const u8 *)name; *p; ++p) {
    h = 16 * h + *p;
    // Folds the top four bits into bits 4 to 7. They need no clearing here: the next
    // multiplication by 16 shifts them out, and the final mask drops those of the last step.
    h ^= (h >> 24) & 0xf0;
  }
  return h & 0x0fffffff;
}

}  // namespace kest
