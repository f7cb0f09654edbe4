/* <netinet/udp.h>: the UDP header and UDP socket options. */
#ifndef _NETINET_UDP_H
#define _NETINET_UDP_H

#include <features.h>

#define __KEST_NEED_uint16_t
#include <bits/kest_types.h>

/* Gives the 8-byte UDP header, with its fields in network byte order, and the UDP socket options. */
__KEST_BEGIN_DECLS

struct udphdr {
    uint16_t uh_sport;
    uint16_t uh_dport;
    /* Counts header and data, so it is at least 8. */
    uint16_t uh_ulen;
    uint16_t uh_sum;
};

#define UDP_CORK 1
#define UDP_ENCAP 100
#define UDP_NO_CHECK6_TX 101
#define UDP_NO_CHECK6_RX 102
#define UDP_SEGMENT 103
#define UDP_GRO 104

#define SOL_UDP 17

__KEST_END_DECLS

#endif /* _NETINET_UDP_H */
