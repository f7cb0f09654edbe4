// inet_ntoa and the classful helpers inet_makeaddr, inet_lnaof, inet_netof.
#include <arpa/inet.h>

#include "network/network.h"
#include "support/export.h"

using namespace kest;

namespace {
char ntoa_buffer[16];
}

extern "C" {

KEST_EXPORT char *inet_ntoa(struct in_addr in) noexcept {
  format_ipv4(reinterpret_cast<const u8 *>(&in.s_addr), ntoa_buffer);
  return ntoa_buffer;
}

KEST_EXPORT struct in_addr inet_makeaddr(in_addr_t net, in_addr_t host) noexcept {
  in_addr_t v;
  if (net < 256)
    v = net << 24 | host;
  else if (net < 65536)
    v = net << 16 | host;
  else
    v = net << 8 | host;
  struct in_addr a = {htonl(v)};
  return a;
}

// The classful split of the address in host order: class A is 8/24 bits, B 16/16, C and above 24/8.
KEST_EXPORT in_addr_t inet_lnaof(struct in_addr in) noexcept {
  u32 v = ntohl(in.s_addr);
  if (v >> 24 < 128) return v & 0xffffff;
  if (v >> 24 < 192) return v & 0xffff;
  return v & 0xff;
}

KEST_EXPORT in_addr_t inet_netof(struct in_addr in) noexcept {
  u32 v = ntohl(in.s_addr);
  if (v >> 24 < 128) return v >> 24;
  if (v >> 24 < 192) return v >> 16;
  return v >> 8;
}

}
