/*
 * <net/route.h>: the routing-table requests of the kernel (SIOCADDRT,
 * SIOCDELRT) for IPv4 and IPv6, and the route flags.
 */
#ifndef _NET_ROUTE_H
#define _NET_ROUTE_H

#include <features.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>

#define __KEST_NEED_uint16_t
#define __KEST_NEED_uint32_t
#include <bits/kest_types.h>

/* Lays out one record per address family for adding or deleting a route by ioctl. rtentry carries
   IPv4 addresses as sockaddrs and names the interface by string; in6_rtmsg carries bare IPv6
   addresses with prefix lengths and an interface index. Both hold a set of RTF_ flags. */
__KEST_BEGIN_DECLS

struct rtentry {
    unsigned long int rt_pad1;
    struct sockaddr rt_dst;     /* target address */
    struct sockaddr rt_gateway; /* gateway, with RTF_GATEWAY */
    struct sockaddr rt_genmask; /* netmask of a network route */
    unsigned short int rt_flags;
    short int rt_pad2;
    unsigned long int rt_pad3;
    void *rt_pad4;
    /* A metric shown as 0 is stored as 1, one shown as 5 as 6. */
    short int rt_metric; /* one more than the metric shown */
    char *rt_dev;        /* interface name, or null */
    unsigned long int rt_mtu;
    unsigned long int rt_window;
    unsigned short int rt_irtt;
};
#define rt_mss rt_mtu

struct in6_rtmsg {
    struct in6_addr rtmsg_dst;
    struct in6_addr rtmsg_src;
    struct in6_addr rtmsg_gateway;
    uint32_t rtmsg_type;
    /* Prefix lengths count bits, 0 to 128; length 0 matches every address, which makes a default
       route. */
    uint16_t rtmsg_dst_len;
    uint16_t rtmsg_src_len;
    uint32_t rtmsg_metric;
    unsigned long int rtmsg_info;
    uint32_t rtmsg_flags;
    int rtmsg_ifindex;
};

#define RTF_UP 0x0001
#define RTF_GATEWAY 0x0002
#define RTF_HOST 0x0004
#define RTF_REINSTATE 0x0008
#define RTF_DYNAMIC 0x0010
#define RTF_MODIFIED 0x0020
#define RTF_MTU 0x0040
#define RTF_MSS RTF_MTU
#define RTF_WINDOW 0x0080
#define RTF_IRTT 0x0100
#define RTF_REJECT 0x0200
/* From here the flags exceed 16 bits and fit the 32-bit rtmsg_flags, not rt_flags. */
#define RTF_DEFAULT 0x00010000
#define RTF_ALLONLINK 0x00020000
#define RTF_ADDRCONF 0x00040000
#define RTF_PREFIX_RT 0x00080000
#define RTF_ANYCAST 0x00100000
#define RTF_NONEXTHOP 0x00200000
#define RTF_EXPIRES 0x00400000
#define RTF_ROUTEINFO 0x00800000
#define RTF_CACHE 0x01000000
#define RTF_FLOW 0x02000000
#define RTF_POLICY 0x04000000
/* The preference takes bits 27 and 28, so pref must be 0 to 3: 3 << 27 is 0x18000000, the mask. */
#define RTF_PREF(pref) ((pref) << 27)
#define RTF_PREF_MASK 0x18000000
#define RTF_PCPU 0x40000000
#define RTF_LOCAL 0x80000000
#define RTMSG_NEWDEVICE 0x11
#define RTMSG_DELDEVICE 0x12
#define RTMSG_NEWROUTE 0x21
#define RTMSG_DELROUTE 0x22

__KEST_END_DECLS

#endif /* _NET_ROUTE_H */
