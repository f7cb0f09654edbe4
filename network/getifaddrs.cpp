// getifaddrs and freeifaddrs over a routing-netlink dump: one entry per link, then one per address.
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <string.h>

#include "network/network.h"
#include "support/export.h"

using namespace kest;

namespace {

// A link-layer socket address with room for 24 address bytes.
struct link_sockaddr {
  // The fields follow the order of Linux's sockaddr_ll, so callers can read the entry through that
  // type.
  u16 family;
  u16 protocol;
  i32 index;
  u16 hardware_type;
  u8 packet_type;
  u8 address_length;
  u8 address[24];
};

// One block of storage for whichever kind of address an entry carries; callers see it through sa.
union any_sockaddr {
  struct sockaddr sa;
  struct sockaddr_in in;
  struct sockaddr_in6 in6;
  link_sockaddr link;
};

// One list entry with everything it points to, in a single allocation. ifa has to stay the first
// member, because freeifaddrs passes the ifaddrs pointer straight to free.
struct interface_entry {
  struct ifaddrs ifa;
  interface_entry *bucket_next;
  any_sockaddr address, netmask, other;  // other: broadcast or destination
  unsigned index;
  char name[IF_NAMESIZE + 1];
  // A link's statistics follow when the kernel reports them.
};

constexpr unsigned bucket_count = 64;
constexpr int family_packet = 17;

// The list under construction, plus a hash of the links by index for add_address to search.
// Address entries go on the list but not into the buckets.
struct build_state {
  interface_entry *buckets[bucket_count];
  struct ifaddrs *first;
  struct ifaddrs **tail;
};

// Adds at the end, so entries keep the order in which the kernel reported them.
void append(build_state *s, interface_entry *e) {
  *s->tail = &e->ifa;
  s->tail = &e->ifa.ifa_next;
}

// Walks the attributes twice: first to learn how many statistics bytes to allocate, then to fill
// the entry. Returns -1 when memory runs out, and 0 for a message that is used or passed over.
int add_link(build_state *s, const netlink_header *h) {
  if (h->length < sizeof(netlink_header) + sizeof(link_message)) return 0;
  const link_message *m = reinterpret_cast<const link_message *>(h + 1);
  usize stats_bytes = 0;
  for_each_attribute(h, sizeof(link_message), [&](u16 type, const u8 *, usize n) {
    if (type == link_attr_stats) stats_bytes = n;
  });
  interface_entry *e = static_cast<interface_entry *>(calloc(1, sizeof(interface_entry) + stats_bytes));
  if (!e) return -1;
  e->index = unsigned(m->index);
  e->ifa.ifa_flags = m->flags;
  for_each_attribute(h, sizeof(link_message), [&](u16 type, const u8 *data, usize n) {
    // An address longer than 24 bytes is left out, and the matching pointer in ifa stays null.
    if ((type == link_attr_address || type == link_attr_broadcast) && n <= 24) {
      any_sockaddr *a = type == link_attr_address ? &e->address : &e->other;
      a->link.family = family_packet;
      a->link.index = m->index;
      a->link.hardware_type = m->hardware_type;
      a->link.address_length = u8(n);
      memcpy(a->link.address, data, n);
      if (type == link_attr_address)
        e->ifa.ifa_addr = &a->sa;
      else
        e->ifa.ifa_broadaddr = &a->sa;
    } else if (type == link_attr_name && n <= IF_NAMESIZE) {
      // The zeroed name field has one byte more than IF_NAMESIZE, so even 16 copied bytes end in a
      // NUL.
      memcpy(e->name, data, n);
      e->ifa.ifa_name = e->name;
    } else if (type == link_attr_stats && n <= stats_bytes) {
      void *stats = e + 1;
      memcpy(stats, data, n);
      e->ifa.ifa_data = stats;
    }
  });
  // A nameless link is dropped before it enters the buckets, so add_address will not find it and
  // skips its addresses too.
  if (!e->ifa.ifa_name) {
    free(e);
    return 0;
  }
  // Indexes 3 and 67 both fall in bucket 3, which is why searches compare the full index as well.
  e->bucket_next = s->buckets[e->index % bucket_count];
  s->buckets[e->index % bucket_count] = e;
  append(s, e);
  return 0;
}

// Copies an IPv4 or IPv6 address attribute into a socket address.
bool copy_address(any_sockaddr *a, int family, const u8 *data, usize n, unsigned index) {
  if (family == AF_INET && n >= 4) {
    a->in.sin_family = AF_INET;
    memcpy(&a->in.sin_addr, data, 4);
    return true;
  }
  if (family == AF_INET6 && n >= 16) {
    a->in6.sin6_family = AF_INET6;
    memcpy(&a->in6.sin6_addr, data, 16);
    // The same link-local address can exist on several links, so it needs the interface index to
    // be usable.
    if (is_link_local_v6(data) || is_link_local_multicast_v6(data)) a->in6.sin6_scope_id = index;
    return true;
  }
  return false;
}

// Builds an entry for one address, taking name and flags from its link. The link must have been
// added before, so the dump has to deliver links first; an address with an unknown index is passed
// over.
int add_address(build_state *s, const netlink_header *h) {
  if (h->length < sizeof(netlink_header) + sizeof(address_message)) return 0;
  const address_message *m = reinterpret_cast<const address_message *>(h + 1);
  interface_entry *link = s->buckets[m->index % bucket_count];
  while (link && link->index != m->index) link = link->bucket_next;
  if (!link) return 0;
  interface_entry *e = static_cast<interface_entry *>(calloc(1, sizeof(interface_entry)));
  if (!e) return -1;
  e->index = m->index;
  memcpy(e->name, link->name, sizeof e->name);
  e->ifa.ifa_name = e->name;
  e->ifa.ifa_flags = link->ifa.ifa_flags;
  for_each_attribute(h, sizeof(address_message), [&](u16 type, const u8 *data, usize n) {
    if (type == addr_attr_address) {
      // An address that comes after the local one is the far end of the link, so it goes to the
      // destination field instead.
      if (!e->ifa.ifa_addr) {
        if (copy_address(&e->address, m->family, data, n, m->index)) e->ifa.ifa_addr = &e->address.sa;
      } else if (copy_address(&e->other, m->family, data, n, m->index)) {
        e->ifa.ifa_dstaddr = &e->other.sa;
      }
    } else if (type == addr_attr_local) {
      any_sockaddr local = {};
      if (!copy_address(&local, m->family, data, n, m->index)) return;
      if (e->ifa.ifa_addr) {
        e->other = e->address;
        e->ifa.ifa_dstaddr = &e->other.sa;
      }
      e->address = local;
      e->ifa.ifa_addr = &e->address.sa;
    } else if (type == addr_attr_label && n <= IF_NAMESIZE) {
      // Clears the name inherited from the link first, or the tail of a longer one would remain
      // behind a shorter label.
      memset(e->name, 0, sizeof e->name);
      memcpy(e->name, data, n);
    } else if (type == addr_attr_broadcast) {
      if (copy_address(&e->other, m->family, data, n, m->index)) e->ifa.ifa_broadaddr = &e->other.sa;
    }
  });
  if (e->ifa.ifa_addr) {
    // The cap keeps i / 8 inside the 16 mask bytes. A prefix of 20 gives ff ff f0 and then zeros,
    // of which copy_address takes 4 bytes for IPv4.
    unsigned bits = m->prefix_length > 128 ? 128 : m->prefix_length;
    u8 mask[16] = {};
    for (unsigned i = 0; i < bits; ++i) mask[i / 8] |= u8(0x80 >> (i % 8));
    copy_address(&e->netmask, m->family, mask, 16, 0);
    e->ifa.ifa_netmask = &e->netmask.sa;
  }
  append(s, e);
  return 0;
}

int add_message(void *context, const netlink_header *h) {
  build_state *s = static_cast<build_state *>(context);
  if (h->type == rtm_newlink) return add_link(s, h);
  if (h->type == rtm_newaddr) return add_address(s, h);
  return 0;
}

}  // namespace

extern "C" {

KEST_EXPORT void freeifaddrs(struct ifaddrs *list) noexcept {
  while (list) {
    // The link is read before the free, since it lies in the block being released.
    struct ifaddrs *next = list->ifa_next;
    free(list);
    list = next;
  }
}

KEST_EXPORT int getifaddrs(struct ifaddrs **out) noexcept {
  build_state s = {};
  // The tail points into s itself, so s has to stay where it is while the list is built.
  s.tail = &s.first;
  // On failure the entries gathered so far are freed and *out is left untouched.
  if (netlink_links_and_addresses(AF_UNSPEC, AF_UNSPEC, add_message, &s) != 0) {
    freeifaddrs(s.first);
    return -1;
  }
  *out = s.first;
  return 0;
}

}
