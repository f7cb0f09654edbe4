/*
 * <netinet/ip_icmp.h>: ICMP for IPv4 (RFC 792 and its successors): the
 * message header in the Linux and the BSD spellings, types and codes.
 */
#ifndef _NETINET_IP_ICMP_H
#define _NETINET_IP_ICMP_H

#include <features.h>
#include <netinet/in.h>
#include <netinet/ip.h>

#define __KEST_NEED_uint8_t
#define __KEST_NEED_uint16_t
#define __KEST_NEED_uint32_t
#include <bits/kest_types.h>

/* Describes ICMP messages for IPv4 twice: icmphdr covers the 8-byte header, and icmp adds the body
   that follows it. In both, the type decides which union member is meaningful, so code reads type
   and code first and only then the matching member. The icmp_ macros hide the unions of the second
   form, and the length macros say how many bytes a message must have before its body may be read.
   Fields of 16 and 32 bits travel in network byte order. */
__KEST_BEGIN_DECLS

struct icmphdr {
    uint8_t type;
    uint8_t code;
    /* Computed over the whole ICMP message with this field taken as zero. */
    uint16_t checksum;
    /* The second four bytes of the header, whose meaning depends on the type. */
    union {
        struct {
            /* Lets a sender match replies to its own requests, as the reply returns both id and
               sequence unchanged. */
            uint16_t id;
            uint16_t sequence;
        } echo;
        uint32_t gateway;
        struct {
            uint16_t __unused;
            /* Filled in with ICMP_FRAG_NEEDED: the MTU of the next hop, or 0 from routers that do
               not report it. */
            uint16_t mtu;
        } frag;
    } un;
};

#define ICMP_ECHOREPLY 0
#define ICMP_DEST_UNREACH 3
#define ICMP_SOURCE_QUENCH 4
#define ICMP_REDIRECT 5
#define ICMP_ECHO 8
#define ICMP_TIME_EXCEEDED 11
#define ICMP_PARAMETERPROB 12
#define ICMP_TIMESTAMP 13
#define ICMP_TIMESTAMPREPLY 14
#define ICMP_INFO_REQUEST 15
#define ICMP_INFO_REPLY 16
#define ICMP_ADDRESS 17
#define ICMP_ADDRESSREPLY 18
/* The highest type number, not a count, so a table indexed by type needs 19 entries. */
#define NR_ICMP_TYPES 18

/* Destination unreachable. */
#define ICMP_NET_UNREACH 0
#define ICMP_HOST_UNREACH 1
#define ICMP_PROT_UNREACH 2
#define ICMP_PORT_UNREACH 3
#define ICMP_FRAG_NEEDED 4
#define ICMP_SR_FAILED 5
#define ICMP_NET_UNKNOWN 6
#define ICMP_HOST_UNKNOWN 7
#define ICMP_HOST_ISOLATED 8
#define ICMP_NET_ANO 9
#define ICMP_HOST_ANO 10
#define ICMP_NET_UNR_TOS 11
#define ICMP_HOST_UNR_TOS 12
#define ICMP_PKT_FILTERED 13
#define ICMP_PREC_VIOLATION 14
#define ICMP_PREC_CUTOFF 15
/* The highest code as well: valid codes satisfy code <= NR_ICMP_UNREACH. */
#define NR_ICMP_UNREACH 15

/* Redirect. */
#define ICMP_REDIR_NET 0
#define ICMP_REDIR_HOST 1
#define ICMP_REDIR_NETTOS 2
#define ICMP_REDIR_HOSTTOS 3

/* Time exceeded. */
#define ICMP_EXC_TTL 0
#define ICMP_EXC_FRAGTIME 1

/* The BSD spelling. */
struct icmp_ra_addr {
    uint32_t ira_addr;
    uint32_t ira_preference;
};

struct icmp {
    uint8_t icmp_type;
    uint8_t icmp_code;
    uint16_t icmp_cksum;
    /* Corresponds to the union un of icmphdr and is also four bytes long. */
    union {
        unsigned char ih_pptr;    /* parameter problem: the octet in error */
        struct in_addr ih_gwaddr; /* redirect: the gateway */
        struct ih_idseq {
            uint16_t icd_id;
            uint16_t icd_seq;
        } ih_idseq;
        uint32_t ih_void;
        struct ih_pmtu {
            uint16_t ipm_void;
            uint16_t ipm_nextmtu;
        } ih_pmtu;
        struct ih_rtradv {
            uint8_t irt_num_addrs;
            uint8_t irt_wpa;
            uint16_t irt_lifetime;
        } ih_rtradv;
    } icmp_hun;
    /* The body after the 8-byte header. Its largest member sets the size of the struct, so
       sizeof(struct icmp) is not the length of a given message. */
    union {
        struct {
            uint32_t its_otime;
            uint32_t its_rtime;
            uint32_t its_ttime;
        } id_ts;
        struct {
            struct ip idi_ip;
            /* then the first 8 bytes of the original datagram's payload */
        } id_ip;
        struct icmp_ra_addr id_radv;
        uint32_t id_mask;
        /* Marks where the data begins; the real length comes from the size of the received packet. */
        uint8_t id_data[1];
    } icmp_dun;
};
/* These names are macros, so a variable or member called icmp_id or icmp_data elsewhere is
   rewritten after this header is included. */
#define icmp_pptr icmp_hun.ih_pptr
#define icmp_gwaddr icmp_hun.ih_gwaddr
#define icmp_id icmp_hun.ih_idseq.icd_id
#define icmp_seq icmp_hun.ih_idseq.icd_seq
#define icmp_void icmp_hun.ih_void
#define icmp_pmvoid icmp_hun.ih_pmtu.ipm_void
#define icmp_nextmtu icmp_hun.ih_pmtu.ipm_nextmtu
#define icmp_num_addrs icmp_hun.ih_rtradv.irt_num_addrs
#define icmp_wpa icmp_hun.ih_rtradv.irt_wpa
#define icmp_lifetime icmp_hun.ih_rtradv.irt_lifetime
#define icmp_otime icmp_dun.id_ts.its_otime
#define icmp_rtime icmp_dun.id_ts.its_rtime
#define icmp_ttime icmp_dun.id_ts.its_ttime
#define icmp_ip icmp_dun.id_ip.idi_ip
#define icmp_radv icmp_dun.id_radv
#define icmp_mask icmp_dun.id_mask
#define icmp_data icmp_dun.id_data

#define ICMP_MINLEN 8
/* The header and three 4-byte timestamps: 8 + 12 = 20 bytes. */
#define ICMP_TSLEN (8 + 3 * sizeof(n_time))
#define ICMP_MASKLEN 12
/* The header, an IP header without options and 8 bytes of the original payload: 8 + 20 + 8 = 36. */
#define ICMP_ADVLENMIN (8 + sizeof(struct ip) + 8)
/* Uses the quoted header's own length, in words, so ip_hl of 5 gives 36 and 15 gives 76. Check
   that ICMP_ADVLENMIN bytes are present before using it, because it reads ip_hl from the message. */
#define ICMP_ADVLEN(p) (8 + ((p)->icmp_ip.ip_hl << 2) + 8)

/* From here the BSD names repeat numbers defined above: ICMP_UNREACH equals ICMP_DEST_UNREACH. */
#define ICMP_UNREACH 3
#define ICMP_UNREACH_NET 0
#define ICMP_UNREACH_HOST 1
#define ICMP_UNREACH_PROTOCOL 2
#define ICMP_UNREACH_PORT 3
#define ICMP_UNREACH_NEEDFRAG 4
#define ICMP_UNREACH_SRCFAIL 5
#define ICMP_UNREACH_NET_UNKNOWN 6
#define ICMP_UNREACH_HOST_UNKNOWN 7
#define ICMP_UNREACH_ISOLATED 8
#define ICMP_UNREACH_NET_PROHIB 9
#define ICMP_UNREACH_HOST_PROHIB 10
#define ICMP_UNREACH_TOSNET 11
#define ICMP_UNREACH_TOSHOST 12
#define ICMP_UNREACH_FILTER_PROHIB 13
#define ICMP_UNREACH_HOST_PRECEDENCE 14
#define ICMP_UNREACH_PRECEDENCE_CUTOFF 15
#define ICMP_SOURCEQUENCH 4
#define ICMP_REDIRECT_NET 0
#define ICMP_REDIRECT_HOST 1
#define ICMP_REDIRECT_TOSNET 2
#define ICMP_REDIRECT_TOSHOST 3
#define ICMP_ROUTERADVERT 9
#define ICMP_ROUTERSOLICIT 10
#define ICMP_TIMXCEED 11
#define ICMP_TIMXCEED_INTRANS 0
#define ICMP_TIMXCEED_REASS 1
#define ICMP_PARAMPROB 12
#define ICMP_PARAMPROB_OPTABSENT 1
#define ICMP_TSTAMP 13
#define ICMP_TSTAMPREPLY 14
#define ICMP_IREQ 15
#define ICMP_IREQREPLY 16
#define ICMP_MASKREQ 17
#define ICMP_MASKREPLY 18
#define ICMP_MAXTYPE 18

/* True for queries and their replies, false for error messages such as type 3. The argument is
   expanded up to ten times, so it must have no side effects. */
#define ICMP_INFOTYPE(type) \
    ((type) == ICMP_ECHOREPLY || (type) == ICMP_ECHO || (type) == ICMP_ROUTERADVERT || \
     (type) == ICMP_ROUTERSOLICIT || (type) == ICMP_TSTAMP || (type) == ICMP_TSTAMPREPLY || \
     (type) == ICMP_IREQ || (type) == ICMP_IREQREPLY || (type) == ICMP_MASKREQ || (type) == ICMP_MASKREPLY)

__KEST_END_DECLS

#endif /* _NETINET_IP_ICMP_H */
