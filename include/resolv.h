/* <resolv.h>: the traditional resolver interface. */
#ifndef _RESOLV_H
#define _RESOLV_H

#include <features.h>
#include <arpa/nameser.h>
#include <netinet/in.h>

__KEST_BEGIN_DECLS

#define MAXNS 3
#define MAXDFLSRCH 3
#define MAXDNSRCH 6
#define LOCALDOMAINPARTS 2
#define RES_TIMEOUT 5
#define RES_MAXNDOTS 15
#define RES_MAXRETRANS 30
#define RES_MAXRETRY 5
#define RES_DFLRETRY 2
#define RES_MAXTIME 65535
#define MAXRESOLVSORT 10

/* The resolver-state record.  It exists for source compatibility: the
   library's resolver reads its configuration afresh on every lookup and
   never consults this record. */
struct __res_state {
    int retrans;
    int retry;
    unsigned long options;
    int nscount;
    struct sockaddr_in nsaddr_list[MAXNS];
/* A macro, not a member: once this header is included, the identifier nsaddr expands everywhere,
   so it cannot name something else. */
#define nsaddr nsaddr_list[0]
    unsigned short id;
    /* One slot more than MAXDNSRCH, 7 in all, leaves room for a null pointer to end a full list. */
    char *dnsrch[MAXDNSRCH + 1];
    char defdname[256];
    unsigned long pfcode;
    /* The bit-fields add up to 4 + 4 + 1 + 23 = 32 bits. Four bits hold 0 to 15, just enough for
       RES_MAXNDOTS here and for MAXRESOLVSORT (10) in nsort. */
    unsigned ndots : 4;
    unsigned nsort : 4;
    unsigned ipv6_unavail : 1;
    unsigned unused : 23;
    struct {
        struct in_addr addr;
        uint32_t mask;
    } sort_list[MAXRESOLVSORT];
    void *qhook;
    void *rhook;
    int res_h_errno;
    int _vcsock;
    unsigned int _flags;
    /* With 4-byte pointers _ext takes 44 bytes and pad sets the size; with 8-byte pointers _ext
       takes 56 and outgrows pad. Changing either can alter the size of the record that programs
       were built with. */
    union {
        char pad[52];
        struct {
            uint16_t nscount;
            uint16_t nsmap[MAXNS];
            int nssocks[MAXNS];
            uint16_t nscount6;
            uint16_t nsinit;
            struct sockaddr_in6 *nsaddrs[MAXNS];
            unsigned int _initstamp[2];
        } _ext;
    } _u;
};
typedef struct __res_state *res_state;

struct __res_state *__res_state(void) __KEST_NOEXCEPT __KEST_CONST;
/* Dereferencing the returned pointer makes _res an lvalue, so old code that assigns to its members
   still compiles. */
#define _res (*__res_state())

#define RES_INIT 0x00000001
#define RES_DEBUG 0x00000002
#define RES_AAONLY 0x00000004
#define RES_USEVC 0x00000008
#define RES_PRIMARY 0x00000010
#define RES_IGNTC 0x00000020
#define RES_RECURSE 0x00000040
#define RES_DEFNAMES 0x00000080
#define RES_STAYOPEN 0x00000100
#define RES_DNSRCH 0x00000200
#define RES_INSECURE1 0x00000400
#define RES_INSECURE2 0x00000800
#define RES_NOALIASES 0x00001000
#define RES_USE_INET6 0x00002000
#define RES_ROTATE 0x00004000
#define RES_NOCHECKNAME 0x00008000
#define RES_KEEPTSIG 0x00010000
#define RES_BLAST 0x00020000
#define RES_USEBSTRING 0x00040000
#define RES_NOIP6DOTINT 0x00080000
#define RES_USE_EDNS0 0x00100000
#define RES_SNGLKUP 0x00200000
#define RES_SNGLKUPREOP 0x00400000
#define RES_USE_DNSSEC 0x00800000
#define RES_NOTLDQUERY 0x01000000
/* Works out to 0x40 | 0x80 | 0x200 = 0x2c0; RES_INIT is not part of it. */
#define RES_DEFAULT (RES_RECURSE | RES_DEFNAMES | RES_DNSRCH)

int res_init(void) __KEST_NOEXCEPT;
int res_query(const char *, int, int, unsigned char *, int);
int res_search(const char *, int, int, unsigned char *, int);
int res_querydomain(const char *, const char *, int, int, unsigned char *, int);
/* Only builds the query in the caller's buffer; the length it returns is what res_send then needs. */
int res_mkquery(int, const char *, int, int, const unsigned char *, int, const unsigned char *,
                unsigned char *, int) __KEST_NOEXCEPT;
int res_send(const unsigned char *, int, unsigned char *, int);
int dn_comp(const char *, unsigned char *, int, unsigned char **, unsigned char **) __KEST_NOEXCEPT;
/* The first pointer must be the start of the message, because compression pointers are offsets
   from there. The result is the number of bytes the compressed name takes, not the length of the
   expanded text. */
int dn_expand(const unsigned char *, const unsigned char *, const unsigned char *, char *, int)
    __KEST_NOEXCEPT;
int dn_skipname(const unsigned char *, const unsigned char *) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _RESOLV_H */
