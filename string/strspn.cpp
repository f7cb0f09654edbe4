// strspn, strcspn and strpbrk over a 256-bit set of bytes.
#include "string/string_core.h"

namespace kest {

namespace {

// The top two bits of a byte pick the word and the low six the bit in it: 'a' (97) is bit 33 of
// bits[1].
struct byte_set {
  u64 bits[4] = {};
  void add(u8 c) { bits[c >> 6] |= u64(1) << (c & 63); }
  bool has(u8 c) const { return (bits[c >> 6] >> (c & 63)) & 1; }
};

}  // namespace

usize strcspn(const char *s, const char *reject) {
  // An empty reject searches for the terminator, giving the whole length. reject[1] is read only
  // when reject[0] is not the terminator.
  if (!reject[0] || !reject[1]) return usize(strchrnul(s, reject[0]) - s);
  byte_set set;
  set.add(0);  // the terminator stops the scan with the same test
  for (const u8 *r = reinterpret_cast<const u8 *>(reject); *r; ++r) set.add(*r);
  const u8 *p = reinterpret_cast<const u8 *>(s);
  while (!set.has(*p)) ++p;
  return usize(p - reinterpret_cast<const u8 *>(s));
}

usize strspn(const char *s, const char *accept) {
  const u8 *p = reinterpret_cast<const u8 *>(s);
  if (!accept[0]) return 0;
  // accept[0] is not zero here, so the one-byte loop also stops at the terminator.
  if (!accept[1]) {
    while (*p == u8(accept[0])) ++p;
  } else {
    byte_set set;  // without the terminator, which ends every run
    for (const u8 *a = reinterpret_cast<const u8 *>(accept); *a; ++a) set.add(*a);
    while (set.has(*p)) ++p;
  }
  return usize(p - reinterpret_cast<const u8 *>(s));
}

char *strpbrk(const char *s, const char *set) {
  // The scan stops at a member of set or at the terminator, so the byte there tells a match from
  // none.
  s += strcspn(s, set);
  return *s ? const_cast<char *>(s) : nullptr;
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" {
KEST_EXPORT KEST_STRING_SHELL size_t strcspn(const char *s, const char *reject) { return kest::strcspn(s, reject); }
KEST_EXPORT KEST_STRING_SHELL size_t strspn(const char *s, const char *accept) { return kest::strspn(s, accept); }
KEST_EXPORT KEST_STRING_SHELL char *strpbrk(const char *s, const char *set) { return kest::strpbrk(s, set); }
}
#endif
