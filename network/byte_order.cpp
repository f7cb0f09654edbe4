// htonl, htons, ntohl, ntohs: the host is little-endian, network order big-endian.
#include <netinet/in.h>

#include "support/export.h"

extern "C" {

// Both directions are the same byte reversal, so 0x1234 becomes 0x3412 and a second call restores
// it.
KEST_EXPORT uint32_t htonl(uint32_t v) noexcept { return __builtin_bswap32(v); }
KEST_EXPORT uint16_t htons(uint16_t v) noexcept { return __builtin_bswap16(v); }
KEST_EXPORT uint32_t ntohl(uint32_t v) noexcept { return __builtin_bswap32(v); }
KEST_EXPORT uint16_t ntohs(uint16_t v) noexcept { return __builtin_bswap16(v); }

}

// A const object at namespace scope has internal linkage in C++; these declarations export the
// definitions below.
extern "C" KEST_EXPORT const struct in6_addr in6addr_any;
extern "C" KEST_EXPORT const struct in6_addr in6addr_loopback;
const struct in6_addr in6addr_any = IN6ADDR_ANY_INIT;
const struct in6_addr in6addr_loopback = IN6ADDR_LOOPBACK_INIT;
