/* <arpa/nameser.h>: DNS message constants and the message-parsing interface. */
#ifndef _ARPA_NAMESER_H
#define _ARPA_NAMESER_H

#include <features.h>

#define __KEST_NEED_size_t
#define __KEST_NEED_uint16_t
#define __KEST_NEED_uint32_t
#include <bits/kest_types.h>

/* Names the numbers used in DNS messages and declares the routines that read a message in place.
   ns_initparse fills an ns_msg from the raw bytes, ns_parserr then extracts an ns_rr by section
   and index, and the ns_msg_ and ns_rr_ macros read the fields of both. The NS_GET and NS_PUT
   macros move big-endian integers and advance the pointer they are given. The traditional names
   further down are macros over the ns_ ones, so a value is changed in one place. */
__KEST_BEGIN_DECLS

#define NS_PACKETSZ 512
#define NS_MAXDNAME 1025
#define NS_MAXMSG 65535
#define NS_MAXCDNAME 255
#define NS_MAXLABEL 63
#define NS_HFIXEDSZ 12
#define NS_QFIXEDSZ 4
#define NS_RRFIXEDSZ 10
#define NS_INT32SZ 4
#define NS_INT16SZ 2
#define NS_INT8SZ 1
#define NS_INADDRSZ 4
#define NS_IN6ADDRSZ 16
#define NS_CMPRSFLGS 0xc0
#define NS_DEFAULTPORT 53

typedef enum __ns_sect {
    ns_s_qd = 0,
    /* Update messages use the same four sections under other names, hence the repeated values:
       ns_s_zn and ns_s_qd pick the same count. */
    ns_s_zn = 0,
    ns_s_an = 1,
    ns_s_pr = 1,
    ns_s_ns = 2,
    ns_s_ud = 2,
    ns_s_ar = 3,
    /* Also the length of the per-section arrays in ns_msg, so it must stay one above the last
       section. */
    ns_s_max = 4
} ns_sect;

/* A parsing handle over a message. It holds pointers rather than the bytes, so the message buffer
   must outlive it. */
typedef struct __ns_msg {
    /* _eom is one past the last byte, which makes _eom - _msg the message size. */
    const unsigned char *_msg, *_eom;
    /* _counts and _sections are both indexed by an ns_sect value. */
    uint16_t _id, _flags, _counts[ns_s_max];
    const unsigned char *_sections[ns_s_max];
    ns_sect _sect;
    int _rrnum;
    const unsigned char *_msg_ptr;
} ns_msg;

struct _ns_flagdata {
    int mask, shift;
};
/* Indexed by ns_flag, so the table and that enum must keep the same order. */
extern const struct _ns_flagdata _ns_flagdata[];

/* The "+ 0" here and below turns the field into a plain value, so that it cannot be assigned
   through the macro. */
#define ns_msg_id(handle) ((handle)._id + 0)
#define ns_msg_base(handle) ((handle)._msg + 0)
#define ns_msg_end(handle) ((handle)._eom + 0)
#define ns_msg_size(handle) ((handle)._eom - (handle)._msg)
#define ns_msg_count(handle, section) ((handle)._counts[section] + 0)
/* Masks first, then shifts: with mask 0x7800 and shift 11, flags of 0x2800 give 5. The flag
   argument is expanded twice, so it should have no side effects. */
#define ns_msg_getflag(handle, flag) \
    (((handle)._flags & _ns_flagdata[flag].mask) >> _ns_flagdata[flag].shift)

/* One extracted record. The name is stored inside as text, which makes the struct over 1 KB, but
   the data is not. */
typedef struct __ns_rr {
    char name[NS_MAXDNAME];
    uint16_t type;
    uint16_t rr_class;
    uint32_t ttl;
    uint16_t rdlength;
    /* Points at rdlength bytes held elsewhere; they must stay alive as long as the record is used. */
    const unsigned char *rdata;
} ns_rr;

/* The root's name is the empty string and is shown as ".". The argument is expanded twice. */
#define ns_rr_name(rr) (((rr).name[0] != '\0') ? (rr).name : ".")
#define ns_rr_type(rr) ((ns_type)((rr).type + 0))
#define ns_rr_class(rr) ((ns_class)((rr).rr_class + 0))
#define ns_rr_ttl(rr) ((rr).ttl + 0)
#define ns_rr_rdlen(rr) ((rr).rdlength + 0)
#define ns_rr_rdata(rr) ((rr).rdata + 0)

/* Values run from 0 without gaps because they serve as indexes into _ns_flagdata. */
typedef enum __ns_flag {
    ns_f_qr,
    ns_f_opcode,
    ns_f_aa,
    ns_f_tc,
    ns_f_rd,
    ns_f_ra,
    ns_f_z,
    ns_f_ad,
    ns_f_cd,
    ns_f_rcode,
    ns_f_max
} ns_flag;

typedef enum __ns_opcode {
    ns_o_query = 0,
    ns_o_iquery = 1,
    ns_o_status = 2,
    ns_o_notify = 4,
    ns_o_update = 5,
    /* One past the highest opcode, not a count: 3 is unassigned here, so five opcodes are listed. */
    ns_o_max = 6
} ns_opcode;

typedef enum __ns_rcode {
    ns_r_noerror = 0,
    ns_r_formerr = 1,
    ns_r_servfail = 2,
    ns_r_nxdomain = 3,
    ns_r_notimpl = 4,
    ns_r_refused = 5,
    ns_r_yxdomain = 6,
    ns_r_yxrrset = 7,
    ns_r_nxrrset = 8,
    ns_r_notauth = 9,
    ns_r_notzone = 10,
    /* The codes run from 0 to 10 without a gap, so this is both the bound and the count. */
    ns_r_max = 11
} ns_rcode;

/* Record types as they appear on the wire. The numbers have gaps (54, and 63 to 98), so the enum
   cannot index a dense table. */
typedef enum __ns_type {
    ns_t_invalid = 0,
    ns_t_a = 1,
    ns_t_ns = 2,
    ns_t_md = 3,
    ns_t_mf = 4,
    ns_t_cname = 5,
    ns_t_soa = 6,
    ns_t_mb = 7,
    ns_t_mg = 8,
    ns_t_mr = 9,
    ns_t_null = 10,
    ns_t_wks = 11,
    ns_t_ptr = 12,
    ns_t_hinfo = 13,
    ns_t_minfo = 14,
    ns_t_mx = 15,
    ns_t_txt = 16,
    ns_t_rp = 17,
    ns_t_afsdb = 18,
    ns_t_x25 = 19,
    ns_t_isdn = 20,
    ns_t_rt = 21,
    ns_t_nsap = 22,
    ns_t_nsap_ptr = 23,
    ns_t_sig = 24,
    ns_t_key = 25,
    ns_t_px = 26,
    ns_t_gpos = 27,
    ns_t_aaaa = 28,
    ns_t_loc = 29,
    ns_t_nxt = 30,
    ns_t_eid = 31,
    ns_t_nimloc = 32,
    ns_t_srv = 33,
    ns_t_atma = 34,
    ns_t_naptr = 35,
    ns_t_kx = 36,
    ns_t_cert = 37,
    ns_t_a6 = 38,
    ns_t_dname = 39,
    ns_t_sink = 40,
    ns_t_opt = 41,
    ns_t_apl = 42,
    ns_t_ds = 43,
    ns_t_sshfp = 44,
    ns_t_ipseckey = 45,
    ns_t_rrsig = 46,
    ns_t_nsec = 47,
    ns_t_dnskey = 48,
    ns_t_dhcid = 49,
    ns_t_nsec3 = 50,
    ns_t_nsec3param = 51,
    ns_t_tlsa = 52,
    ns_t_smimea = 53,
    ns_t_hip = 55,
    ns_t_ninfo = 56,
    ns_t_rkey = 57,
    ns_t_talink = 58,
    ns_t_cds = 59,
    ns_t_cdnskey = 60,
    ns_t_openpgpkey = 61,
    ns_t_csync = 62,
    ns_t_spf = 99,
    ns_t_uinfo = 100,
    ns_t_uid = 101,
    ns_t_gid = 102,
    ns_t_unspec = 103,
    ns_t_nid = 104,
    ns_t_l32 = 105,
    ns_t_l64 = 106,
    ns_t_lp = 107,
    ns_t_eui48 = 108,
    ns_t_eui64 = 109,
    ns_t_tkey = 249,
    ns_t_tsig = 250,
    /* From here to ns_t_any the values are asked for in questions and do not label stored records. */
    ns_t_ixfr = 251,
    ns_t_axfr = 252,
    ns_t_mailb = 253,
    ns_t_maila = 254,
    ns_t_any = 255,
    ns_t_uri = 256,
    ns_t_caa = 257,
    ns_t_avc = 258,
    ns_t_ta = 32768,
    ns_t_dlv = 32769,
    /* Above every 16-bit value, so the enum's range covers a type number that has no name here and
       ns_rr_type can cast it. */
    ns_t_max = 65536
} ns_type;

typedef enum __ns_class {
    ns_c_invalid = 0,
    ns_c_in = 1,
    ns_c_2 = 2,
    ns_c_chaos = 3,
    ns_c_hs = 4,
    ns_c_none = 254,
    ns_c_any = 255,
    /* Chosen as ns_t_max is, to let a 16-bit class number fit the enum. */
    ns_c_max = 65536
} ns_class;

/* Reads high byte first: 0x01 0xbb gives 443. cp must be a modifiable byte pointer, as it is moved
   on by 2 elements, and the caller must know that two bytes remain. */
#define NS_GET16(s, cp)                                                        \
    do {                                                                       \
        const unsigned char *__p = (const unsigned char *)(cp);               \
        (s) = (uint16_t)((__p[0] << 8) | __p[1]);                              \
        (cp) += NS_INT16SZ;                                                    \
    } while (0)
/* The bytes are widened before the shift because a byte of 128 or more shifted by 24 would
   overflow an int. 00 01 51 80 gives 86400, and cp moves on by 4. */
#define NS_GET32(l, cp)                                                        \
    do {                                                                       \
        const unsigned char *__p = (const unsigned char *)(cp);               \
        (l) = ((uint32_t)__p[0] << 24) | ((uint32_t)__p[1] << 16) |            \
              ((uint32_t)__p[2] << 8) | __p[3];                                \
        (cp) += NS_INT32SZ;                                                    \
    } while (0)
/* s is evaluated once, before a byte is stored, and cut to 16 bits: 0x12345 is written as 23 45. */
#define NS_PUT16(s, cp)                                                        \
    do {                                                                       \
        uint16_t __v = (uint16_t)(s);                                          \
        unsigned char *__p = (unsigned char *)(cp);                            \
        __p[0] = (unsigned char)(__v >> 8);                                    \
        __p[1] = (unsigned char)__v;                                           \
        (cp) += NS_INT16SZ;                                                    \
    } while (0)
/* Writes four bytes whatever the width of the argument's type; higher bits are dropped. */
#define NS_PUT32(l, cp)                                                        \
    do {                                                                       \
        uint32_t __v = (uint32_t)(l);                                          \
        unsigned char *__p = (unsigned char *)(cp);                            \
        __p[0] = (unsigned char)(__v >> 24);                                   \
        __p[1] = (unsigned char)(__v >> 16);                                   \
        __p[2] = (unsigned char)(__v >> 8);                                    \
        __p[3] = (unsigned char)__v;                                           \
        (cp) += NS_INT32SZ;                                                    \
    } while (0)

/* These functions receive the pointer by value, so unlike the macros they leave the caller's
   pointer where it was. */
unsigned ns_get16(const unsigned char *) __KEST_NOEXCEPT;
unsigned long ns_get32(const unsigned char *) __KEST_NOEXCEPT;
void ns_put16(unsigned, unsigned char *) __KEST_NOEXCEPT;
void ns_put32(unsigned long, unsigned char *) __KEST_NOEXCEPT;
/* The int is the message length in bytes. This call must succeed before the handle is passed to
   ns_parserr. */
int ns_initparse(const unsigned char *, int, ns_msg *) __KEST_NOEXCEPT;
/* The int is the record's index within the section. The handle is not const, so one handle should
   not be shared between threads without a lock. */
int ns_parserr(ns_msg *, ns_sect, int, ns_rr *) __KEST_NOEXCEPT;
/* Takes a bare byte range instead of a handle. The section matters because a question has 4 fixed
   bytes after its name, while a record has 10 and then its data. */
int ns_skiprr(const unsigned char *, const unsigned char *, ns_sect, int) __KEST_NOEXCEPT;
/* Needs the start of the message as well as the name's position, since a compression pointer is an
   offset from that start. The size_t is the room in the output buffer. */
int ns_name_uncompress(const unsigned char *, const unsigned char *, const unsigned char *, char *,
                       size_t) __KEST_NOEXCEPT;

/* The traditional names. */
#define PACKETSZ NS_PACKETSZ
#define MAXDNAME NS_MAXDNAME
#define MAXCDNAME NS_MAXCDNAME
#define MAXLABEL NS_MAXLABEL
#define HFIXEDSZ NS_HFIXEDSZ
#define QFIXEDSZ NS_QFIXEDSZ
#define RRFIXEDSZ NS_RRFIXEDSZ
#define INT32SZ NS_INT32SZ
#define INT16SZ NS_INT16SZ
#define INT8SZ NS_INT8SZ
#define INADDRSZ NS_INADDRSZ
#define IN6ADDRSZ NS_IN6ADDRSZ
/* A length byte with both top bits set marks a compression pointer. Labels stop at 63 (0x3f), so
   an ordinary length does not set them. */
#define INDIR_MASK NS_CMPRSFLGS
#define NAMESERVER_PORT NS_DEFAULTPORT

/* These are macros with plain names, so an identifier such as STATUS or REFUSED in code after the
   include is replaced too. */
#define QUERY ns_o_query
#define IQUERY ns_o_iquery
#define STATUS ns_o_status
#define NS_NOTIFY_OP ns_o_notify
#define NS_UPDATE_OP ns_o_update

#define NOERROR ns_r_noerror
#define FORMERR ns_r_formerr
#define SERVFAIL ns_r_servfail
#define NXDOMAIN ns_r_nxdomain
#define NOTIMP ns_r_notimpl
#define REFUSED ns_r_refused
#define YXDOMAIN ns_r_yxdomain
#define YXRRSET ns_r_yxrrset
#define NXRRSET ns_r_nxrrset
#define NOTAUTH ns_r_notauth
#define NOTZONE ns_r_notzone

#if __KEST_DEFAULT
/* The short T_ and C_ names are left out of strict modes, where a program may use them for itself. */
# define T_A ns_t_a
# define T_NS ns_t_ns
# define T_MD ns_t_md
# define T_MF ns_t_mf
# define T_CNAME ns_t_cname
# define T_SOA ns_t_soa
# define T_MB ns_t_mb
# define T_MG ns_t_mg
# define T_MR ns_t_mr
# define T_WKS ns_t_wks
# define T_PTR ns_t_ptr
# define T_HINFO ns_t_hinfo
# define T_MINFO ns_t_minfo
# define T_MX ns_t_mx
# define T_TXT ns_t_txt
# define T_RP ns_t_rp
# define T_AFSDB ns_t_afsdb
# define T_X25 ns_t_x25
# define T_ISDN ns_t_isdn
# define T_RT ns_t_rt
# define T_NSAP ns_t_nsap
# define T_SIG ns_t_sig
# define T_KEY ns_t_key
# define T_PX ns_t_px
# define T_GPOS ns_t_gpos
# define T_AAAA ns_t_aaaa
# define T_LOC ns_t_loc
# define T_NXT ns_t_nxt
# define T_EID ns_t_eid
# define T_NIMLOC ns_t_nimloc
# define T_SRV ns_t_srv
# define T_ATMA ns_t_atma
# define T_NAPTR ns_t_naptr
# define T_KX ns_t_kx
# define T_CERT ns_t_cert
# define T_A6 ns_t_a6
# define T_DNAME ns_t_dname
# define T_SINK ns_t_sink
# define T_OPT ns_t_opt
# define T_APL ns_t_apl
# define T_DS ns_t_ds
# define T_SSHFP ns_t_sshfp
# define T_IPSECKEY ns_t_ipseckey
# define T_RRSIG ns_t_rrsig
# define T_NSEC ns_t_nsec
# define T_DNSKEY ns_t_dnskey
# define T_DHCID ns_t_dhcid
# define T_NSEC3 ns_t_nsec3
# define T_NSEC3PARAM ns_t_nsec3param
# define T_TLSA ns_t_tlsa
# define T_SMIMEA ns_t_smimea
# define T_HIP ns_t_hip
# define T_NINFO ns_t_ninfo
# define T_RKEY ns_t_rkey
# define T_TALINK ns_t_talink
# define T_CDS ns_t_cds
# define T_CDNSKEY ns_t_cdnskey
# define T_OPENPGPKEY ns_t_openpgpkey
# define T_CSYNC ns_t_csync
# define T_SPF ns_t_spf
# define T_UINFO ns_t_uinfo
# define T_UID ns_t_uid
# define T_GID ns_t_gid
# define T_UNSPEC ns_t_unspec
# define T_NID ns_t_nid
# define T_L32 ns_t_l32
# define T_L64 ns_t_l64
# define T_LP ns_t_lp
# define T_EUI48 ns_t_eui48
# define T_EUI64 ns_t_eui64
# define T_TKEY ns_t_tkey
# define T_TSIG ns_t_tsig
# define T_IXFR ns_t_ixfr
# define T_AXFR ns_t_axfr
# define T_MAILB ns_t_mailb
# define T_MAILA ns_t_maila
# define T_ANY ns_t_any
# define T_URI ns_t_uri
# define T_CAA ns_t_caa
# define T_AVC ns_t_avc
# define T_TA ns_t_ta
# define T_DLV ns_t_dlv
# define T_NSAP_PTR ns_t_nsap_ptr
# define T_NULL ns_t_null
# define C_IN ns_c_in
# define C_CHAOS ns_c_chaos
# define C_HS ns_c_hs
# define C_NONE ns_c_none
# define C_ANY ns_c_any
#endif

#define GETSHORT NS_GET16
/* Moves four bytes, even where long is eight bytes wide. */
#define GETLONG NS_GET32
#define PUTSHORT NS_PUT16
#define PUTLONG NS_PUT32

/* The fixed message header, in the bit order of a little-endian machine. */
typedef struct {
    /* Laid over raw message bytes, the 16-bit fields are in network order and need ntohs on a
       little-endian machine. */
    unsigned id : 16;
    /* Bit-fields fill a byte from its lowest bit, so this byte is declared in reverse of the wire
       diagram: 0x81 means qr and rd are set. */
    unsigned rd : 1;
    unsigned tc : 1;
    unsigned aa : 1;
    unsigned opcode : 4;
    unsigned qr : 1;
    /* Starts the next byte, with rcode in its low four bits and ra at the top. */
    unsigned rcode : 4;
    unsigned cd : 1;
    unsigned ad : 1;
    unsigned unused : 1;
    unsigned ra : 1;
    unsigned qdcount : 16;
    unsigned ancount : 16;
    unsigned nscount : 16;
    /* Brings the total to 96 bits, the 12 bytes of HFIXEDSZ; an added field would break the
       overlay. */
    unsigned arcount : 16;
} HEADER;

__KEST_END_DECLS

#endif /* _ARPA_NAMESER_H */
