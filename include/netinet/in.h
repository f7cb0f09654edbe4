/* <netinet/in.h>: Internet addresses and protocol numbers. */
#ifndef _NETINET_IN_H
#define _NETINET_IN_H

#include <features.h>
#include <sys/socket.h>

#define __KEST_NEED_uint8_t
#define __KEST_NEED_uint16_t
#define __KEST_NEED_uint32_t
#include <bits/kest_types.h>

/* Supplies the address records, constants and tests that IPv4 and IPv6 socket code shares. Ports
   and addresses sit in the socket address records in network byte order, so values pass through
   htons and htonl on the way in and through ntohs and ntohl on the way out. The INADDR_ constants
   and IN_CLASS tests work on host-order numbers, while the IN6_IS_ tests look at the bytes of an
   address where it lies and need no conversion. The request structures are the values that some of
   the numbered socket options carry. */
__KEST_BEGIN_DECLS

typedef uint16_t in_port_t;
typedef uint32_t in_addr_t;

struct in_addr {
    in_addr_t s_addr;
};

/* One 16-byte address seen as bytes, half-words or words. The 32-bit view also gives the type the
   alignment that the word-wise IN6_IS_ADDR_ tests depend on. */
struct in6_addr {
    union {
        uint8_t __s6_addr[16];
        uint16_t __s6_addr16[8];
        uint32_t __s6_addr32[4];
    } __in6_union;
};
/* A macro rather than a member, so the union stays invisible to callers, but any other identifier
   spelled s6_addr is rewritten as well. */
#define s6_addr __in6_union.__s6_addr
#if __KEST_DEFAULT
/* The wider views do not swap bytes: on a little-endian machine s6_addr16[0] of fe80:: reads as
   0x80fe. */
# define s6_addr16 __in6_union.__s6_addr16
# define s6_addr32 __in6_union.__s6_addr32
#endif

struct sockaddr_in {
    sa_family_t sin_family;
    in_port_t sin_port;
    struct in_addr sin_addr;
    /* Padding that brings the record to 2 + 2 + 4 + 8 = 16 bytes, the size of the generic struct
       sockaddr. */
    unsigned char sin_zero[8];
};

/* At 2 + 2 + 4 + 16 + 4 = 28 bytes this is larger than struct sockaddr, so a buffer that may
   receive either family should be a struct sockaddr_storage. */
struct sockaddr_in6 {
    sa_family_t sin6_family;
    in_port_t sin6_port;
    uint32_t sin6_flowinfo;
    struct in6_addr sin6_addr;
    /* The interface index that a link-local address needs, since the same fe80:: address can exist
       on several links. */
    uint32_t sin6_scope_id;
};

struct ipv6_mreq {
    struct in6_addr ipv6mr_multiaddr;
    /* An interface index, where 0 leaves the choice of interface to the system. */
    unsigned int ipv6mr_interface;
};

#if __KEST_DEFAULT
struct ip_mreq {
    struct in_addr imr_multiaddr;
    struct in_addr imr_interface;
};

/* Starts with the same two addresses as ip_mreq and adds an index, so the option length tells the
   two forms apart. On Linux a nonzero index takes precedence over the address. */
struct ip_mreqn {
    struct in_addr imr_multiaddr;
    struct in_addr imr_address;
    int imr_ifindex;
};

struct ip_mreq_source {
    struct in_addr imr_multiaddr;
    struct in_addr imr_interface;
    struct in_addr imr_sourceaddr;
};

struct in_pktinfo {
    int ipi_ifindex;
    /* The local address of the packet, which can differ from ipi_addr, the destination in the
       packet's header, for instance with multicast. */
    struct in_addr ipi_spec_dst;
    struct in_addr ipi_addr;
};

struct in6_pktinfo {
    struct in6_addr ipi6_addr;
    unsigned int ipi6_ifindex;
};
#endif

extern const struct in6_addr in6addr_any;
extern const struct in6_addr in6addr_loopback;
/* The three brace levels are the struct, its union and the byte array. The macro suits static
   initialisers, where C does not accept the value of in6addr_any. */
#define IN6ADDR_ANY_INIT {{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}}
#define IN6ADDR_LOOPBACK_INIT {{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}}}

#define INET_ADDRSTRLEN 16
/* The longest text has six groups of four digits with their colons (30) and a dotted quad (15);
   the terminating null makes 46. */
#define INET6_ADDRSTRLEN 46

#define INADDR_ANY ((in_addr_t)0x00000000)
#define INADDR_BROADCAST ((in_addr_t)0xffffffff)
/* The same bits as INADDR_BROADCAST, so a function that reports failure with this value cannot be
   told from one that parsed 255.255.255.255. */
#define INADDR_NONE ((in_addr_t)0xffffffff)
#define INADDR_LOOPBACK ((in_addr_t)0x7f000001)
#define INADDR_UNSPEC_GROUP ((in_addr_t)0xe0000000)
#define INADDR_ALLHOSTS_GROUP ((in_addr_t)0xe0000001)
#define INADDR_ALLRTRS_GROUP ((in_addr_t)0xe0000002)
#define INADDR_MAX_LOCAL_GROUP ((in_addr_t)0xe00000ff)

/* Binding to a port below this number traditionally needs privilege. */
#define IPPORT_RESERVED 1024

#define IPPROTO_IP 0
/* Shares 0 with IPPROTO_IP, so the two cannot both be case labels in one switch. */
#define IPPROTO_HOPOPTS 0
#define IPPROTO_ICMP 1
#define IPPROTO_IGMP 2
#define IPPROTO_IPIP 4
#define IPPROTO_TCP 6
#define IPPROTO_EGP 8
#define IPPROTO_PUP 12
#define IPPROTO_UDP 17
#define IPPROTO_IDP 22
#define IPPROTO_TP 29
#define IPPROTO_DCCP 33
#define IPPROTO_IPV6 41
#define IPPROTO_ROUTING 43
#define IPPROTO_FRAGMENT 44
#define IPPROTO_RSVP 46
#define IPPROTO_GRE 47
#define IPPROTO_ESP 50
#define IPPROTO_AH 51
#define IPPROTO_ICMPV6 58
#define IPPROTO_NONE 59
#define IPPROTO_DSTOPTS 60
#define IPPROTO_MTP 92
#define IPPROTO_BEETPH 94
#define IPPROTO_ENCAP 98
#define IPPROTO_PIM 103
#define IPPROTO_COMP 108
#define IPPROTO_L2TP 115
#define IPPROTO_SCTP 132
#define IPPROTO_MH 135
#define IPPROTO_UDPLITE 136
#define IPPROTO_MPLS 137
#define IPPROTO_ETHERNET 143
#define IPPROTO_RAW 255
/* Too large for the 8-bit protocol field of an IP header; it is meant for the protocol argument of
   socket(). */
#define IPPROTO_MPTCP 262
/* One more than the highest number above, so it has to grow when a larger protocol is added. */
#define IPPROTO_MAX 263

/* Comparing with zero gives the same answer in either byte order, so whole words can be tested.
   The argument is a pointer and is expanded four times, so it must have no side effects. */
#define IN6_IS_ADDR_UNSPECIFIED(a)                                            \
    (((const uint32_t *)(a))[0] == 0 && ((const uint32_t *)(a))[1] == 0 &&    \
     ((const uint32_t *)(a))[2] == 0 && ((const uint32_t *)(a))[3] == 0)
/* The last word is tested byte by byte because its value 1 would read as 0x01000000 on a
   little-endian machine. */
#define IN6_IS_ADDR_LOOPBACK(a)                                               \
    (((const uint32_t *)(a))[0] == 0 && ((const uint32_t *)(a))[1] == 0 &&    \
     ((const uint32_t *)(a))[2] == 0 && ((const uint8_t *)(a))[12] == 0 &&    \
     ((const uint8_t *)(a))[13] == 0 && ((const uint8_t *)(a))[14] == 0 &&    \
     ((const uint8_t *)(a))[15] == 1)
#define IN6_IS_ADDR_MULTICAST(a) (((const uint8_t *)(a))[0] == 0xff)
/* Matches fe80::/10: the mask 0xc0 keeps the top two bits of the second byte, so fe80 to febf pass
   and fec0 does not. */
#define IN6_IS_ADDR_LINKLOCAL(a) \
    (((const uint8_t *)(a))[0] == 0xfe && (((const uint8_t *)(a))[1] & 0xc0) == 0x80)
#define IN6_IS_ADDR_SITELOCAL(a) \
    (((const uint8_t *)(a))[0] == 0xfe && (((const uint8_t *)(a))[1] & 0xc0) == 0xc0)
/* Matches ::ffff:a.b.c.d, whose last four bytes hold the IPv4 address. */
#define IN6_IS_ADDR_V4MAPPED(a)                                               \
    (((const uint32_t *)(a))[0] == 0 && ((const uint32_t *)(a))[1] == 0 &&    \
     ((const uint8_t *)(a))[8] == 0 && ((const uint8_t *)(a))[9] == 0 &&      \
     ((const uint8_t *)(a))[10] == 0xff && ((const uint8_t *)(a))[11] == 0xff)
#define IN6_IS_ADDR_V4COMPAT(a)                                               \
    (((const uint32_t *)(a))[0] == 0 && ((const uint32_t *)(a))[1] == 0 &&    \
     ((const uint32_t *)(a))[2] == 0 && ((const uint8_t *)(a))[15] > 1)
/* The low four bits of the second byte are the multicast scope, and the high four are flags that
   the mask drops: ff01:: and ff11:: both match. */
#define IN6_IS_ADDR_MC_NODELOCAL(a) \
    (IN6_IS_ADDR_MULTICAST(a) && (((const uint8_t *)(a))[1] & 0xf) == 0x1)
#define IN6_IS_ADDR_MC_LINKLOCAL(a) \
    (IN6_IS_ADDR_MULTICAST(a) && (((const uint8_t *)(a))[1] & 0xf) == 0x2)
#define IN6_IS_ADDR_MC_SITELOCAL(a) \
    (IN6_IS_ADDR_MULTICAST(a) && (((const uint8_t *)(a))[1] & 0xf) == 0x5)
#define IN6_IS_ADDR_MC_ORGLOCAL(a) \
    (IN6_IS_ADDR_MULTICAST(a) && (((const uint8_t *)(a))[1] & 0xf) == 0x8)
#define IN6_IS_ADDR_MC_GLOBAL(a) \
    (IN6_IS_ADDR_MULTICAST(a) && (((const uint8_t *)(a))[1] & 0xf) == 0xe)
#define IN6_ARE_ADDR_EQUAL(a, b) (__builtin_memcmp((a), (b), 16) == 0)

#if __KEST_DEFAULT
# define IN_CLASSA(a) ((((in_addr_t)(a)) & 0x80000000) == 0)
# define IN_CLASSA_NET 0xff000000
# define IN_CLASSA_NSHIFT 24
/* The complement of the network mask, 0x00ffffff, which leaves the low 24 bits. */
# define IN_CLASSA_HOST (0xffffffff & ~IN_CLASSA_NET)
# define IN_CLASSA_MAX 128
# define IN_CLASSB(a) ((((in_addr_t)(a)) & 0xc0000000) == 0x80000000)
# define IN_CLASSB_NET 0xffff0000
# define IN_CLASSB_NSHIFT 16
# define IN_CLASSB_HOST (0xffffffff & ~IN_CLASSB_NET)
# define IN_CLASSB_MAX 65536
# define IN_CLASSC(a) ((((in_addr_t)(a)) & 0xe0000000) == 0xc0000000)
# define IN_CLASSC_NET 0xffffff00
# define IN_CLASSC_NSHIFT 8
# define IN_CLASSC_HOST (0xffffffff & ~IN_CLASSC_NET)
# define IN_CLASSD(a) ((((in_addr_t)(a)) & 0xf0000000) == 0xe0000000)
# define IN_MULTICAST(a) IN_CLASSD(a)
# define IN_EXPERIMENTAL(a) ((((in_addr_t)(a)) & 0xe0000000) == 0xe0000000)
# define IN_BADCLASS(a) ((((in_addr_t)(a)) & 0xf0000000) == 0xf0000000)
# define IN_LOOPBACKNET 127

# define IP_TOS 1
# define IP_TTL 2
# define IP_HDRINCL 3
# define IP_OPTIONS 4
# define IP_ROUTER_ALERT 5
# define IP_RECVOPTS 6
# define IP_RETOPTS 7
# define IP_RECVRETOPTS IP_RETOPTS
# define IP_PKTINFO 8
# define IP_PKTOPTIONS 9
# define IP_MTU_DISCOVER 10
# define IP_RECVERR 11
# define IP_RECVTTL 12
# define IP_RECVTOS 13
# define IP_MTU 14
# define IP_FREEBIND 15
# define IP_IPSEC_POLICY 16
# define IP_XFRM_POLICY 17
# define IP_PASSSEC 18
# define IP_TRANSPARENT 19
# define IP_ORIGDSTADDR 20
# define IP_RECVORIGDSTADDR IP_ORIGDSTADDR
# define IP_MINTTL 21
# define IP_NODEFRAG 22
# define IP_CHECKSUM 23
# define IP_BIND_ADDRESS_NO_PORT 24
# define IP_RECVFRAGSIZE 25
# define IP_MULTICAST_IF 32
# define IP_MULTICAST_TTL 33
# define IP_MULTICAST_LOOP 34
# define IP_ADD_MEMBERSHIP 35
# define IP_DROP_MEMBERSHIP 36
# define IP_UNBLOCK_SOURCE 37
# define IP_BLOCK_SOURCE 38
# define IP_ADD_SOURCE_MEMBERSHIP 39
# define IP_DROP_SOURCE_MEMBERSHIP 40
# define IP_MSFILTER 41
# define IP_MULTICAST_ALL 49
# define IP_UNICAST_IF 50
# define IP_PMTUDISC_DONT 0
# define IP_PMTUDISC_WANT 1
# define IP_PMTUDISC_DO 2
# define IP_PMTUDISC_PROBE 3
# define IP_DEFAULT_MULTICAST_TTL 1
# define IP_DEFAULT_MULTICAST_LOOP 1
# define IP_MAX_MEMBERSHIPS 20
#endif

#define IPV6_ADDRFORM 1
#define IPV6_2292PKTINFO 2
#define IPV6_2292HOPOPTS 3
#define IPV6_2292DSTOPTS 4
#define IPV6_2292RTHDR 5
#define IPV6_2292PKTOPTIONS 6
#define IPV6_CHECKSUM 7
#define IPV6_2292HOPLIMIT 8
#define IPV6_NEXTHOP 9
#define IPV6_AUTHHDR 10
#define IPV6_FLOWINFO 11
#define IPV6_UNICAST_HOPS 16
#define IPV6_MULTICAST_IF 17
#define IPV6_MULTICAST_HOPS 18
#define IPV6_MULTICAST_LOOP 19
#define IPV6_JOIN_GROUP 20
#define IPV6_ADD_MEMBERSHIP IPV6_JOIN_GROUP
#define IPV6_LEAVE_GROUP 21
#define IPV6_DROP_MEMBERSHIP IPV6_LEAVE_GROUP
#define IPV6_ROUTER_ALERT 22
#define IPV6_MTU_DISCOVER 23
#define IPV6_MTU 24
#define IPV6_RECVERR 25
#define IPV6_V6ONLY 26
#define IPV6_JOIN_ANYCAST 27
#define IPV6_LEAVE_ANYCAST 28
#define IPV6_IPSEC_POLICY 34
#define IPV6_XFRM_POLICY 35
#define IPV6_HDRINCL 36
#define IPV6_RECVPKTINFO 49
#define IPV6_PKTINFO 50
#define IPV6_RECVHOPLIMIT 51
#define IPV6_HOPLIMIT 52
#define IPV6_RECVHOPOPTS 53
#define IPV6_HOPOPTS 54
#define IPV6_RTHDRDSTOPTS 55
#define IPV6_RECVRTHDR 56
#define IPV6_RTHDR 57
#define IPV6_RECVDSTOPTS 58
#define IPV6_DSTOPTS 59
#define IPV6_RECVPATHMTU 60
#define IPV6_PATHMTU 61
#define IPV6_DONTFRAG 62
#define IPV6_RECVTCLASS 66
#define IPV6_TCLASS 67
#define IPV6_AUTOFLOWLABEL 70
#define IPV6_ADDR_PREFERENCES 72
#define IPV6_MINHOPCOUNT 73
#define IPV6_ORIGDSTADDR 74
#define IPV6_RECVORIGDSTADDR IPV6_ORIGDSTADDR
#define IPV6_TRANSPARENT 75
#define IPV6_UNICAST_IF 76
#define IPV6_RECVFRAGSIZE 77
#define IPV6_FREEBIND 78
#define IPV6_PMTUDISC_DONT 0
#define IPV6_PMTUDISC_WANT 1
#define IPV6_PMTUDISC_DO 2
#define IPV6_PMTUDISC_PROBE 3

/* These four convert between host and network order: on a little-endian machine htons(80) turns
   0x0050 into 0x5000, and on a big-endian one the value is unchanged. Each pair is its own
   inverse. */
uint32_t htonl(uint32_t) __KEST_NOEXCEPT __KEST_CONST;
uint16_t htons(uint16_t) __KEST_NOEXCEPT __KEST_CONST;
uint32_t ntohl(uint32_t) __KEST_NOEXCEPT __KEST_CONST;
uint16_t ntohs(uint16_t) __KEST_NOEXCEPT __KEST_CONST;

__KEST_END_DECLS

#endif /* _NETINET_IN_H */
