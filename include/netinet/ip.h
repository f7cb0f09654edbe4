/*
 * <netinet/ip.h>: the IPv4 header (RFC 791) in its two traditional
 * spellings, type-of-service and precedence values, and the options.
 */
#ifndef _NETINET_IP_H
#define _NETINET_IP_H

#include <features.h>
#include <netinet/in.h>
#include <netinet/in_systm.h>
#include <sys/types.h>

#define __KEST_NEED_uint8_t
#define __KEST_NEED_uint16_t
#define __KEST_NEED_uint32_t
#include <bits/kest_types.h>

/* Lays out the IPv4 header for code that builds or parses raw packets, as iphdr and as ip, which
   describe the same 20 bytes under different names. The masks that follow pick apart the packed
   fields: the fragment word, the type-of-service byte and the type byte of an option. Fields wider
   than a byte need ntohs or ntohl before a mask or comparison is applied. Options, when present,
   start right after the fixed header and run to the length the header gives. */
__KEST_BEGIN_DECLS

/* Multi-byte fields are in network byte order. The version and header
   length share the first byte: the length in its low four bits. */
struct iphdr {
#if defined(__AARCH64EB__)
    /* Compilers allocate bit-fields from the opposite end of the byte on big-endian targets, so
       the declaration order is reversed to keep the version in the high four bits. */
    unsigned int version:4;
    unsigned int ihl:4;
#else
    /* Counted in 32-bit words: 5 means the plain 20-byte header, and 15, the largest value, means
       60 bytes. */
    unsigned int ihl:4;
    unsigned int version:4;
#endif
    uint8_t tos;
    /* Covers header and data together, in bytes. */
    uint16_t tot_len;
    uint16_t id;
    /* Three flag bits and a 13-bit offset in units of 8 bytes: a host-order value of 0x20b9 is
       IP_MF with offset 185, or byte 1480. */
    uint16_t frag_off;
    uint8_t ttl;
    uint8_t protocol;
    uint16_t check;
    uint32_t saddr;
    uint32_t daddr;
};

struct ip {
#if defined(__AARCH64EB__)
    unsigned int ip_v:4;  /* version */
    unsigned int ip_hl:4; /* header length in 32-bit words */
#else
    unsigned int ip_hl:4;
    unsigned int ip_v:4;
#endif
    uint8_t ip_tos;
    unsigned short int ip_len;
    unsigned short int ip_id;
    unsigned short int ip_off; /* fragment offset and the flags below */
    uint8_t ip_ttl;
    uint8_t ip_p;
    unsigned short int ip_sum;
    struct in_addr ip_src;
    struct in_addr ip_dst;
};

#define IP_RF 0x8000      /* reserved fragment flag */
#define IP_DF 0x4000      /* don't fragment */
#define IP_MF 0x2000      /* more fragments */
#define IP_OFFMASK 0x1fff /* the fragment offset */

/* A timestamp option: the header of RFC 791's option 68, then the data. */
struct ip_timestamp {
    uint8_t ipt_code;
    uint8_t ipt_len;
    uint8_t ipt_ptr;
#if defined(__AARCH64EB__)
    unsigned int ipt_oflw:4;
    unsigned int ipt_flg:4;
#else
    unsigned int ipt_flg:4;
    unsigned int ipt_oflw:4;
#endif
    /* Nine words after the 4-byte option header fill the 40 bytes that options may take. */
    uint32_t data[9];
};

#define IPVERSION 4
/* The largest value the 16-bit total length can hold. */
#define IP_MAXPACKET 65535
#define MAXTTL 255
#define IPDEFTTL 64
#define IPFRAGTTL 60
#define IPTTLDEC 1
#define IP_MSS 576

#define IPTOS_TOS_MASK 0x1E
/* This older reading overlaps the ECN bits: 0x02 is both IPTOS_LOWCOST and IPTOS_ECN_ECT0. */
#define IPTOS_TOS(tos) ((tos) & IPTOS_TOS_MASK)
#define IPTOS_LOWDELAY 0x10
#define IPTOS_THROUGHPUT 0x08
#define IPTOS_RELIABILITY 0x04
#define IPTOS_LOWCOST 0x02
#define IPTOS_MINCOST IPTOS_LOWCOST

#define IPTOS_ECN_MASK 0x03
#define IPTOS_ECN(x) ((x) & IPTOS_ECN_MASK)
#define IPTOS_ECN_NOT_ECT 0x00
#define IPTOS_ECN_ECT1 0x01
#define IPTOS_ECN_ECT0 0x02
#define IPTOS_ECN_CE 0x03

#define IPTOS_DSCP_MASK 0xfc
/* Keeps the code point in its place in the byte without shifting it: IPTOS_DSCP_EF is 0xb8, which
   is code point 46 times 4. */
#define IPTOS_DSCP(x) ((x) & IPTOS_DSCP_MASK)
#define IPTOS_DSCP_AF11 0x28
#define IPTOS_DSCP_AF12 0x30
#define IPTOS_DSCP_AF13 0x38
#define IPTOS_DSCP_AF21 0x48
#define IPTOS_DSCP_AF22 0x50
#define IPTOS_DSCP_AF23 0x58
#define IPTOS_DSCP_AF31 0x68
#define IPTOS_DSCP_AF32 0x70
#define IPTOS_DSCP_AF33 0x78
#define IPTOS_DSCP_AF41 0x88
#define IPTOS_DSCP_AF42 0x90
#define IPTOS_DSCP_AF43 0x98
#define IPTOS_DSCP_EF 0xb8
#define IPTOS_CLASS_MASK 0xe0
#define IPTOS_CLASS(x) ((x) & IPTOS_CLASS_MASK)
#define IPTOS_CLASS_CS0 0x00
#define IPTOS_CLASS_CS1 0x20
#define IPTOS_CLASS_CS2 0x40
#define IPTOS_CLASS_CS3 0x60
#define IPTOS_CLASS_CS4 0x80
#define IPTOS_CLASS_CS5 0xa0
#define IPTOS_CLASS_CS6 0xc0
#define IPTOS_CLASS_CS7 0xe0
#define IPTOS_CLASS_DEFAULT IPTOS_CLASS_CS0

#define IPTOS_PREC_MASK 0xe0
#define IPTOS_PREC(tos) ((tos) & IPTOS_PREC_MASK)
#define IPTOS_PREC_NETCONTROL 0xe0
#define IPTOS_PREC_INTERNETCONTROL 0xc0
#define IPTOS_PREC_CRITIC_ECP 0xa0
#define IPTOS_PREC_FLASHOVERRIDE 0x80
#define IPTOS_PREC_FLASH 0x60
#define IPTOS_PREC_IMMEDIATE 0x40
#define IPTOS_PREC_PRIORITY 0x20
#define IPTOS_PREC_ROUTINE 0x00

/* Options: the type byte is copy flag, class and number. */
#define IPOPT_COPY 0x80
#define IPOPT_CLASS_MASK 0x60
#define IPOPT_NUMBER_MASK 0x1f
/* For IPOPT_LSRR, 131 or 0x83, the copy flag is set, the class is 0 and the number is 3. */
#define IPOPT_COPIED(o) ((o) & IPOPT_COPY)
#define IPOPT_CLASS(o) ((o) & IPOPT_CLASS_MASK)
#define IPOPT_NUMBER(o) ((o) & IPOPT_NUMBER_MASK)
#define IPOPT_CONTROL 0x00
#define IPOPT_RESERVED1 0x20
#define IPOPT_DEBMEAS 0x40
#define IPOPT_MEASUREMENT IPOPT_DEBMEAS
#define IPOPT_RESERVED2 0x60

#define IPOPT_EOL 0
#define IPOPT_END IPOPT_EOL
#define IPOPT_NOP 1
#define IPOPT_NOOP IPOPT_NOP
#define IPOPT_RR 7
#define IPOPT_TS 68
#define IPOPT_TIMESTAMP IPOPT_TS
#define IPOPT_SECURITY 130
#define IPOPT_SEC IPOPT_SECURITY
#define IPOPT_LSRR 131
#define IPOPT_SATID 136
#define IPOPT_SID IPOPT_SATID
#define IPOPT_SSRR 137
#define IPOPT_RA 148

#define IPOPT_OPTVAL 0
#define IPOPT_OLEN 1
#define IPOPT_OFFSET 2
/* Option pointers count from 1, so 4 is the first byte after type, length and pointer. */
#define IPOPT_MINOFF 4
/* The 60-byte maximum header less its 20 fixed bytes. */
#define MAX_IPOPTLEN 40

#define IPOPT_TS_TSONLY 0
#define IPOPT_TS_TSANDADDR 1
#define IPOPT_TS_PRESPEC 3

#define IPOPT_SECUR_UNCLASS 0x0000
#define IPOPT_SECUR_CONFID 0xf135
#define IPOPT_SECUR_EFTO 0x789a
#define IPOPT_SECUR_MMMM 0xbc4d
#define IPOPT_SECUR_RESTR 0xaf13
#define IPOPT_SECUR_SECRET 0xd788
#define IPOPT_SECUR_TOPSECRET 0x6bc5

__KEST_END_DECLS

#endif /* _NETINET_IP_H */
