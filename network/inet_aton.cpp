// inet_aton, inet_addr and inet_network: the traditional forms of 1 to 4 parts in any base.
#include <arpa/inet.h>

#include "network/network.h"
#include "support/export.h"

using namespace kest;

extern "C" {

KEST_EXPORT int inet_aton(const char *s, struct in_addr *out) noexcept {
  u8 b[4];
  if (!parse_ipv4_loose(s, b)) return 0;
  __builtin_memcpy(&out->s_addr, b, 4);
  return 1;
}

KEST_EXPORT in_addr_t inet_addr(const char *s) noexcept {
  struct in_addr a;
  return inet_aton(s, &a) ? a.s_addr : INADDR_NONE;
}

KEST_EXPORT in_addr_t inet_network(const char *s) noexcept { return ntohl(inet_addr(s)); }

}
