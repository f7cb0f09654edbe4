/*
 * <netinet/ip6.h>: the IPv6 header and its extension headers (RFC 8200),
 * with the names of the advanced sockets API (RFC 3542).
 */
#ifndef _NETINET_IP6_H
#define _NETINET_IP6_H

#include <features.h>
#include <netinet/in.h>

#define __KEST_NEED_uint8_t
#define __KEST_NEED_uint16_t
#define __KEST_NEED_uint32_t
#include <bits/kest_types.h>

__KEST_BEGIN_DECLS

struct ip6_hdr {
    union {
        struct ip6_hdrctl {
            uint32_t ip6_un1_flow; /* 4 bits version, 8 bits traffic class, 20 bits flow label */
            uint16_t ip6_un1_plen; /* payload length */
            uint8_t ip6_un1_nxt;   /* next header */
            uint8_t ip6_un1_hlim;  /* hop limit */
        } ip6_un1;
        uint8_t ip6_un2_vfc; /* 4 bits version, top 4 bits of the traffic class */
    } ip6_ctlun;
    struct in6_addr ip6_src;
    struct in6_addr ip6_dst;
};
#define ip6_vfc ip6_ctlun.ip6_un2_vfc
#define ip6_flow ip6_ctlun.ip6_un1.ip6_un1_flow
#define ip6_plen ip6_ctlun.ip6_un1.ip6_un1_plen
#define ip6_nxt ip6_ctlun.ip6_un1.ip6_un1_nxt
#define ip6_hlim ip6_ctlun.ip6_un1.ip6_un1_hlim
#define ip6_hops ip6_ctlun.ip6_un1.ip6_un1_hlim

struct ip6_ext {
    uint8_t ip6e_nxt;
    uint8_t ip6e_len;
};

/* Hop-by-hop options, followed by the options. */
struct ip6_hbh {
    uint8_t ip6h_nxt;
    uint8_t ip6h_len; /* in 8-byte units, not counting the first 8 bytes */
};

/* Destination options, followed by the options. */
struct ip6_dest {
    uint8_t ip6d_nxt;
    uint8_t ip6d_len;
};

struct ip6_rthdr {
    uint8_t ip6r_nxt;
    uint8_t ip6r_len;
    uint8_t ip6r_type;
    uint8_t ip6r_segleft; /* segments left */
};

/* Type 0 routing header, followed by the addresses. */
struct ip6_rthdr0 {
    uint8_t ip6r0_nxt;
    uint8_t ip6r0_len;
    uint8_t ip6r0_type;
    uint8_t ip6r0_segleft;
    uint8_t ip6r0_reserved;
    uint8_t ip6r0_slmap[3];
};

struct ip6_frag {
    uint8_t ip6f_nxt;
    uint8_t ip6f_reserved;
    uint16_t ip6f_offlg; /* offset, reserved bits and the more-fragments flag */
    uint32_t ip6f_ident;
};

/* ip6f_offlg masks, as the network-order field reads in this byte order. */
#if defined(__AARCH64EB__)
# define IP6F_OFF_MASK 0xfff8
# define IP6F_RESERVED_MASK 0x0006
# define IP6F_MORE_FRAG 0x0001
#else
# define IP6F_OFF_MASK 0xf8ff
# define IP6F_RESERVED_MASK 0x0600
# define IP6F_MORE_FRAG 0x0100
#endif

/* Options of the hop-by-hop and destination headers. */
struct ip6_opt {
    uint8_t ip6o_type;
    uint8_t ip6o_len;
};

#define IP6OPT_TYPE(o) ((o) & 0xc0)
#define IP6OPT_TYPE_SKIP 0x00
#define IP6OPT_TYPE_DISCARD 0x40
#define IP6OPT_TYPE_FORCEICMP 0x80
#define IP6OPT_TYPE_ICMP 0xc0
#define IP6OPT_TYPE_MUTABLE 0x20

#define IP6OPT_PAD1 0
#define IP6OPT_PADN 1
#define IP6OPT_JUMBO 0xc2
#define IP6OPT_NSAP_ADDR 0xc3
#define IP6OPT_TUNNEL_LIMIT 0x04
#define IP6OPT_ROUTER_ALERT 0x05

struct ip6_opt_jumbo {
    uint8_t ip6oj_type;
    uint8_t ip6oj_len;
    uint8_t ip6oj_jumbo_len[4];
};
#define IP6OPT_JUMBO_LEN 6

struct ip6_opt_router {
    uint8_t ip6or_type;
    uint8_t ip6or_len;
    uint8_t ip6or_value[2];
};

__KEST_END_DECLS

#endif /* _NETINET_IP6_H */
