// Numeric host literals: every inet_aton form for IPv4, inet_pton's form for IPv6 with an optional
// scope suffix (a decimal index, or an interface name on a link-local address).
#include "network/network.h"

namespace kest {

int parse_numeric_address_with(resolved_address *out, const char *s, int family,
                               unsigned (*index_of)(const char *)) {
  u8 a[16];
  if (parse_ipv4_loose(s, a)) {
    if (family == family_inet6) return eai_nodata;
    *out = {};
    out->family = family_inet;
    __builtin_memcpy(out->addr, a, 4);
    return 1;
  }
  const char *percent = s;
  while (*percent && *percent != '%') ++percent;
  char head[64];
  const char *text = s;
  if (*percent && percent - s < isize(sizeof head)) {
    __builtin_memcpy(head, s, usize(percent - s));
    head[percent - s] = 0;
    text = head;
  }
  if (!parse_ipv6(text, a)) return 0;
  if (family == family_inet) return eai_nodata;
  u32 scope = 0;
  if (*percent) {
    const char *suffix = percent + 1;
    const char *p = suffix;
    u64 v = 0;
    while (is_digit(*p)) {
      v = v * 10 + unsigned(*p++ - '0');
      if (v > 0xffffffffu) v = u64(1) << 32;  // stays too large
    }
    if (is_digit(*suffix) && !*p) {
      if (v > 0xffffffffu) return eai_noname;
      scope = u32(v);
    } else {
      if (!is_link_local_v6(a) && !is_link_local_multicast_v6(a)) return eai_noname;
      scope = index_of(suffix);
      if (!scope) return eai_noname;
    }
  }
  *out = {};
  out->family = family_inet6;
  out->scope_id = scope;
  __builtin_memcpy(out->addr, a, 16);
  return 1;
}

}  // namespace kest
