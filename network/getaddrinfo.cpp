// getaddrinfo and freeaddrinfo. The whole result is one allocation: the nodes, then the canonical
// name they share. A program may free the list in pieces (tails of it); the block goes when the
// last of its nodes is released.
#include <errno.h>
#include <netdb.h>
#include <stdlib.h>
#include <string.h>

#include "network/network.h"
#include "runtime/internal_lock.h"
#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

namespace {

// Turns a host and a service into a linked list of socket addresses, and releases such lists.
// getaddrinfo checks the hints, may narrow the family to what the machine can use, looks up
// services and then addresses, and fills one node per combination. Each node records its slot,
// which lets freeaddrinfo get from any node back to the first, whose lock and count govern the
// block.
struct addrinfo_node {
  struct addrinfo ai;
  union {
    struct sockaddr_in in;
    struct sockaddr_in6 in6;
  } address;
  internal_lock lock;  // the first node's guards `ref`
  i16 slot;            // index of this node in the block
  i16 ref;             // in the first node: nodes not yet released
};

constexpr int known_flags =
    AI_PASSIVE | AI_CANONNAME | AI_NUMERICHOST | AI_V4MAPPED | AI_ALL | AI_ADDRCONFIG | AI_NUMERICSERV;

// These errors mean the family is unavailable here; others are reported as real failures.
bool means_not_configured(long e) {
  return e == -EADDRNOTAVAIL || e == -EAFNOSUPPORT || e == -EHOSTUNREACH || e == -ENETDOWN || e == -ENETUNREACH;
}

// Whether the family can reach its own loopback address; 1 yes, 0 no, -1 another failure.
int family_configured(int family) {
  union {
    struct sockaddr_in in;
    struct sockaddr_in6 in6;
  } to = {};
  socklen_t length;
  if (family == AF_INET) {
    to.in.sin_family = AF_INET;
    to.in.sin_port = htons(65535);
    to.in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    length = sizeof to.in;
  } else {
    to.in6.sin6_family = AF_INET6;
    to.in6.sin6_port = htons(65535);
    to.in6.sin6_addr = in6addr_loopback;
    length = sizeof to.in6;
  }
  // Connecting a UDP socket sends no packet; it only makes the kernel choose a route and a source
  // address, so the port need not be in use.
  long fd = raw_syscall(SYS_socket, family, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  long r = fd;
  if (fd >= 0) {
    // Cancellation stays off while the descriptor is open, so it is closed on every path.
    cancellation_off no_cancel;
    r = raw_syscall(SYS_connect, fd, &to, length);
    raw_syscall(SYS_close, fd);
  }
  if (r >= 0) return 1;
  if (means_not_configured(r)) return 0;
  // The caller returns EAI_SYSTEM, which directs the program to errno.
  errno = int(-r);
  return -1;
}

}  // namespace

extern "C" {

KEST_EXPORT int getaddrinfo(const char *__restrict host, const char *__restrict service,
                            const struct addrinfo *__restrict hints, struct addrinfo **__restrict result) {
  if (!host && !service) return EAI_NONAME;
  int flags = 0, family = AF_UNSPEC, socket_type = 0, protocol = 0;
  if (hints) {
    flags = hints->ai_flags;
    family = hints->ai_family;
    socket_type = hints->ai_socktype;
    protocol = hints->ai_protocol;
  }
  if (flags & ~known_flags) return EAI_BADFLAGS;
  if (family != AF_UNSPEC && family != AF_INET && family != AF_INET6) return EAI_FAMILY;

  bool missing = false;
  if (flags & AI_ADDRCONFIG) {
    static constexpr int tested[2] = {AF_INET, AF_INET6};
    for (int i = 0; i < 2; ++i) {
      int other = tested[1 - i];
      // A family ruled out by the request is not tested. With AF_UNSPEC and no IPv6, the second
      // pass narrows family to AF_INET. If the family tested is the only one left, missing is set
      // and the lookup goes on with the other.
      if (family == other) continue;
      int c = family_configured(tested[i]);
      if (c < 0) return EAI_SYSTEM;
      if (c) continue;
      if (family == tested[i]) missing = true;
      family = other;
    }
  }

  service_entry services[max_services];
  int n_services = lookup_services(services, service, protocol, socket_type, flags);
  if (n_services < 0) return n_services;
  resolved_address addresses[max_addresses];
  char canonical[canonical_name_bytes];
  int n_addresses = lookup_host(addresses, canonical, host, family, flags);
  if (n_addresses < 0) return n_addresses;
  // Checked after the lookups, so their errors take precedence over the missing family.
  if (missing) return EAI_NODATA;

  int n = n_services * n_addresses;
  usize canonical_length = strlen(canonical);
  // calloc's zeroes supply the null ai_next of the last node; the extra byte holds the name's
  // terminator.
  addrinfo_node *block = static_cast<addrinfo_node *>(calloc(1, n * sizeof(addrinfo_node) + canonical_length + 1));
  if (!block) return EAI_MEMORY;
  char *name = nullptr;
  if (canonical_length) {
    name = reinterpret_cast<char *>(block + n);
    memcpy(name, canonical, canonical_length + 1);
  }
  for (int k = 0; k < n; ++k) {
    // Services vary fastest: with 2 services, k = 3 selects address 1 and service 1.
    const resolved_address &a = addresses[k / n_services];
    const service_entry &s = services[k % n_services];
    addrinfo_node &node = block[k];
    node.slot = i16(k);
    node.ai.ai_family = a.family;
    node.ai.ai_socktype = s.socket_type;
    node.ai.ai_protocol = s.protocol;
    node.ai.ai_canonname = name;
    node.ai.ai_addr = reinterpret_cast<struct sockaddr *>(&node.address);
    if (a.family == AF_INET) {
      node.ai.ai_addrlen = sizeof(struct sockaddr_in);
      node.address.in.sin_family = AF_INET;
      node.address.in.sin_port = htons(s.port);
      memcpy(&node.address.in.sin_addr, a.addr, 4);
    } else {
      node.ai.ai_addrlen = sizeof(struct sockaddr_in6);
      node.address.in6.sin6_family = AF_INET6;
      node.address.in6.sin6_port = htons(s.port);
      node.address.in6.sin6_scope_id = a.scope_id;
      memcpy(&node.address.in6.sin6_addr, a.addr, 16);
    }
    if (k) block[k - 1].ai.ai_next = &node.ai;
  }
  // Only the first node's count is used; it starts at the number of nodes in the list.
  block[0].ref = i16(n);
  *result = &block[0].ai;
  return 0;
}

KEST_EXPORT void freeaddrinfo(struct addrinfo *p) noexcept {
  if (!p) return;
  // Counts from p to the end of its list: for a block of four cut before slot 2, freeing the tail
  // gives count 2, and ref drops from 4 to 2.
  int count = 1;
  while (p->ai_next) {
    p = p->ai_next;
    ++count;
  }
  addrinfo_node *last = reinterpret_cast<addrinfo_node *>(p);
  // ai is the first member, so the pointer converts to its node, and stepping back by slot reaches
  // the start of the block.
  addrinfo_node *first = last - last->slot;
  internal_lock_acquire(&first->lock);
  first->ref = i16(first->ref - count);
  if (first->ref == 0) {
    // The lock lies inside the block, so it is not released once the memory is gone.
    free(first);
    return;
  }
  internal_lock_release(&first->lock);
}

}
