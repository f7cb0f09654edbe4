// Routing-netlink dumps of the links and addresses, the source of getifaddrs and if_nameindex.
#include <errno.h>
#include <sys/socket.h>

#include "network/network.h"
#include "runtime/syscall.h"

namespace kest {

namespace {

constexpr int netlink_route = 0;
constexpr u16 request_dump_flags = 0x301;  // request, root, match
constexpr usize receive_bytes = 8192;

int netlink_dump(int fd, u32 sequence, u16 type, int family, netlink_callback callback, void *context) {
  struct {
    netlink_header h;
    u8 family;
    u8 pad[3];
  } request = {{20, type, request_dump_flags, sequence, 0}, u8(family), {}};
  if (raw_syscall(SYS_sendto, fd, &request, sizeof request, 0, 0, 0) < 0) return -1;
  alignas(8) u8 buffer[receive_bytes];
  for (;;) {
    long r = raw_syscall(SYS_recvfrom, fd, buffer, sizeof buffer, MSG_DONTWAIT, 0, 0);
    if (r <= 0) return -1;
    usize n = usize(r), offset = 0;
    while (n - offset >= sizeof(netlink_header)) {
      const netlink_header *h = reinterpret_cast<const netlink_header *>(buffer + offset);
      // A length that does not fit the datagram is a broken message: nothing after it is trusted.
      if (h->length < sizeof(netlink_header) || h->length > n - offset) return -1;
      if (h->type == netlink_done) return 0;
      if (h->type == netlink_error) return -1;
      int c = callback(context, h);
      if (c) return c;
      offset += netlink_align(h->length);
      if (offset > n) break;
    }
  }
}

}  // namespace

int netlink_links_and_addresses(int link_family, int address_family, netlink_callback callback, void *context) {
  long fd = raw_syscall(SYS_socket, AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, netlink_route);
  if (fd < 0) return -1;
  int r = netlink_dump(int(fd), 1, rtm_getlink, link_family, callback, context);
  if (r == 0) r = netlink_dump(int(fd), 2, rtm_getaddr, address_family, callback, context);
  raw_syscall(SYS_close, fd);
  return r;
}

}  // namespace kest
