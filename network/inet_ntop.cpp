// inet_ntop: binary to text for AF_INET and AF_INET6.
#include <arpa/inet.h>
#include <errno.h>

#include "network/network.h"
#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" KEST_EXPORT const char *inet_ntop(int af, const void *__restrict src, char *__restrict dst,
                                             socklen_t size) noexcept {
  char text[INET6_ADDRSTRLEN];
  usize n;
  if (af == AF_INET)
    n = format_ipv4(static_cast<const u8 *>(src), text);
  else if (af == AF_INET6)
    n = format_ipv6(static_cast<const u8 *>(src), text);
  else
    return finish_syscall(-EAFNOSUPPORT), nullptr;
  if (n >= size) return finish_syscall(-ENOSPC), nullptr;
  __builtin_memcpy(dst, text, n + 1);
  return dst;
}
