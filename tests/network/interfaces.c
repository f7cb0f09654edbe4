/* Interfaces made by interfaces.sh, as getifaddrs and if_nameindex report them. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <errno.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>

#include "ktest.h"

static int prefix_bits(const struct sockaddr *mask) {
  const unsigned char *p;
  int n;
  if (mask->sa_family == AF_INET) {
    p = (const unsigned char *)&((const struct sockaddr_in *)mask)->sin_addr;
    n = 4;
  } else {
    p = ((const struct sockaddr_in6 *)mask)->sin6_addr.s6_addr;
    n = 16;
  }
  int bits = 0;
  for (int i = 0; i < n; ++i) bits += __builtin_popcount(p[i]);
  return bits;
}

/* A null address becomes "none", so the caller's string comparison fails instead of reading
   through null. The out buffer needs INET6_ADDRSTRLEN bytes for either family. */
static const char *text(const struct sockaddr *sa, char *out) {
  if (!sa) return "none";
  const void *a = sa->sa_family == AF_INET ? (const void *)&((const struct sockaddr_in *)sa)->sin_addr
                                           : (const void *)&((const struct sockaddr_in6 *)sa)->sin6_addr;
  return inet_ntop(sa->sa_family, a, out, INET6_ADDRSTRLEN);
}

int main(int argc, char **argv) {
  /* The exact number of IPv4 entries expected on kestd0: 1 when the first argument starts with
     '1', otherwise 0. */
  int dummy = argc > 1 && argv[1][0] == '1';
  unsigned v0 = if_nametoindex("kestv0"), v1 = if_nametoindex("kestv1");
  KT_CHECK(v0 > 0 && v1 > 0 && v0 != v1);
  char name[IF_NAMESIZE];
  KT_CHECK_STR(if_indextoname(v1, name), "kestv1");

  struct ifaddrs *list;
  KT_CHECK_EQ(getifaddrs(&list), 0);
  /* Counters, not flags, so an address reported twice fails just like a missing one. */
  int links = 0, seen_primary = 0, seen_label = 0, seen_v6 = 0, seen_link_local = 0, seen_peer = 0, seen_dummy = 0;
  for (struct ifaddrs *p = list; p; p = p->ifa_next) {
    char a[INET6_ADDRSTRLEN], b[INET6_ADDRSTRLEN];
    KT_CHECK(p->ifa_name != 0);
    /* getifaddrs may report an interface without an address; this has to come before the family is
       read. */
    if (!p->ifa_addr) continue;
    int family = p->ifa_addr->sa_family;
    if (family == AF_PACKET) {
      ++links;
      if (!strcmp(p->ifa_name, "kestv0")) {
        /* Read as raw bytes: 2 + 2 + 4 + 2 + 1 + 1 = 12, which puts the length at offset 11 and
           the hardware address at 12. */
        const unsigned char *ll = (const unsigned char *)p->ifa_addr;
        /* family, protocol, index, hardware type, packet type, length, then the bytes */
        KT_CHECK_EQ(ll[11], 6);
        KT_CHECK(!memcmp(ll + 12, "\x02\x00\x00\x00\x00\x01", 6));
        KT_CHECK(p->ifa_flags & IFF_UP);
        KT_CHECK(p->ifa_data != 0);  /* link statistics */
      }
      continue;
    }
    if (!strcmp(p->ifa_name, "kestv0") && family == AF_INET) {
      KT_CHECK_STR(text(p->ifa_addr, a), "192.0.2.1");
      KT_CHECK_EQ(prefix_bits(p->ifa_netmask), 24);
      KT_CHECK_STR(text(p->ifa_broadaddr, b), "192.0.2.255");
      seen_primary++;
    } else if (!strcmp(p->ifa_name, "kestv0:sec")) {
      /* The label takes the place of the interface name, so this second address doesn't reach the
         kestv0 branch and seen_primary stays at 1. */
      KT_CHECK_STR(text(p->ifa_addr, a), "192.0.2.9");
      seen_label++;
    } else if (!strcmp(p->ifa_name, "kestv0") && family == AF_INET6) {
      const struct sockaddr_in6 *s6 = (const struct sockaddr_in6 *)p->ifa_addr;
      KT_CHECK_EQ(prefix_bits(p->ifa_netmask), 64);
      if (IN6_IS_ADDR_LINKLOCAL(&s6->sin6_addr)) {
        /* Other link-local addresses on kestv0 are tolerated and not counted, though their prefix
           must still be 64. */
        if (!strcmp(text(p->ifa_addr, a), "fe80::1234")) {
          KT_CHECK_EQ(s6->sin6_scope_id, v0);
          seen_link_local++;
        }
      } else {
        KT_CHECK_STR(text(p->ifa_addr, a), "2001:db8::1");
        KT_CHECK_EQ(s6->sin6_scope_id, 0);
        seen_v6++;
      }
    } else if (!strcmp(p->ifa_name, "kestv1") && family == AF_INET) {
      KT_CHECK_STR(text(p->ifa_addr, a), "198.51.100.1");
      /* On a point-to-point address the other end is in ifa_dstaddr, and the mask covers a single
         address. */
      KT_CHECK_STR(text(p->ifa_dstaddr, b), "198.51.100.2");
      KT_CHECK_EQ(prefix_bits(p->ifa_netmask), 32);
      seen_peer++;
    } else if (!strcmp(p->ifa_name, "kestd0") && family == AF_INET) {
      KT_CHECK_EQ(prefix_bits(p->ifa_netmask), 25);
      seen_dummy++;
    }
  }
  KT_CHECK(links >= 3);  /* lo and the veth pair */
  KT_CHECK_EQ(seen_primary, 1);
  KT_CHECK_EQ(seen_label, 1);
  KT_CHECK_EQ(seen_v6, 1);
  KT_CHECK_EQ(seen_link_local, 1);
  KT_CHECK_EQ(seen_peer, 1);
  KT_CHECK_EQ(seen_dummy, dummy);
  freeifaddrs(list);

  /* Each (index, name) pair once: the links and the IPv4 address labels. */
  struct if_nameindex *names = if_nameindex();
  KT_CHECK(names != 0);
  int count_v0 = 0, count_label = 0, count_v1 = 0, count_lo = 0;
  /* The array ends with an entry whose index is 0; a null array gives no rounds. */
  for (struct if_nameindex *p = names; p && p->if_index; ++p) {
    if (!strcmp(p->if_name, "kestv0")) count_v0 += p->if_index == v0;
    /* Adding the comparison counts the pair only if the label carries its parent's index; a wrong
       index adds 0 and fails below. */
    if (!strcmp(p->if_name, "kestv0:sec")) count_label += p->if_index == v0;
    if (!strcmp(p->if_name, "kestv1")) count_v1 += p->if_index == v1;
    if (!strcmp(p->if_name, "lo")) count_lo++;
  }
  KT_CHECK_EQ(count_v0, 1);
  KT_CHECK_EQ(count_label, 1);
  KT_CHECK_EQ(count_v1, 1);
  KT_CHECK_EQ(count_lo, 1);
  if_freenameindex(names);
  return kt_finish();
}
