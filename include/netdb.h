/* <netdb.h>: host, service and protocol lookup. */
#ifndef _NETDB_H
#define _NETDB_H

#include <features.h>
#include <netinet/in.h>

#define __KEST_NEED_size_t
#define __KEST_NEED_socklen_t
#define __KEST_NEED_uint32_t
#include <bits/kest_types.h>

/* Declares two generations of lookup. getaddrinfo turns a host and service into a list of socket
   addresses and reports failure through EAI_ codes; getnameinfo goes the other way. The older
   calls return pointers to records, with host lookups reporting failure through h_errno, and their
   _r forms write into storage supplied by the caller. */
__KEST_BEGIN_DECLS

struct addrinfo {
    /* In a hints record the first four members are the input; the rest must be zero or null. */
    int ai_flags;
    int ai_family;
    int ai_socktype;
    int ai_protocol;
    socklen_t ai_addrlen;
    struct sockaddr *ai_addr;
    char *ai_canonname;
    /* Links the results; freeaddrinfo on the head frees the whole list with its addresses and
       names. */
    struct addrinfo *ai_next;
};

#define AI_PASSIVE 0x01
#define AI_CANONNAME 0x02
#define AI_NUMERICHOST 0x04
#define AI_V4MAPPED 0x08
/* Has effect only together with AI_V4MAPPED. */
#define AI_ALL 0x10
#define AI_ADDRCONFIG 0x20
#define AI_NUMERICSERV 0x400

#define NI_NUMERICHOST 0x01
#define NI_NUMERICSERV 0x02
#define NI_NOFQDN 0x04
#define NI_NAMEREQD 0x08
#define NI_DGRAM 0x10
#define NI_NUMERICSCOPE 0x100

#if __KEST_DEFAULT
# define NI_MAXHOST 1025
# define NI_MAXSERV 32
#endif

#define EAI_BADFLAGS -1
#define EAI_NONAME -2
#define EAI_AGAIN -3
#define EAI_FAIL -4
#define EAI_NODATA -5
#define EAI_FAMILY -6
#define EAI_SOCKTYPE -7
#define EAI_SERVICE -8
#define EAI_MEMORY -10
/* For this code the cause is in errno. */
#define EAI_SYSTEM -11
#define EAI_OVERFLOW -12

struct hostent {
    char *h_name;
    char **h_aliases;
    int h_addrtype;
    int h_length;
    /* Ends with a null pointer; each entry before it points to h_length bytes in network byte
       order, not to text. */
    char **h_addr_list;
};
#define h_addr h_addr_list[0]

struct netent {
    char *n_name;
    char **n_aliases;
    int n_addrtype;
    uint32_t n_net;
};

struct servent {
    char *s_name;
    char **s_aliases;
    /* In network byte order: port 80 is held as htons(80), which reads as 20480 on a little-endian
       machine. */
    int s_port;
    char *s_proto;
};

struct protoent {
    char *p_name;
    char **p_aliases;
    int p_proto;
};

int getaddrinfo(const char *__KEST_RESTRICT, const char *__KEST_RESTRICT,
                const struct addrinfo *__KEST_RESTRICT, struct addrinfo **__KEST_RESTRICT);
void freeaddrinfo(struct addrinfo *) __KEST_NOEXCEPT;
const char *gai_strerror(int) __KEST_NOEXCEPT;
int getnameinfo(const struct sockaddr *__KEST_RESTRICT, socklen_t, char *__KEST_RESTRICT, socklen_t,
                char *__KEST_RESTRICT, socklen_t, int);

struct hostent *gethostent(void);
void sethostent(int);
void endhostent(void);
struct netent *getnetent(void);
void setnetent(int);
void endnetent(void);
struct netent *getnetbyaddr(uint32_t, int);
struct netent *getnetbyname(const char *);
struct servent *getservent(void);
void setservent(int);
void endservent(void);
struct servent *getservbyname(const char *, const char *);
struct servent *getservbyport(int, const char *);
struct protoent *getprotoent(void);
void setprotoent(int);
void endprotoent(void);
struct protoent *getprotobyname(const char *);
struct protoent *getprotobynumber(int);

#if __KEST_DEFAULT || (__KEST_XOPEN && __KEST_XOPEN < 700) || (__KEST_POSIX && __KEST_POSIX < 200809L)
/* POSIX.1-2008 dropped these two, so a program asking strictly for that edition does not see them. */
struct hostent *gethostbyname(const char *);
struct hostent *gethostbyaddr(const void *, socklen_t, int);
#endif

#if __KEST_DEFAULT
# define HOST_NOT_FOUND 1
# define TRY_AGAIN 2
# define NO_RECOVERY 3
# define NO_DATA 4
# define NO_ADDRESS NO_DATA

int *__h_errno_location(void) __KEST_NOEXCEPT __KEST_CONST;
/* Expands to a dereferenced pointer, so it can be assigned as well as read. */
# define h_errno (*__h_errno_location())
void herror(const char *);
const char *hstrerror(int) __KEST_NOEXCEPT;

struct hostent *gethostbyname2(const char *, int);
/* Strings and addresses go in the caller's buffer; ERANGE means it is too small and the call can
   be repeated with a larger one. The last argument receives the error code. */
int gethostbyname_r(const char *, struct hostent *, char *, size_t, struct hostent **, int *);
int gethostbyname2_r(const char *, int, struct hostent *, char *, size_t, struct hostent **, int *);
int gethostbyaddr_r(const void *, socklen_t, int, struct hostent *, char *, size_t, struct hostent **,
                    int *);
int getservbyname_r(const char *, const char *, struct servent *, char *, size_t, struct servent **);
int getservbyport_r(int, const char *, struct servent *, char *, size_t, struct servent **);
#endif

__KEST_END_DECLS

#endif /* _NETDB_H */
