// if_nametoindex and if_indextoname: interface requests on a local datagram socket.
#include <errno.h>
#include <net/if.h>
#include <string.h>
#include <sys/socket.h>

#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

namespace {
// Translates between interface names and indexes with one ioctl on a short-lived local socket,
// which serves merely as a descriptor to ask through. if_nametoindex answers 0 for any failure,
// while if_indextoname returns null after handing the error to finish_syscall.
constexpr unsigned long siocgifname = 0x8910, siocgifindex = 0x8933;
}

extern "C" {

KEST_EXPORT unsigned int if_nametoindex(const char *name) noexcept {
  long fd = raw_syscall(SYS_socket, AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  struct ifreq request = {};
  strncpy(request.ifr_name, name, IF_NAMESIZE);
  long r = raw_syscall(SYS_ioctl, fd, siocgifindex, &request);
  // Closed before r is examined, so both outcomes release the descriptor.
  raw_syscall(SYS_close, fd);
  return r < 0 ? 0 : (unsigned)request.ifr_ifindex;
}

KEST_EXPORT char *if_indextoname(unsigned int index, char *buf) noexcept {
  long fd = raw_syscall(SYS_socket, AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return finish_syscall(fd), nullptr;
  struct ifreq request = {};
  request.ifr_ifindex = (int)index;
  long r = raw_syscall(SYS_ioctl, fd, siocgifname, &request);
  raw_syscall(SYS_close, fd);
  // An unknown index is reported as ENXIO, the error POSIX names for it.
  if (r < 0) return finish_syscall(r == -ENODEV ? -ENXIO : r), nullptr;
  strncpy(buf, request.ifr_name, IF_NAMESIZE);
  return buf;
}

}
