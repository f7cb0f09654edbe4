/*
 * <netpacket/packet.h>: packet sockets (AF_PACKET): the link-level address
 * record, packet types, socket options and the membership request.
 */
#ifndef _NETPACKET_PACKET_H
#define _NETPACKET_PACKET_H

#include <features.h>

/* Describes link-level addresses and options for packet sockets, which send and receive frames
   below IP. The same sockaddr_ll serves to bind to an interface, to address an outgoing frame and
   to report where a received one came from. The PACKET_ names form separate groups that reuse
   small numbers, so a value has meaning only in its own field or call. */
__KEST_BEGIN_DECLS

struct sockaddr_ll {
    unsigned short int sll_family;   /* AF_PACKET */
    unsigned short int sll_protocol; /* link-level protocol, network byte order */
    int sll_ifindex;
    unsigned short int sll_hatype;   /* ARPHRD_... */
    unsigned char sll_pkttype;       /* PACKET_HOST ... */
    /* How many bytes of sll_addr are in use, 6 for Ethernet. */
    unsigned char sll_halen;
    unsigned char sll_addr[8];
};

#define PACKET_HOST 0
#define PACKET_BROADCAST 1
#define PACKET_MULTICAST 2
#define PACKET_OTHERHOST 3
#define PACKET_OUTGOING 4
#define PACKET_LOOPBACK 5
#define PACKET_USER 6
#define PACKET_KERNEL 7
/* Equal to PACKET_USER, so the two cannot be separate case labels. */
#define PACKET_FASTROUTE 6
/* Socket options start here; the two membership options take a packet_mreq. */
#define PACKET_ADD_MEMBERSHIP 1
#define PACKET_DROP_MEMBERSHIP 2
#define PACKET_RECV_OUTPUT 3
#define PACKET_RX_RING 5
#define PACKET_STATISTICS 6
#define PACKET_COPY_THRESH 7
#define PACKET_AUXDATA 8
#define PACKET_ORIGDEV 9
#define PACKET_VERSION 10
#define PACKET_HDRLEN 11
#define PACKET_RESERVE 12
#define PACKET_TX_RING 13
#define PACKET_LOSS 14
#define PACKET_VNET_HDR 15
#define PACKET_TX_TIMESTAMP 16
#define PACKET_TIMESTAMP 17
#define PACKET_FANOUT 18
#define PACKET_TX_HAS_OFF 19
#define PACKET_QDISC_BYPASS 20
#define PACKET_ROLLOVER_STATS 21
#define PACKET_FANOUT_DATA 22
#define PACKET_IGNORE_OUTGOING 23
#define PACKET_MR_MULTICAST 0
#define PACKET_MR_PROMISC 1
#define PACKET_MR_ALLMULTI 2
#define PACKET_MR_UNICAST 3

struct packet_mreq {
    int mr_ifindex;
    unsigned short int mr_type; /* PACKET_MR_... */
    /* The length of mr_address in use. */
    unsigned short int mr_alen;
    unsigned char mr_address[8];
};

__KEST_END_DECLS

#endif /* _NETPACKET_PACKET_H */
