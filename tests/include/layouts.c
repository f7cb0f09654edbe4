/* The records of the protocol, device and debugger headers have the sizes and field positions of
 * the wire formats and the kernel's ABI, and the bit fields of the IPv4 header read the first byte
 * as the version in the high and the header length in the low four bits. */
#include <arpa/telnet.h>
#include <net/ethernet.h>
#include <net/if_arp.h>
#include <net/route.h>
#include <netinet/icmp6.h>
#include <netinet/if_ether.h>
#include <netinet/ip.h>
#include <netinet/ip6.h>
#include <netinet/ip_icmp.h>
#include <netpacket/packet.h>
#include <scsi/sg.h>
#include <stddef.h>
#include <string.h>
#include <sys/mtio.h>
#include <sys/procfs.h>
#include <sys/user.h>

#include "ktest.h"

/* Pins record layouts at compile time, so a wrong size or offset stops the build, then tests at
   run time what sizes cannot show. The run-time part copies one raw header into two views of the
   IPv4 header and compares their fields, then exercises the ICMPv6 filter, multicast address
   mapping and telnet command macros. */
_Static_assert(sizeof(struct iphdr) == 20, "iphdr");
_Static_assert(sizeof(struct ip) == 20, "ip");
_Static_assert(offsetof(struct ip, ip_src) == 12, "ip_src");
_Static_assert(sizeof(struct ip6_hdr) == 40, "ip6_hdr");
/* The destination follows 8 bytes of fixed fields and the 16-byte source address. */
_Static_assert(offsetof(struct ip6_hdr, ip6_dst) == 24, "ip6_dst");
_Static_assert(sizeof(struct ip6_frag) == 8, "ip6_frag");
_Static_assert(sizeof(struct icmphdr) == 8, "icmphdr");
_Static_assert(offsetof(struct icmp, icmp_dun) == 8, "icmp data");
_Static_assert(sizeof(struct icmp6_hdr) == 8, "icmp6_hdr");
_Static_assert(sizeof(struct nd_neighbor_advert) == 24, "nd_neighbor_advert");
_Static_assert(sizeof(struct nd_opt_prefix_info) == 32, "nd_opt_prefix_info");
/* 32 bytes give 256 bits, one for each possible ICMPv6 type. */
_Static_assert(sizeof(struct icmp6_filter) == 32, "icmp6_filter");
_Static_assert(sizeof(struct ether_header) == 14, "ether_header");
_Static_assert(sizeof(struct ether_addr) == 6, "ether_addr");
_Static_assert(sizeof(struct arphdr) == 8, "arphdr");
_Static_assert(sizeof(struct ether_arp) == 28, "ether_arp");
_Static_assert(sizeof(struct arpreq) == 68, "arpreq");
_Static_assert(sizeof(struct sockaddr_ll) == 20, "sockaddr_ll");
_Static_assert(sizeof(struct packet_mreq) == 16, "packet_mreq");
_Static_assert(sizeof(struct rtentry) == 120, "rtentry");
_Static_assert(sizeof(struct in6_rtmsg) == 80, "in6_rtmsg");
_Static_assert(sizeof(struct sg_io_hdr) == 88, "sg_io_hdr");
_Static_assert(sizeof(struct mtop) == 8 && sizeof(struct mtget) == 48, "mtio");
_Static_assert(sizeof(struct user_regs_struct) == 272, "user_regs_struct");
/* Thirty-two 16-byte vector registers and two 4-byte status words make 520 bytes, padded to 528 by
   the 16-byte alignment. */
_Static_assert(sizeof(struct user_fpsimd_struct) == 528, "user_fpsimd_struct");
_Static_assert(sizeof(struct elf_prstatus) == 392, "elf_prstatus");
_Static_assert(sizeof(struct elf_prpsinfo) == 136, "elf_prpsinfo");
/* 34 registers of 8 bytes match the 272 bytes of user_regs_struct. */
_Static_assert(ELF_NGREG == 34, "ELF_NGREG");

int main(void) {
  /* 0x45 splits into version 4 and header length 5, counted in 32-bit words, hence 20 bytes. 0x10
     is the low-delay service type. */
  unsigned char packet[20] = {0x45, 0x10, 0x00, 0x54};
  struct ip ip;
  struct iphdr h;
  memcpy(&ip, packet, sizeof ip);
  memcpy(&h, packet, sizeof h);
  KT_CHECK_EQ(ip.ip_v, 4);
  KT_CHECK_EQ(ip.ip_hl, 5);
  KT_CHECK_EQ(h.version, 4);
  KT_CHECK_EQ(h.ihl, 5);
  KT_CHECK_EQ(IPTOS_TOS(ip.ip_tos), IPTOS_LOWDELAY);

  struct icmp6_filter filter;
  /* Blocking everything first gives the uninitialised filter a known state; the pass that follows
     must open one type and leave its neighbour blocked. */
  ICMP6_FILTER_SETBLOCKALL(&filter);
  ICMP6_FILTER_SETPASS(ICMP6_ECHO_REPLY, &filter);
  KT_CHECK(ICMP6_FILTER_WILLPASS(ICMP6_ECHO_REPLY, &filter));
  KT_CHECK(ICMP6_FILTER_WILLBLOCK(ICMP6_ECHO_REQUEST, &filter));

  unsigned char group[4] = {239, 129, 2, 3}, mac[6];
  ETHER_MAP_IP_MULTICAST(group, mac);
  /* Only the low 23 bits of the group address are mapped, so 129 (0x81) loses its top bit and
     becomes 0x01. */
  KT_CHECK(mac[0] == 0x01 && mac[2] == 0x5e && mac[3] == 0x01 && mac[5] == 3);
  KT_CHECK(TELCMD_OK(IAC) && !TELCMD_OK(1));
  /* 14 header bytes, 1500 of payload and a 4-byte checksum. */
  KT_CHECK_EQ(ETHER_MAX_LEN, 1518);
  return kt_finish();
}
