/* The exported address utilities: inet_pton/inet_ntop with their errors, inet_aton and relatives,
 * byte order, Ethernet addresses, interface names of the loopback link, the protocol table and the
 * error texts. */
// test: vm
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <errno.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/ether.h>
#include <netinet/in.h>
#include <resolv.h>
#include <string.h>

#include "ktest.h"

// Calls the C library's address functions on fixed inputs and compares return values, output text
// and, for several failures, errno. The text, Ethernet, protocol and error-text checks need no
// network traffic, while the interface checks rely on the loopback link being present. The DNS
// checks build a query in memory, turn it by hand into a response and feed that to the parser, so
// nothing is sent. Groups run one after another from main, and kt_finish supplies the exit status.
// Inside a group the order matters, since buffers and structures filled by one check are read by
// the following ones.
static void text_conversion(void) {
  unsigned char a[16];
  char out[INET6_ADDRSTRLEN];
  // Two zero runs compete here: two groups after the first 1 and three after the second. The
  // longer one becomes "::", so the shorter stays written as 0:0.
  KT_CHECK_EQ(inet_pton(AF_INET6, "1:0:0:1:0:0:0:1", a), 1);
  KT_CHECK_STR(inet_ntop(AF_INET6, a, out, sizeof out), "1:0:0:1::1");
  KT_CHECK_EQ(inet_pton(AF_INET6, "::ffff:1.2.3.4", a), 1);
  KT_CHECK_STR(inet_ntop(AF_INET6, a, out, sizeof out), "::ffff:1.2.3.4");
  /* One byte too short, then exactly enough. */
  KT_CHECK(inet_ntop(AF_INET6, a, out, 14) == 0);
  KT_CHECK_EQ(errno, ENOSPC);
  KT_CHECK(inet_ntop(AF_INET6, a, out, 15) == out);
  KT_CHECK_EQ(inet_pton(AF_INET, "192.0.2.1", a), 1);
  KT_CHECK(inet_ntop(AF_INET, a, out, 9) == 0);
  KT_CHECK_EQ(errno, ENOSPC);
  KT_CHECK_STR(inet_ntop(AF_INET, a, out, 10), "192.0.2.1");
  // The return value separates the failures: 0 is text that is not an address of a known family,
  // as with the leading zero here, and -1 is an unsupported family, the case that also sets errno.
  KT_CHECK_EQ(inet_pton(AF_INET, "01.2.3.4", a), 0);
  KT_CHECK_EQ(inet_pton(AF_INET6, "1::2::3", a), 0);
  KT_CHECK_EQ(inet_pton(AF_UNIX, "x", a), -1);
  KT_CHECK_EQ(errno, EAFNOSUPPORT);
  KT_CHECK(inet_ntop(12345, a, out, sizeof out) == 0);
  KT_CHECK_EQ(errno, EAFNOSUPPORT);

  struct in_addr in;
  // The last part fills all the bytes that remain, so after 0x7f the 1 spreads over 24 bits and
  // gives 127.0.0.1.
  KT_CHECK_EQ(inet_aton("0x7f.1", &in), 1);
  KT_CHECK_EQ(in.s_addr, htonl(0x7f000001));
  KT_CHECK_EQ(inet_aton("1.2.3.", &in), 0);
  KT_CHECK_EQ(inet_addr("10.1"), htonl(0x0a000001));
  KT_CHECK_EQ(inet_addr("bogus"), INADDR_NONE);
  // inet_network returns host byte order, unlike inet_addr, hence no htonl around the expected
  // value.
  KT_CHECK_EQ(inet_network("10.1"), 0x0a000001);
  in.s_addr = htonl(0xc0000201);
  KT_CHECK_STR(inet_ntoa(in), "192.0.2.1");
  // The size of the network number selects the shift: 10 fits one byte and moves up 24 bits, 172 *
  // 256 + 16 = 0xac10 moves 16, and 0xc00002 moves 8.
  KT_CHECK_EQ(inet_makeaddr(10, 1).s_addr, htonl(0x0a000001));
  KT_CHECK_EQ(inet_makeaddr(172 * 256 + 16, 5).s_addr, htonl(0xac100005));
  KT_CHECK_EQ(inet_makeaddr(0xc00002, 7).s_addr, htonl(0xc0000207));
  KT_CHECK_EQ(inet_netof(in), 0xc00002);
  KT_CHECK_EQ(inet_lnaof(in), 1);
  in.s_addr = htonl(0x0a010203);
  KT_CHECK_EQ(inet_netof(in), 10);
  KT_CHECK_EQ(inet_lnaof(in), 0x010203);
  // Holds on a little-endian machine only.
  KT_CHECK_EQ(htonl(0x01020304), 0x04030201);
  KT_CHECK_EQ(ntohs(htons(0x1234)), 0x1234);
  KT_CHECK(IN6_IS_ADDR_LOOPBACK(&in6addr_loopback));
  KT_CHECK(IN6_IS_ADDR_UNSPECIFIED(&in6addr_any));
}

static void ethernet(void) {
  struct ether_addr e;
  KT_CHECK(ether_aton_r("0:1a:2B:3c:4d:ff", &e) == &e);
  // Six pairs of digits, five colons and the terminator make 18 bytes.
  char out[18];
  KT_CHECK_STR(ether_ntoa_r(&e, out), "00:1A:2B:3C:4D:FF");
  // Exactly six groups are required, each at most 0xff: five, seven and the value 0x100 are
  // refused.
  KT_CHECK(ether_aton("0:1:2:3:4") == 0);
  KT_CHECK(ether_aton("0:1:2:3:4:5:6") == 0);
  KT_CHECK(ether_aton("100:1:2:3:4:5") == 0);
  KT_CHECK_STR(ether_ntoa(ether_aton("a:b:c:d:e:f")), "0A:0B:0C:0D:0E:0F");
  KT_CHECK_EQ(ether_hostton("x", &e), -1);
}

static void interface_names(void) {
  unsigned lo = if_nametoindex("lo");
  KT_CHECK(lo > 0);
  char name[IF_NAMESIZE];
  KT_CHECK_STR(if_indextoname(lo, name), "lo");
  KT_CHECK_EQ(if_nametoindex("no-such-if0"), 0);
  KT_CHECK(if_indextoname(0x7ffffff0, name) == 0);
  KT_CHECK_EQ(errno, ENXIO);
  struct if_nameindex *all = if_nameindex();
  KT_CHECK(all != 0);
  int found = 0;
  // The array ends at an entry whose index is 0. Index and name must match in the same entry, and
  // the sum shows that this happens once.
  for (struct if_nameindex *p = all; p && p->if_index; ++p) found += p->if_index == lo && !strcmp(p->if_name, "lo");
  KT_CHECK_EQ(found, 1);
  if_freenameindex(all);
}

static void protocols(void) {
  struct protoent *p = getprotobyname("udp");
  KT_CHECK(p && p->p_proto == 17 && p->p_aliases && !p->p_aliases[0]);
  p = getprotobynumber(58);
  KT_CHECK(p && !strcmp(p->p_name, "ipv6-icmp"));
  KT_CHECK(getprotobyname("nonesuch") == 0);
  // Starting from -1 keeps an empty enumeration from looking like one that ended at protocol 0.
  int count = 0, last = -1;
  setprotoent(1);
  while ((p = getprotoent())) {
    ++count;
    last = p->p_proto;
  }
  KT_CHECK_EQ(count, 36);
  KT_CHECK_EQ(last, 255);
  endprotoent();
  // After endprotoent the enumeration starts over, so the first entry, ip with number 0, comes
  // back.
  p = getprotoent();
  KT_CHECK(p && p->p_proto == 0 && !strcmp(p->p_name, "ip"));
}

static void texts(void) {
  KT_CHECK_STR(gai_strerror(EAI_NONAME), "Name does not resolve");
  KT_CHECK_STR(gai_strerror(EAI_OVERFLOW), "Overflow");
  KT_CHECK_STR(gai_strerror(-9), "Unknown error");
  KT_CHECK_STR(gai_strerror(5), "Unknown error");
  KT_CHECK_STR(hstrerror(HOST_NOT_FOUND), "Host not found");
  KT_CHECK_STR(hstrerror(NO_DATA), "Address not available");
  KT_CHECK_STR(hstrerror(0), "Unknown error");
  h_errno = TRY_AGAIN;
  KT_CHECK_EQ(h_errno, TRY_AGAIN);
  KT_CHECK(__res_state() == &_res);
  KT_CHECK_EQ(res_init(), 0);
}

static void message_interface(void) {
  /* A response with one A record, parsed through the public interface. */
  unsigned char m[64];
  int n = res_mkquery(QUERY, "a.example", C_IN, T_A, 0, 0, 0, m, sizeof m);
  // 12 header bytes, 11 for the name (1+1, 1+7 and the root byte) and 4 for type and class.
  KT_CHECK_EQ(n, 27);
  unsigned char again[64];
  KT_CHECK_EQ(res_mkquery(QUERY, "a.example.", C_IN, T_A, 0, 0, 0, again, sizeof again), 27);
  // The first two bytes hold the query ID, which may differ between the calls, so only the other
  // 25 are compared.
  KT_CHECK(!memcmp(m + 2, again + 2, 25));
  KT_CHECK_EQ(res_mkquery(QUERY, "a", C_IN, 257, 0, 0, 0, again, sizeof again), -1);
  // Sets the response bit, then the low byte of the answer count, to match the record appended
  // below.
  m[2] |= 0x80;
  m[7] = 1;
  // The owner is a pointer to offset 12, the question's name. Type A and class IN follow, then TTL
  // 0x0e10 = 3600, length 4 and 192.0.2.7.
  static const unsigned char rr[] = {0xc0, 12, 0, 1, 0, 1, 0, 0, 0x0e, 0x10, 0, 4, 192, 0, 2, 7};
  memcpy(m + n, rr, sizeof rr);
  n += sizeof rr;
  ns_msg h;
  ns_rr r;
  KT_CHECK_EQ(ns_initparse(m, n, &h), 0);
  KT_CHECK_EQ(ns_msg_count(h, ns_s_an), 1);
  KT_CHECK_EQ(ns_msg_getflag(h, ns_f_qr), 1);
  KT_CHECK_EQ(ns_msg_getflag(h, ns_f_rd), 1);
  KT_CHECK_EQ(ns_parserr(&h, ns_s_an, 0, &r), 0);
  KT_CHECK_STR(ns_rr_name(r), "a.example");
  KT_CHECK_EQ(ns_rr_type(r), ns_t_a);
  KT_CHECK_EQ(ns_rr_ttl(r), 3600);
  KT_CHECK_EQ(ns_rr_rdlen(r), 4);
  KT_CHECK_EQ(ns_rr_rdata(r)[3], 7);
  KT_CHECK_EQ(ns_parserr(&h, ns_s_ns, 0, &r), -1);
  KT_CHECK_EQ(errno, ENODEV);
  KT_CHECK_EQ(ns_initparse(m, n - 1, &h), -1);
  KT_CHECK_EQ(errno, EMSGSIZE);
  char name[256];
  // The result is the space used in the message, here the two-byte pointer at offset 27, not the
  // length of the expanded name.
  KT_CHECK_EQ(dn_expand(m, m + n, m + 27, name, sizeof name), 2);
  KT_CHECK_STR(name, "a.example");
  unsigned char self[] = {0xc0, 0};
  KT_CHECK_EQ(dn_expand(self, self + 2, self, name, sizeof name), -1);
  KT_CHECK_EQ(ns_name_uncompress(self, self + 2, self, name, sizeof name), -1);
  KT_CHECK_EQ(errno, EMSGSIZE);
  KT_CHECK_EQ(dn_skipname(m + 12, m + n), 11);
  // The list starts with the message itself, followed by known names and a null; last points one
  // past the array. Only "b" is written out, so 2 bytes plus a 2-byte pointer make 4.
  unsigned char out[32], *ptrs[4] = {m, m + 12, 0}, **last = ptrs + 4;
  KT_CHECK_EQ(dn_comp("b.a.example", out, sizeof out, ptrs, last), 4);
  KT_CHECK_EQ(ns_get16(m + 4), 1);
  unsigned char b[4];
  ns_put32(0x01020304, b);
  KT_CHECK_EQ(ns_get32(b), 0x01020304);
}

int main(void) {
  text_conversion();
  ethernet();
  interface_names();
  protocols();
  texts();
  message_interface();
  return kt_finish();
}
