/*
 * <netinet/if_ether.h>: the Ethernet constants and the ARP packet for
 * IPv4 over Ethernet.
 */
#ifndef _NETINET_IF_ETHER_H
#define _NETINET_IF_ETHER_H

#include <features.h>
#include <net/ethernet.h>
#include <net/if_arp.h>
#include <bits/if_ether.h>

#define __KEST_NEED_uint8_t
#include <bits/kest_types.h>

__KEST_BEGIN_DECLS

struct ether_arp {
    struct arphdr ea_hdr;
    uint8_t arp_sha[ETH_ALEN]; /* sender hardware address */
    uint8_t arp_spa[4];        /* sender protocol address */
    uint8_t arp_tha[ETH_ALEN]; /* target hardware address */
    uint8_t arp_tpa[4];        /* target protocol address */
};
#define arp_hrd ea_hdr.ar_hrd
#define arp_pro ea_hdr.ar_pro
#define arp_hln ea_hdr.ar_hln
#define arp_pln ea_hdr.ar_pln
#define arp_op ea_hdr.ar_op

/* The Ethernet multicast address of an IPv4 multicast group (RFC 1112). */
#define ETHER_MAP_IP_MULTICAST(ipaddr, enaddr)                              \
    do {                                                                    \
        (enaddr)[0] = 0x01;                                                 \
        (enaddr)[1] = 0x00;                                                 \
        (enaddr)[2] = 0x5e;                                                 \
        (enaddr)[3] = ((const uint8_t *)(ipaddr))[1] & 0x7f;                \
        (enaddr)[4] = ((const uint8_t *)(ipaddr))[2];                       \
        (enaddr)[5] = ((const uint8_t *)(ipaddr))[3];                       \
    } while (0)

__KEST_END_DECLS

#endif /* _NETINET_IF_ETHER_H */
