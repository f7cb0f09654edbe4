// Ethernet address text: ether_aton, ether_ntoa and their _r forms. There is no ethers database,
// so ether_line, ether_ntohost and ether_hostton always fail.
#include <netinet/ether.h>
#include <stdlib.h>

#include "support/export.h"

namespace {
// Converts between six-byte Ethernet addresses and colon-separated hexadecimal text. The forms
// without _r delegate to the _r forms with these static objects, so each call overwrites the
// result of the previous one.
struct ether_addr aton_result;
char ntoa_result[18];
}

extern "C" {

KEST_EXPORT struct ether_addr *ether_aton_r(const char *s, struct ether_addr *out) noexcept {
  // Parsed into a local so that *out is untouched when the text is rejected.
  struct ether_addr a;
  for (int i = 0; i < 6; ++i) {
    if (i && *s++ != ':') return nullptr;
    char *end;
    unsigned long v = strtoul(s, &end, 16);
    // end == s means strtoul found no number; a value above 255 does not fit an octet.
    if (end == s || v > 255) return nullptr;
    a.ether_addr_octet[i] = (unsigned char)v;
    s = end;
  }
  // Text after the sixth group rejects the whole string.
  if (*s) return nullptr;
  *out = a;
  return out;
}

KEST_EXPORT struct ether_addr *ether_aton(const char *s) noexcept { return ether_aton_r(s, &aton_result); }

// out needs 18 bytes: twelve digits, five colons and the terminator.
KEST_EXPORT char *ether_ntoa_r(const struct ether_addr *a, char *out) noexcept {
  static constexpr char digits[] = "0123456789ABCDEF";
  char *p = out;
  for (int i = 0; i < 6; ++i) {
    if (i) *p++ = ':';
    *p++ = digits[a->ether_addr_octet[i] >> 4];
    *p++ = digits[a->ether_addr_octet[i] & 15];
  }
  *p = 0;
  return out;
}

KEST_EXPORT char *ether_ntoa(const struct ether_addr *a) noexcept { return ether_ntoa_r(a, ntoa_result); }

KEST_EXPORT int ether_line(const char *, struct ether_addr *, char *) noexcept { return -1; }
KEST_EXPORT int ether_ntohost(char *, const struct ether_addr *) noexcept { return -1; }
KEST_EXPORT int ether_hostton(const char *, struct ether_addr *) noexcept { return -1; }

}
