// inet_pton: text to binary for AF_INET and AF_INET6.
#include <arpa/inet.h>
#include <errno.h>

#include "network/network.h"
#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

// Hands the text to the parser for its family and returns that parser's result; any other family
// goes to finish_syscall as EAFNOSUPPORT, and out is left alone.
extern "C" KEST_EXPORT int inet_pton(int af, const char *__restrict s, void *__restrict out) noexcept {
  if (af == AF_INET) return parse_ipv4_strict(s, static_cast<u8 *>(out));
  if (af == AF_INET6) return parse_ipv6(s, static_cast<u8 *>(out));
  return (int)finish_syscall(-EAFNOSUPPORT);
}
