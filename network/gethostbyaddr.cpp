// gethostbyaddr and gethostbyaddr_r over getnameinfo.
#include <errno.h>
#include <netdb.h>
#include <stdlib.h>
#include <string.h>

#include "network/network.h"
#include "support/export.h"

using namespace kest;

namespace {
// Finds the host name for an address by calling getnameinfo and lays the result out as a hostent.
// gethostbyaddr_r works in the caller's buffer; gethostbyaddr retries it with growing heap blocks
// and keeps the last one here, so a result lasts until the next call.
char *addr_buffer;
}

extern "C" {

KEST_EXPORT int gethostbyaddr_r(const void *addr, socklen_t len, int af, struct hostent *h, char *buf, size_t buflen,
                                struct hostent **result, int *err) {
  *result = nullptr;
  union {
    struct sockaddr_in in;
    struct sockaddr_in6 in6;
  } sa = {};
  socklen_t salen;
  if (af == AF_INET6 && len == 16) {
    sa.in6.sin6_family = AF_INET6;
    memcpy(&sa.in6.sin6_addr, addr, 16);
    salen = sizeof sa.in6;
  } else if (af == AF_INET && len == 4) {
    sa.in.sin_family = AF_INET;
    memcpy(&sa.in.sin_addr, addr, 4);
    salen = sizeof sa.in;
  } else {
    *err = NO_RECOVERY;
    return EINVAL;
  }
  // i becomes 8 when buf is aligned, so 40 - i is the alignment padding plus four 8-byte pointers.
  // With buf % 8 == 3, padding is 5 and an IPv4 address brings the total to 41; at least 42 bytes
  // are needed to leave room for the name.
  usize i = uptr(buf) % 8;
  if (!i) i = 8;
  if (buflen <= 40 - i + len) return ERANGE;
  usize padding = -(uptr)buf & 7;
  char **list = reinterpret_cast<char **>(buf + padding);
  char **aliases = list + 2;
  char *address = reinterpret_cast<char *>(aliases + 2);
  char *name = address + len;
  memcpy(address, addr, len);
  // The buffer holds the address list, the alias list, the address and the name, in that order.
  list[0] = address;
  list[1] = nullptr;
  aliases[0] = name;
  aliases[1] = nullptr;
  usize room = buflen - usize(name - buf);
  switch (getnameinfo(reinterpret_cast<struct sockaddr *>(&sa), salen, name, socklen_t(room > 0x7fffffff ? 0x7fffffff : room),
                      nullptr, 0, 0)) {
    case 0: break;
    // ERANGE tells the caller to try again with a larger buffer.
    case EAI_OVERFLOW: return ERANGE;
    case EAI_AGAIN: *err = TRY_AGAIN; return EAGAIN;
    case EAI_SYSTEM: *err = NO_RECOVERY; return errno;
    default: *err = NO_RECOVERY; return EBADMSG;
  }
  h->h_addrtype = af;
  h->h_length = int(len);
  h->h_name = aliases[0];
  h->h_aliases = aliases;
  h->h_addr_list = list;
  *result = h;
  return 0;
}

KEST_EXPORT struct hostent *gethostbyaddr(const void *addr, socklen_t len, int af) {
  free(addr_buffer);
  addr_buffer = nullptr;
  // Sizes run 127, 255, 511 and so on while the result is ERANGE.
  for (usize size = 127;; size = 2 * size + 1) {
    char *b = static_cast<char *>(malloc(size));
    if (!b) {
      h_errno = NO_RECOVERY;
      return nullptr;
    }
    addr_buffer = b;
    struct hostent *h = reinterpret_cast<struct hostent *>(b), *result;
    // The first 32 bytes of the block are set aside for the hostent, the rest for its data.
    int r = gethostbyaddr_r(addr, len, af, h, b + 32, size - 32, &result, &h_errno);
    if (r != ERANGE) return r ? nullptr : result;
    free(b);
    addr_buffer = nullptr;
  }
}

}
