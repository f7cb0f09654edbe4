/* <net/ethernet.h>: the Ethernet address and frame header, and the frame types. */
#ifndef _NET_ETHERNET_H
#define _NET_ETHERNET_H

#include <features.h>
#include <sys/types.h>
#include <bits/if_ether.h>

#define __KEST_NEED_uint8_t
#define __KEST_NEED_uint16_t
#include <bits/kest_types.h>

/* Lays out the Ethernet address and header as packed structs, so they can be placed over raw frame
   bytes, and derives frame length limits from the ETH_ constants. A guard macro lets a second
   header define the same ether_addr without a clash. */
__KEST_BEGIN_DECLS

#ifndef __KEST_DEFINED_struct_ether_addr
# define __KEST_DEFINED_struct_ether_addr
struct ether_addr {
    unsigned char ether_addr_octet[6];
} __KEST_ATTRIBUTE((__packed__));
#endif

struct ether_header {
    uint8_t ether_dhost[ETH_ALEN];
    uint8_t ether_shost[ETH_ALEN];
    uint16_t ether_type; /* in network byte order */
} __KEST_ATTRIBUTE((__packed__));

#define ETHERTYPE_PUP 0x0200
#define ETHERTYPE_SPRITE 0x0500
#define ETHERTYPE_IP 0x0800
#define ETHERTYPE_ARP 0x0806
#define ETHERTYPE_REVARP 0x8035
#define ETHERTYPE_AT 0x809B
#define ETHERTYPE_AARP 0x80F3
#define ETHERTYPE_VLAN 0x8100
#define ETHERTYPE_IPX 0x8137
#define ETHERTYPE_IPV6 0x86dd
#define ETHERTYPE_LOOPBACK 0x9000
#define ETHERTYPE_TRAIL 0x1000
#define ETHERTYPE_NTRAILER 16

#define ETHER_ADDR_LEN ETH_ALEN
#define ETHER_TYPE_LEN 2
#define ETHER_CRC_LEN 4
#define ETHER_HDR_LEN ETH_HLEN
/* The 60 octets of the shortest frame plus 4 of checksum give 64. */
#define ETHER_MIN_LEN (ETH_ZLEN + ETHER_CRC_LEN)
#define ETHER_MAX_LEN (ETH_FRAME_LEN + ETHER_CRC_LEN)
/* The length includes the checksum. len is evaluated twice, so it must have no side effects. */
#define ETHER_IS_VALID_LEN(len) ((len) >= ETHER_MIN_LEN && (len) <= ETHER_MAX_LEN)
#define ETHERMTU ETH_DATA_LEN
/* 64 - 14 - 4 = 46, the smallest payload. */
#define ETHERMIN (ETHER_MIN_LEN - ETHER_HDR_LEN - ETHER_CRC_LEN)

__KEST_END_DECLS

#endif /* _NET_ETHERNET_H */
